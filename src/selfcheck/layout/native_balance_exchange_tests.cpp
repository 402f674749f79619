/*
 * Feeds hand-made two-spider layouts to the native balance step and judges what comes back. Each
 * scenario copies or builds a layout, has its metrics computed, runs the refinement and then
 * checks the weight-center offset, the counts per mold and the clearance of the placements, adding
 * a text to a shared error list for each failure. The exchange scenarios read one constant world
 * of arm, rules, molds and starting layout, so none affects the next. Metrics have to be
 * recomputed before the refinement, because the fixture builders fill in only the placements and
 * the request data.
 */
#include "selfcheck/layout/native_balance_exchange_tests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "factory/layout_metrics.h"
#include "layout/core/unplaced_summary.h"
#include "layout/entry/layout_entries.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_primitives.h"
#include "layout/portfolio/layout_translation.h"
#include "layout/portfolio/native_balance.h"
#include "layout/portfolio/result_ranking.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {
namespace {

using TqErrors = std::vector<std::wstring>;

// Mold 0 is the one long, heavy rectangle (300 kg); the round ones weigh 30, 100 and 10 kg.
// Trading a 10 kg mold for a 100 kg one of another size is what gives the exchange something to
// gain.
std::vector<TqMold> gBalanceMolds() {
    struct TqRow {
        std::int64_t xUm, zUm, heightUm;
        double weightKg;
        bool qRound;
    };
    static constexpr TqRow kRows[] = {
        {4268594, 1133346, 1514346, 300.0, false},
        {1558743, 1558743, 1798347, 30.0, true},
        {1084264, 1084264, 1950302, 100.0, true},
        {1723491, 1723491, 2089919, 10.0, true},
    };
    std::vector<TqMold> molds;
    for (const TqRow& row : kRows) {
        molds.push_back(gSuiteMold(row.xUm, row.zUm, row.heightUm, row.weightKg, row.qRound));
        // The size is read after the push, so subtracting 1 makes the number in the name equal the
        // mold's index.
        molds.back().name = L"Balance mold " + std::to_wstring(molds.size() - 1);
    }
    return molds;
}

// The angle is only recorded; width and height must already be given as turned. Mold 0 is 4268594
// by 1133346 in the table, so its placement at 90000 passes 1133346 by 4268594.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                      std::int32_t angle, bool qCircle) {
    TqFootprintRect rect = gSuiteFootprint(moldIndex, xUm, yUm, wUm, hUm, qCircle);
    rect.angleMilliDeg = angle;
    return rect;
}

// Seven requested, six placed: the third copy of mold 2 is missing.
TqLayoutResult gStartingLayout() {
    TqLayoutResult layout;
    layout.resultCode = TqLayoutResultCode::InsufficientSpiderSpace;
    layout.requestedCount = 7;
    layout.upperPlacedRects = {gRect(0, -247818, -65909, 1133346, 4268594, 90000, false),
                               gRect(1, 1399658, 375531, 1558743, 1558743, 0, true)};
    layout.lowerPlacedRects = {
        gRect(3, -781209, -598867, 1723491, 1723491, 0, true), gRect(3, 1000126, 364526, 1723491, 1723491, 0, true),
        gRect(2, -479068, 1437212, 1084264, 1084264, 0, true), gRect(2, 769574, -1332775, 1084264, 1084264, 0, true)};
    return layout;
}

TqLayoutResult gFeasibleLayout(std::int32_t requested, std::vector<TqFootprintRect> upper,
                               std::vector<TqFootprintRect> lower) {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = requested;
    layout.upperPlacedRects = std::move(upper);
    layout.lowerPlacedRects = std::move(lower);
    return layout;
}

// The placements of each mold of the table, and whether one named a mold outside it.
struct TqPlacementCounts {
    std::vector<int> counts;
    bool qUnknownMold = false;
};

