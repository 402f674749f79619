// The two shadow-metadata forms of a problem and the shadow exclusion: the absent form strips
// every piece of process metadata, the present form builds the carrier-count topology (one,
// two, four carriers; carriers first seen across dates; the preCooling rule) and equals the form
// written arm by arm, and the exclusion names the first refusal whose code belongs to the
// metadata.
#include "selfcheck/schedule/fixtures/shadow_metadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/plans/mold_copy_locations.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"

namespace zarncli {
namespace shadow_metadata_test {
namespace {

using Arms = std::vector<std::string>;

// Returns one machine day as a JSON object for gProblem to join. A repeated id in the list gives a
// second arm with the same armId, which the arm-by-arm test relies on.
std::string gDay(const std::string& date, const std::string& machine, const Arms& arms) {
    std::string text = R"({"date": ")" + date + R"(", "machineId": ")" + machine +
                       R"(", "qAvailable": true, "cycleSlotCount": 2, "arms": [)";
    for (std::size_t i = 0; i < arms.size(); ++i) {
        if (i > 0) text += ",";
        // Arm indexes count from 1 in list order, so {"B", "A"} gives B index 1 and A index 2.
        text += R"({"armId": ")" + arms[i] + R"(", "armIndex": )" + std::to_string(i + 1) +
                R"(, "armType": "Straight", "qAvailable": true})";
    }
    return text + "]}";
}

// One mold M1 with the copy M1-1, seen on A of TQ-1 before the first date, beside a count line.
TzProblem gProblem(const std::vector<std::string>& days) {
    std::string text = R"({"schema": "zarn.scheduler.problem.v2",
  "plan": {"firstDate": "2026-06-25", "lastDate": "2026-06-26"}, "machineDayConfigs": [)";
    // Every day after the first brings its own leading comma; the days keep the order of the
    // argument, and the tests address machineDayConfigs by that order.
    for (std::size_t i = 0; i < days.size(); ++i) text += (i > 0 ? "," : "") + days[i];
    text += R"(],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "P1", "name": "P1", "heldSince": "2026-06-24", "moldId": "M1"}],
  "log": [{"lineId": "L1", "kind": "moldCopies", "enteredAt": {"date": "2026-06-25", "minuteOfDay": 400},
           "date": "2026-06-25", "minuteOfDay": 400, "machineId": "TQ-1", "armId": "A",
           "event": "seen", "moldInstanceIds": ["M1-1"]},
          {"lineId": "L2", "kind": "count", "enteredAt": {"date": "2026-06-25", "minuteOfDay": 400},
           "productId": "P1", "goodQty": 0, "throughDay": "2026-06-24"}]})";
    // Reading through the real problem reader also fills the copy locations from the log, which
    // the first test checks before it strips anything.
    return gSchedulerProblemFromJsonText(text);
}

// Ids come out in log order, so comparing them checks both which lines are there and how they are
// sorted.
std::vector<std::wstring> gLineIds(const TzProblem& problem) {
    std::vector<std::wstring> ids;
    for (const TzProductionLogLine& line : problem.productionLog) ids.push_back(line.lineId);
    return ids;
}

