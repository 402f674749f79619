#pragma once
// The last block checker of every schedule case: for each configured machine day, an independent
// projection of what the first schedule candidate does on that machine that date, compared field
// by field with the timeline and the process clock the candidate carries. Agreement is silent;
// each disagreement is one failure text whose expected value is the candidate's and whose actual
// value is the projection's. The result's oracleParity tells how many days were compared and
// why each other day was skipped, and every configured day must be one or the other.
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// Appends to the result's errors and sets its oracleParity; nothing throws on a mismatch.
void oExpectScheduleOracleParity(const TzProblem& problem, const TzResult& answer, TqCliScheduleTestResult& result);

}  // namespace zarncli
