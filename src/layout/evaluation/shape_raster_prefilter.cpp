/*
 * Precomputes, as a bitmap over whole-cell positions, where a candidate of one mold and angle is
 * certain to come too close to a placed mold. The candidate is built once at the origin and
 * compared with each stored record on the search grids and again on the refine grids; a position
 * counts for a record only if both agree, and the records' results are joined. Every doubt, such
 * as a skewed axis, unequal cells or a clipped border, leaves bits unset, so an unset bit proves
 * nothing. The bitmap covers only the molds recorded when it was built.
 */
#include "layout/evaluation/shape_raster_prefilter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "layout/evaluation/shape_placement_state.h"

using namespace zarncli;

namespace {

constexpr std::size_t kOffsetLimit = 8192;

// Row and column count from the centre, from -radiusCells to radiusCells, and are not checked, so
// callers clip first. With a radius of 100, column -30 becomes index 70, which is bit 6 of word 1.
void oSet(TqShapeRasterPrefilter& raster, std::int32_t row, std::int32_t column) {
    const std::int32_t r = row + raster.radiusCells;
    const std::int32_t c = column + raster.radiusCells;
    raster.bits[static_cast<std::size_t>(r) * static_cast<std::size_t>(raster.wordsPerRow) +
                static_cast<std::size_t>(c / 64)] |= std::uint64_t{1} << (c % 64);
}

// Unlike oSet, takes indexes that already start at 0.
bool qGet(const TqShapeRasterPrefilter& raster, std::int32_t r, std::int32_t c) {
    return ((raster.bits[static_cast<std::size_t>(r) * static_cast<std::size_t>(raster.wordsPerRow) +
                         static_cast<std::size_t>(c / 64)] >>
             (c % 64)) &
            1U) != 0;
}

// Numbers layers upwards in world space from the transform's origin, so that grids with opposite
// vertical signs can be compared. A flipped layer 3 spans -4 to -3 in cells and therefore gets key
// -4.
std::int64_t gLayerKey(const TqGeometryVoxelGrid& grid, const TqGridAxisMap& map, std::uint32_t ly) {
    const std::int64_t layer = static_cast<std::int64_t>(grid.originY) + ly;
    return map.axisSign[1] > 0 ? layer : -layer - 1;
}

// Raster range along one world axis of a cell along the local axis `local`.
void oCellRange(const TqGridAxisMap& map, int local, std::int64_t index, double cell, double step, std::int64_t& lo,
                std::int64_t& hi) {
    // The two edges swap order when the axis is flipped, hence the min and max. The 1e-6 at each
    // end keeps an edge lying on a raster line from claiming the neighbour: with cell 2, step 1
    // and origin 0, index 3 spans 6 to 8 and gives 6 to 7, and flipped it gives -8 to -7.
    const double sign = map.axisSign[static_cast<std::size_t>(local)];
    const double e = sign * static_cast<double>(index) * cell +
                     map.originMm[static_cast<std::size_t>(map.worldAxis[static_cast<std::size_t>(local)])];
    const double f = e + sign * cell;
    const double low = std::min(e, f);
    const double high = std::max(e, f);
    lo = static_cast<std::int64_t>(std::floor((low + 1e-6) / step));
    hi = static_cast<std::int64_t>(std::floor((high - 1e-6) / step));
}

// Sets the raster positions of one layer's occupied cells; answers whether any range was
// non-empty.
bool oRasterLayer(TqShapeRasterPrefilter& raster, const TqGeometryVoxelGrid& grid, const TqGridAxisMap& map,
                  std::uint32_t ly, double step) {
    const double cell = grid.cellSizeMm;
    const std::int64_t r = raster.radiusCells;
    // Columns run along world x and rows along world z. The local vertical axis is already known
    // to be world vertical, so local x and z fill the other two, and a quarter turn exchanges
    // their roles.
    const bool qXAlongWorldX = map.worldAxis[0] == 0;
    bool qAny = false;
    for (std::uint32_t z = 0; z < grid.countZ; ++z) {
        for (std::uint32_t x = 0; x < grid.countX; ++x) {
            if (!grid.qOccupied(x, ly, z)) continue;
            std::int64_t aLo = 0, aHi = 0, bLo = 0, bHi = 0;
            oCellRange(map, 0, static_cast<std::int64_t>(grid.originX) + x, cell, step, aLo, aHi);
            oCellRange(map, 2, static_cast<std::int64_t>(grid.originZ) + z, cell, step, bLo, bHi);
            const std::int64_t colLo = qXAlongWorldX ? aLo : bLo;
            const std::int64_t colHi = qXAlongWorldX ? aHi : bHi;
            const std::int64_t rowLo = qXAlongWorldX ? bLo : aLo;
            const std::int64_t rowHi = qXAlongWorldX ? bHi : aHi;
            if (colLo > colHi || rowLo > rowHi) continue;
            // Set before clipping, so a layer lying wholly outside the window still answers true.
            qAny = true;
            // Clipping to the window keeps oSet inside the bitmap. Cells lost here can only cost
            // rejections.
            for (std::int64_t row = std::max(rowLo, -r); row <= std::min(rowHi, r); ++row) {
                for (std::int64_t col = std::max(colLo, -r); col <= std::min(colHi, r); ++col) {
                    oSet(raster, static_cast<std::int32_t>(row), static_cast<std::int32_t>(col));
                }
            }
        }
    }
    return qAny;
}

}  // namespace

