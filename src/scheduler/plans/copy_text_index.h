#pragma once
// Texts of one copy allocation (instance ids, mold ids) found by their hash, so that a lookup
// compares one text or two instead of a dozen along a tree. The texts are views of texts that
// outlive the index.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class TzAllocTextIndex {
public:
    void oReset(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        slots_.assign(size, {std::wstring_view{}, -1});
    }
    // Keeps the first value of a text.
    void oAdd(std::wstring_view text, std::int32_t value) {
        for (std::size_t at = gStart(text);; at = (at + 1) & (slots_.size() - 1)) {
            auto& [key, held] = slots_[at];
            if (held == -1) {
                key = text;
                held = value;
                return;
            }
            if (key == text) return;
        }
    }
    // -1 when the text is not held.
    std::int32_t giFind(std::wstring_view text) const {
        for (std::size_t at = gStart(text);; at = (at + 1) & (slots_.size() - 1)) {
            const auto& [key, held] = slots_[at];
            if (held == -1 || key == text) return held;
        }
    }

private:
    // FNV-1a over the characters: ids are short, and this is cheaper than hashing their bytes.
    std::size_t gStart(std::wstring_view text) const {
        std::uint64_t hash = 14695981039346656037ull;
        for (const wchar_t ch : text) hash = (hash ^ static_cast<std::uint32_t>(ch)) * 1099511628211ull;
        return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots_.size() - 1);
    }
    std::vector<std::pair<std::wstring_view, std::int32_t>> slots_;
};
