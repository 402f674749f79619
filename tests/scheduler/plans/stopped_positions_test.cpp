#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"

namespace stopped_positions_test {
namespace {

// Machines M1 (arms A and B) and M2 (arm A) on 2026-03-02 to 2026-03-04; windows 480–1200 with
// six cycles of 120 minutes: cycle 1 is 480–600, cycle 2 600–720, ... cycle 6 1080–1200.
TzProblem StopProblem() {
    TzProblem problem;
    TqMold mold;
    mold.name = L"K";
    mold.instanceId = L"k1";
    problem.factory.moldManager.oAdd(mold);
    for (const wchar_t* machine : {L"M1", L"M2"}) {
        for (const wchar_t* date : {L"2026-03-02", L"2026-03-03", L"2026-03-04"}) {
            TzMachineDayConfig config;
            config.date = date;
            config.machineId = machine;
            config.machineDayStartMinute = 480;
            config.machineDayEndMinute = 1200;
            config.cycleSlotCount = 6;
            config.nominalCycleMinutes = 120;
            for (const std::wstring& arm : std::wstring(machine) == L"M1" ? std::vector<std::wstring>{L"A", L"B"}
                                                           : std::vector<std::wstring>{L"A"}) {
                TzMachineArm record;
                record.armId = arm;
                config.arms.push_back(record);
            }
            problem.machineDayConfigs.push_back(config);
        }
    }
    return problem;
}

struct StopSpec {
    StopSpec(std::wstring id, std::int64_t minute, std::wstring arm, std::optional<std::int32_t> afterCycle = {},
             std::optional<TzCalendarInstant> confirmedEnd = {}, std::optional<TzCalendarInstant> estimatedEnd = {},
             std::wstring copy = {}, std::wstring machine = L"M1")
        : id(std::move(id)), minute(minute), arm(std::move(arm)), afterCycle(afterCycle), confirmedEnd(std::move(confirmedEnd)),
          estimatedEnd(std::move(estimatedEnd)), copy(std::move(copy)), machine(std::move(machine)) {}
    std::wstring id;
    std::int64_t minute;  // on 2026-03-02
    std::wstring arm;
    std::optional<std::int32_t> afterCycle;
    std::optional<TzCalendarInstant> confirmedEnd;
    std::optional<TzCalendarInstant> estimatedEnd;
    std::wstring copy;
    std::wstring machine;
};

TzProductionLogLine Stop(const StopSpec& spec) {
    TzProductionLogLine line;
    line.lineId = spec.id;
    line.kind = L"stop";
    line.date = L"2026-03-02";
    line.minuteOfDay = spec.minute;
    line.machineId = spec.machine;
    line.armId = spec.arm;
    line.afterCycle = spec.afterCycle;
    line.confirmedEnd = spec.confirmedEnd;
    line.estimatedEnd = spec.estimatedEnd;
    line.moldInstanceId = spec.copy;
    return line;
}

// "dd machine arm cycle line", with "?" after the line when the cycle only follows an
// unconfirmed end; copy entries start with the instance id.
std::vector<std::wstring> Summary(const TzStoppedPositions& stopped) {
    std::vector<std::wstring> out;
    auto describe = [](const TzPositionKey& key, const TzStopRef& ref) {
        return key.date.substr(8) + L" " + key.machineId + L" " + key.armId + L" " + std::to_wstring(key.cycleIndex) +
               L" " + ref.lineId + (ref.qInStop ? L"" : L"?");
    };
    for (const auto& [key, ref] : stopped.stoppedPositions) out.push_back(describe(key, ref));
    for (const auto& [copy, positions] : stopped.stoppedCopies)
        for (const auto& [key, ref] : positions) out.push_back(copy + L" " + describe(key, ref));
    return out;
}

TzCalendarInstant Day2At(std::int64_t minute) { return {L"2026-03-02", minute}; }

struct StopCase {
    const char* what;
    std::vector<StopSpec> stops;
    std::vector<std::wstring> expected;
};

TEST(StoppedPositions, StopsExactlyTheCyclesTheirSpansMeet) {
    const StopCase cases[] = {
        {"machine stop 10:00-14:00", {{L"s", 600, L"", {}, Day2At(840)}},
         {L"02 M1 A 2 s", L"02 M1 A 3 s", L"02 M1 B 2 s", L"02 M1 B 3 s"}},
        {"arm stop after cycle 2, whatever its start minute; span rule on later dates",
         {{L"s", 1100, L"A", 2, TzCalendarInstant{L"2026-03-03", 600}}},
         {L"02 M1 A 3 s", L"02 M1 A 4 s", L"02 M1 A 5 s", L"02 M1 A 6 s", L"03 M1 A 1 s"}},
        {"after cycle 0 stops every cycle of the arm before the end", {{L"s", 500, L"B", 0, Day2At(700)}},
         {L"02 M1 B 1 s", L"02 M1 B 2 s"}},
        {"no end: the rest of its day, then later days up to the latest day start", {{L"s", 1000, L"B"}},
         {L"02 M1 B 5 s", L"02 M1 B 6 s", L"03 M1 B 1 s?", L"03 M1 B 2 s?", L"03 M1 B 3 s?", L"03 M1 B 4 s?",
          L"03 M1 B 5 s?", L"03 M1 B 6 s?"}},
        {"an estimated end bounds the span; later cycles only follow it",
         {{L"s", 1000, L"B", {}, {}, TzCalendarInstant{L"2026-03-03", 700}}},
         {L"02 M1 B 5 s", L"02 M1 B 6 s", L"03 M1 B 1 s", L"03 M1 B 2 s", L"03 M1 B 3 s?", L"03 M1 B 4 s?",
          L"03 M1 B 5 s?", L"03 M1 B 6 s?"}},
        {"an end not after the start stops nothing in its span", {{L"s", 700, L"B", {}, Day2At(700)}}, {}},
        {"the earlier stop names a cycle; a later in-span stop replaces a follower entry",
         {{L"s1", 500, L"B", {}, {}, Day2At(600)}, {L"s2", 540, L"B", {}, Day2At(650)},
          {L"s3", 1000, L"B", {}, TzCalendarInstant{L"2026-03-03", 500}}},
         {L"02 M1 B 1 s1", L"02 M1 B 2 s2", L"02 M1 B 3 s1?", L"02 M1 B 4 s1?", L"02 M1 B 5 s3", L"02 M1 B 6 s3",
          L"03 M1 B 1 s3", L"03 M1 B 2 s1?", L"03 M1 B 3 s1?", L"03 M1 B 4 s1?", L"03 M1 B 5 s1?",
          L"03 M1 B 6 s1?"}},
        {"a copy stop without a confirmed end holds the copy on every machine up to the latest day start",
         {{L"s", 1100, L"", {}, {}, Day2At(1150), L"k1"}},
         {L"k1 02 M1 A 6 s", L"k1 02 M1 B 6 s", L"k1 02 M2 A 6 s", L"k1 03 M1 A 1 s", L"k1 03 M1 A 2 s",
          L"k1 03 M1 A 3 s", L"k1 03 M1 A 4 s", L"k1 03 M1 A 5 s", L"k1 03 M1 A 6 s", L"k1 03 M1 B 1 s",
          L"k1 03 M1 B 2 s", L"k1 03 M1 B 3 s", L"k1 03 M1 B 4 s", L"k1 03 M1 B 5 s", L"k1 03 M1 B 6 s",
          L"k1 03 M2 A 1 s", L"k1 03 M2 A 2 s", L"k1 03 M2 A 3 s", L"k1 03 M2 A 4 s", L"k1 03 M2 A 5 s",
          L"k1 03 M2 A 6 s"}},
        {"a copy stop on an arm id is limited to arms of that id",
         {{L"s", 600, L"B", {}, Day2At(700), {}, L"k1"}}, {L"k1 02 M1 B 2 s"}},
        {"an unknown copy or a machine without that day changes nothing",
         {{L"s", 600, L"", {}, Day2At(840), {}, L"nope"}, {L"t", 600, L"", {}, Day2At(840), {}, L"", L"M9"}}, {}},
    };
    for (const StopCase& c : cases) {
        TzProblem problem = StopProblem();
        for (const StopSpec& spec : c.stops) problem.productionLog.push_back(Stop(spec));
        EXPECT_EQ(Summary(gResolveStoppedPositions(problem)), c.expected) << c.what;
    }
}

TEST(StoppedPositions, ReportedCyclesStayAndDispatchedCyclesUseTheirOwnMinutes) {
    TzProblem problem = StopProblem();
    problem.productionLog.push_back(Stop({L"s", 600, L"A", {}, Day2At(840)}));
    TzProductionLogLine dispatch;
    dispatch.lineId = L"d";
    dispatch.kind = L"dispatch";
    dispatch.date = L"2026-03-02";
    dispatch.machineId = L"M1";
    dispatch.positions = {{L"A", 3, 900, 1000, L"plan"}, {L"A", 5, 500, 650, L"plan"}};
    problem.productionLog.push_back(dispatch);
    oAddReportedCycles(problem.cyclesLinesByPosition, {L"2026-03-02", L"M1", L"A"}, 2, 2, L"c");
    EXPECT_EQ(Summary(gResolveStoppedPositions(problem)), (std::vector<std::wstring>{L"02 M1 A 5 s"}));
}

TEST(StoppedPositions, ADayOfTwoBillionSlotsCostsOnlyTheSlotsAStopReaches) {
    // Read before validation, a day may declare any slot count; with no nominal cycle its grid
    // still steps 120 minutes (six declared turns), so the stop meets slots 2 and 3, and a
    // dispatched position far along the day keeps its own minutes inside the stop.
    TzProblem problem = StopProblem();
    TzMachineDayConfig& day = problem.machineDayConfigs[0];
    day.cycleSlotCount = std::numeric_limits<std::int32_t>::max();
    day.nominalCycleMinutes = 0;
    day.declaredTurnsPerArm = 6;
    problem.productionLog.push_back(Stop({L"s", 600, L"A", {}, TzCalendarInstant{L"2026-03-02", 840}}));
    TzProductionLogLine dispatch;
    dispatch.lineId = L"d";
    dispatch.kind = L"dispatch";
    dispatch.date = L"2026-03-02";
    dispatch.machineId = L"M1";
    dispatch.positions = {{L"A", 2000000000, 650, 700, L"plan"}};
    problem.productionLog.push_back(dispatch);
    EXPECT_EQ(Summary(gResolveStoppedPositions(problem)),
              (std::vector<std::wstring>{L"02 M1 A 2 s", L"02 M1 A 3 s", L"02 M1 A 2000000000 s"}));
}

TEST(StoppedPositions, NoStopGivesEmptyFacts) {
    EXPECT_EQ(gResolveStoppedPositions(StopProblem()), TzStoppedPositions{});
}

}  // namespace
}  // namespace stopped_positions_test
