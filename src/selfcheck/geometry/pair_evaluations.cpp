/*
 * Turns a few numbers into a two-footprint layout and returns what the production code says about
 * it. Most of the pairs are built as rects, wrapped into a feasible layout and sent through one
 * evaluation call with fixed trailing arguments. The band layout instead runs the metrics and the
 * geometry policy on the result itself, and the box twins compare two bare rects without molds or
 * an arm.
 */
#include "selfcheck/geometry/pair_evaluations.h"

#include <algorithm>
#include <cmath>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

std::int64_t gMicrometres(double mm) { return std::llround(mm * 1000.0); }  // halves away from zero

// A null asset leaves the mold unbound, with just its footprint and height set.
TqMold gFixtureMold(std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                    const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold;
    mold.footprintXUm = xUm;
    mold.footprintZUm = zUm;
    mold.heightUm = heightUm;
    if (asset != nullptr) oBindGeometryAssetFixture(mold, asset);
    return mold;
}

// The radii of 5000000 are half the diameters of gWideStraightArm, so layout and arm describe the
// same reach. When the flag is false the result code keeps its default value, which is how the
// mixed pair is evaluated.
TqLayoutResult gFixtureResult(std::vector<TqFootprintRect> upper, bool qResultCode) {
    TqLayoutResult result;
    result.feasible = true;
    if (qResultCode) result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = 5000000;
    result.sphereRadiusUm = 5000000;
    result.upperPlacedRects = std::move(upper);
    return result;
}

// Width and depth are copied from the mold whatever the angle: a 200 by 100 mm mold at 90000 still
// gets w 200000 and h 100000, and the turn is carried by the angle alone.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, const TqMold& mold,
                      std::int32_t angleMilliDeg = 0) {
    return {.moldIndex = moldIndex,
            .xUm = xUm,
            .yUm = yUm,
            .wUm = mold.footprintXUm,
            .hUm = mold.footprintZUm,
            .angleMilliDeg = angleMilliDeg};
}

TqGeometryEvaluation gEvaluate(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                               const TqLayoutRuleProfile& ruleProfile) {
    return gEvaluateLayoutGeometry(result, molds, arm, ruleProfile, nullptr, nullptr, nullptr, false, false);
}

// Both rects take their size from the footprint mold, while the evaluation looks up molds 0 and 1
// in the list. The list therefore needs at least two entries, and their footprints should match
// the footprint mold for the rects to describe them.
TqGeometryEvaluation gPairAt(const TqMold& footprintMold, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             const TqLayoutRuleProfile& ruleProfile, double xMm, double yMm,
                             std::int32_t secondAngleMilliDeg = 0) {
    const TqLayoutResult result =
        gFixtureResult({gRect(0, 0, 0, footprintMold),
                        gRect(1, gMicrometres(xMm), gMicrometres(yMm), footprintMold, secondAngleMilliDeg)},
                       true);
    return gEvaluate(result, molds, arm, ruleProfile);
}

}  // namespace

TqArmSpec gWideStraightArm() {
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;
    return arm;
}

TqGeometryEvaluation gHeadingPairGeometryEvaluation(const std::shared_ptr<const TqGeometryAsset>& asset,
                                                    std::int32_t angleMilliDeg) {
    const TqMold mold = gFixtureMold(200000, 100000, 100000, asset);
    // The step of 175 mm is shorter than the 200 mm width, so two unturned footprints would
    // overlap by 25 mm. The headings thus have a say in whether the shapes meet.
    const TqLayoutResult result =
        gFixtureResult({gRect(0, 0, 0, mold, 30000), gRect(1, 175000, 0, mold, angleMilliDeg)}, true);
    return gEvaluate(result, {mold, mold}, gWideStraightArm(), TqLayoutRuleProfile{});
}

