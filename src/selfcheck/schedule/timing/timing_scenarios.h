#pragma once
// The scenarios of the timing suite that the suite's table calls, and the small lookups they
// share. Each scenario appends one line per failed check to the error list it is given; the
// lookups read carrier days, shots and copies with bounds tests, so a missing one ends the
// suite with the standard out-of-range error instead of a check that reads past the answer.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_candidates.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"

namespace zarncli {

// The carrier day (date, machine, carrier) of the allocation; std::out_of_range "map::at:  key
// not found" when absent.
const TzCarrierDayAllocation& gTimingTestCarrierDay(const TzCopyAllocation& allocation, const std::wstring& machineId,
                                                    const std::wstring& carrierId,
                                                    const std::wstring& date = kTimingTestDate);

// The first machine-day configuration of the machine; std::out_of_range when there is none.
TzMachineDayConfig& gTimingTestMachineConfig(TzProblem& problem, const std::wstring& machineId);

// One mold quantity, "<mold> x <qty>".
TzMoldQty gTimingTestMolds(const std::wstring& moldId, std::int32_t qty);

// The first blocked copy of a shot; std::out_of_range when it lists none.
TzBlockedCopy gTimingTestFirstBlocked(const TzAllocatedShot& shot);

// Same count and, position by position, the same instance id and mold id.
bool qTimingTestSameCopies(const std::vector<TzMoldCopy>& a, const std::vector<TzMoldCopy>& b);

// Scenarios 1 and 2: a shot is served whole or not at all; unavailable copies are skipped.
void oTimingTestTransactionalScenario(TqCliErrorList& errors);
void oTimingTestReplacementScenario(TqCliErrorList& errors);
// Scenario 3: contention is settled by machine and carrier id; an idle observed owner keeps
// its copy.
void oTimingTestContentionScenario(TqCliErrorList& errors);
// Scenario 5: a remount inside the transfer lag is refused once, for the cycle where it is
// mounted.
void oTimingTestLagRefusalScenario(TqCliErrorList& errors);
// Scenario 7: ordered split minutes.
void oTimingTestSplitScenario(TqCliErrorList& errors);
// Scenarios 9 and 10: the service-work and thermal-requirement proofs.
void oTimingTestServiceProofScenario(TqCliErrorList& errors);
void oTimingTestThermalProofScenario(TqCliErrorList& errors);
// Scenario 11: fit claims and fit representations.
void oTimingTestFitClaimScenario(TqCliErrorList& errors);
// Scenario 12: process notes follow a load through a previewed move and an unschedule.
void oTimingTestProcessNotesScenario(TqCliErrorList& errors);
// Scenario 13: the reduction of timeline statuses.
void oTimingTestStatusReductionScenario(TqCliErrorList& errors);

}  // namespace zarncli
