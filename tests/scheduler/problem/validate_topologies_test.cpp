// Machine topology checks (codes, references, order), duration windows and the topology lookups.
#include <gtest/gtest.h>

#include "scheduler/problem/validate_topologies.h"

namespace validate_topologies_test {
namespace {

using Phase = TzCyclePhase;
using Capability = TzStationCapability;

// Findings compare by code and reference only. The message text is left out, so rewording a
// sentence breaks none of the tables; DispatchModes checks the two coupled-pair sentences on their
// own.
struct Found {
    std::wstring code;
    std::wstring ref;
    bool operator==(const Found&) const = default;
};

// Keeps the order in which the validator reported, so every expected list below pins the sequence
// of the findings as well as their content.
std::vector<Found> gTopologyFound(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<Found> found;
    for (const TzDiagnostic& diagnostic : diagnostics) found.push_back({diagnostic.code, diagnostic.ref});
    return found;
}

// gtest finds this operator through the namespace of Found and uses it to print a failed
// comparison. Each wide character is narrowed by itself, which is enough for the ASCII codes and
// ids used here.
std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << std::string(found.code.begin(), found.code.end()) << " @ "
               << std::string(found.ref.begin(), found.ref.end());
}

// -1 reads as "not given": (-1, 5, -1) is a valid window, while (3, -1, -1) draws a demand for a
// target. The default basis keeps a case from failing for its basis when only its minutes are
// under test.
TzDurationWindow gWindow(std::int32_t minimum, std::int32_t target, std::int32_t maximum,
                         TzTimingBasis basis = TzTimingBasis::Measured) {
    return {minimum, target, maximum, basis};
}

// The defaults draw no finding of their own: a target of 2, the resource R that oTopology
// declares, and an empty carrier list, which the ring cases show to be accepted. The caller must
// supply endpoints that exist among its stations.
TzTransition gTransition(const wchar_t* id, const wchar_t* from, const wchar_t* to,
                         std::vector<std::wstring> carriers = {}, const wchar_t* move = L"") {
    TzTransition transition;
    transition.transitionId = id;
    transition.fromStationId = from;
    transition.toStationId = to;
    transition.duration = gWindow(-1, 2, -1);
    transition.movementResourceIds = {L"R"};
    transition.allowedCarrierIds = std::move(carriers);
    transition.coupledMoveId = move;
    return transition;
}

// A machine M1 with arms A and B, and a clean serial topology of one station that the test changes.
struct Fixture {
    TzProblem problem;
    // M1 is entered twice, in the machine manager and in a machine day. Tests that empty the
    // manager rely on the machine day alone to make the machine known.
    Fixture() {
        TqMachine machine;
        machine.machineId = L"M1";
        problem.factory.machineManager.oAdd(machine);
        TzMachineDayConfig config;
        config.date = L"2024-03-04";
        config.machineId = L"M1";
        // The arms of the machine day are what makes a carrier known: B passes and C does not
        // until a test adds an arm of that name.
        for (const wchar_t* armId : {L"A", L"B"}) {
            TzMachineArm arm;
            arm.armId = armId;
            config.arms.push_back(arm);
        }
        problem.machineDayConfigs.push_back(config);
    }
    // Returns a reference into the vector of topologies. Another call may reallocate that vector,
    // so change the result before adding the next topology.
    TzMachineTopology& oTopology(TzDispatchMode mode, std::vector<std::wstring> carriers,
                                 std::vector<TzStationInstance> stations, std::vector<TzTransition> transitions = {}) {
        TzMachineTopology topology;
        topology.machineId = L"M1";
        topology.dispatchMode = mode;
        topology.carrierIds = std::move(carriers);
        topology.stationInstances = std::move(stations);
        // R is the one declared resource and the one gTransition names, so a transition gets a
        // resource finding only where a test puts other names in.
        topology.movementResources = {{L"R", 1}};
        topology.transitions = std::move(transitions);
        problem.machineTopologies.push_back(topology);
        return problem.machineTopologies.back();
    }
    // Validates the problem as it stands now, so all changes to the fixture must come before this
    // call.
    std::vector<Found> gRun() {
        std::vector<TzDiagnostic> diagnostics;
        const bool qValid = qValidateMachineTopologies(problem, diagnostics);
        // Ties the return value to the list in every test that goes through here: true exactly
        // when nothing was reported.
        EXPECT_EQ(qValid, diagnostics.empty());
        return gTopologyFound(diagnostics);
    }
};

// One capability and a last value of 1 pass the station checks. The empty station in
// MachinesCarriersStations is built without this helper because it needs 0 there.
TzStationInstance gStation(const wchar_t* id, std::vector<Capability> capabilities = {Capability::Heat}) {
    return {id, std::move(capabilities), 1};
}

TEST(ValidateTopologies, DurationWindows) {
    struct Case {
        TzDurationWindow window;
        std::vector<std::wstring> codes;
    };
    // Minimum 10 above target 5, and target 5 above maximum 3, both break the range. -2 is refused
    // as a value, unlike -1. A default-built window passes, but (-1, -1, -1) with the Measured
    // basis does not: once a basis is given, a target is required.
    const Case cases[] = {
        {TzDurationWindow{}, {}},
        {gWindow(10, 5, -1), {L"CYCLE_TIME_RANGE_INVALID"}},
        {gWindow(-1, 5, 3), {L"CYCLE_TIME_RANGE_INVALID"}},
        {gWindow(-1, 5, -1), {}},
        {gWindow(3, -1, -1), {L"CYCLE_TIME_TARGET_REQUIRED"}},
        {gWindow(-2, 5, -1), {L"CYCLE_TIME_VALUE_INVALID"}},
        {gWindow(-1, -1, -1), {L"CYCLE_TIME_TARGET_REQUIRED"}},
        {gWindow(-1, 5, -1, TzTimingBasis::None), {L"CYCLE_TIME_BASIS_REQUIRED"}},
        {gWindow(-1, 5, -1, TzTimingBasis::DerivedFromCount), {}},
    };
    for (const Case& entry : cases) {
        std::vector<TzDiagnostic> diagnostics;
        // The same table drives both results: a window with no expected codes must return true,
        // any other false.
        EXPECT_EQ(qValidateDurationWindow(entry.window, L"W", diagnostics), entry.codes.empty());
        std::vector<std::wstring> codes;
        for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
        // Compares the whole list, so a case also fails when a second code turns up. The window
        // (10, 5, -1) must give the range code and nothing else.
        EXPECT_EQ(codes, entry.codes);
    }
    // Two bad windows in one set of times. Both must be reported, so checking goes on after the
    // first failure, and the phase name is appended to the given reference, as in M7|heating.
    TzMoldCycleTimes times;
    times.heating = gWindow(10, 5, -1);
    times.unmounting = gWindow(-2, 5, -1);
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateMoldCycleTimes(times, L"M7", diagnostics));
    EXPECT_EQ(gTopologyFound(diagnostics), (std::vector<Found>{{L"CYCLE_TIME_RANGE_INVALID", L"M7|heating"},
                                                       {L"CYCLE_TIME_VALUE_INVALID", L"M7|unmounting"}}));
}

