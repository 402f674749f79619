// The exact-angle self-test stage by stage: the fixtures it builds, what each stage hands the
// evaluation and how it reads the record it gets back (hand-made evaluations stand in for the
// real one), the texts of failed checks, and the stage-1 judgement of hand-made records.
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <variant>

#include "factory/mold_orientation.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/exact_angle_selftest.h"
#include "selfcheck/geometry/stage1_exact_shape_test.h"

namespace zarncli {
namespace exact_angle_selftest_test {
namespace {

using TqStrings = std::vector<std::string>;

std::vector<std::string> gLabels(const std::vector<TqExactAngleShapeFixture>& fixtures) {
    std::vector<std::string> labels;
    for (const TqExactAngleShapeFixture& fixture : fixtures) labels.push_back(fixture.label);
    return labels;
}

// The order is relied on: the first two are native, the rest generated, and the tests below pick
// fixtures and erase labels by position.
const TqStrings kFixtureLabels = {
    "native Box",
    "native Cylinder",
    "generated Box",
    "generated upright Cylinder",
    "generated laid-down Cylinder",
    "generated L",
    "generated Triangle",
    "generated Wedge",
    "generated upright Frustum",
    "generated laid-down Frustum",
    "generated drawn polygon",
};

// Eleven shapes on four arm rows give 44 placements, and two imported-neighbour comparisons per
// shape give 22. The nine threshold cases do not depend on the shapes.
TEST(ExactAngleSelfTest, TheLandedGeometryGivesEveryDesignedCountAndNoText) {
    const TqExactAngleGeometrySelfTestResult r = gTqExactAngleGeometrySelfTest();
    EXPECT_EQ(r.failures, TqStrings{});
    EXPECT_EQ(r.shapeCount, 11);
    EXPECT_EQ(r.placementCount, 44);
    EXPECT_EQ(r.conclusiveCount, 44);
    EXPECT_EQ(r.thresholdCaseCount, 9);
    EXPECT_EQ(r.thresholdPassCount, 9);
    EXPECT_EQ(r.mixedCaseCount, 22);
    EXPECT_EQ(r.mixedPassCount, 22);
}

TEST(ExactAngleShapeFixtures, ElevenInTableOrderWithTheirIdentitiesAndExtents) {
    TqExactAngleGeometrySelfTestResult r;
    const std::vector<TqExactAngleShapeFixture> fixtures = gExactAngleShapeFixtures(r, gExactAngleGeneratedShapes());
    // Built without a failure text, so the position in the list can be trusted as the key to the
    // table below.
    EXPECT_EQ(r.failures, TqStrings{});
    EXPECT_EQ(r.shapeCount, 11);
    ASSERT_EQ(gLabels(fixtures), kFixtureLabels);

    struct TqExtentRow {
        std::int64_t x, z, height;
    };
    // Micrometres, one row per label in the same order.
    const TqExtentRow extents[] = {
        {500000, 350000, 300000}, {360000, 360000, 500000}, {500000, 350000, 300000}, {360000, 360000, 500000},
        {500000, 360000, 360000}, {520000, 420000, 300000}, {500000, 420000, 320000}, {500000, 360000, 400000},
        {420000, 420000, 500000}, {500000, 420000, 420000}, {700001, 600001, 250000},
    };
    const std::regex assetId("sha256:[0-9a-f]{64}");
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        SCOPED_TRACE(fixtures[i].label);
        const TqMold& mold = fixtures[i].mold;
        EXPECT_EQ(mold.footprintXUm, extents[i].x);
        EXPECT_EQ(mold.footprintZUm, extents[i].z);
        EXPECT_EQ(mold.heightUm, extents[i].height);
        // Only position 1, the native cylinder, is a circle; generated cylinders and frustums have
        // rectangular footprints.
        EXPECT_EQ(mold.qCircleFootprint, i == 1);
        EXPECT_EQ(qTqMoldAuthorityCircle(mold), i == 1);
        const bool qGenerated = i >= 2;
        EXPECT_EQ(qTqMoldHasUsableGeometryAsset(mold), qGenerated);
        if (!qGenerated) {
            EXPECT_EQ(mold.geometryAsset, nullptr);
            EXPECT_TRUE(mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty());
            // Native molds have no asset, and the checks below read through that pointer.
            continue;
        }
        EXPECT_TRUE(std::regex_match(mold.geometryAssetId, assetId)) << mold.geometryAssetId;
        EXPECT_EQ(mold.geometryAssetRevision, "exact-angle-geometry-selftest");
        ASSERT_NE(mold.geometryAsset, nullptr);
        EXPECT_EQ(mold.geometryAsset->assetId, mold.geometryAssetId);
        EXPECT_TRUE(mold.geometryAsset->analytic.has_value());
        // Generated shapes rest on their analytic description alone, with neither grids nor an
        // orientation table.
        EXPECT_TRUE(mold.geometryAsset->voxelGrids.empty() && mold.geometryAsset->orientations.empty());
    }
}

TEST(ExactAngleShapeFixtures, AnInvalidDefinitionCostsOnlyItsRow) {
    std::vector<TqExactAngleGeneratedShape> rows = gExactAngleGeneratedShapes();
    // Row 0 of the generated shapes is the box; std::get would throw if another definition stood
    // there. A zero span makes the descriptor invalid without any exception.
    std::get<TqBoxDefinition>(rows[0].definition).xSpanUm = 0;
    TqExactAngleGeometrySelfTestResult r;
    const std::vector<TqExactAngleShapeFixture> fixtures = gExactAngleShapeFixtures(r, rows);
    EXPECT_EQ(r.failures, TqStrings{"generated Box did not build a valid analytic descriptor"});
    EXPECT_EQ(r.shapeCount, 10);
    TqStrings expected = kFixtureLabels;
    // Generated row 0 is label 2, because the two native shapes come first.
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(gLabels(fixtures), expected);
}

// Stands in for the descriptor builder: it throws for a wedge and passes every other definition on
// unchanged, so one row alone can fail by exception.
TqAnalyticShapeDescriptor gThrowOnWedge(const TqShapeDefinition& definition, const std::string& id,
                                        const std::string& sha, const std::vector<std::int32_t>& headings) {
    if (std::holds_alternative<TqWedgeDefinition>(definition)) throw std::runtime_error("wedge refused");
    return gBuildTqAnalyticShapeDescriptor(definition, id, sha, headings);
}

TEST(ExactAngleShapeFixtures, ARowThatThrowsCostsOnlyItselfAndTheNextRowsFollow) {
    TqExactAngleGeometrySelfTestResult r;
    const std::vector<TqExactAngleShapeFixture> fixtures =
        gExactAngleShapeFixtures(r, gExactAngleGeneratedShapes(), gThrowOnWedge);
    // The exception's text goes into the failure after the row's label, and the builder carries
    // on.
    EXPECT_EQ(r.failures, TqStrings{"generated Wedge fixture failed: wedge refused"});
    EXPECT_EQ(r.shapeCount, 10);
    TqStrings expected = kFixtureLabels;
    // Label 7 is the wedge; the frustums and the drawn polygon behind it must still be there.
    expected.erase(expected.begin() + 7);
    EXPECT_EQ(gLabels(fixtures), expected);
}

// What the matrix handed the evaluation, and the record the evaluation gives back.
struct TqSeenCall {
    // Layout, arm and rules are stored by value, so they can be read after the matrix has
    // returned.
    TqLayoutResult layout;
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    std::size_t moldCount = 0;
};
std::vector<TqSeenCall> gSeenCalls;
// Every recorded call returns a copy of this, so a test shapes the verdict of all rows by changing
// it beforehand.
TqGeometryEvaluation gHandMade;
// Zero-based number of the one call whose result gets a mask check; -1 matches no call.
int gMaskOnCall = -1;

TqGeometryEvaluation gRecordingEvaluation(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                          const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                          const std::vector<std::int32_t>*, TqGeometryCancel, const void*, bool,
                                          bool) {
    gSeenCalls.push_back({layout, arm, rules, molds.size()});
    TqGeometryEvaluation e = gHandMade;
    // The call has already been stored, so size minus one is its own number and the first call is
    // 0.
    if (static_cast<int>(gSeenCalls.size()) - 1 == gMaskOnCall) e.geometryMask50Checks = 1;
    return e;
}

// The smallest result the matrix counts as conclusive: evaluated, feasible, both boundary
// questions answered as within, and every other counter at its default.
TqGeometryEvaluation gConclusiveEvaluation() {
    TqGeometryEvaluation e;
    e.qCustomEvaluated = true;
    e.qCustomFeasible = true;
    e.geometryAnalyticBoundaryQueries = 2;
    e.geometryAnalyticBoundaryWithin = 2;
    return e;
}

class ExactAngleArmMatrix : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so calls and settings of an earlier one are cleared here
        // before each test.
        gSeenCalls.clear();
        gHandMade = gConclusiveEvaluation();
        gMaskOnCall = -1;
        // Takes the builder's counts and texts, so each test starts its own record from zero.
        TqExactAngleGeometrySelfTestResult scratch;
        fixtures = gExactAngleShapeFixtures(scratch, gExactAngleGeneratedShapes());
    }
    std::vector<TqExactAngleShapeFixture> fixtures;
};

