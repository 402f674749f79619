#pragma once
// The arm-day figures of a machine-day candidate's score: each available arm's cycles up to
// its bound laid out as an arm schedule, read back as one day plan, and counted: available and
// empty arm slots, opened and stable arm days, runs of one load, runs of a load that came back
// after another (fragmented), and arm days that end with molds on the arm.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/demand/schedule_score.h"
#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/solve/schedule_records.h"

// Appends cycles 1 to cycleCount of the date, each with a copy of the schedule's arm's load in
// the slot of that index (the first slot and load that match), or an empty load; the loads
// carry the schedule's arm reference and id. Nothing for a count below 1.
void oAddArmCycleLoads(TzArmSchedule& schedule, const std::vector<TzCycleSlot>& cycleSlots, const std::wstring& date,
                       std::int32_t cycleCount);

// One plan per available arm, in configuration order, over the cycles up to the arm's first
// bound in the candidate (the configuration's slots without one).
std::vector<TzArmDayPlan> gArmDayPlans(const TzMachineDayConfig& config, const TzMachineDayCand& cand);

// Adds one plan's opened, carry-out and stable arm days and its fragmented runs.
void oAddArmDayBlockScoreFields(TzScore& score, const TzArmDayPlan& plan);

// Recomputes the arm-day fields and the slot utilisation; the other fields stay as they are.
void oRefreshArmDayMetrics(TzScore& score, const TzMachineDayConfig& config, const TzMachineDayCand& cand);
