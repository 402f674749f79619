// Reopened plans and their physical copies: a stored release that the copies given on opening
// contradict is dropped, a copy named on two arms in one cycle refuses a plan opened as stored,
// and random plans with random crew releases, opened with and without taking off, answer only
// plans that reopen as stored to the same loads and releases and name no copy twice in a cycle.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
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

// Machines M1 (arms A1, A2) and M2 (arms A1, A2, A3), five cycle slots each on 2026-09-09 and
// 2026-09-10; mold G1 with the one copy G1-1 and mold G2 with G2-1 and G2-2, each making one
// piece of its product (P1, P2) a cycle.
TzProblem gProblem(int lagSlots) {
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
    };
    return zarncli::gSchedulerProblemFromJsonText(problem.dump());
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
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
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

// A copy that a load asks for on a second arm before a release frees it is not on two arms at
// once: the load waits for it, and the plan opens as stored and stays editable; the same load in
// the cycle that the first arm runs the copy refuses it.
TEST(StoredPlanCopies, ACopyThatALoadWaitsForOpensAsStoredAndOneInUseRefusesIt) {
    const TzProblem problem = gProblem(1);
    const TzStoredPlan waiting =
        gPlan({gLoad(kFirst, L"M1", L"A1", 1, L"G1", L"G1-1"), gLoad(kFirst, L"M2", L"A3", 3, L"G1", L"G1-1")}, {});
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, waiting, false, {});
    ASSERT_FALSE(opened.qStoredPlanRejected) << gNarrow(opened.storedPlanRejection.message);
    for (const std::string& fault : gAnsweredPlanFaults(problem, opened.factoryScheduleCands.at(0))) ADD_FAILURE() << fault;

    const TzStoredPlan inUse =
        gPlan({gLoad(kFirst, L"M1", L"A1", 3, L"G2", L"G2-1"), gLoad(kFirst, L"M2", L"A3", 3, L"G2", L"G2-1")}, {});
    const TzResult refused = gLoadScheduleFromStoredPlan(problem, inUse, false, {});
    ASSERT_TRUE(refused.qStoredPlanRejected);
    const TzStoredPlanRejection& rejection = refused.storedPlanRejection;
    EXPECT_EQ(std::make_tuple(rejection.machineId, rejection.armId, rejection.cycleIndex),
              std::make_tuple(L"M2", L"A3", 3));
    EXPECT_EQ(rejection.reasonCode, L"mold_copy_held");
}

// A load that waits for its copy keeps the plan editable, but an edit that makes the holding arm
// run the copy in that very cycle would name it on two arms at once, and is refused.
TEST(StoredPlanCopies, AnEditThatRunsAnAwaitedCopyInTheWaitingCycleIsRefused) {
    const TzProblem problem = gProblem(0);
    const TzStoredPlan plan =
        gPlan({gLoad(kFirst, L"M1", L"A2", 1, L"G2", L"G2-2"), gLoad(kFirst, L"M1", L"A1", 2, L"G2", L"G2-2")}, {});
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    ASSERT_FALSE(opened.qStoredPlanRejected) << gNarrow(opened.storedPlanRejection.message);
    TzFactoryScheduleCand candidate = opened.factoryScheduleCands.at(0);
    const TzScheduleEditResult resized =
        gApplyRunResize(candidate, problem, {kFirst, L"M1", L"A2", L"G2", 1, 1, 1, 3}, false);
    EXPECT_FALSE(resized.accepted);
    EXPECT_EQ(resized.reasonCode, L"mold_copy_held");
    EXPECT_EQ(resized.message, L"No free copy of G2 on 2026-09-09, cycle 2: G2-2 is still mounted on M1 arm A2.");
    EXPECT_EQ(gStoredPlan(candidate), gStoredPlan(opened.factoryScheduleCands.at(0)));
}

