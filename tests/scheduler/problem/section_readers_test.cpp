// The section readers of the problem document: molds and cycle recipes, machines and
// topologies, machine days with their carrier opening states, clearance, pairs and edit policy.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "foundation/scheduler_json.h"
#include "scheduler/problem/machine_day_reader.h"
#include "scheduler/problem/machine_readers.h"
#include "scheduler/problem/mold_readers.h"
#include "scheduler/problem/small_readers.h"

namespace section_readers_test {
namespace {

using namespace zarncli;

// Feeds short JSON texts to the section readers and compares the records they build, or the
// message they throw, with expected values. gObject wraps a text for the readers that take a
// parsed object, while the others take the text itself. gFailure turns a refusal into plain text,
// so a rejected input is compared by its whole wording. The tests share no state, but within a
// test a record or issue list may pass through several reads.
TqSchedulerJsonObject gObject(const std::string& text) { return TqSchedulerJsonObject{text, true}; }

// Runs the read and returns the exception's text, or a fixed marker when nothing was thrown. The
// record that was read is dropped, so this serves checks of acceptance and refusal only.
std::string gFailure(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    // A nonempty marker makes a refusal that did not happen show up as "(read)" in the mismatch.
    return "(read)";
}

TEST(SchedulerMoldReaders, MoldObjectsAndRecipes) {
    // Without a moldId the name identifies the mold. A stated height of 0 is kept, whereas absent
    // counts take defaults: one part per cycle and 1000 tenths, the full yield.
    const TqMold named = gSchedulerMoldFromJson(gObject(R"({"name":"M7","heightMm":0})"));
    EXPECT_EQ(named.name, L"M7");
    EXPECT_EQ(named.heightUm, 0);
    EXPECT_EQ(named.partsPerCycle, 1);
    EXPECT_EQ(named.yieldGoodTenths, 1000);
    // An empty moldId counts as absent, so the name M7 is used; in the next check a filled one
    // wins over the name.
    EXPECT_EQ(gSchedulerMoldFromJson(gObject(R"({"moldId":"","name":"M7"})")).name, L"M7");
    EXPECT_EQ(gSchedulerMoldFromJson(gObject(R"({"moldId":"M1","name":"M7"})")).name, L"M1");

    const TqMold full = gSchedulerMoldFromJson(gObject(
        R"({"moldId":"M1","footprintXMm":400.5,"footprintZMm":300,"heightMm":250,"heatMinutes":25,"partsPerCycle":2,
            "material":"PE","paramMatch":"P1","otherFeatures":"lid","minMachineId":"2300","baseWallThicknessMm":4.5})"));
    // Millimetres become whole micrometres: 400.5 * 1000 = 400500. Rounding before scaling would
    // lose the half millimetre.
    EXPECT_EQ(full.footprintXUm, 400500);
    EXPECT_EQ(full.heatMinutes, 25);
    EXPECT_EQ(full.partsPerCycle, 2);
    EXPECT_EQ(full.material, L"PE");
    EXPECT_EQ(full.minMachineId, L"2300");
    // Wall thickness is not scaled: it stays a fraction in millimetres.
    EXPECT_DOUBLE_EQ(full.baseWallThicknessMm, 4.5);

    EXPECT_EQ(gFailure([] { gSchedulerMoldFromJson(gObject(R"({"moldId":7})")); }), "expected json string");
    // Counts are neither rounded nor clamped: 7.5 minutes and -2 parts are refused, each with the
    // member's name.
    EXPECT_EQ(gFailure([] { gSchedulerMoldFromJson(gObject(R"({"heatMinutes":7.5})")); }),
              "heatMinutes must be a whole number");
    EXPECT_EQ(gFailure([] { gSchedulerMoldFromJson(gObject(R"({"partsPerCycle":-2})")); }),
              "partsPerCycle must be at least 1");

    TzMoldCycleRecipe recipe;
    // A cycleRecipe that is no object gives false instead of an exception, so callers must look at
    // the result before using the record.
    EXPECT_FALSE(qSchedulerMoldCycleRecipeFromJson(gObject(R"({"cycleRecipe":3})"), L"M1", recipe));
    ASSERT_TRUE(qSchedulerMoldCycleRecipeFromJson(
        gObject(
            R"({"cycleRecipe":{"heating":"20","cooling":{"targetMinutes":20,"basis":"Measured"},"standing":"approve"}})"),
        L"M1", recipe));
    // The mold id comes from the argument, as the recipe object does not carry one.
    EXPECT_EQ(recipe.moldId, L"M1");
    // The text "20" is no duration object; it leaves the default window and does not throw.
    EXPECT_EQ(recipe.cycleTimes.heating, TzDurationWindow{});
    // Bounds that are not stated read as -1, so only the target of 20 is set. The basis as spelled
    // here is not recognized and becomes None.
    EXPECT_EQ(recipe.cycleTimes.cooling, (TzDurationWindow{-1, 20, -1, TzTimingBasis::None}));
    // A standing that is written but not recognized is Invalid, while an absent one is Unknown, as
    // the next read shows. Merging the two would hide a misspelled standing.
    EXPECT_EQ(recipe.standing, TzProcessStanding::Invalid);
    // The same record is filled again, so this also proves that the 20 minutes of cooling from the
    // first read do not survive.
    ASSERT_TRUE(qSchedulerMoldCycleRecipeFromJson(gObject(R"({"cycleRecipe":{}})"), L"M2", recipe));
    EXPECT_EQ(recipe.standing, TzProcessStanding::Unknown);
    EXPECT_EQ(recipe.cycleTimes, TzMoldCycleTimes{});

    // An override holds its phases at the top level, with no cycleRecipe around them; phases
    // nested one level deeper are not picked up, as the last check shows.
    const TzMachineMoldCycleOverride override = gSchedulerMachineMoldCycleOverrideFromJson(
        R"({"machineId":"R1","moldId":"M1","heating":{"targetMinutes":40}})");
    EXPECT_EQ(override.cycleTimes.heating, (TzDurationWindow{-1, 40, -1, TzTimingBasis::None}));
    EXPECT_EQ(override.standing, TzProcessStanding::Unknown);
    EXPECT_EQ(gSchedulerMachineMoldCycleOverrideFromJson(R"({"phases":{"heating":{"targetMinutes":40}}})").cycleTimes,
              TzMoldCycleTimes{});
}

TEST(SchedulerMachineReaders, MachinesTopologiesAndArms) {
    const TqMachine machine = gSchedulerMachineFromJson(R"({"machineId":"R1","arms":[3,{"armId":"A"},{"armId":"B"}]})");
    ASSERT_EQ(machine.arms.size(), 2u);
    // The number 3 is skipped and takes no index, so A is arm 1 and B is arm 2.
    EXPECT_EQ(machine.arms[0].iArm, 1);
    EXPECT_EQ(machine.arms[1].iArm, 2);
    EXPECT_EQ(machine.arms[1].jTqArmSpec, -1);

    const TzMachineTopology topology = gSchedulerMachineTopologyFromJson(
        R"({"machineId":"R1","dispatchMode":"CoupledPair","carrierIds":["C1",2],
            "stationInstances":[{"stationId":"S1","capabilities":["heat","bake",3]}],
            "movementResources":[{"resourceId":"X"}],
            "transitions":[{"transitionId":"T1","duration":{"targetMinutes":2}}],
            "processRouteRules":[{"phase":"heating","mode":"orderedSplit","steps":[{"stationId":"S1"}]}]})");
    EXPECT_EQ(topology.dispatchMode, TzDispatchMode::None);
    // The number in the id list is dropped without an error.
    EXPECT_EQ(topology.carrierIds, std::vector<std::wstring>{L"C1"});
    // Text and non-text differ here: "bake" stays in the list as Unknown, the number 3 vanishes,
    // so three entries give two.
    EXPECT_EQ(topology.stationInstances[0].capabilities,
              (std::vector<TzStationCapability>{TzStationCapability::Heat, TzStationCapability::Unknown}));
    // Absent limits default to one carrier and one move, and an absent step share to 1000
    // permille, the whole phase.
    EXPECT_EQ(topology.stationInstances[0].maximumResidentCarriers, 1);
    EXPECT_EQ(topology.movementResources[0].maximumConcurrentMoves, 1);
    EXPECT_EQ(topology.transitions[0].duration.targetMinutes, 2);
    EXPECT_EQ(topology.processRouteRules[0].phase, TzCyclePhase::Heating);
    EXPECT_EQ(topology.processRouteRules[0].mode, TzRouteMode::OrderedSplit);
    EXPECT_EQ(topology.processRouteRules[0].steps[0].durationSharePermille, 1000);

