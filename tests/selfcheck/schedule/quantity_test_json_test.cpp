// The canonical text in which the quantity suites compare serve answers, and the frame senders
// they talk to a serve host with: what the canonical text makes one (member order, numbers'
// spellings, escapes, apply tokens at any depth, a repeated key) and what it keeps apart, and
// what it refuses before writing anything.
#include "selfcheck/schedule/quantity/quantity_test_json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/json_reader.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "support/error_text.h"

namespace zarncli {
namespace quantity_test_json_test {
namespace {

// One spelling of an answer and the exact text it must turn into.
struct TqCanonicalRow {
    const char* text;
    const char* canonical;
};

// The canonical text is made for comparing and is not JSON: each member and element is followed by
// a comma, the last one included, while an empty object or array holds none. Members are sorted by
// name in byte order, which puts "B" before "a" and "a" before "ab".
TEST(QuantityTestJson, WritesOneTextForEverySpellingOfAnAnswer) {
    // Numbers pass through a double and are printed with up to 17 digits. So 12, 12.0 and 1.2e1
    // all give 12, 0.1 shows its rounding, -0 keeps its sign, and 9007199254740993, which a double
    // cannot hold, becomes 9007199254740992. Of a repeated key the last value stays.
    const std::vector<TqCanonicalRow> rows = {
        {R"({"b":2,"a":1})", R"({"a":1,"b":2,})"},
        {" {\n \"a\" : 1.0 ,\t\"b\":2 }\r\n", R"({"a":1,"b":2,})"},
        {R"({"applyToken":"t-1","id":1})", R"({"id":1,})"},
        {R"({"id":1,"result":{"applyToken":"x","ok":true,"list":[{"applyToken":"y","n":null}]}})",
         R"({"id":1,"result":{"list":[{"n":null,},],"ok":true,},})"},
        {R"({"a":1,"a":2})", R"({"a":2,})"},
        {R"({"p":"a\/b"})", R"({"p":"a/b",})"},
        {R"({"p":"a/b"})", R"({"p":"a/b",})"},
        {R"({"p":"\u00e9\n\u0001"})", "{\"p\":\"\xC3\xA9\\n\\u0001\",}"},
        {R"({"n":[12,12.0,1.2e1,1e2,0.5,0.1,1e21,-0]})", R"({"n":[12,12,12,100,0.5,0.10000000000000001,1e+21,-0,],})"},
        {R"({"n":2147483648,"m":9007199254740993})", R"({"m":9007199254740992,"n":2147483648,})"},
        {R"({"z":[],"y":{}})", R"({"y":{},"z":[],})"},
        {R"({"ab":1,"a":2,"B":3})", R"({"B":3,"a":2,"ab":1,})"},
        {"{}", "{}"},
    };
    for (const TqCanonicalRow& row : rows) EXPECT_EQ(gQuantityTestJson(row.text), row.canonical) << row.text;
}

// The counterpart of the table above: differences that must survive. The apply token is dropped
// from the text but the id is not, so answers compare equal only under the same id, and the string
// "1" stays apart from the number 1.
TEST(QuantityTestJson, KeepsArrayOrderAndTheEnvelopeId) {
    EXPECT_NE(gQuantityTestJson(R"({"a":[1,2]})"), gQuantityTestJson(R"({"a":[2,1]})"));
    EXPECT_NE(gQuantityTestJson(R"({"id":1,"result":{}})"), gQuantityTestJson(R"({"id":2,"result":{}})"));
    EXPECT_NE(gQuantityTestJson(R"({"a":"1"})"), gQuantityTestJson(R"({"a":1})"));
}

// An array at the root is refused, and so is whatever follows the closing brace, be it a second
// object or a stray letter.
TEST(QuantityTestJson, RefusesAnythingButOneObject) {
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"[1,2]", "frame must contain one JSON object"},
        {R"({"a":1}{"b":2})", "unexpected text after JSON object"},
        {R"({"a":1} x)", "unexpected text after JSON object"},
    };
    // The message is searched for within the error text, so wording around it may change without
    // failing a row.
    for (const auto& [text, message] : rows) {
        const std::string error = zarntest::gErrorText([&] { gQuantityTestJson(text); });
        EXPECT_NE(error.find(message), std::string::npos) << text << " gave " << error;
    }
    // 1e999 is beyond the range of a double and must throw instead of turning into infinity.
    EXPECT_THROW(gQuantityTestJson(R"({"a":1e999})"), std::out_of_range);
    // An overwritten value is still read, so its fault still shows.
    EXPECT_THROW(gQuantityTestJson(R"({"a":1e999,"a":1})"), std::out_of_range);
}

// Line breaks and spaces between the params' tokens go, the space inside "a b" stays, and the
// frame gets id 1.
TEST(QuantityFrameText, MinifiesTheParamsAndPutsTheMethodAsItStands) {
    EXPECT_EQ(gQuantityFrameText("schedule.open", "{ \"documentId\" : \"a b\",\n \"revision\": 1 }"),
              R"({"id":1,"method":"schedule.open","params":{"documentId":"a b","revision":1}})");
}

// The answer sender hands back an error line like any other, while the result sender throws with
// that whole line as its text. The comparison holds only if both calls send the same id, since the
// answer repeats it.
TEST(QuantityFrameSenders, AnswerLinesAndResults) {
    TqZarnServeHost host;
    const std::string answer = gQuantityFrameAnswer(host, "schedule.snapshot", R"({"documentId":"none"})");
    EXPECT_NE(answer.find("\"error\""), std::string::npos) << answer;
    EXPECT_EQ(zarntest::gErrorText([&] { gQuantityFrameResult(host, "schedule.snapshot", R"({"documentId":"none"})"); }),
              answer);
    // On success the result sender returns the result's own text, which here starts an object.
    EXPECT_EQ(gQuantityFrameResult(host, "version.get", "{}").front(), '{');
}

// The readers take their names differently: the yield reader gets the name without ".json", the
// quantity reader the full file name. Both give a case named after the full file name, perhaps
// behind a folder, hence the check of the ending only. For a missing file the dispatch reader
// names the fixture and the quantity reader says only that it could not open it.
TEST(QuantityCaseReaders, ReadTheFirstCaseOrNameTheMissingFixture) {
    EXPECT_TRUE(gYieldCaseFromLibrary(L"k3_yield_max_blocks").name.ends_with(L"k3_yield_max_blocks.json"));
    EXPECT_TRUE(gQuantityCaseFromLibrary(L"k3_qty_min_met.json").name.ends_with(L"k3_qty_min_met.json"));
    EXPECT_EQ(zarntest::gErrorText([] { gDispatchFixtureCase(L"k3_no_such_fixture"); }),
              "missing dispatch fixture: k3_no_such_fixture");
    EXPECT_EQ(zarntest::gErrorText([] { gQuantityCaseFromLibrary(L"k3_no_such_fixture.json"); }),
              "could not open case file");
}

}  // namespace
}  // namespace quantity_test_json_test
}  // namespace zarncli
