/*
 * Shifts a hand-built layout of one heavy and one light mold and compares it with a copy taken
 * just before the shift. The four runs combine native or shape-backed molds with a free or a
 * limited start position. The balance check looks at the remaining offset, and the rigidity check
 * pairs the footprints of both lists one by one. Native runs are then tested against the fit
 * circle of each mold, while shape-backed runs are evaluated again by the layout geometry code.
 */
#include "selfcheck/layout/balance_translation_test.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "factory/layout_metrics.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_primitives.h"
#include "layout/portfolio/layout_translation.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {
namespace {

// In micrometres; it must match the 200 mm sides of the asset fixture bound in the shape runs.
constexpr std::int64_t kSideUm = 200000;
// Where the native envelope stops the limited run: the fit circle of the far mold.
constexpr double kNativeLimitedOffsetMm = 368.207065644636;

struct TqTranslationRun {
    bool qShapes = false;
    bool qLimited = false;
};

std::vector<TqMold> gTranslationMolds(bool qShapes) {
    TqMold mold = gSuiteMold(kSideUm, kSideUm, 100000, 0.0, false);
    // Both copies share one bound asset, as two copies of one mold type do.
    if (qShapes) oBindGeometryAssetFixture(mold, gGeometryAssetFixture(200.0, 200.0, 100.0));
    std::vector<TqMold> molds(2, mold);
    // The weighted mean of the free start is (90 x -600000 + 10 x 800000) / 100 = -460000 in x, so
    // a shift of 460 mm centres it. In the limited run it is (-415000, 405000), and the light mold
    // at x = 1250000 stands in the way of the shift.
    molds[0].weightKg = 90.0;
    molds[1].weightKg = 10.0;
    return molds;
}

TqLayoutResult gTranslationLayout(bool qLimited) {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = 2;
    layout.upperPlacedRects = {
        gSuiteFootprint(0, -600000, qLimited ? 450000 : 0, kSideUm, kSideUm, false),
        gSuiteFootprint(1, qLimited ? 1250000 : 800000, 0, kSideUm, kSideUm, false),
    };
    return layout;
}

void oCheckBalance(const TqLayoutResult& refined, const TqLayoutResult& start, const TqTranslationRun& run,
                   std::vector<std::wstring>& errors) {
    const double offsetMm = refined.centerOfGravityOffsetMm;
    // Writing the comparison as !(a < b) also fails an offset that is not a number. A free run
    // must end within 0.001 mm of the centre. A limited one must keep at least 100 mm, which shows
    // that the envelope did stop it, and a native limited one must meet the known offset within
    // 0.004 mm.
    const bool qFailed = !refined.feasible || refined.placedCount != 2 || !(offsetMm < start.centerOfGravityOffsetMm) ||
                         (!run.qLimited && offsetMm > 0.001) || (run.qLimited && offsetMm < 100.0) ||
                         (run.qLimited && !run.qShapes && std::fabs(offsetMm - kNativeLimitedOffsetMm) > 0.004);
    if (qFailed) errors.push_back(L"translation did not improve balance within its available space");
}

// Every footprint must move by the shift of the first one and keep its mold and angle. A
// footprint without a partner in the other list (the lists differ in length) fails alone;
// nothing is read past either list.
void oCheckRigidity(const TqLayoutResult& refined, const TqLayoutResult& start, const std::vector<TqMold>& molds,
                    const TqArmSpec& arm, bool qNative, std::vector<std::wstring>& errors) {
    const std::vector<TqFootprintRect>& after = refined.upperPlacedRects;
    const std::vector<TqFootprintRect>& before = start.upperPlacedRects;
    const std::size_t paired = std::min(after.size(), before.size());
    for (std::size_t i = 0; i < std::max(after.size(), before.size()); ++i) {
        // i < paired is tested first and guards the reads after it. Shifts are compared exactly,
        // in whole micrometres; for the first footprint that part is trivially true, but its mold
        // and angle are still checked.
        const bool qRigid = i < paired && after[i].xUm - before[i].xUm == after[0].xUm - before[0].xUm &&
                            after[i].yUm - before[i].yUm == after[0].yUm - before[0].yUm &&
                            after[i].moldIndex == before[i].moldIndex &&
                            after[i].angleMilliDeg == before[i].angleMilliDeg;
        if (!qRigid) errors.push_back(L"translation changed relative positions or mold identity");
        // Shape runs stop here because their limit is the 3D shape, which the caller evaluates for
        // the whole layout.
        if (!qNative || i >= after.size()) continue;
        const TqFootprintRect& rect = after[i];
        const bool qKnownMold = rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < molds.size();
        // An index outside the mold list counts as outside the envelope, and the && keeps molds
        // from being read with it.
        const bool qInside =
            qKnownMold && tqlayout::qRectWithinSphereEnvelope(
                              rect.xUm, rect.yUm, rect.wUm, rect.hUm,
                              tqlayout::gMoldFitRadiusUm(molds[rect.moldIndex], arm, refined.spiderRadiusUm), false);
        if (!qInside) errors.push_back(L"translation crossed the native envelope");
    }
}

}  // namespace

TqCliLayoutTestResult gLayoutBalanceTranslationTest() {
    TqCliLayoutTestResult result;
    result.title = L"rigid balance translation preserves spacing and respects native and shape envelopes";
    const TqArmSpec arm = gSuiteStraightArm(3000000, 420000, true);
    const TqLayoutRuleProfile rules = gSuiteRuleProfile(300000);
    const tqlayout::TqLayoutRuleScope ruleScope(rules);

    for (const TqTranslationRun run : {TqTranslationRun{false, false}, TqTranslationRun{false, true},
                                       TqTranslationRun{true, false}, TqTranslationRun{true, true}}) {
        const std::vector<TqMold> molds = gTranslationMolds(run.qShapes);
        TqLayoutResult layout = gTranslationLayout(run.qLimited);
        // The order matters: the offset is computed first, then the geometry policy is applied,
        // and only then is the start copied. A copy taken earlier would have no computed offset to
        // compare with.
        oRecomputeLayoutMetrics(layout, molds, &arm);
        oApplyLayoutGeometryPolicy(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
        const TqLayoutResult start = layout;
        // Changes layout in place, so start is the only record of the positions before the shift.
        tqlayout::oLayoutRefineTranslation(layout, molds, arm, rules, nullptr);

        oCheckBalance(layout, start, run, result.errors);
        oCheckRigidity(layout, start, molds, arm, !run.qShapes, result.errors);
        // Evaluates the moved footprints afresh instead of relying on the feasible flag that the
        // layout already carries.
        if (run.qShapes && !gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false)
                                .qCustomFeasible) {
            result.errors.push_back(L"translation failed authoritative shape revalidation");
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
