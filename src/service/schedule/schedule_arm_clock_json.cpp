/*
 * Writes the clock of one arm by appending to a single string. One private appender makes the
 * cycle array for both the standalone text and the member list, so the two can't differ. Sources
 * and timing states become fixed words, with a fallback for values that have no word of their own.
 */
#include "service/schedule/schedule_arm_clock_json.h"

#include <cstdint>

#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

// A source the clock does not know (a negative one too, read unsigned) stands on the grid.
const char* gClockCycleSourceText(TzClockCycleSource source) {
    switch (static_cast<std::uint32_t>(source)) {
        case 0: return "projected";
        case 1: return "stopped";
        case 2: return "trailingGrid";
        default: return "grid";
    }
}

void oAppendClockCycleJson(std::string& out, const TzClockCycle& cycle) {
    // The first key carries the opening brace and the later ones a leading comma, so this member
    // has to stay first.
    oAppendJsonIntegerMembers(out, {{"{\"cycleIndex\":", cycle.cycleIndex}});
    out += ",\"source\":\"";
    // Placed between the quotes without escaping, which works because the source texts are fixed
    // plain words.
    out += gClockCycleSourceText(cycle.source);
    out += '"';
    oAppendJsonIntegerMembers(
        out, {{",\"startMinuteOfDay\":", cycle.startMinuteOfDay}, {",\"endMinuteOfDay\":", cycle.endMinuteOfDay}});
    out += ",\"withinWindow\":";
    oAppendJsonTruth(out, cycle.withinWindow);
    oAppendJsonTextMember(out, "shotId", cycle.shotId);
    out += '}';
}

void oAppendClockCyclesJson(std::string& out, const TzArmClock& clock) {
    oAppendJsonArray(out, clock.clockCycles, oAppendClockCycleJson);
}

}  // namespace

// The quotes are part of the returned text, so a caller pastes it as a value and adds none.
const char* gServeScheduleTimingStateJson(TzClockTimingState state) {
    switch (state) {
        case TzClockTimingState::Projected: return "\"projected\"";
        case TzClockTimingState::Nominal: return "\"nominal\"";
        case TzClockTimingState::Derived: return "\"derived\"";
        default: return "\"unknown\"";
    }
}

std::string gServeScheduleClockCyclesJson(const TzArmClock& clock) { return gJsonText(clock, oAppendClockCyclesJson); }

std::string gServeScheduleArmClockFields(const TzArmClock& clock) {
    // The text starts with a comma, so it must follow at least one member of the surrounding
    // object.
    std::string out = ",\"clockCycles\":";
    oAppendClockCyclesJson(out, clock);
    oAppendJsonIntegerMembers(out, {{",\"cyclesWithinWindow\":", clock.cyclesWithinWindow},
                                    {",\"projectedShotCount\":", clock.projectedShotCount},
                                    {",\"completedShotsWithinWindow\":", clock.completedShotsWithinWindow}});
    out += ",\"steadyPitchMinutes\":";
    // Tests whether a pitch is present, not its value: a pitch of 0 is written as 0. The key is
    // written either way.
    if (clock.steadyPitchMinutes) {
        oAppendJsonInteger(out, *clock.steadyPitchMinutes);
    } else {
        out += "null";
    }
    return out;
}

}  // namespace zarncli
