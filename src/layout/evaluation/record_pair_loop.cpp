#include "layout/evaluation/record_pair_loop.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <unordered_map>
#include <utility>

using namespace zarncli;

namespace {

// A record without a shape: a native footprint with no descriptor. Of a pair of two such records
// qCheckPairClearance asks the deadline and, on one spider, counts a native pair; nothing else.
bool qPlainRecord(const TqPlacedGeometry& record) { return !record.qCustom && !record.nativeDescriptor.has_value(); }

// An imported voxel record: paired with an analytic solid it lends its refine grid's span cache
// to the convex-shadow test (or to its cross-check). In a pair without one, only the voxel test,
// which needs grids on both sides, reads a grid or touches a span cache or the voxel budget.
bool qImportedVoxel(const TqPlacedGeometry& record) {
    return record.qCustom && !qPlacedGeometryGenerated(record) && record.pRefineGrid != nullptr;
}

bool qSameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool qSameBits(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return qSameBits(a[0], b[0]) && qSameBits(a[1], b[1]) && qSameBits(a[2], b[2]);
}

bool qSameTransform(const TqVoxelAxisTransform& a, const TqVoxelAxisTransform& b) {
    return qSameBits(a.origin, b.origin) && qSameBits(a.axisX, b.axisX) && qSameBits(a.axisY, b.axisY) &&
           qSameBits(a.axisZ, b.axisZ);
}

bool qSameBounds(const TqVoxelBounds& a, const TqVoxelBounds& b) {
    return qSameBits(a.minX, b.minX) && qSameBits(a.minY, b.minY) && qSameBits(a.minZ, b.minZ) &&
           qSameBits(a.maxX, b.maxX) && qSameBits(a.maxY, b.maxY) && qSameBits(a.maxZ, b.maxZ);
}

// A custom record's grids are its asset's or its prepared angle's, shared by its copies. A native
// record's are a raster of its mold made for that record alone, so two natives at one place
// differ in them by address only; and since only the voxel test reads a grid, and an outcome
// that reached it is never repeated, of native grids only whether there are any counts.
bool qSameGrids(const TqPlacedGeometry& a, const TqPlacedGeometry& b) {
    if (a.qCustom) return a.pSearchGrid == b.pSearchGrid && a.pRefineGrid == b.pRefineGrid;
    return (a.pSearchGrid == nullptr) == (b.pSearchGrid == nullptr) &&
           (a.pRefineGrid == nullptr) == (b.pRefineGrid == nullptr);
}

// Equal in every field but the mold index, which only names a record in the conflict list, and
// the addresses of native grids. A field added to the record must be compared here, and then
// the size changed with it.
static_assert(sizeof(TqPlacedGeometry) == 600);
bool qStandAlike(const TqPlacedGeometry& a, const TqPlacedGeometry& b) {
    TqFootprintRect rectA = a.rect;
    TqFootprintRect rectB = b.rect;
    rectA.moldIndex = rectB.moldIndex = 0;
    return rectA == rectB && a.qCustom == b.qCustom && a.qUpperSpider == b.qUpperSpider && a.pAsset == b.pAsset &&
           qSameGrids(a, b) && a.qWorldTransformCertified == b.qWorldTransformCertified &&
           qSameTransform(a.worldTransform, b.worldTransform) && qSameBounds(a.worldBounds, b.worldBounds) &&
           qSameBits(a.surfaceDeviationAllowanceMm, b.surfaceDeviationAllowanceMm) &&
           a.pPreparedAngle == b.pPreparedAngle && a.nativeDescriptor == b.nativeDescriptor;
}

std::uint64_t gAlikeKey(const TqPlacedGeometry& record) {
    const TqFootprintRect& r = record.rect;
    std::uint64_t key = 0;
    for (const std::uint64_t part :
         {static_cast<std::uint64_t>(r.xUm), static_cast<std::uint64_t>(r.yUm), static_cast<std::uint64_t>(r.wUm),
          static_cast<std::uint64_t>(r.hUm), static_cast<std::uint64_t>(r.angleMilliDeg),
          std::uint64_t{r.qCircle} | std::uint64_t{record.qUpperSpider} << 1 | std::uint64_t{record.qCustom} << 2}) {
        key = (key ^ part) * 0x100000001b3ULL;
        key ^= key >> 29;
    }
    return key;
}

// What one pair decision did, to be done again for a pair that stands alike with it.
struct TqPairOutcome {
    TqGeometryEvaluation counts;
    std::int64_t measuredPairs = 0;
    std::int64_t decidedPairs = 0;
    double smallestProvedMm = 0.0;
    bool qConflict = false;
    bool qVoxel = false;  // the decision reached the voxel test: not to be repeated
};

// The decision of a pair without an imported voxel record, on an evaluation and a run of its
// own. Unless it reaches the voxel test, such a decision spends no voxel budget and touches no
// span cache: it reads the two records (no grid but whether there is one), the run's clearance
// levels and diagnostics flag and whether the evaluation profiles, and it only adds to the
// evaluation's counts and durations, the run's pair figures and the pair conflict list. So
// every pair of records that stand alike with these two gets this outcome, wherever in the loop
// it comes. One that reached the voxel test (given no budget here) depends on the budget and
// caches that the pairs before it left, and its pairs are decided in place instead.
TqPairOutcome gPairOutcome(const TqPlacedGeometry& a, const TqPlacedGeometry& b, const TqGeometryEvaluation& e,
                           const TqPairClearanceRun& run) {
    TqPairOutcome outcome;
    outcome.counts.qProfiling = e.qProfiling;
    TqPairClearanceRun alone;
    alone.minimumMm = run.minimumMm;
    alone.targetMm = run.targetMm;
    alone.smallestProvedMm = std::numeric_limits<double>::infinity();
    alone.qShadowDiagnostics = run.qShadowDiagnostics;
    std::array<TqVoxelSpanCache, 4> unused;
    TqVoxelWorkBudget budget(0, 0);
    (void)qCheckPairClearance(a, b, {&unused[0], &unused[1], &unused[2], &unused[3]}, budget, outcome.counts, alone);
    outcome.measuredPairs = alone.measuredPairs;
    outcome.decidedPairs = alone.decidedPairs;
    outcome.smallestProvedMm = alone.smallestProvedMm;
    outcome.qConflict = !outcome.counts.pairConflictMoldIndexes.empty();
    outcome.qVoxel = outcome.counts.geometryMask50Checks > 0;
    return outcome;
}

using TqCount32 = std::int32_t TqGeometryEvaluation::*;
using TqCount64 = std::uint64_t TqGeometryEvaluation::*;
using TqDuration = double TqGeometryEvaluation::*;

// Every count of the evaluation record but the cache peak: a repeated outcome adds to each,
// whichever a pair decision moves.
constexpr auto kCounts32 = std::to_array<TqCount32>({
    &TqGeometryEvaluation::customAssetCount,
    &TqGeometryEvaluation::missingAssetCount,
    &TqGeometryEvaluation::invalidAssetCount,
    &TqGeometryEvaluation::assetIssueCount,
    &TqGeometryEvaluation::pairConflictCount,
    &TqGeometryEvaluation::envelopeConflictCount,
    &TqGeometryEvaluation::spiderConflictCount,
    &TqGeometryEvaluation::geometryBoundsChecks,
    &TqGeometryEvaluation::geometryMask50Checks,
    &TqGeometryEvaluation::geometryMask30Checks,
    &TqGeometryEvaluation::geometryMeshChecks,
    &TqGeometryEvaluation::geometryEnvelopeChecks,
    &TqGeometryEvaluation::targetShortfallPairCount,
    &TqGeometryEvaluation::voxelInconclusiveCount,
    &TqGeometryEvaluation::geometryNativeNativePairs,
    &TqGeometryEvaluation::geometryNativeAssetPairs,
    &TqGeometryEvaluation::geometryAssetAssetPairs,
    &TqGeometryEvaluation::geometryNativeGeneratedPairs,
    &TqGeometryEvaluation::geometryNativeImportedPairs,
    &TqGeometryEvaluation::geometryGeneratedGeneratedPairs,
    &TqGeometryEvaluation::geometryGeneratedImportedPairs,
    &TqGeometryEvaluation::geometryImportedImportedPairs,
    &TqGeometryEvaluation::geometryAnalyticQueries,
    &TqGeometryEvaluation::geometryAnalyticClear,
    &TqGeometryEvaluation::geometryAnalyticNotClear,
    &TqGeometryEvaluation::geometryAnalyticInconclusive,
    &TqGeometryEvaluation::geometryAnalyticFallbackQueries,
    &TqGeometryEvaluation::geometryConvexShadowQueries,
    &TqGeometryEvaluation::geometryConvexShadowClear,
    &TqGeometryEvaluation::geometryConvexShadowNotClear,
    &TqGeometryEvaluation::geometryConvexShadowInconclusive,
    &TqGeometryEvaluation::geometryConvexShadowVoxelFalseRejects,
    &TqGeometryEvaluation::geometryConvexShadowUnsafeDisagreements,
    &TqGeometryEvaluation::geometryAnalyticBoundaryQueries,
    &TqGeometryEvaluation::geometryAnalyticBoundaryWithin,
    &TqGeometryEvaluation::geometryAnalyticBoundaryOutside,
    &TqGeometryEvaluation::geometryAnalyticBoundaryInconclusive,
    &TqGeometryEvaluation::geometryAnalyticBoundaryFallbackQueries,
});

constexpr auto kCounts64 = std::to_array<TqCount64>({
    &TqGeometryEvaluation::geometryConvexShadowIterations,
    &TqGeometryEvaluation::geometryConvexShadowIterationCapHits,
    &TqGeometryEvaluation::geometryConvexShadowVoxelNodeVisits,
    &TqGeometryEvaluation::geometryConvexShadowVoxelSpanVisits,
    &TqGeometryEvaluation::geometryVoxelIndexBuilds,
    &TqGeometryEvaluation::geometryVoxelIndexCacheHits,
    &TqGeometryEvaluation::geometryVoxelWorkUnits,
    &TqGeometryEvaluation::geometryVoxelNodesVisited,
    &TqGeometryEvaluation::geometryVoxelLeafChecks,
    &TqGeometryEvaluation::geometryVoxelStreamedSpans,
    &TqGeometryEvaluation::geometryRotationEnvelopeSpanVisits,
    &TqGeometryEvaluation::geometrySpiderBoundarySpanVisits,
});

constexpr auto kDurations = std::to_array<TqDuration>({
    &TqGeometryEvaluation::geometrySolidPreparationMs,  &TqGeometryEvaluation::geometryLegacyRasterizationMs,
    &TqGeometryEvaluation::geometryPlacementTransformMs, &TqGeometryEvaluation::geometryCandidateConstructionMs,
    &TqGeometryEvaluation::geometryRotationEnvelopeMs,  &TqGeometryEvaluation::geometrySpiderBoundaryMs,
    &TqGeometryEvaluation::geometryAabbChecksMs,        &TqGeometryEvaluation::geometryVoxelIndexBuildMs,
    &TqGeometryEvaluation::geometryVoxelDistanceMs,     &TqGeometryEvaluation::geometryAnalyticMs,
    &TqGeometryEvaluation::geometryConvexShadowMs,      &TqGeometryEvaluation::geometryAnalyticBoundaryMs,
    &TqGeometryEvaluation::geometryFinalValidationMs,
});

// Besides the lists above the record holds its flags, the cache peak, the proved clearance
// figures and the three conflict lists, none of which a repeat adds to. A field added to the
// record must be placed in a list above or shown to be none of a pair decision's, and then the
// size here changed with it.
static_assert(sizeof(TqGeometryEvaluation) == 528 && kCounts32.size() == 38 && kCounts64.size() == 12 &&
              kDurations.size() == 13);

std::int32_t gRepeatedCount(std::int32_t total, std::int32_t each, std::int64_t times) {
    // Past the 32-bit range the count stops at its end, as the bulk native pair count does.
    const std::int64_t sum = std::int64_t{total} + std::int64_t{each} * times;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The outcome as if its pair had been decided `times` times, but for the conflict list, whose
// order the loop keeps. A repeat takes no time, so durations (kept only when profiling) count
// once.
void oRepeatPairOutcome(const TqPairOutcome& outcome, std::int64_t times, TqGeometryEvaluation& e,
                        TqPairClearanceRun& run) {
    for (const TqCount32 count : kCounts32) e.*count = gRepeatedCount(e.*count, outcome.counts.*count, times);
    for (std::size_t i = 0; i < e.voxelInconclusiveCauses.size(); ++i)
        e.voxelInconclusiveCauses[i] =
            gRepeatedCount(e.voxelInconclusiveCauses[i], outcome.counts.voxelInconclusiveCauses[i], times);
    for (const TqCount64 count : kCounts64) e.*count += outcome.counts.*count * static_cast<std::uint64_t>(times);
    for (const TqDuration duration : kDurations) e.*duration += outcome.counts.*duration;
    run.measuredPairs += outcome.measuredPairs * times;
    run.decidedPairs += outcome.decidedPairs * times;
    run.smallestProvedMm = std::min(run.smallestProvedMm, outcome.smallestProvedMm);
}

// The members of one group in record order, the first of them after the row in hand, and skip
// links over the members whose mold is known to be in the pair conflict list already.
struct TqAlikeGroup {
    std::vector<std::size_t> members;
    std::size_t ahead = 0;
    std::vector<std::size_t> unlisted;  // a position, or one nearer the end past listed members

    std::size_t gUnlistedFrom(std::size_t at) {
        std::size_t root = at;
        while (unlisted[root] != root) root = unlisted[root];
        while (unlisted[at] != root) at = std::exchange(unlisted[at], root);
        return root;
    }
};

// Outcomes kept for pairs of two groups: enough for a few piles, bounded for layouts of many
// small groups, whose pairs are then decided once per row and group.
constexpr std::size_t kKeptOutcomes = 4096;

}  // namespace

std::vector<std::int32_t> gAlikeRecordGroups(const std::vector<TqPlacedGeometry>& records) {
    std::vector<std::int32_t> group(records.size(), -1);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> firsts;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (qPlainRecord(records[i]) || qImportedVoxel(records[i])) continue;
        std::vector<std::size_t>& candidates = firsts[gAlikeKey(records[i])];
        const auto first = std::find_if(candidates.begin(), candidates.end(),
                                        [&](std::size_t k) { return qStandAlike(records[k], records[i]); });
        if (first == candidates.end()) {
            candidates.push_back(i);
            group[i] = static_cast<std::int32_t>(sizes.size());
            sizes.push_back(1);
        } else {
            group[i] = group[*first];
            sizes[static_cast<std::size_t>(group[i])] += 1;
        }
    }
    std::vector<std::int32_t> renumbered(sizes.size(), -1);
    std::int32_t next = 0;
    for (std::int32_t& g : group) {
        if (g < 0) continue;
        std::int32_t& to = renumbered[static_cast<std::size_t>(g)];
        if (to < 0 && sizes[static_cast<std::size_t>(g)] > 1) to = next++;
        g = to;
    }
    return group;
}

