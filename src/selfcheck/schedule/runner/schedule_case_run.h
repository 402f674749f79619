#pragma once
// One schedule case file run and checked: the answer the case is about (a fresh solve, or the
// reopening of its stored plan) is measured with a fixed sequence of probes and scalar
// comparisons and then handed to the block checkers in a fixed order. Every comparison appends
// failure texts to the result; only a case that expects the problem reader's refusal returns
// early, having compared that refusal alone. The run writes timing lines to standard output.
#include "devtools/schedule_cases.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The result is named by the case file's name. Throws only what the services it calls throw.
TqCliScheduleTestResult gRunScheduleTest(const TqCliScheduleCase& scheduleCase);

}  // namespace zarncli
