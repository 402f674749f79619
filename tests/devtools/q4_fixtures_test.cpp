// The heading-table fixtures: their options, the orientation table and mold list of one heading
// table, the voxel grids of the generated Ls and the staircase's certified nest.
#include "devtools/q4_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "factory/mold_orientation.h"

namespace zarncli {
namespace q4_fixtures_test {
namespace {

// The plan box of one column of the grid, millimetres.
struct TqColumn {
    // x0 and z0 are the low edges, x1 and z1 the high ones.
    double x0, x1, z0, z1;
};

// The grid origin is counted in cells, not millimetres, so the column index is added before
// scaling. With 50 mm cells and originX -10, column 0 runs from -500 to -450 mm.
TqColumn gColumnBox(const TqGeometryVoxelGrid& grid, std::uint32_t q, std::uint32_t r) {
    const double c = grid.cellSizeMm;
    return {(grid.originX + static_cast<double>(q)) * c, (grid.originX + static_cast<double>(q) + 1) * c,
            (grid.originZ + static_cast<double>(r)) * c, (grid.originZ + static_cast<double>(r) + 1) * c};
}

// Whether the column spanning exactly these millimetres is occupied over the full height.
bool qColumnSolid(const TqGeometryVoxelGrid& grid, double x0, double z0) {
    // The inverse of gColumnBox: -450 mm with 50 mm cells is cell -9, and less an origin of -10
    // that gives column 1. The position must be a low edge inside the grid, since one below the
    // origin would wrap to a huge unsigned index.
    const auto q = static_cast<std::uint32_t>(std::lround(x0 / grid.cellSizeMm) - grid.originX);
    const auto r = static_cast<std::uint32_t>(std::lround(z0 / grid.cellSizeMm) - grid.originZ);
    bool qAll = true;
    for (std::uint32_t y = 0; y < grid.countY; ++y) qAll = qAll && grid.qOccupied(q, y, r);
    return qAll;
}

// Only the bottom layer is read, so the result stands for the whole plan as long as the shape is
// the same at every height.
std::vector<TqColumn> gOccupiedColumns(const TqGeometryVoxelGrid& grid) {
    std::vector<TqColumn> columns;
    for (std::uint32_t r = 0; r < grid.countZ; ++r) {
        for (std::uint32_t q = 0; q < grid.countX; ++q) {
            if (grid.qOccupied(q, 0, r)) columns.push_back(gColumnBox(grid, q, r));
        }
    }
    return columns;
}

// Picks the grid named by the first orientation record, either the search level or the refine
// level. A missing grid ends the test with an exception, so callers get a reference without
// checking for null.
const TqGeometryVoxelGrid& gGrid(const TqMold& mold, bool qSearch) {
    const TqGeometryOrientation& first = mold.geometryAsset->orientations.front();
    const TqGeometryVoxelGrid* grid =
        gTqGeometryVoxelGrid(*mold.geometryAsset, qSearch ? first.searchMember : first.refineMember);
    if (grid == nullptr) throw std::logic_error("fixture grid missing");
    return *grid;
}

TEST(Q4Fixtures, OptionsDifferOnlyInTheMinimumClearance) {
    const TqLayoutOptions wide = gQ4PerformanceOptions(true);
    TqLayoutOptions narrow = gQ4PerformanceOptions(false);
    // Clearances are in micrometres: 300000 is 300 mm and 150000 is 150 mm.
    EXPECT_EQ(wide.ruleProfile.moldToMoldClearanceMinUm, 300000);
    EXPECT_EQ(narrow.ruleProfile.moldToMoldClearanceMinUm, 150000);
    EXPECT_EQ(narrow.ruleProfile.moldToMoldClearanceTargetUm, 300000);
    // Once the one differing field is levelled, comparing the whole objects proves that no other
    // option differs.
    narrow.ruleProfile.moldToMoldClearanceMinUm = 300000;
    EXPECT_EQ(narrow, wide);
    EXPECT_EQ(wide.ruleProfile.id, L"q4_performance_gate_v1");
    EXPECT_TRUE(wide.searchProfile.qTimeBudgetStated);
    EXPECT_EQ(wide.searchProfile.timeBudgetMs, 10000);
    EXPECT_TRUE(wide.searchProfile.qProfile);
    EXPECT_FALSE(wide.qCn);
}

TEST(Q4Fixtures, OrientationTableTakesTheFirstRecordsGrids) {
    TqGeometryAsset asset;
    // The first record has an odd angle and the second has other grid names, so the checks below
    // can tell what is taken from the first record and what is set anew.
    asset.orientations = {{45000, "s", "r", 45000}, {90000, "other", "other", 0}};
    const std::vector<TqGeometryOrientation> two = gQ4PerformanceOrientationTable(asset, false);
    const std::vector<TqGeometryOrientation> four = gQ4PerformanceOrientationTable(asset, true);
    ASSERT_EQ(two.size(), 2u);
    ASSERT_EQ(four.size(), 4u);
    for (std::size_t i = 0; i < four.size(); ++i) {
        // Angles follow from the position alone: 0, 90000, 180000 and 270000 thousandths of a
        // degree. The 45000 of the source record must not survive.
        EXPECT_EQ(four[i].angleMilliDeg, static_cast<std::int32_t>(i) * 90000);
        EXPECT_EQ(four[i].searchMember, "s");
        EXPECT_EQ(four[i].refineMember, "r");
        EXPECT_EQ(four[i].gridAngleMilliDeg, 0);
        // The shorter table has only two entries, which must match the start of the longer one.
        if (i < 2) {
            EXPECT_EQ(two[i].angleMilliDeg, four[i].angleMilliDeg);
        }
    }
}

TEST(Q4Fixtures, TableMoldsShareOneCopyPerSourceAndLeaveTheSourcesAlone) {
    const TqQ4PerformanceFixture selector = gQ4OrdinarySelectorFixture();
    const std::vector<TqMold> selectorTable = gQ4PerformanceTableMolds(selector.molds, true);
    // This mold has no geometry asset. It must pass through with its name intact and get no asset
    // made up for it.
    EXPECT_EQ(selectorTable[0].geometryAsset, nullptr);
    EXPECT_EQ(selectorTable[0].name, selector.molds[0].name);
    EXPECT_TRUE(selectorTable[0].geometryAssetId.empty());

    const TqQ4PerformanceFixture recovery = gQ4PerformanceRecoveryFixture();
    // The sources share one asset, and the next checks depend on that: the table must keep the
    // sharing while pointing at a new copy.
    ASSERT_EQ(recovery.molds[0].geometryAsset, recovery.molds[1].geometryAsset);
    for (const bool qFour : {false, true}) {
        const std::vector<TqMold> table = gQ4PerformanceTableMolds(recovery.molds, qFour);
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table[0].geometryAsset, table[1].geometryAsset);
        EXPECT_NE(table[0].geometryAsset, recovery.molds[0].geometryAsset);
        // The heading count changes on the copy only. Writing through the shared source asset
        // would alter every mold that uses it.
        EXPECT_EQ(table[0].geometryAsset->orientations.size(), qFour ? 4u : 2u);
        EXPECT_EQ(table[0].geometryAssetId, recovery.molds[0].geometryAssetId);
        EXPECT_EQ(table[0].geometryAssetRevision, recovery.molds[0].geometryAssetRevision);
        EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(table[0]));
        EXPECT_EQ(gTqMoldLicensedOrientations(table[1]).size(), qFour ? 4u : 2u);
    }
    // The sources keep their own four records.
    EXPECT_EQ(recovery.molds[0].geometryAsset->orientations.size(), 4u);
    EXPECT_EQ(selector.molds[1].geometryAsset->orientations.size(), 4u);
}

TEST(Q4Fixtures, FixturesCarryTheirMoldsArmsAndPins) {
    struct TqCase {
        TqQ4PerformanceFixture fixture;
        std::int64_t diameterUm;
        std::int64_t pinXUm;
        bool qRecovery;
    };
    // Each row gives the fixture, the spider diameter, the X position of the pinned mold and
    // whether an exact recovery is expected. Lengths are in micrometres, so -411000 is -411 mm.
    const TqCase cases[] = {{gQ4OrdinarySelectorFixture(), 1400000, -411000, false},
                            {gQ4PerformanceSyntheticFixture(), 3000000, 0, false},
                            {gQ4PerformanceRecoveryFixture(), 5000000, 0, true}};
    for (const TqCase& c : cases) {
        const TqQ4PerformanceFixture& f = c.fixture;
        // The wide id is narrowed character by character, which keeps the text right only for
        // plain ASCII ids.
        SCOPED_TRACE(std::string(f.id.begin(), f.id.end()));
        EXPECT_EQ(f.quantities, (std::vector<std::int32_t>{1, 1}));
        EXPECT_EQ(f.arm.armType, TqArmType::OffsetArm);
        EXPECT_EQ(f.arm.gSpiderDiameterUm(), c.diameterUm);
        EXPECT_EQ(f.arm.offsetArmHorzDiameterUm, c.diameterUm);
        EXPECT_EQ(f.arm.offsetArmVertDiameterUm, 0);
        ASSERT_EQ(f.placementConstraints.size(), 1u);
        EXPECT_EQ(f.placementConstraints[0], (TqPlacementConstraint{0, -1, 0, true, c.pinXUm, 0, kTqPlacementExact}));
        EXPECT_EQ(f.options, gQ4PerformanceOptions(true));
        EXPECT_EQ(f.qExpectsExactRecovery, c.qRecovery);
        for (const TqMold& mold : f.molds) {
            EXPECT_EQ(mold.weightKg, 100.0);
            // A mold may come without an asset, as the first one of the selector fixture does, so
            // the geometry checks apply only where there is one.
            if (mold.geometryAsset != nullptr) {
                EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(mold));
                EXPECT_FALSE(mold.geometryAsset->collisionMesh.triangles.empty());
            }
        }
    }
}