TEST_F(ExactAngleArmMatrix, PlacesOneFootprintPerArmKindAsTheKindSays) {
    TqExactAngleGeometrySelfTestResult r;
    // The native cylinder and the generated laid-down one, four arm rows each, make eight calls.
    oRunExactAngleArmMatrix({fixtures[1], fixtures[4]}, r, gRecordingEvaluation);
    EXPECT_EQ(r.failures, TqStrings{});
    EXPECT_EQ(r.placementCount, 8);
    EXPECT_EQ(r.conclusiveCount, 8);
    ASSERT_EQ(gSeenCalls.size(), 8u);

    for (std::size_t i = 0; i < gSeenCalls.size(); ++i) {
        SCOPED_TRACE(i);
        const TqSeenCall& call = gSeenCalls[i];
        // Rows repeat for each fixture: 0 is straight upper, 1 straight lower, 2 the offset arm
        // without riser and 3 the same arm with a 250 mm riser.
        const std::size_t row = i % 4;
        const bool qStraight = row < 2;
        EXPECT_EQ(call.moldCount, 1u);
        EXPECT_EQ(call.arm.armType, qStraight ? TqArmType::Straight : TqArmType::OffsetArm);
        EXPECT_EQ(call.arm.spiders.size(), qStraight ? 2u : 1u);
        // The arm's single height field stays 0 even in the riser row; the riser shows up in the
        // layout and in the arm's list of heights.
        EXPECT_EQ(call.arm.offsetArmRiserHeightUm, 0);
        EXPECT_EQ(call.layout.spiderRadiusUm, 3000000);
        EXPECT_EQ(call.layout.sphereRadiusUm, 4000000);
        EXPECT_EQ(call.layout.centerGapUm, qStraight ? 1000000 : 0);
        EXPECT_EQ(call.layout.offsetArmRiserHeightUm, row == 3 ? 250000 : 0);
        EXPECT_EQ(call.rules.geometryOracleVersion, L"zarn.geometry.oracle.v2");
        EXPECT_TRUE(call.layout.placedRects.empty());
        // Only row 1 uses the lower spider; the offset rows place their mold on the upper one.
        const std::vector<TqFootprintRect>& placed =
            row == 1 ? call.layout.lowerPlacedRects : call.layout.upperPlacedRects;
        const std::vector<TqFootprintRect>& other =
            row == 1 ? call.layout.upperPlacedRects : call.layout.lowerPlacedRects;
        EXPECT_TRUE(other.empty());
        ASSERT_EQ(placed.size(), 1u);
        const TqFootprintRect& rect = placed[0];
        EXPECT_EQ(rect.moldIndex, 0);
        // Placed off centre and at 45.123 degrees, so neither symmetry nor a quarter turn can hide
        // a wrong position or angle.
        EXPECT_EQ(rect.xUm, 120000);
        EXPECT_EQ(rect.yUm, -80000);
        EXPECT_EQ(rect.angleMilliDeg, 45123);
        // Only the native cylinder is a circle; the generated cylinder is a rectangle.
        EXPECT_EQ(rect.qCircle, i < 4);
        EXPECT_GT(rect.wUm, 0);
        EXPECT_GT(rect.hUm, 0);
    }
    EXPECT_EQ(gSeenCalls[3].arm.offsetArmRiserHeightsUm, std::vector<std::int64_t>{250000});
}

