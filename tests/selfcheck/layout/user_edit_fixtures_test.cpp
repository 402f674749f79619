// The user-edit fixture world and the build-error expectation, the context-change check of the
// authority section, and what the suite's sections report when the base build is refused.
#include "selfcheck/layout/user_edit_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selfcheck/layout/user_edit_authority_sections.h"
#include "selfcheck/layout/user_edit_identity_sections.h"

namespace zarncli {
namespace user_edit_fixtures_test {
namespace {

using Error = TqUserEditBuildError;

// The tests build user-edit documents from a fixture input and layout, then alter copies of them
// to see how the shared checks report each fault. The plain build comes first as the yardstick:
// the later tests rely on it succeeding, since their faults are made by changing one thing in it.
// The expectation helpers append texts to a record the caller owns, and the last test runs whole
// sections on a refused input to see which stop early. No state is kept between tests; each makes
// its own fixtures.
TEST(UserEditFixtureWorld, TheUnchangedWorldBuilds) {
    const TqUserEditBuildResult built = gBuildUserEditFixture(gUserEditFixtureInput(), gUserEditFixtureLayout());
    EXPECT_EQ(built.error, Error::None);
    // An index of -1 means that the build names no binding, and likewise no layout entry.
    EXPECT_EQ(built.bindingIndex, -1);
    EXPECT_EQ(built.layoutIndex, -1);
    EXPECT_FALSE(built.document.documentFingerprint.empty());
}

TEST(UserEditFixtureWorld, OffsetArmKeepsANegativeRiserAndAssetsKeepTheirAngleList) {
    // The riser height passes through unchanged, so -1 arrives as -1 and is not raised to 0.
    EXPECT_EQ(gUserEditFixtureOffsetArm(-1).offsetArmRiserHeightUm, -1);
    EXPECT_EQ(gUserEditFixtureOffsetArm(470000).offsetArmRiserHeightUm, 470000);
    EXPECT_TRUE(gUserEditFixtureAsset('c', "r", {})->orientations.empty());
    // A repeated angle is kept twice, not merged, and an empty list stays empty, so sections can
    // form such assets on purpose.
    const auto repeated = gUserEditFixtureAsset('c', "r", {90000, 90000});
    ASSERT_EQ(repeated->orientations.size(), 2u);
    EXPECT_EQ(repeated->orientations[1].angleMilliDeg, 90000);
    // The character given to the fixture is repeated 64 times to form the asset id, so assets made
    // with different characters have different ids.
    EXPECT_EQ(repeated->assetId, "sha256:" + std::string(64, 'c'));
    // Every call makes new assets, so a section may change one without touching the next.
    EXPECT_NE(gUserEditFixtureMolds()[0].geometryAsset, gUserEditFixtureMolds()[0].geometryAsset);
}

// The failure texts carry the errors as numbers, so the numbers are pinned with their keys.
TEST(UserEditFixtureWorld, BuildErrorNumbersMatchTheirKeys) {
    // The table has gaps: numbers such as 1 to 3 are not pinned here. An enumerator inserted ahead
    // of a listed one shifts its number and fails that row, which warns that the numbers in the
    // failure texts have moved too.
    const std::vector<std::pair<int, std::string>> table = {
        {0, "none"},
        {4, "binding_count_mismatch"},
        {5, "mold_count_mismatch"},
        {8, "duplicate_requested_mold_reference"},
        {10, "requested_authority_missing"},
        {11, "empty_edit_instance_id"},
        {12, "duplicate_edit_instance_id"},
        {13, "empty_mold_type_id"},
        {14, "invalid_request_ordinal"},
        {15, "duplicate_mold_type_ordinal"},
        {16, "duplicate_physical_instance_id"},
        {17, "non_finite_mold_weight"},
        {18, "invalid_mold_weight"},
        {19, "non_finite_arm_maximum_load"},
        {20, "invalid_arm_maximum_load"},
        {21, "placed_rect_representations_mismatch"},
        {22, "invalid_spider_topology"},
        {23, "layout_arm_geometry_mismatch"},
        {24, "active_riser_mismatch"},
        {25, "invalid_layout_index"},
        {26, "duplicate_layout_index"},
        {27, "placed_count_mismatch"},
        {28, "incomplete_layout_partition"},
        {29, "candidate_authority_missing"},
        {30, "candidate_heading_not_licensed"},
        {31, "invalid_unplaced_reason_override"},
        {32, "canonicalization_failed"},
    };
    for (const auto& [number, key] : table) {
        EXPECT_EQ(gTqUserEditBuildErrorKey(static_cast<Error>(number)), key) << number;
    }
}

TEST(UserEditBuildErrorExpectation, AppendsOneTextPerFault) {
    const TqLayoutResult layout = gUserEditFixtureLayout();
    TqUserEditBuildInput emptyId = gUserEditFixtureInput();
    emptyId.runtimeBindings[0].editInstanceId.clear();  // refused naming binding 0

    struct TqCase {
        const char* what;
        TqUserEditBuildInput input;
        Error expected;
        std::int32_t bindingIndex;
        std::int32_t layoutIndex;
        std::vector<std::wstring> texts;
    };
    // The emptyId build is refused with binding index 0 and layout index -1. An expected index of
    // -1 means "do not compare", so the first row passes although the binding index is 0.
    // Expecting 1 and 3 gives both index texts. The unchanged input builds with error 0, so
    // expecting 4 gives the error text alone, even though 5 matches neither index.
    const std::vector<TqCase> cases = {
        {"matching error, indexes not compared", emptyId, Error::EmptyEditInstanceId, -1, -1, {}},
        {"matching error and indexes", emptyId, Error::EmptyEditInstanceId, 0, -1, {}},
        {"wrong error: one text, indexes not looked at",
         gUserEditFixtureInput(),
         Error::BindingCountMismatch,
         5,
         5,
         {L"x: expected error 4, got 0"}},
        {"both indexes wrong",
         emptyId,
         Error::EmptyEditInstanceId,
         1,
         3,
         {L"x: wrong binding index", L"x: wrong layout index"}},
    };
    for (const TqCase& c : cases) {
        TqCliLayoutTestResult record;
        record.title = L"t";
        // The earlier text must survive in front of the new ones, which shows that the helper
        // appends and does not reset the record.
        record.errors = {L"earlier"};
        record.qPassed = true;
        oExpectUserEditBuildError(record, c.input, layout, c.expected, L"x", c.bindingIndex, c.layoutIndex);
        std::vector<std::wstring> expected = {L"earlier"};
        expected.insert(expected.end(), c.texts.begin(), c.texts.end());
        EXPECT_EQ(record.errors, expected) << c.what;
        // The flag stays true even for rows that add texts: the helper leaves the verdict to its
        // caller, which has to derive it from the errors.
        EXPECT_TRUE(record.qPassed) << c.what;
        EXPECT_EQ(record.title, L"t") << c.what;
    }
}

TEST(UserEditContextAuthorityChange, NamesTheFirstStepThatFails) {
    const TqUserEditDocument base =
        gBuildUserEditFixture(gUserEditFixtureInput(), gUserEditFixtureLayout()).document;
    TqUserEditDocument heavier = base;
    // Only the weight in the authority context moves, and the document's stored fingerprints are
    // left as they were built.
    heavier.authorityContext.requestedMolds.at(1).weightKg += 0.25;
    TqUserEditDocument contradicting = base;
    contradicting.layoutContext.radiusUm += 1;  // the context fingerprint refuses it

    TqCliLayoutTestResult record;
    // One record serves all three calls. It must still be empty after the heavier mold, so the two
    // texts compared at the end belong to the unchanged and the contradicting documents, in that
    // order.
    oExpectUserEditContextAuthorityChange(base, record, heavier, L"weight");
    EXPECT_TRUE(record.errors.empty());
    oExpectUserEditContextAuthorityChange(base, record, base, L"unchanged");
    oExpectUserEditContextAuthorityChange(base, record, contradicting, L"refused");
    EXPECT_EQ(record.errors, (std::vector<std::wstring>{L"unchanged did not change context authority",
                                                        L"refused did not change context authority"}));
}

TEST(UserEditContextAuthorityChange, ChangedBuildsNeedNoErrorAndTwoNewFingerprints) {
    const TqUserEditBuildInput input = gUserEditFixtureInput();
    const TqLayoutResult layout = gUserEditFixtureLayout();
    const TqUserEditDocument base = gBuildUserEditFixture(input, layout).document;
    TqLayoutResult solveClearance = layout;
    // One unit more in the solve clearance is enough to give both a new context and a new document
    // fingerprint.
    solveClearance.clearanceMetrics.solveClearance += 1;
    TqLayoutResult refused = layout;
    // The count is set to 0 while the rest of the layout stays, which makes the build fail.
    refused.placedCount = 0;
    EXPECT_TRUE(qUserEditContextAndDocumentChanged(base, gBuildUserEditFixture(input, solveClearance)));
    // Rebuilding from the same input gives the same fingerprints, so this false also shows that
    // the build is repeatable.
    EXPECT_FALSE(qUserEditContextAndDocumentChanged(base, gBuildUserEditFixture(input, layout)));
    EXPECT_FALSE(qUserEditContextAndDocumentChanged(base, gBuildUserEditFixture(input, refused)));
}

// With the base build refused, the sections that read the base stop at their gates with one
// text each, and the two refusal sections, which never read it, run every row.
TEST(UserEditContractSections, ARefusedBaseStopsOnlyTheSectionsThatReadIt) {
    TqUserEditBuildInput corrupted = gUserEditFixtureInput();
    // An empty document id is refused with error 1, ahead of the faults that the refusal rows
    // below plant. That is why their texts read "got 1".
    corrupted.documentId.clear();
    const TqLayoutResult layout = gUserEditFixtureLayout();

    TqUserEditBuildResult base;
    // This call fills base, and the two sections after it read it, so it has to run first. Left as
    // declared, base would not carry the refusal.
    const TqCliLayoutTestResult identity = gUserEditStableIdentitySection(corrupted, layout, base);
    EXPECT_EQ(base.error, Error::InvalidDocumentId);
    EXPECT_EQ(identity.errors, (std::vector<std::wstring>{L"valid fixture was rejected"}));
    EXPECT_FALSE(identity.qPassed);
    EXPECT_EQ(gUserEditAuthorityContextSection(base, corrupted, layout).errors,
              (std::vector<std::wstring>{L"valid authority-context fixture was rejected"}));
    EXPECT_EQ(gUserEditFingerprintSection(base, corrupted, layout).errors,
              (std::vector<std::wstring>{L"valid fingerprint fixture was rejected"}));

    // Every row of both refusal sections fails on the corrupted input, one text each.
    const TqCliLayoutTestResult identities = gUserEditIdentityRefusalSection(corrupted, layout);
    // Seven texts mean that no row stopped the ones after it. A row added to the section, or one
    // that adds a second text, changes this count.
    ASSERT_EQ(identities.errors.size(), 7u);
    EXPECT_EQ(identities.errors.front(), L"empty edit ID: expected error 11, got 1");
    // The last row reports in words of its own and not as an error number, so front and back
    // together cover both kinds of text.
    EXPECT_EQ(identities.errors.back(), L"two absent optional physical IDs were treated as duplicates");
    const TqCliLayoutTestResult ownership = gUserEditOwnershipRefusalSection(corrupted, layout);
    // The ownership section does not take base at all, so the refusal above cannot gate it and all
    // sixteen texts are expected.
    ASSERT_EQ(ownership.errors.size(), 16u);
    EXPECT_EQ(ownership.errors.front(), L"combined/pane result mismatch: expected error 21, got 1");
    EXPECT_EQ(ownership.errors.back(), L"negative arm load cap did not return its named error");
}

}  // namespace
}  // namespace user_edit_fixtures_test
}  // namespace zarncli
