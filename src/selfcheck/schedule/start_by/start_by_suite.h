#pragma once
// The built-in start-by suite: seven records "K3-2d start-by ..." on the start-by owner report
// (gJobStartByDays). The first five hold the report's own rules: a day rate that saturates at
// 2^53 - 1 instead of wrapping while a wide rate such as 12884901882 stays exact, dates that are
// well formed but not on a calendar, that only the days a walk visits lend it their peak and
// assumed fit, that one invalid declaration withholds every owner's row, and that rows keep the
// order of the declarations. The last two solve small problems whose order needs more copies
// than one arm load carries and check that the plan and the report agree.
//
// Each section writes one progress line to the wide standard output when it ends, "  <record
// name>: <milliseconds> ms"; the salvage sections first write the plan's daily production of
// the order and the report's figures. No check reads these lines.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleStartByTests();

}  // namespace zarncli
