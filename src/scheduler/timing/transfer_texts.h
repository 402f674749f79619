#pragma once
// The words of a copy hand-over that a service visit cannot admit: the sentence that tells why
// the copy is not admitted yet, the clock text it uses, and the key under which the take-off
// of a crew release after a cycle is known.
#include <cstdint>
#include <string>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/timing/machine_timeline.h"

// "<copy> held by [the crew on ]<machine> arm <carrier>, not released before this visit; ..."
// and the two forms with a release time (transfer minutes unknown, or the arrival and mount).
std::wstring gCopyTransferMessage(const TzCopyTransfer& transfer);

// HH:MM of the minute's time of day; the date is not part of it.
std::wstring gClockText(std::int64_t absoluteMinute);

// "takeoff|" date "|" machine "|" carrier "|" and the number of the cycle after the take-off.
std::wstring gTakeoffKey(const TzCrewRelease& release);
