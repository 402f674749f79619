/*
 * Indexes one candidate's days and layouts by text key for a solve, and answers look-ups from
 * those indexes or, when no lookups are passed, from the candidate itself.
 */
#include "scheduler/solve/solve_lookups.h"

TzSolveLookups gSolveLookups(const TzProblemDateIndex& dates, const TzMachineDayConfigIndex& configs,
                             const TzFactoryScheduleCand& currentCand) {
    TzSolveLookups lookups;
    lookups.dates = &dates;
    lookups.configs = &configs;
    // try_emplace keeps the first of two days with one date and machine, the same day the scan in
    // gCurrentMachineDay would return. The keys are views of the day's own strings and the values
    // point at the day, so the candidate's machine days must not be added to or moved afterwards.
    for (const TzMachineDay& day : currentCand.machineDays) lookups.currentDays.try_emplace({day.date, day.machineId}, &day);
    for (const TzArmCycleLayout& layout : currentCand.armCycleLayouts) lookups.currentLayouts[layout.date].push_back(layout);
    return lookups;
}

const TzMachineDay* gCurrentMachineDay(const TzSolveLookups* lookups, const TzFactoryScheduleCand& currentCand,
                                       const std::wstring& date, const std::wstring& machineId) {
    if (lookups != nullptr) {
        const auto found = lookups->currentDays.find({date, machineId});
        return found != lookups->currentDays.end() ? found->second : nullptr;
    }
    for (const TzMachineDay& day : currentCand.machineDays)
        if (day.date == date && day.machineId == machineId) return &day;
    return nullptr;
}

const std::vector<TzArmCycleLayout>& gCurrentLayouts(const TzSolveLookups* lookups,
                                                     const TzFactoryScheduleCand& currentCand,
                                                     const std::wstring& date) {
    if (lookups == nullptr) return currentCand.armCycleLayouts;
    // The function returns a reference, so a date without records needs an empty list that
    // outlives the call.
    static const std::vector<TzArmCycleLayout> none;
    const auto found = lookups->currentLayouts.find(date);
    return found != lookups->currentLayouts.end() ? found->second : none;
}
