#pragma once
// What the machine-day searches of one solve look up over and over, made once per solve: the
// index of the problem's dates and of its first configuration of each date and machine, and the
// current candidate's (the seed's) first machine day of each date and machine and its layout
// records of each date. A search of the whole problem or
// the whole seed per look-up grew with the square of the days where the seed holds a plan of
// every date. It points into the problem and the candidate, which must outlive it.
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/solve/schedule_candidates.h"

struct TzSolveLookups {
    const TzProblemDateIndex* dates = nullptr;
    const TzMachineDayConfigIndex* configs = nullptr;
    std::map<std::pair<std::wstring_view, std::wstring_view>, const TzMachineDay*> currentDays;
    std::map<std::wstring_view, std::vector<TzArmCycleLayout>> currentLayouts;  // in the candidate's order
};

TzSolveLookups gSolveLookups(const TzProblemDateIndex& dates, const TzMachineDayConfigIndex& configs,
                             const TzFactoryScheduleCand& currentCand);

// The candidate's first machine day of the date and machine, null when it has none; from the
// lookups when given (made from that candidate).
const TzMachineDay* gCurrentMachineDay(const TzSolveLookups* lookups, const TzFactoryScheduleCand& currentCand,
                                       const std::wstring& date, const std::wstring& machineId);
// The candidate's layout records that a load of the date may continue from: those of the date in
// the candidate's order with the lookups, every one without.
const std::vector<TzArmCycleLayout>& gCurrentLayouts(const TzSolveLookups* lookups,
                                                     const TzFactoryScheduleCand& currentCand,
                                                     const std::wstring& date);
// The index of the problem's dates of the lookups; null without them.
inline const TzProblemDateIndex* gLookupDates(const TzSolveLookups* lookups) {
    return lookups != nullptr ? lookups->dates : nullptr;
}
