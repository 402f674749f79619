#pragma once
// Checks that a pinned exact-heading constraint is seeded at half a turn: the one mold of a
// fresh list is seeded into empty bins (two bins for a straight arm, the single bin of an
// offset arm) on a 1500 mm spider radius, and the check passes when the engine accepted it with
// exactly one footprint at 180000 milli-degrees in the (upper) bin. Otherwise the label followed
// by " did not follow the exact heading licence" is appended to the record; the engine's message
// is not reported.
#include <string>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What the two checks share: the arm, the constraint (used unchanged), the options and the
// record that receives the failure texts.
struct TqExactHeadingSeedContext {
    const TqArmSpec& arm;
    const TqPlacementConstraint& constraint;
    const TqLayoutOptions& options;
    TqCliLayoutTestResult& record;
};

void oCheckDualExactHeadingSeed(const TqExactHeadingSeedContext& context, const TqMold& mold,
                                const std::wstring& label);
void oCheckSingleExactHeadingSeed(const TqExactHeadingSeedContext& context, const TqMold& mold,
                                  const std::wstring& label);

}  // namespace zarncli