// Counts the placements of each mold and checks each placement's fit circle and clearance on
// its own spider. A placement naming a mold outside the table is never used as an index.
TqPlacementCounts gCountAndCheckPlacements(const TqLayoutResult& layout, const std::vector<TqMold>& molds,
                                           const TqArmSpec& arm, const wchar_t* infeasibleText, TqErrors& errors) {
    TqPlacementCounts tally{std::vector<int>(molds.size(), 0), false};
    for (const std::vector<TqFootprintRect>* list : {&layout.upperPlacedRects, &layout.lowerPlacedRects}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::int32_t mold = (*list)[i].moldIndex;
            // The sign is tested before the cast, since a negative index cast to size_t would
            // become a huge number. The skip also keeps such a placement out of the footprint
            // check, which is given the same mold table.
            if (mold < 0 || static_cast<std::size_t>(mold) >= molds.size()) {
                tally.qUnknownMold = true;
                continue;
            }
            ++tally.counts[mold];
            // One text per bad placement, so three misplaced molds show up as three errors.
            if (!qSuiteFootprintFeasible(*list, i, molds, arm, layout.spiderRadiusUm)) errors.push_back(infeasibleText);
        }
    }
    return tally;
}

// The shared checks of an exchange: clearance and envelope, no mold above its quantity (a mold
// outside the table adds the quantity text once), the mounted count of the starting layout and
// the weight cap.
std::vector<int> gExchangeCheck(const TqLayoutResult& refined, const std::vector<int>& quantities, const TqArmSpec& arm,
                                const std::vector<TqMold>& molds, const TqLayoutResult& start, TqErrors& errors) {
    static constexpr const wchar_t* kQuantityText = L"exchange exceeded the requested quantity";
    const TqPlacementCounts tally =
        gCountAndCheckPlacements(refined, molds, arm, L"exchange violated native clearance or envelope", errors);
    for (std::size_t mold = 0; mold < tally.counts.size(); ++mold) {
        if (tally.counts[mold] > quantities[mold]) errors.push_back(kQuantityText);
    }
    if (tally.qUnknownMold) errors.push_back(kQuantityText);
    // The mounted count must be equal, not merely no smaller: these exchanges trade one copy for
    // another and neither drop nor add one.
    if (refined.placedCount != start.placedCount ||
        !tqlayout::qWithinArmWeightCap(arm, 0.0, refined.upperWeightKg + refined.lowerWeightKg)) {
        errors.push_back(L"exchange changed the mounted count or exceeded the weight cap");
    }
    return tally.counts;
}

// The size is compared first, so an empty diagnostics list gives false and element 0 is not
// touched.
bool qOneDiagnostic(const TqLayoutResult& layout, TqLayoutDiagnosticCode code, std::int32_t moldIndex) {
    return layout.diagnostics.size() == 1 && layout.diagnostics[0].code == code &&
           layout.diagnostics[0].moldIndex == moldIndex;
}

bool qOnlyMoldZero(const std::vector<TqFootprintRect>& list) { return list.size() == 1 && list[0].moldIndex == 0; }

// The members are initialized before the constructor body runs, so `start`, `molds` and `arm` are
// complete when the metrics of the starting layout are computed. Scenarios take the world as const
// and refine a copy of `start`.
struct TqExchangeWorld {
    TqArmSpec arm = gSuiteStraightArm(6000000, 420000, true);
    TqLayoutRuleProfile rules = gSuiteRuleProfile(300000);
    TqLayoutOptions options;
    std::vector<TqMold> molds = gBalanceMolds();
    std::vector<int> quantities = {1, 1, 3, 2};
    TqLayoutResult start = gStartingLayout();

    TqExchangeWorld() {
        options.ruleProfile = rules;
        oRecomputeLayoutMetrics(start, molds, &arm);
    }
    // Mold table, quantities and arm can be replaced per scenario, but the rules stay those of the
    // world. The layout is changed in place and the return value tells whether it was.
    bool qRefine(TqLayoutResult& layout, const std::vector<TqMold>& with, const std::vector<int>& wanted,
                 const TqArmSpec& on, const tqlayout::TqSearchDeadline* deadline = nullptr) const {
        return tqlayout::qLayoutRefineNativeBalance(layout, with, wanted, on, rules, deadline);
    }
};

