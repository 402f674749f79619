#pragma once
// The built-in suite that proves demand totals past the 32-bit range survive netting, the solve
// and a reopened stored plan: three orders of 1500000000 pieces are met by one cycle of three
// mold copies making 1500000000 parts each, and both the solve and the reopened plan must read
// "4500000000/4500000000" as target and planned good totals. One record, "K3-H1 C7 demand
// totals past 2^31 in the solve and in the stored views".
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleNettingResidualTests();

}  // namespace zarncli
