// The shared requirement of each thermal phase of a load, the molds' profiles, and the check of
// each mold's window against the shared phase.
#include "scheduler/timing/phase_requirements.h"

#include <gtest/gtest.h>

#include "support/mold_loads.h"

namespace phase_requirements_test {
namespace {

using W = TzDurationWindow;
using B = TzTimingBasis;

// Each listed phase gets a rule with one step at station S. The rules keep the order of the
// argument, which lets a test show that the result does not follow rule order.
TzMachineTopology gTopology(std::vector<TzCyclePhase> routed) {
    TzMachineTopology topology;
    topology.machineId = L"M1";
    for (const TzCyclePhase phase : routed)
        topology.processRouteRules.push_back({phase, TzRouteMode::OrderedSplit, {{L"S", 1000}}});
    return topology;
}

// Cooling is complete and measured for every mold, so findings about windows, targets or basis can
// only come from the heating window a test passes in.
TzProblem gProblem(const std::vector<std::pair<const wchar_t*, W>>& heatingByMold) {
    TzProblem problem;
    for (const auto& [moldId, heating] : heatingByMold) {
        TzMoldCycleRecipe recipe;
        recipe.moldId = moldId;
        recipe.cycleTimes.heating = heating;
        recipe.cycleTimes.cooling = {10, 15, 20, B::Measured};
        problem.moldCycleRecipes.push_back(recipe);
    }
    return problem;
}

// Keeps code and reference in the order they were reported. Comparisons therefore check order and
// repeats, but not message or severity.
std::vector<std::pair<std::wstring, std::wstring>> gFindings(const std::vector<TzTimingDiagnostic>& diagnostics) {
    std::vector<std::pair<std::wstring, std::wstring>> findings;
    for (const TzTimingDiagnostic& diagnostic : diagnostics)
        findings.emplace_back(diagnostic.code, diagnostic.reference);
    return findings;
}

// Both phases that need a route are present, so cases using this list get no route finding mixed
// into those about windows.
const std::vector<TzCyclePhase> kThermal = {TzCyclePhase::Heating, TzCyclePhase::Cooling};

TEST(LoadPhaseRequirements, PhasesRoutesAndProfiles) {
    // No molds: nothing at all, even without routes.
    EXPECT_EQ(gResolveLoadPhaseRequirements(TzProblem{}, gTopology({}), L"M1", {}, L"d"), TzLoadPhaseRequirements{});

    // B comes before A in the recipes and in the load, while the results are expected with A
    // first, so the order must come from the mold id.
    const TzProblem problem = gProblem({{L"B", {20, 25, 30, B::Measured}}, {L"A", {20, 25, 30, B::Estimated}}});
    // Service rules in another order than the profiles list them.
    const TzMachineTopology topology =
        gTopology({TzCyclePhase::Unmounting, TzCyclePhase::Heating, TzCyclePhase::Cooling, TzCyclePhase::Demolding,
                   TzCyclePhase::ChargeAndClose});
    const TzLoadPhaseRequirements routed =
        gResolveLoadPhaseRequirements(problem, topology, L"M1", gMoldLoad({{L"B", 1}, {L"A", 1}, {L"B", 1}}), L"d");
    EXPECT_EQ(routed.status, TzTimelineStatus::Complete);
    EXPECT_TRUE(routed.diagnostics.empty());
    // The load names B twice, but three entries give two profiles: one for each distinct mold.
    ASSERT_EQ(routed.moldProfiles.size(), 2u);
    EXPECT_EQ(routed.moldProfiles[0].moldId, L"A");
    // Heating and cooling are routed too but must not appear here, since a profile lists service
    // phases only.
    EXPECT_EQ(
        routed.moldProfiles[0].servicePhases,
        (std::vector<TzCyclePhase>{TzCyclePhase::ChargeAndClose, TzCyclePhase::Demolding, TzCyclePhase::Unmounting}));
    ASSERT_EQ(routed.thermalPhases.size(), 2u);  // no pre-cooling route: no requirement, no finding
    const TzThermalPhaseRequirement& heating = routed.thermalPhases[0];
    EXPECT_EQ(heating.phase, TzCyclePhase::Heating);
    EXPECT_TRUE(heating.targetKnown);
    // Both molds have the same window of 20, 25 and 30, so the shared values equal it; the case
    // table in the next test covers windows that differ.
    EXPECT_EQ(heating.targetMinutes, 25);
    EXPECT_EQ(heating.minimumMinutes, 20);
    EXPECT_EQ(heating.maximumMinutes, 30);
    EXPECT_EQ(heating.basis, B::Estimated);  // measured and estimated: the weaker
    EXPECT_EQ(heating.sources[0].moldId, L"A");
    EXPECT_EQ(routed.thermalPhases[1].phase, TzCyclePhase::Cooling);

    const TzLoadPhaseRequirements withPreCooling = gResolveLoadPhaseRequirements(
        problem, gTopology({TzCyclePhase::Cooling, TzCyclePhase::PreCooling, TzCyclePhase::Heating}), L"M1",
        gMoldLoad({{L"A", 1}}), L"d");
    // The rules name cooling, pre-cooling, heating; the requirements must come out as heating,
    // pre-cooling, cooling, in the order of the cycle.
    ASSERT_EQ(withPreCooling.thermalPhases.size(), 3u);
    EXPECT_EQ(withPreCooling.thermalPhases[1].phase, TzCyclePhase::PreCooling);

    const TzLoadPhaseRequirements noCooling =
        gResolveLoadPhaseRequirements(problem, gTopology({TzCyclePhase::Heating}), L"M1", gMoldLoad({{L"A", 1}}), L"d");
    // A missing cooling route is a finding, unlike a missing pre-cooling route, which is passed
    // over silently.
    EXPECT_EQ(noCooling.status, TzTimelineStatus::NotSupported);
    EXPECT_EQ(gFindings(noCooling.diagnostics),
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"TIMING_ROUTE_MISSING", L"M1|cooling"}}));
    // The requirement for cooling is still listed although it has no route, so a reader of
    // thermalPhases cannot take an entry as proof of a route.
    EXPECT_EQ(noCooling.thermalPhases.back().phase, TzCyclePhase::Cooling);
}

