#include "service/schedule/schedule_preview.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_delta_json.h"
#include "service/schedule/schedule_edit_answers.h"
#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_operation.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_session_refresh.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/schedule/schedule_stored_plan_json.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kPlanMissing = L"The opened problem did not produce a selected plan to edit.";

// What an operation made of the working copy: the edit result, the edited candidate, the solve
// result of a re-solve and the taken-off list of a plan-dates reopen.
struct TqPreviewOutcome {
    TzScheduleEditResult result;
    TzFactoryScheduleCand edited;
    bool qSolved = false;
    TzResult solved;
    std::string takenOff;
};

// The re-solve of a generateSchedule preview. A candidate, once selected, puts every configured
// day into the copy's snapshot, which the apply answer carries: when what every such answer must
// hold is already past its limit, the solve stops as soon as it is sure to answer a candidate, and
// `refusal` is set to the answer the written one would get, with the floor as its length. A
// solve that may answer none runs whole. Where the apply answer's limit is the cap, each load of
// a machine day the solve chooses that the session does not hold weighs on that floor, and the
// solve stops once every schedule it keeps is past the cap, with the fewest bytes of their
// answers as the length; every solve whose answer may fit runs whole.
std::optional<TzResult> gGeneratedUnlessPastLimit(std::string_view idText, const TqServeScheduleSession& session,
                                                  std::uint64_t sequence, std::string& refusal) {
    const TqServeScheduleAnswerFloor floor =
        gServeScheduleSolvedAnswerFloor(session, sequence, gServeScheduleGenerateReadyResult());
    const std::uint64_t snapshotLimit = gServeScheduleSnapshotByteLimit(session);
    // The apply answer's limit grows with the snapshot up to the cap: known only once the floor
    // alone reaches the cap.
    const std::uint64_t applyLimit = gServeScheduleApplyByteLimit(session, floor.snapshotBytes);
    if (floor.snapshotBytes > snapshotLimit) {
        refusal = gServeScheduleSnapshotTooLarge(idText, session, floor.snapshotBytes, snapshotLimit);
    } else if (applyLimit == kServeScheduleEditAnswerCap && floor.applyBytes > applyLimit) {
        refusal = gServeScheduleEditTooLarge(idText, session, floor.applyBytes, applyLimit);
    }
    if (refusal.empty() && applyLimit == kServeScheduleEditAnswerCap) {
        const TqServeScheduleNewLoadWeigher loads(session);
        TzSolveDayWeigher weigher;
        weigher.weigh = [&loads](const TzMachineDayConfig& config, const TzMachineDay& day) {
            return loads.gDayBytes(config, day);
        };
        weigher.floorBytes = floor.applyBytes;
        weigher.limitBytes = applyLimit;
        std::uint64_t fewestBytes = 0;
        std::optional<TzResult> solved =
            gSolveScheduleUnlessPastLimit(session.problem, &session.selected, weigher, fewestBytes);
        if (!solved) refusal = gServeScheduleEditTooLarge(idText, session, fewestBytes, applyLimit);
        return solved;
    }
    if (refusal.empty()) return gSolveSchedule(session.problem, &session.selected);
    std::optional<TzResult> solved = gSolveScheduleUnlessCandidateSure(session.problem, &session.selected);
    if (solved) refusal.clear();
    return solved;
}

