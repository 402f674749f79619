#pragma once
// What the Q4 heading gate tests share when they call the packing primitives directly: the
// per-thread layout state that a shape-aware core run would install (the rules' clearance and
// overhang switch, the gate's rule profile without a deadline, a profile and a probe ledger of
// the test's own), and the 3D check of footprints laid on one spider as a finished layout.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout_state/shape_probe_ledger.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// Installs the six variables for the scope's life and puts the old values back when it ends, an
// exception included, in this order: probe ledger, layout profile, gate profile, gate
// deadline, clearance, overhang switch. The profile is collected with shape probes and the
// "single" portfolio policy; the ledger grants 50000 probes. `rules` must outlive the scope.
class TqQ4GateThreadScope {
public:
    explicit TqQ4GateThreadScope(const TqLayoutRuleProfile& rules);
    TqQ4GateThreadScope(const TqQ4GateThreadScope&) = delete;
    TqQ4GateThreadScope& operator=(const TqQ4GateThreadScope&) = delete;

    TqLayoutProfile profile;
    tqlayout::TqShapeProbeLedger ledger;

private:
    // Destroyed from the last to the first, which is the restoring order above.
    tqlayout::TqThreadValueScope<bool> overhang_;
    tqlayout::TqThreadValueScope<std::int64_t> clearance_;
    tqlayout::TqThreadValueScope<const tqlayout::TqSearchDeadline*> gateDeadline_;
    tqlayout::TqThreadValueScope<const TqLayoutRuleProfile*> gateProfile_;
    tqlayout::TqThreadValueScope<TqLayoutProfile*> profile_;
    tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledger_;
};

// A feasible layout (result code 1) with nothing but the spider and sphere radii and these
// upper-spider footprints.
TqLayoutResult gQ4GateSpiderLayout(const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                   std::vector<TqFootprintRect> upperRects);

// The 3D evaluation of the whole layout, without deadline or shadow diagnostics and without
// preparing imported angles, found it feasible in custom geometry.
bool qQ4GateGeometryFeasible(const TqLayoutResult& layout, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             const TqLayoutRuleProfile& rules);

}  // namespace zarncli