TEST_F(ExactAngleArmMatrix, AMoldWithoutExactAuthorityGetsOneTextAndNoPlacement) {
    // An imported box has grids but no analytic description, so a free angle would first need
    // preparation.
    TqExactAngleShapeFixture imported{"imported box", TqMold{}};
    imported.mold.footprintXUm = imported.mold.footprintZUm = imported.mold.heightUm = 100000;
    oBindGeometryAssetFixture(imported.mold, gGeometryAssetFixture(100, 100, 100));
    ASSERT_EQ(gTqMoldManualAngleCapability(imported.mold).kind, TqMoldManualAngleCapabilityKind::ImportedAnglePreparation);

    // The generated box with the test angle among its published orientations.
    TqExactAngleShapeFixture licensed = fixtures[2];
    licensed.label = "licensing box";
    // The fixtures hold the asset by shared pointer, so it is copied before an orientation is
    // added; the original stays as built.
    auto asset = std::make_shared<TqGeometryAsset>(*licensed.mold.geometryAsset);
    asset->orientations.push_back({45123, "", "", 0});
    licensed.mold.geometryAsset = asset;
    // The mold still has analytic authority by this test, yet the matrix must refuse it because
    // the angle is now listed among its orientations.
    ASSERT_TRUE(qTqMoldHasAnalyticMilliDegreeAuthority(licensed.mold));

    TqExactAngleShapeFixture flat = fixtures[0];
    flat.label = "flat box";
    // No height, which is enough to lose the exact authority.
    flat.mold.heightUm = 0;

    for (const TqExactAngleShapeFixture& fixture : {imported, licensed, flat}) {
        SCOPED_TRACE(fixture.label);
        TqExactAngleGeometrySelfTestResult r;
        oRunExactAngleArmMatrix({fixture}, r, gRecordingEvaluation);
        // One text per mold and not one per arm row, since the check comes before any placement.
        EXPECT_EQ(r.failures, TqStrings{fixture.label + " did not expose its exact 0.001-degree manual authority"});
        EXPECT_EQ(r.placementCount, 0);
        EXPECT_EQ(r.conclusiveCount, 0);
    }
    // None of the three molds reached the evaluation.
    EXPECT_TRUE(gSeenCalls.empty());

    TqExactAngleGeometrySelfTestResult empty;
    oRunExactAngleArmMatrix({}, empty, gRecordingEvaluation);
    EXPECT_EQ(empty.placementCount, 0);
    EXPECT_TRUE(empty.failures.empty());
}

