/*
 * Answers in one straight pass whether a single mold, centred on the spider, fits the arm. Input
 * checks come first, and the first one that fails returns a failed result with its own code. The
 * rest picks an orientation, derives the footprint at that angle and compares its half diagonal
 * with two radii. The outcome is placed, beyond the envelope, or inside the envelope but beyond
 * the spider. Only these three outcomes reach the statistics step at the end.
 */
#include "layout/entry/center_fit.h"

#include <stdexcept>
#include <vector>

#include "factory/mold_orientation.h"
#include "layout/core/unplaced_summary.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"

namespace {

using tqlayout::gFailedLayoutResult;
using tqlayout::gSolverTx;

// Either field is enough: a mold with a revision but no id still counts as naming an asset, so it
// has to pass the asset check and never falls back to its plain footprint.
bool qNamesGeometryAsset(const TqMold& mold) {
    return !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
}

}  // namespace

bool qQuarterTurnSwapsAxes(std::int64_t angleMilliDeg) {
    if (angleMilliDeg % 90000 != 0) {
        throw std::invalid_argument("axis swapping requires a quarter-turn mold angle");
    }
    // The C++ remainder keeps the sign of the dividend, so 4 is added and the remainder taken
    // again to land in 0 to 3. For -90000 the quotient -1 becomes 3, and the axes swap; for 450000
    // the quotient 5 becomes 1, with the same answer.
    const std::int64_t quarter = ((angleMilliDeg / 90000) % 4 + 4) % 4;
    return quarter == 1 || quarter == 3;
}

