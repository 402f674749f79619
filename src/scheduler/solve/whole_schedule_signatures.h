#pragma once
// The two texts by which the whole-schedule beam tells alike states apart. The load signature
// writes what every machine day holds (each arm's load in each cycle, the arms' cycle limits,
// the planned crew releases): two states with equal load signatures are the same schedule. The
// trade-off signature writes the demand and effort figures and the list of machine days: two
// states with equal ones offer the planner the same trade-off. Ids enter unescaped; the texts
// are only compared whole, for equality.
#include <string>
#include <vector>

#include "scheduler/solve/schedule_records.h"
#include "scheduler/solve/whole_schedule_state.h"

std::wstring gWholeScheduleTradeoffSignature(const TzWholeScheduleState& state);
// The trade-off signature's figures, before its list of machine days.
std::wstring gWholeScheduleTradeoffFigures(const TzWholeScheduleState& state);
// Whether two states have equal trade-off signatures, given their figures; and equal load
// signatures. Neither writes the lists of machine days: they compare the lists' hashes and
// then the days the lists do not share.
bool qSameWholeScheduleTradeoff(const TzWholeScheduleState& a, const std::wstring& figuresA,
                                const TzWholeScheduleState& b, const std::wstring& figuresB);
bool qSameWholeScheduleLoads(const TzWholeScheduleState& a, const TzWholeScheduleState& b);

// Empty for no machine day; every machine day ends with a line feed.
std::wstring gWholeScheduleLoadSignature(const std::vector<TzMachineDay>& machineDays);
std::wstring gWholeScheduleLoadSignature(const TzMachineDayList& machineDays);
