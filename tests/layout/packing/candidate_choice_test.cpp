/*
 * Checks which position and angle the packing engine picks for the next mold on a spider, and when
 * it reports that none fits. Most tests build a one-mold fixture, call the chooser with a list of
 * already placed rects and an order mode, and compare the candidate with a known position or with
 * a score recomputed by gPlacementScore. Clearance and heading policy reach the chooser through
 * scopes rather than arguments, so a test has to open those before it calls. The last test checks
 * the score terms directly with hand-computed values.
 */
#include "layout/packing/candidate_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"

namespace candidate_choice_test {
namespace {

using namespace tqlayout;
using Mode = TqPackOrderMode;
using zarntest::gBoxMold;
using zarntest::gRect;
using zarntest::TqPackStateScope;

constexpr std::int64_t kSpider = 1000000;

// A request of one mold on a 1000 mm spider of a straight arm with a roomy envelope.
struct TqChoiceFixture {
    TqArmSpec arm = zarntest::gStraightArm(kSpider, 3000000, 200000);
    std::vector<TqMold> molds;
    TqPackRect rect;

    // The rect is assigned in the body because it is derived from arm and molds, which must both
    // be initialised first.
    explicit TqChoiceFixture(const TqMold& mold) : molds{mold} { rect = gPackRectFromMold(0, molds, arm, kSpider); }

    // Uses the fixture's own fit radius and the upper spider, and passes null for the last
    // argument.
    std::int32_t gChoose(TqPlacedCand& out, const std::vector<TqFootprintRect>& placed, Mode mode) const {
        return qChooseBestCand(out, rect, placed, molds, rect.fitRadiusUm, arm, kSpider, mode, true, nullptr);
    }
};

TEST(CandidateChoice, EmptySpiderTakesTheCentreExceptUnderEdgeSeed) {
    const TqChoiceFixture f(gBoxMold(300000, 200000, 100000));
    for (Mode mode : {Mode::Tightness, Mode::CompactTightness, Mode::GridContact, Mode::Loose}) {
        TqPlacedCand out;
        ASSERT_EQ(f.gChoose(out, {}, mode), kChooseChosen);
        // The whole candidate is compared: centre position, unturned sides and a score of exactly
        // 0, whatever the mode.
        EXPECT_EQ(out, (TqPlacedCand{0, 0, 300000, 200000, 0, 0.0, false}));
    }
    TqPlacedCand edge;
    ASSERT_EQ(f.gChoose(edge, {}, Mode::EdgeSeed), kChooseChosen);
    EXPECT_GT(std::hypot(edge.xUm, edge.yUm), 500000.0);
    // Recomputing the score from the returned position shows that this mode ranks by edge contact.
    EXPECT_DOUBLE_EQ(edge.score, gPlacementScore(edge, {}, f.rect.fitRadiusUm, TqPlacementScoreMode::kEdgeContact));

    // Too large for the centre: only the pair-corner origin is left, and it does not fit either.
    const TqChoiceFixture big(gBoxMold(1500000, 1500000, 100000));
    // Half the diagonal of a 1500 mm square is about 1061 mm, more than the 1000 mm spider radius,
    // so it cannot fit even at the centre.
    TqPlacedCand none;
    EXPECT_EQ(big.gChoose(none, {}, Mode::CompactTightness), kChooseNoneFits);
    EXPECT_EQ(big.gChoose(none, {}, Mode::Tightness), kChooseNoneFits);
    // There is only one mold, so index 3 is out of range and must give the ordinary refusal code.
    // The rect is otherwise the one that fitted above.
    TqPackRect invalid = f.rect;
    invalid.moldIndex = 3;
    EXPECT_EQ(qChooseBestCand(none, invalid, {}, f.molds, kSpider, f.arm, kSpider, Mode::Tightness, true, nullptr),
              kChooseNoneFits);
}

TEST(CandidateChoice, TiesGoToTheSmallerCandidate) {
    TqPackStateScope scope(0);
    // A square beside a square at the centre: the four axis rays reach equally far and score
    // alike under Spread; the one with the smallest x wins.
    const TqChoiceFixture f(gBoxMold(200000, 200000, 100000));
    TqPlacedCand out;
    ASSERT_EQ(f.gChoose(out, {gRect(0, 0, 0, 200000, 200000)}, Mode::Tightness), kChooseChosen);
    // The reach is measured on the ray at angle 0; by symmetry the opposite ray reaches equally
    // far, which gives the expected x of -r.
    const std::int64_t r = gMaxRadiusOnRayUm(0.0, 200000, 200000, f.rect.fitRadiusUm, f.arm, kSpider, false);
    EXPECT_EQ(out.xUm, -r);
    EXPECT_EQ(out.yUm, 0);
    EXPECT_EQ(out.angleMilliDeg, 0);  // a square legacy mold is never tried at 90000
}

TEST(CandidateChoice, AHeadingPreferringMoldTakesTheLowerRank) {
    TqPackStateScope scope(0);
    const TqChoiceFixture f(gBoxMold(600000, 150000, 100000));
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 600000, 150000)};
    // This first choice runs without a policy, to learn which angle the chooser takes when left
    // free.
    TqPlacedCand free;
    ASSERT_EQ(f.gChoose(free, placed, Mode::Tightness), kChooseChosen);
    TqShapeProposalPolicy heading;
    heading.kind = static_cast<std::uint32_t>(TqShapeProposalKind::PreferredHeading);
    // Asks for the angle that the free Tightness choice did not take, so that mode can only pass
    // if the heading overrides the score.
    heading.headingMilliDeg = free.angleMilliDeg == 0 ? 90000 : 0;
    // Opened after the free choice and before the loop; earlier, it would have influenced the
    // choice it is meant to overturn.
    zarntest::TqProposalPolicyScope policy(heading);
    for (Mode mode : {Mode::Tightness, Mode::CompactTightness, Mode::EdgeSeed}) {
        TqPlacedCand out;
        ASSERT_EQ(f.gChoose(out, placed, mode), kChooseChosen);
        EXPECT_EQ(out.angleMilliDeg, heading.headingMilliDeg);
    }
}