// Adds by hand the metadata that the JSON text does not carry, then strips the problem and checks
// each piece. The last part runs the present form on a problem that has no machine days.
TEST(ShadowMetadata, TheAbsentFormStripsEveryPieceOfMetadata) {
    TzProblem problem = gProblem({gDay("2026-06-25", "TQ-1", {"A", "B"})});
    // Shows that the sighting L1 did give a location, so the empty list expected after stripping
    // is a real change.
    ASSERT_FALSE(problem.moldCopyLocations.moldCopiesLines.empty());
    problem.machineTopologies.push_back(gShadowTopology(L"TQ-1", {L"A", L"B"}, false));
    problem.machineDayConfigs[0].stationAvailability.push_back({L"SERVICE", true});
    problem.machineDayConfigs[0].carrierOpeningStates.push_back({L"A", L"SERVICE", TzOpeningShotState::NoActiveShot});
    const TzProblem absent = gScheduleWithoutShadowMetadata(problem);
    EXPECT_TRUE(absent.machineTopologies.empty());
    EXPECT_TRUE(absent.machineDayConfigs[0].stationAvailability.empty());
    EXPECT_TRUE(absent.machineDayConfigs[0].carrierOpeningStates.empty());
    // Only the sighting is dropped. The count line L2 is production data and has to survive.
    EXPECT_EQ(gLineIds(absent), std::vector<std::wstring>{L"L2"});
    // The copy locations follow the stripped log at once.
    EXPECT_TRUE(absent.moldCopyLocations.moldCopiesLines.empty());
    EXPECT_NE(absent.moldCopyLocations, problem.moldCopyLocations);
    // Working the locations out afresh from the stripped problem must give the same value, so no
    // stale location is carried over from the old log.
    EXPECT_EQ(absent.moldCopyLocations, gResolveMoldCopyLocations(absent));

    // Without machine days the present form strips the same and adds nothing.
    TzProblem undated = problem;
    // The copy still holds the topology added above, so the empty result below shows that the
    // present form strips old metadata before it builds its own.
    undated.machineDayConfigs.clear();
    const TzProblem present = gScheduleWithShadowMetadata(undated);
    EXPECT_TRUE(present.machineTopologies.empty());
    EXPECT_EQ(gLineIds(present), std::vector<std::wstring>{L"L2"});
}

// With a single arm there is nowhere to move to, so one station holds all the working capabilities
// and there are no movement resources or transitions.
TEST(ShadowMetadata, OneCarrierIsASerialEnvelopeDoingAllTheWork) {
    const TzProblem present = gScheduleWithShadowMetadata(gProblem({gDay("2026-06-25", "TQ-1", {"A"})}));
    ASSERT_EQ(present.machineTopologies.size(), 1u);
    const TzMachineTopology& topology = present.machineTopologies[0];
    EXPECT_EQ(topology.dispatchMode, TzDispatchMode::SerialSingleEnvelope);
    using enum TzStationCapability;
    EXPECT_EQ(topology.stationInstances,
              (std::vector<TzStationInstance>{{L"SERVICE", {Load, Unload, ToolChange, Heat, PreCool, Cool}, 1}}));
    EXPECT_TRUE(topology.movementResources.empty());
    EXPECT_TRUE(topology.transitions.empty());
    // Six rules rather than seven, because no recipe or override in this problem states a
    // preCooling time.
    ASSERT_EQ(topology.processRouteRules.size(), 6u);
    for (const TzProcessRouteRule& rule : topology.processRouteRules) {
        EXPECT_EQ(rule.mode, TzRouteMode::OrderedSplit);
        EXPECT_EQ(rule.steps, (std::vector<TzProcessRouteStep>{{L"SERVICE", 1000}}));
    }
}

// Either station can do all the work, and each transition admits just one carrier: A may only go
// from SERVICE to OVEN and B only from OVEN to SERVICE.
TEST(ShadowMetadata, TwoCarriersAreACoupledPairEachOnItsOwnLeg) {
    const TzMachineTopology topology = gShadowTopology(L"TQ-1", {L"A", L"B"}, false);
    EXPECT_EQ(topology.dispatchMode, TzDispatchMode::CoupledPair);
    using enum TzStationCapability;
    const std::vector<TzStationCapability> all = {Load, Unload, ToolChange, Heat, PreCool, Cool};
    EXPECT_EQ(topology.stationInstances, (std::vector<TzStationInstance>{{L"SERVICE", all, 1}, {L"OVEN", all, 1}}));
    // Both moves need this one resource and carry the same last id, INDEX-120, which ties them
    // together as one turn.
    EXPECT_EQ(topology.movementResources, (std::vector<TzMovementResource>{{L"TURRET-INDEX", 1}}));
    const TzDurationWindow twoMinutes{-1, 2, -1, TzTimingBasis::Default};
    EXPECT_EQ(topology.transitions,
              (std::vector<TzTransition>{
                  {L"MOVE-1", L"SERVICE", L"OVEN", twoMinutes, {L"TURRET-INDEX"}, {L"A"}, L"INDEX-120"},
                  {L"MOVE-2", L"OVEN", L"SERVICE", twoMinutes, {L"TURRET-INDEX"}, {L"B"}, L"INDEX-120"}}));
    // OVEN has the same capabilities, yet each route begins at SERVICE, so the second station is
    // not an alternative in the routes.
    for (const TzProcessRouteRule& rule : topology.processRouteRules) EXPECT_EQ(rule.steps[0].stationId, L"SERVICE");
}