void oReinsertion(const TqExchangeWorld& world, TqErrors& errors) {
    TqLayoutResult refined = world.start;
    const bool qChanged = world.qRefine(refined, world.molds, world.quantities, world.arm);
    // The lower bound of 111 mm on the start checks the fixture itself: a start that was already
    // well balanced would prove nothing. Together the two bounds demand a gain of at least 33 mm.
    if (!qChanged || world.start.centerOfGravity3dOffsetMm < 111.0 || refined.centerOfGravity3dOffsetMm > 78.0 ||
        !tqlayout::qResultBetter(refined, world.start)) {
        errors.push_back(L"reinserted requested mold did not reduce the 3D weight-center offset");
    }
    // Mold 2 gains its third copy and mold 3 gives one up, so the sum stays 1 + 1 + 3 + 1 = 6. The
    // call runs the shared checks as well as returning the counts.
    if (gExchangeCheck(refined, world.quantities, world.arm, world.molds, world.start, errors) !=
        std::vector<int>{1, 1, 3, 1}) {
        errors.push_back(L"exchange did not transfer the intended requested mold into the layout");
    }
    tqlayout::oRebuildNativeUnplacedSummary(refined, world.molds, world.quantities, world.arm, world.options);
    // Requested copies are numbered through in mold order: mold 0 is 0, mold 1 is 1, mold 2 is 2
    // to 4 and mold 3 is 5 and 6. Before the exchange the missing copy was number 4; now it is the
    // second copy of mold 3, number 6, and a summary not rebuilt would still name mold 2.
    if (refined.unplacedRectIndexes != std::vector<std::int32_t>{6} ||
        !qOneDiagnostic(refined, TqLayoutDiagnosticCode::InsufficientSpiderSpace, 3) ||
        refined.diagnostics[0].count != 1) {
        errors.push_back(L"exchange left stale unplaced instance or per-mold diagnostics");
    }
}

void oWeightCap(const TqExchangeWorld& world, TqErrors& errors) {
    TqArmSpec capped = world.arm;
    // The cap equals the weight already mounted, by the mold table 300 + 30 + 2 x 100 + 2 x 10 =
    // 550 kg. Trading a 10 kg mold for the missing 100 kg one would give 640 kg, so that exchange
    // is barred and mold 2 stays the one reported.
    capped.maxLoadWeightKg = world.start.upperWeightKg + world.start.lowerWeightKg;
    TqLayoutResult refined = world.start;
    // The result is not tested, because with the cap in force the step may rearrange the molds or
    // leave them; the checks below hold for both.
    world.qRefine(refined, world.molds, world.quantities, capped);
    gExchangeCheck(refined, world.quantities, capped, world.molds, world.start, errors);
    tqlayout::oRebuildNativeUnplacedSummary(refined, world.molds, world.quantities, capped, world.options);
    if (refined.resultCode != TqLayoutResultCode::ExceedsWeightCapacity ||
        !qOneDiagnostic(refined, TqLayoutDiagnosticCode::WeightCapacityExceeded, 2)) {
        errors.push_back(L"capped exchange did not rebuild the remaining weight-limit diagnostic");
    }
}

void oQuantityLimit(const TqExchangeWorld& world, TqErrors& errors) {
    TqLayoutResult layout = world.start;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = layout.placedCount;
    // The quantities add up to the six mounted copies, so nothing is missing. A third copy of mold
    // 2, welcome in the reinsertion scenario, would now exceed its quantity of 2.
    const std::vector<int> quantities = {1, 1, 2, 2};
    world.qRefine(layout, world.molds, quantities, world.arm);
    gExchangeCheck(layout, quantities, world.arm, world.molds, world.start, errors);
}

void oStopConditions(const TqExchangeWorld& world, TqErrors& errors) {
    tqlayout::TqSearchDeadline over;
    over.qArmed = true;
    // The expiry is the time just read from the steady clock, so the deadline has run out by the
    // time the step looks at it.
    over.expiresAtNs = tqlayout::gSteadyNowNs();
    TqLayoutResult layout = world.start;
    if (world.qRefine(layout, world.molds, world.quantities, world.arm, &over)) {
        errors.push_back(L"exchange ignored the exhausted search deadline");
    }
    std::vector<TqMold> named = world.molds;
    // The id on mold 0 is the one difference from the reinsertion scenario, where the step does
    // change the layout, so a refusal here can be put down to the id.
    named[0].geometryAssetId = "sha256:missing-exchange-shape";
    layout = world.start;
    if (world.qRefine(layout, named, world.quantities, world.arm)) {
        errors.push_back(L"native exchange accepted an asset-backed mold");
    }
}