TqLayoutResult TqSolver::gSolveCenterFit(const TqMold& mold, const TqArmSpec& arm, const TqLayoutOptions& options) {
    // The object needs a name so that it lives until the function returns; a temporary would end
    // on this line, before the radius helpers below, which are not given the options, have run.
    const tqlayout::TqLayoutRuleScope rules(options.ruleProfile);
    const bool qSingle = arm.qSingleSpider();
    // Whole micrometres: an odd diameter of 500001 gives 250000. A missing diameter passes through
    // here and is refused only further down.
    const std::int64_t spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    TqLayoutResult result;
    result.spiderRadiusUm = spiderRadiusUm;
    result.sphereRadiusUm = tqlayout::gSphereRadiusUm(arm, spiderRadiusUm);
    result.centerGapUm = tqlayout::gCenterGapUm(arm);
    // Zero unless the arm is a single-spider one with a positive riser height, so a negative
    // height never reaches the result.
    result.offsetArmRiserHeightUm = qSingle && arm.offsetArmRiserHeightUm > 0 ? arm.offsetArmRiserHeightUm : 0;
    result.requestedCount = 1;
    result.algorithm = qSingle ? L"CenterFitOffsetArm" : L"CenterFitStub";
    result.searchMode = tqlayout::gSearchModeName(options);

    // The index is -1 because the fault lies in the arm; the refusals after this one pass 0, the
    // index of the only mold.
    if (arm.gSpiderDiameterUm() < 1) {
        return gFailedLayoutResult(
            result, TqLayoutResultCode::MissingArmGeometry, TqLayoutDiagnosticCode::InvalidInput, -1,
            gSolverTx(options, L"所选模盘缺少直径数据。", L"The selected arm is missing spider diameter data."));
    }
    if (mold.footprintXUm < 1 || mold.footprintZUm < 1) {
        return gFailedLayoutResult(
            result, TqLayoutResultCode::InvalidMoldFootprint, TqLayoutDiagnosticCode::InvalidInput, 0,
            gSolverTx(options, L"模具占地尺寸缺失或无效。", L"The mold footprint is missing or invalid."));
    }
    // Written as a negation so that a NaN weight is refused too; a test for weightKg <= 0 would
    // let it through.
    if (!(mold.weightKg > 0)) {
        return gFailedLayoutResult(
            result, TqLayoutResultCode::MissingMoldWeight, TqLayoutDiagnosticCode::InvalidInput, 0,
            gSolverTx(options, L"模具重量缺失或无效。", L"The mold weight is missing or invalid."));
    }
    if (qNamesGeometryAsset(mold) && !zarncli::qTqMoldHasUsableGeometryAsset(mold)) {
        // The asset reasons stay English: they come from the geometry side, which has no
        // Chinese texts.
        return mold.geometryAsset != nullptr ? gFailedLayoutResult(result, TqLayoutResultCode::Infeasible,
                                                                   TqLayoutDiagnosticCode::GeometryAssetInvalid, 0,
                                                                   L"The mold's active shape asset is invalid.")
                                             : gFailedLayoutResult(result, TqLayoutResultCode::Infeasible,
                                                                   TqLayoutDiagnosticCode::GeometryAssetMissing, 0,
                                                                   L"The mold's active shape asset is missing.");
    }
    // A maximum of zero or less means no limit. The 0.0001 kg margin absorbs rounding: at a limit
    // of 100 kg, 100.00005 passes and 100.001 is refused.
    if (arm.maxLoadWeightKg > 0 && mold.weightKg > arm.maxLoadWeightKg + 0.0001) {
        return gFailedLayoutResult(result, TqLayoutResultCode::ExceedsWeightCapacity,
                                   TqLayoutDiagnosticCode::WeightCapacityExceeded, 0,
                                   gSolverTx(options, L"模具重量超过工作臂最大承载重量。",
                                             L"The mold weight exceeds the arm maximum load weight."));
    }

    const std::vector<TqMoldOrient> proposals = tqlayout::gTqMoldProposalOrientations(mold);
    const TqMoldOrient angle = proposals.empty() ? 0 : proposals.front();
    std::int64_t wUm = mold.footprintXUm;
    std::int64_t hUm = mold.footprintZUm;
    bool qCircle = false;
    // A copy, because the asset branch overwrites its extents for the radius helpers while the
    // statistics at the end still need the mold as it was given.
    TqMold sized = mold;
    if (!qNamesGeometryAsset(mold)) {
        // The remainder test has to come first, since qQuarterTurnSwapsAxes throws for anything
        // but a quarter turn. At 90000 a footprint of 1200 by 800 becomes 800 by 1200.
        if (angle % 90000 == 0 && qQuarterTurnSwapsAxes(angle)) std::swap(wUm, hUm);
        qCircle = mold.qCircleFootprint;
    } else {
        std::int64_t xUm = 0;
        std::int64_t zUm = 0;
        std::int64_t heightUm = 0;
        // These extents already belong to the chosen angle, so this branch must not swap the axes
        // again.
        if (!zarncli::qTqMoldEffectiveExtentsAtOrientation(mold, angle, xUm, zUm, heightUm)) {
            return gFailedLayoutResult(result, TqLayoutResultCode::InvalidMoldFootprint,
                                       TqLayoutDiagnosticCode::InvalidInput, 0,
                                       gSolverTx(options, L"模具的安装角度缺少有效几何数据。",
                                                 L"The mold mounting angle is missing valid geometry data."));
        }
        wUm = xUm;
        hUm = zUm;
        sized.footprintXUm = xUm;
        sized.footprintZUm = zUm;
        sized.heightUm = heightUm;
    }

    const std::int64_t fitRadiusUm = tqlayout::gMoldFitRadiusUm(sized, arm, spiderRadiusUm);
    const std::int64_t envelopeFitRadiusUm = tqlayout::gMoldEnvelopeFitRadiusUm(sized, arm, spiderRadiusUm);
    const double halfDiagMm = tqlayout::gFootprintHalfDiagMm(wUm, hUm, qCircle);
    result.footprintRadiusMm = halfDiagMm;
    // Radii are in micrometres and the half diagonal in millimetres, hence the division; 1e-9 mm
    // absorbs its rounding. A radius below 1 means no room at all and refuses every mold.
    const auto qWithin = [&](std::int64_t radiusUm) {
        return radiusUm >= 1 && halfDiagMm <= static_cast<double>(radiusUm) / 1000.0 + 1e-9;
    };
    // The fit radius is tried first, and the envelope radius only explains a failure. With radii
    // of 400000 and 450000, a half diagonal of 380 mm is placed, 420 mm lacks spider space and 470
    // mm exceeds the envelope.
    if (qWithin(fitRadiusUm)) {
        result.feasible = true;
        result.resultCode = TqLayoutResultCode::Feasible;
        const TqFootprintRect rect{0, 0, 0, wUm, hUm, angle, false};
        result.placedRects = {rect};
        // The same rectangle goes into both lists. oWriteLayoutEndState reads placedRects only
        // when the upper and lower lists are both empty, so the mold is still counted once.
        result.upperPlacedRects = {rect};
        result.reason = qSingle ? gSolverTx(options, L"模具居中后仍在 Offset Arm 单盘空间包络范围内。",
                                            L"The centered mold fits within the Offset Arm single-spider envelope.")
                                : gSolverTx(options, L"模具居中后仍在圆形模盘范围内。",
                                            L"The centered mold fits within the circular spider.");
    } else if (!qWithin(envelopeFitRadiusUm)) {
        result.resultCode = TqLayoutResultCode::ExceedsEnvelope;
        result.diagnostics.push_back({TqLayoutDiagnosticCode::EnvelopeExceeded, 0, 1});
        result.reason = qSingle ? gSolverTx(options, L"模具居中后超出当前 Offset Arm 空间包络允许范围。",
                                            L"The centered mold exceeds the current Offset Arm envelope.")
                                : gSolverTx(options, L"模具居中后超出当前加热室回转空间允许范围。",
                                            L"The centered mold exceeds the current rotation envelope.");
        result.unplacedRectIndexes = {0};
    } else {
        result.resultCode = TqLayoutResultCode::InsufficientSpiderSpace;
        result.diagnostics.push_back({TqLayoutDiagnosticCode::InsufficientSpiderSpace, 0, 1});
        result.reason =
            gSolverTx(options, L"模具居中后超出圆形模盘边界。", L"The centered mold crosses the spider boundary.");
        result.unplacedRectIndexes = {0};
    }
    const std::vector<TqMold> molds{mold};
    tqlayout::gFinalizeResultStats(result, &molds, &arm);
    return result;
}
