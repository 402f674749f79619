#pragma once
// Adding up the layout profile: geometry counters that saturate and report an overflow by a
// flag instead of failing, counters that simply wrap, and the merge of one profile's geometry
// part into another. Stages count through the per-thread profile pointer, and only while a
// profile is installed.
#include <cstdint>

#include "factory/layout_result.h"

namespace tqlayout {

using TqProfileCounter = std::int32_t TqLayoutProfile::*;
using TqProfileTiming = double TqLayoutProfile::*;

// The profile's counters that a 3D layout evaluation feeds, listed once and grouped by how two
// profiles add them up: checks that wrap, work counts that saturate, and timings. Beside them
// stand the peak cache size, which takes the larger value, and the overflow flag. Merging two
// profiles and clearing a profile for a fresh evaluation both walk these lists.
inline constexpr TqProfileCounter kGeometryEvaluationWrappingCounters[] = {
    &TqLayoutProfile::geometryAssetLoads,   &TqLayoutProfile::geometryBoundsChecks,
    &TqLayoutProfile::geometryMask50Checks, &TqLayoutProfile::geometryMask30Checks,
    &TqLayoutProfile::geometryMeshChecks,   &TqLayoutProfile::geometryEnvelopeChecks,
};

inline constexpr TqProfileCounter kGeometryEvaluationSaturatingCounters[] = {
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

inline constexpr TqProfileTiming kGeometryEvaluationTimings[] = {
    &TqLayoutProfile::geometrySolidPreparationMs,   &TqLayoutProfile::geometryLegacyRasterizationMs,
    &TqLayoutProfile::geometryPlacementTransformMs, &TqLayoutProfile::geometryRotationEnvelopeMs,
    &TqLayoutProfile::geometrySpiderBoundaryMs,     &TqLayoutProfile::geometryAabbChecksMs,
    &TqLayoutProfile::geometryVoxelIndexBuildMs,    &TqLayoutProfile::geometryVoxelDistanceMs,
    &TqLayoutProfile::geometryAnalyticMs,           &TqLayoutProfile::geometryConvexShadowMs,
    &TqLayoutProfile::geometryAnalyticBoundaryMs,   &TqLayoutProfile::geometryFinalValidationMs,
};

// Adds `amount` to a geometry counter, clamping the sum to 0..2147483647; a sum outside that
// range sets `qOverflow`.
void oAddSaturating(std::int32_t& counter, std::int64_t amount, bool& qOverflow);

// The sum modulo 2^32, read back as a signed counter; never an overflow in the language sense.
std::int32_t gWrappingSum(std::int32_t a, std::int32_t b);

// Adds the geometry part of `other` into `profile`: the evaluation's counters as their lists
// say, the gates' candidate and deadline counters wrapping and the candidate construction time
// adding beside them, and the overflow flag joins `other`'s. The search counters, the
// shape-search block, the budget and the elapsed time stay.
void oAccumulateTqGeometryProfile(TqLayoutProfile& profile, const TqLayoutProfile& other);

// Adds one to a counter of the installed profile; nothing when none is installed.
void oCountInLayoutProfile(std::int32_t TqLayoutProfile::*counter);

}  // namespace tqlayout
