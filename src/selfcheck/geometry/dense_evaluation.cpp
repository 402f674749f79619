/*
 * Builds pairs of two-cube molds and runs the layout evaluation on them. The mesh and the voxel
 * grids are made separately from the same millimetre figures, so a new cube size or spacing has to
 * be carried through both, the bounds, the 900 mm offset and the 2100 mm footprints.
 * gDenseGeometryEvaluation ties the parts together: it binds a mirrored and a plain asset to two
 * molds, places them through gDenseGeometryLayout and has the result judged.
 */
#include "selfcheck/geometry/dense_evaluation.h"

#include <cmath>
#include <stdexcept>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

void oAppendTranslatedGeometryBox(TqGeometryMesh& mesh, double dxMm, double dzMm) {
    oAppendMovedGeometryMesh(mesh, gGeometryBoxFixture(600, 600, 600), dxMm, dzMm);
}

TqGeometryMesh gDenseGeometryMesh(bool qMirrored) {
    TqGeometryMesh mesh;
    oAppendTranslatedGeometryBox(mesh, -750, qMirrored ? -750 : 750);
    oAppendTranslatedGeometryBox(mesh, 750, qMirrored ? 750 : -750);
    // The appends leave the bounds alone, so they are set here for both cubes together: a centre
    // at 750 mm plus half an edge of 300 mm gives 1050.
    oSetGeometryMeshBounds(mesh, {-1050, 0, -1050, 1050, 600, 1050});
    mesh.maxSurfaceDeviationMm = 0;
    mesh.qWatertight = true;
    return mesh;
}

TqGeometryVoxelGrid gDenseGeometryVoxel(std::uint32_t cellSizeMm, bool qMirrored) {
    if (cellSizeMm == 0) throw std::logic_error("dense voxel fixture needs a cell size above 0");
    // n is a cube's edge and g the empty space between the cubes, both in cells: 12 and 18 at 50
    // mm, 20 and 30 at 30 mm. Both sizes divide 600, 900 and 1050 evenly, so cell borders fall on
    // the cube faces.
    const std::uint32_t n = 600 / cellSizeMm;
    const std::uint32_t g = 900 / cellSizeMm;
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cellSizeMm;
    // The cast comes before the minus, since negating the unsigned quotient would wrap. At 50 mm
    // the origin is cell -21.
    grid.originX = -static_cast<std::int32_t>(1050 / cellSizeMm);
    grid.originY = 0;
    grid.originZ = grid.originX;
    grid.countX = g + 2 * n;
    grid.countY = n;
    grid.countZ = grid.countX;
    grid.distanceErrorMm = 0;
    grid.qSolid = true;
    // Rounds up to whole words: 42 * 12 * 42 = 21168 cells at 50 mm take 331 words. They start at
    // zero because oSet only turns bits on.
    grid.words.assign(static_cast<std::size_t>((grid.gCellCount() + 63) / 64), 0);
    const auto oSet = [&grid](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
        // x runs fastest, then z, then y.
        const std::uint64_t index = x + grid.countX * (z + std::uint64_t{grid.countZ} * y);
        grid.words[index / 64] |= std::uint64_t{1} << (index % 64);
    };
    // Above 600 mm n is 0 and no cell is set.
    const std::uint32_t far = g + n;
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t z = 0; z < n; ++z) {
            for (std::uint32_t x = 0; x < n; ++x) {
                oSet(x, y, qMirrored ? z : far + z);
                oSet(far + x, y, qMirrored ? far + z : z);
            }
        }
    }
    return grid;
}

std::shared_ptr<TqGeometryAsset> gDenseGeometryAsset(bool qMirrored) {
    return gGeometryGridAssetFixture(gDenseGeometryMesh(qMirrored), gDenseGeometryVoxel(50, qMirrored),
                                     gDenseGeometryVoxel(30, qMirrored));
}

TqLayoutResult gDenseGeometryLayout(double gapMm, TqMoldOrient angle, bool qUpper) {
    if (angle % 90000 != 0) throw std::invalid_argument("axis swapping requires a quarter-turn mold angle");
    // At offset 0 the facing cubes are 900 mm apart, so a gap of 300 mm needs an offset of -600
    // mm.
    const double offsetMm = gapMm - 900;
    const bool qAcross = angle == 90000 || angle == 270000;
    const TqFootprintRect rect{
        .moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 2100000, .hUm = 2100000, .angleMilliDeg = angle};
    TqFootprintRect other = rect;
    other.moldIndex = 1;
    // Ties go away from zero.
    (qAcross ? other.yUm : other.xUm) = std::llround((qAcross ? -offsetMm : offsetMm) * 1000);

    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = 5000000;
    result.sphereRadiusUm = 5000000;
    result.offsetArmRiserHeightUm = 250000;
    (qUpper ? result.upperPlacedRects : result.lowerPlacedRects) = {rect, other};
    return result;
}

TqGeometryEvaluation gDenseGeometryEvaluation(double gapMm, TqMoldOrient angle, bool qUpper, bool qOffsetArm) {
    // Both molds are bound before the angle is judged, so a refused angle still uses up the two
    // binding numbers, as every run of the suites expects.
    TqMold first;
    first.footprintXUm = 2100000;
    first.footprintZUm = 2100000;
    first.heightUm = 600000;
    oBindGeometryAssetFixture(first, gDenseGeometryAsset(true));
    // The copy brings the footprint and height along; the second binding then gives this mold the
    // plain asset.
    TqMold second = first;
    oBindGeometryAssetFixture(second, gDenseGeometryAsset(false));
    const TqLayoutResult result = gDenseGeometryLayout(gapMm, angle, qUpper);

    TqArmSpec arm;
    arm.armType = qOffsetArm ? TqArmType::OffsetArm : TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;
    if (qOffsetArm) {
        arm.offsetArmSpiderDiameterUm = 10000000;
        arm.offsetArmSpiderYOffsetUm = 1000000;
        arm.offsetArmHorzDiameterUm = 10000000;
    }

    TqLayoutRuleProfile profile;
    profile.moldToMoldClearanceMinUm = 300000;
    profile.moldToMoldClearanceTargetUm = 300000;
    return gEvaluateLayoutGeometry(result, {first, second}, arm, profile, nullptr, nullptr, nullptr, false, false);
}

}  // namespace zarncli