TEST(ShadowMetadata, FourCarriersIndexRoundAServiceAnOvenACoolerAndAWait) {
    // Passing true asks for the preCooling rule, which makes seven routes instead of six. Here the
    // work is split over the stations, unlike the one- and two-carrier forms, where each station
    // can do everything.
    const TzMachineTopology topology = gShadowTopology(L"TQ-1", {L"A", L"B", L"C", L"D"}, true);
    EXPECT_EQ(topology.dispatchMode, TzDispatchMode::SynchronizedIndex);
    using enum TzStationCapability;
    EXPECT_EQ(topology.stationInstances,
              (std::vector<TzStationInstance>{{L"SERVICE", {Load, Unload, ToolChange}, 1},
                                              {L"OVEN", {Heat}, 1},
                                              {L"COOLER", {PreCool, Cool}, 1},
                                              {L"WAIT-4", {NeutralWait}, 1}}));
    // The size is asserted before index 3 is read.
    ASSERT_EQ(topology.transitions.size(), 4u);
    EXPECT_EQ(topology.transitions[3].transitionId, L"MOVE-4");
    // The last move closes the ring: from the fourth station back to the first.
    EXPECT_EQ(topology.transitions[3].fromStationId, L"WAIT-4");
    EXPECT_EQ(topology.transitions[3].toStationId, L"SERVICE");
    // An empty list names no particular carrier, whereas the pair form names one per move.
    for (const TzTransition& transition : topology.transitions) EXPECT_TRUE(transition.allowedCarrierIds.empty());
    std::vector<std::wstring> routeStations;
    // Collects the first station of each rule in rule order. No phase goes to WAIT-4, which only
    // has the waiting capability.
    for (const TzProcessRouteRule& rule : topology.processRouteRules) routeStations.push_back(rule.steps[0].stationId);
    // chargeAndClose, heating, preCooling, cooling, demolding, mounting, unmounting
    EXPECT_EQ(routeStations, (std::vector<std::wstring>{L"SERVICE", L"OVEN", L"COOLER", L"COOLER", L"SERVICE",
                                                        L"SERVICE", L"SERVICE"}));
}

// Three machine days are listed with TQ-2 first, and TQ-10 shows a different set of arms on each
// date. Topologies come out sorted by machine id, while the machine days keep their list order.
TEST(ShadowMetadata, CarriersAreFirstSeenAcrossDatesAndMachinesGoByCodeUnit) {
    const TzProblem present = gScheduleWithShadowMetadata(gProblem(
        {gDay("2026-06-25", "TQ-2", {"X"}), gDay("2026-06-25", "TQ-10", {"B", "A"}), gDay("2026-06-26", "TQ-10", {"A", "C"})}));
    ASSERT_EQ(present.machineTopologies.size(), 2u);
    // TQ-10 comes before TQ-2 because ids are compared character by character and '1' is less than
    // '2'; the numbers are not read as numbers.
    EXPECT_EQ(present.machineTopologies[0].machineId, L"TQ-10");
    // The first date gives B, then A; the second date adds only C, because A is already known.
    EXPECT_EQ(present.machineTopologies[0].carrierIds, (std::vector<std::wstring>{L"B", L"A", L"C"}));
    EXPECT_EQ(present.machineTopologies[1].machineId, L"TQ-2");
    // A carrier's place in the machine's list picks its opening station: B is first and opens at
    // SERVICE, A is second and opens at OVEN.
    EXPECT_EQ(present.machineDayConfigs[1].carrierOpeningStates,
              (std::vector<TzCarrierOpeningState>{{L"B", L"SERVICE", TzOpeningShotState::NoActiveShot},
                                                  {L"A", L"OVEN", TzOpeningShotState::NoActiveShot}}));
    // A is the first arm on this date but still opens at OVEN, because the place comes from the
    // list over all dates, not from the day's own arms.
    EXPECT_EQ(present.machineDayConfigs[2].carrierOpeningStates,
              (std::vector<TzCarrierOpeningState>{{L"A", L"OVEN", TzOpeningShotState::NoActiveShot},
                                                  {L"C", L"COOLER", TzOpeningShotState::NoActiveShot}}));
    // The old sighting goes; every arm of every machine day is seen empty, machine by machine.
    EXPECT_EQ(gLineIds(present),
              (std::vector<std::wstring>{L"L2", L"seen|2026-06-25|TQ-10|B", L"seen|2026-06-25|TQ-10|A",
                                         L"seen|2026-06-26|TQ-10|A", L"seen|2026-06-26|TQ-10|C",
                                         L"seen|2026-06-25|TQ-2|X"}));
    // Starts at 1 because entry 0 is the kept count line L2, which is not a sighting.
    for (std::size_t i = 1; i < present.productionLog.size(); ++i) {
        EXPECT_EQ(present.productionLog[i].event, L"seen");
        // An empty id list is how a sighting says that the arm holds no mold copy.
        EXPECT_TRUE(present.productionLog[i].moldInstanceIds.empty());
    }
}

