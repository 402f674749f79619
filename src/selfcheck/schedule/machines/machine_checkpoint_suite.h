#pragma once
// The built-in machine checkpoint suite, six records tagged "K3-2b checkpoint " in this order:
//   1. "D1 accepts only the current problem schema and orders": a retired schema or stated jobs
//      are refused; one order J1 derives its job;
//   2. "strict lists and one declaration issue": broken, doubled (also escaped) and unknown
//      allowed-machine lists, each refused with exactly one diagnostic;
//   3. "all readers isolate decoded names and retain list slots" (reader_isolation.h);
//   4. "netting isolation preserves complete solve and snapshot answers": the netting section
//      first or last, read by every reader, solves and snapshots byte for byte alike;
//   5. "netting counts every piece once and a refusal derives nothing";
//   6. "single-machine twin and native refusal evidence": the one-allowed case solves as its
//      twin with only the allowed machine.
// Its problems are built from the case file "k3_machines_one_allowed.json"
// (machine_checkpoint_builders.h). Each section runs guarded by the runner's one frame.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleMachineCheckpointTests();

// Sections 4 to 6 (machine_checkpoint_netting_sections.cpp).
void oCheckpointNettingIsolation(TqCliErrorList& errors);
void oCheckpointNettingCounts(TqCliErrorList& errors);
void oCheckpointSingleMachineTwin(TqCliErrorList& errors);

}  // namespace zarncli
