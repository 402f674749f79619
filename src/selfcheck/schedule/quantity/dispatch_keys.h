#pragma once
// Flat maps from a text key to a number, by which the dispatch sections of the quantity account
// suite compare two schedules: what the frozen-edits fixture's dispatched day (machine "2600A"
// on 2026-06-25) carries per arm and cycle, and everything a stored plan holds. A key met twice
// keeps the later number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/schedule_records.h"

namespace zarncli {

// "<arm>|<cycle>|mold|<mold>" with the copies of that mold, and "<arm>|<cycle>|job|<owner>" with
// the good pieces of each service, taken only from the days of 2600A on 2026-06-25.
std::map<std::wstring, std::int32_t> gDispatchDayLineKeys(std::vector<TzMachineDay>::const_iterator first,
                                                          std::vector<TzMachineDay>::const_iterator last);
std::map<std::wstring, std::int32_t> gDispatchDayLineKeys(const std::vector<TzMachineDay>& machineDays);

// "<date>|<machine>|<arm>|<cycle>|mold|<mold>" with the copies, the same base with
// "|product|<product>" and the starts, and "removal|" with the crew release's key and its
// afterCycle.
std::map<std::wstring, std::int32_t> gStoredPlanKeys(const TzStoredPlan& plan);

}  // namespace zarncli
