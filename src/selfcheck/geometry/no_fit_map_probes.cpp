/*
 * Runs one packing-engine step under a probe budget chosen by the caller and returns what the step
 * spent. Both probes seed the ledger inside their result, point the engine's per-thread ledger
 * pointer at it for one block, and read the outcome once that block has closed. The counter
 * helpers then let a caller add up or compare the per-heading counts of separate runs.
 */
#include "selfcheck/geometry/no_fit_map_probes.h"

#include <algorithm>

#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/shape/shape_aware_stage.h"
#include "layout/shape/shape_slide_candidates.h"

namespace zarncli {

namespace {

// The spider radius both probes hand the engine. On the pocket arm it is also the sphere
// radius that the shape-aware stage hands its own no-fit map, so that the map run alone covers
// exactly the cells the map inside the tail covers and the two spend alike, heading by heading.
constexpr std::int64_t kProbeSpiderRadiusUm = 1790000;

}  // namespace

TqHeadingCounts gQuarterTurnHeadingCounts() { return {{0, 0}, {90000, 0}, {180000, 0}, {270000, 0}}; }

// Map equality compares keys as well as values, so a heading absent from one ledger and present at
// 0 in another would count as a difference. Seeding both maps with the same four keys rules that
// out for headings a run never reached.
tqlayout::TqShapeProbeLedger gQuarterTurnLedger(std::int32_t remainingProbes) {
    tqlayout::TqShapeProbeLedger ledger;
    ledger.remainingProbes = remainingProbes;
    ledger.probesByOrientation = gQuarterTurnHeadingCounts();
    ledger.budgetStopsByOrientation = gQuarterTurnHeadingCounts();
    return ledger;
}

std::uint32_t gHeadingCountTotal(const TqHeadingCounts& counts) {
    std::uint32_t total = 0;
    // The cast to unsigned comes before the addition, so a large sum wraps instead of overflowing
    // a signed type. Counts of 3, 0, 2 and 0 give 5, and an empty map gives 0.
    for (const auto& [heading, count] : counts) total += static_cast<std::uint32_t>(count);
    return total;
}

bool qHeadingCountsAtMostOne(const TqHeadingCounts& counts) {
    // A heading at 0 or 1 passes, one at 2 fails, and an empty map passes.
    return std::all_of(counts.begin(), counts.end(), [](const auto& entry) { return entry.second < 2; });
}

bool qHeadingCountsDiffer(const TqHeadingCounts& a, const TqHeadingCounts& b) { return a != b; }

TqShapeProbeResult gNoFitMapProbe(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                  const tqlayout::TqPackRect& packRect, std::int32_t allowance) {
    TqShapeProbeResult result;
    result.ledger = gQuarterTurnLedger(allowance);
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, arm, kProbeSpiderRadiusUm, rules, nullptr, nullptr, false);
    std::vector<tqlayout::TqPlacedCand> candidates;
    {
        // The installed pointer refers to the local result, so it must be taken down before the
        // function returns; the inner block ensures that.
        const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledger(tqlayout::gpShapeProbeLedger,
                                                                                  &result.ledger);
        tqlayout::oPushNoFitMapCands(candidates, packRect, placed, state, molds, kProbeSpiderRadiusUm, nullptr,
                                     nullptr, &result.qMapStopped);
    }
    result.candidateCount = static_cast<std::int32_t>(candidates.size());
    return result;
}

TqShapeProbeResult gShapeTailBudgetProbe(const std::vector<TqFootprintRect>& placed,
                                         const tqlayout::TqPackRect& packRect, const std::vector<TqMold>& molds,
                                         const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                         std::int32_t allowance) {
    TqShapeProbeResult result;
    TqLayoutProfile profile;
    profile.qCollected = true;
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = placed;
    // The two copies differ in their ordinal alone, so both ask for the same shape and size.
    std::vector<tqlayout::TqPackRect> rects = {packRect, packRect};
    rects[0].instanceOrdinal = 0;
    rects[1].instanceOrdinal = 1;
    result.ledger = gQuarterTurnLedger(allowance);
    {
        const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
        const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledger(tqlayout::gpShapeProbeLedger,
                                                                                  &result.ledger);
        result.qTailPlaced = tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, arm, kProbeSpiderRadiusUm,
                                                                      rules, nullptr, &result.qTailStopped);
    }
    // The engine step takes the list by reference, so its size afterwards tells how many copies
    // are still waiting; 2 means that none was placed.
    result.rectsLeft = static_cast<std::int32_t>(rects.size());
    result.profileCandidateCount = profile.geometryCandidateCount;
    return result;
}

}  // namespace zarncli