TEST_F(ExactAngleArmMatrix, OneMaskCheckFailsItsRowOnlyAndAnInfeasibleRowKeepsItsCounters) {
    // Only the first call, straight upper, reports a mask check.
    gMaskOnCall = 0;
    TqExactAngleGeometrySelfTestResult r;
    oRunExactAngleArmMatrix({fixtures[0]}, r, gRecordingEvaluation);
    EXPECT_EQ(r.placementCount, 4);
    // All four rows count as placed, but one mask check is enough to make a feasible row
    // inconclusive.
    EXPECT_EQ(r.conclusiveCount, 3);
    EXPECT_EQ(r.failures, TqStrings{"native Box / Straight upper did not stay on conclusive analytic boundary "
                                    "authority: evaluated=1, feasible=1, boundary=2/2/0/0, fallback=0, mask=1/0"});

    gMaskOnCall = -1;
    gHandMade.qCustomFeasible = false;
    // An impossible negative count shows that the text prints the counter as it stands.
    gHandMade.geometryAnalyticBoundaryFallbackQueries = -3;
    TqExactAngleGeometrySelfTestResult infeasible;
    oRunExactAngleArmMatrix({fixtures[0]}, infeasible, gRecordingEvaluation);
    // Every row fails on its own and the matrix does not stop at the first.
    ASSERT_EQ(infeasible.failures.size(), 4u);
    EXPECT_EQ(infeasible.failures[3], "native Box / Offset/L arm with 250 mm riser did not stay on conclusive "
                                      "analytic boundary authority: evaluated=1, feasible=0, boundary=2/2/0/0, "
                                      "fallback=-3, mask=0/0");
}

