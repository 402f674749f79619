/*
 * Applies the outcome of the 3D geometry evaluation to a layout result. oApplyLayoutGeometryPolicy
 * runs the evaluation, copies its outcome, adds its work to the profile, and then corrects the
 * clearance metrics and the verdict. The clearance metrics combine the certified 3D distance with
 * the distances between footprints, gathered over both spiders in one accumulator. Profile sums
 * grow with each evaluation until oClearTqGeometryEvaluationProfile resets them.
 */
#include "layout/evaluation/geometry_policy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_profile.h"

namespace {

using TqProfileCounter = std::int32_t TqLayoutProfile::*;

// The largest 32-bit signed value, held in 64 bits so that wider values can be compared with it
// before they are narrowed.
constexpr std::int64_t kCounterCap = 2147483647;

// Whether the footprints own the pair's clearance for this footprint (see the accumulator).
bool qFootprintOwned(const TqFootprintRect& rect, const std::vector<TqMold>& molds) {
    // A footprint that points at no mold in the list stays owned, so its pairs are still measured.
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return true;
    const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
    // A mold that names an asset is left out whatever its angle; this test must precede the
    // licence test, which could otherwise return true for it.
    if (qMoldNamesAsset(mold)) return false;
    // At a licensed angle the footprint owns the clearance. At other angles it does so unless the
    // mold's capability is analytic or rotation has no geometric effect.
    if (zarncli::qTqMoldOrientationLicensed(mold, rect.angleMilliDeg)) return true;
    const auto kind = zarncli::gTqMoldManualAngleCapability(mold).kind;
    return kind != zarncli::TqMoldManualAngleCapabilityKind::AnalyticMilliDegree &&
           kind != zarncli::TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect;
}

void oAddCapped(std::int32_t& counter, std::uint64_t value, bool& qOverflow) {
    // The flag is set from the full value, because the clamped one no longer shows the excess:
    // 3,000,000,000 is added as 2,147,483,647 with the flag set. The saturating add receives the
    // same flag for a sum that grows too large.
    if (value > static_cast<std::uint64_t>(kCounterCap)) qOverflow = true;
    tqlayout::oAddSaturating(counter, static_cast<std::int64_t>(std::min<std::uint64_t>(value, kCounterCap)),
                             qOverflow);
}

void oDiagnose(TqLayoutResult& result, TqLayoutDiagnosticCode code, std::int32_t moldIndex, std::int32_t count) {
    result.diagnostics.push_back({code, moldIndex, count});
}

}  // namespace

// Adds to what the accumulator already holds, so calls for several rect lists give one common
// minimum and count. Only pairs within one list are measured, which is why upper and lower rects
// are passed in separate calls.
void oAccumulateNativePairClearance(TqNativePairClearance& accumulator, const std::vector<TqFootprintRect>& rects,
                                    const std::vector<TqMold>& molds, std::int64_t targetUm) {
    // Holds positions in `rects`, not mold indexes; the visitor is restricted to these positions.
    std::vector<std::size_t> owned;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (qFootprintOwned(rects[i], molds)) owned.push_back(i);
    }
    // Only pairs that can lie below the target or the smallest clearance so far change the sums,
    // and a pile of footprints standing alike is measured once for all its pairs.
    oVisitCloseAlikePairs(
        rects, &owned,
        [&] {
            // Before the first pair there is no limit, so that some minimum is found. Afterwards
            // the larger value is needed: with target 5000 and minimum 3000, a pair at 4000 leaves
            // the minimum alone but must still be counted as below target.
            return accumulator.qFound ? std::max(targetUm, accumulator.minimumUm)
                                      : std::numeric_limits<std::int64_t>::max();
        },
        [&](std::size_t i, std::size_t j, std::int64_t pairs) {
            // Overlapping footprints have a negative clearance, which counts as 0.
            const std::int64_t d = std::max<std::int64_t>(gPairClearanceUm(rects[i], rects[j]), 0);
            if (!accumulator.qFound || d < accumulator.minimumUm) accumulator.minimumUm = d;
            accumulator.qFound = true;
            // One measured distance can stand for several pairs: 3000 against a target of 5000
            // with `pairs` 6 adds 6. A distance equal to the target is not below it.
            if (d < targetUm) accumulator.belowTargetCount += pairs;
        });
}