bool qCheckRecordPairs(const std::vector<TqPlacedGeometry>& records, std::vector<TqVoxelSpanCache>& searchCaches,
                       std::vector<TqVoxelSpanCache>& refineCaches, TqVoxelWorkBudget& budget, TqGeometryEvaluation& e,
                       TqPairClearanceRun& run) {
    const std::size_t n = records.size();
    // A pair check changes the caches of its own two records only, so the total is kept as a
    // running sum.
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < n; ++i) bytes += searchCaches[i].gAllocatedBytes() + refineCaches[i].gAllocatedBytes();
    const auto gHeld = [&](std::size_t i, std::size_t j) {
        return searchCaches[i].gAllocatedBytes() + refineCaches[i].gAllocatedBytes() +
               searchCaches[j].gAllocatedBytes() + refineCaches[j].gAllocatedBytes();
    };
    const auto qCheck = [&](std::size_t i, std::size_t j) {
        const std::uint64_t before = gHeld(i, j);
        const TqPairSpanCaches caches{&searchCaches[i], &refineCaches[i], &searchCaches[j], &refineCaches[j]};
        const bool qGoOn = qCheckPairClearance(records[i], records[j], caches, budget, e, run);
        bytes = bytes - before + gHeld(i, j);
        e.voxelIndexCachePeakBytes = std::max(e.voxelIndexCachePeakBytes, bytes);
        return qGoOn;
    };
    if (run.cancel != nullptr) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                if (!qCheck(i, j)) return false;
            }
        }
        return true;
    }

    // Without a deadline no pair stops the loop. The caches start empty, and a pair left out
    // of qCheck changes none, so the bytes it would sample are sampled already (or are none):
    // leaving it out leaves the peak as it is.
    //
    // Plain records before each position, per spider (upper first); the records in no group,
    // and those of them with a shape.
    std::array<std::vector<std::int64_t>, 2> plainBefore{std::vector<std::int64_t>(n + 1, 0),
                                                         std::vector<std::int64_t>(n + 1, 0)};
    const std::vector<std::int32_t> groupOf = gAlikeRecordGroups(records);
    std::vector<TqAlikeGroup> groups;
    std::vector<std::size_t> single;
    std::vector<std::size_t> singleShaped;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::vector<std::int64_t>& before : plainBefore) before[i + 1] = before[i];
        const bool qPlain = qPlainRecord(records[i]);
        if (qPlain) plainBefore[records[i].qUpperSpider ? 0 : 1][i + 1] += 1;
        if (groupOf[i] < 0) {
            single.push_back(i);
            if (!qPlain) singleShaped.push_back(i);
            continue;
        }
        const auto g = static_cast<std::size_t>(groupOf[i]);
        if (g == groups.size()) groups.emplace_back();
        groups[g].members.push_back(i);
    }
    for (TqAlikeGroup& group : groups) {
        group.unlisted.resize(group.members.size() + 1);
        for (std::size_t p = 0; p < group.unlisted.size(); ++p) group.unlisted[p] = p;
    }

    std::vector<std::size_t> ahead(groups.size());  // the groups with members after the row
    for (std::size_t g = 0; g < ahead.size(); ++g) ahead[g] = g;
    std::unordered_map<std::uint64_t, TqPairOutcome> decided;
    TqPairOutcome fresh;
    const auto gOutcome = [&](std::size_t i, std::size_t g, std::size_t partner) -> const TqPairOutcome& {
        if (groupOf[i] < 0) return fresh = gPairOutcome(records[i], records[partner], e, run);
        const std::uint64_t key = static_cast<std::uint64_t>(groupOf[i]) << 32 | g;
        if (const auto at = decided.find(key); at != decided.end()) return at->second;
        if (decided.size() == kKeptOutcomes) return fresh = gPairOutcome(records[i], records[partner], e, run);
        return decided.emplace(key, gPairOutcome(records[i], records[partner], e, run)).first->second;
    };

    std::int64_t plainPairs = 0;
    std::vector<std::size_t> conflictsAt;
    std::vector<std::size_t> inPlace;
    for (std::size_t i = 0; i < n; ++i) {
        const TqPlacedGeometry& a = records[i];
        if (qImportedVoxel(a)) {
            for (std::size_t j = i + 1; j < n; ++j) (void)qCheck(i, j);
            continue;
        }
        // Each group after the row: one decision for all its members, and the places of the
        // pairs that put a mold into the conflict list (the first of a group in conflict, which
        // may put the row's own mold there, and each member whose mold is not there yet); or,
        // when that decision reached the voxel test, every member to be decided in place.
        conflictsAt.clear();
        inPlace.clear();
        std::size_t kept = 0;
        for (const std::size_t g : ahead) {
            TqAlikeGroup& group = groups[g];
            while (group.ahead < group.members.size() && group.members[group.ahead] <= i) group.ahead += 1;
            if (group.ahead == group.members.size()) continue;
            ahead[kept++] = g;
            const TqPairOutcome& outcome = gOutcome(i, g, group.members[group.ahead]);
            if (outcome.qVoxel) {
                inPlace.insert(inPlace.end(), group.members.begin() + static_cast<std::ptrdiff_t>(group.ahead),
                               group.members.end());
                continue;
            }
            oRepeatPairOutcome(outcome, static_cast<std::int64_t>(group.members.size() - group.ahead), e, run);
            if (!outcome.qConflict) continue;
            conflictsAt.push_back(group.members[group.ahead]);
            for (std::size_t p = group.gUnlistedFrom(group.ahead); p < group.members.size();
                 p = group.gUnlistedFrom(p + 1)) {
                const std::int32_t mold = records[group.members[p]].moldIndex;
                if (qConflictMoldListed(e.pairConflictMoldIndexes, run.pairConflicts, mold)) {
                    group.unlisted[p] = p + 1;
                } else {
                    conflictsAt.push_back(group.members[p]);
                }
            }
        }
        ahead.resize(kept);
        std::sort(conflictsAt.begin(), conflictsAt.end());
        conflictsAt.erase(std::unique(conflictsAt.begin(), conflictsAt.end()), conflictsAt.end());
        std::size_t flushed = 0;
        const auto oListConflictsBefore = [&](std::size_t limit) {
            for (; flushed < conflictsAt.size() && conflictsAt[flushed] < limit; ++flushed) {
                oAddConflictMold(e.pairConflictMoldIndexes, run.pairConflicts, a.moldIndex);
                oAddConflictMold(e.pairConflictMoldIndexes, run.pairConflicts, records[conflictsAt[flushed]].moldIndex);
            }
        };
        // The records in no group after the row, decided one by one in record order with those
        // to be decided in place, so that the voxel budget and the span caches see their pairs
        // in the order of a loop over every pair; of a plain row only those with a shape, its
        // plain partners counted.
        const bool qPlain = qPlainRecord(a);
        if (qPlain) {
            const std::vector<std::int64_t>& before = plainBefore[a.qUpperSpider ? 0 : 1];
            plainPairs += before[n] - before[i + 1];
        }
        const std::vector<std::size_t>& singles = qPlain ? singleShaped : single;
        auto begin = std::upper_bound(singles.begin(), singles.end(), i);
        auto end = singles.end();
        if (!inPlace.empty()) {
            inPlace.insert(inPlace.end(), begin, end);
            std::sort(inPlace.begin(), inPlace.end());
            begin = inPlace.cbegin();
            end = inPlace.cend();
        }
        for (auto at = begin; at != end; ++at) {
            oListConflictsBefore(*at);
            (void)qCheck(i, *at);
        }
        oListConflictsBefore(n);
    }
    // A pile of 65,536 or more plain footprints has more pairs than the counter holds.
    e.geometryNativeNativePairs = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{e.geometryNativeNativePairs} + plainPairs, std::numeric_limits<std::int32_t>::max()));
    return true;
}
