// The 3D evaluation of a layout: what it skips, how it counts assets, the boundary checks, the
// pair loop, deadlines and the proved clearance level.
#include "layout/evaluation/layout_geometry_eval.h"

#include <gtest/gtest.h>

#include <limits>

#include "factory/mold_orientation.h"

#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace layout_geometry_eval_test {
namespace {

using namespace zarntest;

std::shared_ptr<const zarncli::TqGeometryAsset> gBoxAsset() {
    return std::make_shared<const zarncli::TqGeometryAsset>(gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
}

TqLayoutRuleProfile gRules(double minimumMm, double targetMm, bool qOverhang = false) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = static_cast<std::int64_t>(minimumMm * 1000);
    rules.moldToMoldClearanceTargetUm = static_cast<std::int64_t>(targetMm * 1000);
    rules.qAllowOverhangWithinEnvelope = qOverhang;
    return rules;
}

TqLayoutResult gLayout(std::vector<TqFootprintRect> upper, std::vector<TqFootprintRect> lower = {},
                       double spiderRadiusMm = 3000) {
    TqLayoutResult result;
    result.upperPlacedRects = std::move(upper);
    result.lowerPlacedRects = std::move(lower);
    result.spiderRadiusUm = static_cast<std::int64_t>(spiderRadiusMm * 1000);
    result.sphereRadiusUm = 4000000;
    return result;
}

TqGeometryEvaluation gEvaluate(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                               const TqLayoutRuleProfile& rules, const std::vector<std::int32_t>* counts = nullptr,
                               const TqArmSpec& arm = gStraightArm(6000, 8000), TqGeometryCancel cancel = nullptr,
                               const void* context = nullptr) {
    return gEvaluateLayoutGeometry(layout, molds, arm, rules, counts, cancel, context, false, false);
}

void oExpectUntouched(const TqGeometryEvaluation& e) {
    EXPECT_FALSE(e.qCustomEvaluated);
    EXPECT_FALSE(e.qCustomFeasible);
    EXPECT_EQ(e.customAssetCount + e.assetIssueCount + e.pairConflictCount + e.geometryBoundsChecks +
                  e.geometryNativeNativePairs + e.geometryEnvelopeChecks,
              0);
}

TEST(LayoutGeometryEvaluation, PlainNativeLayoutsAndEmptyLayoutsAreNotEvaluated) {
    const std::vector<TqMold> molds = {gNativeBoxMold(300, 200, 100), gNativeRoundMold(200, 100)};
    oExpectUntouched(gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 200, 0), gRectAt(0, 400, 0, 200, 300, 90000),
                                        gRectAt(1, -400, 0, 200, 200, 0, true)}),
                               molds, gRules(20, 25)));
    oExpectUntouched(gEvaluate(gLayout({}), molds, gRules(20, 25)));
}

TEST(LayoutGeometryEvaluation, MissingAssetsCountByFootprintOrByRequestedUnits) {
    const std::vector<TqMold> molds = {gMissingAssetMold()};
    const TqLayoutResult layout = gLayout({gRectAt(0, 0, 0, 300, 300), gRectAt(0, 500, 0, 300, 300)});
    TqGeometryEvaluation e = gEvaluate(layout, molds, gRules(20, 25));
    EXPECT_EQ(e.missingAssetCount, 2);
    EXPECT_EQ(e.assetIssueCount, 2);
    EXPECT_TRUE(e.qCustomEvaluated);
    EXPECT_FALSE(e.qCustomFeasible);
    const std::vector<std::int32_t> counts = {5};
    e = gEvaluate(layout, molds, gRules(20, 25), &counts);
    EXPECT_EQ(e.missingAssetCount, 5);
    EXPECT_EQ(e.assetIssueCount, 5);
    EXPECT_FALSE(e.qCustomFeasible);
    // A footprint of no mold is invalid but no asset issue.
    e = gEvaluate(gLayout({gRectAt(7, 0, 0, 300, 300), gRectAt(0, 500, 0, 300, 300)}), molds, gRules(20, 25));
    EXPECT_EQ(e.invalidAssetCount, 1);
    EXPECT_EQ(e.assetIssueCount, 1);
}