// The present form written arm by arm, as it reads: each arm's opening state, then its seen line
// through the one-arm fixture, which works the copy locations out again after every arm.
TzProblem gArmByArmPresentForm(const TzProblem& problem) {
    // Starts from the stripped form so that old sightings and topologies cannot mix with the new
    // ones. The result is the reference for the equality test below, so it has to stay independent
    // of the function under test.
    TzProblem present = gScheduleWithoutShadowMetadata(problem);
    // A set gives each machine once and in code-unit order, which fixes the order of the
    // topologies and of the seen lines.
    std::set<std::wstring> machineIds;
    for (const TzMachineDayConfig& config : present.machineDayConfigs) machineIds.insert(config.machineId);
    for (const std::wstring& machineId : machineIds) {
        std::vector<std::wstring> carriers;
        for (const TzMachineDayConfig& config : present.machineDayConfigs) {
            if (config.machineId != machineId) continue;
            for (const TzMachineArm& arm : config.arms) {
                // The search before the push keeps the first-seen order and drops repeats. Sorting
                // here would move carriers to other stations.
                if (std::find(carriers.begin(), carriers.end(), arm.armId) == carriers.end()) carriers.push_back(arm.armId);
            }
        }
        // False leaves out the preCooling rule. That fits only problems in which no recipe or
        // override states preCooling, as is the case where this helper is used.
        const TzMachineTopology topology = gShadowTopology(machineId, carriers, false);
        // Taken by reference because the opening states are written into the day in place.
        for (TzMachineDayConfig& config : present.machineDayConfigs) {
            if (config.machineId != machineId) continue;
            for (const TzMachineArm& arm : config.arms) {
                // The find always succeeds, since the carriers were gathered from these same arms.
                // The place found then indexes the stations, which needs at least as many stations
                // as carriers.
                const auto k = std::find(carriers.begin(), carriers.end(), arm.armId) - carriers.begin();
                // Nothing filters repeats here, so an arm listed twice in a day gets two equal
                // opening states, and the present form has to match that.
                config.carrierOpeningStates.push_back(
                    {arm.armId, topology.stationInstances[static_cast<std::size_t>(k)].stationId,
                     TzOpeningShotState::NoActiveShot});
                oTestSeenCopies(present, config, arm.armId, {});
            }
        }
        // Added after the machine's days are done, once per machine, so the topologies follow the
        // set's order.
        present.machineTopologies.push_back(topology);
    }
    return present;
}

