/*
 * Pins down two ways of treating UTF-8. gWideFromUtf8 and gUtf8FromWide are lenient: they go by
 * the lead byte or the size of the unit, let surrogates and values above U+10FFFF through, and
 * decode unreadable bytes as '?'. gWellFormedUtf8 is strict and writes U+FFFD for what is
 * ill-formed. Tables fix single cases, a loop covers the round trip, and random mixtures are
 * judged by a JSON parser.
 */
#include "foundation/utf8.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace utf8_test {
namespace {

// Builds text from numbers, because values such as 0xD800 or 0x110000 are no characters that a
// literal could spell. One unit holds one whole value, so wchar_t must have 32 bits here; with 16,
// 0x10000 would be cut to 0.
std::wstring gUnits(std::initializer_list<std::uint32_t> units) {
    std::wstring out;
    for (const std::uint32_t u : units) out.push_back(static_cast<wchar_t>(u));
    return out;
}

struct TqDecodeCase {
    const char* name;
    std::string bytes;
    std::wstring units;
};

TEST(Utf8Test, DecodesByLeadByteAndReplacesWhatCannotBeRead) {
    // The lead byte fixes the length and each following byte gives its low six bits unchecked: C3
    // 28 is 3 << 6 | 0x28 = 0xE8. When too few bytes are left, the lead alone becomes '?' and
    // decoding goes on at the next byte, so E2 82 gives two.
    const std::vector<TqDecodeCase> cases = {
        {"empty", "", L""},
        {"ascii and two-byte", "A\xC3\xA9", gUnits({0x41, 0xE9})},
        {"three-byte", "\xE2\x82\xAC", gUnits({0x20AC})},
        {"four-byte", "\xF0\x90\x80\x80", gUnits({0x10000})},
        {"two-byte lead at the end", "x\xC3", gUnits({'x', '?'})},
        {"three-byte lead cut short, then a stray continuation", "\xE2\x82", gUnits({'?', '?'})},
        {"four-byte lead cut short", "\xF0\x90\x80", gUnits({'?', '?', '?'})},
        {"continuation bytes are not checked", "\xC3\x28", gUnits({0xE8})},
        {"stray continuation bytes", "\x80\xBF", gUnits({'?', '?'})},
        {"bytes F8 to FF", "\xF8\xFB\xFC\xFE\xFF", gUnits({'?', '?', '?', '?', '?'})},
        {"F8 does not start a five-byte form", "\xF8\x80\x80\x80\x80", gUnits({'?', '?', '?', '?', '?'})},
        {"overlong zero",
         std::string("\xC0\x80"
                     "a",
                     3),
         gUnits({0, 'a'})},
        {"zero byte inside", std::string("a\0b", 3), gUnits({'a', 0, 'b'})},
        {"surrogate value", "\xED\xA0\x80", gUnits({0xD800})},
        {"above Unicode", "\xF4\x90\x80\x80", gUnits({0x110000})},
        {"largest four-byte value", "\xF7\xBF\xBF\xBF", gUnits({0x1FFFFF})},
        {"lead byte swallows a following lead byte", "\xE2\xC3\xA9Z", gUnits({0x20E9, 'Z'})},
    };
    for (const TqDecodeCase& c : cases) {
        EXPECT_EQ(gWideFromUtf8(c.bytes), c.units) << c.name;
        EXPECT_EQ(gWideTextFromUtf8(c.bytes), c.units) << c.name;
    }
}

struct TqEncodeCase {
    std::uint32_t unit;
    std::string bytes;
};

TEST(Utf8Test, EncodesEveryUnitBySizeAlone) {
    // Past 0x1FFFFF the expected lead byte is 0xF0 | unit >> 18 cut to eight bits: 0x200000 gives
    // F8, which no longer decodes, and 0x400000 gives F0, its extra bit merging into the marker.
    const std::vector<TqEncodeCase> cases = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xD800, "\xED\xA0\x80"},
        {0xDFFF, "\xED\xBF\xBF"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "\xF4\x90\x80\x80"},
        {0x200000, "\xF8\x80\x80\x80"},
        {0x400000, "\xF0\x80\x80\x80"},
        {0xFFFFFFFF, "\xFF\xBF\xBF\xBF"},
    };
    for (const TqEncodeCase& c : cases) {
        EXPECT_EQ(gUtf8FromWide(gUnits({c.unit})), c.bytes) << std::hex << c.unit;
    }
    EXPECT_EQ(gUtf8FromWide(L""), "");
    EXPECT_EQ(gUtf8FromWide(gUnits({'a', 0, 0xE9})), std::string("a\0\xC3\xA9", 4));
}

