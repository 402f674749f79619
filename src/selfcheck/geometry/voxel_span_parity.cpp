#include "selfcheck/geometry/voxel_span_parity.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <string>

#include "geometry/voxel_clearance.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/voxel_oracle.h"

namespace zarncli {

namespace {

constexpr std::uint64_t kFullWorkUnits = 1048576;
constexpr std::uint64_t kFullIndexBytes = 16777216;
constexpr std::uint32_t kRandomSeed = 94468913;
constexpr std::uint32_t kRandomPasses = 32;
constexpr double kFixedGapMm = 100.0;

TqVoxelWorkBudget gFullBudget() { return {kFullWorkUnits, kFullIndexBytes}; }

// The placement of one grid: x in -200..200, y in -100..100, z in -200..200 millimetres.
TqVoxelAxisTransform gRandomPlacement(std::mt19937& generator, int mode) {
    const auto gDraw = [&generator]() { return static_cast<std::uint32_t>(generator()); };
    const double x = static_cast<double>(static_cast<std::int32_t>(gDraw() % 401) - 200);
    const double y = static_cast<double>(static_cast<std::int32_t>(gDraw() % 201) - 100);
    const double z = static_cast<double>(static_cast<std::int32_t>(gDraw() % 401) - 200);
    return gVoxelTestTransform(mode, x, y, z);
}

std::uint32_t gDecision(const TqGeometryVoxelGrid& a, const TqVoxelAxisTransform& tA, const TqGeometryVoxelGrid& b,
                        const TqVoxelAxisTransform& tB, double gapMm, TqVoxelWorkBudget budget,
                        TqVoxelCancelCallback cancel, TqVoxelInconclusiveCause* cause) {
    TqVoxelSpanCache cacheA;
    TqVoxelSpanCache cacheB;
    return static_cast<std::uint32_t>(
        gTqVoxelDefiniteClear(a, tA, cacheA, b, tB, cacheB, gapMm, budget, cancel, nullptr, cause, nullptr));
}

void oRandomParity(TqCliLayoutTestResult& result, TqVoxelSpanParityRunCounts& counts) {
    std::mt19937 generator(kRandomSeed);
    for (std::uint32_t pass = 0; pass < kRandomPasses && result.errors.empty(); ++pass) {
        ++counts.randomPasses;
        const TqGeometryVoxelGrid a = gRandomVoxelGrid(generator);
        const TqGeometryVoxelGrid b = gRandomVoxelGrid(generator);
        for (int modeA = 0; modeA < 4; ++modeA) {
            for (int modeB = 0; modeB < 4; ++modeB) {
                const TqVoxelAxisTransform tA = gRandomPlacement(generator, modeA);
                const TqVoxelAxisTransform tB = gRandomPlacement(generator, modeB);
                const double gapMm = static_cast<double>(static_cast<std::uint32_t>(generator()) % 151);
                ++counts.randomComparisons;
                if (gDecision(a, tA, b, tB, gapMm, gFullBudget(), nullptr, nullptr) !=
                    gExhaustiveVoxelClear(a, tA, b, tB, gapMm)) {
                    result.errors.emplace_back(L"randomized span/cell parity mismatch");
                    break;  // the next A mode goes on with fresh draws
                }
            }
        }
    }
}

// The 67 by 2 by 2 header of the cross-row grids: rows longer than one 64-bit word.
TqGeometryVoxelGrid gCrossRowGrid(std::initializer_list<std::array<std::uint32_t, 3>> cells) {
    TqGeometryVoxelGrid grid;
    grid.cellSizeMm = 50;
    grid.originX = -2;
    grid.originY = -1;
    grid.originZ = -1;
    grid.countX = 67;
    grid.countY = 2;
    grid.countZ = 2;
    grid.words.assign(static_cast<std::size_t>((grid.gCellCount() + 63) / 64), 0);
    for (const auto& cell : cells) oSetGeometryVoxel(grid, cell[0], cell[1], cell[2]);
    return grid;
}

struct TqAbandonCase {
    const TqGeometryVoxelGrid* a;
    TqVoxelWorkBudget budget;
    TqVoxelCancelCallback cancel;
    TqVoxelInconclusiveCause expected;
    const wchar_t* failure;
};

void oIndexReuse(TqCliLayoutTestResult& result, const TqGeometryVoxelGrid& a, const TqVoxelAxisTransform& tA,
                 const TqGeometryVoxelGrid& b, const TqVoxelAxisTransform& tB, TqVoxelSpanCache& cacheA,
                 TqVoxelSpanCache& cacheB) {
    TqVoxelWorkBudget budget = gFullBudget();
    TqVoxelQueryStats first;
    const TqVoxelDecision d1 =
        gTqVoxelDefiniteClear(a, tA, cacheA, b, tB, cacheB, 0.0, budget, nullptr, nullptr, nullptr, &first);
    const std::uint64_t indexBytes = budget.gRemainingIndexBytes();
    TqVoxelQueryStats second;
    const TqVoxelDecision d2 =
        gTqVoxelDefiniteClear(a, tA, cacheA, b, tB, cacheB, 0.0, budget, nullptr, nullptr, nullptr, &second);
    if (d1 == TqVoxelDecision::Inconclusive || d2 != d1 || budget.gRemainingIndexBytes() != indexBytes) {
        result.errors.emplace_back(L"placed-solid span index was not reused");
    }
    const auto qSearched = [](const TqVoxelQueryStats& s) {
        return s.workUnits != 0 && s.nodesVisited != 0 && s.leafChecks != 0;
    };
    // Streamed spans are the spans counted and collected for an index; a query over counted,
    // indexed caches has none to show, so only the first query must report them.
    if (first.indexBuilds != 1 || first.indexCacheHits != 0 || !qSearched(first) || first.streamedSpans == 0 ||
        first.indexBuildMs < 0.0 || first.distanceMs < 0.0 || second.indexBuilds != 0 || second.indexCacheHits != 1 ||
        !qSearched(second)) {
        result.errors.emplace_back(L"voxel index build, reuse, work, and timing evidence drifted");
    }
}

// One walk of the cached hierarchy with a fresh full budget and statistics.
struct TqHierarchyWalk {
    TqHierarchySpanVisitCounts counts;
    TqVoxelWalkResult walk = TqVoxelWalkResult::Abandoned;
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::internal;
    TqVoxelQueryStats stats;
};

TqHierarchyWalk gHierarchyWalk(const TqGeometryVoxelGrid& grid, const TqVoxelAxisTransform& transform,
                               const TqVoxelSpanCache& cache, bool qCertify) {
    TqHierarchyWalk w;
    w.counts.qCertify = qCertify;
    TqVoxelWorkBudget budget = gFullBudget();
    w.walk = gTqVoxelCachedHierarchyEverySpanBounds(grid, transform, cache, budget, qCountHierarchySpanVisit, &w.counts,
                                                    &w.cause, &w.stats);
    return w;
}

void oHierarchyWalks(TqCliLayoutTestResult& result, const TqGeometryVoxelGrid& a, const TqVoxelAxisTransform& tA,
                     const TqGeometryVoxelGrid& b, const TqVoxelAxisTransform& tB, const TqVoxelSpanCache& cacheB) {
    const auto qCompleted = [](const TqHierarchyWalk& w) {
        return w.walk == TqVoxelWalkResult::Completed && w.cause == TqVoxelInconclusiveCause::none;
    };
    const TqHierarchyWalk root = gHierarchyWalk(b, tB, cacheB, true);
    if (!qCompleted(root) || root.counts.nodes != 1 || root.counts.leaves != 0 || root.stats.nodesVisited != 1 ||
        root.stats.leafChecks != 0) {
        result.errors.emplace_back(L"cached hierarchy did not certify and skip its root");
    }
    TqHierarchyWalk every = gHierarchyWalk(b, tB, cacheB, false);
    if (!qCompleted(every) || every.counts.nodes == 0 || every.counts.leaves == 0 ||
        every.counts.nodes != every.stats.nodesVisited || every.counts.leaves != every.stats.leafChecks) {
        result.errors.emplace_back(L"cached hierarchy did not descend to every leaf span");
    }
    TqHierarchySpanVisitCounts& counts = every.counts;
    {
        const TqVoxelSpanCache empty;
        TqVoxelWorkBudget budget = gFullBudget();
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
        const TqVoxelWalkResult walk = gTqVoxelCachedHierarchyEverySpanBounds(
            a, tA, empty, budget, qCountHierarchySpanVisit, &counts, &cause, nullptr);
        if (walk != TqVoxelWalkResult::Abandoned || cause != TqVoxelInconclusiveCause::indexUnavailable) {
            result.errors.emplace_back(L"missing cached hierarchy did not report index unavailable");
        }
    }
    {
        std::uint64_t visits = 0;
        TqVoxelWorkBudget budget = gFullBudget();
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::internal;
        const TqVoxelWalkResult walk =
            gTqVoxelForEachSpanBounds(a, tA, budget, qRejectFlatSpanVisit, &visits, nullptr, nullptr, &cause);
        if (walk != TqVoxelWalkResult::Stopped || cause != TqVoxelInconclusiveCause::none || visits != 1) {
            result.errors.emplace_back(L"flat occupied-span fallback did not stop at a rejected span");
        }
    }
}

}  // namespace

TqCliLayoutTestResult gVoxelSpanParityTest() {
    TqVoxelSpanParityRunCounts counts;
    return gVoxelSpanParityTest(counts);
}

TqCliLayoutTestResult gVoxelSpanParityTest(TqVoxelSpanParityRunCounts& counts) {
    TqCliLayoutTestResult result;
    result.title = L"voxel row spans match exhaustive cells and abandon bounded work safely";
    oRandomParity(result, counts);

    const TqGeometryVoxelGrid a = gCrossRowGrid({{2, 0, 0}, {3, 0, 0}, {66, 0, 0}, {0, 0, 1}, {31, 1, 0}, {66, 1, 1}});
    const TqGeometryVoxelGrid b = gCrossRowGrid({{1, 0, 1}, {32, 1, 1}});
    const TqVoxelAxisTransform tA = gVoxelTestTransform(0, 0, 0, 0);
    const TqVoxelAxisTransform tB = gVoxelTestTransform(3, 730, 80, -160);
    if (gDecision(a, tA, b, tB, kFixedGapMm, gFullBudget(), nullptr, nullptr) !=
        gExhaustiveVoxelClear(a, tA, b, tB, kFixedGapMm)) {
        result.errors.emplace_back(L"cross-row or diagonal span parity failed");
    }

    TqGeometryVoxelGrid shortWords = a;
    shortWords.words.pop_back();
    TqGeometryVoxelGrid emptyMask = a;
    std::fill(emptyMask.words.begin(), emptyMask.words.end(), 0);
    const TqAbandonCase abandonCases[] = {
        {&a,
         {0, kFullIndexBytes},
         nullptr,
         TqVoxelInconclusiveCause::workBudgetExhausted,
         L"zero work budget did not abandon the mask"},
        {&a,
         {kFullWorkUnits, 0},
         nullptr,
         TqVoxelInconclusiveCause::indexBudgetExhausted,
         L"zero index budget did not abandon the mask"},
        {&shortWords, gFullBudget(), nullptr, TqVoxelInconclusiveCause::invalidInput,
         L"invalid component input did not fail closed"},
        {&a, gFullBudget(), qAlwaysGeometryDeadlineExpired, TqVoxelInconclusiveCause::deadlineExpired,
         L"expired deadline did not abandon the mask"},
        {&emptyMask, gFullBudget(), nullptr, TqVoxelInconclusiveCause::emptyMask,
         L"an empty mask was not inconclusive"},
    };
    for (const TqAbandonCase& c : abandonCases) {
        TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::internal;
        if (gDecision(*c.a, tA, b, tB, kFixedGapMm, c.budget, c.cancel, &cause) != 0 || cause != c.expected) {
            result.errors.emplace_back(c.failure);
        }
    }

    TqVoxelSpanCache cacheA;
    TqVoxelSpanCache cacheB;
    oIndexReuse(result, a, tA, b, tB, cacheA, cacheB);
    oHierarchyWalks(result, a, tA, b, tB, cacheB);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
