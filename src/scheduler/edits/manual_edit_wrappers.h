#pragma once
// The three ways into each of the four manual schedule edits. They differ only in what they do
// with the edited candidate: a check keeps nothing, a preview writes it into the caller's
// candidate (the pending preview of a document), an apply replaces the caller's candidate only
// when the edit is accepted. Apart from that, and from a preview listing the layout findings of
// every failing target cycle where a check or an apply stops at the first, the three give the
// same verdict for the same edit and replay flag; only a preview keeps the edited days' timing.
#include "scheduler/edits/assignment_move.h"
#include "scheduler/edits/assignment_unschedule.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/run_resize.h"

TzScheduleEditResult gCheckAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                          const TzAssignmentMove& move, bool qReplay);
TzScheduleEditResult gCheckJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                         const TzJobAssignment& job, bool qReplay);
TzScheduleEditResult gCheckAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                const TzAssignmentUnschedule& unschedule, bool qReplay);
TzScheduleEditResult gCheckRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                     const TzRunResize& resize, bool qReplay);

// `output` is written only when the edit is accepted.
TzScheduleEditResult gPreviewAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                            const TzAssignmentMove& move, TzFactoryScheduleCand& output,
                                            bool qReplay);
TzScheduleEditResult gPreviewJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                           const TzJobAssignment& job, TzFactoryScheduleCand& output, bool qReplay);
TzScheduleEditResult gPreviewAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzAssignmentUnschedule& unschedule,
                                                  TzFactoryScheduleCand& output, bool qReplay);
TzScheduleEditResult gPreviewRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzRunResize& resize, TzFactoryScheduleCand& output, bool qReplay);

// A refused edit leaves the candidate as it was; the result is returned either way.
TzScheduleEditResult gApplyAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                          const TzAssignmentMove& move, bool qReplay);
TzScheduleEditResult gApplyJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                         const TzJobAssignment& job, bool qReplay);
TzScheduleEditResult gApplyAssignmentUnschedule(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                const TzAssignmentUnschedule& unschedule, bool qReplay);
TzScheduleEditResult gApplyRunResize(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                     const TzRunResize& resize, bool qReplay);