TEST(LoadPhaseRequirements, HeatingWindows) {
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, W>> molds;
        bool targetKnown;
        // A value of -1 stands for unknown, in the expected results as well as in the mold
        // windows.
        std::int32_t target, minimum, maximum;
        B basis;
        TzTimelineStatus status;
        std::vector<std::pair<std::wstring, std::wstring>> findings;
    };
    // The shared minimum is the largest of the molds' minimums and the shared maximum the smallest
    // of the maximums. For 20 to 30 and 35 to 50 that gives 35 and 30, an empty window, so no
    // target is known. Only A is reported: 35 exceeds its maximum of 30 but not B's of 50.
    const std::vector<Case> cases = {
        {"an unknown basis sticks",
         {{L"A", {20, 25, 30, B::Standard}}, {L"B", {20, 25, 30, B::None}}, {L"C", {20, 25, 30, B::DerivedFromCount}}},
         true,
         25,
         20,
         30,
         B::None,
         TzTimelineStatus::Incomplete,
         {{L"TIMING_BASIS_UNKNOWN", L"M1|B|heating"}}},
        {"a mold without a target",
         {{L"A", {20, -1, 30, B::Measured}}, {L"B", {20, 25, 30, B::Measured}}},
         false,
         -1,
         20,
         30,
         B::Measured,
         TzTimelineStatus::Incomplete,
         {{L"TIMING_TARGET_MISSING", L"M1|A|heating"}}},
        {"disjoint windows",
         {{L"A", {20, 25, 30, B::Measured}}, {L"B", {35, 40, 50, B::Measured}}},
         false,
         -1,
         35,
         30,
         B::Measured,
         TzTimelineStatus::Conflict,
         {{L"TIMING_TARGET_OUTSIDE_WINDOW", L"M1|A|heating"}}},
        {"unknown bounds, known target, no basis",
         {{L"A", {-1, 25, -1, B::None}}},
         true,
         25,
         -1,
         -1,
         B::None,
         TzTimelineStatus::Incomplete,
         {{L"TIMING_WINDOW_UNKNOWN", L"M1|A|heating"}, {L"TIMING_BASIS_UNKNOWN", L"M1|A|heating"}}},
    };
    // In the first case the None basis of B is not replaced by C's basis after it. In the second,
    // A's missing target makes the shared target unknown even though B has 25, while the bounds 20
    // and 30 remain known.
    for (const Case& c : cases) {
        // One copy of each mold, in the order of the case; the window is not needed here because
        // gProblem puts it into the recipes.
        std::vector<std::pair<std::wstring, std::int32_t>> load;
        for (const auto& [moldId, window] : c.molds) load.emplace_back(moldId, 1);
        const TzLoadPhaseRequirements result =
            gResolveLoadPhaseRequirements(gProblem(c.molds), gTopology(kThermal), L"M1", gMoldLoad(load), L"d");
        const TzThermalPhaseRequirement& heating = result.thermalPhases.at(0);
        EXPECT_EQ(heating.targetKnown, c.targetKnown) << c.name;
        EXPECT_EQ(heating.targetMinutes, c.target) << c.name;
        EXPECT_EQ(heating.minimumMinutes, c.minimum) << c.name;
        EXPECT_EQ(heating.maximumMinutes, c.maximum) << c.name;
        EXPECT_EQ(heating.basis, c.basis) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        // The whole list is compared, so an extra finding fails the case just as a missing one
        // does.
        EXPECT_EQ(gFindings(result.diagnostics), c.findings) << c.name;
    }
}

TEST(LoadPhaseRequirements, SourceWindowCheck) {
    // Both variables are handed to all three calls and collect their results, so the checks after
    // them see the combined outcome.
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;
    // A target below the window's own minimum conflicts; so does a shared minimum above its maximum.
    oCheckPhaseSourceWindow({20, 25, 30, B::Measured}, true, 18, 10, L"r1", status, diagnostics);
    // The target of 18 is flagged as unknown here and plays no part; the finding comes from the
    // shared minimum of 31 against the maximum of 30.
    oCheckPhaseSourceWindow({20, 25, 30, B::Measured}, false, 18, 31, L"r2", status, diagnostics);
    // Neither condition holds: the target of 18 is again unknown and 10 is not above 30. The call
    // must add no finding, and it must not reset the Conflict already reached.
    oCheckPhaseSourceWindow({20, 25, 30, B::Measured}, false, 18, 10, L"r3", status, diagnostics);
    EXPECT_EQ(status, TzTimelineStatus::Conflict);
    EXPECT_EQ(gFindings(diagnostics),
              (std::vector<std::pair<std::wstring, std::wstring>>{{L"TIMING_TARGET_OUTSIDE_WINDOW", L"r1"},
                                                                  {L"TIMING_TARGET_OUTSIDE_WINDOW", L"r2"}}));
    EXPECT_EQ(diagnostics[0].message, L"The shared phase cannot satisfy this mold's known window.");
    EXPECT_EQ(diagnostics[0].severity, TzTimingDiagnosticSeverity::Error);
}

}  // namespace
}  // namespace phase_requirements_test
