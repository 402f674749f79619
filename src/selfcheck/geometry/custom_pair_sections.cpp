/*
 * Judges small cube layouts and reads the verdict together with the check counters and causes, so
 * a right answer reached by the wrong stage still fails. The first section mixes custom and native
 * pairs in one layout. The second rewrites the grids of two assets in place between evaluations
 * without rebinding the molds, so it relies on the molds sharing those assets, and its steps
 * cannot be reordered freely.
 */
#include "selfcheck/geometry/custom_pair_sections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/layout_metrics.h"
#include "geometry/voxel_clearance.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/cube_layout_fixtures.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/pair_evaluations.h"

namespace zarncli {

namespace {

// The cause's numeric value is the array index and is not range checked, so it has to stay below
// 10.
std::int32_t gCauseCount(const std::array<std::int32_t, 10>& causes, TqVoxelInconclusiveCause cause) {
    return causes[static_cast<std::size_t>(cause)];
}

// Both grids of the asset become one solid block of every cell from the origin cell over the
// counts (the cell sizes stay), with no declared distance error.
void oFillBothGrids(TqGeometryAsset& asset, std::int32_t originX, std::uint32_t countX, std::uint32_t countY,
                    std::uint32_t countZ) {
    for (TqGeometryNamedVoxelGrid& named : asset.voxelGrids) {
        TqGeometryVoxelGrid& grid = named.grid;
        grid.originX = originX;
        grid.originY = 0;
        grid.originZ = 0;
        grid.countX = countX;
        grid.countY = countY;
        grid.countZ = countZ;
        grid.distanceErrorMm = 0;
        // The counts must be set before this call, since the word list is sized from them.
        const std::uint64_t cells = grid.gCellCount();
        // Rounds up to whole words: 62,500 cells need 977 words, and a single cell needs one.
        grid.words.assign(static_cast<std::size_t>((cells + 63) / 64), ~std::uint64_t{0});
        // Clears the bits past the last cell, because a grid with padding bits set is invalid. For
        // 62,500 cells the last word keeps 36 bits. With 160,000 cells the words come out even,
        // and without the condition the mask would be 0 and wipe 64 real cells.
        if (cells % 64 != 0) grid.words.back() = (std::uint64_t{1} << (cells % 64)) - 1;
    }
}

// The two cubes' grids set alike, except the first block's origin along x.
void oFillPairGrids(TqGeometryAsset& a, TqGeometryAsset& b, std::int32_t originXA, std::int32_t originXB,
                    std::uint32_t countY, std::uint32_t countZ) {
    // One cell along x makes a slab; with equal origins the two slabs coincide completely.
    oFillBothGrids(a, originXA, 1, countY, countZ);
    oFillBothGrids(b, originXB, 1, countY, countZ);
}

}  // namespace

TqCliLayoutTestResult gMixedClearanceMetricsSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"mixed asset-backed and native clearance metrics cover every same-spider pair";

    const TqMold assetMold = gCubeMold(run.cubeAsset);
    const TqMold nativeMold = gCubeMold(nullptr);
    const std::vector<TqMold> molds{assetMold, nativeMold, nativeMold};
    // Custom pairs 900 and 1400 mm apart, the native pair 400 mm apart.
    TqLayoutResult layout =
        gFeasibleUpperResult({gCubeRect(0, 0, 0), gCubeRect(1, 1000000, 0), gCubeRect(2, 1500000, 0)}, 5000000);
    const TqLayoutRuleProfile rules = gWithClearance(run.defaultRuleProfile, 300000, 600000);

    // The box update runs first and the policy pass second, so the final metrics must still carry
    // the native pair after the custom pairs have been judged.
    oUpdateClearanceMetrics(layout, {300000, 600000}, 300000);
    oApplyLayoutGeometryPolicy(layout, molds, gWideStraightArm(), rules, nullptr, nullptr, nullptr, false, false);
    const TqClearanceMetrics& m = layout.clearanceMetrics;
    // The native pair's 400 mm is the minimum: it meets 300 but misses 600, hence one relaxed
    // pair. The surface distance covers custom pairs only; the nearest, at 900 mm, clears the
    // target and is reported at that 600 mm edge. Writing the test as a negated comparison makes a
    // NaN fail too.
    if (m.minimumActual != 400000 || m.relaxedPairCount != 1 || !m.qMeetsHardMinimum || m.qMeetsTarget ||
        !(std::fabs(layout.minimumSurfaceDistanceMm - 600) <= 0.001)) {
        result.errors.push_back(L"legacy-only pair clearance was omitted from mixed layout metrics");
    }

