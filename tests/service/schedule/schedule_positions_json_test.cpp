// The position members of the snapshot: one position object, the protected positions of the
// selected candidate's dispatch lines, the past protected positions, the stopped positions of
// the problem and of the candidate's loads that a stop reaches through a mold copy, and the
// location of every mold copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "service/schedule/schedule_positions_json.h"
#include "service/schedule/schedule_session.h"
#include "support/schedule_view_checks.h"

namespace schedule_positions_json_test {
namespace {

using namespace zarncli;

const std::wstring kDay = L"2026-09-01";

TzProductionLogLine Dispatch(const std::wstring& lineId, const std::wstring& date, const std::wstring& machineId,
                             const std::vector<std::pair<std::wstring, std::int32_t>>& positions) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"dispatch";
    line.date = date;
    line.machineId = machineId;
    for (const auto& [armId, cycleIndex] : positions) {
        TzDispatchPosition& position = line.positions.emplace_back();
        position.armId = armId;
        position.cycleIndex = cycleIndex;
    }
    return line;
}

TzPositionKey Key(const std::wstring& armId, std::int32_t cycleIndex, const std::wstring& date = kDay,
                  const std::wstring& machineId = L"M1") {
    return {date, machineId, armId, cycleIndex};
}

TzMoldQty Copies(const std::wstring& moldId, std::vector<std::wstring> ids) {
    return {moldId, static_cast<std::int32_t>(ids.size()), std::move(ids), false};
}

// The candidate's machine day on kDay of M1 with one load of the arm in the cycle.
void oAddLoad(TzFactoryScheduleCand& candidate, const std::wstring& armId, std::int32_t cycleIndex,
              std::vector<TzMoldQty> molds) {
    if (candidate.machineDays.empty()) {
        TzMachineDay& day = candidate.machineDays.emplace_back();
        day.date = kDay;
        day.machineId = L"M1";
    }
    TzCycleSlot& slot = candidate.machineDays.back().cycleSlots.emplace_back();
    slot.cycleIndex = cycleIndex;
    TzArmLoad& load = slot.armLoads.emplace_back();
    load.armId = armId;
    load.moldQtys = std::move(molds);
}

TEST(SchedulePositionsJson, APositionObjectHasItsMarkOnlyWhenOneIsGiven) {
    oExpectViewJson(gServePositionJson(L"2026-09-01", L"M\"1", L"A\n", -2, L"L1"),
                    R"({"date":"2026-09-01","machineId":"M\"1","armId":"A\n","cycleIndex":-2,"lineId":"L1"})");
    oExpectViewJson(gServePositionJson(L"", L"", L"", 0, L"", "atRisk"),
                    R"({"date":"","machineId":"","armId":"","cycleIndex":0,"lineId":"","mark":"atRisk"})");
}

TEST(SchedulePositionsJson, ProtectedPositionsFollowTheDispatchLinesOfASelectedCandidate) {
    TqServeScheduleSession session;
    session.qSelected = true;
    EXPECT_EQ(gServeScheduleProtectionJson(session), "");

    session.selected.dispatchLines = {Dispatch(L"D1", kDay, L"M1", {{L"A", 2}, {L"B", 1}}),
                                      Dispatch(L"D2", L"2026-09-02", L"M2", {}),
                                      Dispatch(L"D3", kDay, L"M1", {{L"A", 2}})};
    oExpectViewMembers(
        gServeScheduleProtectionJson(session),
        R"(,"protectedPositions":[{"date":"2026-09-01","machineId":"M1","armId":"A","cycleIndex":2,"lineId":"D1"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"B","cycleIndex":1,"lineId":"D1"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A","cycleIndex":2,"lineId":"D3"}])");

    session.qSelected = false;  // lines left in an unselected candidate protect nothing
    EXPECT_EQ(gServeScheduleProtectionJson(session), "");

    session.qSelected = true;
    session.selected.dispatchLines = {Dispatch(L"D2", kDay, L"M2", {})};
    oExpectViewMembers(gServeScheduleProtectionJson(session), R"(,"protectedPositions":[])");
}

