#pragma once
// The netting expectation of a schedule case ("expect.netting"): the netting record that the
// problem reader derived from the case's problem, order line by order line and stock line by
// stock line, compared with the rows the case states, by position. The answer of the solve
// plays no part. Every difference and every malformed part of the block is one failure text;
// nothing is thrown for either.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"

namespace zarncli {

void oExpectNettingRecord(const TqCliScheduleCase& scheduleCase, TqCliErrorList& failures);

}  // namespace zarncli
