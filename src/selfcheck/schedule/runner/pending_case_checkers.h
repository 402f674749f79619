#pragma once
// Stand-ins for the block checkers of the case run that have not landed yet. The case run calls
// every block checker of every case in a fixed order from the start, so a checker that lands
// changes no order: it moves into a header of its own (under expect/, or the folder of the suite
// it belongs to) with the same signature, and its stand-in here is deleted. Each does nothing;
// until its checker lands, a case file states no key that it reads. The case library's README
// lists the stand-ins still standing.
#include <string_view>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The setup changes and kept plates of a walk over the candidate against its own counters.
inline void oExpectWalkedSetupCounts(std::wstring_view, const TzFactoryScheduleCand&, TqCliErrorList&) {}

}  // namespace zarncli
