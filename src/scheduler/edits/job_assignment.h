#pragma once
// A job assignment: copies of a mold put on an arm for a run of cycles of a machine day, and of
// the machine's following configured days when the run spills over, to make one product. The
// product must be made by that mold; each target day is judged completely (protection, stops,
// the load of every cycle as it stands, the one-cycle schedule check of every cycle) before the
// next, on the candidate itself since nothing is vacated. The starts the job adds must fall
// after the product's count day and stay within its maximum. The run resize reuses the
// placement and limit checks for the cycles it adds, and the room search the limit check.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_records.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Refusals in check order: those of the placement check, then product_count_day or
// product_maximum_exceeded, then the post-edit step's. A product without a quantity state in
// the candidate has no limits. `output` may be null; it receives the edited candidate only
// when the job is accepted.
TzScheduleEditResult gPrepareJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                           const TzJobAssignment& job, TzFactoryScheduleCand* output, bool qPreview,
                                           bool qReplay);

// The selection, the target's placement over the machine's days (target_machine_day_not_available,
// target_arm_not_found, cycle_range_out_of_bounds, job_assignment_capacity_short), then per
// segment dispatch_protected or stop_impossible and the schedule check of every cycle with the
// added copies. The acceptance carries the fold of the checks' fit signals and their warnings;
// a preview refuses with the findings of every failing cycle. `segments` receives the target
// segments (cleared first).
TzScheduleEditResult gCheckJobAssignmentPlacement(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzJobAssignment& job, bool qPreview,
                                                  std::vector<TzJobAssignment>& segments);

// product_not_found when the problem lacks the job's product, product_mold_mismatch when another
// mold makes it; otherwise accepted and green.
TzScheduleEditResult gCheckJobAssignmentSelection(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzJobAssignment& job);

// product_count_day when the job's date is not after the product's count day (tested first),
// product_maximum_exceeded when the maximum does not allow the starts; otherwise accepted and
// green. Reads only the job's date.
TzScheduleEditResult gCheckJobAssignmentProductLimits(const TzProductQuantity& quantity, std::int64_t starts,
                                                      const TzJobAssignment& job);

// Every cycle of every segment as a new position of the mold, with no source: the exposure
// mapping of copies that come from nowhere.
TzExposureMapping gNewEditPositions(const std::vector<TzJobAssignment>& segments, const std::wstring& moldId);

// The product of two start counts, held at the 64-bit ends instead of wrapping.
std::int64_t gHeldStartsProduct(std::int64_t a, std::int64_t b);

// copyCount x cycleCount x the mold's parts per cycle, held at the 64-bit ends.
std::int64_t gJobAssignmentStarts(const TzProblem& problem, const TzJobAssignment& job);