void oExtremeMasses(const TqExchangeWorld& world, TqErrors& errors) {
    std::vector<TqMold> molds = world.molds;
    // The masses lie 24 powers of ten apart, more than the roughly 16 digits of a double, so
    // adding the small one to the large one leaves the sum unchanged.
    molds[0].weightKg = 1e12;
    molds[2].weightKg = 1e-12;
    TqLayoutResult layout = world.start;
    // The copied metrics belong to the ordinary weights and have to be recomputed, or the before
    // and after comparison would mix two mass tables.
    oRecomputeLayoutMetrics(layout, molds, &world.arm);
    const TqLayoutResult saved = layout;
    world.qRefine(layout, molds, world.quantities, world.arm);
    // The step may find nothing better, but it must not return a worse layout or an offset that is
    // infinite or not a number.
    if (!std::isfinite(layout.centerOfGravity3dOffsetMm) || tqlayout::qResultBetter(saved, layout)) {
        errors.push_back(L"unreachable weighted target corrupted the finite-mass result");
    }
    gExchangeCheck(layout, world.quantities, world.arm, world.molds, world.start, errors);
}

// With `qMoldZeroOnly` a placement of another mold is an error before its footprint is looked at;
// that serves layouts whose table holds a single mold.
void oCheckEveryPlacement(const TqLayoutResult& layout, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          bool qMoldZeroOnly, const wchar_t* text, TqErrors& errors) {
    for (const std::vector<TqFootprintRect>* list : {&layout.upperPlacedRects, &layout.lowerPlacedRects}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((qMoldZeroOnly && (*list)[i].moldIndex != 0) ||
                !qSuiteFootprintFeasible(*list, i, molds, arm, layout.spiderRadiusUm)) {
                errors.push_back(text);
            }
        }
    }
}

void oCrossSpiderExchange(const TqExchangeWorld& world, TqErrors& errors) {
    const std::vector<TqMold> molds = {gSuiteMold(200000, 200000, 300000, 20.0, false),
                                       gSuiteMold(200000, 200000, 100000, 10.0, false),
                                       gSuiteMold(200000, 200000, 200000, 10.0, false)};
    TqLayoutResult layout = gFeasibleLayout(
        3,
        {gSuiteFootprint(0, -700000, 0, 200000, 200000, false), gSuiteFootprint(1, 700000, 0, 200000, 200000, false)},
        {gSuiteFootprint(2, 0, 0, 200000, 200000, false)});
    oRecomputeLayoutMetrics(layout, molds, &world.arm);
    // The rigid shift comes first, so that `qChanged` below reports what the exchange adds beyond
    // it.
    tqlayout::oLayoutRefineTranslation(layout, molds, world.arm, world.rules, nullptr);
    const bool qChanged = world.qRefine(layout, molds, {1, 1, 1}, world.arm);
    // With mold 0 alone on one spider and molds 1 and 2 on the other, each side carries 20 kg and
    // equal spider distances cancel. The half heights of 150, 50 and 100 mm leave (20 x 150 - 10 x
    // 50 - 10 x 100) / 40 = 37.5 mm. Either spider may hold mold 0, as the offset is the same.
    if (layout.placedCount != 3 || !qChanged || std::fabs(layout.centerOfGravity3dOffsetMm - 37.5) > 0.001 ||
        !(qOnlyMoldZero(layout.upperPlacedRects) || qOnlyMoldZero(layout.lowerPlacedRects))) {
        errors.push_back(L"cross-spider mounted exchange missed the attainable 3D balance: 3D " +
                         gFixedSixDecimals(layout.centerOfGravity3dOffsetMm) + L" mm, upper " +
                         std::to_wstring(layout.upperPlacedRects.size()) + L", lower " +
                         std::to_wstring(layout.lowerPlacedRects.size()));
    }
    oCheckEveryPlacement(layout, molds, world.arm, false,
                         L"cross-spider exchange violated native placement constraints", errors);
}