TEST(ValidateTopologies, MachinesCarriersStations) {
    // A problem without topologies has nothing to check and counts as valid.
    Fixture empty;
    EXPECT_TRUE(empty.gRun().empty());

    Fixture twoEmpty;
    // The id is cleared through the returned reference at once, before the next round adds another
    // topology to the vector.
    for (int i = 0; i < 2; ++i) {
        twoEmpty.oTopology(TzDispatchMode::SerialSingleEnvelope, {L"A"}, {gStation(L"S")}).machineId.clear();
    }
    // An empty machine id appears in references as this text, so that the finding still points at
    // something readable.
    const std::wstring none = L"<empty machineId>";
    // Two empty ids count as the same machine, so the second topology is reported as empty and
    // also as a duplicate. A is unknown in both, because the only machine day belongs to M1.
    EXPECT_EQ(twoEmpty.gRun(), (std::vector<Found>{{L"MACHINE_TOPOLOGY_MACHINE_EMPTY", none},
                                                   {L"MACHINE_TOPOLOGY_CARRIER_UNKNOWN", none + L"|A"},
                                                   {L"MACHINE_TOPOLOGY_MACHINE_EMPTY", none},
                                                   {L"MACHINE_TOPOLOGY_DUPLICATE", none},
                                                   {L"MACHINE_TOPOLOGY_CARRIER_UNKNOWN", none + L"|A"}}));

    Fixture carriers;
    carriers.problem.factory.machineManager = {};  // known through the machine day only
    // The second A is the duplicate and Z has no arm. In station S each of the two Unknown entries
    // is reported as unknown; the second Unknown and the second Heat are then the repeats, which
    // makes two unknown findings followed by two duplicates.
    carriers.oTopology(
        TzDispatchMode::None, {L"A", L"", L"A", L"Z"},
        {gStation(L"S", {Capability::Heat, Capability::Unknown, Capability::Unknown, Capability::Heat}), {L"", {}, 0}});
    // An empty carrier or station id leaves nothing after the bar, hence M1|. The nameless station
    // gets three findings, for its id, its capacity and its capabilities, so one fault does not
    // hide the next. With mode None no finding of a particular mode follows.
    EXPECT_EQ(carriers.gRun(), (std::vector<Found>{
                                   {L"MACHINE_TOPOLOGY_DISPATCH_MODE_REQUIRED", L"M1"},
                                   {L"MACHINE_TOPOLOGY_CARRIER_EMPTY", L"M1|"},
                                   {L"MACHINE_TOPOLOGY_CARRIER_DUPLICATE", L"M1|A"},
                                   {L"MACHINE_TOPOLOGY_CARRIER_UNKNOWN", L"M1|Z"},
                                   {L"MACHINE_STATION_CAPABILITY_UNKNOWN", L"M1|S"},
                                   {L"MACHINE_STATION_CAPABILITY_UNKNOWN", L"M1|S"},
                                   {L"MACHINE_STATION_CAPABILITY_DUPLICATE", L"M1|S"},
                                   {L"MACHINE_STATION_CAPABILITY_DUPLICATE", L"M1|S"},
                                   {L"MACHINE_STATION_ID_EMPTY", L"M1|"},
                                   {L"MACHINE_STATION_CAPACITY_INVALID", L"M1|"},
                                   {L"MACHINE_STATION_CAPABILITIES_EMPTY", L"M1|"},
                               }));
}

