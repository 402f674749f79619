/*
 * Turns the raw case and layout texts of an edit request into a checked working context, and
 * offers the helpers that edits use on it. The param readers fill the edit params; the case
 * builder then resolves the arm and the list of target molds, and the full builder checks the
 * client's layout against them and recomputes its geometry and metrics. A footprint's moldIndex is
 * a position in that target list, not a factory index, and the code depends on this throughout.
 * Builders return false with path, rule and message set, or let exceptions from the readers
 * through; in both cases the context may be half filled and must not be used.
 */
#include "service/layout/edit_context.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "factory/layout_case.h"
#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "foundation/json_scanners.h"
#include "geometry/imported_angle.h"
#include "layout/edit/edit_metrics.h"
#include "layout/entry/center_fit.h"
#include "layout/entry/layout_solver.h"
#include "service/client_layout_reader.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

constexpr const char* kIdentityRule = "caseLayoutIdentity";

// Fills the three error texts and returns false, so a check can return its result directly. The
// rule is the same for each such failure, and gServeEditContextError recognises it later.
bool qFail(std::string& path, std::string& rule, std::string& message, std::string pathText, const char* text) {
    path = std::move(pathText);
    rule = kIdentityRule;
    message = text;
    return false;
}

// Keeps the low 32 bits: -1 stays -1, and 4294967297 becomes 1. Indexes read this way still need a
// range check where they are used.
std::int32_t gLow32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// One pane's footprints against the case: each mold once over both panes, each footprint the
// size its mold has at its angle. Positions are the edit's business, not checked here.
bool qCheckPaneRects(const std::string& listPath, std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds,
                     std::unordered_set<std::int32_t>& seen, TqImportedAngleAuthorityRegistry& registry,
                     std::string& path, std::string& rule, std::string& message) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        TqFootprintRect& rect = rects[i];
        const std::string rectPath = listPath + "[" + std::to_string(i) + "]";
        // The sign is tested before the cast, since -1 as an unsigned size would be a huge number.
        // The seen set is shared by the calls for both panes, which is how a mold placed once in
        // each pane is caught.
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size() ||
            seen.contains(rect.moldIndex)) {
            return qFail(path, rule, message, rectPath + ".moldIndex",
                         "layout rectangle moldIndex is invalid or duplicated");
        }
        // Beyond the pose range no spider exists, and integer work on such positions could overflow.
        if (rect.xUm < -kServePositionLimitUm || rect.xUm > kServePositionLimitUm) {
            return qFail(path, rule, message, rectPath + ".xMm", "layout rectangle position is out of range");
        }
        if (rect.yUm < -kServePositionLimitUm || rect.yUm > kServePositionLimitUm) {
            return qFail(path, rule, message, rectPath + ".yMm", "layout rectangle position is out of range");
        }
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        const std::int32_t angle = rect.angleMilliDeg;
        // Three cases follow: a licensed angle on a mold without a geometry asset takes its size
        // from the footprint, a licensed angle with an asset or a manually authorised angle takes
        // it from the authority extents, and another angle is refused.
        const bool qPermitted = qTqMoldOrientationLicensed(mold, angle);
        std::int64_t w = 0, h = 0;
        if (qPermitted && !mold.geometryAsset) {
            // A mold of 400000 by 300000 that is turned so its axes swap must have a footprint
            // 300000 wide and 400000 high.
            const bool qSwap = qQuarterTurnSwapsAxes(angle);  // throws for an angle off the quarter turns
            w = qSwap ? mold.footprintZUm : mold.footprintXUm;
            h = qSwap ? mold.footprintXUm : mold.footprintZUm;
        } else if (qPermitted || qTqMoldManualAngleAuthorized(mold, angle)) {
            // Needed as an output of the extents call; only the width and height are compared with
            // the footprint.
            std::int64_t height = 0;
            if (!qTqMoldAuthorityExtentsAtOrientation(mold, angle, w, h, height, &registry, true)) {
                return qFail(path, rule, message, rectPath,
                             "layout rectangle angle has no usable authoritative extents");
            }
        } else {
            return qFail(path, rule, message, rectPath + ".angleMilliDeg",
                         "layout rectangle angle is not licensed by the active shape");
        }
        // The match is exact to the micrometre, with no tolerance for rounding by the client.
        if (rect.wUm != w || rect.hUm != h) {
            return qFail(path, rule, message, rectPath, "layout rectangle dimensions do not match its case mold");
        }
        // Recorded only once the footprint has passed every check. The circle flag on the next
        // line is taken from the mold, overwriting what the client's layout said.
        seen.insert(rect.moldIndex);
        rect.qCircle = qTqMoldAuthorityCircle(mold);
    }
    return true;
}

}  // namespace

