#pragma once
// The schedule check result document "zarn.scheduler.schedule-check-result.v1": the outcome of
// checking one manual edit, framed like the schedule result document. The thermal and fit
// members stand on the line of "minClearanceMm", after its value.
#include <ostream>

#include "scheduler/solve/schedule_check.h"

namespace zarncli {

// Gives the stream the classic locale and writes the whole document.
void oPrintJsonScheduleCheckResult(std::wostream& stream, const TzCheckResult& result);

}  // namespace zarncli
