/*
 * Holds the verdict, the counters, the timings and the distances of one evaluation as a plain
 * value. oApplyLayoutGeometryPolicy copies the verdict and distances into the layout result, adds
 * the work to its profile and turns the conflict indexes into diagnostics.
 */
#pragma once
// The record of one 3D evaluation of a layout: what was checked, what failed, why checks stayed
// undecided, the work it took and the smallest clearance level it proved. The counters carry
// the names of the layout profile fields they feed. A record starts zeroed; the evaluation and
// the pair checks only add to it.
#include <array>
#include <cstdint>
#include <vector>

struct TqGeometryEvaluation {
    // The policy makes a layout infeasible only when this is true and qCustomFeasible is false, so
    // a record left at its defaults does not change the layout's verdict.
    bool qCustomEvaluated = false;
    bool qCustomFeasible = false;
    bool qProfiling = false;
    std::int32_t customAssetCount = 0;
    std::int32_t missingAssetCount = 0;
    std::int32_t invalidAssetCount = 0;
    std::int32_t assetIssueCount = 0;
    std::int32_t pairConflictCount = 0;
    std::int32_t envelopeConflictCount = 0;
    std::int32_t spiderConflictCount = 0;
    // These five check counts enter the profile by a wrapping sum; the pair, analytic and
    // convex-shadow counts further down saturate instead.
    std::int32_t geometryBoundsChecks = 0;
    std::int32_t geometryMask50Checks = 0;
    std::int32_t geometryMask30Checks = 0;
    std::int32_t geometryMeshChecks = 0;
    std::int32_t geometryEnvelopeChecks = 0;
    // Pairs counted here make the layout miss its target clearance and add to relaxedPairCount;
    // they are not part of the violation count.
    std::int32_t targetShortfallPairCount = 0;
    std::int32_t voxelInconclusiveCount = 0;
    // Copied element by element into the result's own array, which needs room for at least these
    // ten entries.
    std::array<std::int32_t, 10> voxelInconclusiveCauses{};
    // A peak and not a sum: the profile keeps the largest value seen over its evaluations.
    std::uint64_t voxelIndexCachePeakBytes = 0;
    std::int32_t geometryNativeNativePairs = 0;
    std::int32_t geometryNativeAssetPairs = 0;
    std::int32_t geometryAssetAssetPairs = 0;
    std::int32_t geometryNativeGeneratedPairs = 0;
    std::int32_t geometryNativeImportedPairs = 0;
    std::int32_t geometryGeneratedGeneratedPairs = 0;
    std::int32_t geometryGeneratedImportedPairs = 0;
    std::int32_t geometryImportedImportedPairs = 0;
    std::int32_t geometryAnalyticQueries = 0;
    std::int32_t geometryAnalyticClear = 0;
    std::int32_t geometryAnalyticNotClear = 0;
    std::int32_t geometryAnalyticInconclusive = 0;
    std::int32_t geometryAnalyticFallbackQueries = 0;
    std::int32_t geometryConvexShadowQueries = 0;
    std::int32_t geometryConvexShadowClear = 0;
    std::int32_t geometryConvexShadowNotClear = 0;
    std::int32_t geometryConvexShadowInconclusive = 0;
    // The 64-bit counters are cut to the 32-bit range when they reach the profile, which then sets
    // its overflow flag.
    std::uint64_t geometryConvexShadowIterations = 0;
    std::uint64_t geometryConvexShadowIterationCapHits = 0;
    std::uint64_t geometryConvexShadowVoxelNodeVisits = 0;
    std::uint64_t geometryConvexShadowVoxelSpanVisits = 0;
    std::int32_t geometryConvexShadowVoxelFalseRejects = 0;
    std::int32_t geometryConvexShadowUnsafeDisagreements = 0;
    std::int32_t geometryAnalyticBoundaryQueries = 0;
    std::int32_t geometryAnalyticBoundaryWithin = 0;
    std::int32_t geometryAnalyticBoundaryOutside = 0;
    std::int32_t geometryAnalyticBoundaryInconclusive = 0;
    std::int32_t geometryAnalyticBoundaryFallbackQueries = 0;
    std::uint64_t geometryVoxelIndexBuilds = 0;
    std::uint64_t geometryVoxelIndexCacheHits = 0;
    std::uint64_t geometryVoxelWorkUnits = 0;
    std::uint64_t geometryVoxelNodesVisited = 0;
    std::uint64_t geometryVoxelLeafChecks = 0;
    std::uint64_t geometryVoxelStreamedSpans = 0;
    std::uint64_t geometryRotationEnvelopeSpanVisits = 0;
    std::uint64_t geometrySpiderBoundarySpanVisits = 0;
    double geometrySolidPreparationMs = 0.0;
    double geometryLegacyRasterizationMs = 0.0;
    double geometryPlacementTransformMs = 0.0;
    double geometryCandidateConstructionMs = 0.0;
    double geometryRotationEnvelopeMs = 0.0;
    double geometrySpiderBoundaryMs = 0.0;
    double geometryAabbChecksMs = 0.0;
    double geometryVoxelIndexBuildMs = 0.0;
    double geometryVoxelDistanceMs = 0.0;
    double geometryAnalyticMs = 0.0;
    double geometryConvexShadowMs = 0.0;
    double geometryAnalyticBoundaryMs = 0.0;
    double geometryFinalValidationMs = 0.0;
    // Expiry counts as one violation when the custom check fails, and takes precedence over the
    // other failure reasons.
    bool qDeadlineExpired = false;
    // In millimetres, while the clearance metrics are in whole micrometres. It reaches those
    // metrics only when qMinimumSurfaceDistanceCertified is set.
    double minimumSurfaceDistanceMm = 0.0;
    double rawMinimumSurfaceDistanceMm = 0.0;
    double surfaceDeviationAllowanceMm = 0.0;
    bool qMinimumSurfaceDistanceCertified = false;
    // Each entry of these three lists becomes one diagnostic of a failed layout, so an index
    // listed twice is reported twice.
    std::vector<std::int32_t> pairConflictMoldIndexes;
    std::vector<std::int32_t> envelopeConflictMoldIndexes;
    std::vector<std::int32_t> spiderConflictMoldIndexes;
    // Compares every field exactly, timings included, so two evaluations with the same verdict can
    // still be unequal.
    friend bool operator==(const TqGeometryEvaluation&, const TqGeometryEvaluation&) = default;
};
