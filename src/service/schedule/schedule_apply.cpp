/*
 * Changes nothing in the session until the parameters, the session lookup and the pending preview
 * have all been checked. Then the preview's problem, plan and findings are moved into the session,
 * the replaced problem and plan go to the retired lists of the session map, and the pending
 * preview is emptied. The order of the moves matters, because the preview is part of the session
 * that it updates.
 */
#include <utility>

#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_operation.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_start_by.h"
#include "service/serve_envelope.h"

// schedule.apply: adopts the pending preview that the request names exactly and returns the
// answer the preview wrote; it computes no schedule.

namespace zarncli {

std::string gHandleServeScheduleApply(std::string_view frame, const TqServeJsonReader& reader,
                                      const std::string& idText, const TqServeJsonValue& params,
                                      TqServeScheduleSessionMap& sessions) {
    TqServeScheduleEditParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleEditParams(frame, reader, params, true, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleSession* found = gServeScheduleSession(sessions, request.documentId);
    // The pointer is dereferenced only after this has given no error, so the lookup must go on
    // refusing a null session.
    std::string error = gServeScheduleLookupError(idText, request.documentId, found, request.revision);
    if (!error.empty()) return error;
    TqServeScheduleSession& session = *found;

    TqServeSchedulePendingPreview& pending = session.pendingPreview;
    // The operation is compared as canonical JSON text, so the request must repeat the previewed
    // operation as well as its token. A successful apply empties the preview, so repeating the
    // request can't adopt it twice.
    if (!pending.qPending || pending.revision != request.revision || pending.sequence != request.sequence ||
        pending.applyToken != request.applyToken || pending.operation != request.operation.canonicalJson) {
        return gServeError(
            idText, "preview_conflict", "The schedule preview token is absent, superseded, changed, or already used",
            "{\"documentId\":\"" + gJsonEscape(request.documentId) + "\",\"currentRevision\":" +
                std::to_string(session.revision) + ",\"sequence\":" + std::to_string(request.sequence) + "}");
    }

    session.revision += 1;
    // A new plan window changes every job's start-by day.
    if (request.operation.type == TqServeScheduleOperationType::PlanDates) oClearServeScheduleStartBy(session);
    // The replaced problem and plan are released after the answer is written, not here.
    oReleaseServeScheduleRetired(sessions);
    // Both must be moved out before the assignments that follow, which would otherwise destroy the
    // old contents on the spot.
    sessions.retired.problems.push_back(std::move(session.problem));
    sessions.retired.plans.push_back(std::move(session.selected));
    session.problem = std::move(pending.problem);
    session.selected = std::move(pending.selected);
    session.qSelected = true;
    session.resultCode = pending.resultCode;
    session.summary = pending.summary;
    session.diagnostics = std::move(pending.diagnostics);
    session.jobExceptions = std::move(pending.jobExceptions);
    // Taken out before the reset on the next line, which would discard it.
    std::string answer = std::move(pending.applyAnswer);
    pending = TqServeSchedulePendingPreview{};
    // Counted last, so the figure covers the adopted plan and an empty preview.
    session.residentBytes = gServeScheduleSessionBytes(session);
    return gServeScheduleResultAround(idText, std::move(answer));
}

}  // namespace zarncli