TqPreviewOutcome gPreviewOutcome(std::string_view idText, const TqServeScheduleSession& session,
                                 TqServeScheduleSession& copy, const TqServeScheduleEditParams& request,
                                 std::string& refusal) {
    TqPreviewOutcome outcome;
    const TqServeScheduleOperation& operation = request.operation;
    if (!session.problem.layoutSearchProfile.qDeterministic) {
        outcome.result = gServeScheduleNotDeterministic();
        return outcome;
    }
    if (operation.type == TqServeScheduleOperationType::GenerateSchedule) {
        std::optional<TzResult> solved = gGeneratedUnlessPastLimit(idText, session, request.sequence, refusal);
        if (!solved) return outcome;
        outcome.solved = std::move(*solved);
        outcome.qSolved = true;
        outcome.result = gServeScheduleGenerateResult(outcome.solved);
        if (!outcome.solved.factoryScheduleCands.empty()) {
            outcome.edited = std::move(outcome.solved.factoryScheduleCands.front());
        }
        return outcome;
    }
    if (operation.type == TqServeScheduleOperationType::PlanDates) {
        TzStoredPlan plan = gStoredPlan(session.selected);
        plan.firstDate = operation.firstDate;
        plan.lastDate = operation.lastDate;
        oSetPlanWindow(copy.problem, operation.firstDate, operation.lastDate);
        TzResult reopened = gLoadScheduleFromStoredPlan(copy.problem, plan, false, session.problem.productionLog);
        if (reopened.qStoredPlanRejected) {
            outcome.result = gRefusedScheduleEdit(reopened.storedPlanRejection.reasonCode,
                                                  reopened.storedPlanRejection.message, L"");
            return outcome;
        }
        if (reopened.factoryScheduleCands.empty()) {
            // A reopen that neither refuses nor yields a plan leaves nothing to apply.
            outcome.result = gRefusedScheduleEdit(L"schedule_plan_missing", kPlanMissing, L"");
            return outcome;
        }
        outcome.result.accepted = true;
        outcome.result.fitSignal = TzFitSignal::Green;
        outcome.edited = std::move(reopened.factoryScheduleCands.front());
        if (!reopened.takenOff.empty()) outcome.takenOff = gServeTakenOffListJson(reopened.takenOff);
        return outcome;
    }
    if (!session.qSelected) {
        outcome.result = gServeScheduleGrey(L"schedule_plan_missing", kPlanMissing, L"");
        return outcome;
    }
    outcome.result =
        gServePreviewScheduleOperation(session.selected, session.problem, operation, outcome.edited, request.replay);
    return outcome;
}

}  // namespace

TzScheduleEditResult gServeScheduleGenerateResult(const TzResult& result) {
    TzScheduleEditResult edit;
    if (result.resultCode == TzResultCode::InvalidProblem) {
        edit.fitSignal = TzFitSignal::Red;
        edit.reasonCode = L"schedule_generate_invalid_problem";
        edit.message = L"The automatic plan cannot be generated from the current inputs.";
        edit.reasons = result.diagnostics;
    } else if (result.factoryScheduleCands.empty()) {
        edit.fitSignal = TzFitSignal::Red;
        edit.reasonCode = L"schedule_generate_plan_missing";
        edit.message = L"The automatic planner did not produce a selectable plan.";
    } else {
        edit.accepted = true;
        edit.fitSignal = TzFitSignal::Green;
        edit.reasonCode = L"schedule_generate_ready";
        edit.message = L"The automatic plan is ready to apply.";
    }
    if (edit.reasons.empty()) edit.reasons.push_back(TzDiagnostic{edit.reasonCode, edit.message, L"", {}});
    return edit;
}

TzScheduleEditResult gServeScheduleGenerateReadyResult() {
    TzResult selected;
    selected.factoryScheduleCands.emplace_back();
    return gServeScheduleGenerateResult(selected);
}

TzScheduleEditResult gServePreviewScheduleOperation(const TzFactoryScheduleCand& selected, const TzProblem& problem,
                                                    const TqServeScheduleOperation& operation,
                                                    TzFactoryScheduleCand& edited, bool replay) {
    switch (operation.type) {
        case TqServeScheduleOperationType::RunMove:
            return gPreviewAssignmentMove(selected, problem, operation.move, edited, replay);
        case TqServeScheduleOperationType::ProductAssignment:
            return gPreviewJobAssignment(selected, problem, operation.jobAssignment, edited, replay);
        case TqServeScheduleOperationType::RunUnschedule:
            return gPreviewAssignmentUnschedule(selected, problem, operation.unschedule, edited, replay);
        case TqServeScheduleOperationType::RunResize:
            return gPreviewRunResize(selected, problem, operation.resize, edited, replay);
        default: throw std::logic_error("Schedule operation type is not previewable");
    }
}

