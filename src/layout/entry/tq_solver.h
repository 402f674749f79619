#pragma once
// The doors to one layout solve on molds, quantities and an arm, with no factory behind them:
// the centre fit of a single mold, and the round-pack solves that run the strategy portfolio
// and answer with its best layout or with every candidate it produced. The layout entries put
// the memo in front of them; the manual edits and the suites call them directly.
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/memo/layout_candidate_batch.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

struct TqSolver {
    static TqLayoutResult gSolveCenterFit(const TqMold& mold, const TqArmSpec& arm, const TqLayoutOptions& options);

    // The best layout of the portfolio, its lane named in `algorithm` when an exact or imported
    // radial fan found it; the profile and elapsed time only when the options ask to profile.
    static TqLayoutResult gSolveGreedyRoundPack(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                                const TqArmSpec& arm, const TqLayoutOptions& options);
    static TqLayoutResult gSolveGreedyRoundPackConstrained(const std::vector<TqMold>& molds,
                                                           const std::vector<int>& quantities, const TqArmSpec& arm,
                                                           const std::vector<TqPlacementConstraint>& constraints,
                                                           const TqLayoutOptions& options);

    // Every candidate with its lane tag and the portfolio's profile, as the portfolio left them.
    static TqLayoutCandidateBatch gSolveGreedyRoundPackCandidates(const std::vector<TqMold>& molds,
                                                                  const std::vector<int>& quantities,
                                                                  const TqArmSpec& arm, const TqLayoutOptions& options);
    static TqLayoutCandidateBatch gSolveGreedyRoundPackCandidatesConstrained(
        const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
        const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options);
};

namespace tqlayout {

// What the best result's solver tag gains from the lane that found it, so that a layout can be
// traced to its radial fan: "/ExactRadialV1/" or "/ImportedRadialV1/" followed by the whole tag
// for a tag that starts with an exact or imported radial fan lane's prefix, nothing otherwise.
std::wstring gRadialLaneAlgorithmSuffix(const std::wstring& laneTag);

}  // namespace tqlayout
