/*
 * Builds small throwaway layouts of one or two molds and passes each to gEvaluateLayoutGeometry,
 * returning the evaluation unchanged. The single-mold cases differ in asset, arm and radius and
 * meet in one helper that writes the placed rectangle, while the neighbour pair starts from a
 * result supplied by the caller. Placement, footprints and arm sizes are whole micrometres; asset
 * extents and distance errors are millimetres. Grid changes are made on a fresh asset before a
 * mold is bound to it.
 */
#include "selfcheck/geometry/arm_envelope_evaluations.h"

#include <cmath>
#include <vector>

#include "factory/layout_result.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_thread_scopes.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

std::int64_t gMicrometres(double mm) { return std::llround(mm * 1000.0); }  // halves away from zero

TqGeometryEvaluation gOneMoldEvaluation(const TqMold& mold, std::int64_t xUm, std::int64_t radiusUm,
                                        const TqArmSpec& arm, const TqLayoutRuleProfile& ruleProfile) {
    TqLayoutResult result;
    // No solver runs here: the result is declared feasible by hand so that the evaluator has a
    // placement to judge.
    result.feasible = true;
    result.spiderRadiusUm = radiusUm;
    result.sphereRadiusUm = radiusUm;
    // Index 0 refers to the only entry of the mold list passed below. The rectangle lies in plan
    // view, so its second side is the mold's z footprint and not its height.
    result.upperPlacedRects = {{.moldIndex = 0, .xUm = xUm, .yUm = 0, .wUm = mold.footprintXUm, .hUm = mold.footprintZUm}};
    return gEvaluateLayoutGeometry(result, {mold}, arm, ruleProfile, nullptr, nullptr, nullptr, false, false);
}

// The 100 mm cube on the spider top: the grids are changed in the new asset before it is bound.
TqGeometryEvaluation gSpiderTopCube(const TqLayoutRuleProfile& ruleProfile, std::int32_t searchOriginY,
                                    std::int32_t refineOriginY, double distanceErrorMm) {
    const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(100.0, 100.0, 100.0);
    // Index 0 is the search grid and index 1 the refine grid, the order in which
    // oSetGeometryAssetGrids stores them.
    asset->voxelGrids[0].grid.originY = searchOriginY;
    asset->voxelGrids[1].grid.originY = refineOriginY;
    for (TqGeometryNamedVoxelGrid& named : asset->voxelGrids) named.grid.distanceErrorMm = distanceErrorMm;
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    // All three diameters are 1600 mm, which matches the radius of 800000 micrometres passed
    // below; change them together.
    arm.rotationEnvelopeDiameterUm = 1600000;
    arm.offsetArmSpiderDiameterUm = 1600000;
    arm.offsetArmHorzDiameterUm = 1600000;
    return gOneMoldEvaluation(gBoundFixtureMold(100000, 100000, 100000, asset), 0, 800000, arm, ruleProfile);
}

}  // namespace

TqMold gBoundFixtureMold(std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                         const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold;
    mold.footprintXUm = xUm;
    mold.footprintZUm = zUm;
    mold.heightUm = heightUm;
    oBindGeometryAssetFixture(mold, asset);
    return mold;
}

TqGeometryEvaluation gSpiderTopMaskEvaluation(const TqLayoutRuleProfile& ruleProfile, std::int32_t searchOriginY,
                                              std::int32_t refineOriginY) {
    // With a distance error of zero, only the moved grid origins can influence the outcome.
    return gSpiderTopCube(ruleProfile, searchOriginY, refineOriginY, 0.0);
}

TqGeometryEvaluation gSpiderTopAllowanceEvaluation(const TqLayoutRuleProfile& ruleProfile,
                                                   std::int32_t searchOriginY, std::int32_t refineOriginY,
                                                   double distanceErrorMm) {
    return gSpiderTopCube(ruleProfile, searchOriginY, refineOriginY, distanceErrorMm);
}

TqGeometryEvaluation gSphereAllowanceEvaluation(const TqLayoutRuleProfile& ruleProfile, double sphereRadiusMm,
                                                double distanceErrorMm) {
    const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(100.0, 100.0, 100.0);
    for (TqGeometryNamedVoxelGrid& named : asset->voxelGrids) named.grid.distanceErrorMm = distanceErrorMm;
    TqArmSpec arm;
    // The diameter and the radius passed below come from the same input: 900 mm gives an envelope
    // of 1800000 and a radius of 900000 micrometres.
    arm.rotationEnvelopeDiameterUm = gMicrometres(2.0 * sphereRadiusMm);
    arm.spiderDiameterUm = 1600000;
    return gOneMoldEvaluation(gBoundFixtureMold(100000, 100000, 100000, asset), 0, gMicrometres(sphereRadiusMm), arm,
                              ruleProfile);
}

TqGeometryEvaluation gSlopedTopGeometryEvaluation(const TqLayoutRuleProfile& ruleProfile,
                                                  std::shared_ptr<const TqGeometryAsset> asset, double xMm) {
    TqArmSpec arm;
    // Twice the 1550000 passed as radius below; the two have to stay in step.
    arm.rotationEnvelopeDiameterUm = 3100000;
    arm.spiderDiameterUm = 2800000;
    return gOneMoldEvaluation(gBoundFixtureMold(1100000, 1100000, 1200000, asset), gMicrometres(xMm), 1550000, arm,
                              ruleProfile);
}

TqGeometryEvaluation gRiserNeighbourGeometryEvaluation(const TqRiserNeighbourContext& context, bool qRound) {
    TqMold neighbour;
    // A round footprint needs equal sides, hence 600 mm to match the depth; the box is narrower at
    // 400 mm.
    neighbour.footprintXUm = qRound ? 600000 : 400000;
    neighbour.footprintZUm = 600000;
    neighbour.heightUm = 600000;
    neighbour.qCircleFootprint = qRound;
    // Starting from a copy keeps the x position of the first mold, so the neighbour is set off
    // along y.
    TqFootprintRect neighbourRect = context.footprint;
    neighbourRect.moldIndex = 1;
    neighbourRect.yUm = 910000;
    neighbourRect.wUm = neighbour.footprintXUm;
    neighbourRect.hUm = 600000;
    // The base result is copied and only its upper rectangles are replaced; the caller's object
    // stays as it was.
    TqLayoutResult result = context.baseResult;
    result.upperPlacedRects = {context.footprint, neighbourRect};
    const std::vector<TqMold> molds = {context.mold, neighbour};

    // Declared before the scope and therefore destroyed after it, so the thread's pointer is put
    // back while this profile still exists.
    TqLayoutProfile profile;
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> scope(tqlayout::gpLayoutProfile, &profile);
    return gEvaluateLayoutGeometry(result, molds, context.arm, context.ruleProfile, nullptr, nullptr, nullptr, false,
                                   false);
}

}  // namespace zarncli