    oFinishLayoutTestResult(result);
    return result;
}

// Runs one pair through a series of evaluations. A distant pair must pass, and a mask test that
// cannot finish must count as a conflict with its own cause, never as clearance.
TqCliLayoutTestResult gCustomPairMaskAuthoritySection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"mask authority decides custom pairs and fails closed on exhaustion";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    // One occupied cell each, five (search) and three (refine) metres to either side of the
    // molds' shared centre: the declared footprints coincide, the masks are far apart.
    const std::shared_ptr<TqGeometryAsset> assetA = gGeometryAssetFixture(100, 100, 100);
    const std::shared_ptr<TqGeometryAsset> assetB = gGeometryAssetFixture(100, 100, 100);
    oFillPairGrids(*assetA, *assetB, -100, 100, 1, 1);
    const std::vector<TqMold> pair{gCubeMold(assetA), gCubeMold(assetB)};
    TqLayoutResult coincident = gFeasibleUpperResult({gCubeRect(0, 0, 0), gCubeRect(1, 0, 0)}, 5000000);
    coincident.resultCode = TqLayoutResultCode::Unknown;
    const TqArmSpec arm = gWideStraightArm();

    // Only the coverage declaration changes here; the masks stay far apart. Both assets must then
    // count as invalid and no mask or mesh test may run.
    assetA->qConservativeSolid = false;
    assetB->qConservativeSolid = false;
    const TqGeometryEvaluation uncertified = gPlainGeometryEvaluation(coincident, pair, arm, rules);
    if (!uncertified.qCustomEvaluated || uncertified.qCustomFeasible || uncertified.customAssetCount != 0 ||
        uncertified.invalidAssetCount != 2 || uncertified.geometryMask50Checks != 0 ||
        uncertified.geometryMeshChecks != 0) {
        errors.push_back(L"an uncertified mask asset was treated as usable custom geometry");
    }
    // Has to be restored before the next evaluation, as every later case on these two assets
    // depends on it.
    assetA->qConservativeSolid = true;
    assetB->qConservativeSolid = true;

    const TqGeometryEvaluation certified = gPlainGeometryEvaluation(coincident, pair, arm, rules);
    // One bounds check settles the pair, since the masks lie metres apart. The coinciding
    // footprints would have given the opposite answer.
    if (!certified.qCustomFeasible || certified.geometryBoundsChecks != 1 || certified.geometryMask50Checks != 0 ||
        certified.geometryMeshChecks != 0) {
        errors.push_back(L"the certified coverage declaration did not control mask authority");
    }

    // Two overlapping slabs of 62,500 cells: more work than the default budget allows.
    oFillPairGrids(*assetA, *assetB, 0, 0, 250, 250);
    TqLayoutResult wide = coincident;
    // A slab spans 250 x 50 mm = 12.5 m, well beyond the earlier 5 m radius. The radii grow to 50
    // m and the arm's diameters to the matching 100 m.
    wide.spiderRadiusUm = 50000000;
    wide.sphereRadiusUm = 50000000;
    TqArmSpec wideArm = arm;
    wideArm.rotationEnvelopeDiameterUm = 100000000;
    wideArm.spiderDiameterUm = 100000000;
    const TqGeometryEvaluation budget = gPlainGeometryEvaluation(wide, pair, wideArm, rules);
    // One 50 mm check and no 30 mm or mesh check means that running out of work ends the pair at
    // once, with no fallback to a finer stage.
    if (budget.qCustomFeasible || budget.pairConflictCount != 1 || budget.geometryMask50Checks != 1 ||
        budget.geometryMask30Checks != 0 || budget.geometryMeshChecks != 0 || budget.voxelInconclusiveCount != 1 ||
        gCauseCount(budget.voxelInconclusiveCauses, TqVoxelInconclusiveCause::workBudgetExhausted) != 1) {
        errors.push_back(L"mask work-budget exhaustion did not fail closed with its cause");
    }

    // The same slabs as in the budget case, so only the deadline differs. The count has to let
    // expiry fall inside the mask test, which the single 50 mm check below confirms; if the
    // evaluation polled more or less often beforehand, this number would need another look.
    std::int32_t polls = 5;
    const TqGeometryCancel afterChecks = qGeometryDeadlineAfterChecks;
    const TqGeometryEvaluation deadline =
        gEvaluateLayoutGeometry(wide, pair, wideArm, rules, nullptr, afterChecks, &polls, false, false);
    if (!deadline.qDeadlineExpired || deadline.qCustomFeasible || deadline.geometryMask50Checks != 1 ||
        deadline.geometryMask30Checks != 0 || deadline.geometryMeshChecks != 0 ||
        gCauseCount(deadline.voxelInconclusiveCauses, TqVoxelInconclusiveCause::deadlineExpired) != 1) {
        errors.push_back(L"shared deadline exhaustion inside mask work did not fail closed");
    }

    // 160,000 cells each: their span indexes need more bytes than the evaluation grants.
    oFillPairGrids(*assetA, *assetB, 0, 0, 400, 400);
    const TqGeometryEvaluation index = gPlainGeometryEvaluation(wide, pair, wideArm, rules);
    // Even the smaller slabs ran out of work, yet the expected cause is now the index limit, so
    // that limit has to be hit first.
    if (index.qCustomFeasible || index.pairConflictCount != 1 ||
        gCauseCount(index.voxelInconclusiveCauses, TqVoxelInconclusiveCause::indexBudgetExhausted) != 1) {
        errors.push_back(L"index-byte exhaustion did not fail closed with its cause");
    }

    const std::shared_ptr<TqGeometryAsset> assetC = gGeometryAssetFixture(100, 100, 100);
    // One word fewer than the cell count needs makes the first grid malformed while the asset
    // keeps its coverage declaration. The pair must become a conflict and not be skipped.
    assetC->voxelGrids.front().grid.words.pop_back();
    const TqMold moldC = gCubeMold(assetC);
    const TqGeometryEvaluation invalid = gPlainGeometryEvaluation(coincident, {moldC, moldC}, arm, rules);
    if (invalid.qCustomFeasible || invalid.pairConflictCount != 1 ||
        gCauseCount(invalid.voxelInconclusiveCauses, TqVoxelInconclusiveCause::invalidInput) != 1) {
        errors.push_back(L"an invalid grid on a certified asset did not fail closed");
    }

    // Empty grids that no longer claim solid occupancy, on an asset that still declares coverage.
    const std::shared_ptr<TqGeometryAsset> assetD = gGeometryAssetFixture(100, 100, 100);
    for (TqGeometryNamedVoxelGrid& named : assetD->voxelGrids) {
        // An empty grid that still claimed to be solid would be invalid input, a different cause,
        // so the claim is dropped along with the cells. With no occupied cell nothing stands in
        // the way, and that must not be read as clearance.
        std::fill(named.grid.words.begin(), named.grid.words.end(), 0);
        named.grid.qSolid = false;
    }
    const TqMold moldD = gCubeMold(assetD);
    const TqGeometryEvaluation empty = gPlainGeometryEvaluation(coincident, {moldD, moldD}, arm, rules);
    if (empty.qCustomFeasible || empty.pairConflictCount != 1 ||
        gCauseCount(empty.voxelInconclusiveCauses, TqVoxelInconclusiveCause::emptyMask) != 1) {
        errors.push_back(L"an empty certified mask did not fail closed");
    }

    TqLayoutResult applied = wide;
    applied.resultCode = TqLayoutResultCode::Feasible;
    // The index case left 400 x 400 slabs in these assets. Without this refill the pair would stop
    // on the index limit and not on the work budget.
    oFillPairGrids(*assetA, *assetB, 0, 0, 250, 250);
    oApplyLayoutGeometryPolicy(applied, pair, wideArm, rules, nullptr, nullptr, nullptr, false, false);
    // The copy started out feasible, so the policy pass itself must have withdrawn it. The last
    // condition searches for words in the reason text, so rewording that message means changing
    // this check too.
    if (applied.feasible || applied.voxelInconclusiveCount != 1 ||
        gCauseCount(applied.voxelInconclusiveCauses, TqVoxelInconclusiveCause::workBudgetExhausted) != 1 ||
        applied.reason.find(L"could not complete") == std::wstring::npos) {
        errors.push_back(L"the applied result did not report the operational cause");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