TEST(SchedulePositionsJson, PastProtectedPositionsAreWrittenInListOrderWhenThereAreAny) {
    TzFactoryScheduleCand candidate;
    EXPECT_EQ(gServePastProtectedPositionsJson(candidate), "");
    candidate.pastProtectedPositions = {{L"2026-08-31", L"M2", L"B", 3, L"C9", 4}, {kDay, L"M1", L"A", 1, L"D1", 1}};
    oExpectViewMembers(gServePastProtectedPositionsJson(candidate),
                       R"(,"pastProtectedPositions":[)"
                       R"({"date":"2026-08-31","machineId":"M2","armId":"B","cycleIndex":3,"lineId":"C9"},)"
                       R"({"date":"2026-09-01","machineId":"M1","armId":"A","cycleIndex":1,"lineId":"D1"}])");
}

// Stops of the problem alone, whether the candidate loads them or not, in position order:
// dates, machines and arms as texts (A1 before A10 before A9), cycles as numbers.
TEST(SchedulePositionsJson, StoppedPositionsOfTheProblemAreListedInPositionOrder) {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
    EXPECT_EQ(gServeStoppedPositionsJson(problem, candidate), "");

    auto& stops = problem.stoppedPositions.stoppedPositions;
    stops[Key(L"A9", 1)] = {L"S1", true, 0};
    stops[Key(L"A10", 10)] = {L"S2", false, 1};
    stops[Key(L"A10", 2)] = {L"S2", false, 1};
    stops[Key(L"A1", 5)] = {L"S3", true, 2};
    stops[Key(L"A", 1, L"2030-01-01", L"M0")] = {L"S4", true, 3};  // far outside any plan window
    oAddLoad(candidate, L"A1", 5, {Copies(L"MA", {L"a1"})});
    oExpectViewMembers(
        gServeStoppedPositionsJson(problem, candidate),
        R"(,"stoppedPositions":[)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A1","cycleIndex":5,"lineId":"S3","mark":"impossible"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A10","cycleIndex":2,"lineId":"S2","mark":"atRisk"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A10","cycleIndex":10,"lineId":"S2","mark":"atRisk"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A9","cycleIndex":1,"lineId":"S1","mark":"impossible"},)"
        R"({"date":"2030-01-01","machineId":"M0","armId":"A","cycleIndex":1,"lineId":"S4","mark":"impossible"}])");
}