    // The second argument is the index used when the text states none; the arm id then also stands
    // in as the model.
    const TzMachineArm bare = gSchedulerArmFromJson(R"({"armId":"A1"})", 3);
    EXPECT_EQ(bare.armIndex, 3);
    EXPECT_EQ(bare.armType, L"Straight");
    EXPECT_EQ(bare.armSpec.model, L"A1");
    EXPECT_FALSE(bare.qLayoutCapable);
    const TzMachineArm laid =
        gSchedulerArmFromJson(R"({"armId":"A1","armIndex":7,"model":"BIG","spiderDiameterMm":1800})", 1);
    // A stated armIndex of 7 wins over the passed 1.
    EXPECT_EQ(laid.armIndex, 7);
    EXPECT_EQ(laid.armSpec.model, L"BIG");
    EXPECT_TRUE(laid.qLayoutCapable);
}

TEST(SchedulerMachineDayReader, MembersWindowAndUnknownMembers) {
    std::vector<TzDiagnostic> issues;
    const TzMachineDayConfig day = gSchedulerMachineDayFromJson(
        R"({"machineId":"R1","machineDayEndMinute":900,"note":1,"note":2,"shiftBoundaryMinutes":[],
            "stationAvailability":[{"stationId":"S1"}],"arms":[1,{"armId":"A"}]})",
        issues);
    ASSERT_EQ(issues.size(), 2u);
    // The reference is date, bar, machine; with no date it starts at the bar.
    EXPECT_EQ(issues[0].ref, L"|R1");
    EXPECT_EQ(issues[1].message, L"Machine-day member note is not one the scheduler reads.");
    // When one end of the window is stated, the other reads as -1, so a half-written window stays
    // visible to later checks. With neither stated, both stay without a value, as the plain day
    // below shows.
    EXPECT_EQ(day.machineDayStartMinute, -1);
    EXPECT_EQ(day.machineDayEndMinute, 900);
    EXPECT_TRUE(day.shiftBoundaryMinutes.empty());
    // A listed station without a flag counts as available.
    EXPECT_TRUE(day.stationAvailability[0].qAvailable);
    ASSERT_EQ(day.arms.size(), 1u);
    EXPECT_EQ(day.arms[0].armIndex, 1);

    issues.clear();
    const TzMachineDayConfig plain = gSchedulerMachineDayFromJson(R"({"date":"2024-03-04","machineId":"R1"})", issues);
    EXPECT_TRUE(issues.empty());
    EXPECT_FALSE(plain.machineDayStartMinute.has_value());
    EXPECT_FALSE(plain.machineDayEndMinute.has_value());
}

