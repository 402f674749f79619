/*
 * Runs evaluation, edit reassessment and the solver on small layouts whose verdict is known
 * beforehand, and collects a message for each expectation that fails. Three helpers share one
 * straight arm and look at the overhang switch: on a fixed layout, through repeated reassessment,
 * and for a mold without an asset. The section then solves a tight single placement and a pair
 * itself. No check stops the others, and each works on its own copy of the rules, so a switch set
 * in one does not reach the next.
 */
#include "selfcheck/geometry/active_shape_placement_section.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/edit/edit_metrics.h"
#include "layout/entry/tq_solver.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/suite_layout_options.h"
#include "service/layout/edit_context.h"

namespace zarncli {

namespace {

// The count below compares whole diagnostics with ==, so this constant has to equal what
// reassessment writes, not merely share its code.
constexpr TqLayoutDiagnostic kSpiderEdgeDiagnostic{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 0, 1};

TqArmSpec gStraightArm(std::int64_t spiderDiameterUm) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.straightSpiderDiameterUm = spiderDiameterUm;
    return arm;
}

// The spider is 2500 mm wide inside a 4000 mm envelope, which leaves a 750 mm ring around it where
// a mold may overhang once the switch is on.
TqArmSpec gOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.offsetArmSpiderDiameterUm = 2500000;
    arm.offsetArmHorzDiameterUm = 4000000;
    return arm;
}

// The cylinder 700 mm along x on a 1000 mm spider: 100 mm past the edge, inside the sphere.
TqLayoutResult gCrossingLayout() {
    TqLayoutResult layout;
    // The radii are half the diameters of the arm used with this layout: 2000 mm spider and 4000
    // mm envelope. Change one and the other must follow, or layout and arm describe different
    // machines.
    layout.spiderRadiusUm = 1000000;
    layout.sphereRadiusUm = 2000000;
    layout.upperPlacedRects = {{.moldIndex = 0, .xUm = 700000, .yUm = 0, .wUm = 1100000, .hUm = 1100000}};
    return layout;
}

std::int64_t gSpiderEdgeDiagnosticCount(const TqLayoutResult& layout) {
    return std::count(layout.diagnostics.begin(), layout.diagnostics.end(), kSpiderEdgeDiagnostic);
}

bool qSameRects(const std::vector<TqFootprintRect>& a, const std::vector<TqFootprintRect>& b) {
    // The four-iterator form also compares lengths, so lists of different size are unequal and
    // neither is read past its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), qSameServeLayoutRect);
}

// Equality here covers the count and the rectangles in their order. Diagnostics and metrics may
// differ without making two solves unequal.
bool qSameSolve(const TqLayoutResult& a, const TqLayoutResult& b) {
    return a.placedCount == b.placedCount && qSameRects(a.upperPlacedRects, b.upperPlacedRects) &&
           qSameRects(a.lowerPlacedRects, b.lowerPlacedRects);
}

void oCheckOverhangToggle(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          TqLayoutRuleProfile rules) {
    const TqLayoutResult layout = gCrossingLayout();
    // The rules arrive by value, so flipping the switch stays inside this check. Layout, molds and
    // arm are the same for both evaluations, which leaves the switch as the only possible cause of
    // a changed verdict.
    rules.qAllowOverhangWithinEnvelope = false;
    const TqGeometryEvaluation e1 =
        gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
    rules.qAllowOverhangWithinEnvelope = true;
    const TqGeometryEvaluation e2 =
        gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
    if (e1.qCustomFeasible || e1.spiderConflictCount != 1 || !e2.qCustomFeasible || e2.spiderConflictCount != 0) {
        errors.push_back(L"the shared overhang toggle did not change only the spider-edge verdict");
    }
}

// Reassesses the crossing layout twice, then a copy with the cylinder moved to the centre.
void oCheckReassessedDiagnostics(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds,
                                 const TqArmSpec& arm, TqLayoutRuleProfile rules) {
    rules.qAllowOverhangWithinEnvelope = false;
    TqLayoutResult layout = gCrossingLayout();
    // The diagnostic is planted before the first pass. A reassessment that appended its finding
    // without removing the old one would then count 2 instead of 1.
    layout.diagnostics.push_back(kSpiderEdgeDiagnostic);
    oRecomputeLayoutEditMetrics(layout, molds, arm, rules, 300000);
    const bool qFirstKept = gSpiderEdgeDiagnosticCount(layout) == 1;
    // The second pass takes the output of the first as its input, so it also catches a duplicate
    // that arises only from diagnostics reassessment wrote itself.
    oRecomputeLayoutEditMetrics(layout, molds, arm, rules, 300000);
    if (!qFirstKept || gSpiderEdgeDiagnosticCount(layout) != 1) {
        errors.push_back(L"edit reassessment duplicated a custom spider-edge diagnostic");
    }

    // The copy still carries the diagnostic from the passes above. Only a reassessment that clears
    // findings which no longer hold can bring the count to 0.
    TqLayoutResult centred = layout;
    centred.upperPlacedRects.at(0).xUm = 0;
    centred.upperPlacedRects.at(0).yUm = 0;
    oRecomputeLayoutEditMetrics(centred, molds, arm, rules, 300000);
    if (gSpiderEdgeDiagnosticCount(centred) != 0) {
        errors.push_back(L"edit reassessment retained a stale custom spider-edge diagnostic");
    }
}

