#pragma once
// The inline bound check of every case that has a schedule candidate: for each machine-day
// configuration of the problem, the candidate must publish a machine day whose bound reading was
// applied, whose projected timeline drained, which kept no exposure beyond a certified maximum
// and no projected cycle past the day's window, with the timeline and the clock it needs. Each
// broken condition is a failure text; every day is also sorted into the lists of the status text
// that becomes the result's boundCheck. The same conditions as the bound-clean reading of a
// day, named one by one and found through the configurations rather than the machine days.
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// Appends to the result's errors and sets its boundCheck. An exception of the exposure reading
// is not caught, and boundCheck then keeps its value.
void oRunInlineBoundCheck(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                          TqCliScheduleTestResult& testResult);

}  // namespace zarncli
