#pragma once
// A whole-schedule candidate of a generated problem with every slot (up to 12 a day) of every
// arm loaded with the arm's own pair of molds, one copy each, on every configured date or on
// one.
#include <algorithm>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

inline TzFactoryScheduleCand gLoadedCandidate(const TzProblem& problem, const std::wstring& onlyDate = L"") {
    std::vector<std::wstring> moldIds;
    for (const auto& [moldId, copies] : problem.factory.moldManager.moldIdIndexes) moldIds.push_back(moldId);
    TzFactoryScheduleCand candidate;
    candidate.candId = L"bench";
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (!onlyDate.empty() && config.date != onlyDate) continue;
        TzMachineDay day;
        day.date = config.date;
        day.machineId = config.machineId;
        day.cycleSlotCount = config.cycleSlotCount;
        for (std::int32_t cycle = 1; cycle <= std::min(config.cycleSlotCount, 12); ++cycle) {
            TzCycleSlot slot{cycle, {}};
            for (std::size_t a = 0; a < config.arms.size(); ++a) {
                const std::size_t first = (static_cast<std::size_t>(config.machineIndex + 1) * 7 + a * 2) % moldIds.size();
                TzArmLoad load;
                load.armId = config.arms[a].armId;
                load.moldQtys = {{moldIds[first], 1, {}, true}, {moldIds[(first + 1) % moldIds.size()], 1, {}, true}};
                slot.armLoads.push_back(load);
            }
            day.cycleSlots.push_back(slot);
        }
        candidate.machineDays.push_back(day);
    }
    return candidate;
}
