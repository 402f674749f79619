#pragma once
// An assignment move: copies of one mold leave an arm for a run of cycles of one machine day
// and go, with the product starts they carried, to a target arm from a target cycle of a target
// date, spilling over into the machine's following configured days. The checks run in a fixed
// order and stop at the first refusal; the target cycles are judged on a trial copy from which
// the moved copies have already left, so a move that overlaps its own source sees the source
// vacated. An accepted move is mutated on a working copy and closed by the post-edit step.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Refusals in check order: source_machine_day_not_found; the target's placement
// (target_machine_day_not_available, target_arm_not_found, cycle_range_out_of_bounds,
// assignment_move_capacity_short); cycle_range_out_of_bounds of the source range;
// dispatch_protected or stop_impossible of source and target ranges; no_op_move; source_changed
// or partial_product_load_not_supported of the source cycles; dispatch_protected or
// stop_impossible of the target cycles as they would be; the one-cycle schedule check of every
// target cycle (a preview lists every failing cycle); then the post-edit step's. `output` may
// be null; it receives the edited candidate only when the move is accepted.
TzScheduleEditResult gPrepareAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                            const TzAssignmentMove& move, TzFactoryScheduleCand* output,
                                            bool qPreview, bool qReplay);
