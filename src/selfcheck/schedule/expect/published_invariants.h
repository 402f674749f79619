#pragma once
// Two invariants that every whole-schedule candidate of an answer keeps, whatever its case
// expects: each machine day whose bound reading was applied reads back drained and bound-clean
// from its projected timeline, and each allocated shot of a planned cycle gets its mold copies,
// the candidate walked date by date as the timeline projection walks it.
#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// Both invariants over every candidate of the result; the shots only when `qCheckShots` (a
// reopened stored plan keeps the copies its log recorded, which need not cover every shot).
// What the walker, the plan reader or the projection throws is not caught.
void oExpectPublishedInvariants(const TzProblem& problem, const TzResult& result, bool qCheckShots,
                                TqCliErrorList& errors);

}  // namespace zarncli
