// Voxel pair decisions (far, near, touching; small and large grids), with fresh caches (count
// and index built inside the decision) and with warm caches (a placed grid tested against
// another neighbour), and one imported-angle preparation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/imported_angle.h"
#include "geometry/voxel_clearance.h"
#include "geometry/voxel_member.h"

namespace {

using namespace zarncli;

// A solid ball of `n` cells across, centred on the grid.
TqGeometryVoxelGrid gBall(std::uint32_t cellSizeMm, std::uint32_t n) {
    TqGeometryVoxelGrid g;
    g.cellSizeMm = cellSizeMm;
    // The origin counts in cells, not millimetres: 12 cells across run from -6 to 6 in x and z,
    // while y starts at 0, so the ball stands on the y = 0 plane.
    g.originX = -static_cast<std::int32_t>(n / 2);
    g.originY = 0;
    g.originZ = -static_cast<std::int32_t>(n / 2);
    g.countX = n;
    g.countY = n;
    g.countZ = n;
    g.distanceErrorMm = 1.0;
    // One bit per cell, rounded up to whole words, so the counts must be set first: 12 cells
    // across give 1728 bits in 27 words, 67 give 300763 bits in 4700.
    g.words.assign(static_cast<std::size_t>((g.gCellCount() + 63) / 64), 0);
    const double r = n / 2.0;
    for (std::uint32_t y = 0; y < n; ++y)
        for (std::uint32_t z = 0; z < n; ++z)
            for (std::uint32_t x = 0; x < n; ++x) {
                // The half moves the test to the cell's centre. With n = 12 and r = 6, cell (0, 5,
                // 5) gives 30.75 <= 36 and is filled; the corner cell gives 90.75 and stays empty.
                const double dx = x + 0.5 - r;
                const double dy = y + 0.5 - r;
                const double dz = z + 0.5 - r;
                if (dx * dx + dy * dy + dz * dz <= r * r) {
                    // x runs fastest, then z, then y. With n = 12, cell x = 1, y = 2, z = 3 has
                    // index (3 + 24) * 12 + 1 = 325, which is bit 5 of word 5.
                    const std::uint64_t i = (static_cast<std::uint64_t>(z) + std::uint64_t{n} * y) * n + x;
                    g.words[i / 64] |= std::uint64_t{1} << (i % 64);
                }
            }
    g.qSolid = true;
    return g;
}

TqVoxelAxisTransform gShift(double x) {
    TqVoxelAxisTransform t;
    t.origin = {x, 0.0, 0.0};
    return t;
}

// Both grids are built on the first call, whichever is asked for, so callers fetch their grid
// before the timed loop.
const TqGeometryVoxelGrid& gGrid(bool qLarge) {
    static const TqGeometryVoxelGrid small = gBall(50, 12);   // 600 mm across
    static const TqGeometryVoxelGrid large = gBall(30, 100);  // 3 m across, about 520000 cells
    return qLarge ? large : small;
}

// Placement of the second grid: far (a gap of several diameters), near (a 60 mm gap against a
// required 50 mm), touching (overlapping).
double gOffset(bool qLarge, int placement) {
    // Must agree with the grids in gGrid: 100 cells of 30 mm and 12 cells of 50 mm.
    const double diameter = qLarge ? 3000.0 : 600.0;
    switch (placement) {
        case 0: return 4.0 * diameter;
        // For the small ball the centres are 662 mm apart, which leaves 62 mm between the surfaces
        // along x, just above the 50 mm passed to the decision.
        case 1: return diameter + 62.0;
        default: return diameter - 100.0;
    }
}

const char* gPlacementName(int placement) { return placement == 0 ? "far" : placement == 1 ? "near" : "touching"; }

// Called after the timed loop, when the iteration count is final; the rate counter divides that
// count by the measured time.
void oLabel(benchmark::State& state) {
    state.SetLabel(std::string(state.range(0) != 0 ? "large/" : "small/") +
                   gPlacementName(static_cast<int>(state.range(1))));
    state.counters["decisions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VoxelDecisionFreshCaches(benchmark::State& state) {
    const bool qLarge = state.range(0) != 0;
    const TqGeometryVoxelGrid& g = gGrid(qLarge);
    const TqVoxelAxisTransform a = gShift(0.0);
    const TqVoxelAxisTransform b = gShift(gOffset(qLarge, static_cast<int>(state.range(1))));
    for (auto _ : state) {
        TqVoxelSpanCache ca;
        TqVoxelSpanCache cb;
        // Made anew in each pass, like the caches, so nothing charged to it carries over into the
        // next decision.
        TqVoxelWorkBudget budget(std::uint64_t{1} << 40, std::uint64_t{1} << 40);
        benchmark::DoNotOptimize(gTqVoxelDefiniteClear(g, a, ca, g, b, cb, 50.0, budget));
    }
    oLabel(state);
}

void BM_VoxelDecisionWarmCaches(benchmark::State& state) {
    const bool qLarge = state.range(0) != 0;
    const TqGeometryVoxelGrid& g = gGrid(qLarge);
    const TqVoxelAxisTransform a = gShift(0.0);
    const TqVoxelAxisTransform b = gShift(gOffset(qLarge, static_cast<int>(state.range(1))));
    TqVoxelSpanCache ca;
    TqVoxelSpanCache cb;
    // One budget serves the whole run, however many iterations the library picks, so both limits
    // are the largest 64-bit value.
    TqVoxelWorkBudget budget(~std::uint64_t{0}, ~std::uint64_t{0});
    gTqVoxelDefiniteClear(g, a, ca, g, b, cb, 50.0, budget);  // count and index once
    for (auto _ : state) {
        benchmark::DoNotOptimize(gTqVoxelDefiniteClear(g, a, ca, g, b, cb, 50.0, budget));
    }
    oLabel(state);
}

// Six runs per benchmark: the first argument picks the small or large ball, the second the
// placement.
BENCHMARK(BM_VoxelDecisionFreshCaches)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VoxelDecisionWarmCaches)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// An imported asset of one quarter-turn family whose grids are balls 2 m across.
TqGeometryAsset gBallAsset() {
    TqGeometryAsset asset;
    asset.assetId = "sha256:" + std::string(64, 'a');
    asset.revision = "bench";
    // Both resolutions describe nearly the same ball: 40 cells of 50 mm make 2000 mm, 67 cells of
    // 30 mm make 2010 mm.
    const TqGeometryVoxelGrid search = gBall(50, 40);
    const TqGeometryVoxelGrid refine = gBall(30, 67);
    const std::string searchName = gTqGeometryVoxelMemberName(search);
    const std::string refineName = gTqGeometryVoxelMemberName(refine);
    asset.voxelGrids = {{searchName, search}, {refineName, refine}};
    std::sort(asset.voxelGrids.begin(), asset.voxelGrids.end(),
              [](const auto& l, const auto& r) { return l.name < r.name; });
    // Angles 0, 90000, 180000 and 270000, thousandths of a degree. The four entries share both
    // grids and refer to them by name, so the sort above does not disturb them.
    for (std::int32_t turn = 0; turn < 4; ++turn)
        asset.orientations.push_back({turn * 90000, searchName, refineName, 0});
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

void BM_ImportedAnglePreparation(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the grids are filled once, outside the timing.
    static const TqGeometryAsset asset = gBallAsset();
    std::uint64_t cells = 0;
    for (auto _ : state) {
        // 37 degrees lies between the stored quarter turns, so no stored orientation matches the
        // requested angle.
        const TqImportedAnglePreparation p = gPrepareTqImportedAngle(asset, 37000, -1, {});
        if (p.status != TqImportedAnglePreparationStatus::Ready) state.SkipWithError("preparation not ready");
        // Overwritten in each pass, not summed, so the counter reports the source cells of one
        // preparation, search and refine grids together.
        cells = p.search.metrics.sourceOccupiedCellCount + p.refine.metrics.sourceOccupiedCellCount;
        benchmark::DoNotOptimize(p.authorityFingerprint.data());
    }
    state.counters["sourceCells"] = static_cast<double>(cells);
}

BENCHMARK(BM_ImportedAnglePreparation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