// Merges one evaluation into the profile in four ways: wrapping sums for the first counters, a
// maximum for the cache peak, saturating sums for the other counters and plain sums for the
// timings. Only the maximum and the saturating sums can raise the overflow flag.
void oAccumulateTqGeometryEvaluationProfile(TqLayoutProfile& p, const TqGeometryEvaluation& e) {
    using tqlayout::gWrappingSum;
    p.geometryAssetLoads = gWrappingSum(p.geometryAssetLoads, e.customAssetCount);
    p.geometryBoundsChecks = gWrappingSum(p.geometryBoundsChecks, e.geometryBoundsChecks);
    p.geometryMask50Checks = gWrappingSum(p.geometryMask50Checks, e.geometryMask50Checks);
    p.geometryMask30Checks = gWrappingSum(p.geometryMask30Checks, e.geometryMask30Checks);
    p.geometryMeshChecks = gWrappingSum(p.geometryMeshChecks, e.geometryMeshChecks);
    p.geometryEnvelopeChecks = gWrappingSum(p.geometryEnvelopeChecks, e.geometryEnvelopeChecks);
    // One flag serves every capped counter and this function never lowers it, so it tells that
    // some counter was cut, not which one.
    bool& overflow = p.qGeometryProfileCounterOverflow;
    if (e.voxelIndexCachePeakBytes > static_cast<std::uint64_t>(kCounterCap)) overflow = true;
    p.geometryVoxelIndexCachePeakBytes = std::max<std::int32_t>(
        p.geometryVoxelIndexCachePeakBytes,
        static_cast<std::int32_t>(std::min<std::uint64_t>(e.voxelIndexCachePeakBytes, kCounterCap)));
    // A counter added here or to the wide list also has to be in the table that
    // oClearTqGeometryEvaluationProfile walks, or its old sum survives the reset.
    const std::pair<TqProfileCounter, std::int32_t> plain[] = {
        {&TqLayoutProfile::geometryNativeNativePairs, e.geometryNativeNativePairs},
        {&TqLayoutProfile::geometryNativeAssetPairs, e.geometryNativeAssetPairs},
        {&TqLayoutProfile::geometryAssetAssetPairs, e.geometryAssetAssetPairs},
        {&TqLayoutProfile::geometryNativeGeneratedPairs, e.geometryNativeGeneratedPairs},
        {&TqLayoutProfile::geometryNativeImportedPairs, e.geometryNativeImportedPairs},
        {&TqLayoutProfile::geometryGeneratedGeneratedPairs, e.geometryGeneratedGeneratedPairs},
        {&TqLayoutProfile::geometryGeneratedImportedPairs, e.geometryGeneratedImportedPairs},
        {&TqLayoutProfile::geometryImportedImportedPairs, e.geometryImportedImportedPairs},
        {&TqLayoutProfile::geometryAnalyticQueries, e.geometryAnalyticQueries},
        {&TqLayoutProfile::geometryAnalyticClear, e.geometryAnalyticClear},
        {&TqLayoutProfile::geometryAnalyticNotClear, e.geometryAnalyticNotClear},
        {&TqLayoutProfile::geometryAnalyticInconclusive, e.geometryAnalyticInconclusive},
        {&TqLayoutProfile::geometryAnalyticFallbackQueries, e.geometryAnalyticFallbackQueries},
        {&TqLayoutProfile::geometryConvexShadowQueries, e.geometryConvexShadowQueries},
        {&TqLayoutProfile::geometryConvexShadowClear, e.geometryConvexShadowClear},
        {&TqLayoutProfile::geometryConvexShadowNotClear, e.geometryConvexShadowNotClear},
        {&TqLayoutProfile::geometryConvexShadowInconclusive, e.geometryConvexShadowInconclusive},
        {&TqLayoutProfile::geometryConvexShadowVoxelFalseRejects, e.geometryConvexShadowVoxelFalseRejects},
        {&TqLayoutProfile::geometryConvexShadowUnsafeDisagreements, e.geometryConvexShadowUnsafeDisagreements},
        {&TqLayoutProfile::geometryAnalyticBoundaryQueries, e.geometryAnalyticBoundaryQueries},
        {&TqLayoutProfile::geometryAnalyticBoundaryWithin, e.geometryAnalyticBoundaryWithin},
        {&TqLayoutProfile::geometryAnalyticBoundaryOutside, e.geometryAnalyticBoundaryOutside},
        {&TqLayoutProfile::geometryAnalyticBoundaryInconclusive, e.geometryAnalyticBoundaryInconclusive},
        {&TqLayoutProfile::geometryAnalyticBoundaryFallbackQueries, e.geometryAnalyticBoundaryFallbackQueries},
    };
    for (const auto& [counter, value] : plain) tqlayout::oAddSaturating(p.*counter, value, overflow);
    const std::pair<TqProfileCounter, std::uint64_t> wide[] = {
        {&TqLayoutProfile::geometryConvexShadowIterations, e.geometryConvexShadowIterations},
        {&TqLayoutProfile::geometryConvexShadowIterationCapHits, e.geometryConvexShadowIterationCapHits},
        {&TqLayoutProfile::geometryConvexShadowVoxelNodeVisits, e.geometryConvexShadowVoxelNodeVisits},
        {&TqLayoutProfile::geometryConvexShadowVoxelSpanVisits, e.geometryConvexShadowVoxelSpanVisits},
        {&TqLayoutProfile::geometryVoxelIndexBuilds, e.geometryVoxelIndexBuilds},
        {&TqLayoutProfile::geometryVoxelIndexCacheHits, e.geometryVoxelIndexCacheHits},
        {&TqLayoutProfile::geometryVoxelWorkUnits, e.geometryVoxelWorkUnits},
        {&TqLayoutProfile::geometryVoxelNodesVisited, e.geometryVoxelNodesVisited},
        {&TqLayoutProfile::geometryVoxelLeafChecks, e.geometryVoxelLeafChecks},
        {&TqLayoutProfile::geometryVoxelStreamedSpans, e.geometryVoxelStreamedSpans},
        {&TqLayoutProfile::geometryRotationEnvelopeSpanVisits, e.geometryRotationEnvelopeSpanVisits},
        {&TqLayoutProfile::geometrySpiderBoundarySpanVisits, e.geometrySpiderBoundarySpanVisits},
    };
    // These values are 64 bits wide and are clamped before the saturating add, which works on
    // 32-bit counters.
    for (const auto& [counter, value] : wide) oAddCapped(p.*counter, value, overflow);
    p.geometrySolidPreparationMs += e.geometrySolidPreparationMs;
    p.geometryLegacyRasterizationMs += e.geometryLegacyRasterizationMs;
    p.geometryPlacementTransformMs += e.geometryPlacementTransformMs;
    p.geometryRotationEnvelopeMs += e.geometryRotationEnvelopeMs;
    p.geometrySpiderBoundaryMs += e.geometrySpiderBoundaryMs;
    p.geometryAabbChecksMs += e.geometryAabbChecksMs;
    p.geometryVoxelIndexBuildMs += e.geometryVoxelIndexBuildMs;
    p.geometryVoxelDistanceMs += e.geometryVoxelDistanceMs;
    p.geometryAnalyticMs += e.geometryAnalyticMs;
    p.geometryConvexShadowMs += e.geometryConvexShadowMs;
    p.geometryAnalyticBoundaryMs += e.geometryAnalyticBoundaryMs;
    p.geometryFinalValidationMs += e.geometryFinalValidationMs;
}

