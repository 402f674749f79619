// The budget probes leave the per-thread layout state as the caller had it, also when the engine
// step itself throws inside them.
#include "selfcheck/geometry/shape_probe_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout/packing/pack_rects.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/pocket_fixtures.h"

namespace zarncli {
namespace shape_tail_budget_probe_test {
namespace {

TEST(ShapeTailBudgetProbe, PutsTheCallersProfileAndLedgerBackWhenTheTailThrows) {
    const std::vector<TqMold> molds = {gNamedFixtureMold(L"ring", 2400000, 2400000, 400000, gPocketRingAsset()),
                                       gNamedFixtureMold(L"drop-in", 300000, 300000, 300000, gPocketDropInAsset())};
    const tqlayout::TqPackRect packRect = tqlayout::gPackRectFromMold(1, molds, gPocketArm(), 1790000);
    // A full turn is no quarter-turn code: the tail's placement state refuses the ring there.
    TqFootprintRect ring = gPocketRingRect();
    ring.angleMilliDeg = 360000;
    TqLayoutProfile callerProfile;
    tqlayout::TqShapeProbeLedger callerLedger;
    tqlayout::gpLayoutProfile = &callerProfile;
    tqlayout::gpShapeProbeLedger = &callerLedger;
    EXPECT_THROW(gShapeTailBudgetProbe({ring}, packRect, molds, gPocketArm(), TqLayoutRuleProfile{}, 5),
                 std::invalid_argument);
    EXPECT_EQ(tqlayout::gpLayoutProfile, &callerProfile);
    EXPECT_EQ(tqlayout::gpShapeProbeLedger, &callerLedger);
    tqlayout::gpLayoutProfile = nullptr;
    tqlayout::gpShapeProbeLedger = nullptr;
}

}  // namespace
}  // namespace shape_tail_budget_probe_test
}  // namespace zarncli