// Random plans of two dates, five arms and the two molds, with random crew releases: whatever
// the engine answers, with or without taking off, reopens as stored, and so does every plan that
// accepted edits of an answer leave.
TEST(StoredPlanCopies, EveryAnsweredRandomPlanReopensAsStored) {
    constexpr int kPlans = 300;
    const std::vector<TzProblem> problems = {gProblem(0), gProblem(1), gProblem(2)};
    const std::vector<std::pair<std::wstring, std::int32_t>> machines = {{L"M1", 2}, {L"M2", 3}};
    const std::vector<std::pair<std::wstring, std::wstring>> copies = {
        {L"G1", L"G1-1"}, {L"G2", L"G2-1"}, {L"G2", L"G2-2"}, {L"G2", L""}};
    std::mt19937 random(151);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    constexpr int kEditedEvery = 3;
    constexpr int kEditsPerPlan = 3;
    int answered = 0;
    int released = 0;
    int edited = 0;
    for (int i = 0; i < kPlans; ++i) {
        const TzProblem& problem = problems[static_cast<std::size_t>(pick(3))];
        std::vector<TzStoredPlanLoadEntry> loads;
        std::set<std::tuple<std::wstring, std::wstring, std::wstring, std::int32_t>> positions;
        for (int n = 2 + pick(7); n > 0; --n) {
            const std::wstring date = pick(2) == 0 ? kFirst : kSecond;
            const auto& [machine, arms] = machines[static_cast<std::size_t>(pick(2))];
            const std::wstring arm = L"A" + std::to_wstring(1 + pick(arms));
            const std::int32_t cycle = 1 + pick(5);
            if (!positions.insert({date, machine, arm, cycle}).second) continue;
            const auto& [mold, copy] = copies[static_cast<std::size_t>(pick(4))];
            loads.push_back(gLoad(date, machine, arm, cycle, mold, copy));
        }
        std::vector<TzCrewRelease> releases;
        for (int n = pick(4); n > 0; --n) {
            const auto& [machine, arms] = machines[static_cast<std::size_t>(pick(2))];
            const std::wstring copy = copies[static_cast<std::size_t>(pick(3))].second;
            const std::int32_t afterCycle = pick(2) == 0 ? 0 : pick(6);
            releases.push_back({pick(2) == 0 ? kFirst : kSecond, machine, L"A" + std::to_wstring(1 + pick(arms)), copy,
                                afterCycle});
        }
        const TzStoredPlan plan = gPlan(std::move(loads), std::move(releases));
        for (const bool takeOff : {false, true}) {
            SCOPED_TRACE("plan " + std::to_string(i) + (takeOff ? " taking off" : " as stored"));
            const TzResult result = gLoadScheduleFromStoredPlan(problem, plan, takeOff, {});
            if (result.qStoredPlanRejected) continue;
            ++answered;
            released += !result.factoryScheduleCands.at(0).crewReleases.empty();
            for (const std::string& fault : gAnsweredPlanFaults(problem, result.factoryScheduleCands.at(0)))
                ADD_FAILURE() << fault;
            if (answered % kEditedEvery != 0) continue;
            TzFactoryScheduleCand candidate = result.factoryScheduleCands.at(0);
            zarntest::TzEditDraw draw(problem, static_cast<std::uint32_t>(i));
            for (int edit = 0; edit < kEditsPerPlan; ++edit) {
                int kind = 0;
                std::string what;
                if (!draw.gApply(candidate, kind, what).accepted) continue;
                ++edited;
                for (const std::string& fault : gAnsweredPlanFaults(problem, candidate))
                    ADD_FAILURE() << "after " << what << ": " << fault;
            }
        }
    }
    // Enough answers, and enough of them with releases, for the property to say something.
    EXPECT_GE(answered, kPlans / 2);
    EXPECT_GE(released, kPlans / 10);
    EXPECT_GE(edited, kPlans / 10);
}

}  // namespace
}  // namespace stored_plan_copies_test
