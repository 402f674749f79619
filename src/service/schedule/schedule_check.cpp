/*
 * Answers a check request in stages, each of which can end it with an error: the parameters are
 * read, the session is looked up and matched against the requested revision, and a selected
 * candidate is required. Only then is the scheduler asked for its verdict, which is written out
 * with its signal and reasons. The sessions are only read. The small helpers define what a grey
 * result is and when a result counts as accepted, so that a grey one is reported as not accepted.
 */
#include "service/schedule/schedule_check.h"

#include "scheduler/edits/manual_edit_wrappers.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_operation.h"

namespace zarncli {

namespace {

// The scheduler's verdict on the operation over the session's selected candidate. The date
// window and the whole-schedule solve have no check of their own: they are judged as a move
// of empty fields, which the scheduler refuses.
TzScheduleEditResult gCheckOperation(const TqServeScheduleSession& session, const TqServeScheduleOperation& operation) {
    // Tested before the operation type is looked at, so every type gets the same grey answer and
    // the scheduler is not asked.
    if (!session.problem.layoutSearchProfile.qDeterministic) {
        return gServeScheduleNotDeterministic();
    }
    switch (operation.type) {
        case TqServeScheduleOperationType::RunResize:
            return gCheckRunResize(session.selected, session.problem, operation.resize, false);
        case TqServeScheduleOperationType::RunUnschedule:
            return gCheckAssignmentUnschedule(session.selected, session.problem, operation.unschedule, false);
        case TqServeScheduleOperationType::ProductAssignment:
            return gCheckJobAssignment(session.selected, session.problem, operation.jobAssignment, false);
        default: return gCheckAssignmentMove(session.selected, session.problem, operation.move, false);
    }
}

}  // namespace

const char* gServeScheduleFitSignal(TzFitSignal fitSignal) {
    switch (fitSignal) {
        case TzFitSignal::Green: return "green";
        case TzFitSignal::Yellow: return "yellow";
        case TzFitSignal::Red: return "red";
        default: return "grey";
    }
}

TzScheduleEditResult gServeScheduleGrey(const std::wstring& code, const std::wstring& message,
                                        const std::wstring& reference) {
    // The refusal supplies the reason; only the flag and the signal are replaced afterwards.
    TzScheduleEditResult result = gRefusedScheduleEdit(code, message, reference);
    result.accepted = true;
    result.fitSignal = TzFitSignal::Unset;
    return result;
}

TzScheduleEditResult gServeScheduleNotDeterministic() {
    return gServeScheduleGrey(
        L"journal_requires_deterministic_problem",
        L"Manual planning requires deterministic layout search so the durable journal can be replayed.", L"");
}

bool qServeScheduleEditAccepted(const TzScheduleEditResult& result) {
    // The flag alone is not enough, because a grey result carries it as true with an unset signal;
    // the signal alone is not enough either, since the scheduler's own refusal must count whatever
    // the fit.
    return result.accepted && (result.fitSignal == TzFitSignal::Green || result.fitSignal == TzFitSignal::Yellow);
}

std::string gHandleServeScheduleCheck(std::string_view frame, const TqServeJsonReader& reader,
                                      const std::string& idText, const TqServeJsonValue& params,
                                      const TqServeScheduleSessionMap& sessions) {
    TqServeScheduleEditParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleEditParams(frame, reader, params, false, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    const TqServeScheduleSession* session = gServeScheduleSession(sessions, request.documentId);
    std::string error = gServeScheduleLookupError(idText, request.documentId, session, request.revision);
    // The dereferences below depend on this return: a document without a session has to end here.
    if (!error.empty()) return error;
    // Each check reads the session's selected candidate, so there must be one before the operation
    // is judged.
    if (!session->qSelected) {
        return gServeSchedulePlanMissingError(idText);
    }
    const TzScheduleEditResult result = gCheckOperation(*session, request.operation);
    std::string out = "{\"schema\":\"zarn.schedule.check.v1\",\"documentId\":\"";
    out += gJsonEscape(session->documentId);
    // The revision is the session's own, while the sequence is repeated from the request so that
    // the answer can be matched to it.
    out += "\",\"revision\":" + std::to_string(session->revision);
    out += ",\"sequence\":" + std::to_string(request.sequence);
    out += ",\"accepted\":";
    // Uses the combined test, not the raw flag: a grey result, whose flag is true, is written as
    // "accepted":false with "fitSignal":"grey".
    out += qServeScheduleEditAccepted(result) ? "true" : "false";
    out += ",\"fitSignal\":\"";
    out += gServeScheduleFitSignal(result.fitSignal);
    out += "\",\"reasons\":";
    oAppendScheduleDiagnosticsJson(out, result.reasons);
    out += '}';
    return gServeScheduleResult(idText, out);
}

}  // namespace zarncli
