#pragma once
// An assignment unschedule takes copies of a mold, with the product starts they carry, off an
// arm for a run of cycles of one machine day. Its only check of its own is that the selection
// still names such a run; stops, mold availability, removed copies and exposure are left to the
// post-edit step.
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// The selection's refusal, else the post-edit step's verdict. `output` may be null; it
// receives the edited candidate only when the unschedule is accepted.
TzScheduleEditResult gPrepareAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzAssignmentUnschedule& unschedule,
                                                  TzFactoryScheduleCand* output, bool qPreview, bool qReplay);
