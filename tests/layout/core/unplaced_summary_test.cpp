/*
 * Checks how copies left out of a layout are explained to the user. Hand-built pending rects are
 * sorted into envelope, weight or spider-space reasons, and those reasons decide the result code,
 * the reason text, the notes and the diagnostics written into a layout result. The texts are
 * compared literally in English and Chinese, so rewording one breaks a test here. The last two
 * tests start from placed rects instead: one derives the unplaced copies from the requested
 * quantities, the other computes area, utilization and inertia with no molds given.
 */
#include "layout/core/unplaced_summary.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/pack_fixtures.h"

namespace unplaced_summary_test {
namespace {

using namespace tqlayout;

// By default the copy has a 1000 mm envelope radius against a 100 mm half diagonal and no weight
// block, so it classifies as lacking spider space. Passing qWeight or a small envelopeUm selects
// another reason.
TqPackRect gCopy(int mold, int ordinal, bool qWeight = false, std::int64_t envelopeUm = 1000000) {
    TqPackRect rect;
    rect.moldIndex = mold;
    rect.instanceOrdinal = ordinal;
    rect.envelopeFitRadiusUm = envelopeUm;
    rect.fitRadiusUm = envelopeUm;
    rect.halfDiagMm = 100;
    rect.qWeightBlocked = qWeight;
    return rect;
}

std::vector<TqMold> gNamedMolds(std::initializer_list<const wchar_t*> names) {
    std::vector<TqMold> molds;
    for (const wchar_t* name : names) {
        molds.push_back(zarntest::gBoxMold(100000, 100000, 100000));
        molds.back().name = name;
    }
    return molds;
}

TqLayoutOptions gOptions(bool qCn) {
    TqLayoutOptions options;
    options.qCn = qCn;
    return options;
}

TEST(UnplacedSummary, ClassifiesEnvelopeBeforeWeightWithTolerance) {
    TqPackRect rect = gCopy(0, 0, true, 100000);
    // The 100000 µm envelope equals 100 mm, so this excess is absorbed and the weight flag
    // decides. At 100.001 mm the envelope wins although the flag is still set.
    rect.halfDiagMm = 100.0 + 1e-10;  // within the 1e-9 mm allowance
    EXPECT_EQ(gUnplacedReasonKind(rect), TqUnplacedReasonKind::kUnplacedWeight);
    rect.halfDiagMm = 100.001;
    EXPECT_EQ(gUnplacedReasonKind(rect), TqUnplacedReasonKind::kUnplacedEnvelope);
    // A zero fit radius counts as an envelope failure even for a copy with no extent, where
    // comparing 0 with 0 would pass.
    rect = gCopy(0, 0, false, 0);
    rect.halfDiagMm = 0;
    EXPECT_EQ(gUnplacedReasonKind(rect), TqUnplacedReasonKind::kUnplacedEnvelope);
    EXPECT_EQ(gUnplacedReasonKind(gCopy(0, 0)), TqUnplacedReasonKind::kUnplacedSpiderSpace);
    // A value outside the three kinds checked above falls back to the space code.
    EXPECT_EQ(gDiagnosticCode(static_cast<TqUnplacedReasonKind>(7)), TqLayoutDiagnosticCode::InsufficientSpiderSpace);
    EXPECT_EQ(gPartialResultCode(true, true), TqLayoutResultCode::MixedEnvelopeAndSpace);
    EXPECT_EQ(gPartialResultCode(true, false), TqLayoutResultCode::ExceedsEnvelope);
    EXPECT_EQ(gPartialResultCode(false, false), TqLayoutResultCode::InsufficientSpiderSpace);
}

TEST(UnplacedSummary, ThreeSpaceCopiesOfOneMold) {
    // Three notes, not the four once described: the space note, one detail note and the
    // priority note are all the summary writes for this case.
    TqLayoutResult result;
    const auto molds = gNamedMolds({L"A"});
    oSetLayoutUnplacedSummary(result, {gCopy(0, 4), gCopy(0, 5), gCopy(0, 6)}, molds, gOptions(false), false);
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::InsufficientSpiderSpace);
    EXPECT_EQ(result.reason, L"Remaining dual-spider space is insufficient, so only some requested molds were placed.");
    // The indexes are the copies' instance ordinals, not their positions in the unplaced list.
    EXPECT_EQ(result.unplacedRectIndexes, (std::vector<std::int32_t>{4, 5, 6}));
    ASSERT_EQ(result.notes.size(), 3u);
    EXPECT_EQ(result.notes[0],
              L"Unplaced 3: remaining upper/lower spider space is insufficient. Try reducing quantity or choosing a "
              L"larger machine.");
    EXPECT_EQ(result.notes[1], L"A x3: remaining upper/lower spider space is insufficient");
    EXPECT_EQ(result.notes[2].rfind(L"Solver priority: satisfy spherical envelope", 0), 0u);
    EXPECT_EQ(result.diagnostics,
              (std::vector<TqLayoutDiagnostic>{{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 0, 3}}));
}

TEST(UnplacedSummary, WeightNotesAndCodes) {
    const auto molds = gNamedMolds({L"A", L"B"});
    TqLayoutResult onlyWeight;
    oSetLayoutUnplacedSummary(onlyWeight, {gCopy(0, 0, true), gCopy(1, 1, true)}, molds, gOptions(false), true);
    EXPECT_EQ(onlyWeight.resultCode, TqLayoutResultCode::ExceedsWeightCapacity);
    EXPECT_EQ(onlyWeight.reason,
              L"The arm load weight budget is insufficient, so only some requested molds were placed.");
    EXPECT_EQ(onlyWeight.notes.front(), L"Unplaced 2: would exceed the arm maximum load weight.");

    TqLayoutResult mixed;
    // One space-blocked copy is enough to turn the result code from weight to space.
    oSetLayoutUnplacedSummary(mixed, {gCopy(0, 0, true), gCopy(1, 1), gCopy(1, 2)}, molds, gOptions(false), false);
    EXPECT_EQ(mixed.resultCode, TqLayoutResultCode::InsufficientSpiderSpace);
    ASSERT_EQ(mixed.notes.size(), 5u);
    // Both summary notes open with the total of 3. The weight note adds its own count of 1 because
    // only some copies are blocked by weight; when all are, as above, that count is left out.
    EXPECT_EQ(mixed.notes[0], L"Unplaced 3: 1 would exceed the arm maximum load weight.");
    EXPECT_EQ(mixed.notes[1].rfind(L"Unplaced 3: remaining upper/lower", 0), 0u);
    // B comes ahead of A, so the name is not the first sort key of the detail notes.
    EXPECT_EQ(mixed.notes[2], L"B x2: remaining upper/lower spider space is insufficient");
    EXPECT_EQ(mixed.notes[3], L"A x1: would exceed the arm maximum load weight");
}

TEST(UnplacedSummary, SevenEntriesGiveSixDetailNotesAndSevenDiagnostics) {
    // Names run against the mold indexes, so sorting by name puts mold 6 first and mold 0 last.
    const auto molds = gNamedMolds({L"g", L"f", L"e", L"d", L"c", L"b", L"a"});
    std::vector<TqPackRect> unplaced;
    for (int i = 0; i < 7; ++i) unplaced.push_back(gCopy(i, i));
    TqLayoutResult result;
    oSetLayoutUnplacedSummary(result, unplaced, molds, gOptions(false), false);
    // One space note, six details, the ellipsis and the priority note. The seventh entry, mold 0,
    // is dropped from the notes but stays in the diagnostics.
    ASSERT_EQ(result.notes.size(), 1u + 6u + 1u + 1u);
    EXPECT_EQ(result.notes[1].rfind(L"a x1", 0), 0u);  // names ascending
    EXPECT_EQ(result.notes[7], L"...");
    EXPECT_EQ(result.diagnostics.size(), 7u);
    EXPECT_EQ(result.diagnostics.back().moldIndex, 0);
}

TEST(UnplacedSummary, AllPlacedAndChineseTexts) {
    TqLayoutResult result;
    // A leftover note shows that the summary replaces earlier notes and does not append to them.
    result.notes = {L"old"};
    oSetLayoutUnplacedSummary(result, {}, {}, gOptions(true), true);
    EXPECT_TRUE(result.feasible);
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::Feasible);
    EXPECT_EQ(result.reason, L"OffsetArm 单盘已装入全部待装模具。");
    EXPECT_TRUE(result.notes.empty());

