// The manual-continuity fixture: two copies of a box kept at 45 degrees about (offset, 0), one per
// spider, and its two refusals.
#include "selfcheck/schedule/timing/manual_continuity_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"
#include "support/error_text.h"

namespace zarncli {
namespace manual_continuity_fixture_test {
namespace {

using zarntest::gErrorText;

TqMold gBox() { return gEditInvariantBoxMold(L"continuity-manual-box", 100, 80); }

TqArmSpec gArm(std::int64_t diameterUm) {
    TqArmSpec arm = gEditInvariantBareArm();
    arm.rotationEnvelopeDiameterUm = diameterUm;
    arm.spiderDiameterUm = diameterUm;
    arm.straightSpiderDiameterUm = diameterUm;
    return arm;
}

TEST(ManualContinuityFixture, KeepsBothCopiesAtTheManualPoseOrRefuses) {
    TqMold unbacked = gBox();
    // Named geometry that no archive backs: no extents at any angle outside the catalogue.
    unbacked.geometryAssetId = "sha256:" + std::string(64, 'a');
    unbacked.geometryAssetRevision = "r1";
    TzProblem problem;
    problem.moldToMoldClearance = {100000, 100000};

    const struct {
        TqMold mold;
        std::int64_t armDiameterUm;
        std::int32_t offsetMm;
        std::optional<std::string> refusal;
    } cases[] = {
        {gBox(), 2000000, -400, std::nullopt},
        {gBox(), 2000000, 400, std::nullopt},
        {gBox(), 2000000, 0, std::nullopt},
        {unbacked, 2000000, 400, "manual continuity fixture has no angle authority"},
        // A spider of 600 mm has no room at 400 mm from its centre.
        {gBox(), 600000, 400, "manual continuity fixture is not feasible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetMm);
        if (c.refusal) {
            EXPECT_EQ(gErrorText([&] { gManualContinuityFixture(c.mold, problem, gArm(c.armDiameterUm), c.offsetMm); }),
                      *c.refusal);
            continue;
        }
        const TqLayoutResult layout = gManualContinuityFixture(c.mold, problem, gArm(c.armDiameterUm), c.offsetMm);
        EXPECT_TRUE(layout.feasible);
        EXPECT_EQ(layout.placedCount, 2);
        ASSERT_EQ(layout.upperPlacedRects.size(), 1u);
        ASSERT_EQ(layout.lowerPlacedRects.size(), 1u);
        for (const TqFootprintRect& rect : {layout.upperPlacedRects[0], layout.lowerPlacedRects[0]}) {
            EXPECT_EQ(rect.xUm, std::int64_t{c.offsetMm} * 1000);
            EXPECT_EQ(rect.yUm, 0);
            EXPECT_EQ(rect.angleMilliDeg, 45000);
        }
        EXPECT_EQ(layout.upperPlacedRects[0].moldIndex, 0);
        EXPECT_EQ(layout.lowerPlacedRects[0].moldIndex, 1);
    }
}

}  // namespace
}  // namespace manual_continuity_fixture_test
}  // namespace zarncli
