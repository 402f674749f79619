/*
 * Turns mismatches between actual and expected values into lines of text in a list the caller
 * owns. The scalar checks compare the raw values first and build text only when they differ, then
 * pass through one helper that fixes the wording. The two list-equality checks share a template
 * that compares sizes before elements, and the diagnostics check is built from the scalar ones.
 * Lines are only appended, so several checks can share one list, and their order is the order of
 * the calls.
 */
#include "devtools/expect_checks.h"

#include "foundation/json_write.h"
#include "foundation/length_text.h"

namespace zarncli {
namespace {

// A micrometre is a thousandth of a millimetre, so three decimals show every value exactly: 12345
// becomes "12.345 mm".
std::wstring gMillimetres(std::int64_t micrometres) {
    return gLengthText(micrometres, TqLengthUnit::Millimetres, 3, true) + L" mm";
}

// "<label>: expected <expected>, got <actual>", the one wording every scalar check shares.
void oAppendDifference(std::wstring_view label, std::wstring_view actual, std::wstring_view expected,
                       TqCliErrorList& errors) {
    std::wstring line(label);
    line += L": expected ";
    line += expected;
    line += L", got ";
    line += actual;
    errors.push_back(std::move(line));
}

// Elements are compared as T, and `text` is called only for a pair that differs, to word the two
// values.
template <class T, class Text>
void oExpectListEquals(std::wstring_view label, const std::vector<T>& actual, const std::vector<T>& expected,
                       TqCliErrorList& errors, Text text) {
    // Lists of different sizes get one line and no element comparison, since a single inserted
    // element would otherwise report every later position. Three actual against two expected gives
    // "expected 2 values, got 3". Past this point one index is valid for both lists.
    if (actual.size() != expected.size()) {
        oAppendDifference(label, std::to_wstring(actual.size()), std::to_wstring(expected.size()) + L" values", errors);
        return;
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        oAppendDifference(std::wstring(label) + L"[" + std::to_wstring(i) + L"]", text(actual[i]), text(expected[i]),
                          errors);
    }
}

}  // namespace

void oExpectText(std::wstring_view label, std::wstring_view actual, std::wstring_view expected, TqCliErrorList& errors) {
    if (actual != expected) oAppendDifference(label, actual, expected, errors);
}

void oExpectBool(std::wstring_view label, bool actual, bool expected, TqCliErrorList& errors) {
    if (actual != expected) oAppendDifference(label, gBoolWord(actual), gBoolWord(expected), errors);
}

void oExpectInt(std::wstring_view label, std::int64_t actual, std::int64_t expected, TqCliErrorList& errors) {
    if (actual != expected) oAppendDifference(label, std::to_wstring(actual), std::to_wstring(expected), errors);
}

// The comparison uses whole micrometres, so the millimetre text never decides whether two lengths
// are equal.
void oExpectLengthMm(std::wstring_view label, std::int64_t actualUm, std::int64_t expectedUm, TqCliErrorList& errors) {
    if (actualUm != expectedUm) oAppendDifference(label, gMillimetres(actualUm), gMillimetres(expectedUm), errors);
}

void oExpectTextListContains(std::wstring_view label, const std::vector<std::wstring>& actual,
                             const std::vector<std::wstring>& expected, TqCliErrorList& errors) {
    // Only presence counts: extra actual texts pass, an empty expected list passes, and a text
    // expected twice is satisfied by one occurrence.
    for (const std::wstring& text : expected) {
        if (!qTextInList(actual, text)) errors.push_back(std::wstring(label) + L": missing " + text);
    }
}

void oExpectTextListEquals(std::wstring_view label, const std::vector<std::wstring>& actual,
                           const std::vector<std::wstring>& expected, TqCliErrorList& errors) {
    oExpectListEquals(label, actual, expected, errors, [](const std::wstring& text) { return text; });
}

void oExpectIntListEquals(std::wstring_view label, const std::vector<std::int32_t>& actual,
                          const std::vector<std::int32_t>& expected, TqCliErrorList& errors) {
    oExpectListEquals(label, actual, expected, errors, [](std::int32_t value) { return std::to_wstring(value); });
}

bool qTextInList(const std::vector<std::wstring>& list, std::wstring_view text) {
    for (const std::wstring& item : list) {
        if (item == text) return true;
    }
    return false;
}

void oExpectDiagnostics(const std::vector<TqLayoutDiagnostic>& actual,
                        const std::vector<TqCliExpectedDiagnostic>& expected, TqCliErrorList& errors) {
    // As in the list template, unequal sizes end the check, which also keeps expected[i] in range
    // below.
    if (actual.size() != expected.size()) {
        oExpectInt(L"diagnostics", static_cast<std::int64_t>(actual.size()), static_cast<std::int64_t>(expected.size()),
                   errors);
        return;
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const std::wstring label = L"diagnostics[" + std::to_wstring(i) + L"].";
        // The enum value is turned into its key because the expected side holds the code as text.
        // One position can add up to three lines, such as "diagnostics[1].count: expected 2, got
        // 3".
        oExpectText(label + L"code", gLayoutDiagnosticCodeKey(actual[i].code), expected[i].code, errors);
        oExpectInt(label + L"moldIndex", actual[i].moldIndex, expected[i].moldIndex, errors);
        oExpectInt(label + L"count", actual[i].count, expected[i].count, errors);
    }
}

}  // namespace zarncli
