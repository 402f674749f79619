#pragma once
// The quantity contract of a schedule case: the score and demand totals of the answer, codes
// that no diagnostic may carry, the surplus of named products and the account of named demand
// owners (quantities, state, demand kind and start-by figures), read from the members of the
// expect object itself once the members other checkers own are cut away. Every difference is
// a failure text; a member of the wrong kind throws the scanners' text.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

void oExpectQuantityContract(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures);

}  // namespace zarncli
