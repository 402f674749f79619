// The transaction worlds: every base document builds, the three-mold world stands as the
// transaction checks rely on, the soft-target gap is exactly between the hard minimum and the
// target, and the violation question looks at every entry.
#include "selfcheck/layout/user_edit_transaction_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "selfcheck/layout/user_edit_transaction_sections.h"

namespace zarncli {
namespace user_edit_transaction_fixtures_test {
namespace {

// Calls each fixture once and checks what they have in common; a new fixture needs its own row
// here.
TEST(UserEditTransactionFixtures, EveryBaseDocumentBuilds) {
    // The lambdas fix the arguments of the fixtures that take some, so that all rows share one
    // signature.
    const std::vector<std::pair<const char*, std::function<TqUserEditTransactionInput()>>> fixtures = {
        {"three molds", [] { return gUserEditTransactionFixture(0.0, false); }},
        {"three molds, load cap", [] { return gUserEditTransactionFixture(2.5, false); }},
        {"three molds, overhang", [] { return gUserEditTransactionFixture(0.0, true); }},
        {"custom straight, lowered grids", [] { return gUserEditCustomTransactionFixture(false, true); }},
        {"custom offset", [] { return gUserEditCustomTransactionFixture(true, false); }},
        {"custom pair", gUserEditCustomPairTransactionFixture},
        {"soft target", gUserEditSoftTargetInconclusiveFixture},
        {"ledger cap", gUserEditLedgerCapTransactionFixture},
    };
    for (const auto& [label, fixture] : fixtures) {
        const TqUserEditTransactionInput input = fixture();
        EXPECT_FALSE(input.baseDocument.documentFingerprint.empty()) << label;
        // Bindings and instances must agree in number, or an instance would be left without a
        // runtime mold.
        EXPECT_EQ(input.baseDocument.instances.size(), input.runtimeBindings.size()) << label;
        // The fixtures leave the expected fingerprint unset; a check that wants one has to fill it
        // in.
        EXPECT_FALSE(input.expectedProposalFingerprint.has_value()) << label;
    }
}

TEST(UserEditTransactionFixtures, ThreeMoldWorldStagesEditAOnly) {
    const TqUserEditTransactionInput input = gUserEditTransactionFixture(0.0, false);
    const TqUserEditDocument& document = input.baseDocument;
    ASSERT_EQ(document.instances.size(), 3u);
    // Compared in order and deliberately unsorted: a check that mixes up position and factory
    // index cannot pass by chance.
    EXPECT_EQ(input.targetFactoryIndexes, (std::vector<std::int32_t>{17, 4, 29}));
    EXPECT_EQ(input.operation.kind, TqUserEditOperationKind::SetAsideInstance);
    // The kind is preset but no instance is named, so a check has to choose its instance before it
    // runs the operation.
    EXPECT_TRUE(input.operation.editInstanceId.empty());

    const TqUserEditInstance* staged = gUserEditInstance(document, "edit-a");
    // ASSERT and not EXPECT, as the pointer is dereferenced next.
    ASSERT_NE(staged, nullptr);
    EXPECT_EQ(staged->state, TqUserEditInstanceState::Staged);
    // A staged instance has a reason and no pose; the placed ones below have a pose.
    EXPECT_FALSE(staged->pose.has_value());
    EXPECT_EQ(staged->unplacedReason, TqUserEditUnplacedReason::SolverUnplaced);
    // The two placed molds lie mirrored about x = 0, their poses 600 mm apart.
    for (const auto& [id, xUm] : std::vector<std::pair<std::string, std::int64_t>>{{"edit-z", -300000}, {"edit-m", 300000}}) {
        const TqUserEditInstance* placed = gUserEditInstance(document, id);
        ASSERT_NE(placed, nullptr) << id;
        EXPECT_EQ(placed->state, TqUserEditInstanceState::Candidate) << id;
        ASSERT_TRUE(placed->pose.has_value()) << id;
        EXPECT_EQ(placed->pose->side, TqUserEditSide::Upper) << id;
        EXPECT_EQ(placed->pose->xUm, xUm) << id;
    }
    // The two other arguments reach the arm and the rules only.
    EXPECT_EQ(gUserEditTransactionFixture(2.5, false).arm.maxLoadWeightKg, 2.5);
    EXPECT_TRUE(gUserEditTransactionFixture(0.0, true).rules.qAllowOverhangWithinEnvelope);
}

TEST(UserEditTransactionFixtures, SoftTargetGapLiesBetweenMinimumAndTarget) {
    const TqUserEditTransactionInput input = gUserEditSoftTargetInconclusiveFixture();
    ASSERT_EQ(input.targetMolds.size(), 2u);
    std::int64_t extents[2][3] = {};
    for (std::size_t i = 0; i < 2; ++i) {
        // Fills one row per mold, at orientation 0. The gap below reads these numbers, so a failed
        // call has to stop the test.
        ASSERT_TRUE(qTqMoldAuthorityExtentsAtOrientation(input.targetMolds[i], 0, extents[i][0], extents[i][1],
                                                         extents[i][2], nullptr, false));
    }
    EXPECT_EQ(extents[0][0], extents[1][0]);
    EXPECT_EQ(extents[0][1], extents[1][1]);
    const TqUserEditInstance* placed = gUserEditInstance(input.baseDocument, "edit-soft-a");
    ASSERT_NE(placed, nullptr);
    ASSERT_TRUE(placed->pose.has_value());
    ASSERT_TRUE(input.operation.pose.has_value());
    // Distance between the two poses less half of each mold's x extent. With extents of 300000 and
    // poses 350000 apart this gives 350000 - 150000 - 150000 = 50000. The halves are integer
    // divisions, so an odd extent would add a micrometre to the gap.
    const std::int64_t gapUm = input.operation.pose->xUm - placed->pose->xUm - extents[0][0] / 2 - extents[1][0] / 2;
    EXPECT_EQ(gapUm, 50000);
    // 40000 < 50000 < 100000: the gap meets the hard minimum and misses the target. Changing one
    // of the three numbers can move the fixture out of that range.
    EXPECT_EQ(input.rules.moldToMoldClearanceMinUm, 40000);
    EXPECT_EQ(input.rules.moldToMoldClearanceTargetUm, 100000);
    // The extra word makes the first grid of each asset unreadable, and each mold has its own asset.
    EXPECT_NE(input.targetMolds[0].geometryAsset, input.targetMolds[1].geometryAsset);
}

// The answer is asked for on an empty list, on one entry that does not match and on three entries.
TEST(UserEditTransactionFixtures, ViolationQuestionLooksAtEveryEntry) {
    TqUserEditStrictAssessment assessment;
    EXPECT_FALSE(qUserEditHasViolation(assessment, TqUserEditViolationCode::SolidOverlap));
    assessment.violations.push_back({TqUserEditViolationCode::SpiderBoundary, {"edit-a"}, 1});
    EXPECT_FALSE(qUserEditHasViolation(assessment, TqUserEditViolationCode::SolidOverlap));
    // The overlap ends up in the middle of three entries, so a search that looked only at the
    // first or the last one would miss it.
    assessment.violations.push_back({TqUserEditViolationCode::SolidOverlap, {"edit-a", "edit-m"}, 1});
    assessment.violations.push_back({TqUserEditViolationCode::ArmMaximumLoad, {}, 1});
    EXPECT_TRUE(qUserEditHasViolation(assessment, TqUserEditViolationCode::SolidOverlap));
    EXPECT_TRUE(qUserEditHasViolation(assessment, TqUserEditViolationCode::SpiderBoundary));
    // A code that was not added must stay false even with a filled list.
    EXPECT_FALSE(qUserEditHasViolation(assessment, TqUserEditViolationCode::RotationEnvelope));
}

}  // namespace
}  // namespace user_edit_transaction_fixtures_test
}  // namespace zarncli
