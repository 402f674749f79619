// The work cap of a search: counted steps, never time, stop a request that no deadline bounds
// exactly where an expired deadline would, with the layout placed so far.
#include <gtest/gtest.h>

#include <vector>

#include "factory/layout_geometry.h"
#include "layout/core/greedy_core.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"
#include "support/pack_fixtures.h"

namespace search_work_cap_test {
namespace {

using namespace tqlayout;

// Small enough to stop 400 copies early in their greedy pass; a deterministic solve carries
// the far larger production cap.
constexpr std::uint64_t kTestCapSteps = 3000000;

void oExpectValidPartialLayout(const TqLayoutResult& result, std::int64_t spiderRadiusUm) {
    EXPECT_GT(result.placedCount, 0);
    EXPECT_LT(result.placedCount, 400);
    EXPECT_EQ(static_cast<std::size_t>(result.placedCount) + result.unplacedRectIndexes.size(), 400u);
    for (const std::vector<TqFootprintRect>* side : {&result.upperPlacedRects, &result.lowerPlacedRects}) {
        for (std::size_t i = 0; i < side->size(); ++i) {
            EXPECT_TRUE(qRectInsideCircle((*side)[i], spiderRadiusUm));
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(::qRectsOverlap((*side)[i], (*side)[j]));
        }
    }
}

TEST(SearchWorkCap, FourHundredBoxesStopWithTheSamePartialLayoutEveryTime) {
    const std::vector<TqMold> molds = {zarntest::gBoxMold(100000, 100000, 100000, 5)};
    const std::vector<int> quantities = {400};
    struct TqCase {
        const char* name;
        TqArmSpec arm;
    };
    const TqCase cases[] = {
        {"straight arm", zarntest::gStraightArm(1300000, 2600000, 420000)},
        {"offset arm", zarntest::gOffsetArm(1300000, 4000000, -400000)},
    };
    TqLayoutOptions options;
    options.qCn = false;
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TqLayoutResult> runs;
        for (int run = 0; run < 2; ++run) {
            const TqSearchDeadline deadline{false, 0, kTestCapSteps, gLayoutWorkStepCount};
            runs.push_back(gSolveGreedyRoundPackCore(molds, quantities, c.arm, nullptr, TqPackOrderMode::Tightness,
                                                     options, &deadline));
            // The stop comes promptly once the cap is reached.
            EXPECT_GE(gSearchWorkSteps(deadline), kTestCapSteps);
            EXPECT_LT(gSearchWorkSteps(deadline), kTestCapSteps + kTestCapSteps / 2);
        }
        oExpectValidPartialLayout(runs[0], c.arm.gSpiderDiameterUm() / 2);
        EXPECT_EQ(runs[0].placedRects, runs[1].placedRects);
        EXPECT_EQ(runs[0].unplacedRectIndexes, runs[1].unplacedRectIndexes);
        EXPECT_EQ(runs[0].notes, runs[1].notes);
        EXPECT_EQ(runs[0].algorithm, runs[1].algorithm);
    }
}

}  // namespace
}  // namespace search_work_cap_test
