/*
 * Answers one request for the layout of an arm cycle in three steps: the params are read into a
 * request, the session is looked up and its revision checked, and the inspection's outcome becomes
 * the response line. A step that fails returns its own error line, so the later steps can rely on
 * the earlier ones. The inspection comes in as a function, and the handler passes
 * gInspectArmCycleLayout. Sessions are only read here.
 */
#include "service/schedule/schedule_layout.h"

#include <exception>
#include <optional>
#include <vector>

#include "foundation/utf8.h"
#include "service/schedule/schedule_handlers.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// {"documentId":..,"revision":.. with the closing brace left to the caller.
std::string gLayoutErrorParamsStart(const TqServeScheduleSession& session) {
    return "{\"documentId\":\"" + gJsonEscape(session.documentId) +
           "\",\"revision\":" + std::to_string(session.revision);
}

}  // namespace

// The members are checked in a fixed order and the first fault ends the read, so a request lacking
// both "date" and "cycleIndex" is told of "date" alone. After a false return `out` may be partly
// filled.
bool qServeScheduleLayoutParams(std::string_view frame, const TqServeJsonReader& reader,
                                const TqServeJsonValue& params, TqServeScheduleLayoutParams& out,
                                TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> members;
    if (!qServeScheduleParamsObject(reader, params, members, violation)) return false;
    if (!qServeScheduleRequiredText(frame, members, "documentId", "$.params", out.documentId, violation)) return false;
    // The integer reader takes no violation to fill, so absence has to be caught before it is
    // called.
    if (!gServeMember(frame, members, "revision")) {
        violation = gServeScheduleMissingMember("$.params", "revision");
        return false;
    }
    out.revision = gServeScheduleInteger(frame, reader, members, "revision");
    // Each pair holds a pointer into `out`, so the loop fills the three wide fields through one
    // UTF-8 conversion.
    for (const auto& [key, field] : {std::pair{"date", &out.date}, std::pair{"machineId", &out.machineId},
                                     std::pair{"armId", &out.armId}}) {
        std::string text;
        if (!qServeScheduleRequiredText(frame, members, key, "$.params", text, violation)) return false;
        *field = gWideFromUtf8(text);
    }
    if (!gServeMember(frame, members, "cycleIndex")) {
        violation = gServeScheduleMissingMember("$.params", "cycleIndex");
        return false;
    }
    // The cast keeps the low 32 bits: 4294967297 becomes cycle 1, and 4294967295 becomes -1.
    out.cycleIndex = static_cast<std::int32_t>(gServeScheduleInteger(frame, reader, members, "cycleIndex"));
    return true;
}

std::string gServeScheduleLayoutAnswer(std::string_view idText, const TqServeScheduleSession& session,
                                       const TqServeScheduleLayoutParams& params,
                                       TqServeScheduleLayoutInspector inspect, std::string& internalError) {
    // The inspection runs whether or not the session has a selected plan: an empty candidate
    // simply has no cycle to show.
    std::optional<TzArmCycleLayoutInspection> inspection;
    // A throw skips the assignment, so `inspection` stays empty, and that emptiness is what marks
    // the failure below.
    try {
        inspection = inspect(session.selected, session.problem, params.date, params.machineId, params.armId,
                             params.cycleIndex);
    } catch (const std::exception& e) {
        // The client gets a fixed message instead of this text; `internalError` is left untouched
        // when nothing is thrown.
        internalError = e.what();
    } catch (...) {
        internalError = "unknown schedule layout inspection exception";
    }
    if (!inspection) {
        return gServeError(idText, "internal_error", "Unexpected schedule layout inspection failure",
                           gLayoutErrorParamsStart(session) + '}');
    }
    // The request's own values are echoed beside the reason code, so the client can tell which
    // cycle was refused.
    if (!inspection->qAvailable) {
        std::string errorParams = gLayoutErrorParamsStart(session);
        errorParams += ",\"date\":" + gServeJsonString(params.date);
        errorParams += ",\"machineId\":" + gServeJsonString(params.machineId);
        errorParams += ",\"armId\":" + gServeJsonString(params.armId);
        errorParams += ",\"cycleIndex\":" + std::to_string(params.cycleIndex);
        errorParams += ",\"reasonCode\":" + gServeJsonString(inspection->reasonCode) + '}';
        return gServeError(idText, "layout_unavailable", gUtf8FromWide(inspection->message), errorParams);
    }
    const std::string document = gServeScheduleLayoutJson(session, params, *inspection);
    const std::uint64_t limit = gServeScheduleLayoutByteLimit(*inspection);
    // The limit is compared with the document alone, before the envelope is added, and a document
    // of exactly the limit still passes.
    if (document.size() > limit) {
        return gServeError(idText, "response_too_large",
                           "The arm-cycle layout inspection exceeds its bounded projection limit",
                           gLayoutErrorParamsStart(session) + ",\"responseBytes\":" + std::to_string(document.size()) +
                               ",\"limitBytes\":" + std::to_string(limit) + '}');
    }
    return gServeScheduleResult(idText, document);
}

std::string gHandleServeScheduleLayout(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       const TqServeScheduleSessionMap& sessions, std::string& internalError) {
    TqServeScheduleLayoutParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleLayoutParams(frame, reader, params, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    const TqServeScheduleSession* session = gServeScheduleSession(sessions, request.documentId);
    // An empty error text is the condition for dereferencing `session` below, so this check must
    // stay ahead of the answer.
    const std::string error = gServeScheduleLookupError(idText, request.documentId, session, request.revision);
    if (!error.empty()) return error;
    return gServeScheduleLayoutAnswer(idText, *session, request, &gInspectArmCycleLayout, internalError);
}

}  // namespace zarncli
