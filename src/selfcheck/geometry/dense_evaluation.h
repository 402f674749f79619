#pragma once
// A dense pair: two molds whose footprints are 2100 mm squares but whose solids are only two
// 600 mm cubes each, on opposite diagonals, so that the two can interlock: their footprints
// overlap by far while their cubes stay apart. A footprint test would refuse every such placement;
// only the 3D geometry evaluation can decide it. The mirrored flag puts a mold's cubes around
// (-750, -750) and (750, 750) on x and z, the plain one around (-750, 750) and (750, -750).
#include <cstdint>
#include <memory>

#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/geometry_evaluation.h"

namespace zarncli {

// Appends a 600 mm cube moved by dx on x and dz on z; bounds and flags are left to the caller.
void oAppendTranslatedGeometryBox(TqGeometryMesh& mesh, double dxMm, double dzMm);
// The two cubes of one mold: bounds (-1050, 0, -1050) to (1050, 600, 1050), deviation 0, closed.
TqGeometryMesh gDenseGeometryMesh(bool qMirrored);
// The cells of those cubes at a cell size above 0 (none above 600 mm): origin -(1050 div c) on x
// and z, counts (g + 2n, n, g + 2n) with n = 600 div c and g = 900 div c.
TqGeometryVoxelGrid gDenseGeometryVoxel(std::uint32_t cellSizeMm, bool qMirrored);
// A validated, authoritative, solid asset of the mesh with its 50 mm and 30 mm grids at the four
// quarter turns; no identity until its first binding.
std::shared_ptr<TqGeometryAsset> gDenseGeometryAsset(bool qMirrored);

// The layout that evaluation judges: a feasible result whose upper (or lower) spider holds mold
// 0's rect at the origin and mold 1's (gap - 900) mm along x, or across at 90000 and 270000
// (y = (900 - gap) mm), in whole micrometres with ties away from zero; both 2100 mm squares at
// the angle. Throws std::invalid_argument for an angle that is no multiple of 90000.
TqLayoutResult gDenseGeometryLayout(double gapMm, TqMoldOrient angle, bool qUpper);

// The mirrored mold at the origin and the plain one `gapMm` from it cube face to cube face (up to
// 900 mm), both at `angle` on the upper or lower spider of a straight or offset arm, under a
// 300 mm mold-to-mold clearance. Throws std::invalid_argument "axis swapping requires a
// quarter-turn mold angle" for an angle that is no multiple of 90000.
TqGeometryEvaluation gDenseGeometryEvaluation(double gapMm, TqMoldOrient angle, bool qUpper, bool qOffsetArm);

}  // namespace zarncli