TqLayoutResult gBandLayoutFixture(const TqLayoutRuleProfile& ruleProfile,
                                  const std::shared_ptr<const TqGeometryAsset>& asset, double gapMm) {
    const TqFootprintRect first{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000};
    TqFootprintRect second = first;
    // The width is added to the gap to get the position: a gap of 0.5 mm puts the second cube at x
    // 100500, and a negative gap makes the two overlap.
    second.xUm = 100000 + gMicrometres(gapMm);
    TqLayoutResult result = gFixtureResult({first, second}, true);
    const TqClearanceConstraint clearance{ruleProfile.moldToMoldClearanceMinUm,
                                          ruleProfile.moldToMoldClearanceTargetUm};
    // The metrics are written before the policy runs, so the policy judges a result that already
    // carries them. The constraint keeps the profile's minimum as given, while the last argument
    // raises a negative one to 0.
    oUpdateClearanceMetrics(result, clearance, std::max<std::int64_t>(ruleProfile.moldToMoldClearanceMinUm, 0));
    // The policy changes the result in place, and that result is what the caller gets; the
    // policy's own return value is dropped.
    const TqMold mold = gFixtureMold(100000, 100000, 100000, asset);
    (void)oApplyLayoutGeometryPolicy(result, {mold, mold}, gWideStraightArm(), ruleProfile, nullptr, nullptr, nullptr,
                                     false, false);
    return result;
}

TqGeometryEvaluation gMixedPairGeometryEvaluation(std::shared_ptr<const TqGeometryAsset> asset,
                                                  const TqLayoutRuleProfile& ruleProfile, bool qRound, double gapMm) {
    const TqMold assetMold = gFixtureMold(100000, 100000, 100000, asset);
    // The twin starts as a copy, so footprint and height stay equal to the asset-backed cube.
    // Pointer, id and revision are all cleared together, since a leftover id or revision would
    // still name an asset the twin no longer has.
    TqMold native = assetMold;
    native.geometryAsset.reset();
    native.geometryAssetId.clear();
    native.geometryAssetRevision.clear();
    native.qCircleFootprint = qRound;
    TqFootprintRect twin = gRect(1, 100000 + gMicrometres(gapMm), 0, assetMold);
    // The rect and its mold must agree on being round, so both flags are set from the same
    // argument.
    twin.qCircle = qRound;
    const TqLayoutResult result = gFixtureResult({gRect(0, 0, 0, assetMold), twin}, false);
    return gEvaluate(result, {assetMold, native}, gWideStraightArm(), ruleProfile);
}

// The offset is applied on both axes and is not the gap. For 100 mm footprints an offset of 120 mm
// leaves 20 mm along x and along y, and about 28.3 mm from corner to corner.
TqGeometryEvaluation gDiagonalPairGeometryEvaluation(const TqDiagonalPairContext& context, double offsetMm) {
    return gPairAt(context.footprintMold, context.molds, context.arm, context.ruleProfile, offsetMm, offsetMm);
}

TqGeometryEvaluation gTurnedDiagonalPairGeometryEvaluation(const TqDiagonalPairContext& context, double offsetMm,
                                                           std::int32_t secondAngleMilliDeg) {
    return gPairAt(context.footprintMold, context.molds, context.arm, context.ruleProfile, offsetMm, offsetMm,
                   secondAngleMilliDeg);
}

// Taking the molds per call lets a caller put different mold lists through the same footprint, arm
// and rules.
TqGeometryEvaluation gOffsetPairGeometryEvaluation(const TqOffsetPairContext& context,
                                                   const std::vector<TqMold>& molds, double xMm, double yMm) {
    return gPairAt(context.footprintMold, molds, context.arm, context.ruleProfile, xMm, yMm);
}

// The offset is the distance between the two positions, so the width has to come off it: boxes 100
// mm wide at an offset of 100.3 mm are 0.3 mm apart. A gap equal to the minimum counts as clear.
bool qBoxTwinPairClear(std::int64_t widthUm, std::int64_t depthUm, const TqLayoutRuleProfile& ruleProfile,
                       double offsetMm) {
    const TqFootprintRect a{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = widthUm, .hUm = depthUm};
    TqFootprintRect b = a;
    b.moldIndex = 1;
    b.xUm = gMicrometres(offsetMm);
    return gPairClearanceUm(a, b) >= std::max<std::int64_t>(ruleProfile.moldToMoldClearanceMinUm, 0);
}

}  // namespace zarncli
