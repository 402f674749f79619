#pragma once
// The steps of one schedule case run between the solve or reopening and the block checkers, one
// operation each, in the order the run calls them: the scalar keys of the answer's summary and
// score, the room and job-room queries with their timing lines and green-begin re-checks, the
// first-candidate probes, the score keys and the list keys. Each compares only the keys the
// case states and appends one failure text per difference, labelled by its key.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// machineTopologyCount to firstCandArmScheduleCount.
void oCompareCaseSummaryKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors);

// Only when a room count is stated: the room of the first candidate's first assignment, one
// line "  room query: <n> stretches in <ms> ms" on standard output (the fixed one-decimal format
// stays set there), the counts and the green-begin re-check.
void oRunCaseRoomQuery(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors);

// Only when a job-room count is stated: the room of the case's room job on a scratch copy of the
// first candidate from which the job's first run was unscheduled, one line "  job room query:
// <n> stretches, <g> green in <ms> ms", the counts and the green-begin re-check.
void oRunCaseJobRoomQuery(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors);

// firstCandJobUnscheduleOk, the move probes, the first assignment's mold quantity and services.
void oCompareCaseProbeKeys(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors);

// availableArmSlotCount to armSlotUtilizationPct against the answer's score.
void oCompareCaseScoreKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors);

// The whole lists (compared when stated) and the code lists (always, by containment).
void oCompareCaseListKeys(const TqCliScheduleExpect& expect, const TzResult& answer, TqCliErrorList& errors);

}  // namespace zarncli
