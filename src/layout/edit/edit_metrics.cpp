/*
 * Adds molds to a finished layout without moving what already stands there, and brings a layout's
 * derived figures up to date after an edit. Each added mold is solved on its own against the
 * current footprints, and a success is appended to the upper or lower list, so the next mold has
 * to fit around it. The combined list, counts, unplaced indexes and end placements are then
 * rebuilt from those two lists before the metrics and geometry findings are recomputed.
 */
#include "layout/edit/edit_metrics.h"

#include <algorithm>

#include "factory/layout_metrics.h"
#include "layout/entry/tq_solver.h"
#include "layout/evaluation/geometry_policy.h"

namespace {

// Searches the combined list, which does not follow the two spider lists until it is rebuilt from
// them.
bool qPlaced(const TqLayoutResult& result, std::int32_t moldIndex) {
    return std::any_of(result.placedRects.begin(), result.placedRects.end(),
                       [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
}

// A range test, so it depends on the order of the enumerators: a code inserted between these two
// counts as a geometry finding and is removed on each recomputation.
bool qGeometryFinding(TqLayoutDiagnosticCode code) {
    return code >= TqLayoutDiagnosticCode::GeometryAssetMissing &&
           code <= TqLayoutDiagnosticCode::GeometryDeadlineExpired;
}

// The 3D summary back to what a layout that was never evaluated carries.
void oResetGeometrySummary(TqLayoutResult& result, const std::wstring& oracleVersion) {
    result.oracleVersion = oracleVersion;
    result.customAssetCount = 0;
    result.missingAssetCount = 0;
    result.invalidAssetCount = 0;
    result.pairConflictCount = 0;
    result.envelopeConflictCount = 0;
    result.targetShortfallPairCount = 0;
    result.voxelInconclusiveCount = 0;
    result.voxelInconclusiveCauses = {};
    result.minimumSurfaceDistanceMm = 0;
    result.rawMinimumSurfaceDistanceMm = 0;
    result.surfaceDeviationAllowanceMm = 0;
    // With qCustomEvaluated false, the false in qCustomFeasible means that no verdict exists, not
    // that the geometry failed.
    result.qCustomEvaluated = false;
    result.qCustomFeasible = false;
    result.qDeadlineExpired = false;
    result.qMinimumSurfaceDistanceCertified = false;
}

bool qValidMold(const std::vector<TqMold>& molds, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < molds.size();
}

// Reads the lists that grow while molds are being added, so an index given twice is placed at most
// once.
bool qOnEither(const TqLayoutResult& result, std::int32_t moldIndex) {
    const auto qHas = [moldIndex](const std::vector<TqFootprintRect>& rects) {
        return std::any_of(rects.begin(), rects.end(),
                           [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
    };
    return qHas(result.upperPlacedRects) || qHas(result.lowerPlacedRects);
}

// Solves mold m alone into the room the current footprints leave, each of them pinned exactly.
void oTryPlaceAdded(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& activeArm,
                    std::int32_t m, const TqLayoutOptions& options) {
    std::vector<TqMold> local;
    std::vector<TqPlacementConstraint> constraints;
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? result.upperPlacedRects : result.lowerPlacedRects) {
            if (!qValidMold(molds, rect.moldIndex)) continue;
            // The constraint takes local.size() before the mold is pushed, which makes its index
            // match that mold's slot. With footprints of molds 4 and 2 and mold 7 to add, local
            // becomes 4, 2, 7, the constraints point at 0 and 1, and newIndex is 2.
            constraints.push_back({static_cast<std::int32_t>(local.size()), -1, rect.angleMilliDeg, qUpper, rect.xUm,
                                   rect.yUm, kTqPlacementExactAuthorized});
            local.push_back(molds[static_cast<std::size_t>(rect.moldIndex)]);
        }
    }
    const auto newIndex = static_cast<std::int32_t>(local.size());
    local.push_back(molds[static_cast<std::size_t>(m)]);
    // One copy per entry, because local holds an entry for each footprint rather than for each
    // distinct mold.
    const std::vector<int> counts(local.size(), 1);
    const TqLayoutResult sub =
        TqSolver::gSolveGreedyRoundPackConstrained(local, counts, activeArm, constraints, options);
    // All or nothing: unless the pinned footprints and the new one all have a place, result stays
    // untouched and the mold ends up among the unplaced.
    if (!sub.feasible || sub.placedCount != static_cast<std::int32_t>(local.size())) return;
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? sub.upperPlacedRects : sub.lowerPlacedRects) {
            // Just the new footprint is taken over; the others keep the values they already have
            // in result.
            if (rect.moldIndex != newIndex) continue;
            TqFootprintRect placed = rect;
            // The solver numbered molds by their slot in local, so the index must be turned back
            // into the caller's numbering.
            placed.moldIndex = m;
            (qUpper ? result.upperPlacedRects : result.lowerPlacedRects).push_back(placed);
            return;
        }
    }
}

}  // namespace

