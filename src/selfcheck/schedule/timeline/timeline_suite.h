#pragma once
// The built-in verification suite of machine timeline projection: scenarios on a synchronized
// ring of stations (cold and warm days, dwells, common moves, service work, openings carried
// from date to date, calendar origins, stops at unknown work), each building its own problem
// and candidate in memory, projecting them with the production operations and comparing what
// comes back with fixed values. One record per scenario, titled "M2c " and the scenario's
// title, in a fixed order; a failed check is one line of its record and the scenario goes on.
//
// Each scenario runs guarded: a standard exception that leaves it (a timeline, shot or dwell
// that the projection did not give, read through the suite's checked lookups) becomes the one
// line "exception: <text>" of its record, and the next scenario runs. Anything thrown that is
// not a standard exception leaves the suite, and the records gathered so far with it.
//
// Standard output: a "  timeline: " line for every proved end the scenarios check, and the
// "  unbalanced dwell " lines of the unbalanced warm pipeline.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleTimelineTests();

// One scenario of the suite: its title without the "M2c " prefix, and its body, which appends
// one line per failed check to the list it is given.
struct TqTimelineTestScenario {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);
};

// The frame of the suite over any table of scenarios, in table order: each record named
// "M2c <title>", its body guarded as above, ok when nothing was appended.
std::vector<TqCliScheduleTestResult> gRunTimelineTestScenarios(const std::vector<TqTimelineTestScenario>& scenarios);

}  // namespace zarncli
