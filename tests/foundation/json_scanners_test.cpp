/*
 * Pins the behaviour of readers that work on raw JSON text and byte offsets instead of a parsed
 * tree. A key search turns a key into the offset of its value, or kJsonNpos, and the readers
 * ending in At start from such an offset. For scalar readers an absent key gives false, while a
 * value that is there but cannot be read throws and leaves the output argument as it was. The
 * tables also record how lenient the scan is, so a stricter scanner would fail here.
 */
#include "foundation/json_scanners.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/user_locale.h"
#include "support/error_text.h"

namespace json_scanners_test {
namespace {

using namespace zarncli;

struct TqOffsetCase {
    const char* text;
    const char* key;
    std::uint64_t offset;
};

// The key is looked for as quoted text without regard to nesting, and the search ends at the first
// hit even when no colon follows. So {"name":"id","id":5} gives kJsonNpos although the member
// exists. The offset may equal the length of the text, so a reader has to check for the end before
// it looks at a byte.
TEST(JsonScannersTest, ValueOffsetTakesTheFirstQuotedKeyAnywhere) {
    const std::vector<TqOffsetCase> cases = {
        {R"({"n":7})", "n", 5},
        {"{\"n\" \t: \n7}", "n", 9},
        {"{\"n\"\v:\f7}", "n", 7},                     // vertical tab and form feed are space here
        {R"({"name":"id","id":5})", "id", kJsonNpos},  // first hit is a value: no colon
        {R"({"a":{"id":1},"id":2})", "id", 11},        // nested member comes first
        {R"({"x":1})", "y", kJsonNpos},
        {R"({"a":)", "a", 5},  // may be the end of the text
        {R"({"a" )", "a", kJsonNpos},
        {R"({"a\"b":1})", "a\\\"b", 8},  // the key is searched as given
    };
    for (const TqOffsetCase& c : cases) {
        EXPECT_EQ(gJsonValueOffset(c.text, c.key), c.offset) << c.text << " / " << c.key;
    }
}

struct TqStringCase {
    std::string json;
    std::string decoded;
};

TEST(JsonScannersTest, StringDecodingResolvesEscapesAndPassesRawBytes) {
    // D83D and DE00 join into 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes in UTF-8. A
    // surrogate without a partner becomes U+FFFD (EF BF BD) and what follows it is still decoded.
    const std::vector<TqStringCase> cases = {
        {R"("")", ""},
        {R"("a\"b\\c\/d")", "a\"b\\c/d"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},  // high surrogate without its pair
        {R"("\ud83d\u0041")",
         "\xEF\xBF\xBD"
         "A"},                            // followed by a non-surrogate escape
        {R"("\ude00")", "\xEF\xBF\xBD"},  // low surrogate alone
        {R"("\q")", "?"},
        {"\"\x01\xFF\t\"", "\x01\xFF\t"},  // control and malformed bytes pass
        {R"("a\u0000b")", std::string("a\0b", 3)},
        {R"("x" tail)", "x"},
    };
    for (const TqStringCase& c : cases) {
        EXPECT_EQ(gJsonStringAt(c.json, 0), c.decoded) << c.json;
    }
    // A high surrogate whose pair is cut off by the end of the text fails on the pair's digits.
    EXPECT_EQ(zarntest::gErrorText([] { gJsonStringAt(R"("\ud83d\ude0)", 0); }), "invalid json unicode escape");
}

TEST(JsonScannersTest, WideStringReadersGiveFalseOnlyWhenTheKeyIsAbsent) {
    const std::string text = R"({"name":"Mold \u00e9","n":5})";
    std::wstring out = L"unchanged";
    EXPECT_FALSE(qJsonString(text, "missing", out));
    EXPECT_EQ(out, L"unchanged");
    // kJsonNpos is accepted as an offset, so the result of a key search can be passed on untested.
    EXPECT_FALSE(qJsonStringAt(text, kJsonNpos, out));
    EXPECT_TRUE(qJsonString(text, "name", out));
    EXPECT_EQ(out, L"Mold \u00e9");
    EXPECT_EQ(gOptionalJsonString(text, "name", L"fb"), L"Mold \u00e9");
    EXPECT_EQ(gOptionalJsonString(text, "other", L"fb"), L"fb");
    out = L"unchanged";
    // A value of another kind is an error, not an absence, and it is noticed before the output is
    // written.
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonString(text, "n", out); }), "expected json string");
    EXPECT_EQ(out, L"unchanged");
}

