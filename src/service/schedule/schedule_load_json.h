#pragma once
// What an arm carries in one cycle, and the planned removals of mold copies, as compact JSON
// arrays: the plate (molds and copy counts), the molds with their physical copies named, the
// load's services (whose demand its good pieces serve) and its product starts, and a list of
// crew releases. Every element is written in list order; none is skipped, sorted or merged.
#include <string>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_records.h"

namespace zarncli {

// {"moldId","moldCount"} per entry.
std::string gServeSchedulePlateJson(const std::vector<TzMoldQty>& moldQtys);
// {"moldId","moldInstanceIds"} per entry.
std::string gServeScheduleMoldsJson(const std::vector<TzMoldQty>& moldQtys);
// {"ownerId","productId","moldId","goodQty"} per entry.
std::string gServeScheduleServicesJson(const std::vector<TzLoadService>& services);
// {"productId","moldId","startsQty"} per entry.
std::string gServeScheduleProductsJson(const std::vector<TzProductStarts>& products);
// {"date","machineId","carrierId","moldInstanceId"} per release, then "afterCycle" when the
// copy comes off after a cycle (1 or more) rather than before the shift.
std::string gServeScheduleCrewReleasesJson(const std::vector<TzCrewRelease>& releases);

}  // namespace zarncli
