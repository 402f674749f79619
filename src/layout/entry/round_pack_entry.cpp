/*
 * Runs the strategy portfolio once per call and returns either its best layout or the whole batch
 * of candidates. The solves without constraints pass an empty constraint list to the constrained
 * ones, and both constrained solves get their batch from gPortfolioBatch. Only the best-layout
 * path ranks the results, extends the algorithm name and fills in the profile.
 */
#include <string>
#include <string_view>

#include "layout/entry/tq_solver.h"
#include "layout/options/layout_options.h"
#include "layout/portfolio/result_ranking.h"
#include "layout/portfolio/strategy_portfolio.h"

namespace {

TqLayoutCandidateBatch gPortfolioBatch(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                       const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                       const TqLayoutOptions& options) {
    // The defaults are filled in before the deadline is taken, so the deadline and the portfolio
    // work from the same options.
    const TqLayoutOptions effective = tqlayout::gOptionsWithSearchDefaults(options);
    const tqlayout::TqSearchDeadline deadline = tqlayout::gSearchDeadline(effective);
    TqLayoutCandidateBatch batch;
    gRunStrategyPortfolio(batch, molds, quantities, arm, constraints, effective, deadline);
    return batch;
}

}  // namespace

namespace tqlayout {

// The tag is appended whole, prefix included: "exact-radial-fan-2" gives
// "/ExactRadialV1/exact-radial-fan-2". The exact prefix is tested first and wins over the imported
// test.
std::wstring gRadialLaneAlgorithmSuffix(const std::wstring& laneTag) {
    static constexpr std::wstring_view kExactRadialLanePrefix = L"exact-radial-fan-";
    if (std::wstring_view(laneTag).starts_with(kExactRadialLanePrefix)) return L"/ExactRadialV1/" + laneTag;
    if (qImportedRadialLaneTag(laneTag)) return L"/ImportedRadialV1/" + laneTag;
    return {};
}

}  // namespace tqlayout

TqLayoutResult TqSolver::gSolveGreedyRoundPack(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                               const TqArmSpec& arm, const TqLayoutOptions& options) {
    return gSolveGreedyRoundPackConstrained(molds, quantities, arm, {}, options);
}

TqLayoutResult TqSolver::gSolveGreedyRoundPackConstrained(const std::vector<TqMold>& molds,
                                                          const std::vector<int>& quantities, const TqArmSpec& arm,
                                                          const std::vector<TqPlacementConstraint>& constraints,
                                                          const TqLayoutOptions& options) {
    // Taken before the portfolio starts, so the elapsed time covers the search, the ranking and
    // the copy of the answer.
    const std::int64_t startNs = tqlayout::gSteadyNowNs();
    const TqLayoutCandidateBatch batch = gPortfolioBatch(molds, quantities, arm, constraints, options);
    // Without candidates there is nothing to rank, and the caller gets a default result with no
    // suffix and no profile.
    if (batch.results.empty()) return TqLayoutResult{};

    const std::int32_t best = gBestResultIndex(batch.results, batch.laneTags);
    const auto b = static_cast<std::size_t>(best);
    // The checked access throws when the ranking gives an index outside the results; a negative
    // one becomes a huge size_t and throws too.
    TqLayoutResult answer = batch.results.at(b);
    // The tags run parallel to the results but may be fewer; a best result beyond their end keeps
    // its algorithm name unchanged.
    if (b < batch.laneTags.size()) answer.algorithm += tqlayout::gRadialLaneAlgorithmSuffix(batch.laneTags[b]);
    // A collected batch profile replaces the one the best result brought along. The elapsed time
    // is written when either was collected, in milliseconds: 2,500,000 ns becomes 2.5.
    if (batch.profile.qCollected) answer.profile = batch.profile;
    if (answer.profile.qCollected) {
        answer.profile.elapsedMs = static_cast<double>(tqlayout::gSteadyNowNs() - startNs) / 1e6;
    }
    return answer;
}

TqLayoutCandidateBatch TqSolver::gSolveGreedyRoundPackCandidates(const std::vector<TqMold>& molds,
                                                                 const std::vector<int>& quantities,
                                                                 const TqArmSpec& arm, const TqLayoutOptions& options) {
    return gSolveGreedyRoundPackCandidatesConstrained(molds, quantities, arm, {}, options);
}

TqLayoutCandidateBatch TqSolver::gSolveGreedyRoundPackCandidatesConstrained(
    const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
    const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options) {
    return gPortfolioBatch(molds, quantities, arm, constraints, options);
}
