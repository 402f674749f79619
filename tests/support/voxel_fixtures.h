#pragma once
// Synthetic voxel grids and imported voxel assets assembled in memory, for the voxel clearance,
// imported-angle and orientation tests.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarntest {

struct TqVoxelCell {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
};

// An empty (all clear) grid of the given shape; qSolid false.
zarncli::TqGeometryVoxelGrid gEmptyVoxelGrid(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                             std::array<std::uint32_t, 3> counts, double distanceErrorMm = 0.0);
// The grid with the listed cells set; qSolid set when any cell is.
zarncli::TqGeometryVoxelGrid gVoxelGridWithCells(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                                 std::array<std::uint32_t, 3> counts,
                                                 const std::vector<TqVoxelCell>& cells, double distanceErrorMm = 0.0);
// Every cell set.
zarncli::TqGeometryVoxelGrid gFullVoxelGrid(std::uint32_t cellSizeMm, std::array<std::int32_t, 3> origin,
                                            std::array<std::uint32_t, 3> counts, double distanceErrorMm = 0.0);
void oSetVoxelCell(zarncli::TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z);

// One quarter-turn family of an imported asset: its baked heading and its two grids.
struct TqVoxelFamily {
    std::int32_t gridAngleMilliDeg = 0;
    zarncli::TqGeometryVoxelGrid search;
    zarncli::TqGeometryVoxelGrid refine;
};

// An imported, validated, authoritative, solid asset: per family the four quarter-turn
// orientations on its content-named grid pair, orientations ascending, grids by name. The id is
// a fixed canonical text (the tests do not hash archives) and the revision "r1".
zarncli::TqGeometryAsset gImportedVoxelAsset(const std::vector<TqVoxelFamily>& families);
// The asset of one family at grid heading 0 whose grids are solid boxes of the given extents
// (cells), centred on the origin as closely as the cells allow.
zarncli::TqGeometryAsset gImportedBoxAsset(std::array<std::uint32_t, 3> searchCells,
                                           std::array<std::uint32_t, 3> refineCells);

inline constexpr const char* kTqFixtureAssetId =
    "sha256:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

}  // namespace zarntest