void oCrossSpiderRelocation(const TqExchangeWorld& world, TqErrors& errors) {
    const std::vector<TqMold> molds = {gSuiteMold(200000, 200000, 200000, 10.0, false)};
    // The two copies at -700 and 700 mm already balance sideways, so the remaining offset is
    // vertical. It vanishes only when one copy moves to the empty lower spider, since both have
    // the same weight and height.
    TqLayoutResult layout = gFeasibleLayout(
        2,
        {gSuiteFootprint(0, -700000, 0, 200000, 200000, false), gSuiteFootprint(0, 700000, 0, 200000, 200000, false)},
        {});
    oRecomputeLayoutMetrics(layout, molds, &world.arm);
    const TqLayoutResult saved = layout;
    const bool qChanged = world.qRefine(layout, molds, {2}, world.arm);
    if (layout.placedCount != 2 || !qChanged || layout.upperPlacedRects.size() != 1 ||
        layout.lowerPlacedRects.size() != 1 || layout.centerOfGravity3dOffsetMm > 0.001 ||
        !tqlayout::qResultBetter(layout, saved)) {
        errors.push_back(L"relocating one identical mold across spiders missed the attainable 3D balance");
    }
    oCheckEveryPlacement(layout, molds, world.arm, true,
                         L"cross-spider relocation changed identity or violated native placement constraints", errors);
}

// Fixes the six placements of the starting layout as exact constraints and runs the whole
// constrained entry instead of the balance step alone. The seventh requested copy is left free, so
// the solver still has a reason to move things.
void oManualPoses(const TqExchangeWorld& world, TqErrors& errors) {
    std::vector<TqPlacementConstraint> constraints;
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? world.start.upperPlacedRects : world.start.lowerPlacedRects) {
            constraints.push_back(
                {rect.moldIndex, -1, rect.angleMilliDeg, qUpper, rect.xUm, rect.yUm, kTqPlacementExact});
        }
    }
    const TqLayoutResult solved =
        gSolveLayoutConstrained(world.molds, world.quantities, world.arm, constraints, world.options);
    for (const TqPlacementConstraint& constraint : constraints) {
        const std::vector<TqFootprintRect>& list = constraint.upper ? solved.upperPlacedRects : solved.lowerPlacedRects;
        // Searched rather than compared by position, since the solver may order its list
        // differently. The list is that of the constraint's own spider, so a mold moved across
        // fails too, and the match has no tolerance. The rectangle's y is the constraint's z.
        const bool qKept = std::any_of(list.begin(), list.end(), [&](const TqFootprintRect& rect) {
            return rect.moldIndex == constraint.moldIndex && rect.xUm == constraint.xUm && rect.yUm == constraint.zUm &&
                   rect.angleMilliDeg == constraint.angleMilliDeg;
        });
        if (!qKept) errors.push_back(L"final balance changed a manually fixed mold");
    }
}

std::vector<TqMold> gLargeGroupMolds() {
    std::vector<TqMold> molds;
    // The remainders vary size, height and weight without random numbers, so each run sees the
    // same group. Mold 7 is 190 by 160 mm, 100 mm high and weighs 5 + 3 x 7 = 26 kg; every fourth
    // mold is a 160 mm circle.
    for (int i = 0; i < 64; ++i) {
        const bool qRound = i % 4 == 0;
        const std::int64_t xUm = qRound ? 160000 : 180000 + 10000 * (i % 3);
        const std::int64_t zUm = qRound ? 160000 : 140000 + 10000 * (i % 5);
        molds.push_back(gSuiteMold(xUm, zUm, 100000 + 5000 * (i % 7), 5.0 + 3.0 * (i % 11), qRound));
    }
    return molds;
}

