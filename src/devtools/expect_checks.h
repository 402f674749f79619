#pragma once
// The comparisons that case runners and verification suites use: each compares what the system
// gave with what was expected and appends one line of text to the caller's error list for each
// difference, instead of stopping at the first. A check never throws for a difference and
// keeps no state. Every check takes the label, the actual value, the expected value and the list.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/layout_cases.h"
#include "factory/layout_result.h"

namespace zarncli {

using TqCliErrorList = std::vector<std::wstring>;

// "<label>: expected <expected>, got <actual>"
void oExpectText(std::wstring_view label, std::wstring_view actual, std::wstring_view expected, TqCliErrorList& errors);
void oExpectBool(std::wstring_view label, bool actual, bool expected, TqCliErrorList& errors);
void oExpectInt(std::wstring_view label, std::int64_t actual, std::int64_t expected, TqCliErrorList& errors);
// Micrometres compared exactly, written in millimetres: "<label>: expected 12 mm, got 12.345 mm"
void oExpectLengthMm(std::wstring_view label, std::int64_t actualUm, std::int64_t expectedUm, TqCliErrorList& errors);

// Every expected text must occur in the actual list; "<label>: missing <text>" for each that
// does not, in expected order.
void oExpectTextListContains(std::wstring_view label, const std::vector<std::wstring>& actual,
                             const std::vector<std::wstring>& expected, TqCliErrorList& errors);
// Position by position; lists of different lengths give only "<label>: expected N values, got M".
void oExpectTextListEquals(std::wstring_view label, const std::vector<std::wstring>& actual,
                           const std::vector<std::wstring>& expected, TqCliErrorList& errors);
void oExpectIntListEquals(std::wstring_view label, const std::vector<std::int32_t>& actual,
                          const std::vector<std::int32_t>& expected, TqCliErrorList& errors);

bool qTextInList(const std::vector<std::wstring>& list, std::wstring_view text);

// Layout diagnostics against expected ones: a length difference gives only "diagnostics:
// expected N, got M"; otherwise code word, mold index and count of each position, under the
// labels "diagnostics[i].code", "diagnostics[i].moldIndex" and "diagnostics[i].count".
void oExpectDiagnostics(const std::vector<TqLayoutDiagnostic>& actual,
                        const std::vector<TqCliExpectedDiagnostic>& expected, TqCliErrorList& errors);

}  // namespace zarncli