// An arm reference with negative indexes names no arm, so a context that has not read a case
// cannot be mistaken for one that uses machine 0, arm 0.
TqServeEditContext::TqServeEditContext() { request.arm = {-1, -1}; }

// The layout is kept as its source text and not parsed here; qBuildServeEditContext reads it
// later. A missing layout throws.
void oServeStatefulLayoutInput(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                               TqServeEditParams& out) {
    oServeStatefulCase(frame, reader, params, out.statefulCase);
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue& layout = object.gRequired("layout");
    out.layoutText = std::string(frame.substr(layout.begin, layout.end - layout.begin));
}

void oServeSelectionParams(std::string_view frame, const TqServeJsonReader& reader,
                           const std::vector<TqServeJsonMember>& members, TqServeEditParams& out) {
    const TqServeJsonObject object(frame, reader, members);
    // Any pane text other than upper2d selects the lower pane. The index is not checked against
    // that pane, because the layout has not been read yet.
    out.qUpperPane = object.gText("pane") == "upper2d";
    out.rectIndex = gLow32(object.gInteger("rectIndex"));
}

namespace {

// Parses the object's members once, so that several readers can share the list instead of scanning
// the params, which include the whole case and layout, again for each.
std::vector<TqServeJsonMember> gMembers(const TqServeJsonReader& reader, const TqServeJsonValue& params) {
    if (params.kind != TqServeJsonKind::Object) {
        TqServeJsonReader::oThrowParseError("JSON value must be an object", params.begin);
    }
    std::vector<TqServeJsonMember> members;
    // The offset is a copy because parsing moves it forward.
    std::uint64_t offset = params.begin;
    reader.gParseValue(offset, 0, &members);
    return members;
}

}  // namespace

void oServeMoveCheckParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           TqServeEditParams& out) {
    oServeStatefulLayoutInput(frame, reader, params, out);
    const std::vector<TqServeJsonMember> members = gMembers(reader, params);
    oServeSelectionParams(frame, reader, members, out);
    const TqServeJsonObject object(frame, reader, members);
    // Both target coordinates are required and are converted from millimetres to the micrometres
    // used by the footprints.
    out.targetXUm = gServeMillimetres(reader, object.gRequired("targetXMm"));
    out.targetYUm = gServeMillimetres(reader, object.gRequired("targetYMm"));
}

void oServeEditActionParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                            TqServeEditParams& out) {
    oServeStatefulLayoutInput(frame, reader, params, out);
    const std::vector<TqServeJsonMember> members = gMembers(reader, params);
    const TqServeJsonObject object(frame, reader, members);
    out.action = object.gText("action");
    out.qDryRun = object.gBool("dryRun");
    // Placing added molds works on a list of molds and has no selected footprint, so pane and
    // rectIndex are neither required nor read. Every other action, known or not, needs them.
    if (out.action == "placeAdded") {
        const TqServeJsonValue& added = object.gRequired("addedMoldIndexes");
        if (added.kind != TqServeJsonKind::Array) {
            TqServeJsonReader::oThrowParseError("JSON value must be an array", added.begin);
        }
        // Indexes are appended, so out should arrive with an empty list.
        for (const TqServeJsonValue& item : reader.gArrayItems(added)) {
            out.addedMoldIndexes.push_back(gLow32(gServeInteger(reader, item)));
        }
    } else {
        oServeSelectionParams(frame, reader, members, out);
    }
    // Optional: without it the field keeps the value it had in out.
    if (const TqServeJsonValue* angle = object.gFind("targetAngleMilliDeg")) {
        out.targetAngleMilliDeg = gLow32(gServeInteger(reader, *angle));
    }
}

