// The geometry policy: what an evaluation writes into a layout result.
#include "layout/evaluation/geometry_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "factory/layout_geometry.h"
#include "layout/options/layout_profile.h"
#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace geometry_policy_test {
namespace {

using namespace zarntest;

// Takes millimetres and stores whole micrometres, cutting off any fraction: gRules(20, 25) gives
// 20000 and 25000.
TqLayoutRuleProfile gRules(double minimumMm, double targetMm) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = static_cast<std::int64_t>(minimumMm * 1000);
    rules.moldToMoldClearanceTargetUm = static_cast<std::int64_t>(targetMm * 1000);
    return rules;
}

// Starts out as a layout already judged feasible, so a test that expects a refusal proves that the
// policy took the verdict back. The allowed and target clearances repeat gRules(20, 25); a test
// using other rules would have to change them here too.
TqLayoutResult gFeasible(std::vector<TqFootprintRect> rects) {
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.placedRects = std::move(rects);
    result.spiderRadiusUm = 3000000;
    result.sphereRadiusUm = 4000000;
    result.clearanceMetrics.minAllowed = 20000;
    result.clearanceMetrics.target = 25000;
    return result;
}

// The molds share one asset through the same pointer, so they differ only by their index in the
// list.
std::vector<TqMold> gImportedMolds(int count) {
    const auto asset = std::make_shared<const zarncli::TqGeometryAsset>(gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
    return std::vector<TqMold>(static_cast<std::size_t>(count), gAssetMold(asset));
}

const TqArmSpec kArm = gStraightArm(6000, 8000);

TEST(GeometryPolicy, ReasonsAreEnglishAndDiagnosticsKeepTheirOrder) {
    std::vector<TqMold> molds = gImportedMolds(6);
    molds[3] = gMissingAssetMold();
    // Molds 2 and 5 overlap; mold 3's asset is missing.
    TqLayoutResult r =
        gFeasible({gRectAt(2, 0, 0, 300, 300), gRectAt(5, 100, 0, 300, 300), gRectAt(3, 1000, 0, 300, 300)});
    const TqGeometryEvaluation e =
        oApplyLayoutGeometryPolicy(r, molds, kArm, gRules(20, 25), nullptr, nullptr, nullptr, false, false);
    // The centres of molds 2 and 5 are 100 mm apart and both are 300 mm wide, so they overlap by
    // 200 mm. Mold 3 stands clear of them.
    EXPECT_EQ(e.pairConflictCount, 1);
    EXPECT_FALSE(r.feasible);
    EXPECT_EQ(r.resultCode, TqLayoutResultCode::Infeasible);
    EXPECT_EQ(r.reason, L"The selected layout does not satisfy the custom 3D geometry contract.");
    // One pair conflict plus one missing asset. The pair counts once here although it produces two
    // diagnostics, one for each of its molds.
    EXPECT_EQ(r.geometryViolationCount, 2);
    // The vectors are compared in order: the missing asset comes first and carries -1 instead of
    // mold 3, then the molds of the pair in ascending order.
    EXPECT_EQ(r.diagnostics, (std::vector<TqLayoutDiagnostic>{
                                 {TqLayoutDiagnosticCode::GeometryAssetMissing, -1, 1},
                                 {TqLayoutDiagnosticCode::GeometryPairConflict, 2, 1},
                                 {TqLayoutDiagnosticCode::GeometryPairConflict, 5, 1},
                             }));
    EXPECT_EQ(r.pairConflictCount, 1);
    EXPECT_EQ(r.missingAssetCount, 1);
    EXPECT_EQ(r.profile.geometryAssetLoads, 2);
    // Only molds 2 and 5 form an asset pair; a mold without its asset has no shape to test against
    // the others.
    EXPECT_EQ(r.profile.geometryAssetAssetPairs, 1);
}

TEST(GeometryPolicy, DeadlineAndFailClosedReasons) {
    const std::vector<TqMold> molds = gImportedMolds(2);
    TqLayoutResult r = gFeasible({gRectAt(0, 0, 0, 300, 300), gRectAt(1, 1000, 0, 300, 300)});
    // Reports an expired deadline at the first poll. The two molds have 700 mm between them, so
    // the refusal comes from the unfinished check and not from a conflict.
    const TqGeometryCancel always = [](const void*) { return true; };
    TqGeometryEvaluation e =
        oApplyLayoutGeometryPolicy(r, molds, kArm, gRules(20, 25), nullptr, always, nullptr, false, false);
    EXPECT_TRUE(e.qDeadlineExpired);
    EXPECT_EQ(r.reason, L"The custom 3D geometry check exceeded its evaluation deadline.");
    EXPECT_EQ(r.diagnostics,
              (std::vector<TqLayoutDiagnostic>{{TqLayoutDiagnosticCode::GeometryDeadlineExpired, -1, 1}}));
    EXPECT_EQ(r.profile.geometryDeadlineSkips, 1);
    // An expired deadline counts as a violation of its own, so an unfinished check cannot look
    // like a clean one.
    EXPECT_EQ(r.geometryViolationCount, 1);

    // A generated L at a catalogue heading beside an imported mold: neither the footprints, the
    // solids, the convex shadow nor the voxel test can decide the pair, so it fails closed.
    TqLayoutResult tight = gFeasible({gRectAt(0, 0, 0, 300, 300), gRectAt(1, 330, 0, 300, 300)});
    std::vector<TqMold> small = gImportedMolds(2);
    const TqLayoutRuleProfile rules = gRules(20, 25);
    const auto generated = std::make_shared<const zarncli::TqGeometryAsset>(gGeneratedAsset(zarncli::TqLPrismDefinition{
        100000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 120000, 90000, 280000, 200000}));
    small[0] = gAssetMold(generated);
    e = oApplyLayoutGeometryPolicy(tight, small, kArm, rules, nullptr, nullptr, nullptr, false, false);
    // A lower bound, as the test depends on the pair staying undecided and not on how often that
    // is counted. The reason differs from the conflict and deadline texts, so a caller can tell
    // the three apart.
    EXPECT_GE(e.voxelInconclusiveCount, 1);
    EXPECT_EQ(tight.reason,
              L"The custom 3D geometry check could not complete (voxel mask budget or input failure) and the layout "
              L"fails closed.");
}

TEST(GeometryPolicy, CertifiedDistanceBecomesTheActualMinimum) {
    TqLayoutResult r = gFeasible({});
    TqNativePairClearance none;
    EXPECT_FALSE(none.qFound);
    // Two native molds at catalogue angles 40 mm apart join the 3D distance.
    const std::vector<TqMold> natives = {gNativeBoxMold(100, 100, 50), gNativeBoxMold(100, 100, 50)};
    TqNativePairClearance native;
    // Centres 140 mm apart less two half widths of 50 mm leave 40 mm, or 40000 um. That is under
    // the 50000 um target, so the pair is also counted as below it.
    oAccumulateNativePairClearance(native, {gRectAt(0, 0, 0, 100, 100), gRectAt(1, 140, 0, 100, 100)}, natives, 50000);
    EXPECT_TRUE(native.qFound);
    EXPECT_EQ(native.minimumUm, 40000);
    EXPECT_EQ(native.belowTargetCount, 1);
    // A native mold at a milli-degree angle belongs to the 3D evaluation.
    TqNativePairClearance skipped;
    // Turning one of the two molds to 12.345 degrees takes the pair out of this count, and with no
    // other pair left qFound stays false. Counting it here as well would enter it twice once the
    // 3D result is joined in.
    oAccumulateNativePairClearance(skipped, {gRectAt(0, 0, 0, 100, 100, 12345), gRectAt(1, 140, 0, 100, 100)}, natives,
                                   50000);
    EXPECT_FALSE(skipped.qFound);

    TqGeometryEvaluation e;
    e.minimumSurfaceDistanceMm = 12.3456;
    // 12.3456 mm is 12345.6 um, which rounds to 12346; plain truncation would give 12345.
    EXPECT_EQ(static_cast<std::int64_t>(std::round(e.minimumSurfaceDistanceMm * 1000.0)), 12346);
    const std::vector<TqMold> molds = gImportedMolds(2);
    // The footprints are 324 - 300 = 24 mm apart, between the minimum of 20 and the target of 25.
    r = gFeasible({gRectAt(0, 0, 0, 300, 300), gRectAt(1, 324, 0, 300, 300)});
    e = oApplyLayoutGeometryPolicy(r, molds, kArm, gRules(20, 25), nullptr, nullptr, nullptr, false, false);
    ASSERT_TRUE(e.qMinimumSurfaceDistanceCertified);
    EXPECT_TRUE(r.feasible);
    // The actual minimum is the clearance level that was proved, not the measured gap: 20 mm holds
    // and 25 mm does not, so 20000 is reported although the footprints are 24 mm apart. The
    // shortfall is then 25000 - 20000 = 5000.
    EXPECT_EQ(r.clearanceMetrics.minimumActual, 20000);
    EXPECT_EQ(r.clearanceMetrics.worstTargetShortfall, 5000);
    EXPECT_EQ(r.clearanceMetrics.relaxedPairCount, 1);
    EXPECT_TRUE(r.clearanceMetrics.qMeetsHardMinimum);
    EXPECT_FALSE(r.clearanceMetrics.qMeetsTarget);
    // Missing the target only relaxes the pair; it is neither a violation nor worth a diagnostic
    // as long as the hard minimum holds.
    EXPECT_TRUE(r.diagnostics.empty());
}

// Piles of native footprints: each pair counts once, found by measuring every pair, and a pile
// of 70,000 on one spot has 70,000 * 69,999 / 2 pairs below the target, past 32 bits.
TEST(GeometryPolicy, NativePairsOfPilesCountAsEveryPairCounts) {
    const std::vector<TqMold> natives = {gNativeBoxMold(100, 100, 50), gNativeBoxMold(60, 40, 50)};
    std::vector<TqFootprintRect> rects;
    // Builds 100 large boxes on one spot and 200 small ones around x = 130 mm. The gap between the
    // piles is 130 - 50 - 30 = 50 mm, or 51 mm for the odd entries, so the three targets fall on
    // different sides of it.
    for (int i = 0; i < 300; ++i) {
        rects.push_back(i % 3 == 0 ? gRectAt(0, 0, 0, 100, 100) : gRectAt(1, 130 + i % 2, 0, 60, 40));
    }
    // Lies 180 - 100 = 80 mm from the large pile, exactly the highest target. A gap equal to the
    // target is not below it, so these pairs must stay uncounted.
    rects.push_back(gRectAt(0, 0, 180, 100, 100));
    rects.push_back(gRectAt(0, 2000, 0, 100, 100));
    rects.push_back(gRectAt(1, 0, 0, 60, 40, 12345));  // the 3D evaluation's pair
    for (const std::int64_t targetUm : {std::int64_t{0}, std::int64_t{30000}, std::int64_t{80000}}) {
        std::int64_t minimum = std::numeric_limits<std::int64_t>::max();
        std::int64_t below = 0;
        for (std::size_t i = 0; i + 1 < rects.size(); ++i) {
            // Both loops stop before the last rect, the one at 12.345 degrees, which the native
            // count leaves out. That rect therefore has to stay last in the list.
            for (std::size_t j = i + 1; j + 1 < rects.size(); ++j) {
                // Overlapping rects count as distance 0, so a target of 0 finds no pair below it.
                const std::int64_t d = std::max<std::int64_t>(gPairClearanceUm(rects[i], rects[j]), 0);
                minimum = std::min(minimum, d);
                below += d < targetUm ? 1 : 0;
            }
        }
        TqNativePairClearance native;
        oAccumulateNativePairClearance(native, rects, natives, targetUm);
        EXPECT_TRUE(native.qFound);
        EXPECT_EQ(native.minimumUm, minimum) << targetUm;
        EXPECT_EQ(native.belowTargetCount, below) << targetUm;
    }

    const std::vector<TqFootprintRect> pile(70000, gRectAt(0, 0, 0, 100, 100));
    TqNativePairClearance piled;
    oAccumulateNativePairClearance(piled, pile, natives, 25000);
    EXPECT_EQ(piled.minimumUm, 0);
    // The expected count comes from the formula n(n - 1) / 2. It is above 2147483647, the largest
    // signed 32-bit value, so belowTargetCount has to be 64 bits wide.
    EXPECT_EQ(piled.belowTargetCount, std::int64_t{2449965000});

    // Beside a custom mold the pile's pairs reach the layout's relaxed pair count, which holds
    // no more than its 32 bits.
    std::vector<TqMold> molds = gImportedMolds(1);
    molds.push_back(natives[0]);
    std::vector<TqFootprintRect> placed(70000, gRectAt(1, 0, 0, 100, 100));
    // The custom mold stands 800 mm from the pile, so it brings the 3D evaluation into play
    // without adding a close pair of its own.
    placed.push_back(gRectAt(0, 0, 1000, 300, 300));
    TqLayoutResult r = gFeasible(placed);
    oApplyLayoutGeometryPolicy(r, molds, kArm, gRules(20, 25), nullptr, nullptr, nullptr, false, false);
    EXPECT_EQ(r.clearanceMetrics.minimumActual, 0);
    // The 2449965000 pairs are held at the largest 32-bit value; wrapping would turn them into a
    // negative count.
    EXPECT_EQ(r.clearanceMetrics.relaxedPairCount, std::numeric_limits<std::int32_t>::max());
}

// A layout edited by hand is evaluated afresh: every counter the evaluation feeds goes back
// to zero, while the search's and the gates' own counts stay.
TEST(GeometryPolicy, ClearingResetsExactlyTheEvaluationsCounters) {
    TqLayoutProfile profile;
    // Fills the counters through the same lists that describe what the evaluation feeds. A new
    // counter is covered by this test only once it is entered in one of them.
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationWrappingCounters) profile.*counter = 3;
    for (const tqlayout::TqProfileCounter counter : tqlayout::kGeometryEvaluationSaturatingCounters) {
        profile.*counter = 4;
    }
    for (const tqlayout::TqProfileTiming timing : tqlayout::kGeometryEvaluationTimings) profile.*timing = 1.5;
    // The cache peak and the overflow flag are set separately from the lists, yet clearing must
    // reset them too.
    profile.geometryVoxelIndexCachePeakBytes = 4096;
    profile.qGeometryProfileCounterOverflow = true;
    TqLayoutProfile kept;
    // Both profiles get the same values in fields that clearing must leave alone. Comparing whole
    // profiles afterwards catches a counter that was not reset as well as one that was reset by
    // mistake.
    for (TqLayoutProfile* p : {&profile, &kept}) {
        p->candidateSearchCalls = 7;
        p->geometryCandidateCount = 5;
        p->geometryDeadlineSkips = 6;
        p->geometryCandidateConstructionMs = 2.0;
        p->geometryShapeProbes = 8;
    }
    oClearTqGeometryEvaluationProfile(profile);
    EXPECT_EQ(profile, kept);
}