// A position outside the window, or an empty raster, answers false, meaning not known to conflict.
// The index j runs against world z: j = 2 reads the row for z = -2, while i runs with world x.
bool TqShapeRasterPrefilter::qCertainReject(std::int32_t i, std::int32_t j) const {
    if (bits.empty() || i < -radiusCells || i > radiusCells || j < -radiusCells || j > radiusCells) return false;
    return qGet(*this, radiusCells - j, radiusCells + i);
}

// Accepts only transforms whose local axes each lie along a different world axis, in either
// direction, within 1e-9. A local x axis of (0, 0, -1) gives world axis 2 with sign -1; one turned
// by 30 degrees has no unit component, and the map is returned before qValid is set.
TqGridAxisMap gGridAxisMap(const TqVoxelAxisTransform& transform) {
    TqGridAxisMap map;
    const std::array<const std::array<double, 3>*, 3> axes{&transform.axisX, &transform.axisY, &transform.axisZ};
    std::array<bool, 3> qTaken{false, false, false};
    for (std::size_t k = 0; k < 3; ++k) {
        int found = -1;
        int units = 0;
        int zeros = 0;
        for (int c = 0; c < 3; ++c) {
            const double v = (*axes[k])[static_cast<std::size_t>(c)];
            if (std::fabs(std::fabs(v) - 1.0) <= 1e-9) {
                ++units;
                found = c;
            } else if (std::fabs(v) <= 1e-9) {
                ++zeros;
            }
        }
        // The unit count must be tested first: without a unit component found is still -1 and may
        // not index qTaken.
        if (units != 1 || zeros != 2 || qTaken[static_cast<std::size_t>(found)]) return map;
        qTaken[static_cast<std::size_t>(found)] = true;
        map.worldAxis[k] = found;
        map.axisSign[k] = (*axes[k])[static_cast<std::size_t>(found)] > 0 ? 1.0 : -1.0;
    }
    map.originMm = transform.origin;
    map.qValid = true;
    return map;
}

void oInitShapeRaster(TqShapeRasterPrefilter& raster, std::int32_t radiusCells) {
    raster.radiusCells = radiusCells;
    raster.sideCells = static_cast<std::uint32_t>(2 * radiusCells + 1);
    // Rounds the side up to whole 64-bit words: radius 31 has 63 columns in one word, radius 32
    // has 65 in two.
    raster.wordsPerRow = (2 * radiusCells + 64) / 64;
    raster.bits.assign(static_cast<std::size_t>(raster.sideCells) * static_cast<std::size_t>(raster.wordsPerRow), 0);
}