TEST(Q4Fixtures, OffCentreLGridsHoldTheOpenPlanOfItsTwoBoxes) {
    const TqQ4PerformanceFixture fixture = gQ4OrdinarySelectorFixture();
    const TqMold& l = fixture.molds[1];
    const TqGeometryMesh& mesh = l.geometryAsset->collisionMesh;
    // The L is two closed boxes kept separate: 8 vertices and 12 triangles each make 16 and 24.
    EXPECT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.triangles.size(), 24u);
    EXPECT_EQ((std::array<double, 6>{mesh.minX, mesh.minY, mesh.minZ, mesh.maxX, mesh.maxY, mesh.maxZ}),
              (std::array<double, 6>{-500, 0, -500, -300, 100, 500}));
    EXPECT_TRUE(mesh.qWatertight);
    const TqGeometryVoxelGrid& search = gGrid(l, true);
    EXPECT_EQ(search.cellSizeMm, 50u);
    EXPECT_EQ(search.originX, -10);
    // The grid is wider than the mesh. Twenty 50 mm cells from -500 mm reach 500 mm, while the
    // mesh ends at -300 mm on X; the off-centre position is therefore kept inside the grid.
    EXPECT_EQ(search.countX, 20u);
    EXPECT_EQ(search.countZ, 20u);
    // Two layers of 50 mm cover the mesh height of 100 mm.
    EXPECT_EQ(search.countY, 2u);
    EXPECT_TRUE(qColumnSolid(search, -450, -50));   // box A overlaps it
    EXPECT_FALSE(qColumnSolid(search, -300, 0));    // only touches box B's edge at x -300
    EXPECT_FALSE(qColumnSolid(search, -500, 150));  // beside box B, past box A
    EXPECT_EQ(gGrid(l, false).cellSizeMm, 30u);
    const TqMold& blocker = fixture.molds[0];
    // The blocker is only 10 mm wide on X but as high as the L.
    EXPECT_EQ(blocker.footprintXUm, 10000);
    EXPECT_EQ(blocker.heightUm, l.heightUm);
    EXPECT_TRUE(blocker.geometryAssetRevision.empty());
}

