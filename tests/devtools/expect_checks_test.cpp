// The expectation checks: the lines each appends on a difference, and none on agreement.
#include "devtools/expect_checks.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarncli {
namespace expect_checks_test {
namespace {

// The plain number is cast unchecked, so the cases below depend on the numeric values of the
// enumerators: 0 must read as envelope_exceeded, 9 as geometry_deadline_expired and 15 as unknown.
// Renumbering the enum breaks them.
TqLayoutDiagnostic gDiagnostic(int code, std::int32_t moldIndex, std::int32_t count) {
    return {static_cast<TqLayoutDiagnosticCode>(code), moldIndex, count};
}

TEST(ExpectChecks, LinesOfEachCheck) {
    struct Case {
        const char* name;
        std::function<void(TqCliErrorList&)> check;
        // An empty list means the check must stay silent; otherwise these are all the lines it
        // adds, in order.
        TqCliErrorList lines;
    };
    using L = std::vector<std::wstring>;
    // Each check takes the actual value before the expected one, while its line names the expected
    // one first. Lengths go in as whole micrometres and come out as millimetres without trailing
    // zeros: 12345 gives 12.345 and 12000 gives 12. The value 9000000000 does not fit in 32 bits,
    // so the integer check must take a wider type. Lists of unequal length give one line about the
    // count and none about single values.
    const Case cases[] = {
        {"equal texts", [](TqCliErrorList& e) { oExpectText(L"k", L"a", L"a", e); }, {}},
        {"empty texts", [](TqCliErrorList& e) { oExpectText(L"k", L"", L"", e); }, {}},
        {"texts", [](TqCliErrorList& e) { oExpectText(L"resultCode", L"partial", L"feasible", e); },
         {L"resultCode: expected feasible, got partial"}},
        {"text prefix", [](TqCliErrorList& e) { oExpectText(L"k", L"ab", L"a", e); }, {L"k: expected a, got ab"}},
        {"bools", [](TqCliErrorList& e) { oExpectBool(L"feasible", false, true, e); },
         {L"feasible: expected true, got false"}},
        {"equal bools", [](TqCliErrorList& e) { oExpectBool(L"feasible", true, true, e); }, {}},
        {"ints", [](TqCliErrorList& e) { oExpectInt(L"n", -5, 9000000000, e); }, {L"n: expected 9000000000, got -5"}},
        {"lengths", [](TqCliErrorList& e) { oExpectLengthMm(L"minimumActual", 12345, 12000, e); },
         {L"minimumActual: expected 12 mm, got 12.345 mm"}},
        {"one micrometre", [](TqCliErrorList& e) { oExpectLengthMm(L"x", 1, 0, e); }, {L"x: expected 0 mm, got 0.001 mm"}},
        {"negative length", [](TqCliErrorList& e) { oExpectLengthMm(L"x", -1500, 0, e); },
         {L"x: expected 0 mm, got -1.5 mm"}},
        {"list contains", [](TqCliErrorList& e) { oExpectTextListContains(L"notes", L{L"a", L"b"}, L{L"b", L"c", L"d"}, e); },
         {L"notes: missing c", L"notes: missing d"}},
        {"list contains, order free", [](TqCliErrorList& e) { oExpectTextListContains(L"notes", L{L"b", L"a"}, L{L"a", L"b"}, e); },
         {}},
        {"text lists", [](TqCliErrorList& e) { oExpectTextListEquals(L"ids", L{L"a", L"b"}, L{L"a", L"c"}, e); },
         {L"ids[1]: expected c, got b"}},
        {"text list lengths", [](TqCliErrorList& e) { oExpectTextListEquals(L"ids", L{L"a"}, L{L"a", L"b"}, e); },
         {L"ids: expected 2 values, got 1"}},
        {"int lists", [](TqCliErrorList& e) { oExpectIntListEquals(L"v", {1, -2, 3}, {0, -2, 4}, e); },
         {L"v[0]: expected 0, got 1", L"v[2]: expected 4, got 3"}},
        {"int list lengths", [](TqCliErrorList& e) { oExpectIntListEquals(L"v", {}, {1}, e); },
         {L"v: expected 1 values, got 0"}},
        {"diagnostic count", [](TqCliErrorList& e) { oExpectDiagnostics({gDiagnostic(1, 0, 1), gDiagnostic(1, 1, 1)}, {{L"insufficient_spider_space", 0, 1}}, e); },
         {L"diagnostics: expected 1, got 2"}},
        {"diagnostic fields",
         [](TqCliErrorList& e) {
             // The first and third diagnostics agree, so they add nothing. The middle one differs
             // in code and moldIndex but not in count (2 on both sides), which gives two lines,
             // both with index 1.
             oExpectDiagnostics({gDiagnostic(0, -1, 0), gDiagnostic(9, 3, 2), gDiagnostic(15, 0, 1)},
                                {{L"envelope_exceeded", -1, 0}, {L"geometry_pair_conflict", 4, 2}, {L"unknown", 0, 1}}, e);
         },
         {L"diagnostics[1].code: expected geometry_pair_conflict, got geometry_deadline_expired",
          L"diagnostics[1].moldIndex: expected 4, got 3"}},
        {"no diagnostics", [](TqCliErrorList& e) { oExpectDiagnostics({}, {}, e); }, {}},
    };
    for (const Case& c : cases) {
        TqCliErrorList errors = {L"kept"};  // lines are only ever appended
        c.check(errors);
        TqCliErrorList expected = {L"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        // The whole lists are compared, so an extra line, a changed order or a lost earlier line
        // fails as well as a wrong text.
        EXPECT_EQ(errors, expected) << c.name;
    }
}

TEST(ExpectChecks, TextInList) {
    EXPECT_TRUE(qTextInList({L"a", L"b"}, L"b"));
    // Only a whole entry counts as a match: "bb" does not contain "b" for this purpose. An empty
    // list has no entry at all, not even the empty text.
    EXPECT_FALSE(qTextInList({L"a", L"bb"}, L"b"));
    EXPECT_FALSE(qTextInList({}, L""));
}

}  // namespace
}  // namespace expect_checks_test
}  // namespace zarncli
