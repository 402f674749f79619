/*
 * Solves or evaluates layouts built so that a wrong authority, a clock dependence or a wrong
 * pairing shows up in a result field or a counter. The time budget section runs the solver three
 * times on one impossible mold and compares the outcomes. The other two skip the solver and hand
 * fixed layouts to the evaluation, where rectangles deliberately coincide. Each section fills its
 * own error list and finishes its result last, so the sections do not depend on one another's
 * order.
 */
#include "selfcheck/geometry/active_shape_sections.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/entry/tq_solver.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/cube_layout_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

bool qHasDeadlineDiagnostic(const TqLayoutResult& result) {
    // Matches on the code alone, whatever else the diagnostic carries.
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [](const TqLayoutDiagnostic& d) {
        return d.code == TqLayoutDiagnosticCode::GeometryDeadlineExpired;
    });
}

std::wstring gFlag(bool q) { return q ? L"1" : L"0"; }

// "short/long" of one value of the two deterministic solves.
std::wstring gPairText(const std::wstring& shortValue, const std::wstring& longValue) {
    return shortValue + L"/" + longValue;
}

// Starts at a budget of 1 ms in deterministic mode; the caller changes just those two settings
// between runs. The sequence, evolutionary and polar-ring searches are off and the seed is fixed,
// so the runs being compared follow the same greedy route.
TqLayoutOptions gShadowSolveOptions(const TqLayoutRuleProfile& rules) {
    TqLayoutOptions options;
    options.ruleProfile = rules;
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::fast;
    search.timeBudgetMs = 1;
    search.qTimeBudgetStated = true;
    search.maxSequenceVariants = 6;
    search.randomSeed = 1;
    search.qDeterministic = true;
    search.qProfile = true;
    search.qLoadOnly = false;
    search.qUseGreedy = true;
    search.qUseSequenceVns = false;
    search.qUseEvolutionaryDecoder = false;
    search.qUsePolarRings = false;
    search.qUseExactRadialAngles = true;
    search.qUseImportedRadialAngles = false;
    options.qCn = true;
    return options;
}

// A 20 mm cube box mesh raised by the height.
TqGeometryMesh gRaisedSmallBox(double raiseMm) {
    TqGeometryMesh box = gGeometryBoxFixture(20, 20, 20);
    // Index 1 is the height axis. Only the vertices move, so the caller has to state the bounds of
    // the combined mesh itself.
    for (std::array<double, 3>& vertex : box.vertices) vertex[1] += raiseMm;
    return box;
}

}  // namespace