TEST(Q4Fixtures, StaircaseGridsKeepTheLAndItsCertifiedNestIsClear) {
    const TqQ4PerformanceFixture fixture = gQ4PerformanceRecoveryFixture();
    const TqMold& staircase = fixture.molds[0];
    EXPECT_EQ(staircase.name, L"Q4 performance staircase L");
    EXPECT_EQ(staircase.geometryAsset->collisionMesh.vertices.size(), 8u);  // the whole box
    const TqGeometryVoxelGrid& search = gGrid(staircase, true);
    // The collision mesh is a plain box, so the notch can be seen only in the voxel grids. An
    // occupied column here would mean the L shape was lost.
    EXPECT_FALSE(qColumnSolid(search, 0, 0));  // inside the notch
    EXPECT_TRUE(qColumnSolid(search, 0, -500));
    EXPECT_TRUE(qColumnSolid(search, -650, 850));

    // The nest: mold 1 turned half a turn and moved to (720, 720) mm. Its footprint overlaps
    // mold 0's, while the occupied columns of both levels stay well apart (the true legs are
    // 220 mm apart on each axis; outward cells take at most one cell of that per side).
    for (const bool qSearch : {true, false}) {
        const TqGeometryVoxelGrid& grid = gGrid(staircase, qSearch);
        const std::vector<TqColumn> columns = gOccupiedColumns(grid);
        // Starts at infinity so that the first pair of columns sets the value.
        double nearest = std::numeric_limits<double>::infinity();
        for (const TqColumn& a : columns) {
            for (const TqColumn& b : columns) {
                // A half turn negates both axes, which swaps the low and high edges, and the move
                // then adds 720. A column from 0 to 50 mm becomes one from 670 to 720 mm.
                const TqColumn turned{720 - b.x1, 720 - b.x0, 720 - b.z1, 720 - b.z0};
                // The gap on one axis is zero when the two ranges overlap; otherwise it is the
                // distance between the facing edges. At most one of the two differences can be
                // positive.
                const double dx = std::max({0.0, turned.x0 - a.x1, a.x0 - turned.x1});
                const double dz = std::max({0.0, turned.z0 - a.z1, a.z0 - turned.z1});
                nearest = std::min(nearest, std::hypot(dx, dz));
            }
        }
        const double cell = grid.cellSizeMm;
        // Each side may lose one cell on each axis. With 50 mm cells the bound is hypot(120, 120),
        // about 169.7 mm.
        EXPECT_GE(nearest, std::hypot(220 - 2 * cell, 220 - 2 * cell)) << grid.cellSizeMm;
        EXPECT_GT(nearest, 0.0);
    }
}

}  // namespace
}  // namespace q4_fixtures_test
}  // namespace zarncli
