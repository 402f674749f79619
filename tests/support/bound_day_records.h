#pragma once
// Hand-made records of one machine day as the bound and exposure checks read them: a
// configuration, a machine day with its bound reading, a timeline, a clock whose cycles are
// given, and a shot that stayed too long in heating under one mold's maximum (certified when the
// mold's recipe is approved). Nothing is projected; each test sets what it checks.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/machine_timeline.h"

namespace bound_day_records {

inline TzMachineDayConfig Config(const std::wstring& date, const std::wstring& machine,
                                 const std::vector<std::wstring>& arms = {L"A1"}) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machine;
    config.cycleSlotCount = 4;
    for (const std::wstring& armId : arms) {
        TzMachineArm arm;
        arm.armId = armId;
        config.arms.push_back(arm);
    }
    return config;
}

inline TzMachineDay Day(const std::wstring& date, const std::wstring& machine,
                        TzBoundReadingState state = TzBoundReadingState::Applied) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machine;
    day.boundReading.state = state;
    return day;
}

inline TzMachineTimeline Timeline(const std::wstring& date, const std::wstring& machine, bool qDrained = true,
                                  const std::wstring& stopRef = L"") {
    TzMachineTimeline timeline;
    timeline.date = date;
    timeline.machineId = machine;
    timeline.originDate = date;
    timeline.originMinuteOfDay = 480;
    timeline.qDrained = qDrained;
    timeline.stopRef = stopRef;
    return timeline;
}

inline TzClockCycle Cycle(std::int32_t index, TzClockCycleSource source, const std::wstring& shotId,
                          std::int64_t endMinute, bool qWithinWindow) {
    return {index, source, endMinute - 30, endMinute, qWithinWindow, shotId};
}

inline TzMachineDayClock Clock(const std::wstring& date, const std::wstring& machine,
                               const std::vector<TzClockCycle>& cycles = {}, const std::wstring& armId = L"A1") {
    TzMachineDayClock clock;
    clock.date = date;
    clock.machineId = machine;
    TzArmClock arm;
    arm.armId = armId;
    arm.clockCycles = cycles;
    clock.armClocks.push_back(arm);
    return clock;
}

// A recipe of the mold with the given standing; the maximum it states is the shot's.
inline TzMoldCycleRecipe Recipe(const std::wstring& moldId, TzProcessStanding standing) {
    TzMoldCycleRecipe recipe;
    recipe.moldId = moldId;
    recipe.standing = standing;
    return recipe;
}

// A shot of a planned cycle on the carrier that heated `actual` minutes against the mold's
// standard maximum of 30.
inline TzProjectedArmShot HeatedShot(const std::wstring& shotId, const std::wstring& carrier,
                                     const std::wstring& moldId, std::int64_t actual) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.carrierId = carrier;
    shot.hasSourceCycle = true;
    shot.cycleIndex = 1;
    TzThermalPhaseRequirement requirement;
    requirement.phase = TzCyclePhase::Heating;
    requirement.maximumMinutes = 30;
    requirement.basis = TzTimingBasis::Standard;
    requirement.sources.push_back({moldId, {10, 20, 30, TzTimingBasis::Standard}});
    shot.thermalRequirements.push_back(requirement);
    shot.exposures.push_back({TzCyclePhase::Heating, actual, true, true, TzTimelineStatus::Complete});
    return shot;
}

}  // namespace bound_day_records
