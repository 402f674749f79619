#pragma once
// Random manual edits for property tests: each draw picks a configured arm, a cycle and a
// count, then one of the four edits, mostly from a load the plan holds, and applies it.
#include <cstdint>
#include <random>
#include <string>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/problem/problem.h"

namespace zarntest {

class TzEditDraw {
public:
    TzEditDraw(const TzProblem& problem, std::uint32_t seed) : problem_(problem), random_(seed) {}

    std::int32_t Int(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }

    // Applies one drawn edit to the candidate: `kind` becomes 0 (move), 1 (job assignment of one
    // of the problem's first two products), 2 (unschedule) or 3 (resize), `what` a description.
    TzScheduleEditResult gApply(TzFactoryScheduleCand& candidate, int& kind, std::string& what);

private:
    const TzProblem& problem_;
    std::mt19937 random_;
};

}  // namespace zarntest