TEST(ExactAngleThresholdCases, RecordCountsEveryCaseAndWritesTheFailureText) {
    TqExactAngleGeometrySelfTestResult r;
    TqGeometryEvaluation e;
    e.geometryAnalyticQueries = 1;
    e.geometryAnalyticNotClear = 1;
    e.geometryAnalyticBoundaryQueries = 4;
    e.geometryAnalyticBoundaryWithin = 4;
    // The same evaluation goes in twice, and the last argument alone decides: true counts a pass,
    // false adds a text. It is the outcome of the case, not the expected feasibility, since this
    // first call passes with an infeasible result.
    oRecordExactAngleThresholdCase(r, "circle clearance minus 1 um", e, true);
    oRecordExactAngleThresholdCase(r, "circle clearance equality", e, false);
    EXPECT_EQ(r.thresholdCaseCount, 2);
    EXPECT_EQ(r.thresholdPassCount, 1);
    // The pair figures start with the queries and have the not-clear count third, so one query
    // that was not clear reads 1/0/1/0.
    EXPECT_EQ(r.failures, TqStrings{"circle clearance equality was not conclusive: feasible=0, pair=1/0/1/0, "
                                    "boundary=4/4/0/0, fallback=0/0, mask=0/0"});
}

// The real evaluation, with one boundary question handed to the fallback path.
TqGeometryEvaluation gWithBoundaryFallback(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                           const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                           const std::vector<std::int32_t>* requested, TqGeometryCancel cancel,
                                           const void* context, bool qShadow, bool qImported) {
    TqGeometryEvaluation e =
        gEvaluateLayoutGeometry(layout, molds, arm, rules, requested, cancel, context, qShadow, qImported);
    // Verdict and all other counters stay as the real evaluation gave them, so this one counter
    // must be what fails a case.
    ++e.geometryAnalyticBoundaryFallbackQueries;
    return e;
}

TEST(ExactAngleThresholdCases, ARightVerdictThroughABoundaryFallbackStillFails) {
    TqExactAngleGeometrySelfTestResult r;
    oRunExactAngleThresholdCases(r, gWithBoundaryFallback);
    EXPECT_EQ(r.thresholdCaseCount, 9);
    // All nine cases run and none passes, although the geometry was judged as before.
    EXPECT_EQ(r.thresholdPassCount, 0);
    ASSERT_EQ(r.failures.size(), 9u);
    EXPECT_EQ(r.failures[0], "circle clearance minus 1 um was not conclusive: feasible=0, pair=1/0/1/0, "
                             "boundary=4/4/0/0, fallback=0/1, mask=0/0");
    // Here one pair had already used the pair fallback: two queries, one clear and one handed on.
    // The added boundary fallback is the second figure in "fallback=1/1".
    EXPECT_EQ(r.failures[8], "45.123-degree box clearance above the boundary was not conclusive: feasible=1, "
                             "pair=2/1/0/1, boundary=4/4/0/0, fallback=1/1, mask=0/0");
}

