#pragma once
// The built-in suite that holds the solver's setup counters against the walked recount over the
// whole schedule case library: every case of the default case folder and of the "room" folder
// beside it is solved, and every case with a stored base plan is reopened as well; the first
// candidate of each is walked. A reopening that is refused must be refused exactly as the case
// expects, and the first such refusal also runs a negative control that proves an altered
// expected reason is caught. One record, "K3-SC (b) walked count over the case library", whose
// shadow-parity text carries the three totals of the walk.
#include <vector>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The reopening `load` of the case's stored plan against what the case expects of it: refused
// or not, and when a refusal is expected the refused load's date, machine, arm, cycle and
// reason. Labels begin with the case label and " stored ". True when no line was appended.
bool qExpectStoredRefusal(const TqCliScheduleCase& scheduleCase, const TzResult& load, TqCliErrorList& errors);

// A standard exception that stops the walk (a case folder that is not a folder, one without
// case files, a case file the reader refuses, a failing solve or reopening) becomes one line of
// the record; whether the negative control ran and the summary are still written.
std::vector<TqCliScheduleTestResult> gScheduleWalkedSetupCountTests();

}  // namespace zarncli