TEST(GeometryPolicy, ProfileCountersSaturateAndFlag) {
    TqLayoutProfile profile;
    TqGeometryEvaluation e;
    // 2^33 is 8589934592, four times what the 32-bit profile counter can hold, so it must stop at
    // 2147483647 and raise the overflow flag.
    e.geometryVoxelWorkUnits = std::uint64_t{1} << 33;
    e.voxelIndexCachePeakBytes = 4096;
    e.geometryAnalyticQueries = 7;
    e.geometryAnalyticMs = 1.5;
    e.geometryCandidateConstructionMs = 9.0;
    oAccumulateTqGeometryEvaluationProfile(profile, e);
    EXPECT_EQ(profile.geometryVoxelWorkUnits, 2147483647);
    EXPECT_TRUE(profile.qGeometryProfileCounterOverflow);
    EXPECT_EQ(profile.geometryVoxelIndexCachePeakBytes, 4096);
    EXPECT_EQ(profile.geometryAnalyticQueries, 7);
    EXPECT_EQ(profile.geometryAnalyticMs, 1.5);
    // The 9.0 ms set in the evaluation must not arrive: this timing is one of the fields that
    // clearing keeps, and accumulating an evaluation leaves it alone too.
    EXPECT_EQ(profile.geometryCandidateConstructionMs, 0.0);
}

}  // namespace
}  // namespace geometry_policy_test