// The real evaluation with the two mixed pair kinds swapped.
TqGeometryEvaluation gWithPairKindsSwapped(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                           const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                           const std::vector<std::int32_t>* requested, TqGeometryCancel cancel,
                                           const void* context, bool qShadow, bool qImported) {
    TqGeometryEvaluation e =
        gEvaluateLayoutGeometry(layout, molds, arm, rules, requested, cancel, context, qShadow, qImported);
    // A result with one generated-imported pair now reports one native-imported pair and the
    // reverse, while feasibility and the other counters are untouched.
    std::swap(e.geometryNativeImportedPairs, e.geometryGeneratedImportedPairs);
    return e;
}

// Stands in for the grid maker: it reports failure and leaves the grid as it was passed in.
bool qNoGrid(TqGeometryVoxelGrid&, const TqMold&, std::uint32_t) { return false; }

class ExactAngleMixedAuthority : public ::testing::Test {
protected:
    void SetUp() override {
        TqExactAngleGeometrySelfTestResult scratch;
        const std::vector<TqExactAngleShapeFixture> all =
            gExactAngleShapeFixtures(scratch, gExactAngleGeneratedShapes());
        // One native and one generated box, so both kinds of mixed pair occur.
        fixtures = {all[0], all[2]};
    }
    std::vector<TqExactAngleShapeFixture> fixtures;
};

TEST_F(ExactAngleMixedAuthority, NativeAndGeneratedFixturesCountTheirOwnPairKind) {
    TqExactAngleGeometrySelfTestResult r;
    oRunExactAngleMixedAuthority(fixtures, r);
    EXPECT_EQ(r.failures, TqStrings{});
    // Each of the two fixtures is compared twice, once for a clear neighbour and once for one that
    // must fail closed.
    EXPECT_EQ(r.mixedCaseCount, 4);
    EXPECT_EQ(r.mixedPassCount, 4);

    TqExactAngleGeometrySelfTestResult swapped;
    oRunExactAngleMixedAuthority(fixtures, swapped, gWithPairKindsSwapped);
    EXPECT_EQ(swapped.mixedCaseCount, 4);
    // Feasibility is still right in all four comparisons; the pair landing under the wrong kind is
    // enough to fail them.
    EXPECT_EQ(swapped.mixedPassCount, 0);
    // In the clear case the analytic query settles the pair: 1/1/0/0 and no voxel check. In the
    // fail-closed case the query is handed on, so fallback and voxel both read 1 and the layout is
    // infeasible.
    EXPECT_EQ(swapped.failures,
              (TqStrings{"native Box / imported neighbor / certified clear diverged: feasible=1, pairs=0/1, "
                         "analytic=1/1/0/0, fallback=0, voxel=0, mask=0/0",
                         "native Box / imported neighbor / fail closed diverged: feasible=0, pairs=0/1, "
                         "analytic=1/0/0/1, fallback=1, voxel=1, mask=0/0",
                         "generated Box / imported neighbor / certified clear diverged: feasible=1, pairs=1/0, "
                         "analytic=1/1/0/0, fallback=0, voxel=0, mask=0/0",
                         "generated Box / imported neighbor / fail closed diverged: feasible=0, pairs=1/0, "
                         "analytic=1/0/0/1, fallback=1, voxel=1, mask=0/0"}));
}

TEST_F(ExactAngleMixedAuthority, GridsThatFailToBuildFailEveryComparison) {
    TqExactAngleGeometrySelfTestResult r;
    oRunExactAngleMixedAuthority(fixtures, r, gEvaluateLayoutGeometry, qNoGrid);
    // A comparison is counted even when its grids could not be made, so the loss shows as 4
    // against 0.
    EXPECT_EQ(r.mixedCaseCount, 4);
    EXPECT_EQ(r.mixedPassCount, 0);
    ASSERT_EQ(r.failures.size(), 4u);
    // Only the shared wording is checked, not the counters inside the text.
    for (const std::string& text : r.failures) EXPECT_NE(text.find(" diverged: feasible="), std::string::npos);

    TqExactAngleGeometrySelfTestResult empty;
    // No fixtures means no comparisons and no failure; a shortfall like this shows only in the
    // counts that the judgement compares.
    oRunExactAngleMixedAuthority({}, empty);
    EXPECT_EQ(empty.mixedCaseCount, 0);
    EXPECT_TRUE(empty.failures.empty());
}