TEST(SchedulerMachineDayReader, CarrierOpeningStatesAreStrict) {
    const auto gOpening = [](const std::string& states) {
        return gFailure([&] { gSchedulerOpeningStatesFromJson(R"({"carrierOpeningStates":)" + states + "}"); });
    };
    // Each row but the last breaks one rule of the record; the last is the accepted form.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "carrierOpeningStates must be one array"},
        {R"([1])", "carrierOpeningStates records must be objects"},
        {R"([{"carrierId":"C","openingShotState":"readyForService","note":1}])",
         "carrierOpeningStates: unknown member note"},
        {R"([{"carrierId":"C","carrierId":"D","openingShotState":"readyForService"}])",
         "carrierOpeningStates: duplicate member carrierId"},
        {R"([{"openingShotState":"readyForService"}])", "carrierOpeningStates.carrierId must be a string"},
        {R"([{"carrierId":"C","stationId":5,"openingShotState":"readyForService"}])",
         "carrierOpeningStates.stationId must be a string"},
        {R"([{"carrierId":"  ","openingShotState":"readyForService"}])",
         "carrierOpeningStates.carrierId must be nonempty"},
        {R"([{"carrierId":"C","openingShotState":"noactiveshot"}])",
         "carrierOpeningStates.openingShotState is unknown"},
        {R"([{"carrierId":"C","openingShotState":"readyForService"}])", "(read)"},
    };
    for (const auto& [states, message] : cases) EXPECT_EQ(gOpening(states), message) << states;
    // Writing the member twice is refused even though both arrays are empty.
    EXPECT_EQ(
        gFailure([] { gSchedulerOpeningStatesFromJson(R"({"carrierOpeningStates":[],"carrierOpeningStates":[]})"); }),
        "carrierOpeningStates must be one array");

    const std::vector<TzCarrierOpeningState> states = gSchedulerOpeningStatesFromJson(
        R"({"carrierOpeningStates":[{"carrierId":" C ","openingShotState":"readyForService"},
                                    {"carrierId":"D","stationId":"S","openingShotState":"readyForStationWork"}]})");
    ASSERT_EQ(states.size(), 2u);
    // Blank ids are refused, but an id with text keeps its surrounding spaces.
    EXPECT_EQ(states[0].carrierId, L" C ");
    EXPECT_EQ(states[0].stationId, L"");
    EXPECT_EQ(states[0].openingShotState, TzOpeningShotState::ReadyForService);
    EXPECT_EQ(states[1].stationId, L"S");
    // An absent member means no observations and is not an error.
    EXPECT_TRUE(gSchedulerOpeningStatesFromJson(R"({"date":"x"})").empty());
}

