// The layout half of the bounded analytic distance section: which authority the layout geometry
// evaluation gives to generated laid frustums, to an offset arm with a riser, to native
// neighbours, and to generated solids beside imported masks. Every evaluation counts into a
// layout profile of its own, which is dropped when it returns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/shape_definition.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_thread_scopes.h"
#include "selfcheck/geometry/analytic_distance_checks.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

std::wstring gCountText(std::uint64_t value) { return std::to_wstring(value); }

// Gives the evaluation a deadline callback that never fires, so the path taken with a deadline
// present can be tested without depending on time.
bool qNeverExpired(const void*) { return false; }

TqGeometryEvaluation gEvaluateUnderOwnProfile(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                              const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                              TqGeometryCancel deadline = nullptr) {
    TqLayoutProfile profile;
    // The scope is declared after the profile and so is destroyed before it; the thread's pointer
    // is therefore not left aimed at a dead local. Swapping the two lines would break that order.
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> scope(tqlayout::gpLayoutProfile, &profile);
    return gEvaluateLayoutGeometry(result, molds, arm, rules, nullptr, deadline, nullptr, false, false);
}

// A generated asset: the box fixture of the mold's size carrying the shape's identity and
// descriptor.
std::shared_ptr<TqGeometryAsset> gGeneratedAsset(double xMm, double zMm, double heightMm,
                                                 const TqShapeDefinition& definition,
                                                 const TqAnalyticShapeDescriptor& descriptor) {
    std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(xMm, zMm, heightMm);
    // Both identity fields come from the same definition, so they agree with each other. The
    // descriptor is a separate argument, and the caller must pass the one that belongs to that
    // definition.
    asset->shapeDefinitionId = gTqGeneratedShapeDefinitionId(definition);
    asset->shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(definition);
    asset->analytic = descriptor;
    return asset;
}

// Replaces the upper rectangles in a copy. The radii, the result code and the lower rectangles
// come from the base, which stays unchanged for later sub-tests.
TqLayoutResult gWithUpper(const TqLayoutResult& base, std::vector<TqFootprintRect> upper) {
    TqLayoutResult result = base;
    result.upperPlacedRects = std::move(upper);
    return result;
}

// Rounds half of v up, toward positive infinity, for both signs: 5 gives 3 and -5 gives -2, while
// 4 and -4 give exactly 2 and -2. Plain division would truncate 5 to 2.
std::int64_t gCeilHalf(std::int64_t v) { return v >= 0 ? (v + 1) / 2 : -((-v) / 2); }

}  // namespace

