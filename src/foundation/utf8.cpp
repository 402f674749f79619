#include "foundation/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

std::wstring gWideFromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint32_t b0 = static_cast<unsigned char>(text[i]);
        auto cont = [&](std::size_t k) -> std::uint32_t { return static_cast<unsigned char>(text[i + k]) & 0x3Fu; };
        std::uint32_t unit = U'?';
        std::size_t step = 1;
        // The bytes after a lead byte are not checked: their low six bits are taken whatever they
        // are. A lead byte whose sequence would run past the end is not tried under a shorter length.
        if (b0 < 0x80) {
            unit = b0;
        } else if ((b0 & 0xE0u) == 0xC0u) {
            if (i + 1 < n) {
                unit = ((b0 & 0x1Fu) << 6) | cont(1);
                step = 2;
            }
        } else if ((b0 & 0xF0u) == 0xE0u) {
            if (i + 2 < n) {
                unit = ((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2);
                step = 3;
            }
        } else if ((b0 & 0xF8u) == 0xF0u) {
            if (i + 3 < n) {
                unit = ((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
                step = 4;
            }
        }
        out.push_back(static_cast<wchar_t>(unit));
        i += step;
    }
    return out;
}

std::string gUtf8FromWide(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (const wchar_t w : text) {
        const std::uint32_t v = static_cast<std::uint32_t>(w);
        if (v <= 0x7Fu) {
            out.push_back(static_cast<char>(v));
        } else if (v <= 0x7FFu) {
            out.push_back(static_cast<char>(0xC0u | (v >> 6)));
            out.push_back(static_cast<char>(0x80u | (v & 0x3Fu)));
        } else if (v <= 0xFFFFu) {
            out.push_back(static_cast<char>(0xE0u | (v >> 12)));
            out.push_back(static_cast<char>(0x80u | ((v >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (v & 0x3Fu)));
        } else {
            // Units beyond the four-byte range keep only the low eight bits of the lead byte, so
            // the result is defined for every 32-bit value even though it is no longer UTF-8.
            out.push_back(static_cast<char>((0xF0u | (v >> 18)) & 0xFFu));
            out.push_back(static_cast<char>(0x80u | ((v >> 12) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | ((v >> 6) & 0x3Fu)));
            out.push_back(static_cast<char>(0x80u | (v & 0x3Fu)));
        }
    }
    return out;
}

std::wstring gWideTextFromUtf8(std::string text) { return gWideFromUtf8(text); }

namespace {

// How far a sequence reaches from `at`: `length` bytes, all of the sequence when `qWhole`, else
// the longest part that a well-formed sequence could begin with (at least one byte).
struct TqUtf8Reach {
    std::size_t length = 1;
    bool qWhole = false;
};

TqUtf8Reach gUtf8Reach(std::string_view text, std::size_t at) {
    const auto b0 = static_cast<unsigned char>(text[at]);
    if (b0 < 0x80) return {1, true};
    // The length a lead byte asks for and the range its second byte must lie in; the bounds
    // keep out overlong forms (E0, F0), surrogates (ED) and values beyond U+10FFFF (F4).
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    std::size_t k = 1;
    for (; k < need && at + k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[at + k]);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) break;
    }
    return {k, k == need};
}

// Where the first ill-formed part of the text begins, or its size when there is none.
std::size_t gFirstIllFormed(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Eight bytes at a time while they are all ASCII, which most of an answer is.
        if (i + 8 <= text.size()) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, text.data() + i, 8);
            if ((eight & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const TqUtf8Reach reach = gUtf8Reach(text, i);
        if (!reach.qWhole) return i;
        i += reach.length;
    }
    return text.size();
}

}  // namespace

std::size_t gUtf8SequenceLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const TqUtf8Reach reach = gUtf8Reach(text, at);
    return reach.qWhole ? reach.length : 0;
}

std::string gWellFormedUtf8(std::string text) {
    std::size_t i = gFirstIllFormed(text);
    if (i == text.size()) return text;
    std::string out(text, 0, i);
    out.reserve(text.size() + 8);
    while (i < text.size()) {
        const TqUtf8Reach reach = gUtf8Reach(text, i);
        if (reach.qWhole) {
            out.append(text, i, reach.length);
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += reach.length;
    }
    return out;
}
