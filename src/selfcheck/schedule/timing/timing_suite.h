#pragma once
// The built-in verification suite of the scheduler's mold-copy allocation and process timing:
// thirteen scenarios, each building its own fixture problem and candidate in memory (one reads
// a case file of the schedule case library), calling the production operations directly and
// comparing what comes back with fixed values. One result record per scenario, in a fixed
// order, titled by the scenario; a failed check is one line of its record and the scenario
// goes on. The suite catches no exception: one that leaves a scenario (a production fault, a
// carrier day or shot the answer lacks) leaves the suite, and its records are lost.
//
// Standard output: the four "  timing cutoff: " lines of the transfer cutoff scenario, then
// "timing test: <passed> passed, <failed> failed".
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "factory/layout_result.h"
#include "scheduler/solve/fit_judgement.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleTimingTests();

// The transfer cutoff scenario runs its four combinations of transfer lag and reuse cycle in
// one record of its own, titled `title`, which it appends to `results`; it writes one
// "  timing cutoff: " line per combination with the measured values.
void oTimingTestCutoffScenario(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title);

// The release order, gap and date scenario into the given error list.
void oTimingTestReleaseScenario(TqCliErrorList& errors);

// The opening shot and service work scenario into the given error list.
void oTimingTestServiceScenario(TqCliErrorList& errors);

// The fit witness of the layout answer checked against the expected claim and failure class:
// the lines "fit claim" and "fit failure class", each expecting true.
void oExpectFitClaim(const TqLayoutResult& layout, TqCliErrorList& errors, TzFitClaim claim,
                     TzFitFailureClass failureClass);

}  // namespace zarncli