TEST(Utf8Test, EveryUnitUpToTheFourByteLimitSurvivesARoundTrip) {
    std::wstring all;
    all.reserve(0x200000);
    for (std::uint32_t u = 0; u <= 0x1FFFFF; ++u) all.push_back(static_cast<wchar_t>(u));
    const std::wstring back = gWideFromUtf8(gUtf8FromWide(all));
    // Stops here on a length mismatch, so that back[i] below stays in range.
    ASSERT_EQ(back.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (back[i] != all[i]) {
            FAIL() << "unit " << std::hex << i << " came back as " << static_cast<std::uint32_t>(back[i]);
        }
    }
}

TEST(Utf8Test, DecodeThenEncodeGivesShortestWellFormedText) {
    const std::string wellFormed = "Mold \xE6\xA8\xA1\xE5\x85\xB7 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC3\xA9";
    EXPECT_EQ(gUtf8FromWide(gWideFromUtf8(wellFormed)), wellFormed);
    // The payload bits are 0 << 12 | 1 << 6 | 1 = 0x41, which needs only one byte on the way back.
    EXPECT_EQ(gUtf8FromWide(gWideFromUtf8("\xE0\x81\x81")), "A");   // overlong form
    EXPECT_EQ(gUtf8FromWide(gWideFromUtf8("a\x80z\xC3")), "a?z?");  // malformed bytes
}

// What a strict reader accepts comes back unchanged; every other part becomes U+FFFD, one for
// each longest part that a well-formed sequence could begin with.
TEST(Utf8Test, WellFormedTextStaysAndEachIllFormedPartBecomesOneReplacement) {
    const std::string r = "\xEF\xBF\xBD";
    // ED may only be followed by 80 to 9F, so in ED A0 80 no two bytes belong together and three
    // replacements come out, while E2 82 is a valid beginning and gives one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"0123456789abcdef", "0123456789abcdef"},
        {"\xC3\xA9\xE6\xA8\xA1\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80",
         "\xC3\xA9\xE6\xA8\xA1\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xED\x9F\xBF\xEE\x80\x80"},
        {"a\xED\xA0\x80z", "a" + r + r + r + "z"},           // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},                 // beyond U+10FFFF
        {"\xC0\xAF\xE0\x80\xAF", r + r + r + r + r},         // overlong forms
        {"ab\xE2\x82", "ab" + r},                            // cut short by the end
        {"\xF0\x9F\x98" "A", r + "A"},                       // cut short by the next character
        {"\x80\xBF\xF5\xFF", r + r + r + r},                 // bytes that start nothing
        {"\xE2\xC3\xA9", r + "\xC3\xA9"},                    // a lead byte where a continuation belongs
        {"12345678\xFF" "9", "12345678" + r + "9"},          // after a whole word of ASCII
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(gWellFormedUtf8(text), expected) << text;
    }
    // The second argument is a byte offset; 0 means that no well-formed sequence starts there,
    // also at the end of the text.
    EXPECT_EQ(gUtf8SequenceLength("a\xC3\xA9", 1), 2u);
    EXPECT_EQ(gUtf8SequenceLength("\xF4\x8F\xBF\xBF", 0), 4u);
    EXPECT_EQ(gUtf8SequenceLength("\xED\xA0\x80", 0), 0u);
    EXPECT_EQ(gUtf8SequenceLength("\xC3\xA9", 1), 0u);
    EXPECT_EQ(gUtf8SequenceLength("a", 1), 0u);
}

// Random mixtures of well-formed characters and their fragments: the result always passes an
// independent strict reader, and a text that was well-formed is kept byte for byte.
TEST(Utf8Test, AnyBytesBecomeTextAStrictReaderAccepts) {
    // The first six pieces are whole characters and the rest are not; the condition piece < 6
    // below depends on this order.
    const std::vector<std::string> pieces = {"a", "z", " ", "\xC3\xA9", "\xE6\xA8\xA1", "\xF0\x9F\x98\x80",
                                             "\xC3", "\xE6\xA8", "\xF0\x9F", "\x80", "\xBF", "\xED\xA0\x80",
                                             "\xF4\x90\x80\x80", "\xC0\x80", "\xFF", "\xF8"};
    std::mt19937 random(1661);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        bool qWellFormed = true;
        const int count = static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) {
            const std::size_t piece = random() % pieces.size();
            text += pieces[piece];
            qWellFormed = qWellFormed && piece < 6;
        }
        const std::string out = gWellFormedUtf8(text);
        // No piece holds a quote, backslash or control character, so only bad UTF-8 can make the
        // parse fail; the false argument turns an error into a discarded value instead of an
        // exception.
        EXPECT_FALSE(nlohmann::json::parse("\"" + out + "\"", nullptr, false).is_discarded()) << text;
        // Checked in one direction only: fragments can join into a whole character, as C3 and 80
        // do, and then the flag is false although the text is well-formed.
        if (qWellFormed) {
            EXPECT_EQ(out, text);
        }
    }
}

}  // namespace
}  // namespace utf8_test