// Which fact decides a load position that has its own stop, a stop of its copies, or both: an
// at-risk fact yields to any copy fact, an impossible one only to a copy fact of an earlier stop
// line; the copies are visited in load order, each against the fact chosen so far.
TEST(SchedulePositionsJson, ACopyStopDecidesALoadPositionByLineOrder) {
    struct TzStop {
        const wchar_t* lineId;
        bool qImpossible;
        std::int32_t lineOrder;
    };
    const struct {
        const char* name;
        std::optional<TzStop> own;
        std::vector<TzStop> copies;  // of the copies c1, c2, ... of the load
        const char* lineId;
        const char* mark;
    } cases[] = {
        {"copy only", std::nullopt, {{L"C1", false, 7}}, "C1", "atRisk"},
        {"at risk own, later impossible copy", TzStop{L"S", false, 1}, {{L"C1", true, 4}}, "C1", "impossible"},
        {"at risk own, earlier at risk copy", TzStop{L"S", false, 5}, {{L"C1", false, 2}}, "C1", "atRisk"},
        {"impossible own, copy of the same line order", TzStop{L"S", true, 3}, {{L"C1", true, 3}}, "S", "impossible"},
        {"impossible own, later copy", TzStop{L"S", true, 3}, {{L"C1", false, 5}}, "S", "impossible"},
        {"impossible own, earlier impossible copy", TzStop{L"S", true, 3}, {{L"C1", true, 2}}, "C1", "impossible"},
        {"impossible own, earlier at risk copy", TzStop{L"S", true, 3}, {{L"C1", false, 2}}, "C1", "atRisk"},
        {"second copy later than the first", std::nullopt, {{L"C1", true, 4}, {L"C2", true, 5}}, "C1", "impossible"},
        {"second copy earlier than the first", std::nullopt, {{L"C1", true, 4}, {L"C2", false, 2}}, "C2", "atRisk"},
        {"at risk first copy yields", std::nullopt, {{L"C1", false, 1}, {L"C2", true, 9}}, "C2", "impossible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzProblem problem;
        if (c.own) problem.stoppedPositions.stoppedPositions[Key(L"A", 2)] = {c.own->lineId, c.own->qImpossible,
                                                                              c.own->lineOrder};
        std::vector<std::wstring> ids;
        for (std::size_t i = 0; i < c.copies.size(); ++i) {
            const std::wstring id = L"c" + std::to_wstring(i + 1);
            ids.push_back(id);
            const TzStop& stop = c.copies[i];
            problem.stoppedPositions.stoppedCopies[id][Key(L"A", 2)] = {stop.lineId, stop.qImpossible, stop.lineOrder};
            // A stop of the copy elsewhere does not reach this load.
            problem.stoppedPositions.stoppedCopies[id][Key(L"A", 3)] = {L"X", true, 0};
        }
        TzFactoryScheduleCand candidate;
        // The copies sit in two molds of the load, the first copy in the first mold.
        std::vector<TzMoldQty> molds = {Copies(L"MA", {ids[0]})};
        if (ids.size() > 1) molds.push_back(Copies(L"MB", {ids.begin() + 1, ids.end()}));
        oAddLoad(candidate, L"A", 2, molds);
        oExpectViewMembers(gServeStoppedPositionsJson(problem, candidate),
                           std::string(R"(,"stoppedPositions":[{"date":"2026-09-01","machineId":"M1","armId":"A",)") +
                               R"("cycleIndex":2,"lineId":")" + c.lineId + R"(","mark":")" + c.mark + R"("}])");
    }
}

// Stored loads are visited before the machine days; a position visited twice keeps the fact of
// its last visit that found one, and a later visit without copy stops falls back to the own stop.
TEST(SchedulePositionsJson, TheLastVisitOfAPositionThatFindsAFactDecidesIt) {
    TzProblem problem;
    auto& copies = problem.stoppedPositions.stoppedCopies;
    copies[L"a1"][Key(L"A", 1)] = {L"C-a1", true, 4};
    copies[L"a1"][Key(L"B", 1, L"2026-08-31")] = {L"C-past", false, 0};
    problem.stoppedPositions.stoppedPositions[Key(L"A", 2)] = {L"S-own", false, 1};
    copies[L"b1"][Key(L"A", 2)] = {L"C-b1", true, 2};

    TzFactoryScheduleCand candidate;
    // A stored load of a past date reached through its copy.
    TzStoredPlanLoadEntry& past = candidate.storedLoads.emplace_back();
    past = {L"2026-08-31", L"M1", L"B", 1, {Copies(L"MA", {L"a1"})}, {}};
    // Position A/1: the stored load finds the copy's fact, the day's load of other copies none.
    candidate.storedLoads.push_back({kDay, L"M1", L"A", 1, {Copies(L"MA", {L"a1"})}, {}});
    oAddLoad(candidate, L"A", 1, {Copies(L"MA", {L"a9"})});
    // Position A/2: the stored load takes the copy's fact, the day's load its own stop again.
    candidate.storedLoads.push_back({kDay, L"M1", L"A", 2, {Copies(L"MB", {L"b1"})}, {}});
    oAddLoad(candidate, L"A", 2, {Copies(L"MB", {L"b2"})});
    oExpectViewMembers(
        gServeStoppedPositionsJson(problem, candidate),
        R"(,"stoppedPositions":[)"
        R"({"date":"2026-08-31","machineId":"M1","armId":"B","cycleIndex":1,"lineId":"C-past","mark":"atRisk"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A","cycleIndex":1,"lineId":"C-a1","mark":"impossible"},)"
        R"({"date":"2026-09-01","machineId":"M1","armId":"A","cycleIndex":2,"lineId":"S-own","mark":"atRisk"}])");
}

TEST(SchedulePositionsJson, MoldCopyLocationsAreWrittenInIdOrderWithTheArmOnlyOnAnArm) {
    TzProblem problem;
    oExpectViewMembers(gServeMoldCopyLocationsJson(problem), R"(,"moldCopyLocations":[])");
    auto& locations = problem.moldCopyLocations.copyLocations;
    locations[L"b1"] = {L"takenOff", L"M1", L"A"};
    locations[L"\u00e91"] = {L"unknown", L"", L""};
    locations[L"B2"] = {L"arm", L"M\"1", L"A"};
    locations[L"a1"] = {L"arm", L"", L""};
    oExpectViewMembers(gServeMoldCopyLocationsJson(problem),
                       R"(,"moldCopyLocations":[{"moldInstanceId":"B2","place":"arm","machineId":"M\"1","armId":"A"},)"
                       R"({"moldInstanceId":"a1","place":"arm","machineId":"","armId":""},)"
                       R"({"moldInstanceId":"b1","place":"takenOff"},)"
                       "{\"moldInstanceId\":\"\xc3\xa9" R"(1","place":"unknown"}])");
}

}  // namespace
}  // namespace schedule_positions_json_test
