/*
 * Checks the selection on the untouched candidate, takes the copies off a working copy, and lets
 * the post-edit step decide and fill the output. The check has to come first, as the mutation acts
 * on what the selection names.
 */
#include "scheduler/edits/assignment_unschedule.h"

#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/post_edit_checks.h"
#include "scheduler/edits/unschedule_selection.h"

TzScheduleEditResult gPrepareAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzAssignmentUnschedule& unschedule,
                                                  TzFactoryScheduleCand* output, bool qPreview, bool qReplay) {
    TzScheduleEditResult provisional = gCheckUnscheduleSelection(candidate, unschedule);
    if (!provisional.accepted) return provisional;
    TzFactoryScheduleCand working = candidate;
    oMutateAssignmentUnschedule(working, problem, unschedule);
    TzEditDays touched{{unschedule.date, unschedule.machineId}};
    TzScheduleEditResult result;
    // Nothing lands anywhere, so both the segments and the exposure mapping are empty.
    oFinishScheduleEdit(result, provisional, candidate, working, problem, {}, touched, {}, output, qPreview, qReplay,
                        1);
    return result;
}