// Lists the cell offsets at which any two points of the two cells are closer than tMm. Points in
// cells dx apart differ by at most |dx| + 1 steps, so the far corners decide. With tMm 5.999 and
// step 1, offset (3, 3) gives 16 + 16 = 32, below 35.99, and stays; (4, 3) gives 41 and drops out.
// A reach too short for even the same cell gives an empty list.
std::vector<TqRasterOffset> gShapeRasterKernel(double tMm, double stepMm) {
    std::vector<TqRasterOffset> kernel;
    const auto d = static_cast<std::int32_t>(std::ceil(tMm / stepMm));
    for (std::int32_t dz = -d; dz <= d; ++dz) {
        for (std::int32_t dx = -d; dx <= d; ++dx) {
            const double a = stepMm * (std::abs(dx) + 1);
            const double b = stepMm * (std::abs(dz) + 1);
            if (a * a + b * b < tMm * tMm) kernel.push_back({dx, dz});
        }
    }
    return kernel;
}

// Ors into target a copy of source shifted by each offset, a word at a time. Target must have the
// size of source and be another buffer, or bits already shifted would be shifted again. Bits
// pushed past an edge are lost.
void oDilateShapeRaster(std::vector<std::uint64_t>& target, const TqShapeRasterPrefilter& source,
                        const std::vector<TqRasterOffset>& offsets) {
    const std::int32_t side = static_cast<std::int32_t>(source.sideCells);
    const std::int32_t words = source.wordsPerRow;
    if (offsets.empty() || side == 0 || words == 0) return;
    const std::uint64_t lastMask = (side % 64) == 0 ? ~std::uint64_t{0} : ((std::uint64_t{1} << (side % 64)) - 1);
    for (const TqRasterOffset& offset : offsets) {
        if (std::abs(offset.dx) >= side) continue;
        const std::int32_t wordShift = std::abs(offset.dx) / 64;
        // A shift of 70 splits into one word and 6 bits, so column 3 lands on bit 9 of word 1,
        // which is column 73. Each output word joins two neighbouring input words, except at bit
        // shift 0, where the second part would need an undefined shift by 64.
        const std::int32_t bitShift = std::abs(offset.dx) % 64;
        for (std::int32_t r = 0; r < side; ++r) {
            const std::int32_t tr = r + offset.dz;
            if (tr < 0 || tr >= side) continue;
            const std::uint64_t* in = &source.bits[static_cast<std::size_t>(r) * static_cast<std::size_t>(words)];
            std::uint64_t* out = &target[static_cast<std::size_t>(tr) * static_cast<std::size_t>(words)];
            for (std::int32_t w = 0; w < words; ++w) {
                std::uint64_t v = 0;
                if (offset.dx >= 0) {
                    const std::int32_t s = w - wordShift;
                    if (s >= 0) v |= bitShift == 0 ? in[s] : in[s] << bitShift;
                    if (bitShift != 0 && s - 1 >= 0) v |= in[s - 1] >> (64 - bitShift);
                } else {
                    const std::int32_t s = w + wordShift;
                    if (s < words) v |= bitShift == 0 ? in[s] : in[s] >> bitShift;
                    if (bitShift != 0 && s + 1 < words) v |= in[s + 1] << (64 - bitShift);
                }
                out[w] |= v;
            }
            // Clears the bits beyond the last column. Left in place, they could be shifted back
            // into the window by a negative offset when this result is dilated again.
            out[words - 1] &= lastMask;
        }
    }
}

