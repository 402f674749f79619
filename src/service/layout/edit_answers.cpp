/*
 * Builds the JSON answer texts of interactive edits by string concatenation, with no document tree
 * in between. A refusal starts as a reject reason, is mapped to a code and message, and becomes a
 * reject object that the caller hands back in as rejectText for a result document. That document
 * is then wrapped into the answer line. Plain texts are escaped on the way in, while ids, layouts,
 * rejects and extra members are inserted verbatim, so callers must supply them as valid JSON.
 */
#include "service/layout/edit_answers.h"

#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

std::string gQuoted(std::string_view text) { return "\"" + gJsonEscape(text) + "\""; }

const char* gTruth(bool value) { return value ? "true" : "false"; }

// Starts with a comma because it follows the schema member. The ids get no quotes here: each must
// already be a complete JSON token, and an empty one would make the answer unparsable.
std::string gEchoedIds(const TqServeEditParams& params) {
    const TqServeStatefulCase& ids = params.statefulCase;
    return ",\"documentId\":" + ids.documentId + ",\"revision\":" + ids.revision + ",\"sequence\":" + ids.sequence;
}

}  // namespace

std::string gServeEditReject(const TqServeEditParams& params, std::string_view code, std::string_view message,
                             std::string_view extraMembers) {
    std::string out = "{\"code\":" + gQuoted(code) + ",\"message\":" + gQuoted(message) +
                      ",\"params\":{\"pane\":" + (params.qUpperPane ? "\"upper2d\"" : "\"lower2d\"") +
                      ",\"rectIndex\":" + std::to_string(params.rectIndex);
    // The move-check reader leaves action empty, so its rejects have no such member.
    if (!params.action.empty()) out += ",\"action\":" + gQuoted(params.action);
    out += extraMembers;
    // The first brace closes params, the second the reject object.
    return out + "}}";
}

std::string gServeRectReject(const TqServeEditParams& params, TqRectRejectReason reason) {
    const char* code = "position_unavailable";
    const char* message = "Target position is not available";
    switch (reason) {
        // The JSON literal, not an empty string, so the text can be pasted straight after the
        // reject key.
        case TqRectRejectReason::None: return "null";
        case TqRectRejectReason::SpiderBoundary:
            code = "spider_boundary";
            message = "Target crosses the spider boundary";
            break;
        case TqRectRejectReason::RotationEnvelope:
            code = "rotation_envelope";
            message = "Target crosses the rotation envelope";
            break;
        case TqRectRejectReason::CenterDeadHeight:
            code = "center_dead_height";
            message = "Target enters the center dead-height area";
            break;
        case TqRectRejectReason::SameSpiderOverlap:
            code = "same_spider_overlap";
            message = "Target overlaps another mold or violates clearance on this spider";
            break;
        case TqRectRejectReason::CustomGeometry:
            code = "custom_geometry";
            message = "Target violates the custom 3D geometry envelope or clearance";
            break;
        // Keeps the code and message set before the switch, so an unknown reason still gives a
        // well-formed reject.
        default:  // position unavailable, and any value outside the table
            break;
    }
    return gServeEditReject(params, code, message, "");
}

TqRectRejectReason gServeMoveCheckReason(TqRectRejectReason targetReason, bool qReachedTarget) {
    // None with the target reached stays None and becomes a null reject; SpiderBoundary stays
    // SpiderBoundary whether or not the target was reached.
    if (targetReason != TqRectRejectReason::None || qReachedTarget) return targetReason;
    return TqRectRejectReason::PositionUnavailable;
}

std::string gServeMoveCheckResult(const TqServeEditParams& params, bool qReachedTarget,
                                  const TqFootprintRect& acceptedRect, std::string_view rejectText,
                                  const TqLayoutResult& metrics) {
    // rejectText has to be the word null or a whole reject object, since it is not quoted here.
    return "{\"schema\":\"zarn.desktop.layout.move-check.v3\"" + gEchoedIds(params) +
           ",\"reachedTarget\":" + gTruth(qReachedTarget) + ",\"acceptedRect\":" + gServePlacedRectJson(acceptedRect) +
           ",\"reject\":" + std::string(rejectText) + ",\"metrics\":" + gServeEditMetricsJson(metrics) + "}";
}

std::string gServeEditActionResult(const TqServeEditParams& params, bool qAccepted, std::string_view layoutText,
                                   std::string_view rejectText, const TqLayoutResult& metrics) {
    // layoutText is pasted unparsed, so an empty text would leave the layout member without a
    // value.
    return "{\"schema\":\"zarn.desktop.layout.edit-action.v3\"" + gEchoedIds(params) +
           ",\"action\":" + gQuoted(params.action) + ",\"dryRun\":" + gTruth(params.qDryRun) +
           ",\"accepted\":" + gTruth(qAccepted) + ",\"layout\":" + std::string(layoutText) +
           ",\"reject\":" + std::string(rejectText) + ",\"metrics\":" + gServeEditMetricsJson(metrics) + "}";
}

std::string gServeEditMetricsResult(const TqServeEditParams& params, const TqLayoutResult& metrics) {
    return "{\"schema\":\"zarn.desktop.layout.edit-metrics.v3\"" + gEchoedIds(params) +
           ",\"metrics\":" + gServeEditMetricsJson(metrics) + "}";
}

std::string gServeResultLine(std::string_view idText, std::string_view resultText) {
    // One allocation: a result of a large layout is tens of megabytes.
    constexpr std::string_view kHead = "{\"id\":";
    constexpr std::string_view kResult = ",\"result\":";
    std::string line;
    // The extra 1 is the closing brace. For id 7 and result {} the sizes are 6 + 1 + 10 + 2 + 1 =
    // 20, the exact length of the line.
    line.reserve(kHead.size() + idText.size() + kResult.size() + resultText.size() + 1);
    line.append(kHead).append(idText).append(kResult).append(resultText).push_back('}');
    return line;
}

}  // namespace zarncli
