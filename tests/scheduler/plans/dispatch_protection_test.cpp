/*
 * Feeds small production logs, built by three helpers, to the functions that work out which
 * positions and mold removals dispatches and reports still hold, and compares the outcome with
 * expected text or line ids. A log is a plain vector whose order is the order of entry, and that
 * order decides most results: the earlier line keeps a shared position, and a report counts
 * against a withdrawal if it stands before it. The later tests cover the lookups built on such
 * lines: by position, by machine day, by reported range, and the lines left once corrections are
 * applied.
 */
#include "scheduler/plans/dispatch_protection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scheduler/plans/log_facts.h"

namespace dispatch_protection_test {
namespace {

const std::wstring kDate = L"2026-03-02";

// Builds a dispatch on M1, arm A, with one load for each position, so a load count in a summary
// that differs from the position count would show loads kept without their position. Pairs are
// cycle and begin minute; each position lasts 60 minutes.
TzProductionLogLine Dispatch(const std::wstring& id, std::vector<std::pair<std::int32_t, std::int64_t>> cycleBegins,
                             std::vector<std::int64_t> removalBegins = {}) {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = L"dispatch";
    line.date = kDate;
    line.machineId = L"M1";
    for (const auto& [cycle, begin] : cycleBegins) {
        line.positions.push_back({L"A", cycle, begin, begin + 60, L"plan"});
        TzStoredPlanLoadEntry load;
        load.armId = L"A";
        load.cycleIndex = cycle;
        line.loads.push_back(load);
    }
    for (const std::int64_t begin : removalBegins) {
        TzDispatchMoldRemoval removal;
        removal.date = kDate;
        removal.machineId = L"M1";
        removal.carrierId = L"A";
        // The copy name comes from the minute, so two dispatches given the same removal minute
        // describe the same removal. The case with 500 in both d1 and d2 needs this: d1 keeps r500
        // and d2 loses it.
        removal.moldInstanceId = L"c" + std::to_wstring(begin);
        removal.beginMinuteOfDay = begin;
        line.moldRemovals.push_back(removal);
    }
    return line;
}

// The entered minute is the moment T that positions and removals are compared with. With T at 540,
// a begin of 540 stays and 541 goes.
TzProductionLogLine Withdrawal(const std::wstring& id, const std::wstring& dispatch, std::int32_t enteredMinute) {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = L"withdrawal";
    line.replaces = dispatch;
    line.enteredAt = {kDate, enteredMinute};
    return line;
}

// Both ends are inclusive, so 1 to 3 is three cycles and 3 to 2 is a reversed range. An empty
// replaces makes a first report; otherwise it names the line being corrected.
TzProductionLogLine Cycles(const std::wstring& id, std::int32_t begin, std::int32_t end, const std::wstring& replaces = {}) {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = L"cycles";
    line.replaces = replaces;
    line.date = kDate;
    line.machineId = L"M1";
    line.armId = L"A";
    line.beginCycleIndex = begin;
    line.endCycleIndex = end;
    return line;
}

// Each protected line as its id followed by the cycles and removal minutes it keeps.
std::vector<std::wstring> Summary(const std::vector<TzProductionLogLine>& protection) {
    std::vector<std::wstring> out;
    for (const TzProductionLogLine& line : protection) {
        std::wstring s = line.lineId + L":";
        for (const TzDispatchPosition& p : line.positions) {
            s += L" " + std::to_wstring(p.cycleIndex);
            // A run is printed by its first and last cycle: index 3 with count 3 gives 3-5. A
            // single cycle is printed alone.
            if (p.cycleCount != 1) s += L"-" + std::to_wstring(p.cycleIndex + p.cycleCount - 1);
        }
        if (line.loads.size() != 0) s += L" loads" + std::to_wstring(line.loads.size());
        for (const TzDispatchMoldRemoval& r : line.moldRemovals) s += L" r" + std::to_wstring(r.beginMinuteOfDay);
        out.push_back(s);
    }
    return out;
}

// The log is listed in entry order, and expected holds one summary for each surviving line, so a
// dropped line must be absent rather than empty.
struct ProtectionCase {
    const char* what;
    std::vector<TzProductionLogLine> log;
    std::vector<std::wstring> expected;
};

TEST(DispatchProtection, KeepsWhatTheFloorStillHolds) {
    // The case with runs shows the whole rule. Line d holds cycle 2, so the report c over 1-5
    // keeps 1 and 3-5. Dispatch e then finds 3 and 4 taken, keeps nothing and disappears. Report x
    // over 4-9 loses 4 and 5 to c and keeps 6-9. A withdrawn dispatch differs in that its
    // positions after T need a report entered earlier than the withdrawal and later than the
    // dispatch: a report standing before the dispatch takes the position itself.
    const ProtectionCase cases[] = {
        {"empty log", {}, {}},
        {"a dispatch never withdrawn keeps every position", {Dispatch(L"d", {{1, 480}, {2, 540}})},
         {L"d: 1 2 loads2"}},
        {"withdrawn at T keeps positions at or before T",
         {Dispatch(L"d", {{1, 480}, {2, 540}, {3, 600}}), Withdrawal(L"w", L"d", 540)},
         {L"d: 1 2 loads2"}},
        {"a later position stays when a report entered before the withdrawal covers it",
         {Dispatch(L"d", {{1, 480}, {3, 600}}), Cycles(L"c", 3, 3), Withdrawal(L"w", L"d", 500)},
         {L"d: 1 3 loads2"}},
        {"a report after the withdrawal does not keep it",
         {Dispatch(L"d", {{1, 480}, {3, 600}}), Withdrawal(L"w", L"d", 500), Cycles(L"c", 3, 3)},
         {L"d: 1 loads1", L"c: 3"}},
        {"a removal at exactly T stays, a later one goes",
         {Dispatch(L"d", {}, {540, 541}), Withdrawal(L"w", L"d", 540)},
         {L"d: r540"}},
        {"two dispatches of one position: the earlier keeps it",
         {Dispatch(L"d1", {{1, 480}}, {500}), Dispatch(L"d2", {{1, 480}, {2, 540}}, {500})},
         {L"d1: 1 loads1 r500", L"d2: 2 loads1"}},
        {"a report after a dispatch adds nothing for its position",
         {Dispatch(L"d", {{2, 540}}), Cycles(L"c", 1, 2), Dispatch(L"e", {{1, 480}})},
         {L"d: 2 loads1", L"c: 1"}},
        {"a chain of corrections is represented by its last with its cycles",
         {Cycles(L"c1", 1, 1), Cycles(L"c2", 1, 2, L"c1"), Cycles(L"c3", 1, 3, L"c2")},
         {L"c3: 1-3"}},
        {"of two corrections of one line, the one nearer the end counts",
         {Cycles(L"c1", 1, 1), Cycles(L"c2", 2, 2, L"c1"), Cycles(L"c3", 4, 4, L"c1")},
         {L"c3: 4"}},
        {"a correction that reaches no first report protects nothing", {Cycles(L"c2", 1, 2, L"nowhere")}, {}},
        {"a reversed range protects nothing", {Cycles(L"c", 3, 2)}, {}},
        {"a report keeps the runs around the cycles earlier lines hold",
         {Dispatch(L"d", {{2, 540}}), Cycles(L"c", 1, 5), Dispatch(L"e", {{3, 600}, {4, 660}}), Cycles(L"x", 4, 9)},
         {L"d: 2 loads1", L"c: 1 3-5", L"x: 6-9"}},
        {"a report up to the last 32-bit cycle is one run",
         {Cycles(L"c", 1, 2147483647), Dispatch(L"d", {{2147483647, 540}})},
         {L"c: 1-2147483647"}},
        {"a dispatch withdrawn keeps a later position only where an earlier report's run covers it",
         {Cycles(L"c", 3, 3), Dispatch(L"d", {{1, 480}, {3, 600}, {4, 660}}), Withdrawal(L"w", L"d", 500)},
         {L"c: 3", L"d: 1 loads1"}},
        {"a dispatch that keeps nothing is dropped even with loads",
         {Dispatch(L"d1", {{1, 480}}), Dispatch(L"d2", {{1, 480}})},
         {L"d1: 1 loads1"}},
    };
    for (const ProtectionCase& c : cases) EXPECT_EQ(Summary(gResolveDispatchProtection(c.log)), c.expected) << c.what;
}

TEST(DispatchProtection, LogLineAtPositionReadsOnlyPositions) {
    // The cycles line stands first and its range includes cycle 2, so a lookup that read ranges
    // would return c. Of the two dispatches at cycle 2 the first in the list wins.
    std::vector<TzProductionLogLine> lines{Cycles(L"c", 1, 5), Dispatch(L"d", {{2, 540}}), Dispatch(L"e", {{2, 540}})};
    const TzProductionLogLine* found = gLogLineAtPosition(lines, kDate, L"M1", L"A", 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lineId, L"d");  // the cycles line has a range but no positions
    // This and the next two lookups change one part of the key each, arm, machine and date, and
    // each must end in null.
    EXPECT_EQ(gLogLineAtPosition(lines, kDate, L"M1", L"B", 2), nullptr);
    EXPECT_EQ(gLogLineAtPosition(lines, kDate, L"M2", L"A", 2), nullptr);
    EXPECT_EQ(gLogLineAtPosition(lines, L"2026-03-03", L"M1", L"A", 2), nullptr);
}

// Each machine day gets the lines on it and the lines that take a mold off on it, once each and
// in list order, so the first line at a position is the same in the day's lines as in all.
TEST(DispatchProtection, LinesByMachineDayKeepTheirOrder) {
    TzProductionLogLine onM2 = Dispatch(L"d2", {{1, 420}});
    onM2.machineId = L"M2";
    TzProductionLogLine nextDay = Dispatch(L"d3", {{2, 420}}, {900, 960});
    nextDay.date = L"2026-03-03";
    // The line now touches two days: its position and the removal at 960 stay on its own day, and
    // the removal at 900 falls on kDate. It must therefore be listed under both.
    nextDay.moldRemovals[0].date = kDate;  // a removal on the day before its own line's day
    const std::vector<TzProductionLogLine> lines = {Dispatch(L"d1", {{2, 420}}), onM2, nextDay,
                                                    Dispatch(L"d4", {{2, 480}, {3, 540}}, {900})};
    const TzMachineDayLogLines byDay = gLogLinesByMachineDay(lines);
    const auto ids = [&](const std::wstring& date, const std::wstring& machine) {
        std::vector<std::wstring> listed;
        // A missing machine day makes at throw, so the test fails instead of comparing an empty
        // list.
        for (const TzProductionLogLine& line : byDay.at({date, machine})) listed.push_back(line.lineId);
        return listed;
    };
    EXPECT_EQ(byDay.size(), 3U);
    // d4 has positions and a removal on this day and is still listed once. d3 is here for its
    // removal alone.
    EXPECT_EQ(ids(kDate, L"M1"), (std::vector<std::wstring>{L"d1", L"d3", L"d4"}));
    EXPECT_EQ(ids(kDate, L"M2"), (std::vector<std::wstring>{L"d2"}));
    EXPECT_EQ(ids(L"2026-03-03", L"M1"), (std::vector<std::wstring>{L"d3"}));
    // No holder becomes an empty string, so the comparison below also covers cycles that neither
    // list holds.
    const auto holder = [](const std::vector<TzProductionLogLine>& from, const auto& day, std::int32_t cycle) {
        const TzProductionLogLine* line = gLogLineAtPosition(from, day.first, day.second, L"A", cycle);
        return line == nullptr ? std::wstring() : line->lineId;
    };
    // Looking in a day's own lines must give the same holder as looking in all lines, which lets a
    // caller search the shorter list.
    for (const auto& [day, own] : byDay)
        for (const std::int32_t cycle : {1, 2, 3, 4}) EXPECT_EQ(holder(own, day, cycle), holder(lines, day, cycle));
    // Both d1 and d4 have cycle 2 on this day, and d3, listed between them, has its cycle 2 on the
    // next day. List order gives d1.
    EXPECT_EQ(holder(byDay.at({kDate, L"M1"}), std::make_pair(kDate, L"M1"), 2), L"d1");
}

// The report is held as runs and not cycle by cycle, so its length costs nothing. Taking out cycle
// 7 splits it in two, and the probes sit on both ends of each run.
TEST(DispatchProtection, FindsTheEndsOfAReportOfTwoBillionCycles) {
    const std::vector<TzProductionLogLine> protection =
        gResolveDispatchProtection({Dispatch(L"d", {{7, 540}}), Cycles(L"c", 1, 2147483647)});
    ASSERT_EQ(protection.size(), 2u);
    EXPECT_EQ(protection[1].positions.size(), 2u);  // 1-6 and 8-2147483647
    for (const std::int32_t cycle : {1, 6, 8, 2147483647}) {
        const TzProductionLogLine* line = gLogLineAtPosition(protection, kDate, L"M1", L"A", cycle);
        ASSERT_NE(line, nullptr) << cycle;
        EXPECT_EQ(line->lineId, L"c") << cycle;
    }
    EXPECT_EQ(gLogLineAtPosition(protection, kDate, L"M1", L"A", 7)->lineId, L"d");
    EXPECT_EQ(gLogLineAtPosition(protection, kDate, L"M1", L"A", 0), nullptr);
}

// Positions are filed once, by the first line in the given order; lines of other kinds and
// reversed ranges file nothing.
TEST(ReportedCyclesByPosition, FirstLineKeepsEachPosition) {
    // Line a takes 3-5 first, so b gets 1-2 and 6-9. The reversed r and the dispatch d claim
    // nothing, which leaves cycle 10 to y. Line z takes the last two cycles before y is read, so y
    // ends at 2147483645.
    const std::vector<TzProductionLogLine> lines{Cycles(L"a", 3, 5), Cycles(L"b", 1, 9), Cycles(L"r", 12, 11),
                                                 Dispatch(L"d", {{10, 480}}), Cycles(L"z", 2147483646, 2147483647),
                                                 Cycles(L"y", 1, 2147483647)};
    // These are references into lines, which must stay alive and unresized while they are used.
    std::vector<std::reference_wrapper<const TzProductionLogLine>> given(lines.begin(), lines.end());
    const TzCyclesLinesByPosition positions = gCyclesLinesByPosition(given);
    // The probes sit at the borders of the runs, where an end wrong by one would show, and at 0,
    // below the first cycle.
    const struct {
        std::int32_t cycle;
        const wchar_t* line;  // null: no line
    } probes[] = {{0, nullptr}, {1, L"b"}, {2, L"b"}, {3, L"a"}, {5, L"a"}, {6, L"b"}, {9, L"b"}, {10, L"y"},
                  {11, L"y"}, {2147483645, L"y"}, {2147483646, L"z"}, {2147483647, L"z"}};
    for (const auto& probe : probes) {
        const std::wstring* found = gCyclesLineAtPosition(positions, {kDate, L"M1", L"A", probe.cycle});
        EXPECT_EQ(found == nullptr ? std::wstring(L"-") : *found, probe.line == nullptr ? L"-" : probe.line)
            << probe.cycle;
        // Membership must agree with the lookup for each probe, including the one with no line.
        EXPECT_EQ(positions.contains({kDate, L"M1", L"A", probe.cycle}), probe.line != nullptr) << probe.cycle;
    }
    EXPECT_FALSE(positions.contains({kDate, L"M1", L"B", 3}));
    EXPECT_FALSE(positions.contains({L"2026-03-03", L"M1", L"A", 3}));
    // Overlaps count once: 9 cycles up to 9, 2147483636 for y and 2 for z add up to 2147483647.
    EXPECT_EQ(gReportedCycleCount(positions), 2147483647u);
    // All cycles lines here share one day, machine and arm, so the first group holds every run.
    // The two parts of b stay separate because a lies between them.
    EXPECT_EQ(positions.ranges.begin()->second.size(), 5u);  // b, a, b, y, z
    EXPECT_TRUE(gCyclesLinesByPosition({}).empty());
}

// A line goes when another one replaces it, so a and b give way to c, and d to its withdrawal w,
// which itself stays. Line x stays although the line it names does not exist; when protection is
// resolved, such a correction holds nothing.
TEST(LogLinesInForce, OnlyTheLastOfAChainStays) {
    std::vector<TzProductionLogLine> lines{Cycles(L"a", 1, 1), Cycles(L"b", 1, 1, L"a"), Cycles(L"c", 1, 1, L"b"),
                                           Cycles(L"x", 1, 1, L"nowhere"), Dispatch(L"d", {}), Withdrawal(L"w", L"d", 0)};
    std::vector<std::wstring> ids;
    for (const TzProductionLogLine& line : gProductionLogInForce(lines)) ids.push_back(line.lineId);
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"c", L"x", L"w"}));
}

}  // namespace
}  // namespace dispatch_protection_test
