#pragma once
// The process clock of one arm on a machine day as JSON: its cycles with where their minutes
// come from, whether each lies inside the day's window and which shot it runs, and the clock's
// counts and steady pitch. The snapshot's arm entries and the edit timing answers share them.
#include <string>

struct TzArmClock;

namespace zarncli {

// One object per clock cycle, in order: "cycleIndex", "source", "startMinuteOfDay",
// "endMinuteOfDay", "withinWindow", then "shotId" only when the cycle has a shot.
std::string gServeScheduleClockCyclesJson(const TzArmClock& clock);

// ,"clockCycles",,"cyclesWithinWindow",,"projectedShotCount",,"completedShotsWithinWindow" and
// ,"steadyPitchMinutes" (null without a steady pitch): members to append inside an arm's object.
std::string gServeScheduleArmClockFields(const TzArmClock& clock);

}  // namespace zarncli