// Builds the same problem both ways and compares topologies, opening states, log and copy
// locations, then pins a few values so that the two forms cannot agree on a wrong result
// unnoticed.
TEST(ShadowMetadata, ThePresentFormIsTheArmByArmForm) {
    // Four carriers on one machine over two dates, a machine day listed twice and an arm listed
    // twice in one day (their seen lines are written once), a day with a window of its own, and
    // machines whose ids sort apart from their list order.
    TzProblem problem = gProblem({gDay("2026-06-25", "TQ-2", {"X"}), gDay("2026-06-25", "TQ-1", {"A", "B", "A"}),
                                  gDay("2026-06-26", "TQ-1", {"C", "D"}), gDay("2026-06-25", "TQ-1", {"D", "B"}),
                                  gDay("2026-06-26", "TQ-10", {"A"})});
    // Entry 2 is the TQ-1 day of 2026-06-26 with the arms C and D.
    problem.machineDayConfigs[2].machineDayStartMinute = 300;
    problem.machineDayConfigs[2].machineDayEndMinute = 1200;
    const TzProblem reference = gArmByArmPresentForm(problem);
    const TzProblem present = gScheduleWithShadowMetadata(problem);
    EXPECT_EQ(present.machineTopologies, reference.machineTopologies);
    // Equal sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(present.machineDayConfigs.size(), reference.machineDayConfigs.size());
    for (std::size_t c = 0; c < present.machineDayConfigs.size(); ++c) {
        EXPECT_EQ(present.machineDayConfigs[c].carrierOpeningStates, reference.machineDayConfigs[c].carrierOpeningStates)
            << c;
    }
    EXPECT_EQ(present.productionLog, reference.productionLog);
    EXPECT_EQ(present.moldCopyLocations, reference.moldCopyLocations);
    // TQ-1 gives A and B on the 25th, C and D on the 26th, then D on the 25th from the repeated
    // day, whose B is already written. TQ-10 and TQ-2 add one line each, which makes seven.
    ASSERT_EQ(present.productionLog.size(), 8u);  // the count line and seven seen lines
    EXPECT_EQ(present.productionLog[4].lineId, L"seen|2026-06-26|TQ-1|D");
    // The line takes its minute from the day's own start of 300 set above.
    EXPECT_EQ(present.productionLog[4].minuteOfDay, 300);
    // One fewer than the log, because the count line gives no copy location.
    EXPECT_EQ(present.moldCopyLocations.moldCopiesLines.size(), 7u);
}

// Builds the present form twice from the same problem: first with a recipe that states heating
// only, then with a machine override added beside it.
TEST(ShadowMetadata, APreCoolingRuleOnlyWhenARecipeOrOverrideStatesOne) {
    TzProblem problem = gProblem({gDay("2026-06-25", "TQ-1", {"A", "B", "C"})});
    TzMoldCycleRecipe recipe;
    recipe.moldId = L"M1";
    // Only heating gets times, so the recipe exists but says nothing about preCooling and the rule
    // count stays at six.
    recipe.cycleTimes.heating = {18, 22, 26, TzTimingBasis::Measured};
    problem.moldCycleRecipes.push_back(recipe);
    EXPECT_EQ(gScheduleWithShadowMetadata(problem).machineTopologies[0].processRouteRules.size(), 6u);
    TzMachineMoldCycleOverride override;
    override.machineId = L"TQ-1";
    override.moldId = L"M1";
    // Setting the basis is enough to count as stated; no preCooling minutes are given here.
    override.cycleTimes.preCooling.basis = TzTimingBasis::Estimated;
    problem.machineMoldCycleOverrides.push_back(override);
    const std::vector<TzProcessRouteRule> rules = gScheduleWithShadowMetadata(problem).machineTopologies[0].processRouteRules;
    ASSERT_EQ(rules.size(), 7u);
    // The rule takes its place in phase order, third after chargeAndClose and heating, rather than
    // being added at the end.
    EXPECT_EQ(rules[2].phase, TzCyclePhase::PreCooling);
}

// TQ-2 keeps its machine day but loses its only arm. The whole call throws, even though TQ-1 is in
// order.
TEST(ShadowMetadata, AMachineWithoutDatedCarriersThrows) {
    TzProblem problem = gProblem({gDay("2026-06-25", "TQ-1", {"A"}), gDay("2026-06-25", "TQ-2", {"B"})});
    problem.machineDayConfigs[1].arms.clear();
    try {
        gScheduleWithShadowMetadata(problem);
        // Reached only when nothing was thrown. An exception of another type would pass the
        // handler and be reported by the test framework as a failure.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // Compares the characters of the message; comparing the two pointers would say nothing
        // about the text.
        EXPECT_STREQ(error.what(), "shadow pair has a machine with no dated carriers");
    }
}

