#pragma once
// Two checks of the first schedule candidate of an answer. The thermal score terms (over-heating
// and idle-oven minutes with their known flags) must equal what the case's "scoreTerms" states,
// agree between the answer's score and the candidate's, agree with the sum over the candidate's
// machine days, and, for open days with a projected clock, with the clock. The scheduled exposure
// findings of every timeline must be exactly the exposure excesses of its shots; the fixtures
// named below keep no certified excess; and "exposureWitnessMold" names the mold of every arm
// bounded by exposure.
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// Appends to the result's errors; nothing without a candidate. A "scoreTerms" member of the
// wrong kind throws the readers' exception. A timeline whose configuration the problem lacks
// fails "scheduled exposure: missing configuration <date>|<machine>" and is passed over.
void oExpectScheduleExposureAndScore(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                                     TqCliScheduleTestResult& result);

}  // namespace zarncli
