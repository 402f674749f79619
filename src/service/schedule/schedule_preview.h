#pragma once
// The parts of schedule.preview besides its handler (declared with the other handlers): the edit
// result of an automatic re-solve and the dispatch of the four run edits to the scheduler's
// preview operations.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

struct TqServeScheduleOperation;

// Red "schedule_generate_invalid_problem" (with the solve's diagnostics) for an invalid
// problem, red "schedule_generate_plan_missing" without a candidate, otherwise green
// "schedule_generate_ready"; at least one reason always.
TzScheduleEditResult gServeScheduleGenerateResult(const TzResult& result);
// The green "schedule_generate_ready" of any re-solve that selects a schedule.
TzScheduleEditResult gServeScheduleGenerateReadyResult();

// The scheduler's preview of a runMove, productAssignment, runUnschedule or runResize over the
// selected candidate; the edited candidate goes to `edited`. Throws std::logic_error for
// planDates and generateSchedule, which are no run edits.
TzScheduleEditResult gServePreviewScheduleOperation(const TzFactoryScheduleCand& selected, const TzProblem& problem,
                                                    const TqServeScheduleOperation& operation,
                                                    TzFactoryScheduleCand& edited, bool replay);

}  // namespace zarncli
