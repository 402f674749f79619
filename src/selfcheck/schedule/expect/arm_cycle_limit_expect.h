#pragma once
// The "armCycleLimits" rows of a case against the machine days of a schedule candidate: per row,
// the day's bound reading (its state always, its code and a part of its reference when stated),
// the exact list of its arms' bounds when stated, and per arm object how many cycles the arm may
// run, what bounds it and what witnessed the refusal, with the late copy transfer or the exposure
// behind it. Transfer minutes are stated from the row's date at the edit policy's machine-day
// start minute.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// `rows` are the row objects' raw texts, in order. A malformed row or member throws the
// scanners' exception, which is not caught here.
void oExpectArmCycleLimits(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                           const std::vector<std::string>& rows, TqCliErrorList& errors);

}  // namespace zarncli
