#pragma once
// An independent reference for clearance claims: the true surfaces of generated shapes sampled
// in long double, and the exact world boxes of the occupied refine cells of voxel molds
// (distance error 0). The smallest distance between two such solids is what a certified gap
// must not exceed; the layout suites compare every "clear at gap g" they see against it.
#include <cmath>
#include <utility>
#include <vector>

#include "factory/layout_result.h"
#include "geometry/geometry_asset.h"
#include "geometry/shape_definition.h"

namespace zarntest {

using Real = long double;

struct TqReferencePoint {
    Real x, y, h;  // plan x, plan y, height
};

struct TqReferenceBox {
    Real x0, x1, y0, y1, h0, h1;
};

// Either sampled surface points or occupied-cell boxes, in the plan frame.
struct TqReferenceSolid {
    std::vector<TqReferencePoint> points;
    std::vector<TqReferenceBox> boxes;
    TqReferenceBox bound{INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY};
};

// Local outline of a prism-like shape and its height; a disk when the outline is empty.
struct TqLocalShape {
    std::vector<std::pair<Real, Real>> outline;  // closed polygon (x, z)
    Real radius = 0;
    Real height = 0;
};

// Box, upright cylinder, L prism (notch at -x -z), the part of a wedge below its low edge and
// the small circle of a frustum: solids that lie inside the true shape.
TqLocalShape gLocalShape(const zarncli::TqShapeDefinition& definition);
// The shape placed at the rect, sampled on its walls at 1 mm; heights run from `base` in the
// direction `sign` (+1 up from an upper spider, -1 down from a lower one).
TqReferenceSolid gSampledSolid(const TqLocalShape& shape, const TqFootprintRect& rect, Real base, Real sign);
// Occupied refine cells of a voxel mold at a quarter turn, turned like the sampled solids.
TqReferenceSolid gCellSolid(const zarncli::TqGeometryVoxelGrid& grid, const TqFootprintRect& rect, Real base,
                            Real sign);
// The smallest reference distance between the two solids, looked for only below `limit`
// (infinity when nothing is nearer).
Real gReferenceDistance(const TqReferenceSolid& a, const TqReferenceSolid& b, Real limit);

}  // namespace zarntest
