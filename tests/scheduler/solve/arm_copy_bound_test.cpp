// The most copies of one mold that an arm can hold at all, from sizes alone, and the layout
// solver never fitting more.
#include "scheduler/solve/arm_copy_bound.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scheduler/solve/layout_bridge.h"
#include "support/pack_fixtures.h"
#include "support/scheduler_layout_fixtures.h"

namespace arm_copy_bound_test {
namespace {

// Builds an offset arm from two diameters in millimetres, stored in micrometres (2400 becomes
// 2400000). The first test compares gArmCopyBound with bounds worked out by hand, among them one
// for this arm; the second asks the layout solver for one copy more than the bound and checks that
// it never places that many. Both need the bound to be an upper limit only: the solver may place
// fewer.
TqArmSpec gOffsetArm(std::int64_t spiderMm, std::int64_t horizontalMm) {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.offsetArmSpiderDiameterUm = spiderMm * 1000;
    arm.offsetArmHorzDiameterUm = horizontalMm * 1000;
    return arm;
}

TEST(ArmCopyBound, TwoSpidersOfTheWidestCircleOverTheShorterSidesDisc) {
    // Envelope of 3000 mm over a spider of 2600 mm. The wider one counts: (3000002 / 599998)^2 is
    // just above 25, so 25 a spider and 50 in all, where 2600 alone gives 36.
    TqArmSpec wideEnvelope = zarntest::gBridgeArm(2600);
    wideEnvelope.rotationEnvelopeDiameterUm = 3000000;
    // The arm's own 1800 mm would give 9 a spider and 18 in all. The listed spider of 2600 mm
    // raises that to floor(18.78) = 18 a spider, or 36, though only an upper one is listed.
    TqArmSpec listedSpider = zarntest::gBridgeArm(1800);
    listedSpider.spiders = {TqSpider{TqSpiderSide::Upper, 2600000, 150000}};
    struct Case {
        const char* name;
        TqArmSpec arm;
        TqMold mold;
        // An empty bound means that sizes alone give no limit, while 0 means that not even one
        // copy fits. For example, 1900 mm on 1800 mm gives (1800002 / 1899998)^2, about 0.90,
        // which floors to 0.
        std::optional<std::int32_t> bound;
    };
    // Per spider floor(((widest + 2) / (shorter side - 2))^2), in micrometres.
    const Case cases[] = {
        {"square on 2600", zarntest::gBridgeArm(2600), zarntest::gBoxMold(600000, 600000, 300000), 36},
        {"the shorter side counts", zarntest::gBridgeArm(2600), zarntest::gBoxMold(1200000, 600000, 300000), 36},
        {"a round footprint", zarntest::gBridgeArm(2600), zarntest::gRoundMold(600000, 300000), 36},
        {"one disc a spider", zarntest::gBridgeArm(3000), zarntest::gRoundMold(2721500, 100000), 2},
        {"a wider envelope", wideEnvelope, zarntest::gBoxMold(600000, 600000, 300000), 50},
        {"a listed spider wider than the arm's", listedSpider, zarntest::gBoxMold(600000, 600000, 300000), 36},
        {"an offset arm's horizontal diameter", gOffsetArm(2000, 2400), zarntest::gBoxMold(600000, 600000, 300000), 32},
        {"wider than the arm", zarntest::gBridgeArm(1800), zarntest::gBoxMold(1900000, 1900000, 300000), 0},
        {"no footprint", zarntest::gBridgeArm(2600), zarntest::gBoxMold(0, 600000, 300000), std::nullopt},
        {"an arm without sizes", TqArmSpec{}, zarntest::gBoxMold(600000, 600000, 300000), std::nullopt},
        {"a usable geometry asset",
         zarntest::gBridgeArm(2600),
         zarntest::gAssetMold(zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300000, 600000, 600000}, {0, 90})),
         std::nullopt},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Compares the optionals whole, so an absent bound is not equal to a bound of 0.
        EXPECT_EQ(gArmCopyBound(entry.arm, entry.mold), entry.bound);
    }
}

// The layout solver, asked for one copy more than the bound, places at most the bound and so
// never fits the count whole; its partial answers are held to the bridge's checks.
TEST(ArmCopyBound, TheLayoutSolverNeverPlacesMore) {
    for (const std::int64_t spiderMm : {1800, 2600}) {
        // The sides run from many copies to none. On 1800 mm, a side of 400 gives floor(20.25) =
        // 20 a spider, a bound of 40 and a request for 41; a side of 1900 gives a bound of 0 and a
        // request for one.
        for (const std::int64_t sideMm : {400, 700, 1000, 1300, 1900}) {
            SCOPED_TRACE(std::to_string(sideMm) + " mm on " + std::to_string(spiderMm) + " mm");
            TzProblem problem = zarntest::gLayoutBridgeProblem();
            zarntest::oAddBoxMold(problem, L"B", sideMm, sideMm, 1);
            const TqMold& mold = zarntest::gFirstCopy(problem, L"B");
            const TqArmSpec arm = zarntest::gBridgeArm(spiderMm);
            const std::optional<std::int32_t> bound = gArmCopyBound(arm, mold);
            // Fatal on purpose, because the bound is dereferenced from here on.
            ASSERT_TRUE(bound.has_value());
            const TqLayoutResult answer = gCheckSchedulerEmptyArmLoad(problem, arm, {mold}, {*bound + 1});
            EXPECT_LE(answer.placedCount, *bound);
            // The checks get the same count that was requested, bound plus one, although the
            // answer is expected to fall short of it.
            EXPECT_TRUE(zarntest::gBridgeAnswerFaults(problem, arm, {mold}, {*bound + 1}, answer).empty());
        }
    }
}

}  // namespace
}  // namespace arm_copy_bound_test
