#pragma once
// The one step that closes every manual schedule edit once its kind has checked and mutated a
// working copy of the candidate: the copy gets its physical mold copies and refreshed views,
// and the step judges what that brought with it. Mold copies over-used or refused, removals of
// mounted copies, removals that the carried openings contradict, protected or stopped target
// cycles and process exposure the edit created can refuse the edit, and once all of them accept
// it, a copy that it would name on two carriers in one cycle; removed copies, replayed or
// uncertified exposure, plate changes inside a shift and the timing of the edited days are
// noted on an accepted one. A refusal replaces everything the edit had gathered, and only an
// accepted edit reaches the output candidate.
#include <cstdint>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Fills `result` from `provisional` (the prepare function's acceptance with its layout
// warnings), which the step extends or replaces. `touchedDays` holds the edit's source days on
// entry and gains every day the step touches. `output` may be null; it receives the working
// candidate only when the edit is accepted. The preview flag keeps the result's timing; the
// replay flag accepts, visibly, a certified exposure that the edit created. A machine day,
// cycle slot, arm load or configuration that the working candidate must hold for a target
// cycle of a move or a removed copy throws std::logic_error naming it.
void oFinishScheduleEdit(TzScheduleEditResult& result, TzScheduleEditResult& provisional,
                         const TzFactoryScheduleCand& unchanged, TzFactoryScheduleCand& working,
                         const TzProblem& problem, const std::vector<TzJobAssignment>& segments,
                         TzEditDays& touchedDays, const TzExposureMapping& mapping, TzFactoryScheduleCand* output,
                         bool qPreview, bool qReplay, std::int32_t copyCount);