    TqLayoutResult unknown;
    // Index 9 lies beyond the single mold, so the note uses the unknown-mold name. Both copies
    // share that index but fail for different reasons, so they are counted apart, as x1 rather
    // than x2.
    TqPackRect envelope = gCopy(9, 0, false, 0);
    oSetLayoutUnplacedSummary(unknown, {envelope, gCopy(9, 1)}, gNamedMolds({L"A"}), gOptions(true), false);
    EXPECT_EQ(unknown.resultCode, TqLayoutResultCode::MixedEnvelopeAndSpace);
    EXPECT_EQ(unknown.reason, L"部分模具超出回转球允许范围，其余未装模具则因当前双盘剩余位置不足。");
    EXPECT_EQ(unknown.notes[0], L"未装 2 件：1 件超出回转球允许范围，1 件因当前双盘剩余位置不足。");
    EXPECT_EQ(unknown.notes[1], L"未知模具 x1：高度/尺寸叠加后超出回转球允许范围");
}

TEST(UnplacedSummary, RebuildCountsPlacedCopiesAgainstTheRequest) {
    const auto molds = gNamedMolds({L"A"});
    TqLayoutResult result;
    result.spiderRadiusUm = 1000000;
    // Only the first rect counts towards mold 0, giving 3 - 1 = 2 unplaced; the second names mold
    // 5, which was not requested.
    result.placedRects = {zarntest::gRect(0, 0, 0, 100000, 100000), zarntest::gRect(5, 0, 0, 1, 1)};
    result.upperWeightKg = 10;
    const TqArmSpec arm = zarntest::gStraightArm(1000000, 0, 0, 25);
    oRebuildNativeUnplacedSummary(result, molds, {3}, arm, gOptions(false));
    EXPECT_EQ(result.unplacedRectIndexes.size(), 2u);
    // Each unplaced copy is weighed against the placed load alone: 10 + 10 fits 25.
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::InsufficientSpiderSpace);
}

