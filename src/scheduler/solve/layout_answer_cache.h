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
// cache over the search's own (its base). Answers of a key's own question are shared through a
// stage, which the searches of one beam step share: the first thread to ask one solves it, a
// thread asking meanwhile waits for it, and the stage keeps it while those searches last.
// Derived answers stay with their thread. Every answer a state used or kept is noted with the
// state, and the search joins them to the base state by state, in the states' order; a state
// that would find in the base another answer than the one it used does not join (the search
// makes its choices again). No answer is freed while its search lasts, so whatever points at one
// stays valid.
#include <array>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "factory/layout_result.h"

// A key with its hash, worked out once: a question is looked up in up to four maps on its way
// (its thread's cache, the search's, the stage's shard), and its key is long.
struct TzLayoutKeyRef {
    const std::wstring& text;
    std::size_t hash;

    explicit TzLayoutKeyRef(const std::wstring& key) : text(key), hash(std::hash<std::wstring>{}(key)) {}
    TzLayoutKeyRef(const std::wstring& key, std::size_t keyHash) : text(key), hash(keyHash) {}
};

struct TzLayoutKeyHash {
    using is_transparent = void;
    std::size_t operator()(const std::wstring& key) const { return std::hash<std::wstring>{}(key); }
    std::size_t operator()(const TzLayoutKeyRef& key) const { return key.hash; }
};

struct TzLayoutKeyEqual {
    using is_transparent = void;
    bool operator()(const std::wstring& a, const std::wstring& b) const { return a == b; }
    bool operator()(const TzLayoutKeyRef& a, const std::wstring& b) const { return a.text == b; }
    bool operator()(const std::wstring& a, const TzLayoutKeyRef& b) const { return a == b.text; }
};

template <typename Value>
using TzLayoutKeyMap = std::unordered_map<std::wstring, Value, TzLayoutKeyHash, TzLayoutKeyEqual>;

// The answers of keys' own questions that the threads of the searches sharing it ask for. It must
// outlive those searches.
class TzLayoutStage {
public:
    // The answer under the key, asked by `ask` when no thread has asked for it yet; a thread that
    // asks while another is asking waits for that answer. An exception of `ask` reaches its
    // caller, and a waiting thread then asks itself.
    const TqLayoutResult& gAnswer(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask);
    const TqLayoutResult& gAnswer(const std::wstring& key, const std::function<TqLayoutResult()>& ask) {
        return gAnswer(TzLayoutKeyRef(key), ask);
    }
    // Asks `ask` for the key's answer unless some thread has asked for it already, and never waits:
    // a question asked ahead of the threads that will want it. Its answer is only ever spared
    // work, so an exception of `ask` is dropped; the thread that wants the answer asks again.
    void oAskAhead(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask);
    void oAskAhead(const std::wstring& key, const std::function<TqLayoutResult()>& ask) {
        oAskAhead(TzLayoutKeyRef(key), ask);
    }

private:
    // The keys are spread over shards by their hash, each with its own lock: the threads of a
    // step ask all the time, and an answer stored wakes only the threads waiting in its shard.
    struct TzShard {
        std::mutex mutex;
        std::condition_variable answered;
        TzLayoutKeyMap<std::unique_ptr<TqLayoutResult>> staged;  // null while being asked
    };
    static constexpr std::size_t kShards = 16;
    std::array<TzShard, kShards> shards_;
};

class TzLayoutCache {
public:
    TzLayoutCache() = default;
    // A cache over `base` (changed only by oJoinBase) sharing answers through `stage`; both must
    // outlive it.
    TzLayoutCache(TzLayoutCache* base, TzLayoutStage* stage) : base_(base), stage_(stage) {}
    TzLayoutCache(const TzLayoutCache&) = delete;
    TzLayoutCache& operator=(const TzLayoutCache&) = delete;

    // The answer under the key, kept or used here, or in the base; null when there is none.
    const TqLayoutResult* gFind(const std::wstring& key) const { return gFind(TzLayoutKeyRef(key)); }
    const TqLayoutResult* gFind(const TzLayoutKeyRef& key) const;
    // The answer under the key; when there is none, the answer of the key's own question, which
    // `ask` gives (through the stage for a cache over a base).
    template <typename Ask>
    const TqLayoutResult& gFindOrAsk(std::wstring key, Ask&& ask) {
        const TzLayoutKeyRef ref(key);
        if (const TqLayoutResult* found = gFind(ref)) return *found;
        if (stage_ == nullptr) return gKeep(std::move(key), ask(), false);
        return gStaged(ref, std::function<TqLayoutResult()>(std::forward<Ask>(ask)));
    }
    // For a cache sharing answers through a stage: has the stage ask the key's own question ahead
    // unless this cache or its base finds an answer under the key, or a thread asked it already.
    // Nothing is noted: the answer is found only when the key is asked.
    template <typename Ask>
    void oAskAhead(const std::wstring& key, Ask&& ask) {
        if (stage_ == nullptr) return;
        const TzLayoutKeyRef ref(key);
        if (gFind(ref) != nullptr) return;
        stage_->oAskAhead(ref, std::function<TqLayoutResult()>(std::forward<Ask>(ask)));
    }
    // Keeps the answer under a key that the cache does not hold and gives the answer kept.
    // `qDerived`: the answer was derived from another question's, not asked by the key's own.
    const TqLayoutResult& gKeep(std::wstring key, TqLayoutResult answer, bool qDerived);
    // The answers the cache has held here and in the base; it never shrinks.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // For a cache over a base: answers used and kept from now on are noted as `state`'s.
    void oNoteKeptFor(std::size_t state);
    // Whether each answer noted for `state` is what a state run after the states joined so far
    // would have found: the base holds no answer under a key it kept derived, and no derived
    // answer under a key whose own answer it used.
    bool qJoinsBase(std::size_t state) const;
    // Puts the answers noted for `state` into the base, those it holds already left as they are.
    void oJoinBase(std::size_t state);
    // Sets every answer still kept here aside (a state that may not join, and the states after it
    // that may have found its answers): the cache then finds only the base's.
    void oSetAsideAll();
    // Forgets the notes and the answers used, once every state has joined or been set aside.
    void oEndJoins();

private:
    struct TzNote {
        std::size_t state = 0;
        std::wstring key;
        std::size_t hash = 0;
        bool qDerived = false;

        TzLayoutKeyRef gRef() const { return {key, hash}; }
    };

    const TqLayoutResult& gStaged(const TzLayoutKeyRef& key, const std::function<TqLayoutResult()>& ask);
    bool qHolds(const TzLayoutKeyRef& key) const { return answers_.contains(key); }

    // A plain cache finds every answer here, marking the derived ones; a cache over a base finds
    // here only the derived answers it kept, and through `used_` those it used on the stage.
    // `owned_` holds the answers this cache was given: a derived answer joined to the base stays
    // with the cache that kept it, and a stage's answers stay the stage's.
    TzLayoutKeyMap<const TqLayoutResult*> answers_;
    std::unordered_set<std::wstring, TzLayoutKeyHash, TzLayoutKeyEqual> derivedKeys_;
    TzLayoutKeyMap<const TqLayoutResult*> used_;
    std::vector<std::unique_ptr<TqLayoutResult>> owned_;
    TzLayoutCache* base_ = nullptr;
    TzLayoutStage* stage_ = nullptr;
    std::size_t setAside_ = 0;
    std::size_t noting_ = 0;
    std::vector<TzNote> notes_;
};
