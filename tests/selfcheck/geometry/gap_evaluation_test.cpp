// The gap layout, its evaluation, and the call sequences of the four deadline predicates.
#include "selfcheck/geometry/gap_evaluation.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "layout/options/layout_options.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "support/error_text.h"

namespace zarncli {
namespace gap_evaluation_test {
namespace {

// The answers of `calls` calls of the predicate on the context.
template <typename Context>
std::vector<bool> gAnswers(TqGeometryCancel predicate, Context& context, int calls) {
    std::vector<bool> answers;
    // Each call gets the address of the same context, so a count lowered by one call is seen by
    // the next and the caller can read what is left afterwards.
    for (int i = 0; i < calls; ++i) answers.push_back(predicate(&context));
    return answers;
}

TEST(GeometryGapEvaluation, SecondRectStartsTheGapAfterTheFirst) {
    struct TqCase {
        double gapMm;
        std::int64_t xUm;
    };
    // 0.0625 mm and its neighbours are exact in binary, so their products end in exactly one half.
    const std::vector<TqCase> cases = {{0, 100000},    {-50, 50000},     {10, 110000}, {0.0625, 100063},
                                       {-99.9375, 63}, {-100.0625, -63}, {-100, 0},    {250.25, 350250}};
    // The expected values fix the rounding. A gap of -99.9375 mm puts the second rect at 100000 -
    // 99937.5 = 62.5 um and gives 63, so the sum is rounded: rounding the gap alone to -99938
    // would give 62. At -100.0625 mm, -62.5 becomes -63, so halves go away from zero on both
    // sides.
    for (const TqCase& c : cases) {
        const TqLayoutResult result = gGeometryGapLayout(c.gapMm);
        SCOPED_TRACE(c.gapMm);
        EXPECT_TRUE(result.feasible);
        EXPECT_EQ(result.resultCode, TqLayoutResultCode::Feasible);
        EXPECT_EQ(result.spiderRadiusUm, 5000000);
        EXPECT_EQ(result.sphereRadiusUm, 5000000);
        EXPECT_TRUE(result.placedRects.empty());
        EXPECT_TRUE(result.lowerPlacedRects.empty());
        ASSERT_EQ(result.upperPlacedRects.size(), 2u);
        // The first rect stays at the origin whatever the gap; only the x of the second one moves.
        EXPECT_EQ(result.upperPlacedRects[0], (TqFootprintRect{0, 0, 0, 100000, 100000, 0, false}));
        EXPECT_EQ(result.upperPlacedRects[1], (TqFootprintRect{1, c.xUm, 0, 100000, 100000, 0, false}));
    }
}

TEST(GeometryGapEvaluation, EvaluatesThePairUnderTheProfileAndDeadline) {
    const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(100, 100, 100);
    // Empty braces pass a default rule profile, under which a 10 mm gap is clear. The two null
    // arguments leave the evaluation without a deadline predicate and its context.
    const TqGeometryEvaluation clear = gGeometryGapEvaluation(10, asset, {}, nullptr, nullptr);
    EXPECT_TRUE(clear.qCustomEvaluated);
    EXPECT_TRUE(clear.qCustomFeasible);
    // Both molds share one asset object, yet the count is 2: it goes by mold, not by distinct
    // asset.
    EXPECT_EQ(clear.customAssetCount, 2);
    EXPECT_EQ(clear.pairConflictCount, 0);
    // The shared asset received its identity on the first binding and keeps it.
    const std::string id = asset->assetId;
    EXPECT_FALSE(id.empty());

    // A gap of -50 mm starts the second 100 mm box at 50 mm, so the boxes overlap by half. The one
    // pair is counted once, not once from each side.
    const TqGeometryEvaluation overlapping = gGeometryGapEvaluation(-50, asset, {}, nullptr, nullptr);
    EXPECT_FALSE(overlapping.qCustomFeasible);
    EXPECT_EQ(overlapping.pairConflictCount, 1);

    // With 20 mm required, the 10 mm gap that was clear above becomes a conflict and 30 mm is
    // clear again, which shows that the given profile decides.
    TqLayoutRuleProfile wide;
    wide.moldToMoldClearanceMinUm = 20000;
    wide.moldToMoldClearanceTargetUm = 20000;
    EXPECT_EQ(gGeometryGapEvaluation(10, asset, wide, nullptr, nullptr).pairConflictCount, 1);
    EXPECT_EQ(gGeometryGapEvaluation(30, asset, wide, nullptr, nullptr).pairConflictCount, 0);

    // The gap is the one found clear above, so the infeasible answer comes from the deadline
    // alone.
    const TqGeometryEvaluation expired = gGeometryGapEvaluation(10, asset, {}, qAlwaysGeometryDeadlineExpired, nullptr);
    EXPECT_TRUE(expired.qDeadlineExpired);
    EXPECT_FALSE(expired.qCustomFeasible);

    // A generous count lets the evaluation finish and is lowered by the checks it made.
    std::int32_t checks = 100;
    EXPECT_TRUE(gGeometryGapEvaluation(10, asset, {}, qGeometryDeadlineAfterChecks, &checks).qCustomFeasible);
    // A count below 100 shows that the context reached the predicate. A count above 0 shows that
    // it never ran out, since from zero on the predicate answers true.
    EXPECT_LT(checks, 100);
    EXPECT_GT(checks, 0);
    EXPECT_EQ(asset->assetId, id);
}

TEST(GeometryDeadlinePredicates, CountedPredicatesAnswerInTurn) {
    EXPECT_TRUE(qAlwaysGeometryDeadlineExpired(static_cast<const void*>(nullptr)));

    // A positive count is lowered by one per call and answers false, so 2 gives false, false and
    // then true. At zero or below the answer is true and the count stays put, which is why -3 is
    // still -3 and cannot run further down.
    struct TqCountCase {
        std::int32_t count;
        std::vector<bool> answers;
        std::int32_t left;
    };
    for (const TqCountCase& c :
         std::vector<TqCountCase>{{0, {true, true}, 0}, {2, {false, false, true, true}, 0}, {-3, {true}, -3}}) {
        std::int32_t count = c.count;
        EXPECT_EQ(gAnswers(qGeometryDeadlineAfterChecks, count, static_cast<int>(c.answers.size())), c.answers);
        EXPECT_EQ(count, c.left);
    }

    // An unarmed probe answers false and is left untouched: the call is not counted and the
    // remaining check is not used up.
    TqCandidateDeadlineProbe unarmed{.qArmed = false, .remaining = 1, .calls = 0};
    EXPECT_EQ(gAnswers(qGeometryDeadlineInsideCandidatePredicate, unarmed, 3),
              (std::vector<bool>{false, false, false}));
    EXPECT_EQ(unarmed.calls, 0);
    EXPECT_EQ(unarmed.remaining, 1);
    // The first call uses up the one remaining check and answers false, the second answers true.
    // Both are counted, including the one that reports expiry.
    TqCandidateDeadlineProbe armed{.qArmed = true, .remaining = 1, .calls = 0};
    EXPECT_EQ(gAnswers(qGeometryDeadlineInsideCandidatePredicate, armed, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(armed.calls, 2);
    EXPECT_EQ(armed.remaining, 0);

    // The voxel checks' callback form writes the same context.
    std::int32_t count = 1;
    const TqVoxelCancelCallback voxel = qGeometryDeadlineAfterChecks;
    EXPECT_FALSE(voxel(&count));
    EXPECT_TRUE(voxel(&count));
    const TqVoxelCancelCallback always = qAlwaysGeometryDeadlineExpired;
    EXPECT_TRUE(always(nullptr));
    const TqVoxelCancelCallback candidate = qGeometryDeadlineInsideCandidatePredicate;
    // The probe comes from the block above with nothing remaining, so it answers true at once, and
    // the third counted call shows that this form updates the same fields.
    EXPECT_TRUE(candidate(&armed));
    EXPECT_EQ(armed.calls, 3);

    // The predicates with a context refuse to run without one instead of writing through null.
    for (const TqGeometryCancel predicate :
         {TqGeometryCancel{qGeometryDeadlineAfterChecks}, TqGeometryCancel{qGeometryDeadlineInsideCandidatePredicate},
          TqGeometryCancel{qGeometryExpiresExternalDeadline}}) {
        // The always-expired predicate is not in this list because it needs no context and has
        // just answered true on null.
        EXPECT_EQ(zarntest::gErrorText([predicate] { predicate(nullptr); }),
                  "geometry deadline predicate called without its context");
    }
}

TEST(GeometryDeadlinePredicates, ExternalDeadlineIsMovedIntoThePast) {
    // One hour ahead, so the deadline cannot pass by itself during the test. The LL suffix keeps
    // the product of 3.6e12 in 64 bits.
    const std::int64_t future = tqlayout::gSteadyNowNs() + 3600 * 1000000000LL;

    // Armed but with no deadline to move: the call is still counted and the answer is false.
    TqExternalDeadlineProbe none{.qArmed = true, .deadline = nullptr, .calls = 0};
    EXPECT_FALSE(qGeometryExpiresExternalDeadline(static_cast<const void*>(&none)));
    EXPECT_EQ(none.calls, 1);

    tqlayout::TqSearchDeadline deadline{.qArmed = true, .expiresAtNs = future};
    TqExternalDeadlineProbe unarmed{.qArmed = false, .deadline = &deadline, .calls = 0};
    EXPECT_FALSE(qGeometryExpiresExternalDeadline(static_cast<const void*>(&unarmed)));
    EXPECT_EQ(unarmed.calls, 0);
    EXPECT_EQ(deadline.expiresAtNs, future);
    EXPECT_FALSE(tqlayout::qSearchExpired(&deadline));

    TqExternalDeadlineProbe armed{.qArmed = true, .deadline = &deadline, .calls = 0};
    // Clock readings before and after the call bracket the new expiry, which is the time of the
    // call less 1000000 ns. A call at 5200000 between readings of 5000000 and 5300000 gives
    // 4200000, within 4000000 and 4300000.
    const std::int64_t before = tqlayout::gSteadyNowNs();
    // The predicate answers false even as it moves the deadline, so the expiry shows only through
    // the deadline itself.
    EXPECT_FALSE(qGeometryExpiresExternalDeadline(static_cast<void*>(&armed)));
    EXPECT_EQ(armed.calls, 1);
    EXPECT_GE(deadline.expiresAtNs, before - 1000000);
    EXPECT_LE(deadline.expiresAtNs, tqlayout::gSteadyNowNs() - 1000000);
    EXPECT_TRUE(tqlayout::qSearchExpired(&deadline));

    // A deadline that is not active is moved all the same and stays not passed.
    tqlayout::TqSearchDeadline inactive{.qArmed = false, .expiresAtNs = future};
    // The same armed probe is pointed at another deadline, so its call count goes on to 2.
    armed.deadline = &inactive;
    EXPECT_FALSE(qGeometryExpiresExternalDeadline(static_cast<const void*>(&armed)));
    EXPECT_EQ(armed.calls, 2);
    EXPECT_LT(inactive.expiresAtNs, future);
    EXPECT_FALSE(tqlayout::qSearchExpired(&inactive));
}

}  // namespace
}  // namespace gap_evaluation_test
}  // namespace zarncli