void oCheckNativeOverhang(std::vector<std::wstring>& errors, const TqArmSpec& arm) {
    // The null asset makes this mold native, judged by its declared square. Half of 1600 mm gives
    // a corner at about 1131 mm, past the 1000 mm spider radius but within the 2000 mm envelope
    // radius, so the switch alone decides the centre fit.
    TqMold native = gNamedFixtureMold(L"Native overhang control", 1600000, 1600000, 100000, nullptr);
    native.weightKg = 1;
    TqLayoutOptions options = gGeometryTestLayoutOptions();
    options.ruleProfile.qAllowOverhangWithinEnvelope = false;
    const TqLayoutResult ra = TqSolver::gSolveCenterFit(native, arm, options);
    options.ruleProfile.qAllowOverhangWithinEnvelope = true;
    const TqLayoutResult rb = TqSolver::gSolveCenterFit(native, arm, options);
    if (ra.feasible || ra.resultCode != TqLayoutResultCode::InsufficientSpiderSpace || !rb.feasible) {
        errors.push_back(L"native molds did not follow the same overhang toggle");
    }
}

}  // namespace

TqCliLayoutTestResult gActiveShapePlacementSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"active-shape placement is authoritative and deterministic";
    // The helpers append through this reference, so their messages land directly in the result
    // that is returned.
    std::vector<std::wstring>& errors = result.errors;

    TqMold cylinder = gNamedFixtureMold(L"Synthetic active-shape cylinder", 1100000, 1100000, 400000,
                                        gRegionMaskAssetFixture(1100, 1100, 400, 550, qActiveCylinderColumn));
    cylinder.weightKg = 50;
    const std::vector<TqMold> molds = {cylinder};
    const TqArmSpec arm = gStraightArm(2000000);
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    oCheckOverhangToggle(errors, molds, arm, rules);
    oCheckReassessedDiagnostics(errors, molds, arm, rules);
    oCheckNativeOverhang(errors, arm);

    TqLayoutOptions inside = gGeometryTestLayoutOptions();
    inside.ruleProfile = rules;
    inside.ruleProfile.qAllowOverhangWithinEnvelope = false;
    inside.searchProfile.qDeterministic = true;
    // The box corner lies about 778 mm from the centre (550 mm times the root of 2), outside the
    // 700 mm spider radius. With overhang off, a solver that judged the box instead of the masks
    // would refuse this mold.
    const TqLayoutResult r = TqSolver::gSolveGreedyRoundPackConstrained(molds, {1}, gStraightArm(1400000), {}, inside);
    if (!r.feasible) errors.push_back(L"an exact shape inside the spider was rejected by an empty outer-box corner");

    TqLayoutOptions pair = gGeometryTestLayoutOptions();
    pair.ruleProfile = rules;
    pair.ruleProfile.moldToMoldClearanceMinUm = 150000;
    pair.ruleProfile.moldToMoldClearanceTargetUm = 300000;
    pair.ruleProfile.qAllowOverhangWithinEnvelope = true;
    pair.searchProfile.qDeterministic = true;
    pair.searchProfile.qProfile = true;
    const std::vector<TqMold> two = {cylinder, cylinder};
    const TqLayoutResult r1 = TqSolver::gSolveGreedyRoundPackConstrained(two, {1, 1}, gOffsetArm(), {}, pair);
    if (r1.placedCount != 2) {
        errors.push_back(L"the active-shape solve did not mount the pair (placed " + std::to_wstring(r1.placedCount) +
                         L")");
    }
    // Every argument repeats the first call, so a difference can only come from state kept between
    // solves or from a search that is not repeatable.
    const TqLayoutResult r2 = TqSolver::gSolveGreedyRoundPackConstrained(two, {1, 1}, gOffsetArm(), {}, pair);
    if (!qSameSolve(r1, r2)) errors.push_back(L"two identical active-shape solves disagreed");

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
