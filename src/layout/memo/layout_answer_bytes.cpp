/*
 * Turns a layout result, a batch of them or a profile into bytes by appending the fields one after
 * another to a string. No field names or separators are written: position alone tells fields
 * apart, and parts of varying length carry their own count first. The result writer ends with the
 * result's profile, and the batch overload of gLayoutAnswerBytes nests whole results before adding
 * a profile of its own. Moving, adding or dropping a field changes the bytes, so strings compare
 * only when written with the same field order.
 */
#include "layout/memo/layout_answer_bytes.h"

#include <initializer_list>

#include "layout/memo/canonical_bytes.h"

namespace tqlayout {

namespace {

void oPutDoubleRun(std::string& out, std::initializer_list<double> values) {
    for (const double value : values) oPutDouble(out, value);
}

// The leading count marks where the pairs stop. One pair of angle 90 and count 3 gives 01 B4 01
// 06: zigzag turns 90 into 180, which needs two varint bytes, and 3 into 6. Pairs go out in the
// container's iteration order.
void oPutOrientationCounts(std::string& out, const TqOrientationCounts& counts) {
    oPutUnsignedVarint(out, counts.size());
    for (const auto& [angle, count] : counts) oPutSignedRun(out, {angle, count});
}

// The round flag leads, unlike the declared order, so a circle and a rectangle part at once.
void oPutFootprintRect(std::string& out, const TqFootprintRect& rect) {
    oPutBool(out, rect.qCircle);
    oPutSignedRun(out, {rect.moldIndex, rect.xUm, rect.yUm, rect.wUm, rect.hUm, rect.angleMilliDeg});
}

// The id brings its own length, so the counters after it cannot be taken for more characters; the
// seven counters have fixed places and need no count.
void oPutShapeLane(std::string& out, const TqShapeLaneProfile& lane) {
    oPutWideText(out, lane.id);
    oPutSignedRun(out, {lane.probeBudget, lane.probes, lane.remainingProbes, lane.budgetStops, lane.outerDeadlineSkips,
                        lane.geometryDeadlineSkips, lane.prefilterSkips});
    oPutOrientationCounts(out, lane.probesByOrientation);
    oPutOrientationCounts(out, lane.budgetStopsByOrientation);
}

}  // namespace

// The fields are written even when qCollected is false, so stray values in an uncollected profile
// still make two answers differ.
void oPutLayoutProfile(std::string& out, const TqLayoutProfile& p) {
    oPutBool(out, p.qCollected);
    // The braces refuse a narrowing conversion, so each field must fit std::int64_t. The run can
    // outgrow the 96-byte burst buffer; where it is flushed leaves no trace in the output.
    oPutSignedRun(out, {p.timeBudgetMs,
                        p.orderVariantSolves,
                        p.deadlineSkips,
                        p.candidateSearchCalls,
                        p.candidateCount,
                        p.candidateFeasibleCount,
                        p.rectFeasibleChecks,
                        p.placedRectFeasibleChecks,
                        p.envelopeRejects,
                        p.overlapChecks,
                        p.overlapRejects,
                        p.geometryAssetLoads,
                        p.geometryBoundsChecks,
                        p.geometryMask50Checks,
                        p.geometryMask30Checks,
                        p.geometryMeshChecks,
                        p.geometryEnvelopeChecks,
                        p.geometryVoxelIndexCachePeakBytes,
                        p.geometryNativeNativePairs,
                        p.geometryNativeAssetPairs,
                        p.geometryAssetAssetPairs,
                        p.geometryNativeGeneratedPairs,
                        p.geometryNativeImportedPairs,
                        p.geometryGeneratedGeneratedPairs,
                        p.geometryGeneratedImportedPairs,
                        p.geometryImportedImportedPairs,
                        p.geometryAnalyticQueries,
                        p.geometryAnalyticClear,
                        p.geometryAnalyticNotClear,
                        p.geometryAnalyticInconclusive,
                        p.geometryAnalyticFallbackQueries,
                        p.geometryConvexShadowQueries,
                        p.geometryConvexShadowClear,
                        p.geometryConvexShadowNotClear,
                        p.geometryConvexShadowInconclusive,
                        p.geometryConvexShadowIterations,
                        p.geometryConvexShadowIterationCapHits,
                        p.geometryConvexShadowVoxelNodeVisits,
                        p.geometryConvexShadowVoxelSpanVisits,
                        p.geometryConvexShadowVoxelFalseRejects,
                        p.geometryConvexShadowUnsafeDisagreements,
                        p.geometryAnalyticBoundaryQueries,
                        p.geometryAnalyticBoundaryWithin,
                        p.geometryAnalyticBoundaryOutside,
                        p.geometryAnalyticBoundaryInconclusive,
                        p.geometryAnalyticBoundaryFallbackQueries,
                        p.geometryVoxelIndexBuilds,
                        p.geometryVoxelIndexCacheHits,
                        p.geometryVoxelWorkUnits,
                        p.geometryVoxelNodesVisited,
                        p.geometryVoxelLeafChecks,
                        p.geometryVoxelStreamedSpans,
                        p.geometryRotationEnvelopeSpanVisits,
                        p.geometrySpiderBoundarySpanVisits});
    oPutBool(out, p.qGeometryProfileCounterOverflow);
    // Measured times are part of the bytes, 104 for these thirteen, so two profiles with equal
    // counters but different timings do not match.
    oPutDoubleRun(out,
                  {p.geometrySolidPreparationMs, p.geometryLegacyRasterizationMs, p.geometryPlacementTransformMs,
                   p.geometryCandidateConstructionMs, p.geometryRotationEnvelopeMs, p.geometrySpiderBoundaryMs,
                   p.geometryAabbChecksMs, p.geometryVoxelIndexBuildMs, p.geometryVoxelDistanceMs, p.geometryAnalyticMs,
                   p.geometryConvexShadowMs, p.geometryAnalyticBoundaryMs, p.geometryFinalValidationMs});
    oPutSignedRun(out, {p.geometryCandidateCount, p.geometryCandidateFeasibleCount, p.geometryDeadlineSkips,
                        p.geometryShapeProbes, p.geometryShapeBudgetStops});
    oPutBool(out, p.qShapeProbeProfile);
    oPutOrientationCounts(out, p.geometryShapeProbesByOrientation);
    oPutOrientationCounts(out, p.geometryShapeBudgetStopsByOrientation);
    oPutSignedVarint(out, p.geometryShapePrefilterSkips);
    oPutWideText(out, p.geometryShapePortfolioPolicy);
    oPutSignedRun(out, {p.geometryShapeCompatibilityProbeLimit, p.geometryShapeExpansionProbeLimit,
                        p.geometryShapeTotalProbeLimit});
    oPutWideText(out, p.geometryShapeSelectedLane);
    // Lanes go out in stored order after their count; the same lanes in another order give
    // different bytes.
    oPutList(out, p.geometryShapeLanes, oPutShapeLane);
    oPutDouble(out, p.elapsedMs);
}

void oPutLayoutResult(std::string& out, const TqLayoutResult& r) {
    oPutBool(out, r.feasible);
    // The result code goes in as its number, so renumbering the codes would alter the bytes.
    oPutSignedRun(out, {static_cast<std::int32_t>(r.resultCode), r.spiderRadiusUm, r.sphereRadiusUm, r.centerGapUm,
                        r.requestedCount, r.placedCount, r.upperPlacedCount, r.lowerPlacedCount,
                        r.offsetArmRiserHeightUm, r.geometryViolationCount});
    oPutDoubleRun(
        out, {r.footprintRadiusMm, r.usedAreaMm2, r.upperAreaMm2, r.lowerAreaMm2, r.spiderAreaMm2, r.spiderUtilization,
              r.inertiaKgMm2, r.centerOfGravityXMm, r.centerOfGravityYMm, r.centerOfGravityOffsetMm,
              r.centerOfGravityHMm, r.centerOfGravity3dOffsetMm, r.upperWeightKg, r.lowerWeightKg});
    const TqClearanceMetrics& c = r.clearanceMetrics;
    oPutSignedRun(
        out, {c.minAllowed, c.target, c.solveClearance, c.minimumActual, c.worstTargetShortfall, c.relaxedPairCount});
    oPutBool(out, c.qMeetsHardMinimum);
    oPutBool(out, c.qMeetsTarget);
    oPutWideText(out, r.oracleVersion);
    oPutSignedRun(out, {r.customAssetCount, r.missingAssetCount, r.invalidAssetCount, r.pairConflictCount,
                        r.envelopeConflictCount, r.targetShortfallPairCount, r.voxelInconclusiveCount});
    // An empty list still writes its count, a single 0 byte, which keeps it apart from the doubles
    // that follow.
    oPutList(out, r.voxelInconclusiveCauses, [](std::string& o, std::int32_t count) { oPutSignedVarint(o, count); });
    oPutDoubleRun(out, {r.minimumSurfaceDistanceMm, r.rawMinimumSurfaceDistanceMm, r.surfaceDeviationAllowanceMm});
    for (const bool q :
         {r.qCustomEvaluated, r.qCustomFeasible, r.qDeadlineExpired, r.qMinimumSurfaceDistanceCertified}) {
        oPutBool(out, q);
    }
    oPutList(out, r.endPlacements, [](std::string& o, const TqMoldPlacement& placement) {
        oPutSignedRun(o, {placement.iTqMold, placement.angleMilliDeg});
        // The flag is a plain byte 1 or 0 between two runs; inside a run, zigzag would turn a 1
        // into 2.
        oPutBool(o, placement.position.qUpper);
        oPutSignedRun(o, {placement.position.xUm, placement.position.zUm});
    });
    oPutSignedRun(out, {r.endUnmountCount, r.endMountCount, r.endRiserHeightUm});
    oPutWideText(out, r.reason);
    oPutWideText(out, r.algorithm);
    oPutWideText(out, r.searchMode);
    // The three lists depend on their counts: without them, rectangles A and B in the first list
    // would give the same bytes as A in the first and B in the second.
    oPutList(out, r.placedRects, oPutFootprintRect);
    oPutList(out, r.upperPlacedRects, oPutFootprintRect);
    oPutList(out, r.lowerPlacedRects, oPutFootprintRect);
    oPutList(out, r.unplacedRectIndexes, [](std::string& o, std::int32_t index) { oPutSignedVarint(o, index); });
    oPutList(out, r.notes, [](std::string& o, const std::wstring& note) { oPutWideText(o, note); });
    oPutList(out, r.diagnostics, [](std::string& o, const TqLayoutDiagnostic& diagnostic) {
        oPutSignedRun(o, {static_cast<std::int32_t>(diagnostic.code), diagnostic.moldIndex, diagnostic.count});
    });
    oPutLayoutProfile(out, r.profile);
}

}  // namespace tqlayout

std::string gLayoutAnswerBytes(const TqLayoutResult& result) {
    std::string out;
    tqlayout::oPutLayoutResult(out, result);
    return out;
}

// Results and tags each carry their own count, so lists of unequal length still give distinct
// bytes. An empty batch starts with two 0 bytes and goes straight on to the profile. Each result
// already contains its own profile; the batch's comes in addition.
std::string gLayoutAnswerBytes(const TqLayoutCandidateBatch& batch) {
    std::string out;
    tqlayout::oPutList(out, batch.results, tqlayout::oPutLayoutResult);
    tqlayout::oPutList(out, batch.laneTags,
                       [](std::string& o, const std::wstring& tag) { tqlayout::oPutWideText(o, tag); });
    tqlayout::oPutLayoutProfile(out, batch.profile);
    return out;
}