// An empty string means the context is ready; otherwise the text is the complete error answer. A
// thrown case error names the case as a whole, while a refused one carries the path of the member
// at fault.
std::string gServeEditCaseContextRefusal(std::string_view caseText, std::string_view idText,
                                         TqServeEditContext& context) {
    std::string path, rule, message;
    try {
        if (qBuildServeEditCaseContext(caseText, context, path, rule, message)) return std::string();
    } catch (const std::exception& error) {
        return gServeError(idText, "invalid_params", error.what(),
                           gServeValidationParams("$.params.case", "zarn.layout.case.v3"));
    }
    return gServeError(idText, "invalid_params", message, gServeValidationParams(path, rule));
}

// Changes arm only when it returns Selected on an offset arm. A straight arm accepts just riser 0
// and stays as it is.
TqServeEditRiser gSelectServeEditRiser(TqArmSpec& arm, std::int64_t riserUm) {
    if (arm.armType != TqArmType::OffsetArm) {
        return riserUm == 0 ? TqServeEditRiser::Selected : TqServeEditRiser::OnStraightArm;
    }
    const std::vector<std::int64_t>& risers = arm.offsetArmRiserHeightsUm;
    // Riser 0 is passed on without being looked up. With heights 100000 and 150000 on offer,
    // 120000 answers NotOffered.
    if (riserUm != 0 && std::find(risers.begin(), risers.end(), riserUm) == risers.end()) {
        return TqServeEditRiser::NotOffered;
    }
    arm = arm.gWithOffsetArmRiser(riserUm);
    return TqServeEditRiser::Selected;
}

// Works in dependent steps: the request names a machine and arm, the arm leads to its
// specification, and the begin, remove and add lists give the target molds. The settings are
// filled by the same read as the request.
bool qBuildServeEditCaseContext(std::string_view caseText, TqServeEditContext& context, std::string& path,
                                std::string& rule, std::string& message) {
    context.request = gLayoutRequestFromJsonText(caseText, &context.settings, nullptr, context.factory);
    const TqArmRef& ref = context.request.arm;
    const TqMachine* machine = context.factory.machineManager.gMachine(ref.iTqMachine);
    // The machine pointer is tested first, as the arm count is read through it; the range test
    // also protects the array access below.
    if (machine == nullptr || ref.iArm < 0 || ref.iArm >= machine->gArmCount()) {
        return qFail(path, rule, message, "$.params.case.request.arm", "case does not resolve to one machine arm");
    }
    const TqArmSpec* spec =
        context.factory.armSpecMaster.gArmSpec(machine->arms[static_cast<std::size_t>(ref.iArm)].jTqArmSpec);
    if (spec == nullptr) {
        return qFail(path, rule, message, "$.params.case.request.arm",
                     "case machine arm does not resolve to arm geometry");
    }
    // A copy, so a later change of the riser or of the active arm stays within this context and
    // leaves the factory's specification alone.
    context.arm = *spec;

    // Molds already on the arm and not removed come first in their begin order, followed by the
    // added ones. Begin 0, 1, 2 with 1 removed and 5 added gives 0, 2, 5, so a footprint with
    // moldIndex 2 means factory mold 5. Changing this order would attach footprints to the wrong
    // molds.
    context.targetMoldIndexes.clear();
    const std::vector<std::int32_t>& removed = context.request.removeITqMolds;
    for (const TqMoldPlacement& placement : context.request.begin) {
        if (std::find(removed.begin(), removed.end(), placement.iTqMold) == removed.end()) {
            context.targetMoldIndexes.push_back(placement.iTqMold);
        }
    }
    context.targetMoldIndexes.insert(context.targetMoldIndexes.end(), context.request.addITqMolds.begin(),
                                     context.request.addITqMolds.end());
    context.molds.clear();
    std::unordered_set<std::int32_t> taken;
    for (const std::int32_t index : context.targetMoldIndexes) {
        const TqMold* mold = context.factory.moldManager.gMold(index);
        // The insert fails on a repeat, so a mold that is kept and also added is refused. Without
        // this, one factory mold would have two positions in the list.
        if (mold == nullptr || !taken.insert(index).second) {
            return qFail(path, rule, message, "$.params.case.request", "case target molds are invalid or duplicated");
        }
        // Appended in step with targetMoldIndexes, so both lists share the same positions.
        context.molds.push_back(*mold);
    }
    return true;
}

