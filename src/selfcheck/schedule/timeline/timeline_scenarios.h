#pragma once
// The scenarios of the timeline suite that the suite's table calls, and the projection they all
// read. Each scenario appends one line per failed check to the error list it is given; every
// timeline, shot, dwell, move, carrier, pass and allocation it reads goes through the checked
// lookups (timeline_checked_access.h), so a missing one ends the scenario with "vector" or
// "map::at:  key not found".
#include <cstdint>
#include <string>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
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

// Scenario 10: sixteen cases, each breaking one precondition of projection on the cold ring
// (the fifteenth reads m2c_cold_six.json of the case library and closes its OVEN), checked by
// oExpectTimelinePrecondition, with a "  precondition: <code>, actualStatus=<status>" line each.
void oTimelinePreconditionTable(TqCliErrorList& errors);
// One load of M1 on arm A in cycle 1 of every configured date, projected: the first timeline
// must have the status, the finding of the code at "2026-09-07|X" + suffix (an error when the
// status is conflict, a note otherwise) and no end, move or carrier; it is stored in `timeline`.
void oExpectTimelinePrecondition(TzMachineTimeline& timeline, TqCliErrorList& errors, const TzProblem& problem,
                                 TzTimelineStatus expectedStatus, const std::wstring& code, const std::wstring& suffix);
// Scenario 11: a service phase without a route, an allocation that served nothing, an unknown
// heating, the date after an undrained day, and a pre-cooling station.
void oTimelineTestUnknownRouteScenario(TqCliErrorList& errors);
// Scenario 12: single-copy molds claimed by a second carrier of the same machine, by another
// machine on the same date and by another machine on the next date.
void oTimelineCopyHandoffScenario(TqCliErrorList& errors);

// The first case of a file of the default schedule case folder: "could not open case file"
// when it is missing.
TqCliScheduleCase gTimelineTestCase(const std::wstring& fileName);
// The case's stored plan reopened against its problem and the problem's production log.
TzResult gTimelineTestReopen(const TqCliScheduleCase& scheduleCase);
// The first timeline of the first candidate of a reopening ("vector" when either is missing).
const TzMachineTimeline& gTimelineTestReopenedTimeline(const TzResult& result);
// "refreshed configured days" (the candidate's timelines, expected 1), then the first of them
// against the end (oExpectTimelineEnd) and "refreshed shot count".
void oExpectRefreshedConfiguredDay(TqCliErrorList& errors, const TzFactoryScheduleCand& candidate,
                                   std::int64_t expectedEnd, std::int32_t expectedShots);
// Scenario 13: m2c_cold_six.json reopened, edited by a move, an unschedule, a job assignment and
// the job's unschedule (each previewed, then applied), reopened without loads and made empty;
// every resulting candidate carries its refreshed day.
void oTimelineTestSharedRefreshScenario(TqCliErrorList& errors);
// Scenario 14: the five k1b_profile_ case files reopen, and their first day drains while its
// status stays incomplete.
void oTimelineTestEstimatedProfileScenario(TqCliErrorList& errors);
// Scenario 15: the heating of a mold without a recipe comes from the day's declared turns or
// nominal cycle; a negative declaration is refused.
void oTimelineTestDeclaredTurnsScenario(TqCliErrorList& errors);
// Scenario 17: k1c1_ring_four_on_six.json: the ring order its transitions give, the stations of
// the first six dwells and their lengths, and a serve dwell that lists only occupied stations.
void oTimelineTestSixStationScenario(TqCliErrorList& errors);
// Scenario 18: the two k1c1_ring_unknown_charge files: at the dwell where the projection stops,
// carrier D shows its cycle-3 shot as neither starting nor ending.
void oTimelineTestUnknownChargeScenario(TqCliErrorList& errors);
// Scenario 19: k1c1_ring_split_service.json with D's cycle-3 load moved to A's cycle 1, A
// opening at S1 and then at S5; then m2c_cold_six.json with cycles 1 and 4 only.
void oTimelineTestUpstreamPreparationScenario(TqCliErrorList& errors);

}  // namespace zarncli
