// The timeline expectation primitives: the lines each writes, the 64-bit integer reading, what
// counts as present (top-level members only), and the errors that leave them.
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace timeline_expect_primitives_test {
namespace {

// A table drives the primitives: each row holds one or more calls and the exact lines they must
// append to the error list, where no lines means that actual and JSON agree. The first test runs
// each row against a new list, so rows share nothing and may be reordered. Wrong input that ends
// in an exception instead of a line cannot be a row, so the second test reads the exception's
// text. The third test calls the record text helpers and the presence check directly, with no
// error list.
struct TqPrimitiveCase {
    const char* name;
    std::function<void(TqCliErrorList&)> check;
    std::vector<std::wstring> lines;
};

// One text serves the missing member and each refused form of number. It ends in the key, so a row
// can use it only when it asks for "count".
const std::wstring kRequiresCount = L"timeline expectation requires signed 64-bit integer count";

TEST(TimelineExpectPrimitives, EachDifferenceIsOneLine) {
    // Splices the value into the JSON as raw text, so forms such as 007 or +3 reach the reader
    // unchanged, and a quoted number has to bring its own quotes. The inner lambda captures by
    // copy because it runs after this call has returned, when the string behind the reference is
    // gone.
    const auto gInt = [](const std::string& value, std::int64_t actual) {
        return [=](TqCliErrorList& e) { oExpectTimelineInt64("count", actual, R"({"count": )" + value + "}", e); };
    };
    const std::optional<std::int64_t> none;
    // For refused forms the actual is what a lenient reader would produce, so leniency would show
    // as a missing line: 2 for a truncated 2.5, 1000 for 1e3, 1 for true. Likewise
    // 9223372036854775808 is 2^63, and clamping it to INT64_MAX would make it equal to the actual.
    const TqPrimitiveCase cases[] = {
        {"equal integers", gInt("3", 3), {}},
        {"a difference reads actual", gInt("3", 4), {L"count: expected 3, actual 4"}},
        {"a fraction", gInt("2.5", 2), {kRequiresCount}},
        {"an exponent", gInt("1e3", 1000), {kRequiresCount}},
        {"a plus sign", gInt("+3", 3), {kRequiresCount}},
        {"a quoted number", gInt("\"3\"", 3), {kRequiresCount}},
        {"a flag", gInt("true", 1), {kRequiresCount}},
        {"null", gInt("null", 0), {kRequiresCount}},
        {"the largest signed 64-bit value", gInt("9223372036854775807", INT64_MAX), {}},
        {"one more than the largest", gInt("9223372036854775808", INT64_MAX), {kRequiresCount}},
        {"minus zero is zero", gInt("-0", 0), {}},
        {"leading zeros", gInt("007", 7), {}},
        {"a key only in a nested object is missing",
         [](TqCliErrorList& e) { oExpectTimelineInt64("count", 3, R"({"dwells": [{"count": 3}]})", e); },
         {kRequiresCount}},
        {"the first of two top-level members",
         [](TqCliErrorList& e) { oExpectTimelineInt64("count", 3, R"({"count": 3, "count": 4})", e); },
         {}},
        {"optional: null against no value",
         [&](TqCliErrorList& e) { oExpectTimelineOptional("endOffset", none, R"({"endOffset": null})", e); },
         {}},
        {"optional: null against a value",
         [](TqCliErrorList& e) { oExpectTimelineOptional("endOffset", 5, R"({"endOffset": null})", e); },
         {L"endOffset absent: expected false, got true"}},
        {"optional: a value against none",
         [&](TqCliErrorList& e) { oExpectTimelineOptional("endOffset", none, R"({"endOffset": 5})", e); },
         {L"endOffset: expected a proved offset, actual absent"}},
        {"optional: two values",
         [](TqCliErrorList& e) { oExpectTimelineOptional("endOffset", 6, R"({"endOffset": 5})", e); },
         {L"endOffset: expected 5, actual 6"}},
        {"optional: missing",
         [](TqCliErrorList& e) { oExpectTimelineOptional("endOffset", 6, R"({"end": 5})", e); },
         {L"timeline expectation missing offset endOffset"}},
        {"text: a number is no string",
         [](TqCliErrorList& e) { oExpectTimelineText("status", L"12", R"({"status": 12})", e); },
         {L"timeline expectation requires string status"}},
        {"text: an escaped quote is decoded",
         [](TqCliErrorList& e) { oExpectTimelineText("stopRef", L"a\"b", R"({"stopRef": "a\"b"})", e); },
         {}},
        {"text: a difference reads got",
         [](TqCliErrorList& e) { oExpectTimelineText("status", L"incomplete", R"({"status": "complete"})", e); },
         {L"status: expected complete, got incomplete"}},
        {"bool: missing and different",
         [](TqCliErrorList& e) {
             oExpectTimelineBool("qDrained", true, "{}", e);
             // Runs although the call before it found no member: a missing boolean adds its line
             // and returns, so both lines end up in the same list in call order.
             oExpectTimelineBool("qDrained", true, R"({"qDrained": false})", e);
         },
         {L"timing expectation missing boolean qDrained", L"qDrained: expected false, got true"}},
        {"strings: the same texts in another order",
         [](TqCliErrorList& e) { oExpectTimelineStrings("ids", {L"B", L"A"}, R"({"ids": ["A", "B"]})", e); },
         {L"ids exact ordered membership: expected true, got false"}},
        {"strings: two empty lists", [](TqCliErrorList& e) { oExpectTimelineStrings("ids", {}, R"({"ids": []})", e); },
         {}},
        {"every selected variant with the member absent",
         [&](TqCliErrorList& e) {
             // Each nested value differs from the actual passed below, such as 1 against 9 or "x"
             // against "y". A variant that looked inside dwells would therefore add a line, and
             // the empty result shows that it did not.
             const std::string nested = R"({"dwells": [{"count": 1, "endOffset": 2, "status": "x", "ids": [], "q": true}]})";
             oExpectSelectedInt64("count", 9, nested, e);
             oExpectSelectedOptional("endOffset", none, nested, e);
             oExpectSelectedText("status", L"y", nested, e);
             oExpectSelectedStrings("ids", {L"z"}, nested, e);
             oExpectSelectedBool("q", false, nested, e);
         },
         {}},
        {"a selected variant with the member present compares",
         [](TqCliErrorList& e) { oExpectSelectedInt64("count", 9, R"({"count": 8})", e); },
         {L"count: expected 8, actual 9"}},
    };
    for (const TqPrimitiveCase& c : cases) {
        TqCliErrorList errors;
        c.check(errors);
        // Compares the whole list, so an extra line or another order fails as well.
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

TEST(TimelineExpectPrimitives, MalformedListsAndFlagsThrow) {
    // Returns only the text of the exception. The list is local to the helper and dropped, so
    // lines written before the throw are not looked at.
    const auto gError = [](std::function<void(TqCliErrorList&)> check) {
        TqCliErrorList errors;
        return zarntest::gErrorText([&] { check(errors); });
    };
    EXPECT_EQ(gError([](TqCliErrorList& e) { oExpectTimelineStrings("ids", {}, R"({"other": []})", e); }),
              "missing json key: ids");
    EXPECT_EQ(gError([](TqCliErrorList& e) { oExpectTimelineStrings("ids", {}, R"({"ids": {}})", e); }),
              "json key has wrong value type: ids");
    // The member is present, so the selected variant does read it, and the number 1 is not taken
    // for true.
    EXPECT_EQ(gError([](TqCliErrorList& e) { oExpectSelectedBool("q", true, R"({"q": 1})", e); }), "expected json bool");
    EXPECT_EQ(gError([](TqCliErrorList&) { gTimelineExpectObjects(R"({"dwells": 3})", "dwells"); }),
              "json key has wrong value type: dwells");
}

TEST(TimelineExpectPrimitives, RecordTexts) {
    EXPECT_EQ(gTimelineTestIntervalKind(TzTimelineIntervalKind::Slack), L"slack");
    // The numeric value 3 gives an empty text and no exception.
    EXPECT_EQ(gTimelineTestIntervalKind(static_cast<TzTimelineIntervalKind>(3)), L"");
    EXPECT_EQ(gTimelineTestPassKind(static_cast<TzCycleSpanKind>(2)), L"nominalOnly");
    EXPECT_TRUE(gTimelineTestCopyIds({}).empty());
    // Takes the first text of each pair and keeps order and duplicates: M1-2 stands first and last
    // in the result, so neither sorting nor a set may come in between.
    EXPECT_EQ(gTimelineTestCopyIds({{L"M1-2", L"M1"}, {L"M1-1", L"M1"}, {L"M1-2", L"M1"}}),
              (std::vector<std::wstring>{L"M1-2", L"M1-1", L"M1-2"}));
    // Presence is about the key and not its value: a null member counts, while the same key one
    // level down does not.
    EXPECT_TRUE(qTimelineExpectHas(R"({"endOffset": null})", "endOffset"));
    EXPECT_FALSE(qTimelineExpectHas(R"({"a": {"endOffset": 1}})", "endOffset"));
}

}  // namespace
}  // namespace timeline_expect_primitives_test
}  // namespace zarncli