// The order matters: the client's own figures are saved first, the footprints are checked before
// anything is derived from them, and the arm is settled before the radii and gap that depend on
// it. On success the layout holds recomputed values, and the client fields hold what was sent.
bool qBuildServeEditContext(const TqServeEditParams& params, TqServeEditContext& context, std::string& path,
                            std::string& rule, std::string& message) {
    if (!qBuildServeEditCaseContext(params.statefulCase.caseText, context, path, rule, message)) return false;
    TqLayoutResult& layout = context.layout;
    oServeLayoutResult(params.layoutText, layout);
    // Saved because the steps below overwrite these fields in the layout. Callers compare the two,
    // as the edit assessment does for the radius and end placements.
    context.clientEndPlacements = layout.endPlacements;
    context.clientSpiderRadiusUm = layout.spiderRadiusUm;
    context.clientSphereRadiusUm = layout.sphereRadiusUm;
    context.clientCenterGapUm = layout.centerGapUm;
    // The count covers all target molds, placed or not: with three targets it must be 3 even if
    // only two footprints exist.
    if (static_cast<std::size_t>(layout.requestedCount) != context.molds.size() || layout.requestedCount < 0) {
        return qFail(path, rule, message, "$.params.layout.requestedCount",
                     "layout requestedCount does not match the case target molds");
    }

    std::unordered_set<std::int32_t> seen;
    seen.reserve(context.molds.size());
    TqImportedAngleAuthorityRegistry registry;
    // Footprints that only the combined list holds become the upper pane below, so they are
    // checked like the pane lists first.
    const bool qCombinedOnly = layout.upperPlacedRects.empty() && layout.lowerPlacedRects.empty();
    // In this case both pane lists are empty, so the checks after it visit nothing and cannot
    // report these footprints as duplicates.
    if (qCombinedOnly && !qCheckPaneRects("$.params.layout.placedRects", layout.placedRects, context.molds, seen,
                                          registry, path, rule, message)) {
        return false;
    }
    if (!qCheckPaneRects("$.params.layout.upperPlacedRects", layout.upperPlacedRects, context.molds, seen, registry,
                         path, rule, message) ||
        !qCheckPaneRects("$.params.layout.lowerPlacedRects", layout.lowerPlacedRects, context.molds, seen, registry,
                         path, rule, message)) {
        return false;
    }
    // Runs after the checks, since the end placements below are built from the pane lists it
    // leaves behind.
    oSyncDualPlacedRects(layout);

    oRebuildServeEndPlacements(context, layout);
    // Replaces the arm with the one that applies to this layout; the next three lines and the
    // metrics all read the replaced one.
    context.arm = gLayoutActiveArm(layout, context.arm);
    layout.spiderRadiusUm = context.arm.gSpiderDiameterUm() / 2;
    layout.sphereRadiusUm = gLayoutSphereRadiusUm(layout, context.arm);
    layout.centerGapUm = gLayoutCenterGapUm(layout, context.arm);
    // Read from the client's layout before the metrics are recomputed, and kept as the clearance
    // at which later edits are measured and solved again.
    context.clearanceUm = layout.clearanceMetrics.solveClearance;
    oRecomputeLayoutMetrics(layout, context.molds, &context.arm);
    const TqLayoutRuleProfile& rules = context.settings.ruleProfile;
    // Minimum and target come from the case's rules, while the clearance passed last is the
    // layout's own, which may differ from both.
    oUpdateClearanceMetrics(layout, {rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm},
                            context.clearanceUm);
    return true;
}

