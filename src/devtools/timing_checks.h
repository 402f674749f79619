#pragma once
// The timing expectations of schedule cases and of the schedule timing suites: the phase
// windows of a mold's cycle recipe once the scheduler has resolved it on a machine, compared
// with what a case states, one error line per difference. An unresolved window compares as -1
// minutes with the basis word "unknown".
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "devtools/schedule_expect.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// Compares the stated values in the order target, minimum, maximum, basis, under the labels
// "<label>.targetMinutes", ".minimumMinutes", ".maximumMinutes" and ".basis"; nothing when the
// expectation is not present.
void oExpectDurationWindow(std::wstring_view label, const TzDurationWindow& actual,
                           const TqCliDurationWindowExpect& expected, TqCliErrorList& errors);

// The date a timing expectation applies to: the given one when it is not empty, else the
// earliest configured date of the machine (empty when it has none).
std::wstring gTimingTestDate(const TzProblem& problem, const std::wstring& machineId, const std::wstring& date);

// Resolves the expected mold's recipe on the expected machine and date and compares the phases
// chargeAndClose, heating, cooling, demolding, mounting and unmounting in this order, under the
// labels "resolvedMoldCycle.<phase>"; nothing when the expectation is not present.
void oExpectResolvedMoldCycle(const TzProblem& problem, const TqCliResolvedMoldCycleExpect& expected,
                              TqCliErrorList& errors);

}  // namespace zarncli
