// The clock of one arm: its cycles with their sources and shots, and the members that an arm
// entry appends, counts written as stored and the steady pitch as null when there is none.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_arm_clock_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_arm_clock_json_test {
namespace {

using namespace zarncli;

// The source is a plain number cast to the enum, so that a test can also pass values that have no
// enumerator.
TzClockCycle Cycle(std::int32_t index, std::int32_t source, std::int64_t start, std::int64_t end, bool within,
                   std::wstring shotId = L"") {
    return {index, static_cast<TzClockCycleSource>(source), start, end, within, std::move(shotId)};
}

// The text starts with a comma because these members are appended to an arm entry that is already
// open. The second cycle has an empty shot id and therefore no shotId member at all, rather than
// an empty string. The pitch is left unset and gives null.
TEST(ScheduleArmClockJson, TwoCyclesWithoutSteadyPitchGiveTheirMembersByteForByte) {
    TzArmClock clock;
    clock.armId = L"A";
    clock.clockCycles = {Cycle(1, 0, 480, 640, true, L"S1"), Cycle(2, 3, 680, 880, true)};
    clock.cyclesWithinWindow = 2;
    clock.projectedShotCount = 1;
    clock.completedShotsWithinWindow = 1;
    oExpectViewMembers(
        gServeScheduleArmClockFields(clock),
        R"(,"clockCycles":[{"cycleIndex":1,"source":"projected","startMinuteOfDay":480,"endMinuteOfDay":640,)"
        R"("withinWindow":true,"shotId":"S1"},{"cycleIndex":2,"source":"grid","startMinuteOfDay":680,)"
        R"("endMinuteOfDay":880,"withinWindow":true}],"cyclesWithinWindow":2,"projectedShotCount":1,)"
        R"("completedShotsWithinWindow":1,"steadyPitchMinutes":null)");
}

// Sources 7 and -1 fall back to "grid", the same text as 3, so each cycle keeps a readable source.
// The minutes -20 and 1500 lie before and after the 1440 minutes of the day and are written as
// they are, neither clamped nor wrapped.
TEST(ScheduleArmClockJson, EverySourceHasItsTextAndAnUnknownOneStandsOnTheGrid) {
    const struct {
        std::int32_t source;
        const char* text;
    } cases[] = {{0, "projected"}, {1, "stopped"}, {2, "trailingGrid"}, {3, "grid"}, {7, "grid"}, {-1, "grid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TzArmClock clock;
        clock.clockCycles = {Cycle(3, c.source, -20, 1500, false)};
        oExpectViewJson(gServeScheduleClockCyclesJson(clock),
                        std::string(R"([{"cycleIndex":3,"source":")") + c.text +
                            R"(","startMinuteOfDay":-20,"endMinuteOfDay":1500,"withinWindow":false}])");
    }
}

// A pitch of 0 is a value and must stay distinct from an absent one, so the writer has to ask
// whether the optional is set, not whether it is nonzero. The shot count of -1 likewise passes
// through unchanged.
TEST(ScheduleArmClockJson, CountsAreWrittenAsStoredAndAPitchOfZeroIsKept) {
    const struct {
        const char* name;
        std::optional<std::int64_t> pitch;
        const char* tail;
    } cases[] = {{"no pitch", std::nullopt, "null"}, {"pitch 0", 0, "0"}, {"pitch 95", 95, "95"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzArmClock clock;
        clock.cyclesWithinWindow = 4;
        clock.projectedShotCount = -1;
        clock.completedShotsWithinWindow = 2;
        clock.steadyPitchMinutes = c.pitch;
        oExpectViewMembers(gServeScheduleArmClockFields(clock),
                           std::string(R"(,"clockCycles":[],"cyclesWithinWindow":4,"projectedShotCount":-1,)"
                                       R"("completedShotsWithinWindow":2,"steadyPitchMinutes":)") +
                               c.tail);
    }
    // A clock without cycles gives an empty array, not null, so a reader can loop over it without
    // a check.
    EXPECT_EQ(gServeScheduleClockCyclesJson(TzArmClock{}), "[]");
}

TEST(ScheduleArmClockJson, ShotIdsAreEscapedAsJsonStrings) {
    TzArmClock clock;
    clock.clockCycles = {Cycle(1, 1, 0, 10, true, L"S\"1\x01\u00e9")};
    oExpectViewJson(gServeScheduleClockCyclesJson(clock),
                    "[{\"cycleIndex\":1,\"source\":\"stopped\",\"startMinuteOfDay\":0,\"endMinuteOfDay\":10,"
                    "\"withinWindow\":true,\"shotId\":\"S\\\"1\\u0001\xc3\xa9\"}]");
}

}  // namespace
}  // namespace schedule_arm_clock_json_test
