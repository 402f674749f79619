// The dense pair: its mesh, its grids against the mesh's cubes, the layout at each angle, and the
// evaluation deciding the cube gap exactly at the 300 mm clearance.
#include "selfcheck/geometry/dense_evaluation.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "factory/mold.h"
#include "geometry/geometry_validation.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "support/error_text.h"

namespace zarncli {
namespace dense_evaluation_test {
namespace {

// Two L-like arrangements of cubes are checked from the mesh up to the final verdict. Each mesh
// holds two 600 mm cubes at opposite corners of a 2100 mm square, and the mirrored flag picks the
// diagonal. The grid tests rebuild occupancy from the mesh's own cubes, so grid and mesh cannot
// drift apart unnoticed. The layout tests then shift the second mold until a wanted gap is left
// between cubes, and the evaluation must accept 300 mm and refuse 299.
std::uint64_t gOccupiedCount(const TqGeometryVoxelGrid& grid) {
    std::uint64_t count = 0;
    for (const std::uint64_t word : grid.words) count += static_cast<std::uint64_t>(std::popcount(word));
    return count;
}

// The boxes of the mesh's closed parts of eight vertices each: min x, min z, max x, max z.
std::vector<std::array<double, 4>> gCubes(const TqGeometryMesh& mesh) {
    std::vector<std::array<double, 4>> cubes;
    // Relies on each part having exactly eight vertices in a row; sixteen vertices give two boxes,
    // and a count that is no multiple of eight would be read past its end.
    for (std::size_t first = 0; first < mesh.vertices.size(); first += 8) {
        // Starts the minima high and the maxima low, far outside the mesh, so the first vertex
        // replaces all four.
        std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
        for (std::size_t i = first; i < first + 8; ++i) {
            box[0] = std::min(box[0], mesh.vertices[i][0]);
            box[1] = std::min(box[1], mesh.vertices[i][2]);
            box[2] = std::max(box[2], mesh.vertices[i][0]);
            box[3] = std::max(box[3], mesh.vertices[i][2]);
        }
        cubes.push_back(box);
    }
    return cubes;
}

TEST(DenseGeometry, MeshHoldsTwoCubesOnOneDiagonal) {
    for (const bool qMirrored : {true, false}) {
        const TqGeometryMesh mesh = gDenseGeometryMesh(qMirrored);
        EXPECT_EQ(mesh.vertices.size(), 16u);
        EXPECT_EQ(mesh.triangles.size(), 24u);
        // Triangle 12 opens the second cube, whose vertex indices begin at 8.
        EXPECT_EQ(mesh.triangles[12], (std::array<std::uint32_t, 3>{8, 10, 9}));
        EXPECT_EQ((std::array<double, 6>{mesh.minX, mesh.minY, mesh.minZ, mesh.maxX, mesh.maxY, mesh.maxZ}),
                  (std::array<double, 6>{-1050, 0, -1050, 1050, 600, 1050}));
        EXPECT_EQ(mesh.maxSurfaceDeviationMm, 0.0);
        EXPECT_EQ(gValidateGeometryMesh(mesh, {}).code, TqGeometryDiagnosticCode::Ok);
        // Mirrored, the first cube spans z -1050 to -450 and the second 450 to 1050, so x and z
        // share a sign in both. Plain, the z ranges change places. Either way 900 mm separates the
        // cubes along each axis.
        const double z = qMirrored ? -1 : 1;
        EXPECT_EQ(gCubes(mesh), (std::vector<std::array<double, 4>>{{-1050, z * 750 - 300, -450, z * 750 + 300},
                                                                    {450, -z * 750 - 300, 1050, -z * 750 + 300}}));
    }
}

TEST(DenseGeometry, GridsHoldExactlyTheCellsOfTheCubes) {
    struct TqCase {
        std::uint32_t cell;
        std::int32_t origin;
        std::array<std::uint32_t, 3> counts;
        std::uint64_t cells;
        std::uint64_t occupied;
    };
    // For 50 mm cells: 42 * 12 * 42 = 21168 cells, of which two cubes of 12 * 12 * 12 are
    // occupied, 3456. The coarse rows show the rounding: -1050 / 600 is cut to -1, and the width
    // is two cube edges plus the gap, each rounded down on its own. At 700 that is 0 + 1 + 0 = 1
    // cell wide and 0 high, so the grid is empty.
    const std::vector<TqCase> cases = {{50, -21, {42, 12, 42}, 21168, 3456},
                                       {30, -35, {70, 20, 70}, 98000, 16000},
                                       {600, -1, {3, 1, 3}, 9, 2},
                                       {700, -1, {1, 0, 1}, 0, 0},
                                       {1000, -1, {0, 0, 0}, 0, 0}};
    for (const bool qMirrored : {true, false}) {
        const auto cubes = gCubes(gDenseGeometryMesh(qMirrored));
        for (const TqCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.cell << (qMirrored ? " mirrored" : " plain"));
            const TqGeometryVoxelGrid grid = gDenseGeometryVoxel(c.cell, qMirrored);
            EXPECT_EQ((std::array<std::int32_t, 3>{grid.originX, grid.originY, grid.originZ}),
                      (std::array<std::int32_t, 3>{c.origin, 0, c.origin}));
            EXPECT_EQ((std::array<std::uint32_t, 3>{grid.countX, grid.countY, grid.countZ}), c.counts);
            EXPECT_EQ(grid.gCellCount(), c.cells);
            // Occupancy takes one bit per cell, rounded up to whole 64-bit words: 21168 cells need
            // 331 words, and an empty grid needs none.
            EXPECT_EQ(grid.words.size(), (c.cells + 63) / 64);
            EXPECT_EQ(gOccupiedCount(grid), c.occupied);
            EXPECT_TRUE(grid.qSolid);
            // Where the cells meet the cube faces, a cell is occupied exactly when its centre lies in
            // one of the mesh's cubes.
            const bool qAligned = 150 % c.cell == 0;
            // Cube faces lie on multiples of 150 mm, so this runs for cells of 50 and 30 and is
            // skipped for the coarse ones. Height is not compared, since the cubes fill every
            // layer.
            for (std::uint32_t y = 0; qAligned && y < grid.countY; ++y) {
                for (std::uint32_t z = 0; z < grid.countZ; ++z) {
                    for (std::uint32_t x = 0; x < grid.countX; ++x) {
                        // The index becomes a double first, because adding a negative origin to an
                        // unsigned index would wrap around. For x = 0 at 50 mm the centre is (0 -
                        // 21 + 0.5) * 50 = -1025. A centre never lies on a face here, so strict
                        // comparisons are enough.
                        const double cx = (static_cast<double>(x) + grid.originX + 0.5) * c.cell;
                        const double cz = (static_cast<double>(z) + grid.originZ + 0.5) * c.cell;
                        bool qInside = false;
                        for (const auto& b : cubes)
                            qInside = qInside || (cx > b[0] && cx < b[2] && cz > b[1] && cz < b[3]);
                        ASSERT_EQ(grid.qOccupied(x, y, z), qInside) << x << "," << y << "," << z;
                    }
                }
            }
        }
    }
    EXPECT_EQ(zarntest::gErrorText([] { gDenseGeometryVoxel(0, true); }),
              "dense voxel fixture needs a cell size above 0");
}

TEST(DenseGeometry, AssetIsUsableOnceBound) {
    const std::shared_ptr<TqGeometryAsset> asset = gDenseGeometryAsset(false);
    EXPECT_TRUE(asset->assetId.empty());
    ASSERT_EQ(asset->voxelGrids.size(), 2u);
    EXPECT_EQ(asset->voxelGrids[0].grid.words, gDenseGeometryVoxel(50, false).words);
    EXPECT_EQ(asset->voxelGrids[1].grid.words, gDenseGeometryVoxel(30, false).words);
    EXPECT_EQ(asset->orientations.size(), 4u);
    TqMold mold;
    oBindGeometryAssetFixture(mold, asset);
    EXPECT_EQ(gValidateGeometryAsset(*asset, {}).code, TqGeometryDiagnosticCode::Ok);
}

TEST(DenseGeometry, LayoutPlacesTheSecondMoldByTheGap) {
    struct TqCase {
        double gapMm;
        std::int32_t angle;
        std::int64_t xUm;
        std::int64_t yUm;
    };
    // At a gap of 900 the molds coincide, and a smaller gap shifts the second by 900 minus the
    // gap: 300 gives 600 mm. A gap of 0.0625 gives 899937.5 um, rounded to 899938. Angles of 90000
    // and 270000 shift along positive y; the others, -90000 and 360000 included, along negative x.
    const std::vector<TqCase> cases = {
        {900, 0, 0, 0},          {900, 90000, 0, 0},         {300, 90000, 0, 600000},   {300, 270000, 0, 600000},
        {300, 0, -600000, 0},    {300, 180000, -600000, 0},  {300, -90000, -600000, 0}, {300, 360000, -600000, 0},
        {0.0625, 0, -899938, 0}, {0.0625, 90000, 0, 899938},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gapMm << " at " << c.angle);
        for (const bool qUpper : {true, false}) {
            const TqLayoutResult result = gDenseGeometryLayout(c.gapMm, c.angle, qUpper);
            EXPECT_TRUE(result.feasible);
            EXPECT_EQ(result.offsetArmRiserHeightUm, 250000);
            // The flag picks which spider's list is filled, and the other must stay empty.
            const std::vector<TqFootprintRect>& rects = qUpper ? result.upperPlacedRects : result.lowerPlacedRects;
            EXPECT_TRUE((qUpper ? result.lowerPlacedRects : result.upperPlacedRects).empty());
            ASSERT_EQ(rects.size(), 2u);
            EXPECT_EQ(rects[0], (TqFootprintRect{0, 0, 0, 2100000, 2100000, c.angle, false}));
            EXPECT_EQ(rects[1], (TqFootprintRect{1, c.xUm, c.yUm, 2100000, 2100000, c.angle, false}));
        }
    }
}

TEST(DenseGeometry, QuarterTurnsOnlyAndBothMoldsBoundFirst) {
    TqMold probe;
    oBindGeometryAssetFixture(probe, gDenseGeometryAsset(true));
    const std::string before = probe.geometryAssetRevision;
    // 45 degrees is refused, but only after both molds of the pair have been bound.
    EXPECT_EQ(zarntest::gErrorText([] { gDenseGeometryEvaluation(300, 45000, true, false); }),
              "axis swapping requires a quarter-turn mold angle");
    oBindGeometryAssetFixture(probe, gDenseGeometryAsset(true));
    // Two bindings inside the refused evaluation and the probe's own make three.
    EXPECT_EQ(std::stoull(probe.geometryAssetRevision.substr(8)), std::stoull(before.substr(8)) + 3);
    EXPECT_EQ(zarntest::gErrorText([] { gDenseGeometryLayout(300, -1, true); }),
              "axis swapping requires a quarter-turn mold angle");
    // Other multiples of a quarter turn are evaluated (the assets license none of them).
    for (const std::int32_t angle : {-90000, 360000}) {
        EXPECT_TRUE(gDenseGeometryEvaluation(300, angle, true, false).qCustomEvaluated) << angle;
    }
}

TEST(DenseGeometry, EvaluationDecidesTheCubeGapAtTheClearance) {
    for (const std::int32_t angle : {0, 90000, 180000, 270000}) {
        for (const bool qUpper : {true, false}) {
            for (const bool qOffset : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << angle << (qUpper ? " upper" : " lower") << (qOffset ? " offset" : ""));
                // The clearance itself is accepted, so the limit is inclusive, for all sixteen
                // mixes of angle, spider and offset.
                const TqGeometryEvaluation at = gDenseGeometryEvaluation(300, angle, qUpper, qOffset);
                EXPECT_TRUE(at.qCustomEvaluated);
                EXPECT_TRUE(at.qCustomFeasible);
                EXPECT_EQ(at.customAssetCount, 2);
                const TqGeometryEvaluation inside = gDenseGeometryEvaluation(299, angle, qUpper, qOffset);
                EXPECT_FALSE(inside.qCustomFeasible);
                EXPECT_EQ(inside.pairConflictCount, 1);
                // With no envelope or spider conflict, the single pair conflict is what makes the
                // layout infeasible.
                EXPECT_EQ(inside.envelopeConflictCount + inside.spiderConflictCount, 0);
            }
        }
    }
}

}  // namespace
}  // namespace dense_evaluation_test
}  // namespace zarncli
