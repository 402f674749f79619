#include "selfcheck/geometry/voxel_oracle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zarncli {

namespace {

constexpr double kOracleEpsilonMm = 1e-7;

std::uint64_t gCellIndex(const TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (static_cast<std::uint64_t>(y) * grid.countZ + z) * grid.countX + x;
}

double gAxisGap(double aMin, double aMax, double bMin, double bMax) {
    if (aMax < bMin) return bMin - aMax;
    if (bMax < aMin) return aMin - bMax;
    return 0.0;
}

bool qAnyOccupied(const TqGeometryVoxelGrid& grid) {
    return std::any_of(grid.words.begin(), grid.words.end(), [](std::uint64_t w) { return w != 0; });
}

// Every occupied cell, layers y outermost, then z, then x.
template <typename Visit>
void oForEachOccupiedCell(const TqGeometryVoxelGrid& grid, Visit&& visit) {
    for (std::uint32_t y = 0; y < grid.countY; ++y) {
        for (std::uint32_t z = 0; z < grid.countZ; ++z) {
            for (std::uint32_t x = 0; x < grid.countX; ++x) {
                if (grid.qOccupied(x, y, z)) visit(x, y, z);
            }
        }
    }
}

}  // namespace

void oSetGeometryVoxel(TqGeometryVoxelGrid& grid, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    const std::uint64_t index = gCellIndex(grid, x, y, z);
    grid.words[static_cast<std::size_t>(index / 64)] |= std::uint64_t{1} << (index % 64);
}

TqVoxelPoint gVoxelOraclePoint(const TqVoxelPoint& p, const TqVoxelAxisTransform& t) {
    const auto oPlace = [&p](double origin, double ax, double ay, double az) {
        return std::fma(az, p.z, std::fma(ay, p.y, std::fma(ax, p.x, origin)));
    };
    return {oPlace(t.origin[0], t.axisX[0], t.axisY[0], t.axisZ[0]),
            oPlace(t.origin[1], t.axisX[1], t.axisY[1], t.axisZ[1]),
            oPlace(t.origin[2], t.axisX[2], t.axisY[2], t.axisZ[2])};
}

TqVoxelBounds gVoxelOracleBounds(const TqVoxelBounds& b, const TqVoxelAxisTransform& t) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    TqVoxelBounds out{kInf, kInf, kInf, -kInf, -kInf, -kInf};
    for (int corner = 0; corner < 8; ++corner) {
        const TqVoxelPoint p =
            gVoxelOraclePoint({(corner & 1) != 0 ? b.maxX : b.minX, (corner & 2) != 0 ? b.maxY : b.minY,
                               (corner & 4) != 0 ? b.maxZ : b.minZ},
                              t);
        out.minX = std::min(out.minX, p.x);
        out.minY = std::min(out.minY, p.y);
        out.minZ = std::min(out.minZ, p.z);
        out.maxX = std::max(out.maxX, p.x);
        out.maxY = std::max(out.maxY, p.y);
        out.maxZ = std::max(out.maxZ, p.z);
    }
    return out;
}

double gVoxelOracleDistanceSquared(const TqVoxelBounds& a, const TqVoxelBounds& b) {
    const double dx = gAxisGap(a.minX, a.maxX, b.minX, b.maxX);
    const double dy = gAxisGap(a.minY, a.maxY, b.minY, b.maxY);
    const double dz = gAxisGap(a.minZ, a.maxZ, b.minZ, b.maxZ);
    return dx * dx + dy * dy + dz * dz;
}

TqVoxelBounds gVoxelOracleCell(const TqGeometryVoxelGrid& g, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                               const TqVoxelAxisTransform& t) {
    const double c = g.cellSizeMm;
    const double x0 = (static_cast<double>(x) + g.originX) * c;
    const double y0 = (static_cast<double>(y) + g.originY) * c;
    const double z0 = (static_cast<double>(z) + g.originZ) * c;
    return gVoxelOracleBounds({x0, y0, z0, x0 + c, y0 + c, z0 + c}, t);
}

