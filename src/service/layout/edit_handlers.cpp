// The interactive edit methods that measure and probe a client's layout without re-solving it:
// the move check and the edit metrics.
#include "layout/edit/edit_metrics.h"
#include "layout/edit/edit_moves.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"

namespace zarncli {

namespace {

// A selection that names no footprint of its pane cannot be edited; it is answered like any
// other mismatch between the request and the client's layout.
bool qSelectionValid(const TqServeEditContext& context, const TqServeEditParams& params, std::string& path,
                     std::string& rule, std::string& message) {
    const std::vector<TqFootprintRect>& pane = gServePaneRects(context.layout, params.qUpperPane);
    if (params.rectIndex >= 0 && static_cast<std::size_t>(params.rectIndex) < pane.size()) return true;
    path = "$.params.rectIndex";
    rule = "caseLayoutIdentity";
    message = "rectIndex does not address a placed rectangle of the selected pane";
    return false;
}

}  // namespace

std::string gHandleServeMoveCheck(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                  const TqServeJsonValue& paramsValue, const std::string&) {
    TqServeEditParams params;
    oServeMoveCheckParams(frame, reader, paramsValue, params);
    TqServeEditContext context;
    std::string path, rule, message;
    if (!qBuildServeEditContext(params, context, path, rule, message) ||
        !qSelectionValid(context, params, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    const TqLayoutRuleProfile& rules = context.settings.ruleProfile;
    const TqFootprintRect selected = gServePaneRects(context.layout, params.qUpperPane)[params.rectIndex];
    TqFootprintRect target = selected;
    target.xUm = params.targetXUm;
    target.yUm = params.targetYUm;
    const TqRectRejectReason fullReason =
        gRectRejectReasonForEdit(context.layout, context.molds, context.arm, params.qUpperPane, params.rectIndex,
                                 target, context.clearanceUm, &rules, nullptr, nullptr);
    const TqFootprintRect accepted =
        gMoveRectWithLimitForEdit(context.layout, context.molds, context.arm, params.qUpperPane, params.rectIndex,
                                  params.targetXUm, params.targetYUm, context.clearanceUm, &rules, nullptr, nullptr);
    const bool qReached = accepted.xUm == params.targetXUm && accepted.yUm == params.targetYUm;
    // A target feasible by itself that the straight path cannot reach is simply not available.
    const TqRectRejectReason reason =
        fullReason != TqRectRejectReason::None || qReached ? fullReason : TqRectRejectReason::PositionUnavailable;

    TqLayoutResult measured = context.layout;
    gServePaneRects(measured, params.qUpperPane)[params.rectIndex] = accepted;
    oRecomputeLayoutEditMetrics(measured, context.molds, context.arm, rules, context.clearanceUm);
    return gServeResultLine(
        idText, gServeMoveCheckResult(params, qReached, accepted, gServeRectReject(params, reason), measured));
}

std::string gHandleServeEditMetrics(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& paramsValue, const std::string&) {
    TqServeEditParams params;
    oServeStatefulLayoutInput(frame, reader, paramsValue, params);
    TqServeEditContext context;
    std::string path, rule, message;
    if (!qBuildServeEditContext(params, context, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    return gServeResultLine(idText, gServeEditMetricsResult(params, context.layout));
}

}  // namespace zarncli
