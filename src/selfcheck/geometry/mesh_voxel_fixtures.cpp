/*
 * Builds meshes from vertex and index lists, and voxel grids as bits packed into 64-bit words. The
 * L mesh is assembled from two box meshes by the append helper; both mask fixtures start from the
 * same empty grid, walk its columns and fill them upwards from layer 0. A cell's bit index is x +
 * countX * (z + countZ * y), so x runs fastest and y slowest. Fixtures return fresh values and
 * share no state.
 */
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

#include <algorithm>
#include <cmath>

namespace zarncli {

namespace {

// The grid shape shared by both masks: whole cells over [minimum, maximum] on x and z, layers up
// to `height`, all words clear. A span that ends before it starts has no columns.
TqGeometryVoxelGrid gEmptyMask(std::uint32_t cellSizeMm, double minimum, double maximum, double height) {
    const double c = cellSizeMm;
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cellSizeMm;
    // Rounds outward to whole cells: with 50 mm cells, -520..520 gives origin -11 and end 11, so
    // 22 columns cover -550..550.
    const auto origin = static_cast<std::int32_t>(std::floor(minimum / c));
    // The count is signed and 64 bits wide so that a reversed span comes out negative and is
    // clamped to 0 below, instead of wrapping to a huge unsigned value.
    const std::int64_t count = static_cast<std::int64_t>(std::ceil(maximum / c)) - origin;
    const double layers = std::ceil(height / c);
    grid.originX = origin;
    grid.originZ = origin;
    grid.countX = static_cast<std::uint32_t>(std::max<std::int64_t>(count, 0));
    grid.countZ = grid.countX;
    // Tested before the cast, since converting a negative layer count to unsigned would be
    // undefined.
    grid.countY = layers > 0.0 ? static_cast<std::uint32_t>(layers) : 0;
    grid.words.assign(static_cast<std::size_t>((grid.gCellCount() + 63) / 64), 0);
    grid.qSolid = true;
    return grid;
}

// Sets the layers [0, layers) of column (x, z).
void oFillColumn(TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t z, std::uint32_t layers) {
    for (std::uint32_t y = 0; y < layers; ++y) {
        // The casts widen the product to 64 bits. With countX 2 and countZ 3, cell x 1, z 2, y 1
        // has index 1 + 2 * (2 + 3) = 11. Callers must keep layers at or below countY, or the
        // index runs past the words.
        const std::uint64_t index =
            x + static_cast<std::uint64_t>(grid.countX) * (z + static_cast<std::uint64_t>(grid.countZ) * y);
        grid.words[index / 64] |= std::uint64_t{1} << (index % 64);
    }
}

// Calls `visit(x, z, x0, x1, z0, z1)` for every column of the mask, z-row by z-row.
template <typename Visit>
void oForEachColumn(const TqGeometryVoxelGrid& grid, Visit&& visit) {
    const double c = grid.cellSizeMm;
    for (std::uint32_t r = 0; r < grid.countZ; ++r) {
        // The row becomes a double before the origin is added; as an unsigned sum, a negative
        // origin would wrap.
        const double z0 = (static_cast<double>(r) + grid.originZ) * c;
        for (std::uint32_t q = 0; q < grid.countX; ++q) {
            const double x0 = (static_cast<double>(q) + grid.originX) * c;
            visit(q, r, x0, x0 + c, z0, z0 + c);
        }
    }
}

}  // namespace

void oAppendMovedGeometryMesh(TqGeometryMesh& mesh, const TqGeometryMesh& part, double dx, double dz) {
    // Taken before any vertex is appended, so it is the index of the part's first vertex. For the
    // second box of the L it is 8, and triangle 0, 2, 1 becomes 8, 10, 9. The part must not be the
    // mesh itself, because growing the vector would invalidate the loop over it.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const std::array<double, 3>& v : part.vertices) {
        mesh.vertices.push_back({v[0] + dx, v[1], v[2] + dz});
    }
    for (const std::array<std::uint32_t, 3>& t : part.triangles) {
        mesh.triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
    }
}

void oSetGeometryMeshBounds(TqGeometryMesh& mesh, const std::array<double, 6>& bounds) {
    mesh.minX = bounds[0];
    mesh.minY = bounds[1];
    mesh.minZ = bounds[2];
    mesh.maxX = bounds[3];
    mesh.maxY = bounds[4];
    mesh.maxZ = bounds[5];
}

TqGeometryMesh gGeometryBoxFixture(double xExtent, double zExtent, double height) {
    const double a = xExtent / 2;
    const double b = zExtent / 2;
    const double h = height;
    TqGeometryMesh mesh;
    // Vertices 0 to 3 are the floor corners and vertex i + 4 lies above vertex i. The triangles
    // follow in pairs per face: floor, top, -z, +x, +z, -x.
    mesh.vertices = {{-a, 0, -b}, {a, 0, -b}, {a, 0, b}, {-a, 0, b}, {-a, h, -b}, {a, h, -b}, {a, h, b}, {-a, h, b}};
    mesh.triangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    oSetGeometryMeshBounds(mesh, {-a, 0, -b, a, h, b});
    mesh.maxSurfaceDeviationMm = 0.25;
    mesh.qWatertight = true;
    return mesh;
}

