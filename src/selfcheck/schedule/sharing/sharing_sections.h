#pragma once
// The sections of the mold-sharing suite (sharing_suite.h) that stand in files of their own,
// with the small probes and builders that belong to them. A section appends one failure text
// per expectation that does not hold and goes on; it catches nothing unless said, so the first
// exception of a case loader, reader or decision ends it and the suite's guard records it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/sharing_records.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The record tag of the sharing suite, followed directly by a section's title.
inline constexpr const wchar_t* kSharingSuiteTag = L"K2-1 ";

// Section 1: the neutral attributes that the mapping gives the molds TA, TB, TC, TZERO and
// TZEROS and the machines 2300 and TQ-X of k2_neutral_truth_tables, and no processClass for the
// empty legacy class of EMPTY-A in k2_rule_empty_class.
void oSharingNeutralTruthTables(TqCliErrorList& errors);
// One resolved attribute of an owner worded for comparison: "<value>|<unit>|<raw>" for a mold,
// "<value>|<unit>" for a machine, "<absent>" when the owner (first of that exact id) or the key
// is missing.
std::wstring gMoldAttributeProbe(std::span<const TzAttributeOwner> owners, const std::wstring& ownerId,
                                 const std::wstring& key);
std::wstring gMachineAttributeProbe(std::span<const TzAttributeOwner> owners, const std::wstring& ownerId,
                                    const std::wstring& key);

// Section 3: maximumDelta, allowedPairs, maximumCountPerArm and machineEligibility on the seven
// k2_rule_ kind cases, with the note references and planner categories of their refusals.
void oSharingRuleKindTruthTables(TqCliErrorList& errors);

// Section 5, which names, guards and appends its record itself: scopes and missing values.
void oRunSharingScopeSection(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title);

// Section 6: recorded historical pairs in the pair decision.
void oSharingHistoryTable(TqCliErrorList& errors);

// Section 7: twenty-two ill- and well-shaped attribute and rule declarations through the
// validation, and a mold of no part per cycle through the reader.
void oSharingValidatorCases(TqCliErrorList& errors);
// The validation codes of a problem whose one mold (`moldHead` ... `moldTail`) declares
// `attributes`, under an empty rule list.
std::wstring gMoldAttributeValidationCodes(std::string_view moldHead, std::string_view moldTail,
                                           std::string_view attributes);
// The validation codes of a problem whose one mold declares flagKey, enumKey and numberKey and
// whose profile states `sharingRules`.
std::wstring gSharingRuleValidationCodes(std::string_view moldHead, std::string_view moldTail,
                                         std::string_view sharingRules);

// Section 8: the sharing notes through solving, refreshes, a removal, undo, redo and reopening.
void oSharingNotesLifecycle(TqCliErrorList& errors);

// Section 9: the count warning of a load accepted after a larger attempt was refused.
void oSharingReducedCountWarning(TqCliErrorList& errors);

}  // namespace zarncli
