#pragma once
// The built-in verification suite of schedule previews and of the exposure rules a manual edit
// is judged by, four titled sections in a fixed order:
//   1. "K1b-4 incoming and retained exposure comparisons": the rules that decide whether an edit
//      creates an exposure excess, on excesses made in memory, and the source cycles a run moved
//      across two dates takes its shots from;
//   2. "K1b-3 move target across two dates: preview equals clock": a three-cycle run of
//      k1b3_lock_clock.json moved to a day's last cycles and the next day's first, previewed and
//      held against the check and the apply by the preview parity check;
//   3. "K1b-3 sample dispatch cutoffs and one TQ-4 assignment preview cost": the desktop sample's
//      dispatch cutoffs, with the time of one assignment preview written to standard output;
//   4. "HP-4 a fit only at the minimum mold clearance says so: ...": on the desktop sample's
//      blank week, two molds fit one arm cycle at a 3000 mm target clearance and a third only at
//      the 120 mm minimum, accepted yellow with the sentence that says so.
// Each section runs guarded: a standard exception that leaves it becomes one failure text of its
// record (its message alone) and the next section runs; anything else leaves the suite.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gSchedulePreviewTests();

}  // namespace zarncli
