// The budget probes leave the per-thread layout state as the caller had it, also when the engine
// step throws inside them; the counter-map operations compare heading by heading.
#include "selfcheck/geometry/no_fit_map_probes.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout/packing/pack_rects.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/pocket_fixtures.h"

namespace zarncli {
namespace no_fit_map_probes_test {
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

TEST(HeadingCounts, CompareHeadingByHeading) {
    const TqHeadingCounts fresh = gQuarterTurnHeadingCounts();
    EXPECT_EQ(fresh.size(), 4u);
    EXPECT_EQ(gHeadingCountTotal(fresh), 0u);
    EXPECT_FALSE(qHeadingCountsDiffer(fresh, gQuarterTurnHeadingCounts()));
    TqHeadingCounts changed = fresh;
    changed[90000] = 1;
    EXPECT_TRUE(qHeadingCountsDiffer(fresh, changed));
    EXPECT_TRUE(qHeadingCountsAtMostOne(changed));
    TqHeadingCounts extra = fresh;
    extra[45000] = 0;
    EXPECT_TRUE(qHeadingCountsDiffer(fresh, extra));
    changed[0] = 2;
    EXPECT_FALSE(qHeadingCountsAtMostOne(changed));
    EXPECT_TRUE(qHeadingCountsAtMostOne({}));
    EXPECT_EQ(gHeadingCountTotal(changed), 3u);
}

}  // namespace
}  // namespace no_fit_map_probes_test
}  // namespace zarncli