// Runs the sub-tests in sequence over shared fixtures and appends a message for each that fails,
// without stopping. Most expectations are exact counters: a right verdict reached through the
// wrong authority still counts as a failure.
void oCheckLayoutAnalyticAuthority(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& frustum) {
    // The laid frustum's layout fixtures, kept for every sub-test below.
    const TqShapeDefinition frustumDefinition = frustum.definition;
    // The definition is taken from the descriptor itself, so identity and analytic shape match.
    // The 400, 600 and 600 mm here have to stay equal to the micrometre sizes of the mold bound to
    // this asset.
    const std::shared_ptr<TqGeometryAsset> frustumAsset = gGeneratedAsset(400, 600, 600, frustumDefinition, frustum);
    // Each grid declares an error of 20 mm, more than the 10 mm the placement below has to spare
    // over the required clearance. The first evaluation nevertheless expects a clear pair without
    // a single mask check.
    for (TqGeometryNamedVoxelGrid& named : frustumAsset->voxelGrids) named.grid.distanceErrorMm = 20.0;
    const TqMold frustumMold = gBoundFixtureMold(400000, 600000, 600000, frustumAsset);
    const TqFootprintRect baseRect{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 400000, .hUm = 600000};
    TqFootprintRect besideRect = baseRect;
    besideRect.moldIndex = 1;
    // The centres are 910 mm apart and each mold reaches 300 mm toward the other, leaving a gap of
    // 310 mm. That is 10 mm more than the 300 mm clearance set below, so a clear verdict needs a
    // fairly exact distance.
    besideRect.yUm = 910000;
    TqLayoutResult sideBySide;
    sideBySide.feasible = true;
    sideBySide.resultCode = TqLayoutResultCode::Feasible;
    sideBySide.spiderRadiusUm = 5000000;
    sideBySide.sphereRadiusUm = 5000000;
    sideBySide.upperPlacedRects = {baseRect, besideRect};
    TqArmSpec straightArm;
    straightArm.rotationEnvelopeDiameterUm = 10000000;
    straightArm.spiderDiameterUm = 10000000;
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 300000;
    rules.moldToMoldClearanceTargetUm = 300000;

    const TqGeometryEvaluation e1 =
        gEvaluateUnderOwnProfile(sideBySide, {frustumMold, frustumMold}, straightArm, rules);
    // Two molds make one pair, hence one query and one clear answer. The zeros for fallback and
    // for both mask levels show that the analytic answer was final and was not checked again by
    // voxels.
    if (e1.geometryAnalyticQueries != 1 || e1.geometryAnalyticClear != 1 || e1.geometryAnalyticNotClear != 0 ||
        e1.geometryAnalyticInconclusive != 0 || e1.geometryAnalyticFallbackQueries != 0 ||
        e1.geometryMask50Checks != 0 || !e1.qCustomFeasible || e1.geometryMask30Checks != 0) {
        errors.push_back(L"laid Frustum clearance authority counters were analytic=" +
                         gCountText(e1.geometryAnalyticQueries) + L"/" + gCountText(e1.geometryAnalyticClear) + L"/" +
                         gCountText(e1.geometryAnalyticInconclusive) + L", mask=" + gCountText(e1.geometryMask50Checks) +
                         L"/" + gCountText(e1.geometryMask30Checks));
    }

    TqArmSpec offsetArm;
    offsetArm.armType = TqArmType::OffsetArm;
    offsetArm.rotationEnvelopeDiameterUm = 10000000;
    offsetArm.spiderDiameterUm = 10000000;
    offsetArm.offsetArmSpiderDiameterUm = 10000000;
    offsetArm.offsetArmSpiderYOffsetUm = 1000000;
    offsetArm.offsetArmHorzDiameterUm = 10000000;
    offsetArm.offsetArmRiserHeightUm = 200000;
    // A single mold leaves no pair to compare, so the counters can only come from the arm's
    // boundaries. Up to two analytic boundary queries are allowed, but each must be conclusive,
    // and no voxel span may be visited for the envelope or the spider.
    const TqGeometryEvaluation e2 =
        gEvaluateUnderOwnProfile(gWithUpper(sideBySide, {baseRect}), {frustumMold}, offsetArm, rules);
    if (!e2.qCustomFeasible || e2.geometryAnalyticBoundaryQueries > 2 || e2.geometryAnalyticBoundaryOutside != 0 ||
        e2.geometryAnalyticBoundaryInconclusive != 0 || e2.geometryAnalyticBoundaryFallbackQueries != 0 ||
        e2.geometryRotationEnvelopeSpanVisits != 0 || e2.geometrySpiderBoundarySpanVisits != 0) {
        errors.push_back(L"the Offset Arm active-riser boundary did not avoid voxel spans");
    }

    const TqRiserNeighbourContext riser{baseRect, sideBySide, frustumMold, straightArm, rules};
    // The two evaluations share one context and differ only in the flag, and the same counters are
    // demanded of both.
    const TqGeometryEvaluation eb = gRiserNeighbourGeometryEvaluation(riser, false);
    const TqGeometryEvaluation ec = gRiserNeighbourGeometryEvaluation(riser, true);
    // Requires the pair to be counted as native beside generated, as well as clear. Without that
    // count, a pair classified differently could pass on the analytic counters alone.
    const auto qNativeAuthority = [](const TqGeometryEvaluation& e) {
        return e.geometryAnalyticClear == 1 && e.geometryAnalyticNotClear == 0 && e.geometryAnalyticInconclusive == 0 &&
               e.geometryAnalyticFallbackQueries == 0 && e.geometryMask50Checks == 0 && e.geometryMask30Checks == 0 &&
               e.geometryNativeGeneratedPairs == 1 && e.geometryAnalyticQueries == 1 && e.qCustomFeasible;
    };
    // The order in the message is queries, clear, inconclusive, coarse mask checks; a passing
    // evaluation would read 1:1:0:0.
    const auto gNativeCounts = [](const TqGeometryEvaluation& e) {
        return gCountText(e.geometryAnalyticQueries) + L":" + gCountText(e.geometryAnalyticClear) + L":" +
               gCountText(e.geometryAnalyticInconclusive) + L":" + gCountText(e.geometryMask50Checks);
    };
    if (!qNativeAuthority(eb) || !qNativeAuthority(ec)) {
        errors.push_back(L"native Box/Cylinder analytic authority counts were " + gNativeCounts(eb) + L"/" +
                         gNativeCounts(ec));
    }

    // A generated solid beside an imported cube, through the convex shadow.
    const std::shared_ptr<TqGeometryAsset> boxAsset = gGeometryAssetFixture(100, 100, 100);
    const TqMold boxMold = gBoundFixtureMold(100000, 100000, 100000, boxAsset);
    // The rectangle points at mold 1, so the box mold must be second in every mold list used with
    // it. The gap is 910 - 300 - 50 = 560 mm, well above the 300 mm clearance, so a verdict other
    // than clear is not a matter of rounding.
    const TqFootprintRect boxRect{.moldIndex = 1, .xUm = 0, .yUm = 910000, .wUm = 100000, .hUm = 100000,
                                  .angleMilliDeg = baseRect.angleMilliDeg, .qCircle = baseRect.qCircle};
    const TqLayoutResult shadowResult = gWithUpper(sideBySide, {baseRect, boxRect});
    const TqGeometryEvaluation s1 = gEvaluateUnderOwnProfile(shadowResult, {frustumMold, boxMold}, straightArm, rules);
    // The span count must not be zero: a clear answer that had looked at no occupied span would
    // prove nothing about the imported mask.
    if (s1.geometryConvexShadowQueries != 1 || s1.geometryConvexShadowClear != 1 ||
        s1.geometryConvexShadowNotClear != 0 || s1.geometryConvexShadowInconclusive != 0 ||
        s1.geometryGeneratedImportedPairs != 1 || s1.geometryConvexShadowUnsafeDisagreements != 0 ||
        !s1.qCustomFeasible || s1.geometryConvexShadowVoxelSpanVisits == 0) {
        errors.push_back(L"the laid-curve/imported-mask shadow did not certify every occupied span: " +
                         gCountText(s1.geometryConvexShadowQueries) + L" queries, " +
                         gCountText(s1.geometryConvexShadowClear) + L" clear, " +
                         gCountText(s1.geometryConvexShadowInconclusive) + L" inconclusive, " +
                         gCountText(s1.geometryConvexShadowVoxelNodeVisits) + L" hierarchy nodes, " +
                         gCountText(s1.geometryConvexShadowVoxelSpanVisits) + L" spans, " +
                         gCountText(s1.geometryConvexShadowIterations) + L" convex iterations");
    }
    // Read together with the check above, this pins the route: spans were visited, but no
    // hierarchy node was, so the spans were walked directly.
    if (s1.geometryConvexShadowVoxelNodeVisits != 0) {
        errors.push_back(L"the cache-free imported fixture did not exercise flat span fallback");
    }

    TqLayoutResult lowerResult = shadowResult;
    // The copy still holds the upper rectangles, so they are cleared first; otherwise the same two
    // molds would stand on both spiders and add a second pair to the counts.
    lowerResult.upperPlacedRects.clear();
    lowerResult.lowerPlacedRects = {baseRect, boxRect};
    const TqGeometryEvaluation s2 = gEvaluateUnderOwnProfile(lowerResult, {frustumMold, boxMold}, straightArm, rules);
    if (!s2.qCustomFeasible || s2.geometryConvexShadowQueries != 1 || s2.geometryConvexShadowClear != 1 ||
        s2.geometryConvexShadowUnsafeDisagreements != 0) {
        errors.push_back(L"the lower-spider generated/imported transform did not stay clear");
    }

    // The prism fills the same 400 by 600 by 600 mm box as the frustum, so the existing rectangles
    // still fit it and only mold 0 has to be exchanged.
    const TqShapeDefinition prismDefinition = TqTriangularPrismDefinition{
        .baseZSpanUm = 600000, .heightUm = 600000, .pointXDepthUm = 400000, .pointZOffsetUm = 0};
    const TqAnalyticShapeDescriptor prism = gTwelveHeadingAnalyticDescriptor(prismDefinition);
    const TqMold prismMold =
        gBoundFixtureMold(400000, 600000, 600000, gGeneratedAsset(400, 600, 600, prismDefinition, prism));
    const TqGeometryEvaluation s3 = gEvaluateUnderOwnProfile(shadowResult, {prismMold, boxMold}, straightArm, rules);
    if (!s3.qCustomFeasible || s3.geometryGeneratedImportedPairs != 1 || s3.geometryConvexShadowQueries != 1 ||
        s3.geometryConvexShadowClear != 1 || s3.geometryConvexShadowUnsafeDisagreements != 0) {
        errors.push_back(L"a full-base generated/imported pair did not enter the shadow");
    }

    // The refine mask's face of the cube lies exactly its declared error from the prism's base
    // edge; at zero clearance that equality must not read as clear.
    const std::int64_t zMax2 = prism.boundsUm2.maxZ;
    // The bound is in half micrometres, so it is halved and rounded up to a whole micrometre. A
    // zMax2 of 600000 gives 300000 + 62000 = 362000.
    const std::int64_t yE = gCeilHalf(zMax2) + 62000;
    // Works in half micrometres and divides by 2000 to get millimetres. With yE 362000 and zMax2
    // 600000 it gives (724000 - 120000 - 600000) / 2000 = 2 mm. Because it starts from the rounded
    // yE, an odd bound changes the error by the same amount as the gap and the two stay equal.
    const double errorMm = static_cast<double>(2 * yE - 120000 - zMax2) / 2000.0;
    // The new error goes into the grids of a copied asset, so the one used by the earlier
    // sub-tests keeps its own.
    const auto errorAsset = std::make_shared<TqGeometryAsset>(*boxAsset);
    for (TqGeometryNamedVoxelGrid& named : errorAsset->voxelGrids) named.grid.distanceErrorMm = errorMm;
    TqMold errorMold = boxMold;
    oBindGeometryAssetFixture(errorMold, errorAsset);
    TqFootprintRect errorRect = boxRect;
    // Moves the cube by half the prism's 400 mm depth, so that it faces the base edge instead of
    // the middle of the prism.
    errorRect.xUm = -200000;
    errorRect.yUm = yE;
    // With the clearance at zero, the declared surface error is all that stands between the
    // measured gap and a clear verdict.
    TqLayoutRuleProfile zeroClearance = rules;
    zeroClearance.moldToMoldClearanceMinUm = 0;
    zeroClearance.moldToMoldClearanceTargetUm = 0;
    const TqGeometryEvaluation s4 = gEvaluateUnderOwnProfile(gWithUpper(sideBySide, {baseRect, errorRect}),
                                                             {prismMold, errorMold}, straightArm, zeroClearance);
    // The gap minus the error is exactly zero here. The query must end as inconclusive, not clear;
    // a comparison that accepted equality would raise the clear count to 1.
    if (s4.geometryConvexShadowQueries != 1 || s4.geometryConvexShadowClear != 0 ||
        s4.geometryConvexShadowInconclusive != 1 || s4.geometryConvexShadowUnsafeDisagreements != 0) {
        errors.push_back(L"zero clearance accepted equality with imported surface error: " +
                         gCountText(s4.geometryConvexShadowQueries) + L" queries, " +
                         gCountText(s4.geometryConvexShadowClear) + L" clear, " +
                         gCountText(s4.geometryConvexShadowInconclusive) + L" inconclusive, " +
                         gCountText(s4.geometryConvexShadowIterations) + L" iterations");
    }

    // Repeats the first evaluation with a deadline callback in place of the null one. The same
    // pair must still be settled by one analytic query and no mask check, so the mere presence of
    // a deadline may not change the authority.
    const TqGeometryEvaluation s5 =
        gEvaluateUnderOwnProfile(sideBySide, {frustumMold, frustumMold}, straightArm, rules, qNeverExpired);
    if (s5.geometryAnalyticQueries != 1 || s5.geometryAnalyticClear != 1 || s5.geometryMask50Checks != 0 ||
        s5.geometryMask30Checks != 0) {
        errors.push_back(L"deadline-bound analytic authority counters were analytic=" +
                         gCountText(s5.geometryAnalyticQueries) + L"/" + gCountText(s5.geometryAnalyticClear) +
                         L", mask=" + gCountText(s5.geometryMask50Checks) + L"/" + gCountText(s5.geometryMask30Checks));
    }
}

}  // namespace zarncli
