/*
 * Checks the functions that write serve replies as JSON text and those that find the request id
 * and other members in a raw frame. On the reading side, TqServeJsonReader lists the root members
 * of a frame, and a member's value is a begin and end offset into that frame, so the frame has to
 * be passed along with the members. The id is carried over as raw text and goes unchanged into the
 * error envelope. Most tests run a table of inputs and expected texts through one function.
 */
#include "service/serve_envelope.h"
#include "support/user_locale.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <locale>

namespace zarncli {
namespace serve_envelope_test {
namespace {

TEST(ServeEnvelope, JsonEscapeEscapesQuoteBackslashAndControlBytesOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"", ""},
        {std::string("A\x0A\x22\x5C\x01\x7F\xC3\xA9"), std::string("A\\n\\\"\\\\\\u0001\x7F\xC3\xA9")},
        {"\b\f\n\r\t", "\\b\\f\\n\\r\\t"},
        {std::string("\x00\x1F\x1B", 3), "\\u0000\\u001F\\u001B"},
        {"a/b", "a/b"},
        {"\xE4\xB8\xAD\xFF", "\xE4\xB8\xAD\xFF"},  // UTF-8 and even stray bytes pass unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(gJsonEscape(c.in), c.out) << c.out;
}

TEST(ServeEnvelope, JsonStringQuotesWideTextAsUtf8) {
    EXPECT_EQ(gServeJsonString(L""), "\"\"");
    // U+00E9 becomes two bytes and U+4E2D three, while the quote and U+0001 are escaped as in
    // narrow text.
    EXPECT_EQ(gServeJsonString(L"a\"\u00e9\x01\u4e2d"), "\"a\\\"\xC3\xA9\\u0001\xE4\xB8\xAD\"");
}

TEST(ServeEnvelope, ErrorEnvelopeInsertsIdAndParamsUnchanged) {
    // The id and params arguments are finished JSON, while code and message are plain text that
    // gets escaped. A caller with a string id must therefore pass it with its quotes, as the next
    // call does.
    const std::string line =
        gServeError("7", "method_not_found", "method is not available in serve", "{\"method\":\"nope\"}");
    EXPECT_EQ(line,
              "{\"id\":7,\"error\":{\"code\":\"method_not_found\",\"message\":\"method is not available in serve\","
              "\"params\":{\"method\":\"nope\"}}}");
    EXPECT_EQ(gServeError("\"a\"", "c\"", "line\nbreak", "{}"),
              "{\"id\":\"a\",\"error\":{\"code\":\"c\\\"\",\"message\":\"line\\nbreak\",\"params\":{}}}");
    EXPECT_TRUE(nlohmann::json::accept(gServeInternalError("null")));
    EXPECT_EQ(
        gServeInternalError("3"),
        "{\"id\":3,\"error\":{\"code\":\"internal_error\",\"message\":\"Unexpected serve failure\",\"params\":{}}}");
}

// A global locale that groups digits and writes a comma decimal point must not reach JSON.
TEST(ServeEnvelope, JsonDoubleWritesSeventeenDigitsInTheClassicLocaleAndNullWhenNotFinite) {
    const TqTestNumberLocale userLocale;
    struct Case {
        double value;
        const char* text;
    };
    // Seventeen significant digits are enough to read the same double back. The exponent form
    // starts at 1e17 and below 0.0001, so 1e16 is written out in full and 0.00001 becomes
    // 1.0000000000000001e-05.
    const Case cases[] = {
        {0.1, "0.10000000000000001"},
        {2.5, "2.5"},
        {100, "100"},
        {1234.5, "1234.5"},
        {1e21, "1e+21"},
        {1e16, "10000000000000000"},
        {1e17, "1e+17"},
        {0.0001, "0.0001"},
        {0.00001, "1.0000000000000001e-05"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        const std::string text = gServeJsonDouble(c.value);
        EXPECT_EQ(text, c.text);
        const auto parsed = nlohmann::json::parse(text);  // always valid JSON
        // Non-finite values were written as null, and asking that for a double would throw. Minus
        // zero compares equal to zero, so its sign is checked by the text comparison alone.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(parsed.get<double>(), c.value) << c.text;
        }
    }
}

TEST(ServeEnvelope, SafeIntegerAcceptsPlainDigitsBelowTwoToThe53) {
    struct Case {
        const char* text;
        bool qSafe;
    };
    // The limit is 9007199254740991, the last integer before doubles start to skip some. The check
    // looks at digits rather than at JSON grammar, so 000 passes, and a 23-digit number is refused
    // instead of wrapping around.
    const Case cases[] = {
        {"0", true},
        {"000", true},
        {"9007199254740991", true},
        {"9007199254740992", false},
        {"-1", false},
        {"", false},
        {"1.0", false},
        {"1e3", false},
        {"+1", false},
        {"1 ", false},
        {"99999999999999999999999", false},
    };
    for (const Case& c : cases) EXPECT_EQ(qServeSafeInteger(c.text), c.qSafe) << c.text;
}

// The value of the single root member of `frame`.
TqServeJsonValue gOnlyValue(std::string_view frame) {
    const std::vector<TqServeJsonMember> members = TqServeJsonReader{frame}.gRootMembers();
    EXPECT_EQ(members.size(), 1u);
    // EXPECT_EQ lets the function go on after a mismatch, so at() is used: with no members it
    // throws and fails the test instead of reading past the end.
    return members.at(0).value;
}

TEST(ServeEnvelope, RequestIdEchoesNonEmptyStringsAndSafeIntegersAsWritten) {
    struct Case {
        const char* frame;
        const char* idText;  // nullptr: not echoable, the id text stays as it was
    };
    const Case cases[] = {
        {R"({"id":"ready"})", R"("ready")"},
        {R"({"id":"r\u0065a\"dy"})", R"("r\u0065a\"dy")"},
        {R"({"id":"\u0000"})", R"("\u0000")"},  // decodes to one zero byte: not empty
        {R"({"id":""})", nullptr},
        {R"({"id":0})", "0"},
        {R"({"id":9007199254740991})", "9007199254740991"},
        {R"({"id":9007199254740992})", nullptr},
        {R"({"id":-1})", nullptr},
        {R"({"id":1.0})", nullptr},
        {R"({"id":1e3})", nullptr},
        {R"({"id":true})", nullptr},
        {R"({"id":null})", nullptr},
        {R"({"id":{}})", nullptr},
        {R"({"id":[1]})", nullptr},
    };
    for (const Case& c : cases) {
        std::string idText = "untouched";
        const bool qEchoed = qServeRequestId(c.frame, gOnlyValue(c.frame), idText);
        EXPECT_EQ(qEchoed, c.idText != nullptr) << c.frame;
        EXPECT_EQ(idText, c.idText != nullptr ? c.idText : "untouched") << c.frame;
    }
}

TEST(ServeEnvelope, FrameIdIsTheLastRootIdOrNullWhenAnythingFails) {
    struct Case {
        const char* frame;
        const char* idText;
    };
    // The id is not validated apart from the frame: {"id":5 followed by a comma and the end, or by
    // trailing text, yields null although the 5 could be read. An id inside a nested object or an
    // array does not count.
    const Case cases[] = {
        {R"({"id":1,"method":"x","id":"b"})", R"("b")"},
        {R"({"i\u0064":9})", "9"},  // keys are compared decoded
        {R"({"a":{"id":4}})", "null"},
        {R"({"id":-4})", "null"},
        {R"({"id":5,)", "null"},
        {R"([{"id":5}])", "null"},
        {"", "null"},
        {R"({"id":5} trailing)", "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(gServeFrameIdJson(c.frame), c.idText) << c.frame;
}

TEST(ServeEnvelope, MemberLookupTakesTheLastDecodedKeyAndCounts) {
    const std::string frame = R"({"a":1,"b":2,"\u0061":3,"ab":4})";
    const std::vector<TqServeJsonMember> members = TqServeJsonReader{frame}.gRootMembers();
    struct Case {
        const char* key;
        std::size_t count;
        const char* value;
    };
    const Case cases[] = {{"a", 2, "3"}, {"b", 1, "2"}, {"ab", 1, "4"}, {"c", 0, nullptr}, {"", 0, nullptr}};
    for (const Case& c : cases) {
        // Starts at 99 so that a lookup that finds nothing must still write its 0.
        std::size_t count = 99;
        const std::optional<TqServeJsonMember> member = gServeMember(frame, members, c.key, count);
        EXPECT_EQ(count, c.count) << c.key;
        // ASSERT ends the test on a mismatch, so below this point a found member implies a
        // non-null c.value.
        ASSERT_EQ(member.has_value(), c.value != nullptr) << c.key;
        if (member) {
            EXPECT_EQ(frame.substr(member->value.begin, member->value.end - member->value.begin), c.value);
            EXPECT_EQ(gServeMember(frame, members, c.key)->keyOffset, member->keyOffset);
        }
    }
}

}  // namespace
}  // namespace serve_envelope_test
}  // namespace zarncli
