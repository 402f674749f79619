#pragma once
// Section (c) of the quantity checkpoint suite: how the score of a whole plan charges demand
// owners when a candidate's views are refreshed. One order with a minimum scores like the same
// demand split into a required and a deferrable order, late pieces are charged to the deferrable
// part first, the score value follows from the demand fields alone, a maximum that caps the band
// below the target scores like a separate wanted job, and a two-day plan keeps its score when
// refreshed. Appends one record named "K3-1 checkpoint " and `title`; a standard exception ends
// the steps with its message as one failure text, anything else leaves.
#include <string>
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

void oAddWholePlanOwnerResult(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title);

}  // namespace zarncli
