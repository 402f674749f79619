#pragma once
// A stored plan made from a whole-schedule candidate, so that what a schedule decided outlives
// the solve (its window, one entry per loaded arm cycle with its molds and product starts, and
// the crew releases), and the move of a problem's plan window to a stored plan's dates before
// the plan is reopened against it.
#include <string>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

// Entries follow the candidate's machine days, cycle slots and arm loads in their order; an arm
// load without molds gives none. No cap on the number of entries: the plan reader has one.
TzStoredPlan gStoredPlan(const TzFactoryScheduleCand& candidate);

// Sets the window and re-dates the stock jobs as the netting does: on the first date when the
// product's safety quantity exceeds what is on hand, else on the last. The dates are not
// checked; order jobs keep their dates.
void oSetPlanWindow(TzProblem& problem, const std::wstring& firstDate, const std::wstring& lastDate);
