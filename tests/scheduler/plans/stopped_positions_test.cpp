/*
 * Pins down which machine positions and mold copies the stop lines of a production log take out of
 * use. Small boards are built from StopProblem and Stop, resolved by gResolveStoppedPositions, and
 * turned by Summary into short strings that the cases list by hand. ReferenceStops works out the
 * same result by visiting slot after slot, and the later tests hold the resolver to it on edge
 * cases, seeded random boards and long days. A change to the stop rules therefore has to be made
 * in the hand-written lists and in ReferenceStops as well as in the resolver.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/calendar.h"
#include "scheduler/timing/machine_day_grid.h"

namespace stopped_positions_test {
namespace {

// Machines M1 (arms A and B) and M2 (arm A) on 2026-03-02 to 2026-03-04; windows 480–1200 with
// six cycles of 120 minutes: cycle 1 is 480–600, cycle 2 600–720, ... cycle 6 1080–1200.
TzProblem StopProblem() {
    TzProblem problem;
    TqMold mold;
    mold.name = L"K";
    mold.instanceId = L"k1";
    // Makes k1 a known copy. A copy stop naming an id the mold manager lacks, such as "nope" in
    // the cases below, is ignored.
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
            // The machine is a wide character pointer, so it is wrapped in a string to compare its
            // text and not its address.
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

// A stop in short form: the trailing arguments default to absent, so a case writes only what it is
// about. An empty arm means the stop is not limited to one arm, and an empty copy means it stops a
// machine, not a mold copy.
struct StopSpec {
    StopSpec(std::wstring id, std::int64_t minute, std::wstring arm, std::optional<std::int32_t> afterCycle = {},
             std::optional<TzCalendarInstant> confirmedEnd = {}, std::optional<TzCalendarInstant> estimatedEnd = {},
             std::wstring copy = {}, std::wstring machine = L"M1")
        : id(std::move(id)), minute(minute), arm(std::move(arm)), afterCycle(afterCycle), confirmedEnd(std::move(confirmedEnd)),
          estimatedEnd(std::move(estimatedEnd)), copy(std::move(copy)), machine(std::move(machine)) {}
    std::wstring id;
    std::int64_t minute;  // on 2026-03-02
    std::wstring arm;
    // Absent and 0 differ: absent leaves the start minute to decide, while 0 stops the arm from
    // its first cycle whatever the start minute is.
    std::optional<std::int32_t> afterCycle;
    std::optional<TzCalendarInstant> confirmedEnd;
    std::optional<TzCalendarInstant> estimatedEnd;
    std::wstring copy;
    // Defaults to M1 even for a copy stop, where it has no effect: the k1 case below also expects
    // positions on M2.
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
    // The lists compare in iteration order: machine and arm positions first, then those of the
    // copies. The index held in TzStopRef is not printed, so equal summaries alone do not prove
    // equal results.
    std::vector<std::wstring> out;
    auto describe = [](const TzPositionKey& key, const TzStopRef& ref) {
        // Dropping eight characters of a date such as 2026-03-03 leaves the day, "03".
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
    // Left empty by the test that compares the resolver with ReferenceStops, which has no need of
    // a written list.
    std::vector<std::wstring> expected;
};

// Spans are half-open. The stop from 600 to 840 meets cycle 2 (600–720) and cycle 3 (720–840),
// while cycle 4 begins at 840 and stays free. With no end given, a stop at 1000 runs to its day's
// end at 1200 and so meets cycles 5 and 6; the cycles of 2026-03-03 merely follow it, and
// 2026-03-04 gets none because the latest day start, 480 on that date, is the bound.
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
        // Each case starts from a fresh board, since stops left over from another case would take
        // cycles and change which line is named.
        TzProblem problem = StopProblem();
        for (const StopSpec& spec : c.stops) problem.productionLog.push_back(Stop(spec));
        EXPECT_EQ(Summary(gResolveStoppedPositions(problem)), c.expected) << c.what;
    }
}

// By the grid, the stop from 600 to 840 would meet cycles 2 and 3. Cycle 2 is reported and so left
// out, cycle 3 was dispatched for 900–1000 and lies clear of the stop, and cycle 5, dispatched for
// 500–650, overlaps it although its grid time is 960–1080.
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
    // The first day added is M1 on 2026-03-02, the day that the stop and the dispatch below both
    // name.
    TzMachineDayConfig& day = problem.machineDayConfigs[0];
    // ReferenceStops is not used here: it would visit more than two billion slots for each arm of
    // this day.
    day.cycleSlotCount = std::numeric_limits<std::int32_t>::max();
    day.nominalCycleMinutes = 0;
    day.declaredTurnsPerArm = 6;
    problem.productionLog.push_back(Stop({L"s", 600, L"A", {}, TzCalendarInstant{L"2026-03-02", 840}}));
    TzProductionLogLine dispatch;
    dispatch.lineId = L"d";
    dispatch.kind = L"dispatch";
    dispatch.date = L"2026-03-02";
    dispatch.machineId = L"M1";
    // On the grid, this slot would begin about 240 billion minutes after the window opens, beyond
    // 32 bits and far from the stop. Only its dispatched minutes, 650–700, put it inside.
    dispatch.positions = {{L"A", 2000000000, 650, 700, L"plan"}};
    problem.productionLog.push_back(dispatch);
    EXPECT_EQ(Summary(gResolveStoppedPositions(problem)),
              (std::vector<std::wstring>{L"02 M1 A 2 s", L"02 M1 A 3 s", L"02 M1 A 2000000000 s"}));
}

// The stops resolved the plain way, every slot of every arm of every day visited for every stop:
// what the resolution over spans must give, entry for entry.
TzStoppedPositions ReferenceStops(const TzProblem& problem) {
    TzStoppedPositions result;
    std::vector<std::pair<std::int64_t, const TzProductionLogLine*>> stops;
    for (const TzProductionLogLine& line : gProductionLogInForce(problem.productionLog))
        if (line.kind == L"stop") stops.emplace_back(gTimelineAbsoluteMinute({line.date, line.minuteOfDay}), &line);
    // Sorting by start lets the earliest stop name a position. The sort is stable, so stops with
    // the same start keep their log order, and the place in this sorted list becomes the index
    // stored in each TzStopRef.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<TzPositionKey, const TzDispatchPosition*> dispatched;
    // Kept in a local because the map above holds pointers into these lines' positions, which must
    // outlive the loops below.
    const std::vector<TzProductionLogLine> protection = gResolveDispatchProtection(problem.productionLog);
    for (const TzProductionLogLine& line : protection)
        if (line.kind == L"dispatch")
            for (const TzDispatchPosition& p : line.positions)
                dispatched.try_emplace(TzPositionKey{line.date, line.machineId, p.armId, p.cycleIndex}, &p);
    // The latest start of a day on any machine bounds what an unconfirmed stop can reach. If no
    // day has a written date it stays at the minimum, and then no position can follow a stop and a
    // copy stop without a confirmed end has an empty span.
    std::int64_t latest = std::numeric_limits<std::int64_t>::min();
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (qDateWritten(config.date))
            latest = std::max(latest, gTimelineAbsoluteMinute({config.date, gMachineDayWindow(problem, config).first}));
    for (std::size_t index = 0; index < stops.size(); ++index) {
        const TzProductionLogLine& stop = *stops[index].second;
        const std::int32_t stopIndex = static_cast<std::int32_t>(index);
        const bool copy = !stop.moldInstanceId.empty();
        // A machine stop needs a configured day on its own date, which also supplies its end when
        // the line gives none. A copy stop needs only a known copy.
        const TzMachineDayConfig* ownDay = copy ? nullptr : gMachineDayConfig(problem, stop.date, stop.machineId);
        if (copy ? problem.factory.moldManager.giTqMold(stop.moldInstanceId) < 0 : ownDay == nullptr) continue;
        const std::int64_t s = stops[index].first;
        // The order of choice matters: a confirmed end comes first, a copy without one is held up
        // to the latest day start even if an end is estimated, and only then do the estimate and
        // the end of the stop's own day count.
        const std::int64_t e = stop.confirmedEnd ? gTimelineAbsoluteMinute(*stop.confirmedEnd)
                               : copy            ? latest
                               : stop.estimatedEnd
                                   ? gTimelineAbsoluteMinute(*stop.estimatedEnd)
                                   : gTimelineAbsoluteMinute({stop.date, gMachineDayWindow(problem, *ownDay).second});
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            if ((!copy && config.machineId != stop.machineId) || !qDateWritten(config.date)) continue;
            const std::int64_t midnight = gTimelineAbsoluteMinute({config.date, 0});
            const auto [windowStart, windowEnd] = gMachineDayWindow(problem, config);
            const std::int64_t pitch = gMachineDayGridPitch(config, windowStart, windowEnd);
            // The cycle count applies on the stop's own date only; on later dates the span
            // decides.
            const bool counts = stop.afterCycle.has_value() && config.date == stop.date;
            for (const TzMachineArm& arm : config.arms) {
                if (!stop.armId.empty() && arm.armId != stop.armId) continue;
                for (std::int32_t c = 0; c < config.cycleSlotCount; ++c) {
                    const TzPositionKey key{config.date, config.machineId, arm.armId, c + 1};
                    // Tested before any stop rule, so a reported cycle is neither inside a stop
                    // nor a follower of one.
                    if (problem.cyclesLinesByPosition.contains(key)) continue;
                    // Minutes are counted from the date's midnight, with c from zero: at a window
                    // start of 480 and a pitch of 120, c = 2 is cycle 3 at 720–840.
                    std::int64_t a = windowStart + c * pitch, b = windowStart + (c + 1) * pitch;
                    if (const auto found = dispatched.find(key); found != dispatched.end()) {
                        a = found->second->beginMinuteOfDay;
                        b = found->second->endMinuteOfDay;
                    }
                    const std::int64_t begin = midnight + a, end = midnight + b;
                    // With a cycle count, the start minute of the stop is ignored: after cycle 2,
                    // c >= 2 admits cycle 3 onwards as long as it begins before the end. Otherwise
                    // the two spans must truly overlap, so touching ends do not count and a
                    // position of no length is never met. Either way, a stop whose end is not
                    // after its start has nothing inside it.
                    const bool in = s < e && (counts ? c >= *stop.afterCycle && begin < e : a < b && begin < e && s < end);
                    if (copy) {
                        // The earliest stop keeps the entry. Copies get no follower entries, since
                        // without a confirmed end their span already reaches the latest day start.
                        if (in) result.stoppedCopies[stop.moldInstanceId].try_emplace(key, TzStopRef{stop.lineId, true, stopIndex});
                        continue;
                    }
                    // A follower ends after the unconfirmed end and begins before the latest day
                    // start. With an estimate of 600 on the first date, cycle 1 (480–600) is no
                    // follower but cycle 2 is.
                    const bool after = !stop.confirmedEnd && e < latest && a < b && begin < latest && e < end;
                    if (!in && !after) continue;
                    const auto [entry, added] = result.stoppedPositions.try_emplace(key, TzStopRef{stop.lineId, in, stopIndex});
                    // A stop that really covers the position displaces an earlier one it merely
                    // followed, but never one that already covers it. In the three-stop case
                    // above, s3 takes cycle 5 from s1 this way, while cycle 1 stays with s1.
                    if (!added && !entry->second.qInStop && in) entry->second = TzStopRef{stop.lineId, true, stopIndex};
                }
            }
        }
    }
    return result;
}

// The same small generator as the documents': the boards must not depend on the library's engines.
struct BoardRandom {
    std::uint64_t state;
    // Gives a value from 0 to bound - 1; the bound must be positive, as it is the divisor.
    std::int64_t gNext(std::int64_t bound) {
        // Unsigned arithmetic wraps by definition, so the overflow here is intended to happen and
        // gives the same sequence on each platform.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat quickly, so the upper 31 are used; they also
        // keep the result from turning negative.
        return static_cast<std::int64_t>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
    // The list must not be empty, because its size is the bound. A value listed twice is drawn
    // twice as often, which is how the lists below set their weights.
    template <typename T>
    T gPick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(gNext(static_cast<std::int64_t>(from.size())))];
    }
};

TzCalendarInstant Instant(std::int64_t absolute) { return gTimelineCalendarInstant(absolute); }

// A small random board: two machines (and a third the stops name but no day has) over three
// dates, windows of their own or the problem's, grids from a nominal cycle, declared turns or
// the slot count, days and arms listed twice, a day whose date is not a date, stops of every
// kind with ends confirmed, estimated or absent, dispatched positions with their own minutes
// and reported runs.
TzProblem RandomBoard(std::uint64_t seed) {
    // Adding 1 gives seed 0 a nonzero state too. The seed alone picks the board, so the number in
    // a failure message is enough to build that board again.
    BoardRandom random{seed * 2654435761ULL + 1};
    TzProblem problem;
    for (const wchar_t* copy : {L"k1", L"k2"}) {
        TqMold mold;
        mold.name = L"K";
        mold.instanceId = copy;
        problem.factory.moldManager.oAdd(mold);
    }
    const std::vector<std::wstring> dates{L"2026-03-02", L"2026-03-03", L"2026-03-04"};
    const std::vector<std::wstring> machines{L"M1", L"M2"};
    const std::vector<std::wstring> armIds{L"A", L"B", L"C"};
    const std::int64_t first = gTimelineAbsoluteMinute({dates.front(), 0});
    for (const std::wstring& machine : machines) {
        for (const std::wstring& date : dates) {
            // About one day in five is listed twice. Each listing draws its own window, grid and
            // arms, so two listings can place the same position at different minutes.
            for (std::int64_t copies = random.gNext(5) == 0 ? 2 : 1; copies > 0; --copies) {
                TzMachineDayConfig config;
                config.date = random.gNext(25) == 0 ? L"someday" : date;
                config.machineId = machine;
                if (random.gNext(3) > 0) {
                    config.machineDayStartMinute = static_cast<std::int32_t>(random.gPick<std::int64_t>({0, 300, 480, 1000, 1439}));
                    // The end may lie past midnight: a start of 1439 with a length of 1440 ends at
                    // minute 2879.
                    config.machineDayEndMinute =
                        *config.machineDayStartMinute + static_cast<std::int32_t>(random.gPick<std::int64_t>({60, 700, 1440}));
                }
                // A count of 0 gives a day without positions, and the larger counts can carry the
                // grid past the window's end.
                config.cycleSlotCount = static_cast<std::int32_t>(random.gPick<std::int64_t>({0, 1, 3, 6, 9, 14}));
                config.nominalCycleMinutes = static_cast<std::int32_t>(random.gPick<std::int64_t>({0, 0, 7, 45, 120, 400}));
                config.declaredTurnsPerArm = static_cast<std::int32_t>(random.gPick<std::int64_t>({0, 0, 4}));
                for (std::int64_t arms = 1 + random.gNext(3); arms > 0; --arms) {
                    TzMachineArm arm;
                    arm.armId = random.gPick(armIds);
                    config.arms.push_back(arm);
                }
                problem.machineDayConfigs.push_back(config);
            }
        }
    }
    for (std::int64_t k = 0, count = 1 + random.gNext(14); k < count; ++k) {
        TzProductionLogLine stop;
        stop.lineId = L"s" + std::to_wstring(k);
        stop.kind = L"stop";
        // Starts range from 14:00 on the day before the first date to 13:59 on the day after the
        // last, so some stops begin outside all the configured days.
        const std::int64_t start = first - 600 + random.gNext(4 * 1440);
        const TzCalendarInstant at = Instant(start);
        stop.date = at.date;
        stop.minuteOfDay = at.minuteOfDay;
        // Now and then a start written past the day's minutes, or one shared with another stop.
        if (random.gNext(6) == 0 && stop.minuteOfDay < 1440) {
            // The same instant written another way: minute 100 of 2026-03-03 becomes minute 1540
            // of 2026-03-02. The written date still matters, as it selects the stop's own day and
            // the day its cycle count applies to.
            stop.date = Instant(start - 1440).date;
            stop.minuteOfDay += 1440;
        }
        if (random.gNext(4) == 0) {
            // No copy k3 was added above, so stops on it must change nothing.
            stop.moldInstanceId = random.gPick<std::wstring>({L"k1", L"k2", L"k3"});
            if (random.gNext(3) == 0) stop.armId = random.gPick(armIds);
        } else {
            stop.machineId = random.gPick<std::wstring>({L"M1", L"M2", L"M1", L"M2", L"M9"});
            if (random.gNext(2) == 0) stop.armId = random.gPick(armIds);
            // Ranges from -1 to 7, so it also covers a count below zero, which admits all cycles,
            // and counts at or past the day's last slot.
            if (!stop.armId.empty() && random.gNext(3) == 0) stop.afterCycle = static_cast<std::int32_t>(random.gNext(9) - 1);
        }
        // The end can equal the start or come up to 30 minutes before it, which exercises the
        // empty span.
        const std::int64_t end = start + random.gPick<std::int64_t>({0, 1, 60, 119, 120, 500, 1440, 3000}) - (random.gNext(8) == 0 ? 30 : 0);
        switch (random.gNext(3)) {
            case 0: stop.confirmedEnd = Instant(end); break;
            case 1: stop.estimatedEnd = Instant(end); break;
            default: break;
        }
        problem.productionLog.push_back(stop);
    }
    TzProductionLogLine dispatch;
    dispatch.lineId = L"d";
    dispatch.kind = L"dispatch";
    dispatch.date = random.gPick(dates);
    dispatch.machineId = random.gPick(machines);
    for (std::int64_t k = random.gNext(5); k > 0; --k) {
        const std::int64_t begin = random.gNext(1700);
        // Cycle numbers run from 0 to 15 while slots are numbered from 1 to at most 14, so some
        // entries match no slot; a length of 0 gives a position that the span rule never meets.
        dispatch.positions.push_back({random.gPick(armIds), static_cast<std::int32_t>(random.gNext(16)), begin,
                                      begin + random.gPick<std::int64_t>({0, 10, 200}), L"plan"});
    }
    if (!dispatch.positions.empty()) problem.productionLog.push_back(dispatch);
    for (std::int64_t k = random.gNext(4); k > 0; --k) {
        const std::int32_t from = static_cast<std::int32_t>(random.gNext(12));
        oAddReportedCycles(problem.cyclesLinesByPosition, {random.gPick(dates), random.gPick(machines), random.gPick(armIds)},
                           from, from + static_cast<std::int32_t>(random.gNext(4)), L"c");
    }
    return problem;
}

TEST(StoppedPositions, SpansGiveWhatEverySlotVisitedForEveryStopGives) {
    // The boards of the cases above, then random ones.
    for (const StopCase& c : {StopCase{"touching machine and arm stops", {{L"s1", 480, L"", {}, Day2At(600)},
                                                                             {L"s2", 600, L"A", {}, Day2At(720)},
                                                                             {L"s3", 600, L"B", 2, Day2At(1200)}}, {}},
                              StopCase{"stops at the day's edges", {{L"s1", 1200, L"", {}, Day2At(1201)},
                                                                     {L"s2", 479, L"B", {}, Day2At(480)},
                                                                     {L"s3", 1199, L"A"}}, {}}}) {
        TzProblem problem = StopProblem();
        for (const StopSpec& spec : c.stops) problem.productionLog.push_back(Stop(spec));
        EXPECT_EQ(Summary(gResolveStoppedPositions(problem)), Summary(ReferenceStops(problem))) << c.what;
        // Compares the results themselves after the summaries, which are there to make a
        // difference readable.
        EXPECT_EQ(gResolveStoppedPositions(problem), ReferenceStops(problem)) << c.what;
    }
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        const TzProblem problem = RandomBoard(seed);
        const TzStoppedPositions resolved = gResolveStoppedPositions(problem);
        const TzStoppedPositions reference = ReferenceStops(problem);
        // Ends the test at the first board that differs.
        ASSERT_EQ(resolved, reference) << "board " << seed;
    }
}

TEST(StoppedPositions, LongDaysUnderManyStopsAndTheirLimit) {
    // Days of 1,440 one-minute slots on eight arms under machine and arm stops of the first day,
    // none with a confirmed end: the later day stands after their estimated ends.
    TzProblem problem;
    for (const wchar_t* date : {L"2026-03-02", L"2026-03-03"}) {
        TzMachineDayConfig config;
        config.date = date;
        config.machineId = L"M1";
        config.machineDayStartMinute = 0;
        config.machineDayEndMinute = 1440;
        config.cycleSlotCount = 1440;
        for (int arm = 0; arm < 8; ++arm) {
            TzMachineArm record;
            record.armId = L"A" + std::to_wstring(arm);
            config.arms.push_back(record);
        }
        problem.machineDayConfigs.push_back(config);
    }
    for (int k = 0; k < 60; ++k) {
        // The starts are 23 minutes apart, from 0 to 1357, and each estimate is 30 minutes later,
        // so neighbouring stops overlap and compete for the same slots.
        StopSpec spec{L"S" + std::to_wstring(k), k * 23 % 1400, L"", {}, {}, Day2At(k * 23 % 1400 + 30)};
        if (k % 7 == 0) spec.arm = L"A" + std::to_wstring(k % 8);
        problem.productionLog.push_back(Stop(spec));
    }
    const TzStoppedPositions resolved = gResolveStoppedPositions(problem);
    ASSERT_EQ(resolved, ReferenceStops(problem));
    // Counting the positions is enough, as no stop here names a copy. The latest day start is
    // midnight of 2026-03-03, so the entries all fall on the first day.
    const std::uint64_t entries = resolved.stoppedPositions.size();
    // The limit is inclusive: a result of exactly that many entries is still returned.
    EXPECT_EQ(gResolveStoppedPositions(problem, entries), resolved);
    try {
        gResolveStoppedPositions(problem, entries - 1);
        // Reached only if the call returns without throwing.
        ADD_FAILURE() << "one entry past the limit must be refused";
    } catch (const TzStoppedPositionsLimitError& refusal) {
        // With the limit one below the total, the entry that breaks it is the last one, so the
        // count reported equals the full number.
        EXPECT_EQ(refusal.entries, entries);
    }
}

TEST(StoppedPositions, NoStopGivesEmptyFacts) {
    // The board has days and arms but an empty log, so the result must equal a default-constructed
    // one.
    EXPECT_EQ(gResolveStoppedPositions(StopProblem()), TzStoppedPositions{});
}

}  // namespace
}  // namespace stopped_positions_test
