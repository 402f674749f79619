#include "selfcheck/geometry/shape_probe_harness.h"

#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_profile.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"

namespace zarncli {

namespace {

// The spider radius of the starved tail, and of the map and budget probes. The map and budget
// probes stand in for the shape-aware tail's own no-fit map, which works at the arm's sphere
// radius (1790 mm on the pocket section's arm): at any other radius the reference map covers
// another area, and allowances derived from it no longer meet the tail's own stops.
constexpr std::int64_t kStarvedTailRadiusUm = 5000000;
constexpr std::int64_t kBudgetProbeRadiusUm = 1790000;

TqLayoutProfile gCollectingLayoutProfile() {
    TqLayoutProfile profile;
    profile.qCollected = true;
    return profile;
}

}  // namespace

std::vector<tqlayout::TqPackRect> gTwoPackRectCopies(tqlayout::TqPackRect rect) {
    std::vector<tqlayout::TqPackRect> rects(2, rect);
    rects[0].instanceOrdinal = 0;
    rects[1].instanceOrdinal = 1;
    return rects;
}

TqHeadingCounts gQuarterTurnHeadingCounts() { return gDefaultOrientationCounts(); }

std::int32_t gHeadingCountTotal(const TqHeadingCounts& counts) {
    std::int32_t total = 0;
    for (const auto& [heading, count] : counts) total = tqlayout::gWrappingSum(total, count);
    return total;
}

bool qHeadingCountsAtMostOne(const TqHeadingCounts& counts) {
    for (const auto& [heading, count] : counts) {
        if (count >= 2) return false;
    }
    return true;
}

bool qHeadingCountsDiffer(const TqHeadingCounts& a, const TqHeadingCounts& b) { return a != b; }

tqlayout::TqShapeProbeLedger gFreshShapeProbeLedger(std::int32_t allowance) {
    tqlayout::TqShapeProbeLedger ledger;
    ledger.remainingProbes = allowance;
    ledger.probesByOrientation = gQuarterTurnHeadingCounts();
    ledger.budgetStopsByOrientation = gQuarterTurnHeadingCounts();
    return ledger;
}

TqShapeTailProbeResult gStarvedShapeTailProbe(const TqLayoutRuleProfile& ruleProfile, const std::vector<TqMold>& molds,
                                              const TqArmSpec& arm, const TqMold& seededMold, bool qDual,
                                              const tqlayout::TqSearchDeadline* deadline) {
    TqShapeTailProbeResult result;
    TqLayoutProfile profile = gCollectingLayoutProfile();
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
    const tqlayout::TqCoreRunScope gateScope(ruleProfile, deadline);

    std::vector<tqlayout::TqPackRect> rects =
        gTwoPackRectCopies(tqlayout::gPackRectFromMold(1, molds, arm, kStarvedTailRadiusUm));
    result.ledger.remainingProbes = 0;
    const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledgerScope(tqlayout::gpShapeProbeLedger,
                                                                                  &result.ledger);
    tqlayout::TqPackBin first;
    first.qUpper = true;
    first.placed = {{.moldIndex = 0, .wUm = seededMold.footprintXUm, .hUm = seededMold.footprintZUm}};
    if (qDual) {
        tqlayout::TqPackBin second;
        second.qUpper = false;
        result.qPlaced = tqlayout::qTryPlaceShapeAwareRectsDual(first, second, rects, molds, arm, kStarvedTailRadiusUm,
                                                                ruleProfile, deadline, &result.qStopped);
        result.lowerFootprints = static_cast<std::int32_t>(second.placed.size());
    } else {
        result.qPlaced = tqlayout::qTryPlaceShapeAwareRectsSingle(first, rects, molds, arm, kStarvedTailRadiusUm,
                                                                  ruleProfile, deadline, &result.qStopped);
    }
    result.rectsLeft = static_cast<std::int32_t>(rects.size());
    result.upperFootprints = static_cast<std::int32_t>(first.placed.size());
    result.deadlineSkips = profile.geometryDeadlineSkips;
    return result;
}

TqShapeProbeResult gNoFitMapProbe(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, const TqLayoutRuleProfile& ruleProfile,
                                  const tqlayout::TqPackRect& packRect, std::int32_t allowance) {
    TqShapeProbeResult result;
    TqShapePlacementState state = TqShapePlacementState::gBuild(placed, true, molds, arm, kBudgetProbeRadiusUm,
                                                                ruleProfile, nullptr, nullptr, false);
    result.ledger.remainingProbes = allowance;
    const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledgerScope(tqlayout::gpShapeProbeLedger,
                                                                                  &result.ledger);
    std::vector<tqlayout::TqPlacedCand> candidates;
    tqlayout::oPushNoFitMapCands(candidates, packRect, placed, state, molds, kBudgetProbeRadiusUm, nullptr, nullptr,
                                 &result.qMapStopped);
    result.candidateCount = static_cast<std::int32_t>(candidates.size());
    return result;
}

TqShapeProbeResult gShapeTailBudgetProbe(const std::vector<TqFootprintRect>& placed,
                                         const tqlayout::TqPackRect& packRect, const std::vector<TqMold>& molds,
                                         const TqArmSpec& arm, const TqLayoutRuleProfile& ruleProfile,
                                         std::int32_t allowance) {
    TqShapeProbeResult result;
    TqLayoutProfile profile = gCollectingLayoutProfile();
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = placed;
    std::vector<tqlayout::TqPackRect> rects = gTwoPackRectCopies(packRect);
    result.ledger.remainingProbes = allowance;
    const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledgerScope(tqlayout::gpShapeProbeLedger,
                                                                                  &result.ledger);
    result.qTailPlaced = tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, arm, kBudgetProbeRadiusUm,
                                                                  ruleProfile, nullptr, &result.qTailStopped);
    result.rectsLeft = static_cast<std::int32_t>(rects.size());
    result.profileCandidateCount = profile.geometryCandidateCount;
    return result;
}

}  // namespace zarncli
