#include "scheduler/plans/dispatch_protection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/plans/log_facts.h"

namespace {

const std::wstring kDate = L"2026-03-02";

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
        removal.moldInstanceId = L"c" + std::to_wstring(begin);
        removal.beginMinuteOfDay = begin;
        line.moldRemovals.push_back(removal);
    }
    return line;
}

TzProductionLogLine Withdrawal(const std::wstring& id, const std::wstring& dispatch, std::int32_t enteredMinute) {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = L"withdrawal";
    line.replaces = dispatch;
    line.enteredAt = {kDate, enteredMinute};
    return line;
}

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
        for (const TzDispatchPosition& p : line.positions) s += L" " + std::to_wstring(p.cycleIndex);
        if (line.loads.size() != 0) s += L" loads" + std::to_wstring(line.loads.size());
        for (const TzDispatchMoldRemoval& r : line.moldRemovals) s += L" r" + std::to_wstring(r.beginMinuteOfDay);
        out.push_back(s);
    }
    return out;
}

struct ProtectionCase {
    const char* what;
    std::vector<TzProductionLogLine> log;
    std::vector<std::wstring> expected;
};

TEST(DispatchProtection, KeepsWhatTheFloorStillHolds) {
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
         {L"c3: 1 2 3"}},
        {"of two corrections of one line, the one nearer the end counts",
         {Cycles(L"c1", 1, 1), Cycles(L"c2", 2, 2, L"c1"), Cycles(L"c3", 4, 4, L"c1")},
         {L"c3: 4"}},
        {"a correction that reaches no first report protects nothing", {Cycles(L"c2", 1, 2, L"nowhere")}, {}},
        {"a reversed range protects nothing", {Cycles(L"c", 3, 2)}, {}},
        {"a dispatch that keeps nothing is dropped even with loads",
         {Dispatch(L"d1", {{1, 480}}), Dispatch(L"d2", {{1, 480}})},
         {L"d1: 1 loads1"}},
    };
    for (const ProtectionCase& c : cases) EXPECT_EQ(Summary(gResolveDispatchProtection(c.log)), c.expected) << c.what;
}

TEST(DispatchProtection, LogLineAtPositionReadsOnlyPositions) {
    std::vector<TzProductionLogLine> lines{Cycles(L"c", 1, 5), Dispatch(L"d", {{2, 540}}), Dispatch(L"e", {{2, 540}})};
    const TzProductionLogLine* found = gLogLineAtPosition(lines, kDate, L"M1", L"A", 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lineId, L"d");  // the cycles line has a range but no positions
    EXPECT_EQ(gLogLineAtPosition(lines, kDate, L"M1", L"B", 2), nullptr);
    EXPECT_EQ(gLogLineAtPosition(lines, kDate, L"M2", L"A", 2), nullptr);
    EXPECT_EQ(gLogLineAtPosition(lines, L"2026-03-03", L"M1", L"A", 2), nullptr);
}

TEST(LogLinesInForce, OnlyTheLastOfAChainStays) {
    std::vector<TzProductionLogLine> lines{Cycles(L"a", 1, 1), Cycles(L"b", 1, 1, L"a"), Cycles(L"c", 1, 1, L"b"),
                                           Cycles(L"x", 1, 1, L"nowhere"), Dispatch(L"d", {}), Withdrawal(L"w", L"d", 0)};
    std::vector<std::wstring> ids;
    for (const TzProductionLogLine& line : gProductionLogInForce(lines)) ids.push_back(line.lineId);
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"c", L"x", L"w"}));
}

}  // namespace
