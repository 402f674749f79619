// The contract section's own voxel oracle: a world-cell probe, a positive-area overlap test of
// a turned rectangle and the enclosure check built on both. Plain doubles, written for clarity;
// the grids it reads are small.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "selfcheck/geometry/imported_angle_contract.h"

namespace zarncli {

namespace {

// Corner i is the point (x[i], z[i]). The readers take only the smallest and largest value of each
// array, so the order of the corners carries no meaning.
struct TqCorners {
    std::array<double, 4> x;
    std::array<double, 4> z;
};

// The rectangle's corners turned by (cosine, sine); the inverse turn is (cosine, -sine).
TqCorners gTurnedCorners(double x0, double x1, double z0, double z1, double cosine, double sine) {
    // Read in pairs, xs and zs name the four corners once each: (x0, z0), (x1, z0), (x0, z1) and
    // (x1, z1).
    const std::array<double, 4> xs{x0, x1, x0, x1};
    const std::array<double, 4> zs{z0, z0, z1, z1};
    TqCorners out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The turn is x' = cosine * x + sine * z and z' = -sine * x + cosine * z, so a quarter
        // turn takes the point (1, 0) to (0, -1). Both lines must keep this sign convention,
        // because the inverse is formed elsewhere by negating the sine alone.
        out.x[i] = std::fma(cosine, xs[i], sine * zs[i]);
        out.z[i] = std::fma(-sine, xs[i], cosine * zs[i]);
    }
    return out;
}

// The corners lie wholly on one side of the rectangle along x or along z (touching counts).
bool qSeparated(const TqCorners& c, double x0, double x1, double z0, double z1) {
    const auto [minX, maxX] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [minZ, maxZ] = std::minmax_element(c.z.begin(), c.z.end());
    // The comparisons include equality, so a corner range that ends exactly at x0 counts as
    // separated. With strict comparisons, neighbours that merely share an edge would be reported
    // as overlapping.
    return *maxX <= x0 || *minX >= x1 || *maxZ <= z0 || *minZ >= z1;
}

}  // namespace

bool qGeometryVoxelWorldCellOccupied(const TqGeometryVoxelGrid& grid, std::int64_t x, std::int64_t y, std::int64_t z) {
    const std::int64_t lx = x - grid.originX;
    const std::int64_t ly = y - grid.originY;
    const std::int64_t lz = z - grid.originZ;
    // Negative offsets must be refused before the casts below, since -1 would turn into a huge
    // unsigned index. With originX = -3, world cell -1 becomes local column 2, while world cell -4
    // becomes -1 and is answered as empty.
    if (lx < 0 || ly < 0 || lz < 0) return false;
    if (lx >= grid.countX || ly >= grid.countY || lz >= grid.countZ) return false;
    return grid.qOccupied(static_cast<std::uint32_t>(lx), static_cast<std::uint32_t>(ly),
                          static_cast<std::uint32_t>(lz));
}

bool qPositiveAreaRotatedCellIntersectsOracle(double ax0, double ax1, double az0, double az1, double bx0, double bx1,
                                              double bz0, double bz1, double cosine, double sine) {
    // The first test projects onto B's two edge directions, the second turns B back by the negated
    // sine and projects onto A's two. Both are needed: a turned square near a corner of B can
    // overlap it in both of B's ranges and still be clear along one of its own edges.
    if (qSeparated(gTurnedCorners(ax0, ax1, az0, az1, cosine, sine), bx0, bx1, bz0, bz1)) return false;
    return !qSeparated(gTurnedCorners(bx0, bx1, bz0, bz1, cosine, -sine), ax0, ax1, az0, az1);
}

bool qImportedAngleLevelEnclosesNominal(const TqGeometryVoxelGrid& source, const TqGeometryVoxelGrid& derived,
                                        std::int32_t angleMilliDeg) {
    // Thousandths of a degree become radians: 90000 * pi / 180000 is pi / 2.
    const double theta = static_cast<double>(angleMilliDeg) * std::numbers::pi / 180000.0;
    const double sine = std::sin(theta);
    const double cosine = std::cos(theta);
    const double s = source.cellSizeMm;
    if (source.gCellCount() == 0) return true;

    for (std::uint32_t iy = 0; iy < source.countY; ++iy) {
        for (std::uint32_t iz = 0; iz < source.countZ; ++iz) {
            for (std::uint32_t ix = 0; ix < source.countX; ++ix) {
                if (!source.qOccupied(ix, iy, iz)) continue;
                // The index is widened to 64 bits before the signed origin is added, so a negative
                // origin gives a negative world cell instead of wrapping.
                const double x0 = static_cast<double>(std::int64_t{ix} + source.originX) * s;
                const double z0 = static_cast<double>(std::int64_t{iz} + source.originZ) * s;
                // A turn about the vertical axis leaves the height alone, so each source layer is
                // compared with the derived layer at the same world y.
                const std::int64_t worldY = std::int64_t{iy} + source.originY;
                const TqCorners turned = gTurnedCorners(x0, x0 + s, z0, z0 + s, cosine, sine);
                const auto [minX, maxX] = std::minmax_element(turned.x.begin(), turned.x.end());
                const auto [minZ, maxZ] = std::minmax_element(turned.z.begin(), turned.z.end());
                // The window is one cell wider on each side than the turned bounds, so rounding at
                // a cell border cannot drop a candidate. With 5 mm cells, source column 0 and
                // angle 0, it runs from column -1 to 2, and the overlap test keeps only column 0.
                const auto firstX = static_cast<std::int64_t>(std::floor(*minX / s)) - 1;
                const auto lastX = static_cast<std::int64_t>(std::floor(*maxX / s)) + 1;
                const auto firstZ = static_cast<std::int64_t>(std::floor(*minZ / s)) - 1;
                const auto lastZ = static_cast<std::int64_t>(std::floor(*maxZ / s)) + 1;
                for (std::int64_t z = firstZ; z <= lastZ; ++z) {
                    for (std::int64_t x = firstX; x <= lastX; ++x) {
                        const double bx = static_cast<double>(x) * s;
                        const double bz = static_cast<double>(z) * s;
                        // A cell outside the derived grid probes as empty, so a derived grid that
                        // is too small fails just like one with a hole. The check is one-sided:
                        // derived cells occupied beyond the turned source are not reported.
                        if (qPositiveAreaRotatedCellIntersectsOracle(x0, x0 + s, z0, z0 + s, bx, bx + s, bz, bz + s,
                                                                     cosine, sine) &&
                            !qGeometryVoxelWorldCellOccupied(derived, x, worldY, z)) {
                            return false;
                        }
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace zarncli
