#pragma once
// The process expectation of a schedule case: the answer's diagnostics against the diagnostic
// keys of the expect object, each manual edit of "checks" run through the schedule check and
// compared with its verdict, fit signal and diagnostics, and the arm-load candidates that the
// solve examined, selected by the "match" of each "candidates" entry, with their count,
// acceptance, sharing explanation, reason and thermal facts. Every difference is a failure
// text; a missing "edit" or "match", or a member of the wrong kind, throws the scanners' text.
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

void oExpectScheduleProcess(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

// "diagnosticCodes", "diagnosticCodesAbsent", "diagnosticContains" and "diagnosticCodeCounts",
// found in `expectText` at their first occurrence, at any depth.
void oExpectProcessDiagnostics(const std::vector<TzDiagnostic>& diagnostics, std::string_view expectText,
                               TqCliErrorList& failures);

// Every member the match object states holds for the candidate; "moldQtys" compares the sums
// per mold, whatever the order and splitting of the entries.
bool qArmLoadCandidateMatches(std::string_view matchText, const TzArmLoadCandidate& candidate);

}  // namespace zarncli
