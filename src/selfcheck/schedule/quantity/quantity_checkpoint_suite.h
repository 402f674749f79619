#pragma once
// The quantity checkpoint suite: how a job's minimum, target and required flag follow from an
// order's quantities, and how generation and the whole-plan score use them. Three records tagged
// "K3-1 checkpoint ", in this order:
//   (a) "(a) quantities, reachability and strict input": the quantity table, jobs whose minimum
//       is set by hand, and the order reader's refusal of quantities that are not whole 32-bit
//       numbers;
//   (b) "(b) generation's whole-shot bound": generation never credits or makes more whole shots
//       than an order's maximum allows (whole_shot_generation.h);
//   (c) "(c) whole-plan owner calculation and day forms": oAddWholePlanOwnerResult
//       (whole_plan_owners.h).
// Each section runs guarded: a standard exception ends it with its message as one more failure
// text and the next section runs; anything else leaves the suite.
#include <cstdint>
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleQuantityCheckpointTests();

// One row of the quantity table: the arguments of gQuantityTestProblem (-1: not stated) and the
// plan target and minimum the job must be given.
struct TqQuantityCaseRow {
    std::int32_t ordered = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t partsPerCycle = 0;
    std::int32_t planTarget = 0;
    std::int32_t expectedMinimum = 0;
};

const std::vector<TqQuantityCaseRow>& gQuantityCaseTable();

// The sections, each appending its failure texts.
void oQuantityReachabilityChecks(TqCliErrorList& errors);
void oWholeShotBoundChecks(TqCliErrorList& errors);

}  // namespace zarncli
