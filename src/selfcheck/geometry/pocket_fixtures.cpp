/*
 * Builds the synthetic ring and drop-in, with the arm, rect and pack rect that go with them. An
 * asset joins a plain box mesh to two masks drawn by one region predicate, so the declared box
 * stays simple while the masks carry the cavity. The indices are fixed: a mold list must hold the
 * ring at 0 and the drop-in at 1.
 */
#include "selfcheck/geometry/pocket_fixtures.h"

#include <utility>

#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

std::shared_ptr<TqGeometryAsset> gRegionMaskAssetFixture(double xExtent, double zExtent, double height, double half,
                                                         TqPlanRegion region) {
    TqGeometryMesh mesh = gGeometryBoxFixture(xExtent, zExtent, height);
    mesh.maxSurfaceDeviationMm = 0;
    return gGeometryGridAssetFixture(std::move(mesh), gGeometryColumnMaskFixture(50, -half, half, height, region),
                                     gGeometryColumnMaskFixture(30, -half, half, height, region));
}

TqMold gNamedFixtureMold(const wchar_t* name, std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                         const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold = gBoundFixtureMold(xUm, zUm, heightUm, asset);
    mold.name = name;
    return mold;
}

std::shared_ptr<TqGeometryAsset> gPocketRingAsset() {
    // The half extent of 1200 matches the 2400 mm box, a span that divides evenly into 48 search
    // cells of 50 mm and 80 refine cells of 30 mm.
    return gRegionMaskAssetFixture(2400, 2400, 400, 1200, qPocketRingColumn);
}

std::shared_ptr<TqGeometryAsset> gPocketDropInAsset() {
    return gRegionMaskAssetFixture(300, 300, 300, 150, qDropInColumn);
}

TqArmSpec gStraightFixtureArm(std::int64_t envelopeDiameterUm, std::int64_t spiderDiameterUm) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = envelopeDiameterUm;
    arm.spiderDiameterUm = spiderDiameterUm;
    return arm;
}

// The diameter is twice the 1790 mm that the drop-in's pack rect carries as its fit radius, so the
// two must change together.
TqArmSpec gPocketArm() { return gStraightFixtureArm(3580000, 3580000); }

TqFootprintRect gPocketRingRect() {
    return {.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 2400000, .hUm = 2400000, .angleMilliDeg = 0};
}

tqlayout::TqPackRect gPocketDropInPackRect() {
    tqlayout::TqPackRect rect;
    rect.moldIndex = 1;
    rect.instanceOrdinal = 1;
    rect.wUm = 300000;
    rect.hUm = 300000;
    rect.heightUm = 300000;
    rect.fitRadiusUm = 1790000;
    return rect;
}

}  // namespace zarncli
