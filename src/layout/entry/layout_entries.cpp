/*
 * Puts a memo ask in front of the solver's round-pack calls and completes each fresh answer before
 * the memo receives it. Every entry pairs a memo form with a lambda that runs the matching solve,
 * and the ask decides whether that lambda is needed. The lambdas capture the entry's arguments by
 * reference, so they must run before the entry returns.
 */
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

// With this overload the same template finishes a single result or a batch; an empty batch is left
// as it is.
void oFinishAnswer(TqLayoutCandidateBatch& batch, const TqLayoutOptions& options) {
    for (TqLayoutResult& result : batch.results) oFinishAnswer(result, options);
}

// Finishing happens inside the callable given to the ask. If it were moved after gSolve, the memo
// would receive the answer without its version and metrics.
template <typename Solve>
auto gAskedSolve(TqLayoutMemoAsk& ask, const TqLayoutOptions& options, Solve solve) {
    return ask.gSolve([&] {
        auto answer = solve();
        oFinishAnswer(answer, options);
        return answer;
    });
}

// The form and the solve arrive separately and must describe the same question, because the ask
// sees only the form and the arguments, not which solver function would run.
template <typename Solve>
auto gMemoBackedSolve(TqLayoutMemoForm form, const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                      const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                      const TqLayoutOptions& options, Solve solve) {
    TqLayoutMemoAsk ask(form, molds, quantities, arm, constraints, options);
    return gAskedSolve(ask, options, solve);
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

TqLayoutResult gSolveLayoutOfCopies(TqLayoutMoldCopies copies, const TqArmSpec& arm,
                                    const std::vector<TqPlacementConstraint>& constraints,
                                    const TqLayoutOptions& options) {
    // The same emptiness test picks the solver function below. The two must agree, or an answer
    // would be filed under the wrong form.
    const TqLayoutMemoForm form = constraints.empty() ? kMemoFormSingle : kMemoFormConstrained;
    TqLayoutMemoAsk ask(form, copies, arm, constraints, options);
    return gAskedSolve(ask, options, [&] {
        std::vector<TqMold> molds;
        // Counts of 2 and 1 for molds A and B give the list A, A, B with quantities 1, 1, 1. A
        // count of zero or less adds nothing. The counts must be at least as many as the molds.
        for (std::size_t i = 0; i < copies.molds.size(); ++i) {
            for (std::int32_t copy = 0; copy < copies.counts[i]; ++copy) molds.push_back(copies.molds[i]);
        }
        const std::vector<int> quantities(molds.size(), 1);
        return constraints.empty()
                   ? TqSolver::gSolveGreedyRoundPack(molds, quantities, arm, options)
                   : TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, constraints, options);
    });
}

TqLayoutCandidateBatch gSolveLayoutCandidates(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                              const TqArmSpec& arm, const TqLayoutOptions& options) {
    // Apart from the form, the ask gets the same arguments here as in gSolveLayout, so the form
    // alone tells a batch question from a single one.
    return gMemoBackedSolve(kMemoFormBatch, molds, quantities, arm, {}, options,
                            [&] { return TqSolver::gSolveGreedyRoundPackCandidates(molds, quantities, arm, options); });
}
