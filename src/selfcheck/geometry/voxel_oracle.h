#pragma once
// The brute-force reference for the voxel clearance decision: every occupied cell of one placed
// grid against every occupied cell of the other, with no cache, index or budget, so that it
// shares nothing with the span walkers it checks. Beside it, the small pieces the voxel suites
// build their cases from: the four test placements, random grids drawn in a fixed order from a
// Mersenne Twister, one-cell grids, and the two visitors that count what the span walkers show.
//
// The oracle is quadratic in occupied cells and meant for grids of a few hundred cells.
#include <cstdint>
#include <random>

#include "geometry/geometry_asset.h"
#include "geometry/voxel_clearance.h"

namespace zarncli {

// A point of a grid's own frame, millimetres.
struct TqVoxelPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Context of qCountHierarchySpanVisit.
struct TqHierarchySpanVisitCounts {
    std::uint64_t nodes = 0;
    std::uint64_t leaves = 0;
    bool qCertify = false;  // settle every inner node at once
};

// Sets cell (x, y, z); the caller passes a cell inside the grid.
void oSetGeometryVoxel(TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z);

TqVoxelPoint gVoxelOraclePoint(const TqVoxelPoint& point, const TqVoxelAxisTransform& transform);
// The world box of the eight placed corners.
TqVoxelBounds gVoxelOracleBounds(const TqVoxelBounds& box, const TqVoxelAxisTransform& transform);
// 0 for boxes that overlap or touch.
double gVoxelOracleDistanceSquared(const TqVoxelBounds& a, const TqVoxelBounds& b);
TqVoxelBounds gVoxelOracleCell(const TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                               const TqVoxelAxisTransform& transform);

// The decision the production check must reach: 0 when either grid has no occupied cell, 2 when
// the nearest cells less both distance errors keep the gap (within 1e-7) and more than 1e-7,
// else 1. Cells that touch are therefore never clear, whatever the gap.
std::uint32_t gExhaustiveVoxelClear(const TqGeometryVoxelGrid& gridA, const TqVoxelAxisTransform& transformA,
                                    const TqGeometryVoxelGrid& gridB, const TqVoxelAxisTransform& transformB,
                                    double requiredGapMm);

// Origin (x, y, z); bit 0 of the mode swaps the grid's X and Z onto world Z and X (else Z points
// down), bit 1 turns Y over.
TqVoxelAxisTransform gVoxelTestTransform(int mode, double x, double y, double z);

// A 50 mm grid of 3..10 by 1..4 by 2..7 cells, each occupied with odds 1 in 5, never empty.
// Draws seven raw outputs for the header, one per cell, and three more only when no cell came
// out occupied: the order is the contract, since every later draw of a run depends on it.
TqGeometryVoxelGrid gRandomVoxelGrid(std::mt19937& generator);

// One occupied, solid 50 mm cell at x cell n.
TqGeometryVoxelGrid gSingleCellGrid(std::int32_t n, double distanceErrorMm);

// Hierarchy visitor over a TqHierarchySpanVisitCounts: counts leaves (going on) and inner nodes
// (settling them when the certify switch is on).
bool qCountHierarchySpanVisit(void* context, const TqVoxelBounds& box, bool qLeaf);
// Span visitor over a std::uint64_t visit count: counts and stops.
bool qRejectFlatSpanVisit(void* context, const TqVoxelBounds& box);

}  // namespace zarncli
