/*
 * Turns a mold's voxel grid into a small set of plan points and decides whether contact slides are
 * worth running for a mold. Corners of the occupied extents and evenly picked occupied cells are
 * turned into the footprint's heading and rounded to micrometres. The result is then sorted, freed
 * of repeats and thinned, in that order, because the thinning picks by position in the sorted
 * list.
 */
#include "layout/shape/shape_sample_points.h"

#include <algorithm>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "geometry/analytic_descriptor.h"
#include "layout/packing/pack_primitives.h"
#include "layout/shape/shape_slide_candidates.h"

namespace tqlayout {
namespace {

constexpr std::size_t kKeptSamplePoints = 24;
// Up to 96 cells plus 4 corners give 100 points before repeats are dropped and the rest is thinned
// to 24.
constexpr std::uint64_t kSampledCells = 96;

// Grid coordinates in the horizontal plane; z becomes the y of the layout plan.
struct TqPlanMm {
    double x = 0.0;
    double z = 0.0;
};

// Swaps and negates coordinates instead of using sine and cosine, so the turn itself adds no
// rounding error. At 90000 the point (10, 5) mm becomes (5, -10) mm and is returned as (5000,
// -10000).
TqShapeSamplePoint gTurned(TqPlanMm p, std::int32_t residualMilliDeg) {
    TqPlanMm t;
    switch (residualMilliDeg) {
        case 0: t = p; break;
        case 90000: t = {p.z, -p.x}; break;
        case 180000: t = {-p.x, -p.z}; break;
        case 270000: t = {-p.z, p.x}; break;
        default: throw std::invalid_argument("shape sampling transform is not a quarter turn");
    }
    return {gRoundUm(t.x * 1000.0), gRoundUm(t.z * 1000.0)};
}

void oPushGridSamples(std::vector<TqShapeSamplePoint>& points, const zarncli::TqGeometryVoxelGrid& grid,
                      std::int32_t residual) {
    const zarncli::TqGeometryExtents extents = zarncli::gTqGeometryEffectiveExtents(grid);
    if (!extents.qOccupied || extents.occupiedCellCount == 0) return;
    // These corners belong to the bounding box of the occupied cells, so a corner may itself lie
    // outside the shape.
    for (const TqPlanMm corner : {TqPlanMm{extents.minX, extents.minZ}, TqPlanMm{extents.minX, extents.maxZ},
                                  TqPlanMm{extents.maxX, extents.minZ}, TqPlanMm{extents.maxX, extents.maxZ}}) {
        points.push_back(gTurned(corner, residual));
    }
    const std::uint64_t count = extents.occupiedCellCount;
    const std::uint64_t m = std::min(count, kSampledCells);
    // Ordinal of the k-th sample among the occupied cells. With 200 cells and 96 samples, k = 1
    // gives 199 / 95 = 2 and k = 95 gives 199, the last cell. The case m == 1 avoids a division by
    // zero.
    const auto wanted = [&](std::uint64_t k) { return m == 1 ? 0 : ((count - 1) * k) / (m - 1); };
    std::uint64_t k = 0;
    std::uint64_t running = 0;
    for (std::uint32_t y = 0; y < grid.countY && k < m; ++y) {
        for (std::uint32_t z = 0; z < grid.countZ && k < m; ++z) {
            for (std::uint32_t x = 0; x < grid.countX && k < m; ++x) {
                if (!grid.qOccupied(x, y, z)) continue;
                // Several samples may fall on one cell when positions repeat; duplicates go later.
                while (k < m && wanted(k) == running) {
                    // The origin is counted in cells and the half moves to the cell's centre:
                    // origin -10, x = 3 and 5 mm cells give -32.5 mm.
                    const double cx = (static_cast<double>(grid.originX) + x + 0.5) * grid.cellSizeMm;
                    const double cz = (static_cast<double>(grid.originZ) + z + 0.5) * grid.cellSizeMm;
                    // The height y is dropped here, so cells stacked above each other yield the
                    // same plan point.
                    points.push_back(gTurned({cx, cz}, residual));
                    ++k;
                }
                ++running;
            }
        }
    }
}

}  // namespace

void oKeepShapeSamplePoints(std::vector<TqShapeSamplePoint>& points) {
    const std::size_t n = points.size();
    if (n <= kKeptSamplePoints) return;
    std::vector<TqShapeSamplePoint> kept;
    kept.reserve(kKeptSamplePoints);
    // With 100 points the picked positions start 0, 4, 8 and end at 99. As there are more points
    // than places, no position is picked twice and the order is kept.
    for (std::size_t k = 0; k < kKeptSamplePoints; ++k) kept.push_back(points[((n - 1) * k) / (kKeptSamplePoints - 1)]);
    points = std::move(kept);
}

std::vector<TqShapeSamplePoint> gShapeSamplePoints(const TqMold& mold, const TqFootprintRect& footprint) {
    const zarncli::TqGeometryVoxelGrid* grid = nullptr;
    std::int32_t residual = 0;
    const bool qGrid = qTqMoldShapeSamplingGrid(mold, footprint.angleMilliDeg, grid, residual);
    // An angle the asset enables but that has no grid yields an empty list, not the footprint
    // corners.
    const bool qBound = zarncli::qTqMoldHasUsableGeometryAsset(mold) &&
                        zarncli::qTqGeometryOrientationEnabled(*mold.geometryAsset, footprint.angleMilliDeg);
    std::vector<TqShapeSamplePoint> points;
    if (!qGrid && !qBound) {
        const std::int64_t hw = footprint.wUm / 2;
        const std::int64_t hh = footprint.hUm / 2;
        points = {{-hw, -hh}, {-hw, hh}, {hw, -hh}, {hw, hh}};
    } else if (qGrid) {
        oPushGridSamples(points, *grid, residual);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    oKeepShapeSamplePoints(points);
    return points;
}

bool qShapeContactSlidesApply(const TqMold& mold, const TqLayoutRuleProfile& ruleProfile) {
    using Kind = zarncli::TqAnalyticShapeKind;
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) return false;
    // The test for a missing analytic shape also guards the dereference below. A box at clearance
    // 0 gets no slides, while at clearance 5000 it does.
    if (gContactSlideClearanceUm(ruleProfile) >= 1 || !mold.geometryAsset->analytic.has_value()) return true;
    switch (mold.geometryAsset->analytic->kind) {
        case Kind::box:
        case Kind::cylinder:
        case Kind::triangularPrism:
        case Kind::wedge:
        case Kind::frustum:
        case Kind::sphere: return false;
        default: return true;
    }
}

}  // namespace tqlayout