TEST(CandidateChoice, NativeBalanceGivesTheEdgeContactCandidateToo) {
    TqPackStateScope scope(10000);
    const TqChoiceFixture f(gBoxMold(250000, 180000, 100000));
    TqPlacedCand out;
    TqPlacedCand second;
    ASSERT_EQ(qChooseNativeBalanceCands(out, second, f.rect, {}, f.molds, f.rect.fitRadiusUm, f.arm, kSpider, true),
              kChooseChosen);
    // On an empty spider both outputs must be the same candidate.
    EXPECT_EQ(out, second);
    // The centres are 300 mm apart and the sides 250 mm wide, so the placed rects leave 50 mm
    // between them, more than the 10 mm clearance.
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 250000, 180000), gRect(0, 300000, 0, 250000, 180000)};
    ASSERT_EQ(qChooseNativeBalanceCands(out, second, f.rect, placed, f.molds, f.rect.fitRadiusUm, f.arm, kSpider, true),
              kChooseChosen);
    TqPlacedCand compact;
    ASSERT_EQ(f.gChoose(compact, placed, Mode::CompactTightness), kChooseChosen);
    // The first output must match what the ordinary chooser returns in compact mode for the same
    // rects.
    EXPECT_EQ(out, compact);
    EXPECT_DOUBLE_EQ(second.score,
                     gPlacementScore(second, placed, f.rect.fitRadiusUm, TqPlacementScoreMode::kEdgeContact));
    // The first candidate is scored again by edge contact, since scores of different modes cannot
    // be compared. Equality is allowed because one candidate may win under both.
    EXPECT_GE(second.score, gPlacementScore(out, placed, f.rect.fitRadiusUm, TqPlacementScoreMode::kEdgeContact));
}

TEST(CandidateChoice, GatedMoldsAreNeverPlacedUnchecked) {
    const TqMold mold = zarntest::gAssetMold(
        zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300, 200, 100}, {0, 30, 60, 90, 120, 150}));
    const TqChoiceFixture f(mold);
    // Makes sure the mold has a usable fit radius, so the refusals below cannot come from its
    // size.
    ASSERT_GE(f.rect.fitRadiusUm, 1);
    TqPlacedCand out;
    EXPECT_EQ(f.gChoose(out, {}, Mode::Tightness), kChooseNoneFits);
    EXPECT_EQ(f.gChoose(out, {gRect(1, 600000, 0, 100000, 100000)}, Mode::Tightness), kChooseNoneFits);
    // A native mold beside a placed asset mold needs the gate too.
    const TqChoiceFixture native(gBoxMold(200000, 100000, 100000));
    // The native mold stays at index 0, as its rect expects, and the asset mold takes index 1,
    // which the placed rect refers to.
    std::vector<TqMold> both = {native.molds[0], mold};
    EXPECT_EQ(qChooseBestCand(out, native.rect, {gRect(1, 600000, 0, 300000, 200000)}, both, native.rect.fitRadiusUm,
                              native.arm, kSpider, Mode::Tightness, true, nullptr),
              kChooseNoneFits);
}

TEST(CandidateChoice, ScoreTerms) {
    TqPackStateScope scope(2000);
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 100000, 100000)};
    // Touching on the right with the clearance kept: the whole 100 mm side (widened by 2 mm).
    const TqPlacedCand right{102000, 0, 100000, 100000, 0, 0, false};
    EXPECT_NEAR(gContactLengthMm(right, placed), 102.0, 1e-9);
    // Shifted by 102 mm in both directions, the widened rects meet only at a corner point, which
    // has no length.
    const TqPlacedCand corner{102000, 102000, 100000, 100000, 0, 0, false};
    EXPECT_NEAR(gContactLengthMm(corner, placed), 0.0, 1e-9);
    EXPECT_EQ(gContactLengthMm(right, {}), 0.0);
    // The half diagonal of a 600 by 800 mm rect is 500 mm, so its corners lie on the first circle
    // and score 90. A gap of 50 mm costs 50 points and leaves 40; a gap of 200 mm would go below
    // zero and is held at 0.
    EXPECT_DOUBLE_EQ(gCircleBoundaryContactScore({0, 0, 600000, 800000, 0, 0, false}, 500000), 90.0);
    EXPECT_DOUBLE_EQ(gCircleBoundaryContactScore({0, 0, 600000, 800000, 0, 0, false}, 550000), 40.0);
    EXPECT_DOUBLE_EQ(gCircleBoundaryContactScore({0, 0, 600000, 800000, 0, 0, false}, 700000), 0.0);
    // The only neighbour sits at the centre, so the distance to it and the distance from the
    // centre are both 102 mm.
    const double d = 102.0;
    // Gives 91.8 + 61.2 = 153 for the two weighted distances.
    EXPECT_DOUBLE_EQ(gPlacementScore(right, placed, 1000000, TqPlacementScoreMode::kSpread), 0.9 * d + 0.6 * d);
    // With a contact of 102 mm this is 56.1 - 102 + 8.16 = -37.74, so a valid candidate can have a
    // negative score.
    EXPECT_DOUBLE_EQ(gPlacementScore(right, placed, 1000000, TqPlacementScoreMode::kCompact),
                     0.55 * gContactLengthMm(right, placed) - d + 0.08 * d);
}

}  // namespace
}  // namespace candidate_choice_test