// Fills raster with the shifts that certainly bring grid A too close to grid B. False means that
// nothing could be concluded, and raster is then untouched, since it is first written after the
// last test.
bool qShapeRasterCertainConflicts(TqShapeRasterPrefilter& raster, const TqGeometryVoxelGrid& gridA,
                                  const TqGridAxisMap& mapA, const TqGeometryVoxelGrid& gridB,
                                  const TqGridAxisMap& mapB, std::int32_t radiusCells, double minClearanceMm,
                                  double stepMm) {
    // Layer keys count cells from each grid's own origin, so they can be compared only with equal
    // cell sizes, upright grids and matching origin heights.
    if (gridA.cellSizeMm != gridB.cellSizeMm || gridA.cellSizeMm == 0) return false;
    if (mapA.worldAxis[1] != 1 || mapB.worldAxis[1] != 1) return false;
    if (!(std::fabs(mapA.originMm[1] - mapB.originMm[1]) <= 1e-6)) return false;
    // With a minimum of 5 mm and errors of 0.5 mm each, the gap is 6 and the reach used below is
    // 5.999.
    const double gap = minClearanceMm + gridA.distanceErrorMm + gridB.distanceErrorMm;
    const double t = gap - 0.001;
    if (!(t > 0.0) || gridA.countY == 0 || gridA.countZ == 0) return false;

    // The candidate's fullest layer; the smaller key wins a tie.
    std::int64_t bestKey = 0;
    std::uint64_t bestCount = 0;
    std::uint32_t bestLayer = 0;
    // One layer of the candidate is enough, since a conflict of any part is a conflict of the
    // whole. Using the fullest finds more conflicts than a sparse one would tend to.
    for (std::uint32_t ly = 0; ly < gridA.countY; ++ly) {
        std::uint64_t count = 0;
        for (std::uint32_t z = 0; z < gridA.countZ; ++z) {
            for (std::uint32_t x = 0; x < gridA.countX; ++x) count += gridA.qOccupied(x, ly, z) ? 1 : 0;
        }
        const std::int64_t key = gLayerKey(gridA, mapA, ly);
        if (count > bestCount || (count == bestCount && count > 0 && key < bestKey)) {
            bestCount = count;
            bestKey = key;
            bestLayer = ly;
        }
    }
    if (bestCount == 0) return false;

    TqShapeRasterPrefilter candidate;
    oInitShapeRaster(candidate, radiusCells);
    oRasterLayer(candidate, gridA, mapA, bestLayer, stepMm);
    std::vector<TqRasterOffset> offsets;
    for (std::int32_t z = -radiusCells; z <= radiusCells; ++z) {
        for (std::int32_t x = -radiusCells; x <= radiusCells; ++x) {
            if (!qGet(candidate, z + radiusCells, x + radiusCells)) continue;
            // Each offset costs a pass over the bitmap, so a layer with more than 8192 raster
            // cells gives up without a result.
            if (offsets.size() == kOffsetLimit) return false;
            // Negated because a shift is placed cell minus candidate cell: candidate column 3
            // meets placed column 10 at shift 7.
            offsets.push_back({-x, -z});
        }
    }
    if (offsets.empty()) return false;

    TqShapeRasterPrefilter placed;
    oInitShapeRaster(placed, radiusCells);
    bool qAny = false;
    for (std::uint32_t ly = 0; ly < gridB.countY; ++ly) {
        const std::int64_t key = gLayerKey(gridB, mapB, ly);
        // Cells in the same or an adjoining layer have no vertical gap between them, so the
        // horizontal distance alone decides. Farther layers would need a vertical term that the
        // kernel lacks.
        if (key < bestKey - 1 || key > bestKey + 1) continue;
        // The call stands first so that every layer in range is drawn; with qAny first, the short
        // circuit would skip those after the first hit.
        qAny = oRasterLayer(placed, gridB, mapB, ly, stepMm) || qAny;
    }
    if (!qAny) return false;

    const std::vector<TqRasterOffset> kernel = gShapeRasterKernel(t, stepMm);
    if (kernel.empty()) return false;
    TqShapeRasterPrefilter overlap;
    oInitShapeRaster(overlap, radiusCells);
    // The first dilation marks the shifts that lay a candidate cell on a placed cell, the second
    // widens them by the clearance reach.
    oDilateShapeRaster(overlap.bits, placed, offsets);
    oInitShapeRaster(raster, radiusCells);
    oDilateShapeRaster(raster.bits, overlap, kernel);
    return true;
}

