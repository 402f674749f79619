#pragma once
// The built-in machine hand suite, one record "K3-2b hand paths refusal precedence, failed
// removal and sharing-code room boundary": the refusal a job assignment or move gets when its
// target machine has no machine day (whatever the run length), a closed day that still shows its
// free stretch, a move whose source run is too short refused as a changed source, and, under the
// rule profile of "k3_machines_code_collision_is_the_rules" with mold M1 at the minimum machine
// "2300", the machine-eligibility refusal carrying its sharing explanation in the exact check
// and in the room searches. Its fixtures are the case files "k3_machines_manual" and
// "k3_machines_move". A standard exception ends the steps and becomes the record's last line.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleMachineHandTests();

}  // namespace zarncli
