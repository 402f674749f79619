#pragma once
// Whether a selected run may still be taken out of a candidate: before an unschedule, a run
// resize or (in the room search) a move removes it, the selection must name a machine day the
// candidate holds, stay inside the arm's cycle limit, touch no cycle the production log
// protects, and find at least the selected copies of the mold on the arm in every cycle,
// without splitting a load that serves several products.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_candidates.h"

// Accepted and green, or the refusal of the first failing step and, within the run, of the
// lowest failing cycle: source_machine_day_not_found, cycle_range_out_of_bounds (with the arm
// limit sentence), dispatch_protected, source_changed, partial_product_load_not_supported. A
// run of no cycles passes when it begins at most one past the arm's limit.
TzScheduleEditResult gCheckUnscheduleSelection(const TzFactoryScheduleCand& candidate,
                                               const TzAssignmentUnschedule& selection);
