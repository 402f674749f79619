/*
 * Reads the parameters of a snapshot request and answers it from the resident session. The handler
 * passes through parameters, lookup and size limit in that order, and the first that fails gives
 * the answer. The sessions are only read.
 */
#include "service/schedule/schedule_snapshot_request.h"

#include <utility>
#include <vector>

#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

bool qServeScheduleSnapshotParams(std::string_view frame, const TqServeJsonReader& reader,
                                  const TqServeJsonValue& params, TqServeScheduleSnapshotParams& out,
                                  TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> members;
    if (!qServeScheduleParamsObject(reader, params, members, violation)) return false;
    if (!qServeScheduleRequiredText(frame, members, "documentId", "$.params", out.documentId, violation)) return false;
    // Cleared first so that a reused `out` cannot carry an earlier revision. Empty means the
    // client sent none, which is different from a revision of 0.
    out.revision.reset();
    if (gServeMember(frame, members, "revision")) out.revision = gServeScheduleInteger(frame, reader, members, "revision");
    return true;
}

std::string gHandleServeScheduleSnapshot(std::string_view frame, const TqServeJsonReader& reader,
                                         const std::string& idText, const TqServeJsonValue& params,
                                         const TqServeScheduleSessionMap& sessions) {
    TqServeScheduleSnapshotParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleSnapshotParams(frame, reader, params, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    const TqServeScheduleSession* session = gServeScheduleSession(sessions, request.documentId);
    // The session pointer may be followed only after this check came back empty.
    std::string error = gServeScheduleLookupError(idText, request.documentId, session, request.revision);
    if (!error.empty()) return error;
    const std::uint64_t limit = gServeScheduleSnapshotByteLimit(*session);
    const std::string envelope = gServeScheduleResultOpening(idText);
    // The place holds views, so the envelope has to be a named string that outlives the call. The
    // last brace closes the answer object around the snapshot.
    TqServeScheduleSnapshotText snapshot = gServeScheduleSnapshotWithin(*session, limit, {envelope, {}, "}"});
    // A refused snapshot has no text, only its measured length, which the error reports with the
    // limit.
    if (!snapshot.qWithin) return gServeScheduleSnapshotTooLarge(idText, *session, snapshot.bytes, limit);
    // A member of a local is not moved by a plain return; without the move the whole text would be
    // copied.
    return std::move(snapshot.text);
}

}  // namespace zarncli
