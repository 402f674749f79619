#pragma once
// The rooms expectation of a schedule case ("expect.rooms"): for each stated selection (a run
// of one mold on one arm to be moved, or a job whose product is to be placed) the room search
// is asked where it could go in the answer's first whole-schedule candidate, every begin it
// offers is re-checked with the exact edit check, and the stretches it returns are compared
// with the stated ones by position. Differences and refused selections are failure texts; a
// malformed row throws (the row readers' texts and four texts of its own).
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

void oExpectMachineRooms(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

}  // namespace zarncli
