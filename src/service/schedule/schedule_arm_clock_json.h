#pragma once
// The process clock of one arm on a machine day as JSON: its cycles with where their minutes
// come from, whether each lies inside the day's window and which shot it runs, and the clock's
// counts and steady pitch. The snapshot's arm entries and the edit timing answers share them.
#include <cstdint>
#include <string>

struct TzArmClock;
enum class TzClockTimingState : std::int32_t;

namespace zarncli {

// The timing state of a machine day's clock as a quoted JSON string: "projected", "nominal",
// "derived", or "unknown" for any other value (a negative one too). The snapshot's machine days
// and the edit timings share the texts.
const char* gServeScheduleTimingStateJson(TzClockTimingState state);

// One object per clock cycle, in order: "cycleIndex", "source", "startMinuteOfDay",
// "endMinuteOfDay", "withinWindow", then "shotId" only when the cycle has a shot.
std::string gServeScheduleClockCyclesJson(const TzArmClock& clock);

// ,"clockCycles",,"cyclesWithinWindow",,"projectedShotCount",,"completedShotsWithinWindow" and
// ,"steadyPitchMinutes" (null without a steady pitch): members to append inside an arm's object.
std::string gServeScheduleArmClockFields(const TzArmClock& clock);

}  // namespace zarncli
