#pragma once
// Small scheduler problems for the questions the solve core asks the layout solver: native box
// molds of chosen sizes with their copies in the problem's factory, straight arms of a chosen
// spider, and the end-to-end checks of every feasible answer the scheduler layout bridge gives
// (placements inside the spider and the envelope, the minimum clearance between molds, the
// weight limit, the counts and the end placements over the question's own factory).
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/problem/problem.h"

namespace zarntest {

// A plan from 2024-03-04 to 2024-03-10 with a mold-to-mold clearance of 20 mm minimum and
// 40 mm target and no molds yet.
TzProblem gLayoutBridgeProblem();

// `copies` copies of a native box mold of x by z by 300 mm and 10 kg, named moldId#1, #2 ...
void oAddBoxMold(TzProblem& problem, const std::wstring& moldId, std::int64_t xMm, std::int64_t zMm,
                 std::int32_t copies);

// The problem's first copy of the mold.
const TqMold& gFirstCopy(const TzProblem& problem, const std::wstring& moldId);

// A straight arm of the spider diameter with a 300 mm dead height and a 500 kg limit.
TqArmSpec gBridgeArm(std::int64_t spiderMm);

// The faults of a bridge answer to the question (molds with counts on the arm): one line per
// fault, empty for a sound answer. Partial answers are held to the same checks for what they
// placed; a refused request has nothing to check.
std::vector<std::string> gBridgeAnswerFaults(const TzProblem& problem, const TqArmSpec& arm,
                                             const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts,
                                             const TqLayoutResult& answer);

// The process-wide layout memo switched on and empty for one test, and off again after it, so
// that the layout solves a call makes can be counted: every solve of the layout solver's
// memo-backed entries is a miss or a hit.
struct TqCountedLayoutSolves {
    std::uint64_t start = 0;

    TqCountedLayoutSolves() {
        oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
        start = gTotal();
    }
    ~TqCountedLayoutSolves() { oSetLayoutMemoBudget(0, 4); }
    TqCountedLayoutSolves(const TqCountedLayoutSolves&) = delete;
    TqCountedLayoutSolves& operator=(const TqCountedLayoutSolves&) = delete;

    std::uint64_t gCount() const { return gTotal() - start; }
    static std::uint64_t gTotal() {
        const TqLayoutMemoCounters counters = gLayoutMemo().gCounters();
        return counters.misses + counters.resultHits;
    }
};

}  // namespace zarntest
