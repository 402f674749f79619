#pragma once
// The scenarios of the timeline suite that the suite's table calls, and the projection they all
// read. Each scenario appends one line per failed check to the error list it is given; every
// timeline, shot, dwell, move, carrier, pass and allocation it reads goes through the checked
// lookups (timeline_checked_access.h), so a missing one ends the scenario with "vector" or
// "map::at:  key not found".
#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_timeline.h"

namespace zarncli {

// The first timeline of the candidate's projection, copied out.
TzMachineTimeline gTimelineTestFirstTimeline(const TzProblem& problem, const TzFactoryScheduleCand& candidate);

// Scenario 1: a cold day of six shots on arm A, then the same day with A opening away from
// the service station.
void oTimelineTestColdDayScenario(TqCliErrorList& errors);
// Scenarios 2 and 3: a warm day of two shots on every carrier, with balanced and with unbalanced
// phase minutes; the unbalanced run prints its dwells and then lowers the cooling maximum below
// the residence.
void oTimelineTestBalancedPipelineScenario(TqCliErrorList& errors);
void oTimelineTestUnbalancedPipelineScenario(TqCliErrorList& errors);
// Scenario 4: heating split over two ovens, the visible part of an opening shot's heating, and
// a heating maximum below the residence.
void oTimelineTestTwoOvenScenario(TqCliErrorList& errors);
// Scenario 5: a day without loads still finishes the shot a carrier opens with.
void oTimelineTestOpeningOnlyScenario(TqCliErrorList& errors);
// Scenario 6: a cycle without a load between two loaded cycles of arm A, on a cold and on a
// warm day.
void oTimelineTestEmptyPassScenario(TqCliErrorList& errors);
// Scenario 7: the end state of a day carried into the next dates, through a closed one, and the
// reconciliation of carried openings with a date's observations.
void oTimelineTestDrainedCarryScenario(TqCliErrorList& errors);
// Scenario 8: where the next dates' timelines begin when a day's work runs past midnight, and
// ends beyond the 32-bit range.
void oTimelineTestCalendarOriginScenario(TqCliErrorList& errors);
// Scenario 9: a service item of unknown length stops the day; phases of zero minutes still
// move the ring.
void oTimelineTestUnknownServiceScenario(TqCliErrorList& errors);

}  // namespace zarncli
