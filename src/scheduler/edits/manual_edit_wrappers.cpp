/*
 * Routes each check, preview and apply to the prepare function of its edit, which does all the
 * judging and changing. The entry points differ only in the output pointer and the preview flag: a
 * check passes null and false, a preview the caller's output and true, an apply a local candidate
 * and false. An apply then moves that local candidate over the caller's once the edit is accepted.
 * The replay flag is passed through unchanged everywhere. A rule added to a prepare function
 * therefore reaches all three ways in, while one added here would make them disagree.
 */
#include "scheduler/edits/manual_edit_wrappers.h"

#include <utility>

namespace {

// The signature that the prepare functions share, which lets one template serve all four applies.
// The last two parameters are the preview flag and then the replay flag; both are bool, so
// swapping them would still compile.
template <typename TzEdit>
using TzPrepareEdit = TzScheduleEditResult (*)(const TzFactoryScheduleCand&, const TzProblem&, const TzEdit&,
                                               TzFactoryScheduleCand*, bool, bool);

// The edit is prepared into a candidate of its own, so a refusal cannot reach the caller's.
template <typename TzEdit>
TzScheduleEditResult gApplyEdit(TzPrepareEdit<TzEdit> prepare, TzFactoryScheduleCand& candidate,
                                const TzProblem& problem, const TzEdit& edit, bool qReplay) {
    // The prepare function reads the caller's candidate while it works, so its output needs
    // separate storage.
    TzFactoryScheduleCand edited;
    TzScheduleEditResult result = prepare(candidate, problem, edit, &edited, false, qReplay);
    // The only write to the caller's candidate. It comes after the prepare call has returned, so
    // an exception from that call leaves the candidate as it was. Moving avoids a second copy of
    // the whole schedule.
    if (result.accepted) candidate = std::move(edited);
    return result;
}

}  // namespace

TzScheduleEditResult gCheckAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                          const TzAssignmentMove& move, bool qReplay) {
    // With a null output the edited candidate is dropped and only the verdict returns. The full
    // preparation still runs, so a check costs about as much as an apply.
    return gPrepareAssignmentMove(candidate, problem, move, nullptr, false, qReplay);
}

TzScheduleEditResult gCheckJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                         const TzJobAssignment& job, bool qReplay) {
    return gPrepareJobAssignment(candidate, problem, job, nullptr, false, qReplay);
}

TzScheduleEditResult gCheckAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                const TzAssignmentUnschedule& unschedule, bool qReplay) {
    return gPrepareAssignmentUnschedule(candidate, problem, unschedule, nullptr, false, qReplay);
}

TzScheduleEditResult gCheckRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                     const TzRunResize& resize, bool qReplay) {
    return gPrepareRunResize(candidate, problem, resize, nullptr, false, qReplay);
}

TzScheduleEditResult gPreviewAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                            const TzAssignmentMove& move, TzFactoryScheduleCand& output,
                                            bool qReplay) {
    // The caller's output goes straight to the prepare function, without the local candidate an
    // apply uses; keeping it untouched on a refusal is therefore up to that function.
    return gPrepareAssignmentMove(candidate, problem, move, &output, true, qReplay);
}

TzScheduleEditResult gPreviewJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                           const TzJobAssignment& job, TzFactoryScheduleCand& output, bool qReplay) {
    return gPrepareJobAssignment(candidate, problem, job, &output, true, qReplay);
}

TzScheduleEditResult gPreviewAssignmentUnschedule(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzAssignmentUnschedule& unschedule,
                                                  TzFactoryScheduleCand& output, bool qReplay) {
    return gPrepareAssignmentUnschedule(candidate, problem, unschedule, &output, true, qReplay);
}

TzScheduleEditResult gPreviewRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzRunResize& resize, TzFactoryScheduleCand& output, bool qReplay) {
    return gPrepareRunResize(candidate, problem, resize, &output, true, qReplay);
}

TzScheduleEditResult gApplyAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                          const TzAssignmentMove& move, bool qReplay) {
    // Preview is false inside the shared template, so an apply is judged exactly as the matching
    // check is.
    return gApplyEdit<TzAssignmentMove>(gPrepareAssignmentMove, candidate, problem, move, qReplay);
}

TzScheduleEditResult gApplyJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                         const TzJobAssignment& job, bool qReplay) {
    return gApplyEdit<TzJobAssignment>(gPrepareJobAssignment, candidate, problem, job, qReplay);
}

TzScheduleEditResult gApplyAssignmentUnschedule(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                const TzAssignmentUnschedule& unschedule, bool qReplay) {
    return gApplyEdit<TzAssignmentUnschedule>(gPrepareAssignmentUnschedule, candidate, problem, unschedule, qReplay);
}

TzScheduleEditResult gApplyRunResize(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                     const TzRunResize& resize, bool qReplay) {
    return gApplyEdit<TzRunResize>(gPrepareRunResize, candidate, problem, resize, qReplay);
}
