#pragma once
// The namespace prefixes in scope while a document is read from its root down, in the stream
// and in the walks of a parsed tree alike. An element may carry any number of declarations, and
// a prefix resolves at every element that asks: searching the declarations in scope for each
// question made a sheet whose root declares tens of thousands of prefixes cost the square of
// them. Here each declaration is kept once, as its element starts, and dropped once, when the
// next element at its depth or above starts; a prefix resolves in one lookup of a hash table,
// however many are bound. The texts are views into the document, which outlives the scopes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tqxlsx {

class TqPrefixScopes {
public:
    // Drops the declarations of the elements at `depth` and deeper: an element starting there
    // follows them, so they have ended.
    void oLeave(std::size_t depth) {
        if (!bindings_.empty() && bindings_.back().depth >= depth) {
            oPopFrom(depth);
        }
    }
    // Keeps a declaration of the element at `depth`, whose earlier elements at that depth and
    // deeper were left; a second declaration of a prefix on one element is ignored, the first
    // standing, as the tree's attribute lookup finds it.
    void oDeclare(std::size_t depth, std::string_view prefix, std::string_view ns);
    // Makes room for `count` declarations more of prefixes not seen yet, at once.
    void oReserve(std::size_t count);
    // The namespace of the nearest declaration of `prefix`; false where none is in scope.
    bool qResolve(std::string_view prefix, std::string_view& ns) const;

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // A prefix declared so far, and the binding of it in scope.
    struct TqPrefix {
        std::string_view name;
        std::uint64_t hash = 0;
        std::size_t top = kNone;
    };
    struct TqBinding {
        std::string_view ns;
        std::size_t depth = 0;
        std::size_t prefix = 0;        // in prefixes_
        std::size_t shadowed = kNone;  // the binding of the prefix it hides, in scope again once it goes
    };
    // Where `name` stands in slots_, or the free slot where it would go.
    std::size_t giSlot(std::string_view name, std::uint64_t hash) const;
    void oResize(std::size_t slots);
    void oPopFrom(std::size_t depth);

    std::vector<TqPrefix> prefixes_;
    // The entries of prefixes_ by hash, probed in turn: the upper half of the hash above the
    // entry's index + 1 (a part holds fewer than 2^32 attributes), so that a probe reads the
    // prefix only where the hashes agree; 0 is a free slot. A power of two, at most half taken.
    std::vector<std::uint64_t> slots_;
    // In the order kept, so by depth, the shallowest first.
    std::vector<TqBinding> bindings_;
};

}  // namespace tqxlsx
