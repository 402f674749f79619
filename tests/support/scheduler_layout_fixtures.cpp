/*
 * Builds small scheduler problems, molds and arms for layout tests, and checks a layout answer
 * against the question that was asked. Sizes come in as millimetres and are stored multiplied by
 * 1000.
 */
#include "support/scheduler_layout_fixtures.h"

#include <stdexcept>

#include "scheduler/solve/layout_bridge.h"
#include "support/layout_answer_checks.h"

namespace zarntest {

// A problem without molds over the seven days from 4 to 10 March; tests add molds with
// oAddBoxMold.
TzProblem gLayoutBridgeProblem() {
    TzProblem problem;
    problem.firstDate = L"2024-03-04";
    problem.lastDate = L"2024-03-10";
    problem.moldToMoldClearance = {20000, 40000};
    return problem;
}

void oAddBoxMold(TzProblem& problem, const std::wstring& moldId, std::int64_t xMm, std::int64_t zMm,
                 std::int32_t copies) {
    TqMold mold;
    mold.name = moldId;
    mold.footprintXUm = xMm * 1000;
    mold.footprintZUm = zMm * 1000;
    mold.heightUm = 300000;
    mold.weightKg = 10.0;
    mold.moldCount = copies;
    // Each copy is a record of its own that differs only in instanceId: moldId A with 2 copies
    // adds A#1 and A#2, both with moldCount 2.
    for (std::int32_t copy = 1; copy <= copies; ++copy) {
        mold.instanceId = moldId + L"#" + std::to_wstring(copy);
        problem.factory.moldManager.oAdd(mold);
    }
}

const TqMold& gFirstCopy(const TzProblem& problem, const std::wstring& moldId) {
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    // Throws instead of returning null, so a mistyped id ends the test with a message.
    if (mold == nullptr) throw std::invalid_argument("no such mold in the fixture");
    return *mold;
}

// Only the spider varies between arms: 1500 gives model RS-1500 and a diameter of 1500000.
TqArmSpec gBridgeArm(std::int64_t spiderMm) {
    TqArmSpec arm;
    arm.model = L"RS-" + std::to_wstring(spiderMm);
    arm.straightSpiderDiameterUm = spiderMm * 1000;
    arm.centerDeadHeightUm = 300000;
    arm.maxLoadWeightKg = 500;
    return arm;
}

std::vector<std::string> gBridgeAnswerFaults(const TzProblem& problem, const TqArmSpec& arm,
                                             const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts,
                                             const TqLayoutResult& answer) {
    TqLayoutAnswerContext context;
    context.arm = arm;
    context.rules = gSchedulerLayoutSettings(problem).ruleProfile;
    // The question's own factory holds exactly its copies, grouped by mold in list order.
    for (std::size_t i = 0; i < molds.size(); ++i) {
        // Unrolls the counts into one entry per copy: molds A, B with counts 2, 1 give A, A, B and
        // solveList 0, 1, 2. A counts list shorter than molds throws at counts.at.
        for (std::int32_t copy = 0; copy < counts.at(i); ++copy) {
            context.solveList.push_back(static_cast<std::int32_t>(context.molds.size()));
            context.molds.push_back(molds[i]);
        }
    }
    // An empty list here does not mean the copies were placed; callers test feasible and
    // placedCount themselves, as oCheckLayout does.
    if (answer.resultCode == TqLayoutResultCode::InvalidRequest) return {};
    return gLayoutAnswerFaults(answer, context);
}

}  // namespace zarntest
