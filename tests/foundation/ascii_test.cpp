/*
 * Checks the ASCII classifiers and case mappers on all 256 byte values against sets worked out
 * here by plain comparisons. Wide units beyond a byte and two whole strings follow, showing that
 * non-ASCII input is no space and keeps its case.
 */
#include "foundation/ascii.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/user_locale.h"

namespace ascii_test {
namespace {

using namespace zarncli;

TEST(AsciiTest, ClassifiesEveryByteByTheClassicSetsOnly) {
    const TqTestNumberLocale userLocale;  // a user's locale must change nothing
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool inAscii = b < 0x80;
        // strchr also matches the terminating NUL, so without the b != 0 test byte 0 would count
        // as a space.
        const bool space = b != 0 && std::strchr(" \t\n\v\f\r", b) != nullptr;
        const bool digit = b >= '0' && b <= '9';
        const bool upper = b >= 'A' && b <= 'Z';
        const bool lower = b >= 'a' && b <= 'z';
        const bool hex = digit || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
        EXPECT_EQ(qAsciiSpace(c), inAscii && space) << b;
        EXPECT_EQ(qAsciiDigit(c), digit) << b;
        EXPECT_EQ(qAsciiAlpha(c), upper || lower) << b;
        EXPECT_EQ(qAsciiAlnum(c), upper || lower || digit) << b;
        EXPECT_EQ(qAsciiHexDigit(c), hex) << b;
        EXPECT_EQ(gAsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
        EXPECT_EQ(gAsciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
        // Wide units of the same value classify alike, and the byte's unsigned value is kept.
        EXPECT_EQ(qAsciiSpace(static_cast<wchar_t>(b)), qAsciiSpace(c)) << b;
        // Where char is signed, byte 0xC9 is -55; the unit must still be 201, not a sign-extended
        // 0xFFFFFFC9.
        EXPECT_EQ(gAsciiUnit(c), static_cast<std::uint32_t>(b));
    }
    // With a 32-bit wchar_t, 0x10020 cut to 16 bits would be 0x0020, a space.
    for (const wchar_t w : {L'\u00A0', L'\u2028', L'\u3000', static_cast<wchar_t>(0x10020)}) {
        EXPECT_FALSE(qAsciiSpace(w));
    }
    EXPECT_FALSE(qAsciiSpace(-1));
    EXPECT_EQ(gAsciiLower(L'\u00C9'), L'\u00C9');
    EXPECT_EQ(gAsciiLowerText(std::string("MoLD-\xC3\x89")), "mold-\xC3\x89");
    EXPECT_EQ(gAsciiLowerText(std::wstring(L"ARM \u00C9")), L"arm \u00C9");
}

}  // namespace
}  // namespace ascii_test