TEST(LayoutGeometryEvaluation, DifferentSpidersAreNeverPaired) {
    const std::vector<TqMold> molds = {gAssetMold(gBoxAsset())};
    const TqGeometryEvaluation e =
        gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 300)}, {gRectAt(0, 0, 0, 300, 300)}), molds, gRules(20, 25));
    EXPECT_EQ(e.customAssetCount, 2);
    EXPECT_EQ(e.geometryAssetAssetPairs, 0);
    EXPECT_EQ(e.geometryBoundsChecks, 0);
    EXPECT_TRUE(e.qCustomFeasible);
    EXPECT_FALSE(e.qMinimumSurfaceDistanceCertified);
}

TEST(LayoutGeometryEvaluation, SpiderAndEnvelopeChecks) {
    const std::vector<TqMold> molds = {gAssetMold(gBoxAsset())};
    // Reaching 1150 mm from the axis: outside a 1000 mm spider, inside the 4000 mm sphere.
    const TqLayoutResult out = gLayout({gRectAt(0, 1000, 0, 300, 300)}, {}, 1000);
    TqGeometryEvaluation e = gEvaluate(out, molds, gRules(20, 25));
    EXPECT_EQ(e.spiderConflictCount, 1);
    EXPECT_EQ(e.spiderConflictMoldIndexes, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(e.envelopeConflictCount, 0);
    EXPECT_EQ(e.geometryEnvelopeChecks, 1);
    EXPECT_FALSE(e.qCustomFeasible);
    e = gEvaluate(out, molds, gRules(20, 25, true));
    EXPECT_EQ(e.spiderConflictCount, 0);
    EXPECT_TRUE(e.qCustomFeasible);

    // Beyond a sphere of 500 mm: an envelope conflict on a straight arm; on an offset arm whose
    // envelope is not valid nothing is checked.
    TqLayoutResult small = gLayout({gRectAt(0, 1000, 0, 300, 300)}, {}, 3000);
    small.sphereRadiusUm = 500000;
    e = gEvaluate(small, molds, gRules(20, 25, true));
    EXPECT_EQ(e.envelopeConflictCount, 1);
    TqArmSpec offset;
    offset.armType = TqArmType::OffsetArm;
    e = gEvaluate(small, molds, gRules(20, 25, true), nullptr, offset);
    EXPECT_EQ(e.envelopeConflictCount, 0);
    EXPECT_EQ(e.geometryEnvelopeChecks, 1);
}

TEST(LayoutGeometryEvaluation, DeadlineInTheFirstBoundaryCheckCertifiesNothing) {
    const std::vector<TqMold> molds = {gAssetMold(gBoxAsset())};
    // The builder polls once per footprint; the boundary walk then meets the deadline.
    struct Countdown {
        mutable int calls = 0;
    } countdown;
    const TqGeometryCancel cancel = [](const void* context) {
        return ++static_cast<const Countdown*>(context)->calls > 2;
    };
    const TqGeometryEvaluation e =
        gEvaluate(gLayout({gRectAt(0, 1000, 0, 300, 300), gRectAt(0, 0, 0, 300, 300)}, {}, 1000), molds, gRules(20, 25),
                  nullptr, gStraightArm(6000, 8000), cancel, &countdown);
    EXPECT_TRUE(e.qDeadlineExpired);
    EXPECT_FALSE(e.qCustomFeasible);
    EXPECT_EQ(e.geometryBoundsChecks, 0);
    EXPECT_EQ(e.geometryAssetAssetPairs, 0);
    EXPECT_EQ(e.minimumSurfaceDistanceMm, 0.0);
    EXPECT_FALSE(e.qMinimumSurfaceDistanceCertified);
    EXPECT_EQ(e.voxelInconclusiveCauses[4], 1);
}

TEST(LayoutGeometryEvaluation, ConflictListsAndProvedLevels) {
    const auto asset = gBoxAsset();
    const std::vector<TqMold> molds = {gAssetMold(asset), gAssetMold(asset), gAssetMold(asset)};
    // Mold 0 overlaps both others; 1 and 2 are 100 mm apart.
    TqGeometryEvaluation e =
        gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 300), gRectAt(1, 200, 0, 300, 300), gRectAt(2, -200, 0, 300, 300)}),
                  molds, gRules(20, 25));
    EXPECT_EQ(e.pairConflictCount, 2);
    EXPECT_EQ(e.pairConflictMoldIndexes, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(e.minimumSurfaceDistanceMm, 0.0);

    struct Level {
        double apartMm;
        double levelMm;
    };
    // Between the grids' boxes the gap is the distance less 300 mm and both 1 mm allowances.
    for (const Level& level : {Level{400, 25}, Level{324, 20}}) {
        e = gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 300), gRectAt(1, level.apartMm, 0, 300, 300)}), molds,
                      gRules(20, 25));
        EXPECT_TRUE(e.qCustomFeasible) << level.apartMm;
        EXPECT_EQ(e.minimumSurfaceDistanceMm, level.levelMm) << level.apartMm;
        EXPECT_TRUE(e.qMinimumSurfaceDistanceCertified);
        EXPECT_EQ(e.rawMinimumSurfaceDistanceMm, level.levelMm);
    }
}

