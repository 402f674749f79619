/*
 * Assembles geometry assets directly in memory and gives them the identity a mold needs. The box
 * fixture feeds the general grid fixture, which fills in grids and orientations and sets the
 * validation flags by hand. Identity comes later, at the first binding, and is written into the
 * shared asset, so further molds bound to it receive the same id and revision.
 */
#include "selfcheck/geometry/asset_fixtures.h"

#include <cstdint>
#include <string>

#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

// Raised each time a binding invents an identity; never reset, so identities stay unique within
// one process.
std::uint64_t gBindingCount = 0;

// Fills the digits from the right: 26 writes "a", then "1", leaving 62 zeros in front. A 64-bit
// value needs at most 16 digits, so the index cannot run below the start.
std::string gPaddedHex(std::uint64_t value) {
    std::string hex(64, '0');
    for (std::size_t i = hex.size(); value != 0; value /= 16) hex[--i] = "0123456789abcdef"[value % 16];
    return hex;
}

}  // namespace

void oSetGeometryAssetGrids(TqGeometryAsset& asset, TqGeometryVoxelGrid search, TqGeometryVoxelGrid refine) {
    // Both names must be taken before the grids are moved from below.
    std::string searchName = gTqGeometryVoxelMemberName(search);
    std::string refineName = gTqGeometryVoxelMemberName(refine);
    asset.voxelGrids.clear();
    asset.voxelGrids.push_back({searchName, std::move(search)});
    asset.voxelGrids.push_back({refineName, std::move(refine)});
    asset.orientations.clear();
    // Angles are in thousandths of a degree. Every entry refers to the grids by name, so the names
    // here must equal those just stored.
    for (const std::int32_t angle : {0, 90000, 180000, 270000}) {
        asset.orientations.push_back({angle, searchName, refineName, 0});
    }
}

std::shared_ptr<TqGeometryAsset> gGeometryGridAssetFixture(TqGeometryMesh mesh, TqGeometryVoxelGrid search,
                                                           TqGeometryVoxelGrid refine) {
    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = kTqGeometryAssetSchema;
    asset->collisionMesh = std::move(mesh);
    oSetGeometryAssetGrids(*asset, std::move(search), std::move(refine));
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;
    return asset;
}

std::shared_ptr<TqGeometryAsset> gGeometryAssetFixture(double xExtent, double zExtent, double height) {
    TqGeometryMesh mesh = gGeometryBoxFixture(xExtent, zExtent, height);
    mesh.maxSurfaceDeviationMm = 0;
    return gGeometryGridAssetFixture(std::move(mesh), gGeometryVoxelFixture(50, xExtent, zExtent, height),
                                     gGeometryVoxelFixture(30, xExtent, zExtent, height));
}

void oBindGeometryAssetFixture(TqMold& mold, const std::shared_ptr<const TqGeometryAsset>& asset) {
    mold.geometryAsset = asset;
    if (asset == nullptr) {
        // Clearing both strings keeps a mold that was bound before from carrying the old identity
        // without an asset.
        mold.geometryAssetId.clear();
        mold.geometryAssetRevision.clear();
        return;
    }
    // If either part is missing, both are replaced: an asset with an id but no revision loses that
    // id.
    if (asset->assetId.empty() || asset->revision.empty()) {
        ++gBindingCount;
        auto& shared = const_cast<TqGeometryAsset&>(*asset);
        shared.assetId = "sha256:" + gPaddedHex(gBindingCount);
        shared.revision = "fixture-" + std::to_string(gBindingCount);
    }
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
}

}  // namespace zarncli