TEST(ValidateTopologies, TransitionsAndRoutes) {
    Fixture fixture;
    TzTransition unspecified = gTransition(L"T0", L"S1", L"S2", {L"A"});
    // A default window is accepted by qValidateDurationWindow, but a transition has to state its
    // duration, so T0 gets a code of its own here.
    unspecified.duration = TzDurationWindow{};
    TzTransition noBasis = gTransition(L"T1", L"S2", L"S1", {L"B", L"B", L"Q"});
    noBasis.duration = gWindow(-1, 5, -1, TzTimingBasis::None);
    // X is not declared and the second R is a repeat. Findings on resources come before those on
    // the carriers B, B and Q.
    noBasis.movementResourceIds = {L"R", L"X", L"R"};
    // The reference stays valid through the test because no further topology is added. S2 offers
    // the neutral wait; A is named on T0 and B on T1, both of which touch S2, so independent
    // dispatch itself adds no finding.
    TzMachineTopology& topology = fixture.oTopology(
        TzDispatchMode::IndependentDispatch, {L"A", L"B"},
        {gStation(L"S1", {Capability::Cool, Capability::Load}), gStation(L"S2", {Capability::NeutralWait})},
        {unspecified, noBasis, gTransition(L"T1", L"S1", L"S1")});
    // Heating splits 600 + 300 = 900, which is refused as a total, and S1 cannot heat. For the
    // alternatives 1500 is refused as a single share, but their sum of 2000 draws no total
    // finding. Cooling has no steps: its total fails too, and neither carrier can reach it.
    topology.processRouteRules = {
        {Phase::Heating, TzRouteMode::OrderedSplit, {{L"S1", 600}, {L"S9", 300}}},
        {Phase::ChargeAndClose, TzRouteMode::Alternatives, {{L"S1", 1500}, {L"S1", 500}}},
        {Phase::Cooling, TzRouteMode::OrderedSplit, {}},
    };
    // Giving a window for preCooling makes that phase required. No route rule covers it, which
    // yields the last finding.
    TzMoldCycleRecipe recipe;
    recipe.cycleTimes.preCooling = gWindow(-1, 5, -1);
    fixture.problem.moldCycleRecipes.push_back(recipe);
    // The order is transitions as listed, then route rules as listed, then phases without a rule.
    // The second T1 is both a repeated id and a move from S1 to itself. A window fault carries the
    // suffix duration, as in M1|T1|duration.
    EXPECT_EQ(fixture.gRun(), (std::vector<Found>{
                                  {L"MACHINE_TRANSITION_DURATION_INVALID", L"M1|T0"},
                                  {L"CYCLE_TIME_BASIS_REQUIRED", L"M1|T1|duration"},
                                  {L"MACHINE_TRANSITION_RESOURCE_UNKNOWN", L"M1|T1|X"},
                                  {L"MACHINE_TRANSITION_RESOURCE_DUPLICATE", L"M1|T1|R"},
                                  {L"MACHINE_TRANSITION_CARRIER_DUPLICATE", L"M1|T1|B"},
                                  {L"MACHINE_TRANSITION_CARRIER_UNKNOWN", L"M1|T1|Q"},
                                  {L"MACHINE_TRANSITION_ID_DUPLICATE", L"M1|T1"},
                                  {L"MACHINE_TRANSITION_ENDPOINT_INVALID", L"M1|T1"},
                                  {L"PROCESS_ROUTE_CAPABILITY_MISMATCH", L"M1|heating|S1"},
                                  {L"PROCESS_ROUTE_STATION_UNKNOWN", L"M1|heating|S9"},
                                  {L"PROCESS_ROUTE_SHARE_TOTAL_INVALID", L"M1|heating"},
                                  {L"PROCESS_ROUTE_SHARE_INVALID", L"M1|chargeAndClose|S1"},
                                  {L"PROCESS_ROUTE_STATION_DUPLICATE", L"M1|chargeAndClose|S1"},
                                  {L"PROCESS_ROUTE_STEPS_EMPTY", L"M1|cooling"},
                                  {L"PROCESS_ROUTE_SHARE_TOTAL_INVALID", L"M1|cooling"},
                                  {L"PROCESS_ROUTE_CARRIER_UNREACHABLE", L"M1|cooling|A"},
                                  {L"PROCESS_ROUTE_CARRIER_UNREACHABLE", L"M1|cooling|B"},
                                  {L"PROCESS_ROUTE_REQUIRED_PHASE_MISSING", L"M1|preCooling"},
                              }));
}

