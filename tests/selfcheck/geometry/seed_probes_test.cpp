// The manual seed probes over the real seeding. A seed at a chosen x starts from an empty bin
// every time, so repeated calls with one bin never pile up footprints, and a refusal comes back
// with the seeding's own message. The exact-heading checks pass only a seed that locked one
// footprint at 180 degrees: a quarter-turn seed that the mold's table licenses, or a refused
// one, gives the label's single text, on the dual and the single seeding alike.
#include "selfcheck/geometry/seed_probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "layout/packing/pack_rects.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {
namespace seed_probes_test {
namespace {

// Arm for the single-seeding cases. The envelope and the horizontal diameter are both 3580000, and
// the spider is smaller at 3000000.
TqArmSpec gOffsetSeedArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 3580000;
    arm.offsetArmSpiderDiameterUm = 3000000;
    arm.offsetArmHorzDiameterUm = 3580000;
    return arm;
}

// Switches qCn off because the refusal test compares the seeding's message with an English
// literal.
TqLayoutOptions gEnglishOptions() {
    TqLayoutOptions options = gGeometryTestLayoutOptions();
    options.qCn = false;
    return options;
}

// Builds an exact-mode constraint for the upper bin. Angles are in thousandths of a degree, so a
// half turn is 180000; x and y are not named here.
TqPlacementConstraint gExactConstraint(std::int32_t moldIndex, std::int32_t angleMilliDeg) {
    return {.moldIndex = moldIndex, .angleMilliDeg = angleMilliDeg, .upper = true, .mode = kTqPlacementExact};
}

// The mold is sized in micrometres and its asset in millimetres, so 600000 and 600 are the same
// edge. Change both together, or the bound shape no longer matches the footprint.
TqMold gAssetMold() { return gBoundFixtureMold(600000, 600000, 400000, gGeometryAssetFixture(600, 600, 400)); }

TEST(SeedConstraintAtX, EmptiesTheBinFirstSoRepeatedSeedsNeverAccumulate) {
    const TqArmSpec arm = gStraightFixtureArm(3580000, 3500000);
    const std::vector<TqMold> molds = {gAssetMold()};
    const TqLayoutOptions options = gEnglishOptions();
    const tqlayout::TqPackRect rect = tqlayout::gPackRectFromMold(0, molds, arm, 1750000);
    const TqPlacementConstraint constraint = gExactConstraint(0, 0);
    const TqSeedContext context{rect, constraint, molds, arm, options};

    // The bin starts out stale on purpose: wrong side, two footprints of molds 7 and 8 that the
    // one-element mold list does not have, and a locked count of 2. The first call has to replace
    // all of it for the checks below to hold.
    tqlayout::TqPackBin upper;
    upper.qUpper = false;
    upper.placed = {{.moldIndex = 7, .xUm = 5, .wUm = 1, .hUm = 1}, {.moldIndex = 8, .wUm = 1, .hUm = 1}};
    upper.lockedCount = 2;
    std::wstring message;
    // The repeated 0 asks for the very spot the previous call filled, so a footprint left behind
    // would show as a second entry. 1700000 then shows that the seed follows the x of the current
    // call, not the earlier one.
    for (const std::int64_t x : {0, 0, 1700000}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(qSeedConstraintAtX(context, x, upper, message)) << gUtf8FromWide(message);
        EXPECT_TRUE(upper.qUpper);
        // Stops the test here on a wrong size, since front() on an empty vector is undefined.
        ASSERT_EQ(upper.placed.size(), 1U);
        EXPECT_EQ(upper.placed.front().moldIndex, 0);
        EXPECT_EQ(upper.placed.front().xUm, x);
        EXPECT_EQ(upper.placed.front().yUm, 0);
    }
}

TEST(SeedConstraintAtX, ARefusalAnswersFalseWithTheSeedingsMessage) {
    const TqArmSpec arm = gStraightFixtureArm(3580000, 3500000);
    const std::vector<TqMold> molds = {gAssetMold(), gAssetMold()};
    const TqLayoutOptions options = gEnglishOptions();
    const tqlayout::TqPackRect rect = tqlayout::gPackRectFromMold(0, molds, arm, 1750000);
    // Index 1 is valid in molds, but the rect was built for mold 0, so the refusal concerns the
    // pending list and not an index out of range.
    const TqPlacementConstraint constraint = gExactConstraint(1, 0);  // mold 1 is not pending
    tqlayout::TqPackBin upper;
    std::wstring message;
    EXPECT_FALSE(qSeedConstraintAtX({rect, constraint, molds, arm, options}, 0, upper, message));
    EXPECT_EQ(message, L"Could not find the manually moved mold in the pending mold list.");
    EXPECT_TRUE(upper.placed.empty());
}

// qSingle selects the arm, the check and the label together; qAsset selects a mold with a bound
// asset or one without. qFollowed is true where the check must add no text.
struct TqHeadingSeedCase {
    const char* name;
    bool qSingle;
    bool qAsset;
    std::int32_t angleMilliDeg;
    bool qFollowed;
};

TEST(ExactHeadingSeedChecks, OnlyOneFootprintAtTheHalfTurnPasses) {
    const TqHeadingSeedCase cases[] = {
        {"dual, licensed half turn", false, true, 180000, true},
        {"single, licensed half turn", true, true, 180000, true},
        {"dual, licensed quarter turn", false, true, 90000, false},
        {"single, licensed three-quarter turn", true, true, 270000, false},
        {"dual, native mold refuses the half turn", false, false, 180000, false},
        {"single, native mold refuses the half turn", true, false, 180000, false},
    };
    const TqLayoutOptions options = gEnglishOptions();
    for (const TqHeadingSeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TqArmSpec arm = c.qSingle ? gOffsetSeedArm() : gStraightFixtureArm(3580000, 3500000);
        // Both molds have the same dimensions, so the half-turn rows with and without an asset
        // differ only in the asset binding.
        const TqMold mold = c.qAsset ? gAssetMold() : gBoundFixtureMold(600000, 600000, 400000, nullptr);
        const TqPlacementConstraint constraint = gExactConstraint(0, c.angleMilliDeg);
        TqCliLayoutTestResult result;
        // An entry already present shows that the check appends to the errors and neither clears
        // nor overwrites them.
        result.errors.push_back(L"earlier");
        // The check reports into result through this context, so result must outlive it.
        const TqHeadingSeedContext context{arm, constraint, options, result};
        const std::wstring label = c.qSingle ? L"single four-heading seed" : L"dual four-heading seed";
        if (c.qSingle) {
            oCheckSingleExactHeadingSeed(context, mold, label);
        } else {
            oCheckDualExactHeadingSeed(context, mold, label);
        }
        // Comparing the whole list also catches a text reported twice or out of order. For the
        // dual quarter turn at 90000 it expects "earlier" followed by "dual four-heading seed did
        // not follow the exact heading licence"; for a followed half turn, "earlier" alone.
        std::vector<std::wstring> expected = {L"earlier"};
        if (!c.qFollowed) expected.push_back(label + L" did not follow the exact heading licence");
        EXPECT_EQ(result.errors, expected);
    }
}

}  // namespace
}  // namespace seed_probes_test
}  // namespace zarncli
