/*
 * Answers when production must start for the owners of a resident document. The handler reads the
 * request, finds the session, fills its cached rows if the flag says they are missing, and then
 * writes and measures the document. The flag and the rows belong together: whatever clears one
 * must clear the other.
 */
#include "service/schedule/schedule_start_by.h"

#include "scheduler/demand/start_by_days.h"
#include "service/schedule/schedule_edit_answers.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_snapshot_request.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// The three constants fit together: (8388608 - 8192) / 512 = 16368 jobs reach the cap exactly.
constexpr std::uint64_t kServeStartByBaseBytes = 8192;
constexpr std::uint64_t kServeStartByBytesPerJob = 512;
constexpr std::uint64_t kServeStartByCapBytes = 8388608;

void oAppendServeStartByRow(std::string& out, const TzJobStartBy& row) {
    out += "{\"ownerId\":";
    oAppendJsonString(out, row.ownerId);
    out += ",\"plannedStartsQty\":";
    oAppendJsonInteger(out, row.plannedStartsQty);
    oAppendJsonTextMember(out, "startByDate", row.startByDate);
    oAppendJsonTextMember(out, "firstRunDate", row.firstRunDate);
    oAppendJsonIntegerMembers(
        out, {{",\"shortStartsQty\":", row.shortStartsQty}, {",\"peakDailyStartsQty\":", row.peakDailyStartsQty}});
    out += ",\"qFitAssumed\":";
    oAppendJsonTruth(out, row.qFitAssumed);
    out += '}';
}

}  // namespace

std::uint64_t gServeScheduleStartByByteLimit(const TqServeScheduleSession& session) {
    const std::uint64_t jobs = session.problem.jobs.size();
    // Comparing the job count before multiplying keeps the product from overflowing. Ten jobs give
    // 8192 + 5120 = 13312 bytes; 16368 or more give the cap.
    if (jobs >= (kServeStartByCapBytes - kServeStartByBaseBytes) / kServeStartByBytesPerJob)
        return kServeStartByCapBytes;
    return kServeStartByBaseBytes + kServeStartByBytesPerJob * jobs;
}

// Writes whatever rows the session holds and does not look at the flag, so the caller must have
// filled them first.
std::string gServeScheduleStartByJson(const TqServeScheduleSession& session) {
    std::string out = "{\"schema\":\"zarn.schedule.startby.v1\",\"documentId\":\"";
    out += gJsonEscape(session.documentId);
    out += "\",\"revision\":";
    out += std::to_string(session.revision);
    out += ",\"owners\":";
    oAppendJsonArray(out, session.startByDays, oAppendServeStartByRow);
    out += '}';
    return out;
}

void oClearServeScheduleStartBy(TqServeScheduleSession& session) {
    // Clearing alone keeps the vector's capacity; the second call asks for that memory back as
    // well.
    session.startByDays.clear();
    session.startByDays.shrink_to_fit();
    session.qStartByDays = false;
}

std::string gHandleServeScheduleStartBy(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        TqServeScheduleSessionMap& sessions) {
    TqServeScheduleSnapshotParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleSnapshotParams(frame, reader, params, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    TqServeScheduleSession* found = gServeScheduleSession(sessions, request.documentId);
    std::string error = gServeScheduleLookupError(idText, request.documentId, found, request.revision);
    // Past this point the session is taken to exist, so the lookup has to report an error for a
    // null one.
    if (!error.empty()) return error;
    TqServeScheduleSession& session = *found;

    // The rows are kept even when the answer is refused below: they depend only on the problem,
    // and a second question must not walk the days again.
    if (!session.qStartByDays) {
        // The flag is set after the rows are stored, so a computation that throws is repeated on
        // the next question. A separate flag also lets an empty result count as computed.
        session.startByDays = gJobStartByDays(session.problem);
        session.qStartByDays = true;
        // Measured after the rows are in place, since they now stay with the session.
        session.residentBytes = gServeScheduleSessionBytes(session);
    }
    const std::string body = gServeScheduleStartByJson(session);
    const std::uint64_t limit = gServeScheduleStartByByteLimit(session);
    // The body is built whole before it is measured; one of exactly the limit still passes.
    if (body.size() > limit) return gServeScheduleEditTooLarge(idText, session, body.size(), limit);
    return gServeScheduleResult(idText, body);
}

}  // namespace zarncli