TEST(JsonScannersTest, NumberAndBoolReaders) {
    const std::string text = R"({"i":-42,"w":2.0,"e":1e3,"big":9000000000,"l":-9223372036854775808,"f":1.9,)"
                             R"("d":-12.5e-1,"x":1e,"t":trueish,"b":false,"T":True,"s":"7","plus":+5,"junk":1-2})";
    std::int32_t i = 0;
    EXPECT_TRUE(qJsonInt(text, "i", i));
    EXPECT_EQ(i, -42);
    EXPECT_TRUE(qJsonInt(text, "plus", i));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(qJsonInt(text, "junk", i));  // the digits after the sign, the rest ignored
    EXPECT_EQ(i, 1);
    // 99 marks the output, so the last check of this block shows that none of the calls in between
    // wrote it.
    i = 99;
    EXPECT_FALSE(qJsonInt(text, "none", i));
    EXPECT_EQ(i, 99);
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonInt(text, "w", i); }), "w must be a whole number");
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonInt(text, "e", i); }), "e must be a whole number");
    // The At form takes the name for its message apart from any key, so the caller chooses what
    // the error calls the value.
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonIntAt(text, gJsonValueOffset(text, "w"), "count", i); }),
              "count must be a whole number");
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonIntAt("x", 0, "count", i); }), "expected json number");
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonIntAt("7", 1, "count", i); }), "expected json number");
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonInt(text, "s", i); }), "expected json number");
    EXPECT_THROW(qJsonInt(text, "big", i), std::out_of_range);
    // A sign passes as a number token and fails later, in the conversion, so std::invalid_argument
    // comes out instead of the message above.
    EXPECT_THROW(qJsonIntAt("-x", 0, "n", i), std::invalid_argument);
    EXPECT_THROW(qJsonIntAt("+-5", 0, "n", i), std::invalid_argument);
    EXPECT_EQ(i, 99);  // no failure writes the output

    std::int64_t l = 0;
    EXPECT_TRUE(qJsonInt64(text, "big", l));
    EXPECT_EQ(l, 9000000000LL);
    EXPECT_TRUE(qJsonInt64(text, "l", l));
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_TRUE(qJsonInt64(text, "w", l));  // no whole-number test: 2.0 gives 2
    EXPECT_EQ(l, 2);
    EXPECT_TRUE(qJsonInt64(text, "f", l));
    EXPECT_EQ(l, 1);
    EXPECT_FALSE(qJsonInt64(text, "none", l));
    EXPECT_THROW(qJsonInt64(R"({"v":9223372036854775808})", "v", l), std::out_of_range);

    double d = 0.0;
    EXPECT_TRUE(qJsonDouble(text, "d", d));
    EXPECT_EQ(d, -1.25);
    EXPECT_TRUE(qJsonDoubleAt("1.5.7", 0, d));  // bytes after the number read are ignored
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(qJsonDoubleAt(text, kJsonNpos, d));
    d = 3.0;
    // An exponent without digits, a lone sign, a value too large for a double and a point without
    // digits share one message; the integer readers throw std::out_of_range for a value that is
    // too large.
    for (const char* bad : {R"({"v":1e})", R"({"v":-})", R"({"v":1e999})", R"({"v":.e})"}) {
        EXPECT_EQ(zarntest::gErrorText([&] { qJsonDouble(bad, "v", d); }), "expected json number") << bad;
    }
    EXPECT_EQ(d, 3.0);

    bool b = false;
    // Just the leading letters are compared, so trueish reads as true. Case counts, and a text
    // that ends inside the word is refused.
    EXPECT_TRUE(qJsonBool(text, "t", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(qJsonBool(text, "b", b));
    EXPECT_FALSE(b);
    EXPECT_FALSE(qJsonBool(text, "none", b));
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonBool(text, "T", b); }), "expected json bool");
    EXPECT_EQ(zarntest::gErrorText([&] { qJsonBoolAt("tru", 0, b); }), "expected json bool");
}