TEST(SchedulerSmallReaders, ClearancePairsAndEditPolicy) {
    // Expected values are minimum and target in micrometres. A target below the minimum is raised
    // to it: 5 and 3 mm give 5000 and 5000.
    const std::pair<const char*, TqClearanceConstraint> clearances[] = {
        {R"({"minMm":5,"targetMm":3})", {5000, 5000}},
        {R"({"targetMm":12.5})", {0, 12500}},
        {R"({})", {0, 0}},
        {R"({"minMm":0})", {0, 0}},
    };
    for (const auto& [text, expected] : clearances) {
        TqClearanceConstraint clearance;
        oApplySchedulerClearanceJson(clearance, text);
        EXPECT_EQ(clearance, expected) << text;
    }
    TqClearanceConstraint clearance;
    // One millimetre above the upper limit.
    EXPECT_EQ(gFailure([&] { oApplySchedulerClearanceJson(clearance, R"({"targetMm":100001})"); }),
              "moldToMoldClearance.targetMm must be between 0 and 100000 mm");

    const TzHistoricalCompatibilityPair pair =
        gSchedulerHistoricalCompatibilityPairFromJson(R"({"moldIdA":"M1","moldIdB":"M2","extra":1})");
    // Unlike opening states, a pair tolerates unknown members; what is absent stays empty or zero.
    EXPECT_EQ(pair, (TzHistoricalCompatibilityPair{L"M1", L"M2", L"", 0, L"", L"", L""}));
    EXPECT_EQ(gFailure([] { gSchedulerHistoricalCompatibilityPairFromJson(R"({"sampleCount":1.5})"); }),
              "sampleCount must be a whole number");

    TzEditPolicy policy;
    oApplySchedulerEditPolicyJson(policy, R"({"machineDayStartMinute":360})");
    // Only the stated member is overwritten; 1200 is the end the policy already had.
    EXPECT_EQ(policy, (TzEditPolicy{360, 1200}));
    oApplySchedulerEditPolicyJson(policy, R"({"machineDayStartMinute":1500})");
    // The reader stores 1500 although a day has 1440 minutes: it does not judge the range.
    EXPECT_EQ(policy.machineDayStartMinute, 1500);
}

}  // namespace
}  // namespace section_readers_test
