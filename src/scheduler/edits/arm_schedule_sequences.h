#pragma once
// What is read from one arm's schedule: its plan on each date, its runs of consecutive cycles
// with one load, and its assignments (consecutive cycles that carry one mold with one count).
// The walker puts the cycle loads in date and cycle order and recounts the schedule on the
// way; the view refresh runs it on every arm schedule it builds, so the assignments, which
// read the cycles as stored, see them in order.
#include <vector>

#include "scheduler/edits/arm_schedule_records.h"

// Orders the cycle loads by date, then cycle (stably), recounts the schedule's dates, cycles
// and runs, and fills whichever of the two lists is given (each is emptied first).
void oWalkArmSchedule(TzArmSchedule& schedule, std::vector<TzArmDayPlan>* dayPlans,
                      std::vector<TzArmRunSegment>* runSegments);

// One plan per date, in date order. The schedule itself is left as it is.
std::vector<TzArmDayPlan> gArmDayPlanSeq(const TzArmSchedule& schedule);

// Ordered by date, machine, arm and first cycle. The schedule itself is left as it is.
std::vector<TzArmRunSegment> gArmRunSegmentSeq(const TzArmSchedule& schedule);

// Over the cycle loads in stored order; ordered by first date, first cycle, then the text of
// mold id "|" summed count.
std::vector<TzAssignment> gAssignmentSeq(const TzArmSchedule& schedule);
