#pragma once
// The built-in verification suite of how the scheduler treats mounted lineages and retained
// mold copies when it bounds the cycles of a machine day, seven titled sections in a fixed
// order, each named "K1b-4 " and its title:
//   1. bound cycles driven by hand, one mold per arm, reproduce the refusal emulations of the
//      three exposure cases (the case name gains one "; <case> cycle=… readings=… refusals=…"
//      segment per bounded cycle);
//   2. a beamed one-slot day publishes only applied candidates, with parallel lists aligned;
//   3. each mold of a mixed load is held against its own maximum, and a practiced standing
//      certifies only under the practiced-counts-as-approved switch;
//   4. a counterfactual reading that stops cannot win the refusal, the eligible ones carry
//      their certified excesses;
//   5. an unknown opening prefers nothing, a partial sighting keeps its carrier's plate;
//   6. the opening key and its rank bonus follow the candidate's job order;
//   7. the retained-copy fixture, reopened and previewed, reaches its two measured readings.
// Each section reads its own case files and runs guarded: a standard exception that leaves it
// becomes one failure text of its record (its message alone) and the next section runs;
// anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleExposureTests();

}  // namespace zarncli