// Pairs each code with the expected answer. A family word inside a code is not enough:
// OPENING_CARRIER_UNKNOWN belongs, ALLOCATION_OPENING_UNKNOWN does not. Case counts too, since
// process_window_conflict belongs and its upper-case spelling does not.
TEST(ShadowExclusion, TheCodesOfTheMetadataFamilies) {
    const std::vector<std::pair<std::wstring, bool>> codes = {
        {L"MACHINE_TOPOLOGY_CARRIER_UNKNOWN", true},
        {L"INDEPENDENT_TOPOLOGY_WAIT_STATION_REQUIRED", true},
        {L"process_window_conflict", true},
        {L"PROCESS_ROUTE_STEPS_EMPTY", true},
        {L"MACHINE_DAY_STATION_UNKNOWN", true},
        {L"OPENING_CARRIER_UNKNOWN", true},
        {L"DURATION_WINDOW_INVALID", true},
        {L"MOLD_CYCLE_RECIPE_EMPTY", true},
        {L"MACHINE_MOLD_CYCLE_OVERRIDE_DUPLICATE", true},
        {L"MACHINE_TRANSITION_DURATION_INVALID", false},
        {L"ALLOCATION_OPENING_UNKNOWN", false},
        {L"PROCESS_WINDOW_CONFLICT", false},
        {L"MOLD_WEIGHT_INVALID", false},
    };
    for (const auto& [code, qExcluded] : codes) EXPECT_EQ(qShadowExclusionCode(code), qExcluded) << code;
}

// Goes through three cases: a problem with no refusal, one refused twice over its metadata, and
// one refused for a mold's weight.
TEST(ShadowExclusion, NamesTheFirstMetadataRefusal) {
    TzProblem problem = gProblem({gDay("2026-06-25", "TQ-1", {"A"})});
    EXPECT_EQ(gScheduleShadowExclusion(problem), L"");
    // Z is not an arm of TQ-1, so this topology names a carrier that the machine does not have.
    TzMachineTopology unknownCarrier = gShadowTopology(L"TQ-1", {L"A", L"Z"}, false);
    problem.machineTopologies.push_back(unknownCarrier);
    // A second fault of another kind, a station that the topology does not know, so that there is
    // more than one matching refusal to choose from.
    problem.machineDayConfigs[0].stationAvailability.push_back({L"NOPE", true});
    std::vector<TzDiagnostic> diagnostics;
    ASSERT_FALSE(qValidateProblem(problem, diagnostics));
    std::vector<std::wstring> matching;
    // Picks out the matching codes in the validator's own order, so the first entry is the one the
    // exclusion must name.
    for (const TzDiagnostic& diagnostic : diagnostics) {
        if (qShadowExclusionCode(diagnostic.code)) matching.push_back(diagnostic.code);
    }
    ASSERT_GE(matching.size(), 2u) << matching.at(0);
    // The two codes must differ, otherwise the next check could not tell the first refusal from
    // the second.
    EXPECT_NE(matching[0], matching[1]);
    EXPECT_EQ(gScheduleShadowExclusion(problem), L"excluded: original shadow-input refusal " + matching[0]);

    // Refused for a reason outside the metadata: nothing is excluded.
    TzProblem heavy = gProblem({gDay("2026-06-25", "TQ-1", {"A"})});
    heavy.factory.moldManager[0].weightKg = 0;
    diagnostics.clear();
    // Makes sure the problem really is refused, so the empty text below means that the refusal was
    // not a metadata one, rather than that there was none.
    ASSERT_FALSE(qValidateProblem(heavy, diagnostics));
    EXPECT_EQ(gScheduleShadowExclusion(heavy), L"");
}

}  // namespace
}  // namespace shadow_metadata_test
}  // namespace zarncli