TEST(UnplacedSummary, StatisticsWithoutMoldsComeFromAreasAlone) {
    TqLayoutResult result;
    result.spiderRadiusUm = 1000000;
    // The round rect has zero height, so its area must come from its width as the diameter.
    result.placedRects = {zarntest::gRect(0, 100000, 0, 200000, 100000), zarntest::gRect(0, 0, 0, 200000, 0, true)};
    gFinalizeResultStats(result, nullptr, nullptr);
    EXPECT_EQ(result.placedCount, 2);
    const double area = 200.0 * 100.0 + 200.0 * 200.0 * std::numbers::pi / 4.0;
    EXPECT_DOUBLE_EQ(result.usedAreaMm2, area);
    EXPECT_DOUBLE_EQ(result.spiderUtilization, area / (std::numbers::pi * 1000.0 * 1000.0));
    // Area takes the place of mass: 20000 mm² at 100 mm from the centre gives 2e8, and the centred
    // disc adds nothing. The centre of gravity offset stays 0 even though the first rect is off
    // centre.
    EXPECT_DOUBLE_EQ(result.inertiaKgMm2, 200.0 * 100.0 * 100.0 * 100.0);
    EXPECT_EQ(result.centerOfGravityOffsetMm, 0.0);
}

}  // namespace
}  // namespace unplaced_summary_test
