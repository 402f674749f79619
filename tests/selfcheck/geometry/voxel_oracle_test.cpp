// The brute-force voxel oracle and the pieces the voxel sections build their cases from: touching
// and near-gap decisions, empty grids, the test placements and the exact draw order of random
// grids.
#include "selfcheck/geometry/voxel_oracle.h"

#include <gtest/gtest.h>

#include <random>

namespace zarncli {
namespace voxel_oracle_test {
namespace {

const TqVoxelAxisTransform kFlat = gVoxelTestTransform(0, 0, 0, 0);

struct TqOracleCase {
    const char* label;
    double gapBetweenCellsMm;  // the second cell's offset along x beyond touching
    double errorA;
    double errorB;
    double requiredGapMm;
    std::uint32_t expected;
};

TEST(VoxelOracle, DecidesAtTheGapWithBothErrorsAndNeverForTouchingCells) {
    const TqOracleCase cases[] = {
        {"touching cells at gap 0", 0.0, 0, 0, 0.0, 1},
        {"touching cells at gap 10", 0.0, 0, 0, 10.0, 1},
        {"distance just under the gap by less than 1e-7", 10.0 - 5e-8, 0, 0, 10.0, 2},
        {"distance under the gap by more than 1e-7", 10.0 - 2e-7, 0, 0, 10.0, 1},
        {"distance exactly 1e-7 is never clear", 1e-7, 0, 0, 0.0, 1},
        {"distance just above 1e-7 is clear of gap 0", 3e-7, 0, 0, 0.0, 2},
        {"both errors subtracted", 300.0, 0.5, 1.0, 298.5, 2},
        {"both errors subtracted, one micrometre short", 300.0, 0.5, 1.0, 298.501, 1},
        {"errors larger than the distance leave 0", 1.0, 2.0, 2.0, 0.0, 1},
    };
    for (const TqOracleCase& c : cases) {
        // x -50..0 and 0..50 moved by the offset: the distance is the offset, exactly.
        const TqGeometryVoxelGrid a = gSingleCellGrid(-1, c.errorA);
        const TqGeometryVoxelGrid b = gSingleCellGrid(0, c.errorB);
        TqVoxelAxisTransform shifted = kFlat;
        shifted.origin[0] = c.gapBetweenCellsMm;
        EXPECT_EQ(gExhaustiveVoxelClear(a, kFlat, b, shifted, c.requiredGapMm), c.expected) << c.label;
    }
}

TEST(VoxelOracle, TouchingBoxesHaveDistanceZero) {
    const TqVoxelBounds a{0, 0, 0, 50, 50, 50};
    EXPECT_EQ(gVoxelOracleDistanceSquared(a, {50, 0, 0, 100, 50, 50}), 0.0);
    EXPECT_EQ(gVoxelOracleDistanceSquared(a, {50, 50, 50, 60, 60, 60}), 0.0);  // a corner
    EXPECT_EQ(gVoxelOracleDistanceSquared(a, {53, 54, -62, 60, 60, -12}), 9.0 + 16.0 + 144.0);
}

TEST(VoxelOracle, AnEmptyGridOnEitherSideAnswersZero) {
    const TqGeometryVoxelGrid full = gSingleCellGrid(0, 0);
    TqGeometryVoxelGrid empty = gSingleCellGrid(5, 0);
    empty.words = {0};
    EXPECT_EQ(gExhaustiveVoxelClear(empty, kFlat, full, kFlat, 0.0), 0u);
    EXPECT_EQ(gExhaustiveVoxelClear(full, kFlat, empty, kFlat, 500.0), 0u);
}

TEST(VoxelOracle, TestTransformsPlaceGridPoints) {
    const TqVoxelPoint p = gVoxelOraclePoint({1, 2, 3}, gVoxelTestTransform(3, 730, 80, -160));
    EXPECT_EQ(p.x, 733.0);
    EXPECT_EQ(p.y, 78.0);
    EXPECT_EQ(p.z, -159.0);
    const TqVoxelPoint q = gVoxelOraclePoint({1, 2, 3}, gVoxelTestTransform(0, 0, 0, 0));
    EXPECT_EQ(q.x, 1.0);
    EXPECT_EQ(q.y, 2.0);
    EXPECT_EQ(q.z, -3.0);
    // A cell of a grid at origin cell (1, 0, 0) turned by mode 1 lands on world z 50..100.
    const TqVoxelBounds cell = gVoxelOracleCell(gSingleCellGrid(1, 0), 0, 0, 0, gVoxelTestTransform(1, 0, 0, 0));
    EXPECT_EQ(cell, (TqVoxelBounds{0, 0, 50, 50, 50, 100}));
}

// How many raw outputs the draw took: the generator is advanced from a copy until it matches.
std::uint64_t gDrawsTaken(std::mt19937 before, const std::mt19937& after) {
    for (std::uint64_t n = 0; n < 1000; ++n) {
        if (before == after) return n;
        before();
    }
    return 1000;
}

TEST(VoxelOracle, RandomGridsDrawTheHeaderOneValuePerCellAndThreeOnlyWhenEmpty) {
    bool qSawEmptyDraw = false;
    bool qSawFullDraw = false;
    // About one grid in 140 draws no occupied cell; one generator runs on until both kinds came.
    std::mt19937 generator(7);
    for (int draw = 0; draw < 20000 && !(qSawEmptyDraw && qSawFullDraw); ++draw) {
        // The reference reads the same raw outputs in the documented order.
        std::mt19937 reference = generator;
        std::uint32_t header[7];
        for (std::uint32_t& value : header) value = reference();
        const std::uint64_t cells = std::uint64_t{header[3] % 8 + 3} * (header[4] % 4 + 1) * (header[5] % 6 + 2);
        std::uint64_t occupied = 0;
        for (std::uint64_t i = 0; i < cells; ++i) occupied += reference() % 5 == 0 ? 1 : 0;

        const std::mt19937 before = generator;
        const TqGeometryVoxelGrid grid = gRandomVoxelGrid(generator);
        EXPECT_EQ(gDrawsTaken(before, generator), 7 + cells + (occupied == 0 ? 3 : 0)) << draw;
        EXPECT_EQ(grid.gCellCount(), cells);
        EXPECT_EQ(grid.originX, static_cast<std::int32_t>(header[0] % 9) - 4);
        EXPECT_EQ(grid.originY, static_cast<std::int32_t>(header[1] % 5) - 2);
        EXPECT_EQ(grid.distanceErrorMm, static_cast<double>(header[6] % 8));
        EXPECT_EQ(grid.words.size(), (cells + 63) / 64);
        EXPECT_FALSE(grid.qSolid);
        std::uint64_t set = 0;
        for (const std::uint64_t word : grid.words) set += static_cast<std::uint64_t>(__builtin_popcountll(word));
        EXPECT_EQ(set, occupied == 0 ? 1 : occupied) << draw;
        (occupied == 0 ? qSawEmptyDraw : qSawFullDraw) = true;
    }
    EXPECT_TRUE(qSawEmptyDraw);
    EXPECT_TRUE(qSawFullDraw);
}

TEST(VoxelOracle, VisitorsCountAndAnswerAsTheirSwitchesSay) {
    TqHierarchySpanVisitCounts counts{.qCertify = false};
    const TqVoxelBounds box;
    EXPECT_FALSE(qCountHierarchySpanVisit(&counts, box, false));
    EXPECT_TRUE(qCountHierarchySpanVisit(&counts, box, true));
    counts.qCertify = true;
    EXPECT_TRUE(qCountHierarchySpanVisit(&counts, box, false));
    EXPECT_EQ(counts.nodes, 2u);
    EXPECT_EQ(counts.leaves, 1u);
    std::uint64_t visits = 0;
    EXPECT_FALSE(qRejectFlatSpanVisit(&visits, box));
    EXPECT_EQ(visits, 1u);
}

}  // namespace
}  // namespace voxel_oracle_test
}  // namespace zarncli