TEST(ValidateTopologies, DispatchModes) {
    // Unreversed, the moves close the ring S1 to S2 to S3 to S1. With T2 turned round, S2 has two
    // entries and no exit, and S3 two exits and no entry. S1 keeps one of each, so only S2 and S3
    // are reported.
    const auto ring = [](bool qReversed) {
        return std::vector<TzTransition>{
            gTransition(L"T1", L"S1", L"S2", {}, L"m"),
            qReversed ? gTransition(L"T2", L"S3", L"S2", {}, L"m") : gTransition(L"T2", L"S2", L"S3", {}, L"m"),
            gTransition(L"T3", L"S3", L"S1", {}, L"m")};
    };
    const std::vector<TzStationInstance> three = {gStation(L"S1"), gStation(L"S2"), gStation(L"S3")};
    struct Case {
        TzDispatchMode mode;
        std::vector<std::wstring> carriers;
        std::vector<TzStationInstance> stations;
        std::vector<TzTransition> transitions;
        std::vector<Found> found;
    };
    // Two opposite moves between S1 and S2 under one move id. The arguments are the carriers
    // allowed on the first and on the second move.
    const auto coupled = [](std::vector<std::wstring> first, std::vector<std::wstring> second) {
        return std::vector<TzTransition>{gTransition(L"T1", L"S1", L"S2", std::move(first), L"m1"),
                                         gTransition(L"T2", L"S2", L"S1", std::move(second), L"m1")};
    };
    // A pair is valid when one move takes A and the other B. Taking A twice leaves B out, and
    // listing A and B on one move is ambiguous; both give the same code. The independent case has
    // no neutral wait station, so it fails once for the topology and once for each carrier.
    const std::vector<Case> cases = {
        {TzDispatchMode::SynchronizedIndex, {L"A"}, three, ring(false), {}},
        {TzDispatchMode::SynchronizedIndex,
         {L"A"},
         three,
         ring(true),
         {{L"SYNCHRONIZED_TOPOLOGY_ROUTE_INCOMPLETE", L"M1|S2"},
          {L"SYNCHRONIZED_TOPOLOGY_ROUTE_INCOMPLETE", L"M1|S3"}}},
        {TzDispatchMode::CoupledPair, {L"A", L"B"}, {gStation(L"S1"), gStation(L"S2")}, coupled({L"A"}, {L"B"}), {}},
        {TzDispatchMode::CoupledPair,
         {L"A", L"B"},
         {gStation(L"S1"), gStation(L"S2")},
         coupled({L"A"}, {L"A"}),
         {{L"COUPLED_PAIR_MOVE_CARRIER_SET_INVALID", L"M1|m1"}}},
        {TzDispatchMode::CoupledPair,
         {L"A", L"B"},
         {gStation(L"S1"), gStation(L"S2")},
         coupled({L"A"}, {L"A", L"B"}),
         {{L"COUPLED_PAIR_MOVE_CARRIER_SET_INVALID", L"M1|m1"}}},
        {TzDispatchMode::IndependentDispatch,
         {L"A", L"B"},
         {gStation(L"S1")},
         {},
         {{L"INDEPENDENT_TOPOLOGY_WAIT_STATION_REQUIRED", L"M1"},
          {L"INDEPENDENT_TOPOLOGY_WAIT_STATION_UNREACHABLE", L"M1|A"},
          {L"INDEPENDENT_TOPOLOGY_WAIT_STATION_UNREACHABLE", L"M1|B"}}},
        {TzDispatchMode::SerialSingleEnvelope,
         {L"A", L"B"},
         {gStation(L"S1")},
         {},
         {{L"SERIAL_ENVELOPE_CARRIER_COUNT_INVALID", L"M1"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The cases have no names, so the trace adds the index to a failure. Each one gets a new
        // Fixture, since oTopology adds to the problem and M1 would otherwise be a duplicate.
        SCOPED_TRACE(i);
        Fixture fixture;
        fixture.oTopology(cases[i].mode, cases[i].carriers, cases[i].stations, cases[i].transitions);
        EXPECT_EQ(fixture.gRun(), cases[i].found);
    }

    Fixture crowded;
    // Four carriers on three positions. The ring is complete, so the count is the only thing
    // wrong.
    crowded.oTopology(TzDispatchMode::SynchronizedIndex, {L"A", L"B", L"C", L"D"}, three, ring(false));
    crowded.problem.factory.machineManager = {};
    // C and D need arms in the machine day, or they would be reported as unknown carriers as well.
    for (const wchar_t* armId : {L"C", L"D"}) {
        TzMachineArm arm;
        arm.armId = armId;
        crowded.problem.machineDayConfigs[0].arms.push_back(arm);
    }
    EXPECT_EQ(crowded.gRun(), (std::vector<Found>{{L"SYNCHRONIZED_TOPOLOGY_CARRIERS_EXCEED_POSITIONS", L"M1"}}));

    // The coupled-pair sentences.
    Fixture both;
    // Both faulty pairs share a code and a reference, so the table above cannot tell them apart.
    // Only the message shows which rule was broken.
    both.oTopology(TzDispatchMode::CoupledPair, {L"A", L"B"}, {gStation(L"S1"), gStation(L"S2")},
                   coupled({L"A"}, {L"A"}));
    std::vector<TzDiagnostic> diagnostics;
    qValidateMachineTopologies(both.problem, diagnostics);
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].message, L"Each coupled shuttle move must use every carrier exactly once.");
    // Edits the topology stored in the problem. Move T2 now lists two carriers, which brings up
    // the other sentence.
    both.problem.machineTopologies[0].transitions[1].allowedCarrierIds = {L"A", L"B"};
    // Emptied so that the size check counts the second run alone.
    diagnostics.clear();
    qValidateMachineTopologies(both.problem, diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].message, L"Each coupled shuttle move must name one transition for each carrier.");
}