TEST(JsonScannersTest, DoublesIgnoreTheUsersNumberLocale) {
    const TqTestNumberLocale userLocale;
    double d = 0.0;
    // In the test locale the point groups digits and the comma marks decimals, so a conversion
    // that followed it could take 1.234 for 1234.
    EXPECT_TRUE(qJsonDouble(R"({"v":1234.5})", "v", d));
    EXPECT_EQ(d, 1234.5);
    EXPECT_TRUE(qJsonDoubleAt("1.234", 0, d));
    EXPECT_EQ(d, 1.234);
}

TEST(JsonScannersTest, TokensAndHexHelpers) {
    EXPECT_EQ(gJsonNumberToken("[1-2,", 1), "1-2");
    // A token is a run of number characters, not a well-formed number; refusing +.e is left to the
    // conversion.
    EXPECT_EQ(gJsonNumberToken("+.e}", 0), "+.e");
    EXPECT_EQ(zarntest::gErrorText([] { gJsonNumberToken("x", 0); }), "expected json number");

    EXPECT_EQ(gJsonHexDigit('7'), 7);
    EXPECT_EQ(gJsonHexDigit('b'), 11);
    EXPECT_EQ(gJsonHexDigit('F'), 15);
    EXPECT_EQ(gJsonHexDigit('g'), -1);
    std::uint16_t unit = 1;
    EXPECT_TRUE(qJsonHexCodeUnit("x00fF", 1, unit));
    EXPECT_EQ(unit, 0x00FF);
    // Too few digits, a non-hex digit and an offset past the end all give false, and `unit` keeps
    // the 0x00FF of the call before.
    EXPECT_FALSE(qJsonHexCodeUnit("x00f", 1, unit));
    EXPECT_FALSE(qJsonHexCodeUnit("x00fG", 1, unit));
    EXPECT_FALSE(qJsonHexCodeUnit("x", 9, unit));
    EXPECT_EQ(unit, 0x00FF);

    std::string out;
    // One code point for each UTF-8 length from one to four bytes; 0x7FF and 0xFFFF are the last
    // that fit in two and three.
    for (const std::uint32_t cp : {0x24u, 0x7FFu, 0xFFFFu, 0x10348u}) oAppendUtf8CodePoint(out, cp);
    EXPECT_EQ(out, "$\xDF\xBF\xEF\xBF\xBF\xF0\x90\x8D\x88");

    // The result is the index of the closing quote, not one past it; the escaped quote at 3 is
    // stepped over.
    EXPECT_EQ(gJsonStringEnd(R"("a\"b" x)", 0), 5u);
    EXPECT_EQ(zarntest::gErrorText([] { gJsonStringEnd(R"("a\")", 0); }), "unterminated json string");
}

TEST(JsonScannersTest, ScopesSkipStringsAndCountOnlyTheirOwnBrackets) {
    // The ] at 4 lies in a string and the one at 9 closes the inner [ from 7, so the scope ends at
    // 10, the index of its own closing bracket.
    EXPECT_EQ(gJsonScopeEnd(R"([1,"]",[2]])", 0, '[', ']'), 10u);
    EXPECT_EQ(gJsonScopeEnd(R"({"a":"}\"}",b:{}} tail)", 0, '{', '}'), 16u);
    EXPECT_EQ(gJsonScopeEnd(R"([{]}])", 0, '[', ']'), 2u);  // braces are not counted
    EXPECT_EQ(zarntest::gErrorText([] { gJsonScopeEnd("[[1]", 0, '[', ']'); }), "unterminated json scope");
    EXPECT_EQ(zarntest::gErrorText([] { gJsonScopeEnd("x[]", 0, '[', ']'); }), "invalid json scope");

    // The value of a starts with a quote, so the bracket inside it does not make it an array. The
    // last argument decides what a missing key or another kind of value gives: an error when true,
    // an empty text when false.
    const std::string text = R"({"a":"[x","l":[1,[2]] ,"o":{"k":[]}})";
    EXPECT_EQ(gJsonScopeText(text, "l", '[', ']', true), "[1,[2]]");
    EXPECT_EQ(gJsonScopeText(text, "o", '{', '}', false), R"({"k":[]})");
    EXPECT_EQ(gJsonScopeText(text, "a", '[', ']', false), "");
    EXPECT_EQ(gJsonScopeText(text, "z", '[', ']', false), "");
    EXPECT_EQ(zarntest::gErrorText([&] { gJsonScopeText(text, "a", '[', ']', true); }),
              "json key has wrong value type: a");
    EXPECT_EQ(zarntest::gErrorText([&] { gJsonScopeText(text, "z", '[', ']', true); }), "missing json key: z");
    EXPECT_EQ(zarntest::gErrorText([] { gJsonScopeText(R"({"a":)", "a", '[', ']', true); }),
              "json key has wrong value type: a");
}

