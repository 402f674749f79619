#pragma once
// The built-in verification suite that shows a stored plan reopened against facts that changed
// after it was written (a moved due date, an order deleted, lowered or shared, a copy booked
// twice, a crew release the log contradicts, layouts that no longer fit, an arm row left out)
// keeps what still holds, recomputes what depends on the new facts and takes off only what can
// no longer stand. Twelve sections in a fixed order, each named "HP-1 " and its sentence; each
// runs guarded: a standard exception that leaves it becomes one failure text of its record (its
// message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gSchedulePlanFollowsFactsTests();

}  // namespace zarncli
