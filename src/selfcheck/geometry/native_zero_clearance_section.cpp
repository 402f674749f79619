/*
 * Places two molds side by side on one spider, recomputes the edit metrics and compares them with
 * values worked out from the gap and the target. It then splits the same pair over both spiders
 * and expects no pair at all. The loops cover four shape pairs, two spiders, six gaps and two
 * targets, 96 combinations, each with its own layout so that nothing carries over.
 */
#include "selfcheck/geometry/native_zero_clearance_section.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/edit/edit_metrics.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

namespace {

// Round and square molds share the same 100 mm extents, and the pair is lined up along x, so one
// expected gap serves every mix of shapes.
TqMold gNativeMold(bool qRound) {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    mold.weightKg = 10.0;
    mold.qCircleFootprint = qRound;
    return mold;
}

TqArmSpec gFourMetreStraightArm() {
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.spiderDiameterUm = 4000000;
    arm.straightSpiderDiameterUm = 4000000;
    return arm;
}

// The metrics of one pair at gap g under target t, as the edit must report them.
bool qMetricsMatch(const TqClearanceMetrics& m, std::int64_t g, std::int64_t t) {
    // An overlap is reported as a distance of 0, so only the hard minimum flag tells it from
    // contact. Gap -1000 at target 300000 fails both flags with shortfall 300000 and one relaxed
    // pair. Gap -1 at target 0 also fails both and counts as relaxed, yet its shortfall is 0.
    const std::int64_t actual = std::max<std::int64_t>(g, 0);
    return m.qMeetsHardMinimum == (g >= 0) && m.qMeetsTarget == (g >= t) && m.minimumActual == actual &&
           m.worstTargetShortfall == std::max<std::int64_t>(t - actual, 0) && m.relaxedPairCount == (g < t ? 1 : 0);
}

}  // namespace

TqCliLayoutTestResult gNativeZeroClearanceSection() {
    TqCliLayoutTestResult result;
    result.title = L"native clearance distinguishes overlap from contact at zero minimum";
    std::vector<std::wstring>& errors = result.errors;

    const TqArmSpec arm = gFourMetreStraightArm();
    for (const bool qRound0 : {false, true}) {
        for (const bool qRound1 : {false, true}) {
            const std::vector<TqMold> molds = {gNativeMold(qRound0), gNativeMold(qRound1)};
            for (const bool qUpper : {true, false}) {
                // The values -1, 0 and 1 straddle contact by a single micrometre, and 300000 meets
                // the larger target exactly.
                for (const std::int64_t gap : {-1000, -1, 0, 1, 1000, 300000}) {
                    for (const std::int64_t target : {0, 300000}) {
                        TqLayoutRuleProfile rules;
                        rules.moldToMoldClearanceMinUm = 0;
                        rules.moldToMoldClearanceTargetUm = target;
                        TqLayoutResult layout;
                        std::vector<TqFootprintRect>& spider = qUpper ? layout.upperPlacedRects : layout.lowerPlacedRects;
                        spider.push_back({.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000,
                                          .angleMilliDeg = 0, .qCircle = qRound0});
                        // The first mold's width plus the gap, so the gap runs edge to edge: -1
                        // puts this mold at 99999, overlapping by one micrometre.
                        spider.push_back({.moldIndex = 1, .xUm = 100000 + gap, .yUm = 0, .wUm = 100000,
                                          .hUm = 100000, .angleMilliDeg = 0, .qCircle = qRound1});

                        (void)oRecomputeLayoutEditMetrics(layout, molds, arm, rules, target);
                        if (!qMetricsMatch(layout.clearanceMetrics, gap, target)) {
                            errors.push_back(L"native edit clearance misclassified gap " + std::to_wstring(gap) +
                                             L" um at target " + std::to_wstring(target) + L" um");
                        }

                        // The section fills only the upper and lower lists, so these rects are the
                        // ones the recompute gathered. They are copied because the layout is
                        // changed next, and at() throws if fewer than two came back.
                        const std::vector<TqFootprintRect> both = layout.placedRects;
                        layout.upperPlacedRects = {both.at(0)};
                        layout.lowerPlacedRects = {both.at(1)};
                        (void)oRecomputeLayoutEditMetrics(layout, molds, arm, rules, target);
                        const TqClearanceMetrics& apart = layout.clearanceMetrics;
                        // This must hold for the overlapping gaps and the 300 mm target too, since
                        // molds on different spiders form no pair.
                        if (!apart.qMeetsHardMinimum || !apart.qMeetsTarget || apart.relaxedPairCount != 0) {
                            errors.push_back(L"opposite spiders were treated as a clearance pair");
                        }
                    }
                }
            }
        }
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
