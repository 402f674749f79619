/*
 * Checks in-memory geometry data: diagnostic code keys, cell counts and occupancy of voxel grids,
 * first-match lookups in an asset, and the extents worked out from occupied cells. The tests build
 * their own values and share no state, so they can run in any order. The grid tests rest on one
 * layout rule: cell (x, y, z) has index (z + countZ * y) * countX + x, and that index selects a
 * bit in the grid's words, starting from the lowest bit of the first word.
 */
#include "geometry/geometry_asset.h"

#include <gtest/gtest.h>

namespace geometry_asset_test {
namespace {

using zarncli::TqGeometryDiagnosticCode;
using zarncli::TqGeometryVoxelGrid;

TEST(GeometryDiagnosticKey, EveryCodeHasItsKeyAndOthersAreUnknown) {
    // A key's position here is the numeric value of its code, so the order matters: a key inserted
    // in the middle would shift the expected value of those after it.
    const std::vector<std::wstring> keys = {L"ok",
                                            L"invalid_schema",
                                            L"unsupported_version",
                                            L"missing_member",
                                            L"unexpected_member",
                                            L"too_large",
                                            L"truncated",
                                            L"trailing_bytes",
                                            L"invalid_number",
                                            L"invalid_bounds",
                                            L"invalid_topology",
                                            L"invalid_voxel_grid",
                                            L"invalid_orientation",
                                            L"not_authoritative",
                                            L"hash_mismatch"};
    for (std::uint32_t code = 0; code < keys.size(); ++code) {
        EXPECT_EQ(zarncli::gTqGeometryDiagnosticCodeKey(static_cast<TqGeometryDiagnosticCode>(code)), keys[code]);
    }
    // The list covers codes 0 to 14, so 15 is the first value past it. A newly added code has to
    // extend the list and move this boundary.
    EXPECT_EQ(zarncli::gTqGeometryDiagnosticCodeKey(static_cast<TqGeometryDiagnosticCode>(15)), L"unknown");
    EXPECT_EQ(zarncli::gTqGeometryDiagnosticCodeKey(static_cast<TqGeometryDiagnosticCode>(0xFFFFFFFFu)), L"unknown");
}

TEST(GeometryVoxelGrid, CellCountSaturatesOnOverflow) {
    TqGeometryVoxelGrid grid;
    grid.countX = 0xFFFFFFFFu;
    grid.countY = 0xFFFFFFFFu;
    grid.countZ = 1;
    // (2^32 - 1)^2 = 2^64 - 2^33 + 1, which still fits in 64 bits and must come back exact.
    // Doubling it with countZ = 2 does not fit, so the count stops at the largest 64-bit value
    // instead of wrapping.
    EXPECT_EQ(grid.gCellCount(), 0xFFFFFFFE00000001ull);
    grid.countZ = 2;
    EXPECT_EQ(grid.gCellCount(), 18446744073709551615ull);
    // A zero count wins over the large ones: the grid has no cells, so the result is 0 and not the
    // saturated maximum.
    grid.countX = 0;
    EXPECT_EQ(grid.gCellCount(), 0u);
}

TEST(GeometryVoxelGrid, OccupiedFollowsTheCellOrderAndStaysInBounds) {
    TqGeometryVoxelGrid grid;
    grid.countX = 3;
    grid.countY = 2;
    grid.countZ = 4;  // 24 cells; index (z + 4y) * 3 + x
    // Sets bit 17, from (1 + 4 * 1) * 3 + 2, and bit 0: the cells (2, 1, 1) and (0, 0, 0).
    grid.words = {(1ull << ((1 + 4 * 1) * 3 + 2)) | 1ull};
    EXPECT_TRUE(grid.qOccupied(0, 0, 0));
    EXPECT_TRUE(grid.qOccupied(2, 1, 1));
    EXPECT_FALSE(grid.qOccupied(2, 1, 0));
    // Each of these three has one coordinate equal to its count. The index formula alone would
    // fold x = 3 onto index 3, which belongs to cell (0, 0, 1), so coordinates have to be checked
    // one by one.
    EXPECT_FALSE(grid.qOccupied(3, 0, 0));
    EXPECT_FALSE(grid.qOccupied(0, 2, 0));
    EXPECT_FALSE(grid.qOccupied(0, 0, 4));

    grid.countX = 100;  // the word of index 99+ lies past a one-word list
    // The coordinates are within the counts here, so only the length of the word list can stop the
    // read: (3 + 4 * 1) * 100 + 99 = 799. A missing word counts as unoccupied.
    EXPECT_FALSE(grid.qOccupied(99, 1, 3));
}

TEST(GeometryAssetLookup, FirstMatchWins) {
    zarncli::TqGeometryAsset asset;
    EXPECT_EQ(asset.schema, "zarn.geometry.asset.v3");
    // Two entries share 90000 and differ in their texts, so "c" shows that the earlier one is
    // returned. 45000 lies between the stored values and finds nothing, as the match is exact.
    asset.orientations = {{0, "a", "b", 0}, {90000, "c", "d", 0}, {90000, "e", "f", 0}};
    ASSERT_NE(zarncli::gTqGeometryOrientation(asset, 90000), nullptr);
    EXPECT_EQ(zarncli::gTqGeometryOrientation(asset, 90000)->searchMember, "c");
    EXPECT_EQ(zarncli::gTqGeometryOrientation(asset, 45000), nullptr);

    TqGeometryVoxelGrid first;
    first.cellSizeMm = 50;
    TqGeometryVoxelGrid second;
    second.cellSizeMm = 30;
    // The same name twice; the cell size tells which grid was returned.
    asset.voxelGrids = {{"g", first}, {"g", second}};
    ASSERT_NE(zarncli::gTqGeometryVoxelGrid(asset, "g"), nullptr);
    EXPECT_EQ(zarncli::gTqGeometryVoxelGrid(asset, "g")->cellSizeMm, 50u);
    EXPECT_EQ(zarncli::gTqGeometryVoxelGrid(asset, "G"), nullptr);
}

TEST(GeometryExtents, OneCellGrid) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = -2;
    grid.originY = 0;
    grid.originZ = 3;
    grid.countX = grid.countY = grid.countZ = 1;
    grid.words = {1};
    const zarncli::TqGeometryExtents e = zarncli::gTqGeometryEffectiveExtents(grid);
    EXPECT_TRUE(e.qOccupied);
    EXPECT_EQ(e.occupiedCellCount, 1u);
    // Bounds run from the near face of the first cell to the far face of the last, in cell size
    // units: -2 * 50 = -100 to (-2 + 1) * 50 = -50. Exact comparison works because these values
    // are exactly representable as doubles.
    EXPECT_EQ(e.minX, -100.0);
    EXPECT_EQ(e.maxX, -50.0);
    EXPECT_EQ(e.minY, 0.0);
    EXPECT_EQ(e.maxY, 50.0);
    EXPECT_EQ(e.minZ, 150.0);
    EXPECT_EQ(e.maxZ, 200.0);
    EXPECT_EQ(e.centroidX, -75.0);
    EXPECT_EQ(e.centroidY, 25.0);
    EXPECT_EQ(e.centroidZ, 175.0);
}

TEST(GeometryExtents, PaddingIsIgnoredAndEmptyGridsAreZero) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 30;
    grid.countX = 2;
    grid.countY = 3;
    grid.countZ = 2;  // 12 cells; index (z + 2y) * 2 + x
    // Cells (1, 0, 0) = index 1 and (0, 2, 1) = index 10; bits 12.. are padding.
    grid.words = {(1ull << 1) | (1ull << 10) | (0xFFull << 12)};
    zarncli::TqGeometryExtents e = zarncli::gTqGeometryEffectiveExtents(grid);
    EXPECT_EQ(e.occupiedCellCount, 2u);
    EXPECT_EQ(e.minX, 0.0);
    EXPECT_EQ(e.maxX, 60.0);
    // The occupied cells lie in layers y = 0 and y = 2, so the bounds span the empty layer between
    // them and end at 3 * 30 = 90.
    EXPECT_EQ(e.minY, 0.0);
    EXPECT_EQ(e.maxY, 90.0);
    EXPECT_EQ(e.minZ, 0.0);
    EXPECT_EQ(e.maxZ, 60.0);
    EXPECT_EQ(e.centroidX, 30.0);  // (1.5 + 0.5) / 2 cells
    EXPECT_EQ(e.centroidY, 45.0);
    EXPECT_EQ(e.centroidZ, 30.0);

    // Each change leaves the grid without an occupied cell in a different way: only padding bits
    // set, no words, zero cell size, zero count. The unary plus turns the lambdas into plain
    // function pointers, giving the braced list one element type.
    for (auto change :
         {+[](TqGeometryVoxelGrid& g) { g.words = {0xFFFull << 12}; }, +[](TqGeometryVoxelGrid& g) { g.words.clear(); },
          +[](TqGeometryVoxelGrid& g) { g.cellSizeMm = 0; }, +[](TqGeometryVoxelGrid& g) { g.countY = 0; }}) {
        // A fresh copy for each change, so that the effects do not add up.
        TqGeometryVoxelGrid empty = grid;
        change(empty);
        e = zarncli::gTqGeometryEffectiveExtents(empty);
        EXPECT_FALSE(e.qOccupied);
        EXPECT_EQ(e.occupiedCellCount, 0u);
        EXPECT_EQ(e.maxX, 0.0);
        EXPECT_EQ(e.centroidZ, 0.0);
    }
}

}  // namespace
}  // namespace geometry_asset_test