TqLayoutResult gPlaceAdditionalMoldsKeepingCurrent(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                                   const TqArmSpec& arm,
                                                   const std::vector<std::int32_t>& addedMoldIndexes,
                                                   const TqLayoutOptions& options, std::int64_t clearanceUm) {
    TqLayoutResult result = layout;
    const TqArmSpec activeArm = gLayoutActiveArm(layout, arm);
    TqLayoutOptions solveOptions = options;
    const std::int64_t clearance = std::max<std::int64_t>(clearanceUm, 0);
    // Minimum and target get the same value, so the solve works to the requested clearance and not
    // to the profile's own figures.
    solveOptions.ruleProfile.moldToMoldClearanceMinUm = clearance;
    solveOptions.ruleProfile.moldToMoldClearanceTargetUm = clearance;
    // A layout without a riser must not gain one through a solve for a single added mold.
    if (layout.offsetArmRiserHeightUm == 0) solveOptions.ruleProfile.qUseOffsetArmRiser = false;

    for (const std::int32_t m : addedMoldIndexes) {
        if (!qValidMold(molds, m) || qPlaced(layout, m) || qOnEither(result, m)) continue;
        oTryPlaceAdded(result, molds, activeArm, m, solveOptions);
    }

    // Must precede the counts and the unplaced search below, which read the combined list. Upper
    // footprints come first, then lower ones.
    result.placedRects = result.upperPlacedRects;
    result.placedRects.insert(result.placedRects.end(), result.lowerPlacedRects.begin(), result.lowerPlacedRects.end());
    // Each entry of molds counts as one requested copy.
    result.requestedCount = static_cast<std::int32_t>(molds.size());
    result.placedCount = static_cast<std::int32_t>(result.placedRects.size());
    result.upperPlacedCount = static_cast<std::int32_t>(result.upperPlacedRects.size());
    result.lowerPlacedCount = static_cast<std::int32_t>(result.lowerPlacedRects.size());
    result.unplacedRectIndexes.clear();
    // Lists mold indexes in ascending order. With four molds and 0, 1 and 3 placed it gives 2, and
    // three placed of four requested makes the result Partial.
    for (std::int32_t i = 0; i < result.requestedCount; ++i) {
        if (!qPlaced(result, i)) result.unplacedRectIndexes.push_back(i);
    }
    result.feasible = result.placedCount == result.requestedCount;
    result.resultCode = result.feasible ? TqLayoutResultCode::Feasible : TqLayoutResultCode::Partial;
    result.offsetArmRiserHeightUm = layout.offsetArmRiserHeightUm;
    result.algorithm = L"FixedCurrentPlacement";
    // Findings about the earlier layout go before the recomputation, so that those it adds are
    // kept.
    result.diagnostics.clear();
    result.notes.clear();
    result.endPlacements.clear();
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? result.upperPlacedRects : result.lowerPlacedRects) {
            result.endPlacements.push_back({rect.moldIndex, rect.angleMilliDeg, {qUpper, rect.xUm, rect.yUm}});
        }
    }
    // Comes last because it works on the rebuilt lists. It gets the adjusted rule profile, so the
    // metrics use the same minimum and target as the solve.
    oRecomputeLayoutEditMetrics(result, molds, activeArm, solveOptions.ruleProfile, clearanceUm);
    return result;
}

// The order matters: metrics and clearances first, then old geometry findings and summary are
// cleared, and the geometry policy runs last. Clearing after the policy would lose whatever it had
// written to those fields. The evaluation is returned for callers that need more than what is
// stored in result.
TqGeometryEvaluation oRecomputeLayoutEditMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                                 const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                                 std::int64_t clearanceUm) {
    oRecomputeLayoutMetrics(result, molds, &arm);
    oUpdateClearanceMetrics(result, {rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm}, clearanceUm);
    // A mold placed since no longer lacks spider space, and the geometry findings are made afresh.
    std::erase_if(result.diagnostics, [&result](const TqLayoutDiagnostic& diagnostic) {
        // The space diagnostic stays for a mold that has no footprint in placedRects, so that list
        // must be current before this call.
        return (diagnostic.code == TqLayoutDiagnosticCode::InsufficientSpiderSpace &&
                qPlaced(result, diagnostic.moldIndex)) ||
               qGeometryFinding(diagnostic.code);
    });
    oResetGeometrySummary(result, rules.geometryOracleVersion);
    result.geometryViolationCount = 0;
    oClearTqGeometryEvaluationProfile(result.profile);
    return oApplyLayoutGeometryPolicy(result, molds, arm, rules, nullptr, nullptr, nullptr, false, true);
}
