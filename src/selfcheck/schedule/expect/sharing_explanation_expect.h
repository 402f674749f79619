#pragma once
// The expected mold-sharing explanation that several case expectations state, compared with the
// explanation a diagnostic, an arm-load candidate, a refused stored load or a preview answer
// carries. The expectation is raw JSON text cut out of a case's expect object; its members are
// found by the first-occurrence rule, so an expectation lists its own scalar members before its
// operands. The checkers only append failure texts; a stated member of the wrong JSON kind ends
// them with the scanner's error.
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/sharing_records.h"

namespace zarncli {

// Nothing for an empty expectation. Otherwise: "<label>.present" when the explanation is absent
// (the rest still runs, against empty texts and zeros); then the stated text members ruleId,
// kind, effect, attribute, unit, machineId, machineAttribute, comparison, missing and loadKey;
// the lists molds, loads and missingMolds; counted and count; tolerance (known and exactly
// equal); sentenceContains (a part of the explanation's sentence); and each listed operand.
void oExpectSharingExplanation(std::wstring_view label, const TzSharingExplanation& explanation,
                               std::string_view expectText, TqCliErrorList& failures);

// The first operand of exactly the expected "mold" and "machineId" (absent reads as empty), then
// its stated present, value and raw; "<label>: no operand for <mold><machineId>" without one.
void oExpectSharingOperand(std::wstring_view label, const std::vector<TzSharingOperand>& operands,
                           std::string_view expectText, TqCliErrorList& failures);

}  // namespace zarncli
