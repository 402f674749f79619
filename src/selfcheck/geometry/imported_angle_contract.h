#pragma once
// The imported-angle preparation contract: the grids that a preparation derives for a new
// whole-degree angle of an imported asset stay paired (search and refine), deterministic,
// conservative, bounded by their limits, cancellable, and usable by the 3D layout check.
//
// Conservative is judged by an oracle of the section's own, sharing nothing with the
// preparation's fixed-point transform: every occupied source cell, turned about the vertical
// axis in doubles, must land only in occupied derived cells wherever it overlaps one with
// positive area.
#include <cstdint>

#include "geometry/geometry_asset.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "imported arbitrary-angle preparation keeps paired conservative authority". Builds one
// synthetic archive and touches no file; an archive that does not load, or any other exception,
// leaves the section.
TqCliLayoutTestResult gImportedAnglePreparationContractTest();

// True when the derived grid holds every cell that an occupied source cell, turned by the angle
// about the vertical axis, overlaps with positive area. Both grids are read at the source's cell
// size; a source without cells is enclosed by anything.
bool qImportedAngleLevelEnclosesNominal(const TqGeometryVoxelGrid& source, const TqGeometryVoxelGrid& derived,
                                        std::int32_t angleMilliDeg);

// Whether rectangle A = [ax0, ax1] x [az0, az1], turned into B's frame by (cosine, sine), and
// rectangle B = [bx0, bx1] x [bz0, bz1] overlap with positive area: a separating-axis test on
// the four edge directions. Touching along an edge or at a corner is no overlap.
bool qPositiveAreaRotatedCellIntersectsOracle(double ax0, double ax1, double az0, double az1, double bx0, double bx1,
                                              double bz0, double bz1, double cosine, double sine);

// Whether the cell at world cell coordinates (x, y, z) lies inside the grid and is occupied.
bool qGeometryVoxelWorldCellOccupied(const TqGeometryVoxelGrid& grid, std::int64_t x, std::int64_t y, std::int64_t z);

}  // namespace zarncli
