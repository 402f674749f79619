#include "selfcheck/geometry/active_shape_sections.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/entry/tq_solver.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

bool qHasDeadlineDiagnostic(const TqLayoutResult& result) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(), [](const TqLayoutDiagnostic& d) {
        return d.code == TqLayoutDiagnosticCode::GeometryDeadlineExpired;
    });
}

std::wstring gFlag(bool q) { return q ? L"1" : L"0"; }

// "short/long" of one value of the two deterministic solves.
std::wstring gPairText(const std::wstring& shortValue, const std::wstring& longValue) {
    return shortValue + L"/" + longValue;
}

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

}  // namespace

TqCliLayoutTestResult gActiveShapeTimeBudgetSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"active-shape authority is deterministic across time budgets";
    std::vector<std::wstring>& errors = result.errors;

    // Declared 1000 mm square, active shape 3000 mm square, on a 1600 mm Offset Arm.
    TqMold shadow = run.cubeMold;
    shadow.name = L"Synthetic solver shadow mold";
    shadow.footprintXUm = 1000000;
    shadow.footprintZUm = 1000000;
    shadow.weightKg = 100.0;
    oBindGeometryAssetFixture(shadow, gGeometryAssetFixture(3000, 3000, 100));
    const std::vector<TqMold> molds{shadow};
    const std::vector<int> quantities{1};
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 1600000;
    arm.offsetArmSpiderDiameterUm = 1600000;
    arm.offsetArmHorzDiameterUm = 1600000;

    TqLayoutOptions options = gShadowSolveOptions(run.clearance600Profile);
    const TqLayoutResult shortSolve = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, options);
    options.searchProfile.timeBudgetMs = 100000;
    const TqLayoutResult longSolve = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, options);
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

    TqLayoutOptions timedOptions = options;
    timedOptions.searchProfile.qDeterministic = false;
    timedOptions.searchProfile.timeBudgetMs = 1;
    const TqLayoutResult timed = TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, timedOptions);
    if (timed.feasible != shortSolve.feasible || timed.resultCode != shortSolve.resultCode ||
        timed.placedCount != shortSolve.placedCount ||
        timed.clearanceMetrics.minimumActual != shortSolve.clearanceMetrics.minimumActual ||
        timed.profile.deadlineSkips >= 2) {
        errors.push_back(L"timed shadow evaluation changed legacy output or over-counted one search deadline");
    }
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

}  // namespace zarncli
