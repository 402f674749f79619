// Reopened plans and their physical copies: a stored release that the copies given on opening
// contradict is dropped; a plan opened as stored is refused at the first load whose named copy
// is not free (on two arms in one cycle, still mounted where the plan ran it, or in transfer, or
// handed over around a circle that a later load builds on), while loads that merely wait for a
// copy open, and edits that turn such a wait into a held copy or build on an exchange are
// refused; random plans with random crew releases, opened with and without taking off, and
// solved plans, with random edits of both, answer only plans that reopen as stored to the same
// loads and releases and name no copy twice in a cycle; and a copy of such an answer added on a
// second arm within the lag is refused as stored and taken off on request.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/generated_schedule_problems.h"
#include "support/schedule_edit_draw.h"

namespace stored_plan_copies_test {
namespace {

using Json = nlohmann::ordered_json;

constexpr const wchar_t* kFirst = L"2026-09-09";
constexpr const wchar_t* kSecond = L"2026-09-10";

Json gArm(const std::string& armId, int index) {
    return {{"armId", armId},       {"armIndex", index},       {"qAvailable", true},
            {"model", "straight2600"}, {"armType", "Straight"}, {"straightSpiderDiameterMm", 2600},
            {"rotationEnvelopeDiameterMm", 2600}, {"centerDeadHeightMm", 420}};
}

Json gMold(const std::string& moldId, const std::vector<std::string>& copies) {
    return {{"moldId", moldId}, {"moldInstanceIds", copies}, {"partsPerCycle", 1}, {"footprintXMm", 600},
            {"footprintZMm", 600}, {"heightMm", 300},     {"weightKg", 40}};
}

// A line of the production log that sees the copies on the arm at the opening of 2026-09-09.
Json gSeenLine(const std::string& machineId, const std::string& armId, const std::vector<std::string>& copies) {
    return {{"lineId", "SEEN-" + machineId + "-" + armId}, {"kind", "moldCopies"},
            {"enteredAt", {{"date", "2026-09-09"}, {"minuteOfDay", 300}}}, {"date", "2026-09-09"},
            {"minuteOfDay", 300}, {"machineId", machineId}, {"armId", armId}, {"event", "seen"},
            {"moldInstanceIds", copies}};
}

// Machines M1 (arms A1, A2) and M2 (arms A1, A2, A3), five cycle slots each on 2026-09-09 and
// 2026-09-10; mold G1 with the one copy G1-1 and mold G2 with G2-1 and G2-2, each making one
// piece of its product (P1, P2) a cycle; the production log lines given.
TzProblem gProblem(int lagSlots, const Json& log = Json::array()) {
    Json configs = Json::array();
    for (const char* date : {"2026-09-09", "2026-09-10"}) {
        for (const auto& [machine, arms] : std::vector<std::pair<std::string, int>>{{"M1", 2}, {"M2", 3}}) {
            Json armList = Json::array();
            for (int a = 1; a <= arms; ++a) armList.push_back(gArm("A" + std::to_string(a), a - 1));
            configs.push_back({{"date", date}, {"machineId", machine}, {"qAvailable", true},
                               {"cycleSlotCount", 5}, {"arms", armList}});
        }
    }
    const Json problem = {
        {"schema", "zarn.scheduler.problem.v2"},
        {"plan",
         {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", "2026-09-09"}, {"lastDate", "2026-09-10"},
          {"loads", Json::array()}}},
        {"moldTransferLagSlots", lagSlots},
        {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
        {"machineDayConfigs", configs},
        {"molds", {gMold("G1", {"G1-1"}), gMold("G2", {"G2-1", "G2-2"})}},
        {"netting",
         {{"orders",
           {{{"orderId", "O1"}, {"number", "O1"}, {"productId", "P1"}, {"orderedQty", 100}, {"dueDate", "2026-09-10"},
             {"priority", 50}},
            {{"orderId", "O2"}, {"number", "O2"}, {"productId", "P2"}, {"orderedQty", 100}, {"dueDate", "2026-09-10"},
             {"priority", 50}}}}}},
        {"products",
         {{{"productId", "P1"}, {"name", "P1"}, {"heldSince", "2026-08-31"}, {"moldId", "G1"}},
          {{"productId", "P2"}, {"name", "P2"}, {"heldSince", "2026-08-31"}, {"moldId", "G2"}}}},
        {"log", log},
    };
    return zarncli::gSchedulerProblemFromJsonText(problem.dump());
}

// A dispatch line of 2026-09-09 that sends one position of the machine to the floor, with its
// load of one copy of the mold making one start of its product.
Json gDispatchLine(const std::string& lineId, const std::string& machineId, const std::string& armId, int cycle,
                   const std::string& moldId, const std::string& copy) {
    const std::string product = moldId == "G1" ? "P1" : "P2";
    const Json load = {{"date", "2026-09-09"},
                       {"machineId", machineId},
                       {"armId", armId},
                       {"cycleIndex", cycle},
                       {"molds", {{{"moldId", moldId}, {"moldInstanceIds", {copy}}}}},
                       {"products", {{{"productId", product}, {"moldId", moldId}, {"startsQty", 1}}}}};
    return {{"lineId", lineId},
            {"kind", "dispatch"},
            {"enteredAt", {{"date", "2026-09-01"}, {"minuteOfDay", 0}}},
            {"date", "2026-09-09"},
            {"machineId", machineId},
            {"owners", Json::array()},
            {"positions",
             {{{"armId", armId}, {"cycleIndex", cycle}, {"beginMinuteOfDay", 480 + 60 * (cycle - 1)},
               {"endMinuteOfDay", 480 + 60 * cycle}, {"basis", "estimated"}}}},
            {"loads", {load}},
            {"moldRemovals", Json::array()}};
}

// One copy of the mold, named when `copy` is not empty, making one start of its product.
TzStoredPlanLoadEntry gLoad(const std::wstring& date, const std::wstring& machineId, const std::wstring& armId,
                            std::int32_t cycle, const std::wstring& moldId, const std::wstring& copy) {
    TzMoldQty mold{moldId, 1, {}, false};
    if (!copy.empty()) mold.moldInstanceIds.push_back(copy);
    const std::wstring product = moldId == L"G1" ? L"P1" : L"P2";
    return {date, machineId, armId, cycle, {mold}, {{product, moldId, 1}}};
}

TzStoredPlan gPlan(std::vector<TzStoredPlanLoadEntry> loads, std::vector<TzCrewRelease> releases) {
    return {kFirst, kSecond, std::move(loads), std::move(releases)};
}

// The machines with their arm counts, and the copies a random load names (none for the last).
const std::vector<std::pair<std::wstring, std::int32_t>> kMachines = {{L"M1", 2}, {L"M2", 3}};
const std::vector<std::pair<std::wstring, std::wstring>> kCopies = {
    {L"G1", L"G1-1"}, {L"G2", L"G2-1"}, {L"G2", L"G2-2"}, {L"G2", L""}};

// Random plans of the two dates, the five arms and the two molds: two to eight loads at distinct
// positions, each of one copy, named or not, and up to three crew releases.
class TzPlanDraw {
public:
    explicit TzPlanDraw(std::uint32_t seed) : random_(seed) {}

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    TzStoredPlan gDrawn() {
        std::vector<TzStoredPlanLoadEntry> loads;
        std::set<std::tuple<std::wstring, std::wstring, std::wstring, std::int32_t>> positions;
        for (int n = 2 + Pick(7); n > 0; --n) {
            const std::wstring date = Pick(2) == 0 ? kFirst : kSecond;
            const auto& [machine, arms] = kMachines[static_cast<std::size_t>(Pick(2))];
            const std::wstring arm = L"A" + std::to_wstring(1 + Pick(arms));
            const std::int32_t cycle = 1 + Pick(5);
            if (!positions.insert({date, machine, arm, cycle}).second) continue;
            const auto& [mold, copy] = kCopies[static_cast<std::size_t>(Pick(4))];
            loads.push_back(gLoad(date, machine, arm, cycle, mold, copy));
        }
        std::vector<TzCrewRelease> releases;
        for (int n = Pick(4); n > 0; --n) {
            const auto& [machine, arms] = kMachines[static_cast<std::size_t>(Pick(2))];
            const std::wstring copy = kCopies[static_cast<std::size_t>(Pick(3))].second;
            const std::int32_t afterCycle = Pick(2) == 0 ? 0 : Pick(6);
            releases.push_back({Pick(2) == 0 ? kFirst : kSecond, machine, L"A" + std::to_wstring(1 + Pick(arms)), copy,
                                afterCycle});
        }
        return gPlan(std::move(loads), std::move(releases));
    }

private:
    std::mt19937 random_;
};

std::string gNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::vector<std::wstring> gReasonCodes(const TzResult& result) {
    std::vector<std::wstring> codes;
    for (const TzTakenOffEntry& entry : result.takenOff) codes.push_back(entry.reasonCode);
    return codes;
}

// The answered plan's loads in position order: the order of a candidate's machine days is the
// reopening's own and says nothing of the plan.
std::vector<TzStoredPlanLoadEntry> gSortedLoads(std::vector<TzStoredPlanLoadEntry> loads) {
    std::sort(loads.begin(), loads.end(), [](const TzStoredPlanLoadEntry& a, const TzStoredPlanLoadEntry& b) {
        return std::tie(a.date, a.machineId, a.armId, a.cycleIndex) < std::tie(b.date, b.machineId, b.armId, b.cycleIndex);
    });
    return loads;
}

// Every fault of a plan the engine answered: a copy named twice in one cycle of a date, or a
// plan that does not reopen as stored to the same loads and crew releases.
std::vector<std::string> gAnsweredPlanFaults(const TzProblem& problem, const TzFactoryScheduleCand& answered) {
    std::vector<std::string> faults;
    const TzStoredPlan plan = gStoredPlan(answered);
    std::map<std::tuple<std::wstring, std::int32_t, std::wstring>, int> named;
    for (const TzStoredPlanLoadEntry& load : plan.loads)
        for (const TzMoldQty& mold : load.molds)
            for (const std::wstring& copy : mold.moldInstanceIds)
                if (++named[{load.date, load.cycleIndex, copy}] == 2)
                    faults.push_back(gNarrow(copy) + " named twice in cycle " + std::to_string(load.cycleIndex) +
                                     " of " + gNarrow(load.date));
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
    if (reopened.qStoredPlanRejected) {
        faults.push_back("the answered plan is refused: " + gNarrow(reopened.storedPlanRejection.message));
        return faults;
    }
    const TzStoredPlan again = gStoredPlan(reopened.factoryScheduleCands.at(0));
    if (gSortedLoads(again.loads) != gSortedLoads(plan.loads)) faults.push_back("the loads reopen changed");
    if (again.crewReleases != plan.crewReleases) faults.push_back("the crew releases reopen changed");
    if (!reopened.takenOff.empty()) faults.push_back("the reopening as stored took something off");
    return faults;
}

// Draws the given number of random edits on the answered plan, one after the other, and reports
// the faults of every plan an accepted edit leaves; returns how many were accepted.
int gFaultlessEdits(const TzProblem& problem, TzFactoryScheduleCand candidate, std::uint32_t seed, int edits) {
    zarntest::TzEditDraw draw(problem, seed);
    int accepted = 0;
    for (int edit = 0; edit < edits; ++edit) {
        int kind = 0;
        std::string what;
        if (!draw.gApply(candidate, kind, what).accepted) continue;
        ++accepted;
        for (const std::string& fault : gAnsweredPlanFaults(problem, candidate))
            ADD_FAILURE() << "after " << what << ": " << fault;
    }
    return accepted;
}

TEST(StoredPlanCopies, AStoredReleaseThatTheGivenCopiesContradictIsDroppedAndTheAnswerReopensAsStored) {
    const TzProblem problem = gProblem(0);
    // G1-1 runs on M2/A1 in cycles 2 to 4 and on M2/A2 in cycle 5; the plan also takes it off
    // M2/A1 before the shift of the second date, where it no longer is once it moved to A2.
    const TzStoredPlan plan = gPlan({gLoad(kFirst, L"M2", L"A1", 2, L"G1", L"G1-1"),
                                     gLoad(kFirst, L"M2", L"A1", 3, L"G1", L"G1-1"),
                                     gLoad(kFirst, L"M2", L"A1", 4, L"G1", L"G1-1"),
                                     gLoad(kFirst, L"M2", L"A2", 5, L"G1", L"G1-1")},
                                    {{kSecond, L"M2", L"A1", L"G1-1", 0}});
    const TzResult result = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    ASSERT_FALSE(result.qStoredPlanRejected) << gNarrow(result.storedPlanRejection.message);
    EXPECT_EQ(gReasonCodes(result), (std::vector<std::wstring>{L"EDIT_COPY_REMOVED", L"stored_crew_release_dropped"}));
    const TzTakenOffEntry& dropped = result.takenOff.at(1);
    EXPECT_EQ(std::tie(dropped.date, dropped.machineId, dropped.armId, dropped.cycleIndex),
              std::make_tuple(kSecond, L"M2", L"A1", 0));
    EXPECT_EQ(dropped.message, L"The planned removal of G1-1 from M2 arm A1 before the shift on 2026-09-10 is dropped.");
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.at(0);
    EXPECT_EQ(candidate.crewReleases, (std::vector<TzCrewRelease>{{kFirst, L"M2", L"A1", L"G1-1", 4}}));
    for (const TzMachineTimeline& timeline : candidate.timelines)
        for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics)
            EXPECT_NE(diagnostic.code, L"CREW_RELEASE_UNVERIFIED") << gNarrow(diagnostic.reference);
    for (const std::string& fault : gAnsweredPlanFaults(problem, result.factoryScheduleCands.at(0))) ADD_FAILURE() << fault;
}

TEST(StoredPlanCopies, ACopyNamedOnTwoArmsInOneCycleRefusesThePlanAsStoredAndIsTakenOffOnRequest) {
    const TzProblem problem = gProblem(0);
    const TzStoredPlan plan =
        gPlan({gLoad(kFirst, L"M1", L"A1", 1, L"G2", L"G2-1"), gLoad(kFirst, L"M1", L"A2", 1, L"G2", L"G2-1")}, {});
    const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    ASSERT_TRUE(refused.qStoredPlanRejected);
    EXPECT_EQ(refused.resultCode, TzResultCode::InvalidProblem);
    EXPECT_TRUE(refused.factoryScheduleCands.empty());
    const TzStoredPlanRejection& rejection = refused.storedPlanRejection;
    EXPECT_EQ(std::tie(rejection.date, rejection.machineId, rejection.armId, rejection.cycleIndex),
              std::make_tuple(kFirst, L"M1", L"A2", 1));
    EXPECT_EQ(rejection.reasonCode, L"mold_copy_held");
    EXPECT_EQ(rejection.message, L"No free copy of G2 on 2026-09-09, cycle 1: G2-1 is still mounted on M1 arm A1.");

    const TzResult reduced = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    ASSERT_FALSE(reduced.qStoredPlanRejected) << gNarrow(reduced.storedPlanRejection.message);
    ASSERT_EQ(gReasonCodes(reduced), std::vector<std::wstring>{L"mold_copy_held"});
    EXPECT_EQ(reduced.takenOff[0].armId, L"A2");
    for (const std::string& fault : gAnsweredPlanFaults(problem, reduced.factoryScheduleCands.at(0))) ADD_FAILURE() << fault;

    // The same two loads on two copies of the mold hold as stored.
    const TzStoredPlan apart =
        gPlan({gLoad(kFirst, L"M1", L"A1", 1, L"G2", L"G2-1"), gLoad(kFirst, L"M1", L"A2", 1, L"G2", L"G2-2")}, {});
    const TzResult holding = gLoadScheduleFromStoredPlan(problem, apart, false, {});
    EXPECT_FALSE(holding.qStoredPlanRejected) << gNarrow(holding.storedPlanRejection.message);
}

// A copy the floor saw on a third arm at the opening is one a load may wait for, but not one two
// loads run at once: the plan is refused at the first of them, the second arm in key order.
TEST(StoredPlanCopies, ACopySeenElsewhereAndNamedOnTwoArmsInOneCycleRefusesThePlanAsStored) {
    const TzProblem problem = gProblem(0, Json::array({gSeenLine("M2", "A1", {"G2-2"})}));
    const TzStoredPlan plan =
        gPlan({gLoad(kFirst, L"M2", L"A3", 1, L"G2", L"G2-2"), gLoad(kFirst, L"M2", L"A2", 1, L"G2", L"G2-2")}, {});
    const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
    ASSERT_TRUE(refused.qStoredPlanRejected);
    const TzStoredPlanRejection& rejection = refused.storedPlanRejection;
    EXPECT_EQ(std::tie(rejection.machineId, rejection.armId, rejection.cycleIndex), std::make_tuple(L"M2", L"A2", 1));
    EXPECT_EQ(rejection.reasonCode, L"mold_copy_held");
    EXPECT_EQ(rejection.message, L"No free copy of G2 on 2026-09-09, cycle 1: G2-2 is still mounted on M2 arm A1.");

    const TzResult reduced = gLoadScheduleFromStoredPlan(problem, plan, true, problem.productionLog);
    ASSERT_FALSE(reduced.qStoredPlanRejected) << gNarrow(reduced.storedPlanRejection.message);
    EXPECT_FALSE(reduced.takenOff.empty());
    for (const std::string& fault : gAnsweredPlanFaults(problem, reduced.factoryScheduleCands.at(0))) ADD_FAILURE() << fault;
}

// Opened as stored, a load finds its copy free or the plan is refused at the first load that
// does not: the copy is still mounted where the plan ran it before, with no stored release
// freeing it, also past that carrier's last load, or it left its carrier within the transfer
// lag. The refusal carries the reason the walk finds, which a take-off names too where the copy
// is in transfer or a release it plans frees the copy; where that release would leave the copy
// in transfer, the take-off names the lag. A load merely waiting for a copy
// it is entitled to opens: one that asks for any copy, one whose copy the holder gives up in
// that very cycle with no lag (also along a chain of such hand-overs), and one whose copy sits
// where the floor saw it at the opening. Hand-overs around a circle (an exchange) never run:
// where a later load builds on them the plan is refused at the circle's first load, as the
// take-off names it first, and likewise a load that waits for a holder of the circle. An arm idle
// between two runs of a copy keeps it mounted, so another arm finds it held there, where a
// take-off, giving an idle arm's copies up, counts it otherwise. Where the count of copies finds
// them short, the plan is refused at the first load the walk cannot run, in that load's cycle,
// unless the count already refuses that load in its cycle for the lag the walk finds there too,
// or the walk only waits;
// the count's refusal then names a load of the cycle it finds short that carries the mold, the
// first there that asks for more copies than are free, also where the load whose placing made
// the count run short lies in another cycle. A take-off that the count refuses at a protected
// load names such a load too: loads placed before a protected one are protected themselves.
TEST(StoredPlanCopies, AsStoredEveryLoadFindsItsCopyFreeOrThePlanIsRefusedAtTheFirstThatDoesNot) {
    struct Case {
        std::string label;
        int lag;
        Json log;
        std::vector<TzStoredPlanLoadEntry> loads;
        std::vector<TzCrewRelease> releases;
        std::wstring where;  // machine|arm|cycle of the refusal; empty when the plan opens
        std::wstring code;
        std::wstring message;
        std::vector<std::wstring> takenOff;  // the take-off's reason codes
        // Whether the take-off's first load taken off says what the refusal says: a take-off
        // counts an idle arm's copies as given up, and counts copies where the walk names them.
        bool qTakeOffSaysTheSame = true;
        // Where a take-off is refused at a protected load, as the refusal above; empty where it opens.
        std::wstring takeOffWhere{};
        std::wstring takeOffCode{};
        std::wstring takeOffMessage{};
    };
    const std::wstring heldOnA1 = L"No free copy of G2 on 2026-09-09, cycle 2: G2-1 is still mounted on M1 arm A1.";
    const std::wstring inTransfer = L"No free copy of G2 on 2026-09-09, cycle 2: the mold transfer lag has not passed.";
    const auto load = [](const wchar_t* machine, const wchar_t* arm, std::int32_t cycle, const wchar_t* mold,
                         const wchar_t* copy) { return gLoad(kFirst, machine, arm, cycle, mold, copy); };
    // G1-1 on M1/A1 and G2-1 on M1/A2 in cycle 1, exchanged in cycle 2.
    const std::vector<TzStoredPlanLoadEntry> exchange = {
        load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M1", L"A2", 1, L"G2", L"G2-1"),
        load(L"M1", L"A1", 2, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1")};
    const auto with = [](std::vector<TzStoredPlanLoadEntry> loads, const std::vector<TzStoredPlanLoadEntry>& more) {
        loads.insert(loads.end(), more.begin(), more.end());
        return loads;
    };
    // M2/A1 runs G1-1 and G2-2 in cycle 1, M2/A2 G2-1; in cycle 2 the two arms exchange G1-1 and
    // G2-1 while M1/A1 waits for G2-2 from M2/A1, and runs it again in cycle 3.
    TzStoredPlanLoadEntry twoMolds = load(L"M2", L"A1", 1, L"G1", L"G1-1");
    twoMolds.molds.push_back({L"G2", 1, {L"G2-2"}, false});
    twoMolds.products.push_back({L"P2", L"G2", 1});
    const std::wstring exchangeHeld = L"No free copy of G2 on 2026-09-09, cycle 2: G2-1 is still mounted on M1 arm A2.";
    const std::vector<std::wstring> twoHeld = {L"mold_copy_held", L"mold_copy_held"};
    const std::vector<Case> cases = {
        {"named again within the lag", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G2", L"G2-1")}, {}, L"M1|A2|2",
         L"mold_copy_held", heldOnA1, {L"mold_copy_in_transfer"}, false},
        // Past its holder's last load, and before a later one that does not carry it, the copy
        // stays mounted on the holder: nothing in the plan takes it off.
        {"named on another arm after its holder's last load, within the lag", 2, Json::array(),
         {load(L"M1", L"A2", 1, L"G1", L"G1-1"), load(L"M1", L"A1", 3, L"G1", L"G1-1")}, {}, L"M1|A1|3",
         L"mold_copy_held", L"No free copy of G1 on 2026-09-09, cycle 3: G1-1 is still mounted on M1 arm A2.",
         {L"mold_transfer_lag_conflict"}, false},
        {"named on another arm before its holder's next load runs another mold, within the lag", 2, Json::array(),
         {load(L"M1", L"A2", 1, L"G2", L"G2-2"), load(L"M1", L"A2", 4, L"G1", L"G1-1"),
          load(L"M1", L"A1", 3, L"G2", L"G2-2")},
         {}, L"M1|A1|3", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 3: G2-2 is still mounted on M1 arm A2.",
         {L"mold_copy_in_transfer"}, false},
        {"named again without a lag, no release", 0, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G2", L"G2-1")}, {}, L"M1|A2|2",
         L"mold_copy_held", heldOnA1, {L"EDIT_COPY_REMOVED"}},
        {"named again on another machine past the lag, no release", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M2", L"A3", 3, L"G1", L"G1-1")}, {}, L"M2|A3|3",
         L"mold_copy_held", L"No free copy of G1 on 2026-09-09, cycle 3: G1-1 is still mounted on M1 arm A1.",
         {L"EDIT_COPY_REMOVED"}},
        {"a stored release frees it past the lag", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 3, L"G2", L"G2-1")},
         {{kFirst, L"M1", L"A1", L"G2-1", 1}}, L"", L"", L"", {}},
        {"a stored release frees it within the lag", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G2", L"G2-1")},
         {{kFirst, L"M1", L"A1", L"G2-1", 1}}, L"M1|A2|2", L"mold_copy_in_transfer", inTransfer,
         {L"mold_copy_in_transfer"}},
        {"the holder's next load takes it off within the lag", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-1"), load(L"M1", L"A1", 2, L"G1", L"G1-1"),
          load(L"M1", L"A2", 2, L"G2", L"G2-1")},
         {}, L"M1|A2|2", L"mold_copy_in_transfer", inTransfer, {L"mold_copy_in_transfer"}},
        {"the holder gives it up in that cycle without a lag", 0, Json::array(),
         {load(L"M1", L"A2", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1"),
          load(L"M1", L"A1", 2, L"G2", L"G2-1")},
         {}, L"", L"", L"", {L"mold_copy_held"}},
        {"the holder gives it up in that cycle within the lag", 1, Json::array(),
         {load(L"M1", L"A2", 1, L"G2", L"G2-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1"),
          load(L"M1", L"A1", 2, L"G2", L"G2-1")},
         {}, L"M1|A1|2", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 2: G2-1 is still mounted on M1 arm A2.", {L"mold_copy_held"}},
        {"a load that asks for any copy", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M2", L"A3", 3, L"G1", L"")}, {}, L"", L"", L"",
         {L"EDIT_COPY_REMOVED"}},
        {"seen on an arm at the opening that the plan never runs it on", 1, Json::array({gSeenLine("M2", "A1", {"G1-1"})}),
         {load(L"M1", L"A1", 2, L"G1", L"G1-1")}, {}, L"", L"", L"", {L"mold_copy_held"}},
        {"seen on an arm at the opening that the plan runs it on first", 1,
         Json::array({gSeenLine("M2", "A1", {"G1-1"})}),
         {load(L"M2", L"A1", 1, L"G1", L"G1-1"), load(L"M1", L"A1", 3, L"G1", L"G1-1")}, {}, L"M1|A1|3",
         L"mold_copy_held", L"No free copy of G1 on 2026-09-09, cycle 3: G1-1 is still mounted on M2 arm A1.",
         {L"EDIT_COPY_REMOVED"}},
        {"an exchange that a later load builds on", 0, Json::array(),
         with(exchange, {load(L"M1", L"A1", 3, L"G1", L"G1-1")}), {}, L"M1|A1|2", L"mold_copy_held", exchangeHeld,
         twoHeld},
        {"an exchange that a later load on another date builds on", 0, Json::array(),
         with(exchange, {gLoad(kSecond, L"M1", L"A2", 1, L"G1", L"G1-1")}), {}, L"M1|A1|2", L"mold_copy_held",
         exchangeHeld, {L"mold_copy_held", L"mold_copy_held", L"mold_copy_held"}},
        {"an exchange that nothing later builds on", 0, Json::array(), exchange, {}, L"", L"", L"", twoHeld},
        {"a circle of three hand-overs that a later load builds on", 0, Json::array(),
         {load(L"M2", L"A1", 1, L"G1", L"G1-1"), load(L"M2", L"A2", 1, L"G2", L"G2-1"),
          load(L"M2", L"A3", 1, L"G2", L"G2-2"), load(L"M2", L"A1", 2, L"G2", L"G2-1"),
          load(L"M2", L"A2", 2, L"G2", L"G2-2"), load(L"M2", L"A3", 2, L"G1", L"G1-1"),
          load(L"M2", L"A1", 4, L"G2", L"G2-2")},
         {}, L"M2|A1|2", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 2: G2-1 is still mounted on M2 arm A2.",
         {L"mold_copy_held", L"mold_copy_held", L"mold_copy_held", L"mold_copy_held"}},
        {"a load waiting for a holder of an exchange, run again later", 0, Json::array(),
         {twoMolds, load(L"M2", L"A2", 1, L"G2", L"G2-1"), load(L"M2", L"A1", 2, L"G2", L"G2-1"),
          load(L"M2", L"A2", 2, L"G1", L"G1-1"), load(L"M1", L"A1", 2, L"G2", L"G2-2"),
          load(L"M1", L"A1", 3, L"G2", L"G2-2")},
         {}, L"M1|A1|2", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 2: G2-2 is still mounted on M2 arm A1.",
         {L"EDIT_COPY_REMOVED", L"mold_copy_held", L"mold_copy_held", L"mold_copy_held"}},
        {"a chain of hand-overs whose last holder gives its copy up", 0, Json::array(),
         {load(L"M2", L"A2", 1, L"G2", L"G2-1"), load(L"M2", L"A3", 1, L"G2", L"G2-2"),
          load(L"M2", L"A1", 2, L"G2", L"G2-1"), load(L"M2", L"A2", 2, L"G2", L"G2-2"),
          load(L"M2", L"A3", 2, L"G1", L"G1-1")},
         {}, L"", L"", L"", twoHeld},
        {"wanted by another arm while its holder idles between two runs of it", 2, Json::array(),
         {load(L"M1", L"A1", 1, L"G2", L"G2-2"), load(L"M1", L"A1", 2, L"G2", L"G2-2"),
          load(L"M1", L"A1", 3, L"G2", L"G2-2"), load(L"M1", L"A1", 5, L"G2", L"G2-2"),
          load(L"M1", L"A2", 4, L"G2", L"G2-2")},
         {}, L"M1|A2|4", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 4: G2-2 is still mounted on M1 arm A1.",
         {L"mold_transfer_lag_conflict"}, false},
        // The count finds copies short in cycle 5, once M2/A2 is placed; the walk meets M2/A2's
        // own load first.
        {"wanted in the cycle its holder resumes it after an idle cycle, the count short later", 2, Json::array(),
         {load(L"M1", L"A2", 1, L"G2", L"G2-2"), load(L"M1", L"A2", 2, L"G2", L"G2-2"),
          load(L"M1", L"A2", 4, L"G2", L"G2-2"), load(L"M2", L"A1", 5, L"G2", L"G2-1"),
          load(L"M2", L"A2", 4, L"G2", L"G2-2")},
         {}, L"M2|A2|4", L"mold_copy_held",
         L"No free copy of G2 on 2026-09-09, cycle 4: G2-2 is still mounted on M1 arm A2.",
         {L"mold_transfer_lag_conflict", L"mold_transfer_lag_conflict"}, false},
        {"the one copy of a mold named on two arms in one cycle", 0, Json::array(),
         {load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M1", L"A2", 1, L"G1", L"G1-1")}, {}, L"M1|A2|1",
         L"mold_copy_held", L"No free copy of G1 on 2026-09-09, cycle 1: G1-1 is still mounted on M1 arm A1.",
         {L"mold_capacity_exceeded"}, false},
        // The count refuses the load placed last in its cycle for the lag, but the walk finds the
        // copy still mounted where it ran.
        {"the one copy of a mold named again within the lag", 1, Json::array(),
         {load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1")}, {}, L"M1|A2|2",
         L"mold_copy_held", L"No free copy of G1 on 2026-09-09, cycle 2: G1-1 is still mounted on M1 arm A1.",
         {L"mold_transfer_lag_conflict"}, false},
        // In the walk both loads only wait for the copy the floor saw elsewhere: the count's
        // refusal stands.
        {"the one copy of a mold seen elsewhere, named twice within the lag", 1,
         Json::array({gSeenLine("M2", "A1", {"G1-1"})}),
         {load(L"M1", L"A1", 1, L"G1", L"G1-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1")}, {}, L"M1|A2|2",
         L"mold_transfer_lag_conflict",
         L"No free copy of G1 on 2026-09-09, cycle 2: the mold transfer lag has not passed.",
         {L"mold_copy_held", L"mold_transfer_lag_conflict"}, false},
        // Both loads wait for the copy the floor saw elsewhere. Placed last, M1/A2's cycle-2 load
        // gives it up into transfer, so the count runs short in cycle 3, where M1/A1 wants it.
        {"the one copy of a mold seen elsewhere, wanted in the cycle after another arm gave it up", 1,
         Json::array({gSeenLine("M2", "A1", {"G1-1"})}),
         {load(L"M1", L"A1", 3, L"G1", L"G1-1"), load(L"M1", L"A2", 2, L"G1", L"G1-1")}, {}, L"M1|A1|3",
         L"mold_transfer_lag_conflict",
         L"No free copy of G1 on 2026-09-09, cycle 3: the mold transfer lag has not passed.",
         {L"mold_copy_held", L"mold_transfer_lag_conflict"}, false},
        // Placed last, M2/A1's cycle-2 load leaves one of the two copies free in cycle 3: M1/A1
        // takes it and M1/A2, the next there in the load order, finds none.
        {"two copies seen elsewhere, wanted on two arms in the cycle after a third arm gave one up", 1,
         Json::array({gSeenLine("M2", "A3", {"G2-1", "G2-2"})}),
         {load(L"M1", L"A1", 3, L"G2", L"G2-2"), load(L"M1", L"A2", 3, L"G2", L"G2-1"),
          load(L"M2", L"A1", 2, L"G2", L"G2-1")},
         {}, L"M1|A2|3", L"mold_transfer_lag_conflict",
         L"No free copy of G2 on 2026-09-09, cycle 3: the mold transfer lag has not passed.",
         {L"mold_copy_held", L"mold_copy_held", L"mold_transfer_lag_conflict"}, false},
        // Dispatched, M1/A1 runs G1-1 in cycle 3 and M2/A1 in cycle 2. As stored the walk finds
        // the copy still on M2/A1 in cycle 3. With a take-off M2/A1's load, placed last as M2
        // follows M1, gives it up into transfer for cycle 3, so the count runs short there: the
        // refusal names M1/A1's load, which D1 protects, not M2/A1's.
        {"the one copy of a mold dispatched in the cycle after another dispatched arm gave it up", 1,
         Json::array({gDispatchLine("D1", "M1", "A1", 3, "G1", "G1-1"),
                      gDispatchLine("D2", "M2", "A1", 2, "G1", "G1-1")}),
         {}, {}, L"M1|A1|3", L"mold_copy_held",
         L"Dispatch D1 protects this position. No free copy of G1 on 2026-09-09, cycle 3: G1-1 is still mounted on "
         L"M2 arm A1.",
         {}, false, L"M1|A1|3", L"mold_transfer_lag_conflict",
         L"Dispatch D1 protects this position. No free copy of G1 on 2026-09-09, cycle 3: the mold transfer lag has "
         L"not passed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const TzProblem problem = gProblem(c.lag, c.log);
        const TzStoredPlan plan = gPlan(c.loads, c.releases);
        const TzResult stored = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
        const TzStoredPlanRejection& rejection = stored.storedPlanRejection;
        EXPECT_EQ(stored.qStoredPlanRejected, !c.where.empty()) << gNarrow(rejection.message);
        if (stored.qStoredPlanRejected) {
            EXPECT_EQ(rejection.machineId + L"|" + rejection.armId + L"|" + std::to_wstring(rejection.cycleIndex),
                      c.where);
            EXPECT_EQ(rejection.reasonCode, c.code);
            EXPECT_EQ(rejection.message, c.message);
        } else {
            for (const std::string& fault : gAnsweredPlanFaults(problem, stored.factoryScheduleCands.at(0)))
                ADD_FAILURE() << fault;
        }
        const TzResult takenOff = gLoadScheduleFromStoredPlan(problem, plan, true, problem.productionLog);
        EXPECT_EQ(gReasonCodes(takenOff), c.takenOff);
        if (!c.takeOffWhere.empty()) {
            const TzStoredPlanRejection& refused = takenOff.storedPlanRejection;
            EXPECT_TRUE(takenOff.qStoredPlanRejected);
            EXPECT_EQ(refused.machineId + L"|" + refused.armId + L"|" + std::to_wstring(refused.cycleIndex),
                      c.takeOffWhere);
            EXPECT_EQ(refused.reasonCode, c.takeOffCode);
            EXPECT_EQ(refused.message, c.takeOffMessage);
            continue;
        }
        ASSERT_FALSE(takenOff.qStoredPlanRejected) << gNarrow(takenOff.storedPlanRejection.message);
        // The first load the take-off takes molds off says what the refusal says.
        const auto first = std::find_if(takenOff.takenOff.begin(), takenOff.takenOff.end(),
                                        [](const TzTakenOffEntry& entry) { return !entry.molds.empty(); });
        if (stored.qStoredPlanRejected && first != takenOff.takenOff.end() && c.qTakeOffSaysTheSame) {
            EXPECT_EQ(std::tie(first->machineId, first->armId, first->cycleIndex, first->reasonCode, first->message),
                      std::tie(rejection.machineId, rejection.armId, rejection.cycleIndex, rejection.reasonCode,
                               rejection.message));
        }
    }
}

// A load that waits for its copy keeps the plan editable, but an edit that makes the holding arm
// run the copy in that very cycle would name it on two arms at once, and one that runs it there
// before the wait leaves it held where the plan ran it: both are refused.
TEST(StoredPlanCopies, AnEditThatRunsAnAwaitedCopyOnItsHolderIsRefused) {
    // G2-2 sits on M1/A2 at the opening; M1/A1 waits for it in cycle 2.
    const TzProblem problem = gProblem(0, Json::array({gSeenLine("M1", "A2", {"G2-2"})}));
    const TzStoredPlan plan = gPlan({gLoad(kFirst, L"M1", L"A1", 2, L"G2", L"G2-2")}, {});
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
    ASSERT_FALSE(opened.qStoredPlanRejected) << gNarrow(opened.storedPlanRejection.message);
    struct Case {
        std::string label;
        TzJobAssignment job;
        std::wstring message;
    };
    const std::vector<Case> cases = {
        {"in the waiting cycle", {kFirst, L"M1", L"A2", L"P2", L"G2", 2, 1, 1},
         L"No free copy of G2 on 2026-09-09, cycle 2: G2-2 is still mounted on M1 arm A2."},
        {"before the waiting cycle", {kFirst, L"M1", L"A2", L"P2", L"G2", 1, 1, 1},
         L"No free copy of G2 on 2026-09-09, cycle 2: G2-2 is still mounted on M1 arm A2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TzFactoryScheduleCand candidate = opened.factoryScheduleCands.at(0);
        const TzScheduleEditResult assigned = gApplyJobAssignment(candidate, problem, c.job, false);
        EXPECT_FALSE(assigned.accepted);
        EXPECT_EQ(assigned.reasonCode, L"mold_copy_held");
        EXPECT_EQ(assigned.message, c.message);
        EXPECT_EQ(gStoredPlan(candidate), gStoredPlan(opened.factoryScheduleCands.at(0)));
    }
}

// An exchange that nothing builds on opens as stored; an edit that runs one of its copies later
// would build on a move that never happens, and is refused as the plan would be.
TEST(StoredPlanCopies, AnEditThatBuildsOnAnExchangeIsRefused) {
    const TzProblem problem = gProblem(0);
    const TzStoredPlan plan = gPlan({gLoad(kFirst, L"M1", L"A1", 1, L"G1", L"G1-1"),
                                     gLoad(kFirst, L"M1", L"A2", 1, L"G2", L"G2-1"),
                                     gLoad(kFirst, L"M1", L"A1", 2, L"G2", L"G2-1"),
                                     gLoad(kFirst, L"M1", L"A2", 2, L"G1", L"G1-1")},
                                    {});
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    ASSERT_FALSE(opened.qStoredPlanRejected) << gNarrow(opened.storedPlanRejection.message);
    for (const wchar_t* arm : {L"A1", L"A2"}) {
        SCOPED_TRACE(gNarrow(arm));
        TzFactoryScheduleCand candidate = opened.factoryScheduleCands.at(0);
        const TzScheduleEditResult assigned =
            gApplyJobAssignment(candidate, problem, {kFirst, L"M1", arm, L"P1", L"G1", 3, 1, 1}, false);
        EXPECT_FALSE(assigned.accepted);
        EXPECT_EQ(assigned.reasonCode, L"mold_copy_held");
        EXPECT_EQ(assigned.message, L"No free copy of G2 on 2026-09-09, cycle 2: G2-1 is still mounted on M1 arm A2.");
        EXPECT_EQ(gStoredPlan(candidate), gStoredPlan(opened.factoryScheduleCands.at(0)));
    }
}

// Random plans of two dates, five arms and the two molds, with random crew releases: whatever
// the engine answers, with or without taking off, reopens as stored, and so does every plan that
// accepted edits of an answer leave.
TEST(StoredPlanCopies, EveryAnsweredRandomPlanReopensAsStored) {
    constexpr int kPlans = 300;
    const std::vector<TzProblem> problems = {gProblem(0), gProblem(1), gProblem(2)};
    TzPlanDraw draws(151);
    constexpr int kEditedEvery = 3;
    constexpr int kEditsPerPlan = 3;
    int answered = 0;
    int released = 0;
    int edited = 0;
    for (int i = 0; i < kPlans; ++i) {
        const TzProblem& problem = problems[static_cast<std::size_t>(draws.Pick(3))];
        const TzStoredPlan plan = draws.gDrawn();
        for (const bool takeOff : {false, true}) {
            SCOPED_TRACE("plan " + std::to_string(i) + (takeOff ? " taking off" : " as stored"));
            const TzResult result = gLoadScheduleFromStoredPlan(problem, plan, takeOff, {});
            if (result.qStoredPlanRejected) continue;
            ++answered;
            released += !result.factoryScheduleCands.at(0).crewReleases.empty();
            for (const std::string& fault : gAnsweredPlanFaults(problem, result.factoryScheduleCands.at(0)))
                ADD_FAILURE() << fault;
            if (answered % kEditedEvery != 0) continue;
            edited += gFaultlessEdits(problem, result.factoryScheduleCands.at(0), static_cast<std::uint32_t>(i),
                                      kEditsPerPlan);
        }
    }
    // Enough answers, and enough of them with releases, for the property to say something.
    EXPECT_GE(answered, kPlans / 2);
    EXPECT_GE(released, kPlans / 10);
    EXPECT_GE(edited, kPlans / 10);
}

// Random answers of the engine with one copy they name added on a second carrier, in the same
// cycle or within the transfer lag: opened as stored, every one is refused (for the copy, or for
// what the added load does to the count of copies or to the stored releases); opened with
// takeOff, a mold is taken off, and what is answered reopens as stored.
TEST(StoredPlanCopies, ACopyAddedOnASecondCarrierWithinTheLagIsRefusedAsStoredAndTakenOffWithTakeOff) {
    constexpr int kPlans = 240;
    const std::vector<TzProblem> problems = {gProblem(0), gProblem(1), gProblem(2)};
    TzPlanDraw draws(156);
    int added = 0;
    std::set<std::wstring> refusedWith;
    for (int i = 0; i < kPlans; ++i) {
        const int lag = draws.Pick(3);
        const TzProblem& problem = problems[static_cast<std::size_t>(lag)];
        const TzResult answered = gLoadScheduleFromStoredPlan(problem, draws.gDrawn(), true, {});
        if (answered.qStoredPlanRejected) continue;
        TzStoredPlan plan = gStoredPlan(answered.factoryScheduleCands.at(0));
        std::vector<std::pair<std::size_t, std::wstring>> named;
        for (std::size_t l = 0; l < plan.loads.size(); ++l)
            for (const TzMoldQty& mold : plan.loads[l].molds)
                for (const std::wstring& copy : mold.moldInstanceIds) named.emplace_back(l, copy);
        if (named.empty()) continue;
        const auto& [index, copy] = named[static_cast<std::size_t>(draws.Pick(static_cast<int>(named.size())))];
        const TzStoredPlanLoadEntry first = plan.loads[index];
        const auto& [machine, arms] = kMachines[static_cast<std::size_t>(draws.Pick(2))];
        const std::wstring arm = L"A" + std::to_wstring(1 + draws.Pick(arms));
        const std::int32_t cycle = first.cycleIndex + draws.Pick(lag + 1);
        if ((machine == first.machineId && arm == first.armId) || cycle > 5) continue;
        if (std::any_of(plan.loads.begin(), plan.loads.end(), [&](const TzStoredPlanLoadEntry& load) {
                return load.date == first.date && load.machineId == machine && load.armId == arm && load.cycleIndex == cycle;
            }))
            continue;
        plan.loads.push_back(gLoad(first.date, machine, arm, cycle, first.molds.front().moldId, copy));
        ++added;
        SCOPED_TRACE("plan " + std::to_string(i) + ": " + gNarrow(copy) + " of " + gNarrow(first.machineId) + "/" +
                     gNarrow(first.armId) + " cycle " + std::to_string(first.cycleIndex) + " added on " +
                     gNarrow(machine) + "/" + gNarrow(arm) + " cycle " + std::to_string(cycle) + ", lag " +
                     std::to_string(lag));

        const TzResult stored = gLoadScheduleFromStoredPlan(problem, plan, false, {});
        ASSERT_TRUE(stored.qStoredPlanRejected);
        refusedWith.insert(stored.storedPlanRejection.reasonCode);

        const TzResult reduced = gLoadScheduleFromStoredPlan(problem, plan, true, {});
        ASSERT_FALSE(reduced.qStoredPlanRejected) << gNarrow(reduced.storedPlanRejection.message);
        EXPECT_TRUE(std::any_of(reduced.takenOff.begin(), reduced.takenOff.end(),
                                [](const TzTakenOffEntry& entry) { return !entry.molds.empty(); }));
        for (const std::string& fault : gAnsweredPlanFaults(problem, reduced.factoryScheduleCands.at(0)))
            ADD_FAILURE() << fault;
    }
    // Enough additions, and the copy itself refusing some as held and some as in transfer.
    EXPECT_GE(added, kPlans / 3);
    EXPECT_EQ(refusedWith.count(L"mold_copy_held"), 1u);
    EXPECT_EQ(refusedWith.count(L"mold_copy_in_transfer"), 1u);
}

// The engine's own plans of random generated problems, solved and then edited at random: each
// reopens as stored to the same loads and releases.
TEST(StoredPlanCopies, SolvedPlansAndTheirEditsReopenAsStored) {
    constexpr std::uint32_t kSeeds = 8;
    constexpr int kEditsPerPlan = 6;
    int solved = 0;
    int edited = 0;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Small problems keep the solves short; machines, copies and lags as generated.
        zarntest::TqGeneratedScheduleOutline outline = zarntest::gGeneratedScheduleOutline(seed);
        outline.dates = std::min(outline.dates, 2);
        outline.cycleSlots = std::min(outline.cycleSlots, 4);
        if (outline.molds.size() > 5) outline.molds.resize(5);
        const TzProblem problem = zarncli::gSchedulerProblemFromJsonText(zarntest::gGeneratedScheduleDocument(outline));
        const TzResult result = gSolveSchedule(problem, nullptr);
        if (result.factoryScheduleCands.empty()) continue;
        ++solved;
        for (const std::string& fault : gAnsweredPlanFaults(problem, result.factoryScheduleCands.at(0)))
            ADD_FAILURE() << fault;
        edited += gFaultlessEdits(problem, result.factoryScheduleCands.at(0), seed, kEditsPerPlan);
    }
    EXPECT_GE(solved, static_cast<int>(kSeeds) / 2);
    EXPECT_GE(edited, solved);
}

}  // namespace
}  // namespace stored_plan_copies_test
