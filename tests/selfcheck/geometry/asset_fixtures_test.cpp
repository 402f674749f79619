// The in-memory box asset, its grids and orientation table, and the binding that gives molds and
// assets their identity.
#include "selfcheck/geometry/asset_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "factory/mold_orientation.h"
#include "geometry/asset_identity.h"
#include "geometry/geometry_validation.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {
namespace asset_fixtures_test {
namespace {

// The binding number an invented revision carries.
std::uint64_t gBindingNumber(const std::string& revision) {
    // EXPECT is used because the fatal ASSERT form returns without a value and cannot stand in a
    // function that returns a number.
    EXPECT_EQ(revision.rfind("fixture-", 0), 0u) << revision;
    // Skips the eight characters of "fixture-", so "fixture-10" gives 10.
    return std::stoull(revision.substr(8));
}

std::string gInventedId(std::uint64_t n) {
    // Room for 64 hex digits and the terminating null.
    char hex[65];
    // Pads with zeros on the left: 10 becomes 63 zeros and an "a". The cast matches the argument
    // to the llx format whatever type uint64_t is.
    std::snprintf(hex, sizeof hex, "%064llx", static_cast<unsigned long long>(n));
    return "sha256:" + std::string(hex);
}

// Binds a fresh asset and answers the number it received.
std::uint64_t gNextBindingNumber() {
    // Every call uses up one number, and the tests that compare numbers have to count it.
    TqMold mold;
    oBindGeometryAssetFixture(mold, gGeometryAssetFixture(100, 100, 100));
    return gBindingNumber(mold.geometryAssetRevision);
}

TEST(GeometryAssetFixtures, BoxAssetIsUsableOnceBound) {
    const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(120, 80, 100);
    // A new asset has no identity; the binding further down writes it into this same object.
    EXPECT_TRUE(asset->assetId.empty());
    EXPECT_TRUE(asset->revision.empty());
    EXPECT_EQ(asset->schema, "zarn.geometry.asset.v3");
    EXPECT_EQ(asset->collisionMesh.maxSurfaceDeviationMm, 0.0);
    EXPECT_EQ(asset->collisionMesh.triangles.size(), 12u);
    EXPECT_TRUE(asset->collisionMesh.qWatertight);
    EXPECT_TRUE(asset->qAuthoritative && asset->qConservativeSolid && asset->qValidated);
    EXPECT_EQ(asset->closedComponentCount, 0u);
    EXPECT_FALSE(asset->analytic.has_value());

    ASSERT_EQ(asset->voxelGrids.size(), 2u);
    const TqGeometryNamedVoxelGrid& search = asset->voxelGrids[0];
    const TqGeometryNamedVoxelGrid& refine = asset->voxelGrids[1];
    EXPECT_EQ(search.name, gTqGeometryVoxelMemberName(gGeometryVoxelFixture(50, 120, 80, 100)));
    EXPECT_EQ(search.name.rfind("search_50mm_", 0), 0u);
    // The box is 120 mm in x, 80 in z and 100 high, centred in x and z and standing on y = 0. With
    // 50 mm cells, x runs from -60 to 60, which rounds outward to cells -2 to 2, four in all. In
    // z, -40 to 40 gives -1 to 1, two cells, and the height takes two.
    EXPECT_EQ((std::array<std::int32_t, 3>{search.grid.originX, search.grid.originY, search.grid.originZ}),
              (std::array<std::int32_t, 3>{-2, 0, -1}));
    EXPECT_EQ((std::array<std::uint32_t, 3>{search.grid.countX, search.grid.countY, search.grid.countZ}),
              (std::array<std::uint32_t, 3>{4, 2, 2}));
    EXPECT_EQ(refine.name.rfind("refine_30mm_", 0), 0u);
    // With 30 mm cells x fits exactly, 60 / 30 = 2 on each side. In z, 40 / 30 rounds outward to
    // 2, giving four cells, and the height of 100 needs four cells to cover 3.33.
    EXPECT_EQ((std::array<std::int32_t, 3>{refine.grid.originX, refine.grid.originY, refine.grid.originZ}),
              (std::array<std::int32_t, 3>{-2, 0, -2}));
    EXPECT_EQ((std::array<std::uint32_t, 3>{refine.grid.countX, refine.grid.countY, refine.grid.countZ}),
              (std::array<std::uint32_t, 3>{4, 4, 4}));

    // Four quarter turns share one pair of grids, stored at grid angle 0.
    ASSERT_EQ(asset->orientations.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const TqGeometryOrientation& o = asset->orientations[i];
        EXPECT_EQ(o.angleMilliDeg, static_cast<std::int32_t>(i) * 90000);
        EXPECT_EQ(o.gridAngleMilliDeg, 0);
        EXPECT_EQ(o.searchMember, search.name);
        EXPECT_EQ(o.refineMember, refine.name);
    }

    TqMold mold;
    EXPECT_FALSE(qTqMoldHasUsableGeometryAsset(mold));
    oBindGeometryAssetFixture(mold, asset);
    EXPECT_TRUE(qTqGeometryAssetId(asset->assetId));
    EXPECT_EQ(mold.geometryAssetId, asset->assetId);
    EXPECT_EQ(mold.geometryAssetRevision, asset->revision);
    // The mold shares the asset and does not hold a copy.
    EXPECT_EQ(mold.geometryAsset, asset);
    EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(mold));
    EXPECT_EQ(gValidateGeometryAsset(*asset, {}).code, TqGeometryDiagnosticCode::Ok);
    EXPECT_EQ(gTqMoldLicensedOrientations(mold), (std::vector<std::int32_t>{0, 90000, 180000, 270000}));
}

TEST(GeometryAssetFixtures, SettingGridsReplacesGridsAndOrientations) {
    TqGeometryAsset asset;
    // Leftovers that must vanish: had the setter appended, there would be three grids and five
    // orientations.
    asset.voxelGrids.push_back({"old", gGeometryVoxelFixture(50, 10, 10, 10)});
    asset.orientations.push_back({45000, "old", "old", 45000});
    oSetGeometryAssetGrids(asset, gGeometryVoxelFixture(50, 300, 200, 100), gGeometryVoxelFixture(30, 300, 200, 100));
    ASSERT_EQ(asset.voxelGrids.size(), 2u);
    // Order matters: the 50 mm search grid comes first and the 30 mm refine grid second.
    EXPECT_EQ(asset.voxelGrids[0].grid.cellSizeMm, 50u);
    EXPECT_EQ(asset.voxelGrids[1].grid.cellSizeMm, 30u);
    ASSERT_EQ(asset.orientations.size(), 4u);
    EXPECT_EQ(asset.orientations.front().angleMilliDeg, 0);
    EXPECT_EQ(asset.orientations.back().angleMilliDeg, 270000);
}

TEST(GeometryAssetFixtures, BindingInventsAnIdentityOnlyWhenOneIsMissing) {
    // Two molds on one fresh asset share its identity, invented once.
    const std::shared_ptr<TqGeometryAsset> shared = gGeometryAssetFixture(100, 100, 100);
    TqMold first;
    TqMold second;
    oBindGeometryAssetFixture(first, shared);
    oBindGeometryAssetFixture(second, shared);
    EXPECT_EQ(second.geometryAssetId, first.geometryAssetId);
    EXPECT_EQ(second.geometryAssetRevision, first.geometryAssetRevision);
    // Other tests in the same process also use up numbers, so everything below is counted from
    // this one.
    const std::uint64_t n = gBindingNumber(first.geometryAssetRevision);
    EXPECT_EQ(first.geometryAssetId, gInventedId(n));
    // The second mold found the identity complete and took no number, so the next one is n + 1.
    EXPECT_EQ(gNextBindingNumber(), n + 1);

    // A complete identity is copied and costs no number.
    const std::shared_ptr<TqGeometryAsset> named = gGeometryAssetFixture(100, 100, 100);
    named->assetId = "sha256:" + std::string(64, 'e');
    named->revision = "r7";
    TqMold copy;
    oBindGeometryAssetFixture(copy, named);
    EXPECT_EQ(copy.geometryAssetId, named->assetId);
    EXPECT_EQ(copy.geometryAssetRevision, "r7");
    // Binding the named asset took none either; this probe itself takes n + 2.
    EXPECT_EQ(gNextBindingNumber(), n + 2);

    // An id without a revision (or the reverse) is replaced whole.
    for (const bool qIdOnly : {true, false}) {
        const std::shared_ptr<TqGeometryAsset> half = gGeometryAssetFixture(100, 100, 100);
        if (qIdOnly) {
            half->assetId = "sha256:" + std::string(64, 'e');
        } else {
            half->revision = "r7";
        }
        TqMold mold;
        oBindGeometryAssetFixture(mold, half);
        // The two probes used n + 1 and n + 2, so the id-only pass gets n + 3 and the
        // revision-only pass n + 4.
        const std::uint64_t expected = n + (qIdOnly ? 3 : 4);
        EXPECT_EQ(gBindingNumber(half->revision), expected);
        // The given half is overwritten in the asset itself, so the old id of "e" digits does not
        // survive beside a new revision.
        EXPECT_EQ(half->assetId, gInventedId(expected));
        EXPECT_EQ(mold.geometryAssetId, half->assetId);
        EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(mold));
    }

    // An empty pointer leaves the mold without asset or identity.
    oBindGeometryAssetFixture(first, nullptr);
    EXPECT_EQ(first.geometryAsset, nullptr);
    EXPECT_TRUE(first.geometryAssetId.empty());
    EXPECT_TRUE(first.geometryAssetRevision.empty());
    // Clearing one mold leaves the shared asset and the other mold's copy of the identity as they
    // were.
    EXPECT_EQ(shared->revision, second.geometryAssetRevision);
}

}  // namespace
}  // namespace asset_fixtures_test
}  // namespace zarncli
