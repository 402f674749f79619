// The interactive edit methods: the move check and the edit metrics measure and probe a client's
// layout; the edit action changes it, re-solving around the molds the user did not touch.
#include <algorithm>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "layout/edit/edit_metrics.h"
#include "layout/edit/edit_moves.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// A selection that names no footprint of its pane cannot be edited; it is answered like any
// other mismatch between the request and the client's layout.
bool qSelectionValid(const TqServeEditContext& context, const TqServeEditParams& params, std::string& path,
                     std::string& rule, std::string& message) {
    const std::vector<TqFootprintRect>& pane = gServePaneRects(context.layout, params.qUpperPane);
    // rectIndex starts at -1 in the params, so an index that was not read fails here, and so does
    // any index into an empty pane. A pane of three footprints accepts 0, 1 and 2. The code after
    // this check indexes the pane without testing the range again, so an action that works on a
    // selection must pass through here first.
    if (params.rectIndex >= 0 && static_cast<std::size_t>(params.rectIndex) < pane.size()) return true;
    path = "$.params.rectIndex";
    // This rule is what turns the answer into "invalid_state" in gServeEditContextError; any other
    // rule would make it "invalid_params".
    rule = "caseLayoutIdentity";
    message = "selected layout rectangle does not exist";
    return false;
}

// The members each edit method needs, in the order they are reported when missing; the action
// decides between the added molds and the selection.
std::string gMissingEditMember(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                               std::vector<std::string_view> keys, TqServeEditParams& out) {
    // The case members are checked first, and the method's own keys only once those are complete,
    // so at most one name is returned. out.statefulCase is handed over here because the callers
    // pass it on when they answer the missing member.
    std::string missing = gServeStatefulCaseMembers(frame, reader, params, out.statefulCase);
    if (missing.empty()) missing = gServeFirstMissingMember(frame, reader, params, keys);
    return missing;
}

}  // namespace