// Must be called again after a change to the pane lists, as the placements are a copy of them in
// factory terms.
void oRebuildServeEndPlacements(const TqServeEditContext& context, TqLayoutResult& result) {
    result.endPlacements.clear();
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : gServePaneRects(result, qUpper)) {
            // Translates the list position to the factory index; with targets 0, 2, 5, moldIndex 1
            // gives 2. The checked access throws for a position outside the list instead of
            // reading past it.
            const std::int32_t factoryIndex = context.targetMoldIndexes.at(static_cast<std::size_t>(rect.moldIndex));
            result.endPlacements.push_back({factoryIndex, rect.angleMilliDeg, {qUpper, rect.xUm, rect.yUm}});
        }
    }
}

// Returns a reference into the result, so a change to the list changes the layout itself.
std::vector<TqFootprintRect>& gServePaneRects(TqLayoutResult& result, bool qUpper) {
    return qUpper ? result.upperPlacedRects : result.lowerPlacedRects;
}

const std::vector<TqFootprintRect>& gServePaneRects(const TqLayoutResult& result, bool qUpper) {
    return qUpper ? result.upperPlacedRects : result.lowerPlacedRects;
}

// Exact comparison in micrometres and millidegrees. The circle flag is left out because it follows
// from the mold.
bool qSameServeLayoutRect(const TqFootprintRect& a, const TqFootprintRect& b) {
    return a.moldIndex == b.moldIndex && a.xUm == b.xUm && a.yUm == b.yUm && a.wUm == b.wUm && a.hUm == b.hUm &&
           a.angleMilliDeg == b.angleMilliDeg;
}

// Uses the context's clearance, not one stored in the result, so every edit is measured on the
// same terms.
void oRecomputeServeEditMetrics(const TqServeEditContext& context, TqLayoutResult& result) {
    oRecomputeLayoutEditMetrics(result, context.molds, context.arm, context.settings.ruleProfile, context.clearanceUm);
}

TqLayoutResult gSolveServeEditConstrained(const TqServeEditContext& context,
                                          const std::vector<TqPlacementConstraint>& constraints) {
    // The settings are copied because the context is shared and its rules must survive the solve.
    TqSolverSettings settings = context.settings;
    const std::int64_t clearance = std::max<std::int64_t>(context.clearanceUm, 0);
    // Minimum and target are set to the same value, so the solver gets a single clearance rather
    // than a range. A context clearance of 8000 makes both 8000; a negative one makes both 0.
    settings.ruleProfile.moldToMoldClearanceMinUm = clearance;
    settings.ruleProfile.moldToMoldClearanceTargetUm = clearance;
    const TqLayoutSolver solver(context.factory);
    TqLayoutResult result = solver.gSolveConstrained(context.request, constraints, &settings);
    // Measures the result against the case's original rules in the context, not the narrowed copy
    // used for solving.
    oRecomputeServeEditMetrics(context, result);
    return result;
}

std::string gServeEditContextError(std::string_view idText, const TqServeEditParams& params, std::string_view path,
                                   std::string_view rule, std::string_view message) {
    // Compares the text, not the pointer. A layout or case that fails the identity checks is
    // answered as invalid_state, and any other rule as invalid_params.
    const std::string_view code = rule == kIdentityRule ? "invalid_state" : "invalid_params";
    return gServeError(idText, code, message, gServeValidationParams(path, rule, &params.statefulCase));
}

}  // namespace zarncli
