#include "layout/packing/layout_shift_ops.h"

#include <gtest/gtest.h>

#include <vector>

#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"

namespace layout_shift_ops_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRect;

constexpr std::int64_t kSpider = 1000000;

// A roomy envelope, so the spider itself (1000 mm) bounds every fit circle.
struct TqShiftFixture {
    TqArmSpec arm = zarntest::gStraightArm(kSpider, 3000000);
    std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000)};
    TqLayoutResult result;
    TqLayoutResult scratch;
    TqLayoutRuleProfile rules;
    TqSearchDeadline deadline;

    TqShiftFixture() {
        result.upperPlacedRects = {gRect(0, 600000, 0, 200000, 200000)};
        result.lowerPlacedRects = {gRect(0, 0, 0, 200000, 200000, false, 90000)};
    }
    TqLayoutShiftContext gContext() { return {result, molds, arm, rules, &deadline, scratch, kSpider}; }
};

TEST(LayoutShiftOps, ShiftedLayoutStaysInsideTheEnvelope) {
    TqShiftFixture f;
    // The upper rect's far corner (700, 100) mm may move 294.9 mm further along x, not 295.
    EXPECT_TRUE(qShiftedLayoutWithinEnvelope(0, 0, f.gContext()));
    EXPECT_TRUE(qShiftedLayoutWithinEnvelope(-500000, 0, f.gContext()));
    EXPECT_TRUE(qShiftedLayoutWithinEnvelope(294900, 0, f.gContext()));
    EXPECT_FALSE(qShiftedLayoutWithinEnvelope(295000, 0, f.gContext()));
    EXPECT_FALSE(qShiftedLayoutWithinEnvelope(0, -900000, f.gContext()));  // the lower rect leaves
    // An expired deadline refuses any shift of a layout with a placed rect.
    f.deadline = {true, 0};
    EXPECT_FALSE(qShiftedLayoutWithinEnvelope(0, 0, f.gContext()));
    // A rect at a free angle is judged by its turned solid: the corner of the 200 mm box at
    // 45 degrees reaches 141.4 mm from its centre, so it may move 258 mm along x, not 260.
    TqShiftFixture free;
    free.result.upperPlacedRects[0].angleMilliDeg = 45000;
    free.scratch.spiderRadiusUm = kSpider;
    free.scratch.sphereRadiusUm = 1500000;
    EXPECT_TRUE(qShiftedLayoutWithinEnvelope(0, 0, free.gContext()));
    EXPECT_TRUE(qShiftedLayoutWithinEnvelope(258000, 0, free.gContext()));
    EXPECT_FALSE(qShiftedLayoutWithinEnvelope(260000, 0, free.gContext()));
}

TEST(LayoutShiftOps, ShiftTargetTakesTheNearestAcceptedShift) {
    TqShiftFixture f;
    TqLayoutShiftSearch search{400.0, 0.0, 400.0, 0, 0};
    oTryLayoutShiftTarget(500.0, 0.0, search, f.gContext());  // farther than the best: ignored
    EXPECT_EQ(search.bestDxUm, 0);
    oTryLayoutShiftTarget(294.9, 0.0, search, f.gContext());
    EXPECT_EQ(search.bestDxUm, 294900);  // the pulled trial lies farther from the wish
    EXPECT_NEAR(search.bestDistanceMm, 400.0 - 294.9, 1e-9);
    EXPECT_EQ(search.bestDyUm, 0);
    TqLayoutShiftSearch tiny{0.0, 0.0, 1.0, 7, 7};
    oTryLayoutShiftTarget(0.001, 0.0, tiny, f.gContext());  // within 0.002 mm: the origin
    EXPECT_EQ(tiny.bestDxUm, 0);
    EXPECT_EQ(tiny.bestDyUm, 0);
    EXPECT_DOUBLE_EQ(tiny.bestDistanceMm, 0.0);
}

TEST(LayoutShiftOps, CollectsEachFeasibleFootprintOnce) {
    zarntest::TqPackStateScope scope(10000);
    TqShiftFixture f;
    const TqPackRect rect = gPackRectFromMold(0, f.molds, f.arm, kSpider);
    std::vector<TqFootprintRect> footprints;
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 200000, 200000)};
    const TqFootprintCollector collector{0, rect, footprints, placed, f.arm, kSpider};
    oCollectFeasibleFootprint(300000, 0, 200000, 200000, 0, collector);
    oCollectFeasibleFootprint(300000, 0, 100000, 100000, 0, collector);  // same place and angle
    oCollectFeasibleFootprint(205000, 0, 200000, 200000, 0, collector);  // within the clearance
    oCollectFeasibleFootprint(950000, 0, 200000, 200000, 0, collector);  // outside the fit circle
    oCollectFeasibleFootprint(300000, 0, 200000, 200000, 90000, collector);
    ASSERT_EQ(footprints.size(), 2u);
    EXPECT_EQ(footprints[0], gRect(0, 300000, 0, 200000, 200000));
    EXPECT_EQ(footprints[1].angleMilliDeg, 90000);
}

}  // namespace
}  // namespace layout_shift_ops_test