// Copy 0 of each spider lies far out at (-4500, 1800) mm; the others form a grid of six
// columns of 350 mm pitch around (800, -300) mm.
TqLayoutResult gLargeGroupLayout(const std::vector<TqMold>& molds) {
    TqLayoutResult layout = gFeasibleLayout(64, {}, {});
    for (int i = 0; i < 64; ++i) {
        // Molds 0 to 31 go on the upper spider and 32 to 63 on the lower, with the same positions
        // on both. For k = 8, column 2 and row 1 give x = 800 - 175 = 625 mm and y = -300 - 525 =
        // -825 mm.
        const int k = i % 32;
        const double column = k % 6;
        // The integer division is intended: it gives the whole row number before the conversion to
        // double.
        const double row = k / 6;
        // Centring the grid needs a shift towards negative x and positive y, which is just where
        // the far copy has the least room. The 350 mm pitch leaves at least 150 mm between grid
        // neighbours, as no side exceeds 200 mm.
        const std::int64_t xUm = k == 0 ? -4500000 : std::llround(1000.0 * (800.0 + 350.0 * (column - 2.5)));
        const std::int64_t yUm = k == 0 ? 1800000 : std::llround(1000.0 * (-300.0 + 350.0 * (row - 2.5)));
        const TqMold& mold = molds[i];
        (i < 32 ? layout.upperPlacedRects : layout.lowerPlacedRects)
            .push_back(gSuiteFootprint(i, xUm, yUm, mold.footprintXUm, mold.footprintZUm, mold.qCircleFootprint));
    }
    return layout;
}

}  // namespace

TqCliLayoutTestResult gNativeBalanceExchangeTest() {
    TqCliLayoutTestResult result;
    result.title = L"native final balance exchanges preserve quantities, limits and manual poses";
    const TqExchangeWorld world;
    // Declared after the world and so released before it; the rule stays in force for the
    // scenarios and their checks.
    const tqlayout::TqLayoutRuleScope ruleScope(world.rules);
    oReinsertion(world, result.errors);
    oWeightCap(world, result.errors);
    oQuantityLimit(world, result.errors);
    oStopConditions(world, result.errors);
    oExtremeMasses(world, result.errors);
    oCrossSpiderExchange(world, result.errors);
    oCrossSpiderRelocation(world, result.errors);
    oManualPoses(world, result.errors);
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gNativeLargeBalanceExchangeTest() {
    TqCliLayoutTestResult result;
    result.title = L"native balance resolves a boundary-limited 64-mold group without losing placements";
    const TqArmSpec arm = gSuiteStraightArm(10000000, 400000, true);
    const TqLayoutRuleProfile rules = gSuiteRuleProfile(120000);
    const tqlayout::TqLayoutRuleScope ruleScope(rules);
    const std::vector<TqMold> molds = gLargeGroupMolds();
    TqLayoutResult layout = gLargeGroupLayout(molds);

    oRecomputeLayoutMetrics(layout, molds, &arm);
    tqlayout::oLayoutRefineTranslation(layout, molds, arm, rules, nullptr);
    // Guards the fixture: if the rigid shift alone came below 600 mm, the group would no longer be
    // held by the boundary and the exchange would have little left to prove.
    if (layout.centerOfGravity3dOffsetMm < 600.0) {
        result.errors.push_back(L"large fixture no longer exercises the boundary-limited group");
    }
    const bool qChanged =
        tqlayout::qLayoutRefineNativeBalance(layout, molds, std::vector<int>(64, 1), arm, rules, nullptr);
    // Coordinates are whole micrometres, so 0.001 mm is a single step of a position.
    if (layout.placedCount != 64 || !qChanged || !layout.feasible || layout.centerOfGravity3dOffsetMm > 0.001) {
        result.errors.push_back(L"large-group exchange did not retain count and converge within one position tick");
    }
    const TqPlacementCounts tally = gCountAndCheckPlacements(
        layout, molds, arm, L"large-group exchange violated native clearance or envelope", result.errors);
    // The total of 64 would not reveal one mold lost and another mounted twice, so each count has
    // to be exactly 1.
    const bool qEachOnce = std::all_of(tally.counts.begin(), tally.counts.end(), [](int count) { return count == 1; });
    if (tally.qUnknownMold || !qEachOnce) {
        result.errors.push_back(L"large-group exchange lost or duplicated a requested mold");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