TEST(LayoutGeometryEvaluation, NativeMoldsAtMilliDegreesAreCheckedAnalytically) {
    const std::vector<TqMold> molds = {gNativeBoxMold(300, 200, 100), gNativeBoxMold(300, 200, 100)};
    TqGeometryEvaluation e =
        gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 200, 12345), gRectAt(1, 600, 0, 300, 200, 0)}), molds, gRules(20, 25));
    EXPECT_TRUE(e.qCustomEvaluated);
    EXPECT_TRUE(e.qCustomFeasible);
    EXPECT_EQ(e.geometryNativeNativePairs, 1);
    EXPECT_GE(e.geometryAnalyticQueries, 1);
    EXPECT_EQ(e.minimumSurfaceDistanceMm, 25.0);
    e = gEvaluate(gLayout({gRectAt(0, 0, 0, 300, 200, 12345), gRectAt(1, 310, 0, 300, 200, 0)}), molds, gRules(20, 25));
    EXPECT_EQ(e.pairConflictCount, 1);
    EXPECT_FALSE(e.qCustomFeasible);
}

// Piles of plain native footprints (no shape of their own) around shaped molds on both spiders:
// without a deadline their pairs are counted in bulk, and the evaluation must come out as the
// one that checks every pair, which a deadline that never passes makes it do.
TEST(LayoutGeometryEvaluation, PlainPairsCountedInBulkMatchEveryPairChecked) {
    const auto asset = gBoxAsset();
    const std::vector<TqMold> molds = {gNativeBoxMold(100, 100, 100), gNativeBoxMold(300, 200, 100),
                                       gAssetMold(asset)};
    std::vector<TqFootprintRect> upper;
    std::vector<TqFootprintRect> lower;
    for (int i = 0; i < 40; ++i) upper.push_back(gRectAt(0, i % 3 == 0 ? 0 : 500, 0, 100, 100));
    upper.insert(upper.begin() + 7, gRectAt(2, 0, 330, 300, 300));           // shaped, 15 mm from the pile
    upper.insert(upper.begin() + 20, gRectAt(1, -600, 0, 300, 200, 12345));  // a native at a milli-degree
    upper.push_back(gRectAt(2, 322, 330, 300, 300));  // shaped, within the target of the first
    for (int i = 0; i < 25; ++i) lower.push_back(gRectAt(0, 0, 900, 100, 100));
    lower.insert(lower.begin() + 3, gRectAt(2, 0, 0, 300, 300));
    const TqLayoutResult layout = gLayout(upper, lower);
    const TqGeometryCancel never = [](const void*) { return false; };
    const TqGeometryEvaluation bulk = gEvaluate(layout, molds, gRules(20, 25));
    const TqGeometryEvaluation each = gEvaluate(layout, molds, gRules(20, 25), nullptr, gStraightArm(6000, 8000), never);
    // Natives on one spider: 41 above and 25 below.
    EXPECT_EQ(bulk.geometryNativeNativePairs, 41 * 40 / 2 + 25 * 24 / 2);
    EXPECT_EQ(bulk.geometryNativeNativePairs, each.geometryNativeNativePairs);
    EXPECT_EQ(bulk.geometryNativeAssetPairs, each.geometryNativeAssetPairs);
    EXPECT_EQ(bulk.geometryAssetAssetPairs, each.geometryAssetAssetPairs);
    EXPECT_EQ(bulk.geometryBoundsChecks, each.geometryBoundsChecks);
    EXPECT_EQ(bulk.geometryAnalyticQueries, each.geometryAnalyticQueries);
    EXPECT_EQ(bulk.geometryMask50Checks, each.geometryMask50Checks);
    EXPECT_GT(bulk.voxelIndexCachePeakBytes, 0u);
    EXPECT_EQ(bulk.voxelIndexCachePeakBytes, each.voxelIndexCachePeakBytes);
    EXPECT_EQ(bulk.pairConflictCount, each.pairConflictCount);
    EXPECT_EQ(bulk.pairConflictMoldIndexes, each.pairConflictMoldIndexes);
    EXPECT_EQ(bulk.targetShortfallPairCount, each.targetShortfallPairCount);
    EXPECT_GT(bulk.targetShortfallPairCount, 0);
    EXPECT_EQ(bulk.minimumSurfaceDistanceMm, each.minimumSurfaceDistanceMm);
    EXPECT_EQ(bulk.qMinimumSurfaceDistanceCertified, each.qMinimumSurfaceDistanceCertified);
    EXPECT_EQ(bulk.qCustomFeasible, each.qCustomFeasible);

    // 70,000 piled plain footprints have more pairs than the 32-bit counter holds: it stops at
    // its largest value instead of wrapping.
    std::vector<TqFootprintRect> pile(70000, gRectAt(0, 0, 0, 100, 100));
    pile.push_back(gRectAt(2, 0, 1000, 300, 300));
    const TqGeometryEvaluation crowded = gEvaluate(gLayout(pile), molds, gRules(20, 25));
    EXPECT_EQ(crowded.geometryNativeNativePairs, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(crowded.geometryNativeAssetPairs, 70000);
    EXPECT_TRUE(crowded.qMinimumSurfaceDistanceCertified);
}


// A native box at an angle off its catalogue, with the turned box's extents.
TqFootprintRect gTurnedAt(const std::vector<TqMold>& molds, std::int32_t moldIndex, double xMm, double yMm,
                          std::int32_t angleMilliDeg) {
    std::int64_t w = 0, h = 0, height = 0;
    EXPECT_TRUE(zarncli::qTqMoldAuthorityExtentsAtOrientation(molds[static_cast<std::size_t>(moldIndex)], angleMilliDeg,
                                                                w, h, height, nullptr, true));
    TqFootprintRect rect = gRectAt(moldIndex, xMm, yMm, 0, 0, angleMilliDeg);
    rect.wUm = w;
    rect.hUm = h;
    return rect;
}

// Piles of records that stand alike (turned native boxes, generated shapes without grids), some
// on one spot at two headings, beside molds with grids of every kind and single turned boxes, on
// both spiders: without a deadline a pile's pairs with one record are decided once, and the
// evaluation must come out as the one that decides every pair, which a deadline that never
// passes makes it do. Mold indexes repeat and run against the record order, so the order of the
// conflict list shows any pair taken out of turn.
TEST(LayoutGeometryEvaluation, PilesOfAlikeRecordsMatchEveryPairDecided) {
    std::vector<TqMold> molds(6, gNativeBoxMold(30, 20, 30));
    molds.push_back(gNativeBoxMold(200, 200, 100));  // 6: at its catalogue heading, with grids
    molds.push_back(gAssetMold(gBoxAsset()));        // 7: imported voxel grids
    molds.push_back(gAssetMold(std::make_shared<const zarncli::TqGeometryAsset>(gGeneratedAsset(
        zarncli::TqLPrismDefinition{60000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 60000, 40000, 90000, 80000}))));
    molds.push_back(gAssetMold(std::make_shared<const zarncli::TqGeometryAsset>(
        gGeneratedGridAsset(zarncli::TqBoxDefinition{60000, 90000, 80000}))));
    const TqGeometryCancel never = [](const void*) { return false; };
    for (const std::int32_t heading : {12345, 37000, 45000, 150000}) {
        std::vector<TqFootprintRect> upper;
        for (int k = 0; k < 48; ++k) {
            const std::int32_t mold = (47 - k) % 6;
            switch (k % 4) {
                case 0: upper.push_back(gTurnedAt(molds, mold, 0, 0, heading)); break;  // the pile
                case 1: upper.push_back(gTurnedAt(molds, mold, 0, 0, 53000)); break;    // on it, turned apart
                case 2: upper.push_back(gTurnedAt(molds, mold, 55 + 5 * (k / 4 % 4), 0, heading)); break;
                default: upper.push_back(gTurnedAt(molds, mold, k < 24 ? 45 : 400, 0, heading)); break;
            }
        }
        upper.insert(upper.begin() + 5, gRectAt(6, -250, 0, 200, 200));
        upper.insert(upper.begin() + 11, gRectAt(7, 0, 160, 60, 60));
        upper.insert(upper.begin() + 17, gRectAt(9, -250, 250, 90, 80));
        for (const int at : {2, 20, 40}) upper.insert(upper.begin() + at, gRectAt(8, 420, 0, 90, 80));
        upper.insert(upper.begin() + 30, gTurnedAt(molds, 2, 300, 200, heading));
        std::vector<TqFootprintRect> lower(10, gTurnedAt(molds, 1, 0, 0, heading));
        lower.push_back(gTurnedAt(molds, 0, 100, 0, heading));
        lower.push_back(gTurnedAt(molds, 3, 100, 0, heading));
        const TqLayoutResult layout = gLayout(upper, lower);
        const TqGeometryEvaluation alike = gEvaluate(layout, molds, gRules(20, 40));
        const TqGeometryEvaluation each =
            gEvaluate(layout, molds, gRules(20, 40), nullptr, gStraightArm(6000, 8000), never);
        EXPECT_GT(each.pairConflictCount, 0) << heading;
        EXPECT_GT(each.targetShortfallPairCount, each.pairConflictCount) << heading;
        EXPECT_GT(each.geometryAnalyticClear, 0) << heading;
        EXPECT_EQ(alike.pairConflictMoldIndexes, each.pairConflictMoldIndexes) << heading;
        EXPECT_EQ(alike.pairConflictCount, each.pairConflictCount) << heading;
        EXPECT_EQ(alike.geometryAnalyticQueries, each.geometryAnalyticQueries) << heading;
        EXPECT_TRUE(alike == each) << heading;
    }
}

// Piles of records with voxel grids that stand alike (native boxes at catalogue headings, whose
// grids each record has of its own, and copies of a generated shape with grids) among turned
// boxes on one spot, on both spiders. Native ovals, whose footprints no exact test reads, stand
// beside the piles, so that their pairs with gridded records reach the voxel test, whose budget
// and span caches each pair leaves to the next: those pairs must be decided in turn, and the
// evaluation must come out as the one that decides every pair in record order. An oval leads
// the records, and a box of a mold of its own stands on it, among the pile, so that a pair taken
// out of turn puts a mold into the conflict list in another place.
TEST(LayoutGeometryEvaluation, GriddedPilesMatchEveryPairDecided) {
    std::vector<TqMold> molds(6, gNativeBoxMold(30, 20, 30));
    TqMold oval = gNativeRoundMold(40, 30);
    oval.footprintZUm = 30000;
    molds.push_back(oval);  // 6
    molds.push_back(gAssetMold(std::make_shared<const zarncli::TqGeometryAsset>(
        gGeneratedGridAsset(zarncli::TqBoxDefinition{60000, 90000, 80000}))));  // 7
    molds.push_back(gAssetMold(gBoxAsset()));                                    // 8: imported voxel grids
    molds.push_back(gNativeBoxMold(30, 20, 30));                                 // 9
    const TqGeometryCancel never = [](const void*) { return false; };
    for (const std::int32_t heading : {37000, 53000, 12345}) {
        std::vector<TqFootprintRect> upper;
        for (int k = 0; k < 60; ++k) {
            const std::int32_t mold = (59 - k) % 6;
            switch (k % 5) {
                case 0: upper.push_back(gRectAt(mold, 0, 0, 30, 20)); break;  // the gridded pile
                case 1: upper.push_back(gTurnedAt(molds, mold, 0, 0, heading)); break;
                case 2: upper.push_back(gRectAt(mold, 0, 0, 20, 30, 90000)); break;
                case 3: upper.push_back(gRectAt(mold, 60 + 40 * (k / 5 % 3), 0, 30, 20)); break;
                default: upper.push_back(gTurnedAt(molds, mold, k < 30 ? 45 : 300, 0, heading)); break;
            }
        }
        upper.insert(upper.begin() + 10, gTurnedAt(molds, 9, 0, 40, 12000));
        for (const int at : {0, 27, 50}) upper.insert(upper.begin() + at, gRectAt(6, 0, 40, 40, 30, 0, true));
        upper.insert(upper.begin() + 33, gRectAt(6, 100, 35, 40, 30, 0, true));
        for (const int at : {8, 22, 41, 58}) upper.insert(upper.begin() + at, gRectAt(7, -300, 0, 90, 80));
        upper.insert(upper.begin() + 15, gRectAt(7, -300, 110, 90, 80));
        upper.insert(upper.begin() + 36, gRectAt(8, 0, -300, 60, 60));
        std::vector<TqFootprintRect> lower(12, gRectAt(1, 0, 0, 30, 20));
        for (const int at : {2, 5, 9}) lower.insert(lower.begin() + at, gTurnedAt(molds, 4, 0, 0, heading));
        lower.insert(lower.begin() + 7, gRectAt(6, 0, 38, 40, 30, 0, true));
        const TqLayoutResult layout = gLayout(upper, lower);
        const TqGeometryEvaluation alike = gEvaluate(layout, molds, gRules(20, 40));
        const TqGeometryEvaluation each =
            gEvaluate(layout, molds, gRules(20, 40), nullptr, gStraightArm(6000, 8000), never);
        EXPECT_GT(each.pairConflictCount, 0) << heading;
        EXPECT_GT(each.geometryAnalyticClear, 0) << heading;
        EXPECT_GT(each.geometryMask50Checks, 0) << heading;
        EXPECT_GT(each.voxelIndexCachePeakBytes, 0u) << heading;
        EXPECT_EQ(alike.pairConflictMoldIndexes, each.pairConflictMoldIndexes) << heading;
        EXPECT_EQ(alike.geometryMask50Checks, each.geometryMask50Checks) << heading;
        EXPECT_EQ(alike.geometryAnalyticQueries, each.geometryAnalyticQueries) << heading;
        EXPECT_EQ(alike.voxelIndexCachePeakBytes, each.voxelIndexCachePeakBytes) << heading;
        EXPECT_TRUE(alike == each) << heading;
    }
}

}  // namespace
}  // namespace layout_geometry_eval_test
