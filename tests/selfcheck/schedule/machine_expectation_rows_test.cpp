// The strict row readers of the schedule case blocks: the rows of a block, the four required
// member readers with their exact thrown texts and the whole-number edge values, and the
// unsupported-members text with every blank removed.
#include "selfcheck/schedule/expect/machine_expectation_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace machine_expectation_rows_test {
namespace {

using zarntest::gErrorText;

// Blanks around an element are dropped but those inside it stay, so the object comes back as {"a":
// [1, 2]} and the number as the text 7.
TEST(MachineExpectationRows, ArraysGiveTheirElementsAndAnythingElseIsRefused) {
    EXPECT_TRUE(gMachineExpectationRows("[]").empty());
    EXPECT_EQ(gMachineExpectationRows("[ {\"a\": [1, 2]} ,\n\t7 ]"),
              (std::vector<std::string>{"{\"a\": [1, 2]}", "7"}));
    // The unfinished array and the empty text are refused with the same words as a complete value
    // of another kind, so a caller cannot tell bad syntax from a wrong type.
    for (const char* block : {"null", "{}", "5", "\"x\"", "[1,", ""}) {
        EXPECT_EQ(gErrorText([&] { gMachineExpectationRows(block); }), "machine expectation must be an array") << block;
    }
}

// One table serves four readers with different return types because each wrapper turns its result
// into text. The value read and the thrown text can then share one field.
struct TqReaderRow {
    const char* name;
    const char* row;
    std::string (*read)(const TqSchedulerJsonObject&);
    std::string value;  // the value read, or the thrown text
};

// The wrappers fix the member names n, b, s and r, and each thrown text in the table ends with
// that name.
std::string gIntText(const TqSchedulerJsonObject& row) { return std::to_string(gMachineExpectationInt(row, "n")); }
std::string gBoolText(const TqSchedulerJsonObject& row) { return gMachineExpectationBool(row, "b") ? "true" : "false"; }
// Each wide character is narrowed on its own, which keeps the text only for ASCII. The one string
// row that is read gives aA and a line break, so nothing is lost.
std::string gStringText(const TqSchedulerJsonObject& row) {
    const std::wstring text = gMachineExpectationText(row, "s");
    return std::string(text.begin(), text.end());
}
// The raw reader hands back the member's own text with its inner blanks, and it takes null as a
// value where the typed readers refuse it.
std::string gRawText(const TqSchedulerJsonObject& row) { return gMachineExpectationRaw(row, "r"); }

const TqReaderRow kReaderRows[] = {
    {"whole", R"({"n": 5})", gIntText, "5"},
    {"whole with a zero fraction", R"({"n": 5.0})", gIntText, "5"},
    {"whole with an exponent", R"({"n": 5e0})", gIntText, "5"},
    {"minus zero", R"({"n": -0})", gIntText, "0"},
    {"lowest", R"({"n": -2147483648})", gIntText, "-2147483648"},
    {"highest", R"({"n": 2147483647})", gIntText, "2147483647"},
    {"first of two", R"({"n": 3, "n": 4})", gIntText, "3"},
    {"fraction", R"({"n": 5.5})", gIntText, "machine expectation requires integer n"},
    {"half", R"({"n": 0.5})", gIntText, "machine expectation requires integer n"},
    {"above 32 bits", R"({"n": 2147483648})", gIntText, "machine expectation requires integer n"},
    {"a string holding a number", R"({"n": "5"})", gIntText, "machine expectation requires integer n"},
    {"null number", R"({"n": null})", gIntText, "machine expectation requires integer n"},
    {"missing number", R"({"m": 5})", gIntText, "machine expectation requires integer n"},
    {"true", R"({"b": true})", gBoolText, "true"},
    {"false", R"({"b": false})", gBoolText, "false"},
    {"null flag", R"({"b": null})", gBoolText, "machine expectation requires boolean b"},
    {"a string holding true", R"({"b": "true"})", gBoolText, "machine expectation requires boolean b"},
    {"escaped string", R"({"s": "a\u0041\n"})", gStringText, "aA\n"},
    {"number for a string", R"({"s": 1})", gStringText, "machine expectation requires string s"},
    {"raw null", R"({"r": null})", gRawText, "null"},
    {"raw array", R"({"r": [1, {"x": 2}] })", gRawText, R"([1, {"x": 2}])"},
    {"raw missing", R"({"q": 1})", gRawText, "machine expectation requires r"},
    {"no object at all", R"([1])", gRawText, "machine expectation requires r"},
};

TEST(MachineExpectationRows, RequiredMembersReadOrThrowTheirTexts) {
    for (const TqReaderRow& row : kReaderRows) {
        // The object is built outside gErrorText, so only what the reader throws is compared. The
        // row [1] therefore has to build without a throw and fail later, when r is asked for.
        const TqSchedulerJsonObject object(row.row, false);
        std::string value;
        const std::string thrown = gErrorText([&] { value = row.read(object); });
        // A thrown text takes the place of the value, so a reader that throws where a value is
        // wanted fails the row and shows its message.
        EXPECT_EQ(thrown.empty() ? value : thrown, row.value) << row.name;
    }
}

struct TqMembersRow {
    const char* name;
    const char* object;
    std::vector<std::string> allowed;
    std::vector<std::wstring> failures;
};

// Members that are not allowed are joined into one text in their order in the object, and the
// allowed ones are left out. Blanks go even from inside strings, so "two words" is reported as
// "twowords". A text without a brace, such as 7, is reported whole.
const TqMembersRow kMembersRows[] = {
    {"allowed members only, one twice",
     R"({"date": "d", "armId": "A", "date": "e"})",
     {"date", "machineId", "armId"},
     {}},
    {"blanks removed inside strings too",
     "{\"date\": \"d\", \"note\": \"two words\",\n \"x\": [1, 2]}",
     {"date", "machineId", "armId"},
     {LR"(expect.loadProducts contains unsupported members: {"note":"twowords","x":[1,2]})"}},
    {"no allowed keys", R"({"a": 1})", {}, {LR"(expect.loadProducts contains unsupported members: {"a":1})"}},
    {"empty object however spaced", "{ \t\n }", {}, {}},
    {"no brace", "7", {"a"}, {L"expect.loadProducts contains unsupported members: 7"}},
};

TEST(MachineExpectationRows, UnsupportedMembersAreOneTextWithoutBlanks) {
    for (const TqMembersRow& row : kMembersRows) {
        // A new list for each row keeps the failures of one row out of the next comparison.
        TqCliErrorList failures;
        oExpectMachineMembers(row.object, row.allowed, L"expect.loadProducts", failures);
        EXPECT_EQ(failures, row.failures) << row.name;
    }
}

}  // namespace
}  // namespace machine_expectation_rows_test
}  // namespace zarncli
