#pragma once
// A machine-day candidate of the beam search made into the scheduled machine day of its
// configuration: its cycle slots, bounds, bound reading and crew releases, with one active
// range per available arm that runs from cycle 1 to the arm's cycle limit. Also the bare machine
// day of a configuration that a stored plan seeds or an empty schedule opens.
#include <string_view>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"

// The candidate's score stays behind; the machine day starts from a fresh one.
TzMachineDay gMachineDayFromCand(const TzMachineDayConfig& config, const TzMachineDayCand& cand);

// Id date "|" machine id and the suffix, open when the configuration is available, the
// configuration's slots and one uncapped bound per available arm; no slot, range or release.
TzMachineDay gConfiguredMachineDay(const TzMachineDayConfig& config, std::wstring_view suffix);
