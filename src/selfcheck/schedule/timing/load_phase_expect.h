#pragma once
// Two timing answers of the scheduler held against expectation objects: the phase requirements
// that a load of molds places on a machine's process route (the thermal phases it needs, their
// shared windows and each mold's contribution), and the service work that one shot causes at
// the service station. Also the per-copy service input of a shot, built from the copies on a
// carrier the way the service-work computation takes it. The comparisons follow the timing
// primitives: one line per difference, and the scanners' errors for a missing required array.
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/service_work.h"

namespace zarncli {

// Every item of the optional array "loadPhaseRequirements": the load's "moldQtys" on the first
// topology of its "machineId" at its "date" (the machine's earliest configured date when absent
// or empty), resolved afresh and compared on "status", "diagnostics" and "thermalPhases" with
// their "sources". An item whose machine has no topology gives the one line
// "loadPhaseRequirements: missing input topology".
void oExpectLoadPhaseRequirements(const TzProblem& problem, std::string_view expectText, TqCliErrorList& errors);

// One entry per copy, in the given order: the copy's ids with the cycle times and routed service
// phases of its mold, the load's requirements worked out once over the copies counted per mold.
TzServiceShot gTimingTestServiceShot(const TzProblem& problem, const TzMachineTopology& topology,
                                     const std::vector<TzMoldCopy>& copies, const std::wstring& date);

// "totalKnown", "totalMinutes", "status", "diagnostics", then the required "items" in order.
void oExpectServiceWork(const TzServiceWork& work, std::string_view itemText, TqCliErrorList& errors);

}  // namespace zarncli
