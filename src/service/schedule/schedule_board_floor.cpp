#include "service/schedule/schedule_board_floor.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "scheduler/problem/problem.h"
#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_arm_clock_json.h"
#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {
namespace {

// The decimal digits of the numbers 1 to n, all together.
std::uint64_t gDigitsUpTo(std::uint64_t n) {
    std::uint64_t digits = 0;
    for (std::uint64_t from = 1, width = 1; from <= n; from *= 10, ++width)
        digits += (std::min(n, from * 10 - 1) - from + 1) * width;
    return digits;
}

// `count` elements numbered from 1, each `bytes` long besides its number, joined by commas.
std::uint64_t gNumberedElementsBytes(std::int64_t count, std::uint64_t bytes) {
    if (count < 1) return 0;
    const std::uint64_t n = static_cast<std::uint64_t>(count);
    return n * bytes + gDigitsUpTo(n) + (n - 1);
}

std::uint64_t gDecimalBytes(std::int64_t value) { return std::to_string(value).size(); }

// A day clock whose every value that a candidate decides writes its shortest text, without
// grid spans (counted apart, slot by slot) and without arm clocks.
TzMachineDayClock gShortestDayClock() {
    TzMachineDayClock clock;
    clock.gridTimingState = TzClockTimingState::Unknown;
    // A known 0 is shorter than null.
    clock.qOverHeatingKnown = true;
    clock.qIdleOvenKnown = true;
    clock.timingState = TzClockTimingState::Projected;
    for (const TzClockTimingState state :
         {TzClockTimingState::Nominal, TzClockTimingState::Derived, TzClockTimingState::Unknown}) {
        if (std::strlen(gServeScheduleTimingStateJson(state)) < std::strlen(gServeScheduleTimingStateJson(clock.timingState)))
            clock.timingState = state;
    }
    return clock;
}

// The same for an arm clock: no cycles (counted apart), zero counts and a steady pitch of 0,
// shorter than null.
TzArmClock gShortestArmClock() {
    TzArmClock clock;
    clock.steadyPitchMinutes = 0;
    return clock;
}

}  // namespace

std::uint64_t gServeScheduleBoardFloorBytes(const TzProblem& problem) {
    // No candidate day, arm schedule or timeline: the arm entries show empty blocks,
    // assignments and transitions and no timeline members, the shortest they can be.
    TqServeScheduleSession blank;
    blank.qSelected = true;
    const TzMachineDayClock dayClock = gShortestDayClock();
    const TzArmClock armClock = gShortestArmClock();

    // One grid span and one clock cycle at their shortest, besides their cycle number.
    TzMachineDayConfig probe;
    probe.cycleSlotCount = 1;
    TzMachineDayClock gridClock = dayClock;
    gridClock.gridTimingState = TzClockTimingState::Nominal;
    const std::uint64_t spanBytes = gServeScheduleMachineDayJson(blank, probe, nullptr, gridClock).size() -
                                    gServeScheduleMachineDayJson(blank, probe, nullptr, dayClock).size() - 1;
    TzArmClock oneCycle;
    oneCycle.clockCycles.push_back({1, TzClockCycleSource::Grid, 0, 0, true, {}});
    const std::uint64_t cycleBytes = gServeScheduleClockCyclesJson(oneCycle).size() - 2 - 1;

    std::uint64_t bytes = 2 + (problem.machineDayConfigs.empty() ? 0 : problem.machineDayConfigs.size() - 1);
    // A configuration listed again for its date and machine is written with the first one's
    // clock, whose grid and arm clocks need not follow its own slots: only its figures count.
    std::set<std::pair<std::wstring_view, std::wstring_view>> days;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        const std::int32_t slots = days.emplace(config.date, config.machineId).second ? config.cycleSlotCount : 0;
        TzMachineDayConfig bare = config;
        bare.arms.clear();
        // Without a candidate day the day is named by its date and machine; a candidate's id may
        // be as short as the empty text.
        std::string fallbackId;
        oAppendJsonString(fallbackId, config.date + L"|" + config.machineId);
        bytes += gServeScheduleMachineDayJson(blank, bare, nullptr, dayClock).size() - (fallbackId.size() - 2);
        // Every configured slot is a grid span: a day with slots always has a grid.
        bytes += gNumberedElementsBytes(slots, spanBytes);
        if (!config.arms.empty()) bytes += config.arms.size() - 1;
        for (const TzMachineArm& arm : config.arms) {
            // Without a candidate day the cycle limit is the configuration's slot count; a
            // candidate's may be a single digit.
            bytes += gServeScheduleArmJson(blank, config, arm, nullptr, nullptr, armClock).size() -
                     (gDecimalBytes(config.cycleSlotCount) - 1);
            // An arm clock holds one cycle per configured slot.
            bytes += gNumberedElementsBytes(slots, cycleBytes);
        }
    }
    return bytes;
}

}  // namespace zarncli