TEST(ValidateTopologies, Lookups) {
    TzMachineTopology single;
    single.stationInstances = {gStation(L"S")};
    // With a single station and no transitions every carrier is taken to be there, even one the
    // topology does not list. Once T is added, a carrier needs a transition to touch S, and there
    // is none.
    EXPECT_TRUE(qCarrierTouchesStation(single, L"any", L"S"));
    EXPECT_FALSE(qCarrierTouchesStation(single, L"any", L"T"));
    single.stationInstances.push_back(gStation(L"T"));
    EXPECT_FALSE(qCarrierTouchesStation(single, L"any", L"S"));

    Fixture fixture;
    EXPECT_TRUE(qKnownTopologyCarrier(fixture.problem, L"M1", L"B"));
    EXPECT_FALSE(qKnownTopologyCarrier(fixture.problem, L"M1", L"C"));
    // M2 is in neither the machine manager nor a machine day.
    EXPECT_FALSE(qConfiguredMachineId(fixture.problem, L"M2"));
    // The name is legal for a variable, since override is a keyword only in certain places of a
    // declaration.
    TzMachineMoldCycleOverride override;
    override.machineId = L"M2";
    override.cycleTimes.mounting = gWindow(-1, 5, -1);
    fixture.problem.machineMoldCycleOverrides.push_back(override);
    // An override defines a phase for its own machine only: mounting exists for M2, though M2 is
    // not configured, and not for M1.
    EXPECT_TRUE(qProblemDefinesPhase(fixture.problem, L"M2", Phase::Mounting));
    EXPECT_FALSE(qProblemDefinesPhase(fixture.problem, L"M1", Phase::Mounting));
    TzMoldCycleTimes times;
    times.heating.targetMinutes = 9;
    // Phase None falls back to the heating window, so the 9 set above comes back.
    EXPECT_EQ(gCyclePhaseWindow(times, Phase::None).targetMinutes, 9);
}

}  // namespace
}  // namespace validate_topologies_test
