#include "layout/entry/layout_entries.h"

#include "factory/layout_metrics.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_memo_ask.h"
#include "layout/options/layout_options.h"

namespace {

// What a solved answer carries before the memo keeps it, so that a later hit needs nothing
// added: the oracle version and the clearance metrics under the options' rule profile.
void oFinishAnswer(TqLayoutResult& result, const TqLayoutOptions& options) {
    const TqLayoutRuleProfile& rules = options.ruleProfile;
    result.oracleVersion = rules.geometryOracleVersion;
    oUpdateClearanceMetrics(result, gMoldToMoldClearance(rules), tqlayout::gClearanceInForceUm(rules));
}

void oFinishAnswer(TqLayoutCandidateBatch& batch, const TqLayoutOptions& options) {
    for (TqLayoutResult& result : batch.results) oFinishAnswer(result, options);
}

template <typename Solve>
auto gMemoBackedSolve(TqLayoutMemoForm form, const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                      const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                      const TqLayoutOptions& options, Solve solve) {
    TqLayoutMemoAsk ask(form, molds, quantities, arm, constraints, options);
    return ask.gSolve([&] {
        auto answer = solve();
        oFinishAnswer(answer, options);
        return answer;
    });
}

}  // namespace

TqLayoutResult gSolveLayout(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                            const TqLayoutOptions& options) {
    return gMemoBackedSolve(kMemoFormSingle, molds, quantities, arm, {}, options,
                            [&] { return TqSolver::gSolveGreedyRoundPack(molds, quantities, arm, options); });
}

TqLayoutResult gSolveLayoutConstrained(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                       const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                       const TqLayoutOptions& options) {
    return gMemoBackedSolve(kMemoFormConstrained, molds, quantities, arm, constraints, options, [&] {
        return TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, constraints, options);
    });
}

TqLayoutCandidateBatch gSolveLayoutCandidates(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                              const TqArmSpec& arm, const TqLayoutOptions& options) {
    return gMemoBackedSolve(kMemoFormBatch, molds, quantities, arm, {}, options,
                            [&] { return TqSolver::gSolveGreedyRoundPackCandidates(molds, quantities, arm, options); });
}
