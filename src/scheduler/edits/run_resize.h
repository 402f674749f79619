#pragma once
// A run resize changes how many cycles a run of one mold on one arm lasts. It mutates nothing
// itself: a shorter run is the unschedule of the run's tail, a longer one a job assignment of
// the added cycles that repeats the product starts of the run's last cycle.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Refusals in check order: run_size_unchanged for a new count that is negative or the run's
// own (whatever the selection); the selection check's; then for a shrink the unschedule's, for
// a growth the placement check's (product_not_found when the last cycle serves no product of
// the mold), product_count_day or product_maximum_exceeded per repeated product, and the
// post-edit step's. `output` may be null; it receives the edited candidate only when the resize
// is accepted.
TzScheduleEditResult gPrepareRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzRunResize& resize, TzFactoryScheduleCand* output, bool qPreview,
                                       bool qReplay);
