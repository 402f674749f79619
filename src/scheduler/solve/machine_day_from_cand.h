#pragma once
// A machine-day candidate of the beam search made into the scheduled machine day of its
// configuration: its cycle slots, bounds, bound reading and crew releases, with one active
// range per available arm that runs from cycle 1 to the arm's cycle limit.
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"

// The candidate's score stays behind; the machine day starts from a fresh one.
TzMachineDay gMachineDayFromCand(const TzMachineDayConfig& config, const TzMachineDayCand& cand);
