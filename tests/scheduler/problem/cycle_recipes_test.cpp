// The machine-day timing estimate and the resolved cycle recipe of a mold on a machine on a date.
#include <gtest/gtest.h>

#include "scheduler/problem/cycle_recipes.h"

namespace cycle_recipes_test {
namespace {

// The window's order is minimum, target, maximum, basis. Minus one is what a default window holds,
// so only the target and the basis are stated here.
TzDurationWindow gTarget(std::int32_t minutes, TzTimingBasis basis = TzTimingBasis::DerivedFromCount) {
    return {-1, minutes, -1, basis};
}

TzMachineDayConfig gDay(std::int32_t nominalCycleMinutes) {
    TzMachineDayConfig config;
    // Date and machine match the lookups in the recipe test, which finds this day by both.
    config.date = L"2024-03-04";
    config.machineId = L"R1";
    config.nominalCycleMinutes = nominalCycleMinutes;
    return config;
}

// Four stations, four transitions of 2 target minutes, 48 cycle minutes: a dwell of 10.
TzProblem gIndexedProblem(TzRouteMode mode, std::vector<std::int32_t> shares) {
    TzProblem problem;
    TzMachineTopology topology;
    topology.machineId = L"R1";
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
    topology.stationInstances.resize(4);
    topology.transitions.resize(4);
    // Four transitions of 2 minutes give the 8 indexing minutes expected below, and (48 - 8) / 4
    // stations leaves the dwell of 10.
    for (TzTransition& transition : topology.transitions) transition.duration.targetMinutes = 2;
    TzProcessRouteRule rule;
    rule.phase = TzCyclePhase::Heating;
    rule.mode = mode;
    // Shares are in permille, so the shares of each route used here add up to 1000.
    for (const std::int32_t share : shares) rule.steps.push_back({L"S", share});
    topology.processRouteRules.push_back(rule);
    problem.machineTopologies.push_back(topology);
    return problem;
}

TEST(SchedulerTimingEstimate, WithoutTopology) {
    TzProblem problem;
    TzMachineDayTimingEstimate estimate = gMachineDayTimingEstimate(problem, gDay(60));
    EXPECT_EQ(estimate.cycleMinutes, 60);
    // Without a topology the cycle is halved between heating and cooling: 60 gives 30 and 30.
    EXPECT_EQ(estimate.phases.heating, gTarget(30));
    EXPECT_EQ(estimate.phases.cooling, gTarget(30));
    // Pre-cooling stays unstated, while the service phases get a stated target of 0. The two are
    // different windows and must not be merged.
    EXPECT_EQ(estimate.phases.preCooling, TzDurationWindow{});
    EXPECT_EQ(estimate.phases.chargeAndClose, gTarget(0));
    EXPECT_EQ(estimate.phases.unmounting, gTarget(0));

    // One minute has no whole half, so the phases stay at their defaults, without even the zero
    // service targets. The cycle length is still reported.
    estimate = gMachineDayTimingEstimate(problem, gDay(1));
    EXPECT_EQ(estimate.cycleMinutes, 1);
    EXPECT_EQ(estimate.phases, TzMoldCycleTimes{});
    // Halving drops the odd minute: 5 / 2 gives 2.
    EXPECT_EQ(gMachineDayTimingEstimate(problem, gDay(5)).phases.heating, gTarget(2));

    // With no nominal cycle, the length comes from the day and its turns: (1200 - 480) / 12 = 60.
    TzMachineDayConfig turns = gDay(0);
    turns.machineDayStartMinute = 480;
    turns.machineDayEndMinute = 1200;
    turns.declaredTurnsPerArm = 12;
    EXPECT_EQ(gMachineDayTimingEstimate(problem, turns).cycleMinutes, 60);
    // Zero turns must yield the empty estimate instead of a division by zero.
    turns.declaredTurnsPerArm = 0;
    EXPECT_EQ(gMachineDayTimingEstimate(problem, turns), TzMachineDayTimingEstimate{});
}

TEST(SchedulerTimingEstimate, SynchronizedIndexRoutes) {
    // Each pair holds the shares and the longest heating whose steps fit the dwell of 10. With 700
    // first, 15 minutes split into 10 (rounded down) and 5. With 300 first, 15 would split into 4
    // and 11, so 14, as 4 and 10, is the most. The order of the steps therefore matters.
    const std::pair<std::vector<std::int32_t>, std::int32_t> splits[] = {
        {{500, 500}, 20}, {{700, 300}, 15}, {{300, 700}, 14}};
    for (const auto& [shares, heating] : splits) {
        const TzMachineDayTimingEstimate estimate =
            gMachineDayTimingEstimate(gIndexedProblem(TzRouteMode::OrderedSplit, shares), gDay(48));
        EXPECT_EQ(estimate.indexingMinutes, 8);
        EXPECT_EQ(estimate.phases.heating, gTarget(heating)) << shares[0];
        // The topology has a route rule for heating only, so cooling gets no estimate here, unlike
        // the halving without a topology.
        EXPECT_EQ(estimate.phases.cooling, TzDurationWindow{});
        EXPECT_EQ(estimate.phases.mounting, gTarget(0));
    }
    // With alternatives one station does the whole heating, so the phase gets a single dwell and
    // the shares do not stretch it.
    EXPECT_EQ(
        gMachineDayTimingEstimate(gIndexedProblem(TzRouteMode::Alternatives, {500, 500}), gDay(48)).phases.heating,
        gTarget(10));

    // Indexing takes the whole cycle: nothing is estimated, not even the service phases.
    TzProblem full = gIndexedProblem(TzRouteMode::Alternatives, {1000});
    // Four transitions of 9 minutes make 36, exactly the cycle below, which leaves a dwell of 0.
    for (TzTransition& transition : full.machineTopologies[0].transitions) transition.duration.targetMinutes = 9;
    const TzMachineDayTimingEstimate estimate = gMachineDayTimingEstimate(full, gDay(36));
    EXPECT_EQ(estimate.cycleMinutes, 36);
    EXPECT_EQ(estimate.indexingMinutes, 36);
    EXPECT_EQ(estimate.phases, TzMoldCycleTimes{});
}

TEST(SchedulerResolvedRecipe, PrecedenceOfStatements) {
    TzProblem problem;
    TqMold mold;
    mold.name = L"M1";
    mold.heatMinutes = 25;
    problem.factory.moldManager.oAdd(mold);

    TzMoldCycleRecipe bare = gResolvedMoldCycleRecipe(problem, L"M1", L"R1", L"2024-03-04");
    // A mold's plain heat minutes become a target without a basis, since nothing says where the
    // number comes from.
    EXPECT_EQ(bare.cycleTimes.heating, gTarget(25, TzTimingBasis::None));
    EXPECT_EQ(bare.cycleTimes.cooling, TzDurationWindow{});
    EXPECT_EQ(bare.standing, TzProcessStanding::Unknown);

    TzMoldCycleRecipe stated;
    stated.moldId = L"M1";
    stated.standing = TzProcessStanding::Approved;
    stated.cycleTimes.cooling = {10, 12, 14, TzTimingBasis::Measured};
    stated.cycleTimes.heating.basis = TzTimingBasis::Estimated;  // replaces the heat minutes whole
    problem.moldCycleRecipes.push_back(stated);
    // The override states cooling only. Its standing and heating stay at their defaults, so the
    // recipe's values must show through.
    TzMachineMoldCycleOverride override;
    override.machineId = L"R1";
    override.moldId = L"M1";
    override.cycleTimes.cooling = {20, 25, 30, TzTimingBasis::Standard};
    problem.machineMoldCycleOverrides.push_back(override);

    TzMoldCycleRecipe resolved = gResolvedMoldCycleRecipe(problem, L"M1", L"R1", L"2024-03-04");
    EXPECT_EQ(resolved.standing, TzProcessStanding::Approved);
    // The recipe's heating holds nothing but a basis, yet it displaces the mold's 25 minutes.
    // Windows are replaced as a whole, not merged number by number.
    EXPECT_EQ(resolved.cycleTimes.heating, (TzDurationWindow{-1, -1, -1, TzTimingBasis::Estimated}));
    EXPECT_EQ(resolved.cycleTimes.cooling, (TzDurationWindow{20, 25, 30, TzTimingBasis::Standard}));
    // The edit goes to the element in the problem, because push_back stored a copy and changing
    // the local override would have no effect.
    problem.machineMoldCycleOverrides[0].standing = TzProcessStanding::Conditional;
    EXPECT_EQ(gResolvedMoldCycleRecipe(problem, L"M1", L"R1", L"2024-03-04").standing, TzProcessStanding::Conditional);
    // R2 has no override, so it gets the recipe's own cooling.
    EXPECT_EQ(gResolvedMoldCycleRecipe(problem, L"M1", L"R2", L"2024-03-04").cycleTimes.cooling,
              (TzDurationWindow{10, 12, 14, TzTimingBasis::Measured}));

    // A machine day fills what is still unstated from its estimate.
    problem.machineDayConfigs.push_back(gDay(60));
    resolved = gResolvedMoldCycleRecipe(problem, L"M1", L"R1", L"2024-03-04");
    EXPECT_EQ(resolved.cycleTimes.cooling, (TzDurationWindow{20, 25, 30, TzTimingBasis::Standard}));
    // A basis alone already counts as stated, so the 30 minutes the day would estimate do not fill
    // this window.
    EXPECT_EQ(resolved.cycleTimes.heating, (TzDurationWindow{-1, -1, -1, TzTimingBasis::Estimated}));
    // Demolding was left open by mold, recipe and override, so the estimate's 0 fills it.
    // Pre-cooling stays open because the estimate does not state it either.
    EXPECT_EQ(resolved.cycleTimes.demolding, gTarget(0));
    EXPECT_EQ(resolved.cycleTimes.preCooling, TzDurationWindow{});
}

}  // namespace
}  // namespace cycle_recipes_test