// Asks the engine two separate questions: whether the exact target is legal, and how far the
// footprint gets towards it under the limit. The answer combines both and measures the layout with
// the footprint at the accepted place. The client's layout in the context is left as it was.
std::string gHandleServeMoveCheck(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                  const TqServeJsonValue& paramsValue, const std::string&) {
    TqServeEditParams params;
    const std::string missing = gMissingEditMember(frame, reader, paramsValue,
                                                   {"layout", "pane", "rectIndex", "targetXMm", "targetYMm"}, params);
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, &params.statefulCase);
    // The values are read only after the presence check, so an absent member gets the
    // required-member answer instead of the exception the reader would throw.
    oServeMoveCheckParams(frame, reader, paramsValue, params);
    TqServeEditContext context;
    std::string path, rule, message;
    // The order of the two tests matters: the selection is looked up in context.layout, which is
    // ready only when the build has succeeded. Both report through the same path, rule and
    // message, so one answer serves either failure.
    if (!qBuildServeEditContext(params, context, path, rule, message) ||
        !qSelectionValid(context, params, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    const TqLayoutRuleProfile& rules = context.settings.ruleProfile;
    const TqFootprintRect selected = gServePaneRects(context.layout, params.qUpperPane)[params.rectIndex];
    // No spider reaches the position limit, so clamping a wild target changes no answer and keeps
    // the arithmetic of the move defined.
    const std::int64_t targetXUm = std::clamp(params.targetXUm, -kServePositionLimitUm, kServePositionLimitUm);
    // With the limit at 100000000 µm, a target of 250000000 becomes 100000000 and one of
    // -250000000 becomes -100000000. The clamped values are used from here on, also when deciding
    // whether the target was reached.
    const std::int64_t targetYUm = std::clamp(params.targetYUm, -kServePositionLimitUm, kServePositionLimitUm);
    // Starting from a copy of the selected footprint keeps its mold, size and angle; only the
    // position differs in the probe.
    TqFootprintRect target = selected;
    target.xUm = targetXUm;
    target.yUm = targetYUm;
    // Judges the target position itself, independently of where the limited move below ends up.
    const TqRectRejectReason fullReason =
        gRectRejectReasonForEdit(context.layout, context.molds, context.arm, params.qUpperPane, params.rectIndex,
                                 target, context.clearanceUm, &rules, nullptr, nullptr);
    const TqFootprintRect accepted =
        gMoveRectWithLimitForEdit(context.layout, context.molds, context.arm, params.qUpperPane, params.rectIndex,
                                  targetXUm, targetYUm, context.clearanceUm, &rules, nullptr, nullptr);
    // An exact comparison in whole micrometres: a footprint that stops 1 µm short on either axis
    // counts as not reached.
    const bool qReached = accepted.xUm == targetXUm && accepted.yUm == targetYUm;
    const TqRectRejectReason reason = gServeMoveCheckReason(fullReason, qReached);

    // A copy is edited because the context stays the record of what the client holds. The
    // footprint has to be replaced before the metrics are recomputed, or they would describe the
    // old position.
    TqLayoutResult measured = context.layout;
    gServePaneRects(measured, params.qUpperPane)[params.rectIndex] = accepted;
    oRecomputeLayoutEditMetrics(measured, context.molds, context.arm, rules, context.clearanceUm);
    // The metrics belong to the accepted position, not to the requested one, so after a shortened
    // move they match the footprint that is returned with them.
    return gServeResultLine(
        idText, gServeMoveCheckResult(params, qReached, accepted, gServeRectReject(params, reason), measured));
}

// Needs no selection and does no measuring of its own: building the context already recomputes the
// metrics of the client's layout, so that layout is answered directly.
std::string gHandleServeEditMetrics(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& paramsValue, const std::string&) {
    TqServeEditParams params;
    const std::string missing = gMissingEditMember(frame, reader, paramsValue, {"layout"}, params);
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, &params.statefulCase);
    oServeStatefulLayoutInput(frame, reader, paramsValue, params);
    TqServeEditContext context;
    std::string path, rule, message;
    if (!qBuildServeEditContext(params, context, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    return gServeResultLine(idText, gServeEditMetricsResult(params, context.layout));
}

// A refused action is still a result line, not an error line. It returns params.layoutText, the
// client's own JSON, unchanged, so a refusal brings no rounding or reordering into the layout.
// metricsLayout supplies only the figures beside it.
std::string gServeRejectedEditAction(std::string_view idText, const TqServeEditParams& params,
                                     const TqLayoutResult& metricsLayout, std::string_view code,
                                     std::string_view message, std::string_view extraMembers) {
    return gServeResultLine(
        idText, gServeEditActionResult(params, false, params.layoutText,
                                       gServeEditReject(params, code, message, extraMembers), metricsLayout));
}

namespace {

std::string gAcceptedEditAction(std::string_view idText, const TqServeEditParams& params,
                                const TqLayoutResult& edited) {
    // The edited layout is serialised afresh in millimetres, unlike a refusal, which echoes the
    // client's text. The literal "null" fills the place where a refusal puts its reject object.
    return gServeResultLine(
        idText,
        gServeEditActionResult(params, true, gServeLayoutJson(edited, TqLengthUnit::Millimetres), "null", edited));
}

// The re-solve's own reason, in the case's language, or the fixed English message.
std::string gReasonOr(const TqLayoutResult& result, const char* fallback) {
    return result.reason.empty() ? std::string(fallback) : gUtf8FromWide(result.reason);
}

// A re-solved layout is taken only when it honoured every constraint.
std::string gResolvedAction(std::string_view idText, const TqServeEditParams& params, const TqServeEditContext& context,
                            const TqLayoutResult& edited, const char* code, const char* fallback) {
    // When a constraint was not met, the failed attempt contributes only its reason. The layout
    // and the metrics in the answer come from the client's state, so the two still agree.
    if (edited.feasible) return gAcceptedEditAction(idText, params, edited);
    return gServeRejectedEditAction(idText, params, context.layout, code, gReasonOr(edited, fallback), "");
}

// Call only after qSelectionValid has accepted the params, since the index is not checked here.
// The reference points into context.layout and is valid as long as the context lives and that pane
// is not changed.
const TqFootprintRect& gSelected(const TqServeEditContext& context, const TqServeEditParams& params) {
    return gServePaneRects(context.layout, params.qUpperPane)[static_cast<std::size_t>(params.rectIndex)];
}

std::string gPlaceAddedAction(std::string_view idText, const TqServeEditParams& params,
                              const TqServeEditContext& context) {
    // The rule profile, search profile and language flag come from the case's settings, so the
    // added molds are placed under the same rules as the rest of the request.
    const TqLayoutOptions options{context.settings.ruleProfile, context.settings.searchProfile,
                                  context.settings.qIsChinese};
    TqLayoutResult edited = gPlaceAdditionalMoldsKeepingCurrent(context.layout, context.molds, context.arm,
                                                                params.addedMoldIndexes, options, context.clearanceUm);
    oRebuildServeEndPlacements(context, edited);  // in factory mold indexes, like every answer's end state
    return gAcceptedEditAction(idText, params, edited);
}

std::string gSpiderMoveAction(std::string_view idText, const TqServeEditParams& params,
                              const TqServeEditContext& context) {
    // Any action other than "toUpper" counts as a move to the lower pane here; the caller has
    // already taken out placeAdded, rotate and makeRoom.
    const bool qTargetUpper = params.action == "toUpper";
    // A single-spider arm has no second pane to move to, and a mold already on the target pane has
    // nowhere to go: qUpperPane true with "toUpper" is refused. Both are settled before a solve is
    // spent on them.
    if (context.arm.qSingleSpider() || params.qUpperPane == qTargetUpper) {
        return gServeRejectedEditAction(idText, params, context.layout, "invalid_selection",
                                        "Selected mold cannot move to the requested spider", "");
    }
    std::vector<TqPlacementConstraint> constraints;
    oBuildPlacementConstraintsForPaneMove(context.layout, params.qUpperPane, params.rectIndex, qTargetUpper,
                                          constraints);
    return gResolvedAction(idText, params, context, gSolveServeEditConstrained(context, constraints),
                           "repack_infeasible", "Target spider cannot be repacked");
}

}  // namespace

// Tries the cheap way first: the mold is turned about its centre and, if it fits there, every
// other footprint stays where it is. Only when it does not fit is the layout solved again with
// constraints. A turn the mold does not allow is refused before either attempt.
std::string gHandleServeRotateAction(std::string_view idText, const TqServeEditParams& params,
                                     const TqServeEditContext& context, std::int32_t* resolveCounter) {
    const TqFootprintRect& selected = gSelected(context, params);
    // moldIndex is a position in context.molds, not a factory index, so it can be used directly
    // here.
    const TqMold& mold = context.molds[static_cast<std::size_t>(selected.moldIndex)];
    const TqRectRotation turn = gRotateRectAtCenter(selected, mold);
    // A status other than 0 means there is no next orientation, so turn.rect must not be used past
    // this point.
    if (turn.status != 0) {
        return gServeRejectedEditAction(idText, params, context.layout, "orientation_not_licensed",
                                        "The mold does not license a successor for this orientation", "");
    }
    const std::int32_t angle = turn.rect.angleMilliDeg;
    // Angles are in thousandths of a degree: 0 and 90000 (90 degrees) pass without consulting the
    // geometry. Any other, such as 45000, needs a geometry asset that enables exactly that angle.
    // The asset pointer is tested first because a mold may have none.
    if (angle != 0 && angle != 90000 &&
        !(mold.geometryAsset && qTqGeometryOrientationEnabled(*mold.geometryAsset, angle))) {
        return gServeRejectedEditAction(idText, params, context.layout, "orientation_not_licensed",
                                        "The successor orientation is not enabled for this mold", "");
    }
    const TqLayoutRuleProfile& rules = context.settings.ruleProfile;
    // Checks the turned footprint against the layout as it stands, with rectIndex naming the
    // footprint it replaces.
    if (qRectFeasibleForEdit(context.layout, context.molds, context.arm, params.qUpperPane, params.rectIndex, turn.rect,
                             context.clearanceUm, &rules, nullptr, nullptr)) {
        TqLayoutResult edited = context.layout;
        gServePaneRects(edited, params.qUpperPane)[static_cast<std::size_t>(params.rectIndex)] = turn.rect;
        oRecomputeLayoutEditMetrics(edited, context.molds, context.arm, rules, context.clearanceUm);
        oRebuildServeEndPlacements(context, edited);  // the end state carries the new angle
        return gAcceptedEditAction(idText, params, edited);
    }
    // Counts only the rotations that did not fit in place. The pointer is optional, and
    // gHandleServeEditAction passes null.
    if (resolveCounter != nullptr) ++*resolveCounter;
    std::vector<TqPlacementConstraint> constraints;
    // The turned footprint, not the original one, goes into the constraints, so the new solve
    // works towards the new angle.
    oBuildPlacementConstraintsForRotate(context.layout, params.qUpperPane, params.rectIndex, turn.rect, constraints);
    return gResolvedAction(idText, params, context, gSolveServeEditConstrained(context, constraints),
                           "repack_infeasible", "Cannot repack after rotation");
}

// Unlike the rotate action, this goes straight to a constrained solve without first testing
// whether the new angle fits in place. The angle comes from the request instead of being the
// mold's next orientation.
std::string gHandleServeMakeRoomAction(std::string_view idText, const TqServeEditParams& params,
                                       const TqServeEditContext& context) {
    const TqFootprintRect& selected = gSelected(context, params);
    const TqMold& mold = context.molds[static_cast<std::size_t>(selected.moldIndex)];
    const TqMoldOrient targetAngle = gTqCheckedMoldOrient(params.targetAngleMilliDeg);
    TqFootprintRect target;
    // The footprint is derived from the mold at the requested angle, about the present centre. If
    // that fails, target holds nothing usable, so the refusal has to come before the constraints
    // are built.
    if (!qSetRectAngleAtCenterForEdit(selected, mold, targetAngle, target)) {
        return gServeRejectedEditAction(idText, params, context.layout, "angle_authority_unavailable",
                                        "The requested angle has no exact geometry authority for this mold", "");
    }
    std::vector<TqPlacementConstraint> constraints;
    oBuildPlacementConstraintsForMakeRoom(context.layout, params.qUpperPane, params.rectIndex, target, constraints);
    return gResolvedAction(idText, params, context, gSolveServeEditConstrained(context, constraints),
                           "make_room_infeasible", "Cannot make room for the requested angle");
}

// Works in stages: members present, values read, context built, selection checked, action
// dispatched. Each stage relies on the one before, and the first that fails gives the answer.
std::string gHandleServeEditAction(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& paramsValue, const std::string&) {
    TqServeEditParams params;
    std::string missing = gMissingEditMember(frame, reader, paramsValue, {"layout", "action", "dryRun"}, params);
    if (missing.empty()) {
        // The action is read ahead of the full parameter reader because it decides which further
        // members are required. This happens only once "action" is known to be present. A "rotate"
        // without "pane", for example, is answered as missing "pane".
        const bool qAdded = TqServeJsonObject(frame, reader, paramsValue).gText("action") == "placeAdded";
        missing = gServeFirstMissingMember(frame, reader, paramsValue,
                                           qAdded ? std::vector<std::string_view>{"addedMoldIndexes"}
                                                  : std::vector<std::string_view>{"pane", "rectIndex"});
    }
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, &params.statefulCase);
    oServeEditActionParams(frame, reader, paramsValue, params);
    TqServeEditContext context;
    std::string path, rule, message;
    if (!qBuildServeEditContext(params, context, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    // Has to branch off before the selection check: placeAdded does not require rectIndex, and the
    // default of -1 would be refused there.
    if (params.action == "placeAdded") return gPlaceAddedAction(idText, params, context);
    if (!qSelectionValid(context, params, path, rule, message)) {
        return gServeEditContextError(idText, params, path, rule, message);
    }
    if (params.action == "rotate") return gHandleServeRotateAction(idText, params, context, nullptr);
    if (params.action == "makeRoom") {
        // The one range the action's own reader leaves open, refused where the angle stands. An
        // absent angle reads as 0, which is in range, so the params' own offset is never used.
        const TqServeJsonObject members(frame, reader, paramsValue);
        const TqServeJsonValue* angle = members.gFind("targetAngleMilliDeg");
        // The returned orientation is dropped; the call is made for its refusal of an angle out of
        // range. It comes before the action, which converts the same number again without knowing
        // its place in the request.
        gServeCheckedMoldOrient(params.targetAngleMilliDeg, angle != nullptr ? angle->begin : paramsValue.begin);
        return gHandleServeMakeRoomAction(idText, params, context);
    }
    return gSpiderMoveAction(idText, params, context);
}

}  // namespace zarncli
