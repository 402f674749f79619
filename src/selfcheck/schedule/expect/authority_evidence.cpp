/*
 * Turns one solve answer into comparable evidence. The answer is normalised first, and the printed
 * text and all edits derive from that state; a different order would let metadata differences into
 * the evidence. Room moves start from the first candidate, and the job edits start from a copy of
 * it, with the assignments built on the schedule that the unscheduling leaves. Evidence is
 * returned to the caller, while findings go into the case's result along the way.
 */
#include "selfcheck/schedule/expect/authority_evidence.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "devtools/schedule_probes.h"
#include "devtools/schedule_rechecks.h"
#include "devtools/schedule_result_json.h"
#include "foundation/json_write.h"
#include "foundation/utf8.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "service/schedule/schedule_room_stretches_json.h"

namespace zarncli {
namespace {

// Diagnostics that only a problem's process metadata or its transfer default gives.
bool qShadowMetadataDiagnostic(const TzDiagnostic& diagnostic) {
    return diagnostic.code == L"TRANSFER_MINUTES_DEFAULT" || diagnostic.code.starts_with(L"PROCESS_CLOCK_") ||
           diagnostic.code.starts_with(L"PROCESS_PROFILE_");
}

// Scores stand both on the answer and on each schedule candidate, so both places are normalised;
// leaving one out would keep a difference in the printed result. Timelines are left alone here.
void oNormalizeShadowAnswer(TzResult& answer) {
    answer.summary.machineTopologyCount = 0;
    oNormalizeShadowScore(answer.score);
    for (TzFactoryScheduleCand& candidate : answer.factoryScheduleCands) oNormalizeShadowScore(candidate.score);
    std::erase_if(answer.diagnostics, qShadowMetadataDiagnostic);
}

std::wstring gShadowResultText(const TzResult& answer, const TzProblem& problem) {
    // The timelines are dropped from a copy made for printing, because the caller goes on to edit
    // the candidates of the answer itself.
    TzResult copy = answer;
    for (TzFactoryScheduleCand& candidate : copy.factoryScheduleCands) candidate.timelines.clear();
    std::wostringstream stream;
    oPrintJsonScheduleResult(stream, copy, problem);
    return stream.str();
}

// Gives keys such as move|2026-08-03|M1|A1|4. The end of the stretch is not part of the key, so
// stretches of one kind that begin at the same cycle of the same arm on the same day and machine
// share it.
std::wstring gShadowStretchKey(const std::wstring& kind, const TzRoomStretch& stretch) {
    return kind + L"|" + stretch.date + L"|" + stretch.machineId + L"|" + stretch.armId + L"|" +
           std::to_wstring(stretch.beginCycleIndex);
}

// The room selection moved into every stretch of its room, green or not.
void oRecordShadowMoves(const TzProblem& problem, const TzResult& answer, TqCliShadowEvidence& evidence,
                        TqCliScheduleTestResult& result) {
    TzAssignmentMove move;
    // Without a room selection there is nothing to move, and the evidence keeps just the result
    // text it already has.
    if (!qFirstCandRoomSelection(answer, move)) return;
    const TzFactoryScheduleCand& first = answer.factoryScheduleCands.front();
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(first, problem, move, nullptr);
    evidence.text += gWideFromUtf8(gServeRoomStretchesJson(stretches));
    // Runs on the whole list before any single move, against the same unedited candidate from
    // which the room was computed.
    oCheckRoomGreenBegins(first, problem, move, stretches, result.errors);
    for (const TzRoomStretch& stretch : stretches) {
        // Starts as a copy of the selection, so whatever identifies the moved run is kept and just
        // the four target fields change per stretch.
        TzAssignmentMove target = move;
        target.targetDate = stretch.date;
        target.targetMachineId = stretch.machineId;
        target.targetArmId = stretch.armId;
        target.targetBeginCycleIndex = stretch.beginCycleIndex;
        const TzScheduleEditResult check = gCheckAssignmentMove(first, problem, target, false);
        TzFactoryScheduleCand previewed;
        const TzScheduleEditResult preview = gPreviewAssignmentMove(first, problem, target, previewed, false);
        // Apply changes its candidate in place, so it gets a fresh copy for each stretch. Sharing
        // one would make every later move start from the result of the earlier ones.
        TzFactoryScheduleCand applied = first;
        const TzScheduleEditResult apply = gApplyAssignmentMove(applied, problem, target, false);
        oRecordShadowEdit(result, evidence, gShadowStretchKey(L"move", stretch), check, preview, apply, previewed,
                          applied, first);
    }
}

// The room job's first served run unscheduled and, when that is accepted, the job assigned into
// every stretch of the room the unscheduling leaves.
void oRecordShadowJobEdits(const TzProblem& problem, const TzFactoryScheduleCand& first, const TzJobAssignment& job,
                           const std::wstring& jobId, TqCliShadowEvidence& evidence,
                           TqCliScheduleTestResult& result) {
    // A working copy, since the caller's candidate is const and the unscheduling below is applied
    // in place.
    TzFactoryScheduleCand unscheduled = first;
    const TzAssignmentUnschedule run = gFirstServedRun(unscheduled, jobId);
    const TzScheduleEditResult check = gCheckAssignmentUnschedule(unscheduled, problem, run, false);
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview = gPreviewAssignmentUnschedule(unscheduled, problem, run, previewed, false);
    // The state before the edit has to be saved here: once apply has run, the working copy holds
    // the result, and the record needs both sides.
    const TzFactoryScheduleCand base = unscheduled;
    const TzScheduleEditResult apply = gApplyAssignmentUnschedule(unscheduled, problem, run, false);
    const std::wstring unscheduleKey = L"jobUnschedule|" + jobId;
    oRecordShadowEdit(result, evidence, unscheduleKey, check, preview, apply, previewed, unscheduled, base);
    // A refused unscheduling is already recorded above. The assignments presuppose the freed run,
    // so they are not tried.
    if (!apply.accepted) return;

    // The room is searched in the schedule after the unscheduling, so the stretches can include
    // the place the run has just left.
    const std::vector<TzRoomStretch> stretches = gJobAssignmentRoom(unscheduled, problem, job, nullptr);
    oCheckJobRoomGreenBegins(unscheduled, problem, job, stretches, result.errors);
    std::wostringstream room;
    oUseJsonLocale(room);
    oWriteShadowEditEvidence(room, gCheckJobAssignmentSelection(unscheduled, problem, job));
    room << gWideFromUtf8(gServeRoomStretchesJson(stretches));
    // The selection check and the room are added to the unscheduling's own entry, because they
    // describe the schedule which that edit produced.
    evidence.edits[unscheduleKey].text += room.str();
    for (const TzRoomStretch& stretch : stretches) {
        TzJobAssignment target = job;
        target.date = stretch.date;
        target.machineId = stretch.machineId;
        target.armId = stretch.armId;
        target.beginCycleIndex = stretch.beginCycleIndex;
        const TzScheduleEditResult jobCheck = gCheckJobAssignment(unscheduled, problem, target, false);
        TzFactoryScheduleCand jobPreviewed;
        const TzScheduleEditResult jobPreview = gPreviewJobAssignment(unscheduled, problem, target, jobPreviewed, false);
        // Each assignment is applied to its own copy of the unscheduled state, which also serves
        // as the before side of the record.
        TzFactoryScheduleCand applied = unscheduled;
        const TzScheduleEditResult jobApply = gApplyJobAssignment(applied, problem, target, false);
        oRecordShadowEdit(result, evidence, gShadowStretchKey(L"jobAssignment", stretch), jobCheck, jobPreview,
                          jobApply, jobPreviewed, applied, unscheduled);
    }
}

}  // namespace

TqCliShadowEvidence gScheduleAuthorityEvidence(const TzProblem& problem, TzResult answer, const TzJobAssignment& job,
                                               const std::wstring& jobId, TqCliScheduleTestResult& result) {
    // The parameter is held by value, so normalising it does not alter an answer that the caller
    // passed as a copy.
    oNormalizeShadowAnswer(answer);
    TqCliShadowEvidence evidence;
    evidence.text = gShadowResultText(answer, problem);
    // Both edit programmes take the front candidate, which an empty list does not have, so such an
    // answer yields its text alone.
    if (answer.factoryScheduleCands.empty()) return evidence;
    // The edits start from the normalised first candidate with its timelines.
    oRecordShadowMoves(problem, answer, evidence, result);
    if (!jobId.empty()) {
        oRecordShadowJobEdits(problem, answer.factoryScheduleCands.front(), job, jobId, evidence, result);
    }
    return evidence;
}

}  // namespace zarncli
