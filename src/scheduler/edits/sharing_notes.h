#pragma once
// The mold-sharing notes of a finished candidate: every warning of a warn rule and every rule
// that historical practice overrides, met by any load, written once per finding with the loads
// where it applies, and the count of loads that drew any such note (the plan summary reports
// it). The view refresh makes them right after the process-window notes.
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Appends the candidate's sharing notes to its diagnostics and recounts sharingRuleWarningCount.
void oRefreshSharingNotes(TzFactoryScheduleCand& cand, const TzProblem& problem);

// Adds one finding of one load: to the note of the same code and note reference when there is
// one (listing the load once), else as a new note that lists the load.
void oAddSharingNote(std::vector<TzDiagnostic>& notes, std::wstring_view code, const TzSharingExplanation& explanation,
                     const std::wstring& loadRef);

// date "|" machine id "|" cycle index "|" arm id.
std::wstring gLoadRef(const std::wstring& date, const std::wstring& machineId, std::int32_t cycleIndex,
                      const std::wstring& armId);
