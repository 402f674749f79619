#pragma once
// The built-in suite that fixes, piece by piece, the rules behind the schedule's setup
// counters: how a plate is spelt as a key, the five rows a load falls into against the plate
// its arm holds, how the machine-day beam seeds and keeps the held plate, how the candidate rank
// sees it, and what a stopped day hands to the next one. Six records, each titled "K3-SC (b) "
// and its section's title; the later sections read the pin files and the stopped ring case of
// the schedule case library.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleSetupCountUnitTests();

}  // namespace zarncli