TqCliLayoutTestResult gActiveShapeTimeBudgetSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"active-shape authority is deterministic across time budgets";
    std::vector<std::wstring>& errors = result.errors;

    // Declared 1000 mm square, active shape 3000 mm square, on a 1600 mm Offset Arm.
    TqMold shadow = run.cubeMold;
    shadow.name = L"Synthetic solver shadow mold";
    // The declared square would fit: its corner is about 707 mm from the centre, within the 800 mm
    // spider radius. The active square reaches 1500 mm along each axis and cannot fit, so a
    // placement would prove that the solver trusted the declared size.
    shadow.footprintXUm = 1000000;
    shadow.footprintZUm = 1000000;
    shadow.weightKg = 100.0;
    oBindGeometryAssetFixture(shadow, gGeometryAssetFixture(3000, 3000, 100));
    // The vector takes a copy, so the footprint, weight and asset must all be set on the mold
    // before this line.
    const std::vector<TqMold> molds{shadow};
    const std::vector<int> quantities{1};
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 1600000;
    arm.offsetArmSpiderDiameterUm = 1600000;
    arm.offsetArmHorzDiameterUm = 1600000;

    TqLayoutOptions options = gShadowSolveOptions(run.clearance600Profile);
    const TqLayoutResult shortSolve = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, options);
    // Only the budget changes, by a factor of 100000, so any difference between the two results
    // comes from the clock.
    options.searchProfile.timeBudgetMs = 100000;
    const TqLayoutResult longSolve = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, options);
    // Equal outcomes alone would not be enough, since both runs could have expired in the same
    // way. The check therefore also demands that neither run reports an expiry, by flag or by
    // diagnostic, even at 1 ms.
    if (shortSolve.feasible || longSolve.feasible || shortSolve.resultCode != longSolve.resultCode ||
        shortSolve.placedCount != 0 || longSolve.placedCount != 0 ||
        shortSolve.upperPlacedRects.size() != longSolve.upperPlacedRects.size() ||
        shortSolve.lowerPlacedRects.size() != longSolve.lowerPlacedRects.size() || shortSolve.qDeadlineExpired ||
        longSolve.qDeadlineExpired || qHasDeadlineDiagnostic(shortSolve) || qHasDeadlineDiagnostic(longSolve)) {
        errors.push_back(
            L"deterministic shadow output changed with the wall-clock budget: short/long feasible=" +
            gPairText(gFlag(shortSolve.feasible), gFlag(longSolve.feasible)) + L", placed=" +
            gPairText(std::to_wstring(shortSolve.placedCount), std::to_wstring(longSolve.placedCount)) +
            L", expired=" + gPairText(gFlag(shortSolve.qDeadlineExpired), gFlag(longSolve.qDeadlineExpired)));
    }

    // The copy inherits the 100000 ms set above, so the budget must be put back to 1 ms along with
    // switching deterministic mode off.
    TqLayoutOptions timedOptions = options;
    timedOptions.searchProfile.qDeterministic = false;
    timedOptions.searchProfile.timeBudgetMs = 1;
    const TqLayoutResult timed = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, timedOptions);
    // Whether 1 ms runs out depends on the machine, so both cases are accepted: deadlineSkips may
    // be 0 or 1. The outcome must match the deterministic one either way, because this mold has no
    // valid placement to lose by stopping early.
    if (timed.feasible != shortSolve.feasible || timed.resultCode != shortSolve.resultCode ||
        timed.placedCount != shortSolve.placedCount ||
        timed.clearanceMetrics.minimumActual != shortSolve.clearanceMetrics.minimumActual ||
        timed.profile.deadlineSkips >= 2) {
        errors.push_back(L"timed shadow evaluation changed legacy output or over-counted one search deadline");
    }
    // Together with the next check this ties the flag to the diagnostic in both directions,
    // without requiring that the solve expired.
    if (timed.qDeadlineExpired && !qHasDeadlineDiagnostic(timed)) {
        errors.push_back(L"expired active-shape evaluation was not diagnosed");
    }
    if (!timed.qDeadlineExpired && qHasDeadlineDiagnostic(timed)) {
        errors.push_back(L"completed active-shape solve emitted obsolete comparison evidence: customEvaluated=" +
                         gFlag(timed.qCustomEvaluated) + L", customFeasible=" + gFlag(timed.qCustomFeasible));
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gSameSpiderPairSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"active-shape clearance compares molds on the same spider only";

    // Both cubes sit at the same x and y, one on the upper and one on the lower spider. If the
    // evaluation compared them, they would overlap completely and the pair count would be 1.
    TqLayoutResult opposite = gFeasibleUpperResult({gCubeRect(0, 0, 0)}, 5000000);
    opposite.lowerPlacedRects = {gCubeRect(1, 0, 0)};
    const TqGeometryEvaluation e =
        gPlainGeometryEvaluation(opposite, {run.cubeMold, run.cubeMold}, run.wideArm, run.defaultRuleProfile);
    if (!e.qCustomFeasible || e.pairConflictCount != 0) {
        result.errors.push_back(L"upper/lower spider molds were treated as one same-spider pair");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gNestedSolidSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"active-shape collision detects containment in every closed component";
    std::vector<std::wstring>& errors = result.errors;

    // The inner cube's masks stay at the origin, inside the outer 200 mm cube; its mesh has one
    // box 400 mm away and one floating inside the outer cube, so no mesh surfaces meet.
    const std::shared_ptr<TqGeometryAsset> outerAsset = gGeometryAssetFixture(200, 200, 200);
    const std::shared_ptr<TqGeometryAsset> innerAsset = gGeometryAssetFixture(20, 20, 20);
    TqGeometryMesh twoBoxes;
    oAppendMovedGeometryMesh(twoBoxes, gRaisedSmallBox(0), 400, 0);
    oAppendMovedGeometryMesh(twoBoxes, gRaisedSmallBox(50), 0, 0);
    // The bounds enclose both boxes: the far one spans x from 390 to 410, and the raised one spans
    // heights 50 to 70. They must be stated after both appends, since they describe the combined
    // mesh.
    oSetGeometryMeshBounds(twoBoxes, {-10, 0, -10, 410, 70, 10});
    twoBoxes.maxSurfaceDeviationMm = 0.25;
    twoBoxes.qWatertight = true;
    innerAsset->collisionMesh = std::move(twoBoxes);
    TqMold outer = run.cubeMold;
    oBindGeometryAssetFixture(outer, outerAsset);
    TqMold inner = run.cubeMold;
    oBindGeometryAssetFixture(inner, innerAsset);
    // With zero clearance a conflict can only mean overlap, not molds that are merely too close.
    const TqLayoutRuleProfile touching = gWithClearance(run.defaultRuleProfile, 0, 0);

    const TqLayoutResult nested = gFeasibleUpperResult({gCubeRect(0, 0, 0), gCubeRect(1, 0, 0)}, 5000000);
    const TqGeometryEvaluation e1 = gPlainGeometryEvaluation(nested, {outer, inner}, run.wideArm, touching);
    // One pair must cost one check at each mask level. The mesh count of 0 shows that the masks
    // alone gave the verdict, although both assets are bound and the inner one carries a mesh.
    if (e1.geometryMask50Checks != 1 || e1.geometryMask30Checks != 1 || e1.geometryMeshChecks != 0 ||
        e1.qCustomFeasible || e1.pairConflictCount != 1) {
        errors.push_back(L"a nested solid was not rejected by the occupancy masks");
    }

    TqLayoutResult three = nested;
    three.upperPlacedRects.push_back(gCubeRect(2, 0, 0));
    // Three molds at one point form the pairs 0-1, 0-2 and 1-2, so each counter must read 3. The
    // outer asset serves two of the molds, so a span cache that mixed up solids or skipped a
    // repeated one would change the counts or the conflicts.
    const TqGeometryEvaluation e2 = gPlainGeometryEvaluation(three, {outer, inner, outer}, run.wideArm, touching);
    if (e2.pairConflictCount != 3 || e2.geometryMask50Checks != 3 || e2.geometryMask30Checks != 3 ||
        e2.geometryMeshChecks != 0) {
        errors.push_back(L"per-solid span caches did not decide every overlapping pair");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
