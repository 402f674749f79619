#pragma once
// The built-in suite that witnesses where the two setup counters take their starting point: the
// plate an arm holds when a machine day opens. Two records, "K3-SC (b) " and the section title:
// an arm opening with three molds in four copies, one of which no job may run on the machine,
// is keyed by the copies actually mounted; and the day after the stopped ring case opens with
// the known, empty plate the projection reached, so the beam mounts without counting and the
// reopened plan counts what the beam counted.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleSetupBoundaryWitnessTests();

// The second section's scenario on the stopped ring case of the case library; appends one line
// per failed check and lets exceptions pass.
void oExpectStoppedBoundarySeed(TqCliErrorList& errors);

}  // namespace zarncli