// Resets through the shared counter and timing tables; the peak and the overflow flag are reset by
// name below. The flag has to go together with the counters, or it would report a cut that the new
// sums never had.
void oClearTqGeometryEvaluationProfile(TqLayoutProfile& p) {
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationWrappingCounters) p.*counter = 0;
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationSaturatingCounters) p.*counter = 0;
    for (const tqlayout::TqProfileTiming timing : tqlayout::kGeometryEvaluationTimings) p.*timing = 0;
    p.geometryVoxelIndexCachePeakBytes = 0;
    p.qGeometryProfileCounterOverflow = false;
}

// The fields of the verdict are overwritten, but the profile sums and diagnostics are added to, so
// applying the policy twice to one result counts the work twice and repeats the diagnostics. The
// policy can turn a feasible result infeasible and never the reverse.
TqGeometryEvaluation oApplyLayoutGeometryPolicy(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                const std::vector<std::int32_t>* pRequestedCounts,
                                                TqGeometryCancel cancel, const void* cancelContext,
                                                bool qShadowDiagnostics, bool qAllowImportedAnglePreparation) {
    // The evaluation comes first, since everything below is derived from its record.
    TqGeometryEvaluation e = gEvaluateLayoutGeometry(result, molds, arm, rules, pRequestedCounts, cancel, cancelContext,
                                                     qShadowDiagnostics, qAllowImportedAnglePreparation);
    TqLayoutResult& r = result;
    r.customAssetCount = e.customAssetCount;
    r.missingAssetCount = e.missingAssetCount;
    r.invalidAssetCount = e.invalidAssetCount;
    r.pairConflictCount = e.pairConflictCount;
    r.envelopeConflictCount = e.envelopeConflictCount;
    r.targetShortfallPairCount = e.targetShortfallPairCount;
    r.voxelInconclusiveCount = e.voxelInconclusiveCount;
    std::copy(e.voxelInconclusiveCauses.begin(), e.voxelInconclusiveCauses.end(), r.voxelInconclusiveCauses.begin());
    r.minimumSurfaceDistanceMm = e.minimumSurfaceDistanceMm;
    r.rawMinimumSurfaceDistanceMm = e.rawMinimumSurfaceDistanceMm;
    r.surfaceDeviationAllowanceMm = e.surfaceDeviationAllowanceMm;
    r.qCustomEvaluated = e.qCustomEvaluated;
    r.qCustomFeasible = e.qCustomFeasible;
    r.qDeadlineExpired = e.qDeadlineExpired;
    r.qMinimumSurfaceDistanceCertified = e.qMinimumSurfaceDistanceCertified;

    oAccumulateTqGeometryEvaluationProfile(r.profile, e);
    // Counted here because the record carries only a flag; the profile counts how many evaluations
    // ran out of time.
    if (e.qDeadlineExpired)
        r.profile.geometryDeadlineSkips = tqlayout::gWrappingSum(r.profile.geometryDeadlineSkips, 1);

    // These three concern the whole layout, hence mold index -1. They are written outside the
    // failure branch and so also appear on a result that stays feasible.
    if (e.missingAssetCount >= 1) oDiagnose(r, TqLayoutDiagnosticCode::GeometryAssetMissing, -1, e.missingAssetCount);
    if (e.invalidAssetCount >= 1) oDiagnose(r, TqLayoutDiagnosticCode::GeometryAssetInvalid, -1, e.invalidAssetCount);
    if (e.qDeadlineExpired) oDiagnose(r, TqLayoutDiagnosticCode::GeometryDeadlineExpired, -1, 1);

    // Without a certified distance the clearance metrics stay as the result brought them.
    if (e.qMinimumSurfaceDistanceCertified) {
        TqClearanceMetrics& m = r.clearanceMetrics;
        TqNativePairClearance native;
        oAccumulateNativePairClearance(native, gUpperPlacedRects(r), molds, m.target);
        oAccumulateNativePairClearance(native, gLowerPlacedRects(r), molds, m.target);
        // Converts millimetres to micrometres and rounds, since truncation could lose a whole
        // unit: 4.9996 mm gives 5000, where truncation would give 4999 and miss a target of 5000.
        // A negative distance becomes 0.
        const double rounded = std::round(e.minimumSurfaceDistanceMm * 1000.0);
        const std::int64_t c = std::max<std::int64_t>(static_cast<std::int64_t>(rounded), 0);
        // The smaller source decides. Footprints at 6200 and a certified 5000 give 5000; with
        // target 5500 the shortfall is 500 and the target is missed, while a hard minimum of 4000
        // is still met. When no footprint pair was found, the certified distance stands alone.
        m.minimumActual = native.qFound ? std::min(native.minimumUm, c) : c;
        m.worstTargetShortfall = std::max<std::int64_t>(m.target - m.minimumActual, 0);
        // Both sources contribute pairs, and the sum is capped before it is narrowed to 32 bits.
        m.relaxedPairCount = static_cast<std::int32_t>(
            std::min<std::int64_t>(native.belowTargetCount + e.targetShortfallPairCount, kCounterCap));
        m.qMeetsHardMinimum = m.minimumActual >= m.minAllowed;
        m.qMeetsTarget = m.minimumActual >= m.target;
    }

    // A layout that had no custom evaluation keeps its verdict, reason and violation count.
    if (e.qCustomEvaluated && !e.qCustomFeasible) {
        r.feasible = false;
        r.resultCode = TqLayoutResultCode::Infeasible;
        // The first matching cause gives the reason, so an expired deadline hides inconclusive
        // checks, and these hide plain conflicts.
        if (e.qDeadlineExpired) {
            r.reason = L"The custom 3D geometry check exceeded its evaluation deadline.";
        } else if (e.voxelInconclusiveCount > 0) {
            r.reason =
                L"The custom 3D geometry check could not complete (voxel mask budget or input failure) and the "
                L"layout fails closed.";
        } else {
            r.reason = L"The selected layout does not satisfy the custom 3D geometry contract.";
        }
        // Expiry adds one: 1 missing asset, 2 pair conflicts and an expired deadline give 4.
        // Inconclusive voxel checks show in the reason and not in this sum.
        r.geometryViolationCount = e.missingAssetCount + e.invalidAssetCount + e.pairConflictCount +
                                   e.envelopeConflictCount + e.spiderConflictCount + (e.qDeadlineExpired ? 1 : 0);
        for (std::int32_t i : e.pairConflictMoldIndexes)
            oDiagnose(r, TqLayoutDiagnosticCode::GeometryPairConflict, i, 1);
        for (std::int32_t i : e.envelopeConflictMoldIndexes) {
            oDiagnose(r, TqLayoutDiagnosticCode::GeometryEnvelopeConflict, i, 1);
        }
        // Spider conflicts are reported under the code for insufficient spider space, not under a
        // geometry code of their own.
        for (std::int32_t i : e.spiderConflictMoldIndexes) {
            oDiagnose(r, TqLayoutDiagnosticCode::InsufficientSpiderSpace, i, 1);
        }
    }
    // The caller gets the full record, which holds details not copied into the result here, such
    // as assetIssueCount and spiderConflictCount.
    return e;
}
