#include "foundation/utf8.h"

#include <cstddef>
#include <cstdint>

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
