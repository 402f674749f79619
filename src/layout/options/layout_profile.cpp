#include "layout/options/layout_profile.h"

#include <algorithm>
#include <limits>

#include "layout_state/layout_thread_state.h"

namespace tqlayout {

namespace {

using TqCounter = std::int32_t TqLayoutProfile::*;
using TqTiming = double TqLayoutProfile::*;

constexpr TqCounter kWrappingCounters[] = {
    &TqLayoutProfile::geometryAssetLoads,     &TqLayoutProfile::geometryBoundsChecks,
    &TqLayoutProfile::geometryMask50Checks,   &TqLayoutProfile::geometryMask30Checks,
    &TqLayoutProfile::geometryMeshChecks,     &TqLayoutProfile::geometryEnvelopeChecks,
    &TqLayoutProfile::geometryCandidateCount, &TqLayoutProfile::geometryCandidateFeasibleCount,
    &TqLayoutProfile::geometryDeadlineSkips,
};

constexpr TqCounter kSaturatingCounters[] = {
    &TqLayoutProfile::geometryNativeNativePairs,
    &TqLayoutProfile::geometryNativeAssetPairs,
    &TqLayoutProfile::geometryAssetAssetPairs,
    &TqLayoutProfile::geometryNativeGeneratedPairs,
    &TqLayoutProfile::geometryNativeImportedPairs,
    &TqLayoutProfile::geometryGeneratedGeneratedPairs,
    &TqLayoutProfile::geometryGeneratedImportedPairs,
    &TqLayoutProfile::geometryImportedImportedPairs,
    &TqLayoutProfile::geometryAnalyticQueries,
    &TqLayoutProfile::geometryAnalyticClear,
    &TqLayoutProfile::geometryAnalyticNotClear,
    &TqLayoutProfile::geometryAnalyticInconclusive,
    &TqLayoutProfile::geometryAnalyticFallbackQueries,
    &TqLayoutProfile::geometryConvexShadowQueries,
    &TqLayoutProfile::geometryConvexShadowClear,
    &TqLayoutProfile::geometryConvexShadowNotClear,
    &TqLayoutProfile::geometryConvexShadowInconclusive,
    &TqLayoutProfile::geometryConvexShadowIterations,
    &TqLayoutProfile::geometryConvexShadowIterationCapHits,
    &TqLayoutProfile::geometryConvexShadowVoxelNodeVisits,
    &TqLayoutProfile::geometryConvexShadowVoxelSpanVisits,
    &TqLayoutProfile::geometryConvexShadowVoxelFalseRejects,
    &TqLayoutProfile::geometryConvexShadowUnsafeDisagreements,
    &TqLayoutProfile::geometryAnalyticBoundaryQueries,
    &TqLayoutProfile::geometryAnalyticBoundaryWithin,
    &TqLayoutProfile::geometryAnalyticBoundaryOutside,
    &TqLayoutProfile::geometryAnalyticBoundaryInconclusive,
    &TqLayoutProfile::geometryAnalyticBoundaryFallbackQueries,
    &TqLayoutProfile::geometryVoxelIndexBuilds,
    &TqLayoutProfile::geometryVoxelIndexCacheHits,
    &TqLayoutProfile::geometryVoxelWorkUnits,
    &TqLayoutProfile::geometryVoxelNodesVisited,
    &TqLayoutProfile::geometryVoxelLeafChecks,
    &TqLayoutProfile::geometryVoxelStreamedSpans,
    &TqLayoutProfile::geometryRotationEnvelopeSpanVisits,
    &TqLayoutProfile::geometrySpiderBoundarySpanVisits,
};

constexpr TqTiming kTimings[] = {
    &TqLayoutProfile::geometrySolidPreparationMs,   &TqLayoutProfile::geometryLegacyRasterizationMs,
    &TqLayoutProfile::geometryPlacementTransformMs, &TqLayoutProfile::geometryCandidateConstructionMs,
    &TqLayoutProfile::geometryRotationEnvelopeMs,   &TqLayoutProfile::geometrySpiderBoundaryMs,
    &TqLayoutProfile::geometryAabbChecksMs,         &TqLayoutProfile::geometryVoxelIndexBuildMs,
    &TqLayoutProfile::geometryVoxelDistanceMs,      &TqLayoutProfile::geometryAnalyticMs,
    &TqLayoutProfile::geometryConvexShadowMs,       &TqLayoutProfile::geometryAnalyticBoundaryMs,
    &TqLayoutProfile::geometryFinalValidationMs,
};

}  // namespace

void oAddSaturating(std::int32_t& counter, std::int64_t amount, bool& qOverflow) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // An amount near the 64-bit limits cannot reach back into range, so clamping it first
    // keeps the sum itself free of overflow.
    const std::int64_t sum = std::int64_t{counter} + std::clamp<std::int64_t>(amount, -2 * kMax - 2, 2 * kMax + 2);
    if (sum < 0 || sum > kMax) qOverflow = true;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kMax));
}

std::int32_t gWrappingSum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void oAccumulateTqGeometryProfile(TqLayoutProfile& profile, const TqLayoutProfile& other) {
    for (const TqCounter counter : kWrappingCounters) {
        profile.*counter = gWrappingSum(profile.*counter, other.*counter);
    }
    profile.geometryVoxelIndexCachePeakBytes =
        std::max(profile.geometryVoxelIndexCachePeakBytes, other.geometryVoxelIndexCachePeakBytes);
    for (const TqCounter counter : kSaturatingCounters) {
        oAddSaturating(profile.*counter, other.*counter, profile.qGeometryProfileCounterOverflow);
    }
    profile.qGeometryProfileCounterOverflow =
        profile.qGeometryProfileCounterOverflow || other.qGeometryProfileCounterOverflow;
    for (const TqTiming timing : kTimings) profile.*timing += other.*timing;
}

void oCountInLayoutProfile(std::int32_t TqLayoutProfile::*counter) {
    if (gpLayoutProfile != nullptr) gpLayoutProfile->*counter = gWrappingSum(gpLayoutProfile->*counter, 1);
}

}  // namespace tqlayout
