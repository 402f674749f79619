/*
 * Prepares the per-thread settings for direct calls to the packing code and wraps hand-placed
 * footprints as a layout that the 3D evaluation can judge. A test keeps one scope alive during its
 * calls and can then read what was counted from the scope's own profile and ledger.
 */
#include "selfcheck/layout/q4_gate_scope.h"

#include <algorithm>
#include <utility>

#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/pack_primitives.h"

namespace zarncli {

namespace {

TqLayoutProfile gQ4GateProfile() {
    TqLayoutProfile profile;
    profile.qCollected = true;
    profile.qShapeProbeProfile = true;
    profile.geometryShapePortfolioPolicy = L"single";
    return profile;
}

tqlayout::TqShapeProbeLedger gQ4GateLedger() {
    tqlayout::TqShapeProbeLedger ledger;
    ledger.remainingProbes = 50000;
    return ledger;
}

}  // namespace

// Members are initialised in declaration order, so profile and ledger exist before the last two
// scopes publish their addresses, and they outlive those scopes at destruction. The clearance is
// the larger of minimum and target but not below zero: 20000 and 30000 give 30000, two negative
// values give 0.
TqQ4GateThreadScope::TqQ4GateThreadScope(const TqLayoutRuleProfile& rules)
    : profile(gQ4GateProfile()),
      ledger(gQ4GateLedger()),
      overhang_(tqlayout::gAllowOverhangWithinEnvelope, rules.qAllowOverhangWithinEnvelope),
      clearance_(tqlayout::gMinimumMoldToMoldClearanceUm,
                 std::max({rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm, std::int64_t{0}})),
      gateDeadline_(tqlayout::gpShapeCandidateGateDeadline, nullptr),
      gateProfile_(tqlayout::gpShapeCandidateGateProfile, &rules),
      profile_(tqlayout::gpLayoutProfile, &profile),
      ledger_(tqlayout::gpShapeProbeLedger, &ledger) {}

TqLayoutResult gQ4GateSpiderLayout(const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                   std::vector<TqFootprintRect> upperRects) {
    TqLayoutResult layout;
    // This flag is only input; the gate's verdict is the evaluation's qCustomFeasible.
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.spiderRadiusUm = spiderRadiusUm;
    layout.sphereRadiusUm = tqlayout::gSphereRadiusUm(arm, spiderRadiusUm);
    layout.upperPlacedRects = std::move(upperRects);
    return layout;
}

bool qQ4GateGeometryFeasible(const TqLayoutResult& layout, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             const TqLayoutRuleProfile& rules) {
    return gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false).qCustomFeasible;
}

}  // namespace zarncli
