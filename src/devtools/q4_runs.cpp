/*
 * Solves a heading-table fixture several times and reduces each solve to a record that can be
 * compared and judged. A table builds its molds once, then each sample times one solver call,
 * fingerprints the result, copies the probe counters out of the layout profile and sets the
 * placement flags. The summary comes last and covers exactly the runs that were kept, including
 * one that ended the table early.
 */
#include "devtools/q4_runs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "layout/entry/tq_solver.h"

namespace zarncli {
namespace {

// FNV-1a over the eight bytes of each mixed value, least significant first.
struct TqQ4Fingerprint {
    std::uint64_t h = 0x14650fb0739d0383ull;

    // Each value goes in as eight bytes whatever its own size, so neighbouring fields cannot run
    // together, and the order of the calls is part of the hash.
    void oMix(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            h ^= (value >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void oMixSigned(std::int64_t value) { oMix(static_cast<std::uint64_t>(value)); }

    // Tag and length go in ahead of the rects to mark where a list starts. Two rects on the upper
    // spider mix 0, 2, the rects, 1, 0; the same two on the lower one mix 0, 0, 1, 2, the rects.
    // The order within a list counts too.
    void oMixRects(std::uint64_t tag, const std::vector<TqFootprintRect>& rects) {
        oMix(tag);
        oMix(rects.size());
        for (const TqFootprintRect& rect : rects) {
            oMixSigned(rect.moldIndex);
            oMixSigned(rect.xUm);
            oMixSigned(rect.yUm);
            oMixSigned(rect.wUm);
            oMixSigned(rect.hUm);
            oMix(static_cast<std::uint64_t>(gTqMoldOrientQuarterTurnIndex(rect.angleMilliDeg)));
        }
    }
};

// The pointer refers into the caller's vector and is good only while that vector lives unchanged.
// Later rects of the same mold are ignored; null means the mold has none.
const TqFootprintRect* gFirstRectOf(const std::vector<TqFootprintRect>& rects, std::int32_t moldIndex) {
    const auto it = std::find_if(rects.begin(), rects.end(),
                                 [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
    return it == rects.end() ? nullptr : &*it;
}

// A null rect simply fails the check, so callers can pass a lookup result straight in. Positions
// must match to the micrometre.
bool qRectAt(const TqFootprintRect* rect, std::int32_t angleMilliDeg, std::int64_t xUm, std::int64_t yUm) {
    return rect != nullptr && rect->angleMilliDeg == angleMilliDeg && rect->xUm == xUm && rect->yUm == yUm;
}

bool qTwoPlacedOnTheUpperSpider(const TqLayoutResult& result) {
    return result.feasible && result.placedCount == 2 && result.upperPlacedRects.size() == 2 &&
           result.lowerPlacedRects.empty();
}

// Whether the table goes on after this run: only the square frame stops early, once a run
// misses what its table exists to show.
bool qSquareFrameRunFailsItsTable(const TqQ4PerformanceRun& run, bool qFourHeadings) {
    // True means stop. A four-heading run must both place the L at 180 degrees and have probed
    // heading 180000 at least once; a two-heading run must have probed both of its headings.
    if (qFourHeadings) return !run.qSyntheticLwh180Placement || gQ4CountOrZero(run.probesByHeading, 180000) < 1;
    return !run.qSyntheticTwoHeadingProbeCoverage;
}

}  // namespace

std::wstring gQ4PerformanceResultHash(const TqLayoutResult& result) {
    TqQ4Fingerprint fingerprint;
    fingerprint.oMix(result.feasible ? 1 : 0);
    fingerprint.oMixSigned(static_cast<std::int32_t>(result.resultCode));
    fingerprint.oMixSigned(result.requestedCount);
    fingerprint.oMixSigned(result.placedCount);
    fingerprint.oMixSigned(result.offsetArmRiserHeightUm);
    // The mask keeps 16 bits of each character, so the sign or width of wchar_t does not reach the
    // hash for characters that fit in them.
    for (const wchar_t c : result.algorithm) fingerprint.oMix(static_cast<std::uint64_t>(c) & 0xffffu);
    fingerprint.oMixRects(0, result.upperPlacedRects);
    fingerprint.oMixRects(1, result.lowerPlacedRects);
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text(16, L'0');
    std::uint64_t h = fingerprint.h;
    // Digits are filled from the right, lowest four bits first, so leading zeros stay: 0x1f
    // becomes fourteen zeros and then "1f".
    for (int i = 15; i >= 0; --i, h >>= 4) text[static_cast<std::size_t>(i)] = kHex[h & 0xfu];
    return text;
}

bool qQ4PerformanceResultHashIsCanonical(const std::wstring& text) {
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
               return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
           });
}

double gQ4PerformanceNearestRank(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // With five samples, 0.5 gives ceil(2.5) = 3, the third smallest, and 0.95 gives ceil(4.75) =
    // 5, the largest, so p95 equals the maximum there. The clamps below keep a fraction of 0 or
    // above 1 inside the vector.
    const double product = std::ceil(fraction * static_cast<double>(values.size()));
    const std::size_t rank = product > 0 ? static_cast<std::size_t>(product) : 0;
    return values[rank == 0 ? 0 : std::min(rank - 1, values.size() - 1)];
}

TqQ4PerformanceSummary gQ4PerformanceSummary(const std::vector<TqQ4PerformanceRun>& runs) {
    TqQ4PerformanceSummary summary;
    // Without runs both flags stay false, so an empty table never counts as stable or reconciled.
    if (runs.empty()) return summary;
    std::vector<double> wall;
    std::vector<double> solve;
    for (const TqQ4PerformanceRun& run : runs) {
        wall.push_back(run.wallMs);
        solve.push_back(run.solveMs);
    }
    summary.wallP50Ms = gQ4PerformanceNearestRank(wall, 0.5);
    summary.wallP95Ms = gQ4PerformanceNearestRank(wall, 0.95);
    summary.wallMaxMs = *std::max_element(wall.begin(), wall.end());
    summary.solveP50Ms = gQ4PerformanceNearestRank(solve, 0.5);
    summary.solveP95Ms = gQ4PerformanceNearestRank(solve, 0.95);
    summary.solveMaxMs = *std::max_element(solve.begin(), solve.end());
    summary.qHashesStable = std::all_of(runs.begin(), runs.end(), [&](const TqQ4PerformanceRun& run) {
        return run.resultHash == runs.front().resultHash;
    });
    summary.qCounterMapsReconcile =
        std::all_of(runs.begin(), runs.end(), [](const TqQ4PerformanceRun& run) { return run.qMapsReconcile; });
    return summary;
}

std::uint32_t gQ4PerformanceCounterSum(const TqMoldOrientCounters& counters) {
    std::uint32_t sum = 0;
    // Adding as unsigned makes an overflow wrap instead of being undefined; the sample casts its
    // totals the same way before comparing.
    for (const auto& [heading, count] : counters) sum += static_cast<std::uint32_t>(count);
    return sum;
}

std::int32_t gQ4CountOrZero(const TqMoldOrientCounters& counters, std::int32_t heading) {
    const auto it = counters.find(heading);
    return it == counters.end() ? 0 : it->second;
}

std::int32_t& gQ4HeadingCount(TqMoldOrientCounters& counters, std::int32_t headingIndex) {
    if (headingIndex < 0 || headingIndex >= 4) throw std::invalid_argument("invalid quarter-turn mold angle index");
    // Index 2 yields the key 180000. The range check comes first, so a bad index leaves no stray
    // key in the map.
    return counters[headingIndex * 90000];
}

bool qQ4PerformanceExactRecovery(const TqLayoutResult& result) {
    return qTwoPlacedOnTheUpperSpider(result) && qRectAt(gFirstRectOf(result.placedRects, 0), 0, 0, 0) &&
           qRectAt(gFirstRectOf(result.placedRects, 1), 180000, 720000, 720000);
}

bool qQ4PerformanceSyntheticLwh180Placement(const TqLayoutResult& result, const TqQ4PerformanceFixture& fixture) {
    // The pin is verified before the placement, because the result proves the nest only if mold 0
    // was really fixed at the upper origin.
    if (fixture.id != kQ4SquareFrameFixtureId || fixture.placementConstraints.size() != 1) return false;
    const TqPlacementConstraint& pin = fixture.placementConstraints.front();
    if (pin.mode != kTqPlacementExact || pin.moldIndex != 0 || pin.angleMilliDeg != 0 || !pin.upper || pin.xUm != 0 ||
        pin.zUm != 0) {
        return false;
    }
    return qTwoPlacedOnTheUpperSpider(result) && qRectAt(gFirstRectOf(result.upperPlacedRects, 0), 0, 0, 0) &&
           qRectAt(gFirstRectOf(result.upperPlacedRects, 1), 180000, 0, 0);
}

TqQ4PerformanceRun gRunQ4PerformanceSample(const TqQ4PerformanceFixture& fixture, const std::vector<TqMold>& tableMolds,
                                           bool qFourHeadings, std::int32_t sample) {
    // Only the solver call lies between the two clock readings; hashing and counter copies stay
    // outside the measured time.
    const auto start = std::chrono::steady_clock::now();
    const TqLayoutResult result =
        fixture.placementConstraints.empty()
            ? TqSolver::gSolveGreedyRoundPack(tableMolds, fixture.quantities, fixture.arm, fixture.options)
            : TqSolver::gSolveGreedyRoundPackConstrained(tableMolds, fixture.quantities, fixture.arm,
                                                         fixture.placementConstraints, fixture.options);
    const auto stop = std::chrono::steady_clock::now();

    TqQ4PerformanceRun run;
    run.sample = sample;
    run.wallMs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()) / 1000000.0;
    const TqLayoutProfile& profile = result.profile;
    run.solveMs = profile.elapsedMs;
    run.resultCode = gLayoutResultCodeKey(result.resultCode);
    run.placedCount = result.placedCount;
    run.selectedRiserUm = result.offsetArmRiserHeightUm;
    run.resultHash = gQ4PerformanceResultHash(result);
    run.probesByHeading = profile.geometryShapeProbesByOrientation;
    run.budgetStopsByHeading = profile.geometryShapeBudgetStopsByOrientation;
    run.totalProbes = profile.geometryShapeProbes;
    run.totalBudgetStops = profile.geometryShapeBudgetStops;
    // The profile flag is required as well, so a solve without probe profiling does not reconcile
    // merely because its sums are both zero.
    run.qMapsReconcile =
        profile.qShapeProbeProfile &&
        gQ4PerformanceCounterSum(run.probesByHeading) == static_cast<std::uint32_t>(run.totalProbes) &&
        gQ4PerformanceCounterSum(run.budgetStopsByHeading) == static_cast<std::uint32_t>(run.totalBudgetStops);
    run.qExactRecovery = qFourHeadings && fixture.qExpectsExactRecovery && qQ4PerformanceExactRecovery(result);
    run.qSyntheticLwh180Placement = qFourHeadings && qQ4PerformanceSyntheticLwh180Placement(result, fixture);
    // gQ4HeadingCount may insert a missing heading at 0 into this run's map. That leaves the sums
    // compared above unchanged, but the key stays in the record.
    run.qSyntheticTwoHeadingProbeCoverage = !qFourHeadings && fixture.id == kQ4SquareFrameFixtureId &&
                                            gQ4HeadingCount(run.probesByHeading, 0) >= 1 &&
                                            gQ4HeadingCount(run.probesByHeading, 1) > 0;
    return run;
}

TqQ4PerformanceTable gRunQ4PerformanceTable(const TqQ4PerformanceFixture& fixture, bool qFourHeadings) {
    TqQ4PerformanceTable table;
    table.qFourHeadings = qFourHeadings;
    {
        const std::vector<TqMold> molds = gQ4PerformanceTableMolds(fixture.molds, qFourHeadings);
        for (std::int32_t sample = 1; sample <= kQ4PerformanceSampleCount; ++sample) {
            table.runs.push_back(gRunQ4PerformanceSample(fixture, molds, qFourHeadings, sample));
            // The check follows push_back, so the failing run stays in the table: a miss at sample
            // 2 leaves two runs for the summary. Other fixtures run all samples.
            if (fixture.id == kQ4SquareFrameFixtureId && qSquareFrameRunFailsItsTable(table.runs.back(), qFourHeadings))
                break;
        }
    }
    table.summary = gQ4PerformanceSummary(table.runs);
    return table;
}

}  // namespace zarncli
