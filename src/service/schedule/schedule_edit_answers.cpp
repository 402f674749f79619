/*
 * Builds the answers to a manual schedule edit by joining a shared head, the fit signal with its
 * reasons, and JSON texts that the caller has already written. The preview answer depends on
 * whether the edit was accepted; the apply answer has no such branch and carries the snapshot as
 * well. Nothing here changes the session or checks a size limit.
 */
#include "service/schedule/schedule_edit_answers.h"

#include "scheduler/edits/schedule_edit_records.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_edit_timing_json.h"
#include "service/schedule/schedule_session.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// "schema" to "fitSignal" and "reasons"; the preview puts its own two members in between.
std::string gHead(std::string_view schema, const TqServeScheduleSession& session, std::uint64_t sequence) {
    std::string out = "{\"schema\":\"";
    out += schema;
    out += "\",\"documentId\":\"" + gJsonEscape(session.documentId) +
           "\",\"revision\":" + std::to_string(session.revision) + ",\"sequence\":" + std::to_string(sequence);
    return out;
}

std::string gSignalAndReasons(const TzScheduleEditResult& editResult) {
    std::string out = ",\"fitSignal\":\"";
    out += gServeScheduleFitSignal(editResult.fitSignal);
    out += "\",\"reasons\":" + gServeScheduleDiagnosticsJson(editResult.reasons);
    return out;
}

}  // namespace

std::string gServeSchedulePreviewResultJson(const TqServeScheduleSession& session, std::uint64_t sequence,
                                            const TzScheduleEditResult& editResult, std::string_view applyToken,
                                            std::string_view delta) {
    // One verdict governs three members, so an answer with "accepted":false cannot carry a token
    // or a delta, even if the caller passed them.
    const bool accepted = qServeScheduleEditAccepted(editResult);
    std::string out = gHead("zarn.schedule.preview.v1", session, sequence);
    out += ",\"authoritative\":true,\"accepted\":";
    out += accepted ? "true" : "false";
    out += gSignalAndReasons(editResult);
    out += ",\"applyToken\":";
    out += accepted ? "\"" + gJsonEscape(applyToken) + "\"" : std::string("null");
    out += ",\"delta\":";
    out += accepted ? delta : std::string_view("null");
    // Timing does not depend on acceptance: a rejected edit that has timings still shows them.
    if (!editResult.timing.empty()) out += ",\"timing\":" + gServeScheduleEditTimingJson(editResult.timing);
    out += '}';
    return out;
}

// Delta and snapshot are inserted as they are, so each must be a complete JSON value.
// gServeScheduleSolvedAnswerFloor passes both empty and uses only the length, which gives the
// bytes of everything around them.
std::string gServeScheduleApplyResultJson(const TqServeScheduleSession& session, std::uint64_t sequence,
                                          const TzScheduleEditResult& editResult, std::string_view delta,
                                          std::string_view snapshot) {
    std::string out = gHead("zarn.schedule.apply.v1", session, sequence);
    out += gSignalAndReasons(editResult);
    out += ",\"delta\":";
    out += delta;
    out += ",\"snapshot\":";
    out += snapshot;
    out += '}';
    return out;
}

std::string gServeScheduleEditTooLarge(std::string_view idText, const TqServeScheduleSession& session,
                                       std::uint64_t responseBytes, std::uint64_t limitBytes) {
    // The caller has already made the comparison; both figures are only reported, for example
    // "responseBytes":9000000 with "limitBytes":8388608.
    return gServeError(idText, "response_too_large", "The schedule edit response exceeds its bounded projection limit",
                       "{\"documentId\":\"" + gJsonEscape(session.documentId) + "\",\"responseBytes\":" +
                           std::to_string(responseBytes) + ",\"limitBytes\":" + std::to_string(limitBytes) + "}");
}

}  // namespace zarncli
