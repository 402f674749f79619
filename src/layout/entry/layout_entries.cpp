#include "layout/entry/layout_entries.h"

#include <new>
#include <stdexcept>

#include "factory/layout_metrics.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_memo_ask.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"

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

// `answer` stays as it was unless found. A lookup that fails for lack of memory is counted and
// the entry solves as if the memo had no answer; any other exception is the caller's.
template <typename Answer>
bool qFoundInMemo(TqLayoutMemoAsk& ask, Answer& answer) {
    if (!ask.qActive) return false;
    try {
        gLayoutMemo().oThrowIfFault(kMemoFaultLookupDestination);
        return ask.qFind(answer);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    gLayoutMemo().oCountMemoFailure();
    return false;
}

template <typename Answer, typename Solve>
Answer gMemoBackedSolve(TqLayoutMemoForm form, const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                        const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                        const TqLayoutOptions& options, Solve solve) {
    TqLayoutMemoAsk ask(form, molds, quantities, arm, constraints, options);
    Answer answer;
    if (qFoundInMemo(ask, answer)) return answer;
    ask.allocationFailureSnapshot = gLayoutAllocationFailureCount;
    answer = solve();
    oFinishAnswer(answer, options);
    ask.oStore(answer);
    return answer;
}

}  // namespace

TqLayoutResult gSolveLayout(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                            const TqLayoutOptions& options) {
    return gMemoBackedSolve<TqLayoutResult>(kMemoFormSingle, molds, quantities, arm, {}, options, [&] {
        return TqSolver::gSolveGreedyRoundPack(molds, quantities, arm, options);
    });
}

TqLayoutResult gSolveLayoutConstrained(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                       const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                       const TqLayoutOptions& options) {
    return gMemoBackedSolve<TqLayoutResult>(kMemoFormConstrained, molds, quantities, arm, constraints, options, [&] {
        return TqSolver::gSolveGreedyRoundPackConstrained(molds, quantities, arm, constraints, options);
    });
}

TqLayoutCandidateBatch gSolveLayoutCandidates(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                              const TqArmSpec& arm, const TqLayoutOptions& options) {
    return gMemoBackedSolve<TqLayoutCandidateBatch>(kMemoFormBatch, molds, quantities, arm, {}, options, [&] {
        return TqSolver::gSolveGreedyRoundPackCandidates(molds, quantities, arm, options);
    });
}