TqShapeRasterPrefilter TqShapePlacementState::gBuildRasterPrefilter(const TqFootprintRect& candidate,
                                                                    const std::vector<TqMold>& molds,
                                                                    std::int64_t cellUm,
                                                                    std::int32_t radiusCells) const {
    TqShapeRasterPrefilter empty;
    if (radiusCells < 1 || radiusCells > 1024 || qEmpty()) return empty;
    const TqShapePlacementStateData& d = gData();
    // The cell must be a whole number of millimetres, so the integer division below is exact: 5000
    // gives 5.
    if (!(d.minClearanceMm > 0.0) || d.records.empty() || cellUm < 1 || cellUm % 1000 != 0) return empty;
    const double step = static_cast<double>(cellUm / 1000);

    // Position is taken out so that a raster index is directly the candidate's shift from the
    // origin.
    TqFootprintRect centred = candidate;
    centred.xUm = 0;
    centred.yUm = 0;
    TqPlacedGeometryBuild build = gStateRecordBuild(d, molds);
    build.qCountAssetIssues = false;
    build.qNativeDescriptors = false;
    // The caller's cancel test is left out of this build.
    build.cancel = nullptr;
    build.cancelContext = nullptr;
    TqGeometryEvaluation scratch;
    TqNativeGridStore grids;
    // A registry of its own leaves the state's untouched. It and the grids must outlive own, whose
    // grid pointers are used through the loop.
    TqImportedAngleAuthorityRegistry registry(gLayoutImportedAngleLimits());
    std::vector<TqPlacedGeometry> built;
    (void)gBuildPlacedGeometry(build, {centred}, scratch, grids, registry, built);
    if (built.size() != 1) return empty;
    const TqPlacedGeometry& own = built.front();
    if (!own.qWorldTransformCertified || own.pSearchGrid == nullptr || own.pRefineGrid == nullptr) return empty;
    const TqGridAxisMap ownMap = gGridAxisMap(own.worldTransform);
    if (!ownMap.qValid) return empty;

    TqShapeRasterPrefilter result;
    oInitShapeRaster(result, radiusCells);
    for (const TqPlacedGeometry& placed : d.records) {
        // A record on the other spider, a pair without a custom shape or a record lacking a
        // certified transform or a grid adds no bits.
        if (placed.qUpperSpider != d.qUpperSpider || !(placed.qCustom || own.qCustom) ||
            !placed.qWorldTransformCertified || placed.pSearchGrid == nullptr || placed.pRefineGrid == nullptr) {
            continue;
        }
        const TqGridAxisMap map = gGridAxisMap(placed.worldTransform);
        if (!map.qValid) continue;
        TqShapeRasterPrefilter search;
        if (!qShapeRasterCertainConflicts(search, *own.pSearchGrid, ownMap, *placed.pSearchGrid, map, radiusCells,
                                          d.minClearanceMm, step)) {
            continue;
        }
        TqShapeRasterPrefilter refine;
        if (!qShapeRasterCertainConflicts(refine, *own.pRefineGrid, ownMap, *placed.pRefineGrid, map, radiusCells,
                                          d.minClearanceMm, step)) {
            continue;
        }
        // Both resolutions must prove the conflict with this record, while a conflict with any one
        // record is enough to reject.
        for (std::size_t w = 0; w < result.bits.size(); ++w) result.bits[w] |= search.bits[w] & refine.bits[w];
    }
    const bool qAny = std::any_of(result.bits.begin(), result.bits.end(), [](std::uint64_t w) { return w != 0; });
    return qAny ? result : empty;
}