// The figures of a full, successful run with no texts; each judgement case starts from these and
// changes what it needs.
TqExactAngleGeometrySelfTestResult gDesignedCounts() {
    TqExactAngleGeometrySelfTestResult r;
    r.shapeCount = 11;
    r.placementCount = r.conclusiveCount = 44;
    r.thresholdCaseCount = r.thresholdPassCount = 9;
    r.mixedCaseCount = r.mixedPassCount = 22;
    return r;
}

TEST(Stage1ExactShapeJudgement, PassesOnlyOnNoTextAndTheDesignedCounts) {
    const std::wstring prefix = L"the shared exact-angle matrix reported ";
    struct TqCase {
        const char* name;
        // A plain function pointer, which the lambdas convert to because they capture nothing.
        void (*change)(TqExactAngleGeometrySelfTestResult&);
        std::vector<std::wstring> errors;
    };
    // Eight of eight thresholds still fails, since counts are compared with the designed figures
    // and not only with each other. Texts alone fail too, without a summary line when the counts
    // are right.
    const TqCase cases[] = {
        {"designed", [](TqExactAngleGeometrySelfTestResult&) {}, {}},
        {"eight thresholds",
         [](TqExactAngleGeometrySelfTestResult& r) { r.thresholdCaseCount = r.thresholdPassCount = 8; },
         {prefix + L"shapes=11, placements=44, conclusive=44, thresholds=8/8, mixed=22/22"}},
        {"one refused shape",
         [](TqExactAngleGeometrySelfTestResult& r) {
             // One shape fewer takes four placements and two comparisons with it: 40 and 20. The
             // text comes first and the summary of the counts after it.
             r.failures = {"generated Box did not build a valid analytic descriptor"};
             r.shapeCount = 10;
             r.placementCount = r.conclusiveCount = 40;
             r.mixedCaseCount = r.mixedPassCount = 20;
         },
         {L"generated Box did not build a valid analytic descriptor",
          prefix + L"shapes=10, placements=40, conclusive=40, thresholds=9/9, mixed=20/20"}},
        {"one comparison diverged", [](TqExactAngleGeometrySelfTestResult& r) { r.mixedPassCount = 21; },
         {prefix + L"shapes=11, placements=44, conclusive=44, thresholds=9/9, mixed=22/21"}},
        {"negative count", [](TqExactAngleGeometrySelfTestResult& r) { r.shapeCount = -1; },
         {prefix + L"shapes=-1, placements=44, conclusive=44, thresholds=9/9, mixed=22/22"}},
        {"two texts, widened in order",
         [](TqExactAngleGeometrySelfTestResult& r) { r.failures = {"caf\xc3\xa9 \xe2\x88\x85", "bad \xff byte"}; },
         {L"caf\u00e9 \u2205", L"bad ? byte"}},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy of the designed figures.
        TqExactAngleGeometrySelfTestResult r = gDesignedCounts();
        c.change(r);
        const TqCliLayoutTestResult judged = gStage1ExactShapeArmMatrixJudgement(r);
        EXPECT_EQ(judged.title, L"Stage 1 free-angle exact shapes cover both spiders, arm types, riser, and mount");
        // Texts are widened from UTF-8 in their order, and a byte that is not valid there, such as
        // 0xff, becomes a question mark instead of dropping the text.
        EXPECT_EQ(judged.errors, c.errors);
        // The judgement passes exactly when it has nothing to report.
        EXPECT_EQ(judged.qPassed, c.errors.empty());
    }
}

}  // namespace
}  // namespace exact_angle_selftest_test
}  // namespace zarncli
