#pragma once
// The run-layout suite: a manual edit that changes the mold copies of a stored load (one copy
// moved to another arm, or taken off) leaves the load without the layout it carried when the
// stored plan was opened, so that its layout is found again. One record, over the case file
// "k3_machines_move.json" of the default schedule case library, titled by itself.
#include <vector>

#include "scheduler/solve/schedule_records.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleRunLayoutTests();

// The load on arm "A1" in cycle 1 of machine "TQ-2" on 2026-06-25: only the first such machine
// day that has a cycle slot 1 is searched, and its first slot 1. Null when there is none.
const TzArmLoad* gRunLayoutFirstLoad(const std::vector<TzMachineDay>& machineDays);

}  // namespace zarncli