std::string gHandleServeSchedulePreview(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        TqServeScheduleSessionMap& sessions) {
    TqServeScheduleEditParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleEditParams(frame, reader, params, false, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleSession* found = gServeScheduleSession(sessions, request.documentId);
    std::string error = gServeScheduleLookupError(idText, request.documentId, found, request.revision);
    if (!error.empty()) return error;
    TqServeScheduleSession& session = *found;

    // From here on no earlier preview of the document can be applied, whatever the outcome.
    session.pendingPreview = TqServeSchedulePendingPreview{};
    session.residentBytes = gServeScheduleSessionBytes(session);
    // A new solve builds every day of the window, which the plan dates may have widened since
    // the open: days the session could not hold are refused before the solve builds them. An
    // invalid problem is left to the solve, which refuses it before building anything.
    if (request.operation.type == TqServeScheduleOperationType::GenerateSchedule) {
        std::string refusal = gServeSchedulePrebuildRefusal(
            idText, sessions, session.documentId, session.residentBytes,
            gServeScheduleClockBytes(session.problem) + gServeScheduleWindowViewBytes(session.problem, true));
        std::vector<TzDiagnostic> validation;
        if (!refusal.empty() && qValidateProblem(session.problem, validation)) return refusal;
    }
    TqServeScheduleSession copy = session;
    std::string tooLarge;
    TqPreviewOutcome outcome = gPreviewOutcome(idText, session, copy, request, tooLarge);
    if (!tooLarge.empty()) return tooLarge;
    const bool accepted = qServeScheduleEditAccepted(outcome.result);

    std::string token;
    std::string delta;
    std::string applyAnswer;
    if (accepted) {
        copy.selected = std::move(outcome.edited);
        copy.qSelected = true;
        if (outcome.qSolved) {
            copy.resultCode = static_cast<std::int32_t>(outcome.solved.resultCode);
            copy.summary = outcome.solved.summary;
            copy.diagnostics = std::move(outcome.solved.diagnostics);
            copy.jobExceptions = std::move(outcome.solved.jobExceptions);
        } else {
            oRefreshServeScheduleSessionAfterEdit(copy);
        }
        delta = gServeScheduleDeltaJson(session, copy);
        token = gServeSchedulePreviewToken();
        copy.revision = session.revision + 1;
        copy.pendingPreview = TqServeSchedulePendingPreview{};

        // The taken-off list that the snapshot carries here counts against the snapshot's limit.
        const std::string takenOff = outcome.takenOff.empty() ? std::string() : ",\"takenOff\":" + outcome.takenOff;
        const std::uint64_t snapshotLimit = gServeScheduleSnapshotByteLimit(copy);
        const std::uint64_t ownLimit = snapshotLimit > takenOff.size() ? snapshotLimit - takenOff.size() : 0;
        const TqServeScheduleSnapshotText snapshot = gServeScheduleSnapshotWithin(copy, ownLimit, {{}, takenOff, {}});
        if (!snapshot.qWithin) {
            return gServeScheduleSnapshotTooLarge(idText, copy, snapshot.bytes + takenOff.size(), snapshotLimit);
        }
        applyAnswer = gServeScheduleApplyResultJson(copy, request.sequence, outcome.result, delta, snapshot.text);
        const std::uint64_t applyLimit = gServeScheduleApplyByteLimit(copy, snapshot.text.size());
        if (applyAnswer.size() > applyLimit) {
            return gServeScheduleEditTooLarge(idText, copy, applyAnswer.size(), applyLimit);
        }
    }

    std::string answer = gServeSchedulePreviewResultJson(session, request.sequence, outcome.result, token, delta);
    if (!outcome.takenOff.empty()) answer.insert(answer.size() - 1, ",\"takenOff\":" + outcome.takenOff);
    const std::uint64_t limit = gServeScheduleApplyByteLimit(session, 0);
    if (answer.size() > limit) return gServeScheduleEditTooLarge(idText, session, answer.size(), limit);

    if (accepted) {
        TqServeSchedulePendingPreview& pending = session.pendingPreview;
        pending.qPending = true;
        pending.revision = session.revision;
        pending.sequence = request.sequence;
        pending.operation = request.operation.canonicalJson;
        pending.applyToken = std::move(token);
        pending.selected = std::move(copy.selected);
        pending.problem = std::move(copy.problem);
        pending.resultCode = copy.resultCode;
        pending.summary = copy.summary;
        pending.diagnostics = std::move(copy.diagnostics);
        pending.jobExceptions = std::move(copy.jobExceptions);
        pending.applyAnswer = std::move(applyAnswer);
        // The kept preview counts in the session's memory; over a budget nothing stays pending.
        std::string refusal = gServeScheduleMemoryRefusal(idText, sessions, session);
        if (!refusal.empty()) {
            session.pendingPreview = TqServeSchedulePendingPreview{};
            session.residentBytes = gServeScheduleSessionBytes(session);
            return refusal;
        }
    }
    return gServeScheduleResultAround(idText, std::move(answer));
}

}  // namespace zarncli
