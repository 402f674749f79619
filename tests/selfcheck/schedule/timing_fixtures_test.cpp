// The timing fixtures: the copies per scenario number, what both machines start the date with,
// the route of the topology, and how loads go into a candidate.
#include "selfcheck/schedule/timing/timing_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"

namespace zarncli {
namespace timing_fixtures_test {
namespace {

// Checks the builders behind the timing tests by comparing the fields they fill with literal
// values. A scenario number goes into gTimingTestProblem and decides which mold copies the factory
// holds; the machine topologies inside that problem must equal what gTimingTestTopology gives for
// the same machine. Loads are added to one candidate over several calls, where the order of the
// calls fixes the order of slots and arm loads.
std::vector<std::wstring> gInstanceIds(const TzProblem& problem) {
    std::vector<std::wstring> ids;
    // Mold name and copy id are joined in the manager's own order, so one comparison covers names,
    // ids, number and order.
    for (const TqMold& mold : problem.factory.moldManager.gMolds()) ids.push_back(mold.name + L":" + mold.instanceId);
    return ids;
}

TEST(TimingFixtures, CopiesFollowTheScenarioNumber) {
    // The number changes the copies of M1 only; zero and negative numbers leave just M2-01. The
    // "0" in an id is a fixed prefix and not padding to two digits, so the tenth copy is M1-010.
    const struct {
        std::int32_t copies;
        std::vector<std::wstring> ids;
    } cases[] = {
        {1, {L"M1:M1-01", L"M2:M2-01"}},
        {2, {L"M1:M1-01", L"M1:M1-02", L"M2:M2-01"}},
        {0, {L"M2:M2-01"}},
        {-3, {L"M2:M2-01"}},
        {10, {L"M1:M1-01", L"M1:M1-02", L"M1:M1-03", L"M1:M1-04", L"M1:M1-05", L"M1:M1-06", L"M1:M1-07", L"M1:M1-08",
              L"M1:M1-09", L"M1:M1-010", L"M2:M2-01"}},
    };
    for (const auto& c : cases) {
        const TzProblem problem = gTimingTestProblem(c.copies);
        EXPECT_EQ(gInstanceIds(problem), c.ids) << c.copies;
        // Both recipes stay, M1's even without a copy.
        ASSERT_EQ(problem.moldCycleRecipes.size(), 2u) << c.copies;
        // Recipes are found by position here, M1 first; the size assertion above keeps both
        // indexes in range.
        EXPECT_EQ(problem.moldCycleRecipes[0].moldId, L"M1");
        EXPECT_EQ(problem.moldCycleRecipes[1].moldId, L"M2");
    }
}

TEST(TimingFixtures, BothMachinesOpenTheDateEmptyAtTheServiceStation) {
    const TzProblem problem = gTimingTestProblem(1);
    EXPECT_EQ(problem.firstDate, L"2026-09-09");
    EXPECT_EQ(problem.lastDate, L"2026-09-09");
    EXPECT_EQ(problem.moldTransferLagSlots, 0);
    const TzMoldCycleTimes& times = problem.moldCycleRecipes[0].cycleTimes;
    EXPECT_EQ(times.heating, (TzDurationWindow{10, 12, 24, TzTimingBasis::Default}));
    // Pre-cooling has a default-constructed window, unlike heating and cooling, which carry
    // minutes and a Default basis.
    EXPECT_EQ(times.preCooling, TzDurationWindow{});
    EXPECT_EQ(times.cooling, (TzDurationWindow{15, 18, 25, TzTimingBasis::Default}));
    EXPECT_EQ(problem.moldCycleRecipes[0].standing, TzProcessStanding::Unknown);

    ASSERT_EQ(problem.machineDayConfigs.size(), 2u);
    ASSERT_EQ(problem.machineTopologies.size(), 2u);
    ASSERT_EQ(problem.productionLog.size(), 2u);
    const wchar_t* machines[] = {L"X", L"Y"};
    // Day configurations and topologies, like the log lines, run parallel to `machines`: index 0
    // is X and index 1 is Y in each list.
    for (std::size_t i = 0; i < 2; ++i) {
        const TzMachineDayConfig& config = problem.machineDayConfigs[i];
        EXPECT_EQ(config.machineId, machines[i]);
        EXPECT_EQ(config.date, L"2026-09-09");
        EXPECT_EQ(config.cycleSlotCount, 4);
        EXPECT_FALSE(config.machineDayStartMinute.has_value());
        ASSERT_EQ(config.arms.size(), 1u);
        EXPECT_EQ(config.arms[0].armId, L"A");
        EXPECT_EQ(config.arms[0].armType, L"");
        EXPECT_EQ(config.carrierOpeningStates,
                  (std::vector<TzCarrierOpeningState>{{L"A", L"SERVICE", TzOpeningShotState::NoActiveShot}}));
        // The log line records the arm as seen with an empty copy list, which is a statement that
        // nothing was mounted and differs from having no line for the arm.
        const TzProductionLogLine& seen = problem.productionLog[i];
        EXPECT_EQ(seen.kind, L"moldCopies");
        EXPECT_EQ(seen.event, L"seen");
        EXPECT_EQ(seen.machineId, machines[i]);
        EXPECT_EQ(seen.armId, L"A");
        EXPECT_TRUE(seen.moldInstanceIds.empty());
        // The whole topology is compared, so the route checked in the next test also holds for the
        // topologies inside the problem.
        EXPECT_EQ(problem.machineTopologies[i], gTimingTestTopology(machines[i]));
    }
}

TEST(TimingFixtures, TheRouteSendsEveryPhaseButPreCoolingToItsStation) {
    // Q is not a machine of the problem; the id is simply carried into the topology.
    const TzMachineTopology topology = gTimingTestTopology(L"Q");
    EXPECT_EQ(topology.machineId, L"Q");
    EXPECT_EQ(topology.dispatchMode, TzDispatchMode::None);
    EXPECT_EQ(topology.carrierIds, (std::vector<std::wstring>{L"A"}));
    EXPECT_TRUE(topology.stationInstances.empty());
    EXPECT_TRUE(topology.transitions.empty());
    std::wstring route;
    for (const TzProcessRouteRule& rule : topology.processRouteRules) {
        // Asserted before steps[0] is read, since indexing an empty vector is undefined.
        ASSERT_EQ(rule.steps.size(), 1u);
        EXPECT_EQ(rule.mode, TzRouteMode::OrderedSplit);
        // 1000 permille is the whole duration of the phase, spent at the rule's single station.
        EXPECT_EQ(rule.steps[0].durationSharePermille, 1000);
        // A rule for phase 4 at COOLER adds "4>COOLER ", so the joined text pins the order of the
        // rules as well as their stations. The numbers are the enumerator values, and renumbering
        // the phases would change the text.
        route += std::to_wstring(static_cast<int>(rule.phase)) + L">" + rule.steps[0].stationId + L" ";
    }
    EXPECT_EQ(route, L"7>SERVICE 6>SERVICE 5>SERVICE 4>COOLER 2>OVEN 1>SERVICE ");
}

TEST(TimingFixtures, LoadsAreAddedNeverReplaced) {
    TzFactoryScheduleCand candidate;
    oTimingTestLoad(candidate, L"X", 3, {{L"M1", 1, {}, false}}, kTimingTestDate, L"A");
    EXPECT_EQ(candidate.candId, L"timing-test");
    ASSERT_EQ(candidate.machineDays.size(), 1u);
    // This reference is good only until another machine day is added: the load for Y below may
    // move the vector's storage, so later checks read machineDays afresh.
    const TzMachineDay& day = candidate.machineDays[0];
    EXPECT_EQ(day.date, L"2026-09-09");
    EXPECT_EQ(day.machineId, L"X");
    EXPECT_EQ(day.machineDayId, L"");
    EXPECT_TRUE(day.qOpen);
    EXPECT_EQ(day.cycleSlotCount, 4);

    // Same machine, cycle and arm as the first load: it becomes a second arm load in slot 3 and is
    // not merged into the first.
    oTimingTestLoad(candidate, L"X", 3, {{L"M2", 1, {}, false}}, kTimingTestDate, L"A");
    // A cycle not seen before opens a new slot behind slot 3, even though its index is lower.
    oTimingTestLoad(candidate, L"X", 1, {{L"M1", 2, {}, false}}, kTimingTestDate, L"B");
    oTimingTestLoad(candidate, L"Y", 1, {{L"M1", 1, {}, false}}, kTimingTestDate, L"A");
    ASSERT_EQ(candidate.machineDays.size(), 2u);
    const std::vector<TzCycleSlot>& slots = candidate.machineDays[0].cycleSlots;
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].cycleIndex, 3);  // unsorted: in the order they were asked for
    EXPECT_EQ(slots[1].cycleIndex, 1);
    ASSERT_EQ(slots[0].armLoads.size(), 2u);
    EXPECT_EQ(slots[0].armLoads[0].moldQtys[0].moldId, L"M1");
    EXPECT_EQ(slots[0].armLoads[1].moldQtys[0].moldId, L"M2");
    EXPECT_EQ(slots[0].armLoads[1].armId, L"A");
    // The arm is named by armId alone; the arm reference stays default.
    EXPECT_EQ(slots[0].armLoads[1].arm, TqArmRef{});
    EXPECT_EQ(slots[1].armLoads[0].armId, L"B");

    // Only the opening bracket and the candidate id are checked, so the rest of the evidence text
    // may change freely.
    const std::string evidence = gUtf8FromWide(gTimingTestCandidateEvidence(candidate));
    EXPECT_TRUE(evidence.starts_with("[")) << evidence;
    EXPECT_NE(evidence.find("timing-test"), std::string::npos) << evidence;
}

}  // namespace
}  // namespace timing_fixtures_test
}  // namespace zarncli
