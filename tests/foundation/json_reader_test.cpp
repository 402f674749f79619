/*
 * Checks a JSON reader that reports values as a kind and a byte range in the text rather than as
 * converted data. gRootMembers reads a whole text as one object, gParseValue reads one value and
 * moves the caller's offset to its end, and gArrayItems goes back over a range found earlier. The
 * tests cut these ranges out of the text to compare them, so reader and text have to stay
 * together. Failures arrive as exceptions with a message and an offset, which gRootError turns
 * into one string for the tables.
 */
#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/json_scanners.h"

namespace json_reader_test {
namespace {

// The offset counts bytes from 0, not characters, and may equal the text's length when input ends
// too soon.
struct TqParseErrorCase {
    std::string text;
    std::string message;
    std::uint64_t offset;
};

// The error a root read of `text` throws, as "message @ offset".
std::string gRootError(const std::string& text) {
    // The members are dropped, since the error alone matters. An exception of another type passes
    // through and fails the test.
    try {
        TqServeJsonReader{text}.gRootMembers();
    } catch (const TqServeJsonParseError& error) {
        return std::string(error.what()) + " @ " + std::to_string(error.offset);
    }
    // Has no " @ " part, so it cannot equal an expectation from the error table.
    return "no error";
}

// gNested("[", "1", "]", 3) gives [[[1]]]. A count of 0 gives inner alone.
std::string gNested(const std::string& open, const std::string& inner, const std::string& close, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += open;
    text += inner;
    for (int k = 0; k < count; ++k) text += close;
    return text;
}

// Most offsets mark the byte where reading stopped, but a broken literal is reported at its first
// letter: tru at 5, not 8. In {"a":01} the 0 is a complete number, so the 1 at offset 6 is met
// where a comma should be.
TEST(JsonReaderTest, RootReadReportsEachErrorWithItsOffset) {
    const std::vector<TqParseErrorCase> cases = {
        {"", "missing JSON value", 0},
        {"  ", "missing JSON value", 2},
        {"[]", "frame must contain one JSON object", 0},
        {" 5", "frame must contain one JSON object", 1},
        {"[1,}", "invalid JSON value", 3},  // syntax is checked before the kind
        {"{} x", "unexpected text after JSON object", 3},
        {"{}{}", "unexpected text after JSON object", 2},
        {"\xEF\xBB\xBF{}", "invalid JSON value", 0},  // a byte-order mark is not JSON
        {R"({"a":1,})", "expected JSON string", 7},
        {R"({"a":1,)", "expected JSON string", 7},
        {R"({a:1})", "expected JSON string", 1},
        {R"({"a" 1})", "expected colon in JSON object", 6},
        {R"({"a")", "expected colon in JSON object", 4},
        {R"({"a":1 "b":2})", "expected comma in JSON object", 7},
        {R"({"a":01})", "expected comma in JSON object", 6},
        {R"({"a":1)", "unterminated JSON object", 6},
        {R"({"a":)", "missing JSON value", 5},
        {R"({"a":[1,]})", "invalid JSON value", 8},
        {R"({"a":[1 2]})", "expected comma in JSON array", 8},
        {R"({"a":[truex]})", "expected comma in JSON array", 10},
        {R"({"a":[1)", "unterminated JSON array", 7},
        {R"({"a":+1})", "invalid JSON value", 5},
        {R"({"a":.5})", "invalid JSON value", 5},
        {R"({"a":})", "invalid JSON value", 5},
        {"{\"a\":\xC3\xA9}", "invalid JSON value", 5},
        {R"({"a":-})", "invalid JSON number", 6},
        {R"({"a":-)", "incomplete JSON number", 6},
        {R"({"a":-x})", "invalid JSON number", 6},
        {R"({"a":1.e5})", "invalid JSON fraction", 7},
        {R"({"a":1.)", "invalid JSON fraction", 7},
        {R"({"a":1e})", "invalid JSON exponent", 7},
        {R"({"a":1E+})", "invalid JSON exponent", 8},
        {R"({"a":2e-)", "invalid JSON exponent", 8},
        {R"({"a":tru})", "invalid JSON literal", 5},
        {R"({"a":nul)", "invalid JSON literal", 5},
        {R"({"a":fals})", "invalid JSON literal", 5},
        {R"({"a":"x)", "unterminated JSON string", 7},
        {"{\"a\":\"\t\"}", "control byte in JSON string", 6},
        {"{\"a\":\"x\x1F\"}", "control byte in JSON string", 7},
        {R"({"a":"\x"})", "invalid JSON escape", 7},
        {R"({"a":"\)", "unterminated JSON escape", 7},
        {R"({"a":"\u12G4"})", "invalid JSON Unicode escape", 10},
        {R"({"a":"\u12)", "short JSON Unicode escape", 8},
        {"{\"a\":\"\\u12\"}", "invalid JSON Unicode escape", 10},
    };
    for (const TqParseErrorCase& c : cases) {
        EXPECT_EQ(gRootError(c.text), c.message + " @ " + std::to_string(c.offset)) << c.text;
    }
}

TEST(JsonReaderTest, NestingIsLimitedTo256Levels) {
    // The root object is level 0: 255 arrays below it may nest, the innermost empty.
    EXPECT_EQ(gRootError("{\"a\":" + gNested("[", "", "]", 255) + "}"), "no error");
    // The opening {"a": takes 5 bytes and the brackets 255, so the 0 stands at offset 260. It
    // would be level 256; scalars count as a level like containers.
    EXPECT_EQ(gRootError("{\"a\":" + gNested("[", "0", "]", 255) + "}"), "maximum JSON nesting depth exceeded @ 260");
    // The 255 wrappers fill levels 0 to 254 and the empty object sits on 255, the last one
    // allowed.
    EXPECT_EQ(gRootError(gNested("{\"k\":", "{}", "}", 255)), "no error");
    // Now 256 wrappers fill levels 0 to 255, which leaves the 1 on level 256. Each opening is 5
    // bytes long, hence offset 256 * 5 = 1280.
    EXPECT_EQ(gRootError(gNested("{\"k\":", "1", "}", 256)), "maximum JSON nesting depth exceeded @ 1280");
    // Far deeper text fails at the limit instead of exhausting the stack.
    EXPECT_EQ(gRootError("{\"a\":" + gNested("[", "", "]", 100000) + "}"), "maximum JSON nesting depth exceeded @ 260");

    // A caller's depth counts too; the limit is checked before white space is skipped.
    const std::string deep = gNested("[", "1", "]", 3);
    // Starting at 252, the three arrays take levels 252 to 254 and the 1 takes 255, just inside
    // the limit. Starting at 253 would put the 1 on 256.
    std::uint64_t offset = 0;
    EXPECT_EQ(TqServeJsonReader{deep}.gParseValue(offset, 252).end, deep.size());
    // gParseValue moved the offset to the end of the text, so it must go back to 0 before the next
    // read.
    offset = 0;
    EXPECT_THROW(TqServeJsonReader{deep}.gParseValue(offset, 253), TqServeJsonParseError);
    try {
        // Offset 3 is the first blank after the comma and the 2 stands at 5. An error at 3
        // therefore shows that no blank was skipped first.
        offset = 3;
        TqServeJsonReader{std::string_view("[1,  2]")}.gParseValue(offset, 256);
        FAIL() << "depth 256 is refused";
    } catch (const TqServeJsonParseError& error) {
        EXPECT_STREQ(error.what(), "maximum JSON nesting depth exceeded");
        EXPECT_EQ(error.offset, 3u);
    }
}

TEST(JsonReaderTest, RootMembersAreSpansInTextOrderWithDuplicatesKept) {
    // The last value holds half of a surrogate pair. The reader accepts it, since it checks the
    // four hex digits and hands back the raw range without decoding.
    const std::string text =
        " {\"a\" : 1, \"s\":\"x\\\"\xC3\xA9\", \"o\":{\"n\":null}, \"l\":[true,false],"
        " \"n\":-0.5e+3, \"a\":\"\\ud800\"}\n";
    const TqServeJsonReader reader{text};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    struct TqExpected {
        const char* key;
        TqServeJsonKind kind;
        const char* valueText;
    };
    const std::vector<TqExpected> expected = {
        {"a", TqServeJsonKind::Number, "1"},
        {"s", TqServeJsonKind::String, "\"x\\\"\xC3\xA9\""},
        {"o", TqServeJsonKind::Object, "{\"n\":null}"},
        {"l", TqServeJsonKind::Array, "[true,false]"},
        {"n", TqServeJsonKind::Number, "-0.5e+3"},
        {"a", TqServeJsonKind::String, "\"\\ud800\""},
    };
    // Has to stop the test on a mismatch, because the loop indexes expected by the size of
    // members.
    ASSERT_EQ(members.size(), expected.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const TqServeJsonMember& m = members[k];
        // The key is stored as a position and decoded on request, while the value is compared as
        // raw text.
        EXPECT_EQ(zarncli::gJsonStringAt(text, m.keyOffset), expected[k].key) << k;
        EXPECT_EQ(m.value.kind, expected[k].kind) << k;
        // The end lies one past the last byte, so end minus begin is the length. A string's range
        // includes its quotes, and escapes stay as written.
        EXPECT_EQ(text.substr(m.value.begin, m.value.end - m.value.begin), expected[k].valueText) << k;
    }
    EXPECT_TRUE(TqServeJsonReader{std::string_view("{}")}.gRootMembers().empty());
}

TEST(JsonReaderTest, NestedContainersAreListedByReadingThemAgain) {
    const std::string text = R"({"o":{"x":{"deep":1},"y":[2]},"l":[ 1 , "two",{"k":3}, [] ,null ],"e":[ ]})";
    const TqServeJsonReader reader{text};
    const std::vector<TqServeJsonMember> root = reader.gRootMembers();
    ASSERT_EQ(root.size(), 3u);

    std::vector<TqServeJsonMember> nested;
    // Starts a second read at the range the first one returned; gRootMembers itself does not list
    // what lies inside "o".
    std::uint64_t offset = root[0].value.begin;
    const TqServeJsonValue object = reader.gParseValue(offset, 0, &nested);
    EXPECT_EQ(offset, root[0].value.end);
    EXPECT_EQ(object.end, root[0].value.end);
    ASSERT_EQ(nested.size(), 2u);  // only the object's own members
    EXPECT_EQ(zarncli::gJsonStringAt(text, nested[0].keyOffset), "x");
    EXPECT_EQ(zarncli::gJsonStringAt(text, nested[1].keyOffset), "y");

    // Takes the range from the root read as it is. Blanks around items are left out of their
    // ranges, so the first item is "1" without its spaces.
    const std::vector<TqServeJsonValue> items = reader.gArrayItems(root[1].value);
    std::vector<std::string> itemTexts;
    for (const TqServeJsonValue& v : items) itemTexts.push_back(text.substr(v.begin, v.end - v.begin));
    EXPECT_EQ(itemTexts, (std::vector<std::string>{"1", "\"two\"", "{\"k\":3}", "[]", "null"}));
    EXPECT_EQ(items[1].kind, TqServeJsonKind::String);
    EXPECT_EQ(items[4].kind, TqServeJsonKind::Null);
    EXPECT_TRUE(reader.gArrayItems(root[2].value).empty());
    // An item's range can be passed in again in turn, which is how deeper arrays are walked level
    // by level.
    EXPECT_TRUE(reader.gArrayItems(items[3]).empty());

    try {
        // The kind is checked, and the error carries the position of the value itself rather than
        // 0.
        reader.gArrayItems(root[0].value);
        FAIL() << "an object is not an array";
    } catch (const TqServeJsonParseError& error) {
        EXPECT_STREQ(error.what(), "JSON value must be an array");
        EXPECT_EQ(error.offset, root[0].value.begin);
    }
}

TEST(JsonReaderTest, ScalarValuesAndTheReadersOwnWhiteSpace) {
    struct TqValueCase {
        std::string text;
        TqServeJsonKind kind;
        std::uint64_t begin;
        std::uint64_t end;
    };
    // In the first case four white-space bytes are skipped, so -0 spans 4 to 6. The 30-digit
    // number passes because it is not converted, so it cannot overflow. The string with bytes 7F
    // and FF passes because the reader does not check for valid UTF-8.
    const std::vector<TqValueCase> cases = {
        {" \t\r\n-0", TqServeJsonKind::Number, 4, 6},
        {"123456789012345678901234567890", TqServeJsonKind::Number, 0, 30},
        {"0.25E-7 ", TqServeJsonKind::Number, 0, 7},
        {"01", TqServeJsonKind::Number, 0, 1},  // the digit after a leading zero is left unread
        {"truex", TqServeJsonKind::Boolean, 0, 4},
        {"false", TqServeJsonKind::Boolean, 0, 5},
        {"null,", TqServeJsonKind::Null, 0, 4},
        {"\"\x7F\xFF\"", TqServeJsonKind::String, 0, 4},
    };
    for (const TqValueCase& c : cases) {
        std::uint64_t offset = 0;
        // Reading stops at the end of the value and leaves what follows to the caller. So truex
        // gives a Boolean ending at 4 here, while the same text inside an array fails at the x,
        // where a comma or bracket is due.
        const TqServeJsonValue v = TqServeJsonReader{c.text}.gParseValue(offset, 0);
        EXPECT_EQ(v.kind, c.kind) << c.text;
        EXPECT_EQ(v.begin, c.begin) << c.text;
        EXPECT_EQ(v.end, c.end) << c.text;
        // The caller's offset moves to the value's end and not past trailing blanks: 0.25E-7 with
        // a blank behind it stops at 7.
        EXPECT_EQ(offset, c.end) << c.text;
    }
    // Vertical tab and form feed are not white space for this reader.
    EXPECT_EQ(gRootError("\v{}"), "invalid JSON value @ 0");
    EXPECT_EQ(gRootError("{}\f"), "unexpected text after JSON object @ 2");

    try {
        // Callers can raise the reader's own error type for a position they found themselves. It
        // is caught below as std::runtime_error, so handlers for that base type see the message,
        // and the cast recovers the offset.
        TqServeJsonReader::oThrowParseError("bad request value", 42);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "bad request value");
        EXPECT_EQ(dynamic_cast<const TqServeJsonParseError&>(error).offset, 42u);
    }
}

}  // namespace
}  // namespace json_reader_test
