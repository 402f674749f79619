// The floor of a snapshot's machine days: never more than the machine days that a selected
// candidate writes, on the empty schedule and on a solved one, with and without windows of the
// days' own, with days without slots, unavailable arms and a day listed twice, and close to what
// they write where most of it is the board's cycle slots.
#include "service/schedule/schedule_board_floor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/solve/result_summaries.h"
#include "scheduler/solve/schedule_solve.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_session.h"
#include "support/generated_schedule_problems.h"

namespace schedule_board_floor_test {
namespace {

using namespace zarncli;

// The machine days that the candidate, selected, writes.
std::uint64_t gWrittenBytes(const TzProblem& problem, TzFactoryScheduleCand candidate) {
    TqServeScheduleSession session;
    session.problem = problem;
    session.selected = std::move(candidate);
    session.qSelected = true;
    return gServeScheduleMachineDaysJson(session).size();
}

// The candidates a board can show: one that plans no day (its views refreshed, as a problem
// that validation refuses still has them), the empty schedule and the solved one.
std::vector<TzFactoryScheduleCand> gCandidates(const TzProblem& problem) {
    std::vector<TzFactoryScheduleCand> candidates(1);
    oRefreshScheduleViews(candidates[0], problem);
    for (TzResult result : {gEmptyScheduleResult(problem), gSolveSchedule(problem, nullptr)})
        if (!result.factoryScheduleCands.empty()) candidates.push_back(std::move(result.factoryScheduleCands[0]));
    return candidates;
}

struct BoardCase {
    const char* what;
    void (*oChange)(TzProblem&);
};

TEST(ScheduleBoardFloor, NeverMoreThanTheMachineDaysASelectedCandidateWrites) {
    const BoardCase cases[] = {
        {"the generated board", [](TzProblem&) {}},
        {"no windows or shift boundaries of the days' own",
         [](TzProblem& problem) {
             for (TzMachineDayConfig& config : problem.machineDayConfigs) {
                 config.machineDayStartMinute.reset();
                 config.machineDayEndMinute.reset();
                 config.shiftBoundaryMinutes.clear();
             }
         }},
        {"a day without slots and unavailable arms",
         [](TzProblem& problem) {
             problem.machineDayConfigs.front().cycleSlotCount = 0;
             for (TzMachineDayConfig& config : problem.machineDayConfigs)
                 for (TzMachineArm& arm : config.arms) arm.qAvailable = arm.armId != L"A2";
         }},
        {"a day listed twice, the second with more slots",
         [](TzProblem& problem) {
             TzMachineDayConfig again = problem.machineDayConfigs.front();
             again.cycleSlotCount += 40;
             problem.machineDayConfigs.push_back(again);
         }},
    };
    for (const BoardCase& c : cases) {
        for (std::uint32_t seed = 0; seed < 2; ++seed) {
            TzProblem problem = zarntest::gGeneratedScheduleProblem(seed);
            c.oChange(problem);
            const std::uint64_t floor = gServeScheduleBoardFloorBytes(problem);
            const std::vector<TzFactoryScheduleCand> candidates = gCandidates(problem);
            // The generated boards validate: the empty schedule and the solve answer a candidate.
            if (&c == &cases[0]) {
                EXPECT_EQ(candidates.size(), 3U) << "seed " << seed;
            }
            for (const TzFactoryScheduleCand& candidate : candidates)
                EXPECT_LE(floor, gWrittenBytes(problem, candidate)) << c.what << ", seed " << seed;
        }
    }
}

TEST(ScheduleBoardFloor, CloseToTheBoardWhereItsSlotsAreMostOfIt) {
    // Days of 1,440 slots: what the floor leaves out is the candidate's ids and minutes only.
    TzProblem problem = zarntest::gGeneratedScheduleProblem(1);
    for (TzMachineDayConfig& config : problem.machineDayConfigs) config.cycleSlotCount = 1440;
    const std::uint64_t floor = gServeScheduleBoardFloorBytes(problem);
    const std::uint64_t written = gWrittenBytes(problem, gCandidates(problem).front());
    EXPECT_LE(floor, written);
    EXPECT_GE(floor * 10, written * 8) << floor << " of " << written;
}

}  // namespace
}  // namespace schedule_board_floor_test
