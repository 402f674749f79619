// The timing of the machine days an edit touched: every state text, days without arm clocks,
// repeated days kept in order, escaped ids, and each arm's clock cycles as the clock writer
// gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_edit_timing_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_edit_timing_json_test {
namespace {

using namespace zarncli;

TzScheduleEditTiming Timing(std::wstring date, std::wstring machineId, std::int32_t state) {
    TzScheduleEditTiming timing;
    timing.date = std::move(date);
    timing.machineId = std::move(machineId);
    timing.timingState = static_cast<TzClockTimingState>(state);
    return timing;
}

TEST(ScheduleEditTimingJson, EachDayInListOrderWithItsStateAndArms) {
    EXPECT_EQ(gServeScheduleEditTimingJson({}), "[]");

    TzArmClock first;
    first.armId = L"A1";
    first.clockCycles = {{1, TzClockCycleSource::Projected, 480, 640, true, L"S1"}};
    first.cyclesWithinWindow = 1;  // counts are the snapshot's, not the timing's
    TzArmClock second;
    second.armId = L"A\"2\n";
    std::vector<TzScheduleEditTiming> timings = {Timing(L"2026-09-01", L"M", 1), Timing(L"2026-09-01", L"M", 2),
                                                 Timing(L"d\u0001", L"m\\", 0)};
    timings[0].arms = {first, second};
    timings[1].qDrained = true;  // the comparison fields are not written
    timings[1].stopEvidence = L"stop";
    const std::string expected =
        R"([{"date":"2026-09-01","machineId":"M","timingState":"nominal","arms":[{"armId":"A1","clockCycles":)" +
        gServeScheduleClockCyclesJson(first) + R"(},{"armId":"A\"2\n","clockCycles":[]}]},)"
        R"({"date":"2026-09-01","machineId":"M","timingState":"derived","arms":[]},)"
        R"({"date":"d\u0001","machineId":"m\\","timingState":"projected","arms":[]}])";
    oExpectViewJson(gServeScheduleEditTimingJson(timings), expected);
    EXPECT_NE(expected.find(R"("clockCycles":[{"cycleIndex":1,"source":"projected")"), std::string::npos);
}

TEST(ScheduleEditTimingJson, AStateOutsideTheThreeKnownIsUnknown) {
    for (const std::int32_t state : {3, 4, -1}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(gServeScheduleEditTimingJson({Timing(L"d", L"m", state)}),
                  R"([{"date":"d","machineId":"m","timingState":"unknown","arms":[]}])");
    }
}

}  // namespace
}  // namespace schedule_edit_timing_json_test
