#pragma once
// Small synthetic meshes and voxel grids in millimetres that the verification suites build their
// geometry from: a box, an L of two boxes, a triangular prism, a grid covering a box, and masks
// whose columns a predicate or a height function chooses. Every vertex order, triangle order,
// rounding and bit is relied on: the suites hash these records into archive member names and
// asset identities and compare occupied cells, so a fixture that builds the same shape in another
// order breaks them. Every fixture stands on y = 0; x and z span the footprint.
#include <array>
#include <cstdint>
#include <functional>

#include "geometry/geometry_asset.h"

namespace zarncli {

// One mesh vertex: x, y (the height), z.
using TqGeometryPoint = std::array<double, 3>;

// Whether the column over (x0, x1) by (z0, z1) is occupied.
using TqGeometryColumnPredicate = std::function<bool(double x0, double x1, double z0, double z1)>;
// The height in millimetres to which the column over (x0, x1) by (z0, z1) is filled.
using TqGeometryColumnHeight = std::function<double(double x0, double x1, double z0, double z1)>;

// A box centred on x = z = 0: 8 vertices, 12 triangles wound clockwise seen from outside, its
// bounds, surface deviation 0.25 and the watertight flag.
TqGeometryMesh gGeometryBoxFixture(double xExtent, double zExtent, double height);
// Two boxes touching along x = -100: 400 by 1000 at x -500..-100, z -500..500, and 600 by 400 at
// x -100..500, z -500..-100; 16 vertices, 24 triangles, surface deviation 0.
TqGeometryMesh gGeometryLFixture(double height);
// A prism over the x and z of the three points (their y is ignored); surface deviation 0.
TqGeometryMesh gGeometryTriangleFixture(const std::array<TqGeometryPoint, 3>& points, double height);
// Appends the part's vertices moved by dx on x and dz on z, then its triangles re-indexed after
// the mesh's earlier vertices; bounds, deviation and the watertight flag are the caller's.
void oAppendMovedGeometryMesh(TqGeometryMesh& mesh, const TqGeometryMesh& part, double dx, double dz);
// Sets the bounds: minimum x, y, z, then maximum x, y, z.
void oSetGeometryMeshBounds(TqGeometryMesh& mesh, const std::array<double, 6>& bounds);

// A solid grid with every cell set that covers gGeometryBoxFixture of the same extents.
TqGeometryVoxelGrid gGeometryVoxelFixture(std::uint32_t cellSizeMm, double xExtent, double zExtent, double height);
// A solid grid over [minimum, maximum] on x and z (whole cells, outward) whose columns are full
// over the height where the predicate answers true. Columns are asked z-row by z-row, x fastest.
// The solid flag is set even when no column is occupied. Callers pass a cell size above 0.
TqGeometryVoxelGrid gGeometryColumnMaskFixture(std::uint32_t cellSizeMm, double minimum, double maximum, double height,
                                               const TqGeometryColumnPredicate& predicate);
// The same grid, each column filled from the floor to the height the function gives (capped by
// the grid; an answer of 0 or less, or not a number, fills nothing).
TqGeometryVoxelGrid gGeometryHeightFieldMaskFixture(std::uint32_t cellSizeMm, double minimum, double maximum,
                                                    const TqGeometryColumnHeight& columnHeight, double maximumHeight);

}  // namespace zarncli
