#pragma once
// The layout answers of one machine-day search by the scheduler layout cache key of their
// question. Keys share a long prefix (the arm and the layout settings), so they are hashed
// rather than ordered; an answer stays where it is while the cache grows, and the first answer
// kept under a key is the one every later question of the search finds. Most answers are those
// of the key's own question, the same whoever asks; an answer derived from another question's
// (a partial load placed as an earlier answer placed it) is not, so which one is kept first
// decides what later questions find.
//
// When the arm choices of a search's states run on several threads, each thread asks through a
// cache over the search's own (its base): it finds the base's answers, keeps its new ones apart
// with a note of the state they were kept for, and the search then joins them to the base state
// by state, in the states' order. An answer the base meanwhile holds under the same key joins
// nothing: it is set aside, still where it is, so that whatever points at it stays valid.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "factory/layout_result.h"

class TzLayoutCache {
public:
    TzLayoutCache() = default;
    // A cache over `base`, which must outlive it and is changed only by oJoinBase.
    explicit TzLayoutCache(TzLayoutCache* base) : base_(base) {}
    TzLayoutCache(const TzLayoutCache&) = delete;
    TzLayoutCache& operator=(const TzLayoutCache&) = delete;

    // The answer under the key, kept here or in the base; null when there is none.
    const TqLayoutResult* gFind(const std::wstring& key) const;
    // Keeps the answer under a key that the cache does not hold and gives the answer kept.
    // `qDerived`: the answer was derived from another question's, not asked by the key's own.
    const TqLayoutResult& gKeep(std::wstring key, TqLayoutResult answer, bool qDerived);
    // The answers the cache has held: the base's, its own and those set aside. It never shrinks.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // For a cache over a base: answers kept from now on are noted as kept for `state`.
    void oNoteKeptFor(std::size_t state);
    // Whether the answers kept for `state` find in the base what a state run after the states
    // joined so far would have found there: for each, the base holds no answer under its key, or
    // holds one that is, as this one is, the key's own question's (so the two are equal).
    bool qJoinsBase(std::size_t state) const;
    // Moves the answers kept for `state` into the base; those the base already holds are set aside.
    void oJoinBase(std::size_t state);
    // Sets every answer still kept here aside (a state whose answers may not join, and the states
    // after it that may have found them): the cache then finds only the base's.
    void oSetAsideAll();
    // Forgets the notes, once every state's answers have joined the base or been set aside.
    void oForgetNotes() { notes_.clear(); }

private:
    using TzAnswers = std::unordered_map<std::wstring, TqLayoutResult>;
    struct TzKeptNote {
        std::size_t state = 0;
        std::wstring key;
    };

    bool qHolds(const std::wstring& key) const { return answers_.contains(key); }

    TzAnswers answers_;
    std::unordered_set<std::wstring> derivedKeys_;
    TzLayoutCache* base_ = nullptr;
    std::vector<TzAnswers::node_type> aside_;
    std::size_t noting_ = 0;
    std::vector<TzKeptNote> notes_;
};
