#include "support/layout_fixtures.h"

#include <cmath>

#include "geometry/analytic_builder.h"
#include "support/voxel_fixtures.h"

namespace zarntest {

namespace {

std::int64_t gUm(double mm) { return static_cast<std::int64_t>(std::llround(mm * 1000.0)); }

std::vector<std::int32_t> gTwelveHeadings() {
    std::vector<std::int32_t> headings;
    for (std::int32_t d = 0; d < 360; d += 30) headings.push_back(d);
    return headings;
}

}  // namespace

TqMold gNativeBoxMold(double xMm, double zMm, double heightMm) {
    TqMold mold;
    mold.footprintXUm = gUm(xMm);
    mold.footprintZUm = gUm(zMm);
    mold.heightUm = gUm(heightMm);
    mold.weightKg = 10.0;
    return mold;
}

TqMold gNativeRoundMold(double diameterMm, double heightMm) {
    TqMold mold = gNativeBoxMold(diameterMm, diameterMm, heightMm);
    mold.qCircleFootprint = true;
    return mold;
}

TqMold gAssetMold(std::shared_ptr<const zarncli::TqGeometryAsset> asset) {
    TqMold mold = gNativeBoxMold(300.0, 300.0, 150.0);
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.shapeDefinitionId = asset->shapeDefinitionId;
    mold.geometryAsset = std::move(asset);
    return mold;
}

TqMold gMissingAssetMold() {
    TqMold mold = gNativeBoxMold(300.0, 300.0, 150.0);
    mold.geometryAssetId = kTqFixtureAssetId;
    mold.geometryAssetRevision = "r1";
    return mold;
}

zarncli::TqGeometryAsset gImportedLAsset() {
    std::vector<TqVoxelCell> cells;
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t z = 0; z < 4; ++z) {
            for (std::uint32_t x = 0; x < 4; ++x) {
                if (x >= 2 && z >= 2) continue;  // the notch
                cells.push_back({x, y, z});
            }
        }
    }
    const zarncli::TqGeometryVoxelGrid refine = gVoxelGridWithCells(30, {-2, 0, -2}, {4, 2, 4}, cells);
    const zarncli::TqGeometryVoxelGrid search = gFullVoxelGrid(50, {-2, 0, -2}, {4, 2, 4});
    return gImportedVoxelAsset({{0, search, refine}});
}

zarncli::TqGeometryAsset gImportedFrameAsset() {
    std::vector<TqVoxelCell> cells;
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t z = 0; z < 5; ++z) {
            for (std::uint32_t x = 0; x < 5; ++x) {
                if (x >= 1 && x <= 3 && z >= 1 && z <= 3) continue;  // the cavity
                cells.push_back({x, y, z});
            }
        }
    }
    const zarncli::TqGeometryVoxelGrid refine = gVoxelGridWithCells(30, {-3, 0, -3}, {5, 2, 5}, cells);
    const zarncli::TqGeometryVoxelGrid search = gFullVoxelGrid(50, {-2, 0, -2}, {4, 2, 4});
    zarncli::TqGeometryAsset asset = gImportedVoxelAsset({{0, search, refine}});
    asset.assetId = "sha256:ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
    return asset;
}

zarncli::TqGeometryAsset gGeneratedAsset(const zarncli::TqShapeDefinition& definition) {
    const std::string id = zarncli::gTqGeneratedShapeDefinitionId(definition);
    const std::string sha = zarncli::gTqGeneratedShapeDefinitionSha256(definition);
    zarncli::TqGeometryAsset asset;
    asset.assetId = "sha256:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    asset.revision = "r1";
    asset.shapeDefinitionId = id;
    asset.shapeDefinitionSha256 = sha;
    asset.analytic = zarncli::gBuildTqAnalyticShapeDescriptor(definition, id, sha, gTwelveHeadings());
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

TqArmSpec gStraightArm(double spiderDiameterMm, double envelopeDiameterMm) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.straightSpiderDiameterUm = gUm(spiderDiameterMm);
    arm.spiderDiameterUm = gUm(spiderDiameterMm);
    arm.rotationEnvelopeDiameterUm = gUm(envelopeDiameterMm);
    arm.diameterUm = gUm(envelopeDiameterMm);
    return arm;
}

TqFootprintRect gRectAt(std::int32_t moldIndex, double xMm, double yMm, double wMm, double hMm,
                        std::int32_t angleMilliDeg, bool qCircle) {
    TqFootprintRect rect;
    rect.moldIndex = moldIndex;
    rect.xUm = gUm(xMm);
    rect.yUm = gUm(yMm);
    rect.wUm = gUm(wMm);
    rect.hUm = gUm(hMm);
    rect.angleMilliDeg = angleMilliDeg;
    rect.qCircle = qCircle;
    return rect;
}

TqLayoutRuleProfile gClearanceRules(bool qOverhang) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 25000;
    rules.qAllowOverhangWithinEnvelope = qOverhang;
    return rules;
}

}  // namespace zarntest
