#pragma once
// Read-only lookups that the edit kinds share when they judge a selected run on a candidate's
// machine day: the day itself, an arm's cycle limit on it, the load of an arm in one cycle and
// how many copies of a mold a load holds. Every lookup answers "none" rather than throwing, so
// a stale selection shows as a refusal of the caller.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/solve/schedule_candidates.h"

// The first machine day of the date and machine; null when the candidate has none.
const TzMachineDay* gFindEditMachineDay(const std::vector<TzMachineDay>& machineDays, const std::wstring& date,
                                        const std::wstring& machineId);

// The day's cycle bound of the arm when it holds one, else the day's slot count.
std::int32_t gMachineDayArmLimit(const TzMachineDay& day, const std::wstring& armId);

// The first load of the arm in the day's first slot of the cycle; null when either is missing
// (a cycle outside the 32-bit range has neither).
const TzArmLoad* gFindEditArmLoad(const TzMachineDay& day, std::int64_t cycleIndex, const std::wstring& armId);

// The copies of the mold that the load holds, over all its entries of the mold.
std::int64_t gLoadMoldCopies(const TzArmLoad& load, const std::wstring& moldId);