std::uint32_t gExhaustiveVoxelClear(const TqGeometryVoxelGrid& gridA, const TqVoxelAxisTransform& transformA,
                                    const TqGeometryVoxelGrid& gridB, const TqVoxelAxisTransform& transformB,
                                    double requiredGapMm) {
    if (!qAnyOccupied(gridA) || !qAnyOccupied(gridB)) return 0;
    double smallest = std::numeric_limits<double>::infinity();
    bool qAnyPair = false;
    oForEachOccupiedCell(gridA, [&](std::uint32_t ax, std::uint32_t ay, std::uint32_t az) {
        const TqVoxelBounds cellA = gVoxelOracleCell(gridA, ax, ay, az, transformA);
        // B's cells are placed again for every cell of A: nothing is shared with the code under test.
        oForEachOccupiedCell(gridB, [&](std::uint32_t bx, std::uint32_t by, std::uint32_t bz) {
            smallest =
                std::min(smallest, gVoxelOracleDistanceSquared(cellA, gVoxelOracleCell(gridB, bx, by, bz, transformB)));
            qAnyPair = true;
        });
    });
    // Set bits past the cell count are not cells.
    if (!qAnyPair) return 0;
    const double d = std::max(std::sqrt(smallest) - (gridA.distanceErrorMm + gridB.distanceErrorMm), 0.0);
    return d >= requiredGapMm - kOracleEpsilonMm && d > kOracleEpsilonMm ? 2 : 1;
}

TqVoxelAxisTransform gVoxelTestTransform(int mode, double x, double y, double z) {
    TqVoxelAxisTransform t;
    t.origin = {x, y, z};
    if ((mode & 1) != 0) {
        t.axisX = {0.0, 0.0, 1.0};
        t.axisZ = {1.0, 0.0, 0.0};
    } else {
        t.axisX = {1.0, 0.0, 0.0};
        t.axisZ = {0.0, 0.0, -1.0};
    }
    t.axisY = (mode & 2) != 0 ? std::array<double, 3>{0.0, -1.0, 0.0} : std::array<double, 3>{0.0, 1.0, 0.0};
    return t;
}

TqGeometryVoxelGrid gRandomVoxelGrid(std::mt19937& generator) {
    // One raw output per call, in statement order: no distribution object, no evaluation order
    // left to the compiler.
    const auto gDraw = [&generator]() { return static_cast<std::uint32_t>(generator()); };
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = static_cast<std::int32_t>(gDraw() % 9) - 4;
    grid.originY = static_cast<std::int32_t>(gDraw() % 5) - 2;
    grid.originZ = static_cast<std::int32_t>(gDraw() % 9) - 4;
    grid.countX = gDraw() % 8 + 3;
    grid.countY = gDraw() % 4 + 1;
    grid.countZ = gDraw() % 6 + 2;
    grid.distanceErrorMm = static_cast<double>(gDraw() % 8);
    grid.qSolid = false;
    const std::uint64_t cells = grid.gCellCount();
    grid.words.assign(static_cast<std::size_t>((cells + 63) / 64), 0);
    for (std::uint64_t i = 0; i < cells; ++i) {
        if (gDraw() % 5 == 0) grid.words[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
    }
    if (!qAnyOccupied(grid)) {
        const std::uint32_t x = gDraw() % grid.countX;
        const std::uint32_t y = gDraw() % grid.countY;
        const std::uint32_t z = gDraw() % grid.countZ;
        oSetGeometryVoxel(grid, x, y, z);
    }
    return grid;
}

TqGeometryVoxelGrid gSingleCellGrid(std::int32_t n, double distanceErrorMm) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = n;
    grid.countX = 1;
    grid.countY = 1;
    grid.countZ = 1;
    grid.distanceErrorMm = distanceErrorMm;
    grid.words = {1};
    grid.qSolid = true;
    return grid;
}

bool qCountHierarchySpanVisit(void* context, const TqVoxelBounds&, bool qLeaf) {
    auto& counts = *static_cast<TqHierarchySpanVisitCounts*>(context);
    if (qLeaf) {
        ++counts.leaves;
        return true;
    }
    ++counts.nodes;
    return counts.qCertify;
}

bool qRejectFlatSpanVisit(void* context, const TqVoxelBounds&) {
    ++*static_cast<std::uint64_t*>(context);
    return false;
}

}  // namespace zarncli