TEST(JsonScannersTest, ArrayListsCollectEveryNumberOrStringInTheArrayText) {
    const std::string text = R"({"ints":[1, 2.5, -3, "7x", {"k":+4}],"strs":[{"a":"b"},"c\u00e9",1],"n":5})";
    // The array text is scanned flat, whatever the nesting or kind. A number token is used up
    // whole, so 2.5 gives 2 and not 2 and 5; the 7 in "7x" and the +4 in the object count too.
    // Strings are taken the same way, object keys included.
    EXPECT_EQ(gJsonArrayInts(text, "ints"), (std::vector<std::int32_t>{1, 2, -3, 7, 4}));
    EXPECT_EQ(gJsonArrayStrings(text, "strs"), (std::vector<std::wstring>{L"a", L"b", L"c\u00e9"}));
    EXPECT_TRUE(gJsonArrayInts(text, "n").empty());
    EXPECT_TRUE(gJsonArrayStrings(text, "missing").empty());
    EXPECT_TRUE(gJsonArrayInts(R"({"e":[]})", "e").empty());
    EXPECT_THROW(gJsonArrayInts(R"({"e":[99999999999]})", "e"), std::out_of_range);
}

struct TqWithoutCase {
    std::string text;
    std::vector<std::string> names;
    std::string result;
};

TEST(JsonScannersTest, WithoutRootMembersDropsNamedTopLevelMembers) {
    // Kept members are copied from key to end of value with their inner spacing and joined by
    // single commas, so blanks around commas, empty slots and text outside the braces are lost.
    // The b nested in a stays, as names are matched at the top level.
    const std::vector<TqWithoutCase> cases = {
        {R"({"a": 1, "b":[1,2], "c":"x"})", {"b"}, R"({"a": 1,"c":"x"})"},
        {R"(  {"a":{"b":1},"b":true}  tail)", {"b"}, R"({"a":{"b":1}})"},
        {R"({"a":1,"b":2})", {"a", "b"}, "{}"},
        {R"({"x\u0041":1,"y":"}"})", {"xA"}, R"({"y":"}"})"},  // keys compared decoded
        {"{\"a\"\v:\f2\n,,\"c\":null}", {}, "{\"a\"\v:\f2,\"c\":null}"},
        {R"({})", {"a"}, "{}"},
        {"no object", {"a"}, "no object"},
    };
    for (const TqWithoutCase& c : cases) {
        EXPECT_EQ(gJsonWithoutRootMembers(c.text, c.names), c.result) << c.text;
    }
    const std::vector<std::pair<std::string, std::string>> errors = {
        {R"({"a":1)", "unterminated json object"},  {R"({"a":1,)", "unterminated json object"},
        {R"({"a":)", "unterminated json object"},   {R"({"a" 1})", "invalid json object member"},
        {R"({"a")", "invalid json object member"},  {R"({1:2})", "invalid json object member"},
        {R"({"a)", "unterminated json string"},     {R"({"a":"b)", "unterminated json string"},
        {R"({"a":[1})", "unterminated json scope"},
    };
    for (const auto& [text, message] : errors) {
        // No member is called z, so these errors come from walking the object, not from dropping a
        // member.
        EXPECT_EQ(zarntest::gErrorText([&] { gJsonWithoutRootMembers(text, {"z"}); }), message) << text;
    }
}

}  // namespace
}  // namespace json_scanners_test