TqGeometryMesh gGeometryLFixture(double height) {
    TqGeometryMesh mesh;
    oAppendMovedGeometryMesh(mesh, gGeometryBoxFixture(400, 1000, height), -300, 0);
    oAppendMovedGeometryMesh(mesh, gGeometryBoxFixture(600, 400, height), 200, -300);
    // Appending leaves the bounds alone, so they are set here for the union of both boxes.
    oSetGeometryMeshBounds(mesh, {-500, 0, -500, 500, height, 500});
    mesh.maxSurfaceDeviationMm = 0;
    mesh.qWatertight = true;
    return mesh;
}

TqGeometryMesh gGeometryTriangleFixture(const std::array<TqGeometryPoint, 3>& points, double height) {
    TqGeometryMesh mesh;
    // Puts vertices 0 to 2 on the floor and 3 to 5 at the height, with i + 3 above i. The points
    // are not reordered, so the winding matches the box's only when they turn the same way as its
    // floor corners 0, 1, 2.
    for (const double y : {0.0, height}) {
        for (const TqGeometryPoint& p : points) mesh.vertices.push_back({p[0], y, p[2]});
    }
    mesh.triangles = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
    // The braced form of std::minmax returns values rather than references, so the bindings stay
    // valid after the temporary list is gone.
    const auto [minX, maxX] = std::minmax({points[0][0], points[1][0], points[2][0]});
    const auto [minZ, maxZ] = std::minmax({points[0][2], points[1][2], points[2][2]});
    oSetGeometryMeshBounds(mesh, {minX, 0, minZ, maxX, height, maxZ});
    mesh.maxSurfaceDeviationMm = 0;
    mesh.qWatertight = true;
    return mesh;
}

TqGeometryVoxelGrid gGeometryVoxelFixture(std::uint32_t cellSizeMm, double xExtent, double zExtent, double height) {
    const double c = cellSizeMm;
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = cellSizeMm;
    // Outward rounding again: an extent of 100 with 30 mm cells gives origin -2 and end 2, so four
    // columns cover -60..60.
    grid.originX = static_cast<std::int32_t>(std::floor((-xExtent / 2) / c));
    grid.originY = 0;
    grid.originZ = static_cast<std::int32_t>(std::floor((-zExtent / 2) / c));
    grid.countX = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::ceil((xExtent / 2) / c)) - grid.originX);
    grid.countY = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::ceil(height / c)));
    grid.countZ = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::ceil((zExtent / 2) / c)) - grid.originZ);
    const std::uint64_t cells = grid.gCellCount();
    grid.words.assign(static_cast<std::size_t>((cells + 63) / 64), ~std::uint64_t{0});
    // Clears the bits past the last cell: 8 cells leave 255 in the word. A multiple of 64 must
    // skip this, because the shift would be 0 and the full last word would become 0.
    if (cells % 64 != 0) grid.words.back() = (std::uint64_t{1} << (cells % 64)) - 1;
    grid.distanceErrorMm = 0;
    grid.qSolid = true;
    return grid;
}

TqGeometryVoxelGrid gGeometryColumnMaskFixture(std::uint32_t cellSizeMm, double minimum, double maximum, double height,
                                               const TqGeometryColumnPredicate& predicate) {
    TqGeometryVoxelGrid grid = gEmptyMask(cellSizeMm, minimum, maximum, height);
    oForEachColumn(grid, [&](std::uint32_t q, std::uint32_t r, double x0, double x1, double z0, double z1) {
        if (predicate(x0, x1, z0, z1)) oFillColumn(grid, q, r, grid.countY);
    });
    return grid;
}

TqGeometryVoxelGrid gGeometryHeightFieldMaskFixture(std::uint32_t cellSizeMm, double minimum, double maximum,
                                                    const TqGeometryColumnHeight& columnHeight, double maximumHeight) {
    TqGeometryVoxelGrid grid = gEmptyMask(cellSizeMm, minimum, maximum, maximumHeight);
    const double c = cellSizeMm;
    oForEachColumn(grid, [&](std::uint32_t q, std::uint32_t r, double x0, double x1, double z0, double z1) {
        const double answer = columnHeight(x0, x1, z0, z1);
        if (!(answer > 0)) return;  // also a NaN
        // A partly reached layer is filled whole: 801 mm in 50 mm cells gives 17 layers. The cap
        // is compared as a double, so a huge or infinite answer is never cast.
        const double layers = std::ceil(answer / c);
        oFillColumn(grid, q, r, layers >= grid.countY ? grid.countY : static_cast<std::uint32_t>(layers));
    });
    return grid;
}

}  // namespace zarncli
