// The ring model of a synchronized topology and its findings, written through the one writer
// of timeline findings.
#include "scheduler/timing/ring_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ring_checks_test {
namespace {

using P = TzCyclePhase;
using Findings = std::vector<std::pair<std::wstring, std::wstring>>;  // code, reference
// Start of the references in this test, date then machine. It has to agree with the values in
// gTimeline and the machine id in gRing.
const std::wstring K = L"2025-03-04|M1";

// The id is built from both stations, such as B-C, and shows up in finding references. Only the
// target minutes are known; the bounds are -1. All edges share the move id "index", which makes
// them one common move of the ring.
TzTransition gEdge(const wchar_t* from, const wchar_t* to, std::int32_t minutes = 2,
                   TzTimingBasis basis = TzTimingBasis::Measured) {
    TzTransition transition;
    transition.transitionId = std::wstring(from) + L"-" + to;
    transition.fromStationId = from;
    transition.toStationId = to;
    transition.duration = {-1, minutes, -1, basis};
    transition.coupledMoveId = L"index";
    return transition;
}

// Shares are 1000 divided by the number of stations, rounded down: 1000 for one, 500 each for two.
// Three would give 333 each and so only 999 in total.
TzProcessRouteRule gRule(P phase, std::vector<const wchar_t*> stations, TzRouteMode mode = TzRouteMode::OrderedSplit) {
    TzProcessRouteRule rule{phase, mode, {}};
    for (const wchar_t* station : stations)
        rule.steps.push_back({station, 1000 / static_cast<std::int32_t>(stations.size())});
    return rule;
}

// A→B→C→D→A, one carrier, unload D, load A, heating at B, cooling at C.
TzMachineTopology gRing() {
    TzMachineTopology topology;
    topology.machineId = L"M1";
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
    topology.carrierIds = {L"K1"};
    // The cases change edges by position: index 1 is B to C and index 2 is C to D.
    topology.transitions = {gEdge(L"A", L"B"), gEdge(L"B", L"C"), gEdge(L"C", L"D"), gEdge(L"D", L"A")};
    // Cases replace rules by position, so the order matters: 0 demolding, 1 mounting, 2 heating, 3
    // cooling. Cooling must stay last because several cases remove it with pop_back.
    topology.processRouteRules = {gRule(P::Demolding, {L"D"}), gRule(P::Mounting, {L"A"}), gRule(P::Heating, {L"B"}),
                                  gRule(P::Cooling, {L"C"})};
    return topology;
}

TzMachineTimeline gTimeline() {
    TzMachineTimeline timeline;
    timeline.date = L"2025-03-04";
    timeline.machineId = L"M1";
    return timeline;
}

// Order and repeats are kept, so a case also fixes the sequence in which the checks report.
Findings gFindings(const TzMachineTimeline& timeline) {
    Findings findings;
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics)
        findings.emplace_back(diagnostic.code, diagnostic.reference);
    return findings;
}

TEST(SynchronizedRing, AFourStationRing) {
    TzMachineTimeline timeline = gTimeline();
    TzMachineTopology topology = gRing();
    // Given in reverse to show that the ring's carriers come out sorted.
    topology.carrierIds = {L"K2", L"K1"};
    // R1 is named by two edges and listed after R2 here; the ring must hold both resources once,
    // in sorted order.
    topology.transitions[1].movementResourceIds = {L"R2", L"R1"};
    topology.transitions[2].movementResourceIds = {L"R1"};
    // One estimated edge among measured ones is enough to make the basis of the whole index move
    // Estimated.
    topology.transitions[2].duration.basis = TzTimingBasis::Estimated;
    const TzSynchronizedRing ring = gSynchronizedRing(timeline, topology, true);
    EXPECT_TRUE(timeline.diagnostics.empty());
    EXPECT_EQ(timeline.status, TzTimelineStatus::Complete);
    EXPECT_EQ(ring.ringStationIds, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(ring.carrierIds, (std::vector<std::wstring>{L"K1", L"K2"}));
    EXPECT_EQ(ring.indexMinutes, 2);
    EXPECT_EQ(ring.indexBasis, TzTimingBasis::Estimated);
    EXPECT_EQ(ring.moveId, L"index");
    EXPECT_EQ(ring.movementResourceIds, (std::vector<std::wstring>{L"R1", L"R2"}));
    EXPECT_EQ(ring.unloadStationId, L"D");
    EXPECT_EQ(ring.loadStationId, L"A");
    EXPECT_EQ(ring.thermalStepByStation.at(L"C"), (TzThermalStationStep{P::Cooling, 0}));
    // Edges are looked up by the station they leave, and the one leaving D closes the ring at A.
    EXPECT_EQ(ring.transitionByFromStation.at(L"D").toStationId, L"A");
}

TEST(SynchronizedRing, Findings) {
    struct Case {
        const char* name;
        std::function<void(TzMachineTopology&)> change;
        // Decides whether a missing thermal route matters: the same topology without cooling gives
        // no finding when no work is planned and TIMELINE_THERMAL_ROUTE_MISSING when there is
        // some.
        bool qPlannedWork;
        Findings findings;
    };
    const std::vector<Case> cases = {
        {"two rings",
         [](TzMachineTopology& t) {
             // Four edges that form two closed pairs, A with B and C with D: every station has a
             // way on, but no walk visits all four.
             t.transitions = {gEdge(L"A", L"B"), gEdge(L"B", L"A"), gEdge(L"C", L"D"), gEdge(L"D", L"C")};
             t.processRouteRules = {gRule(P::Demolding, {L"A"}), gRule(P::Heating, {L"C"}), gRule(P::Cooling, {L"D"})};
         },
         false,
         {{L"TIMELINE_RING_INVALID", K}}},
        {"an edge refuses two carriers",
         [](TzMachineTopology& t) {
             // The edge admits K2 only, so K1 and K3 give one finding each. The two look the same
             // because the reference names the edge and not the carrier. An empty list, as on the
             // other edges, refuses nobody.
             t.carrierIds = {L"K3", L"K1", L"K2"};
             t.transitions[1].allowedCarrierIds = {L"K2"};
         },
         false,
         {{L"TIMELINE_RING_INVALID", K + L"|B-C"}, {L"TIMELINE_RING_INVALID", K + L"|B-C"}}},
        {"2, 3 and 2 minutes",
         [](TzMachineTopology& t) { t.transitions[1].duration.targetMinutes = 3; },
         false,
         {{L"TIMELINE_INDEX_MOVE_INCONSISTENT", K + L"|index"}}},
        {"no index minutes",
         [](TzMachineTopology& t) {
             // Zero minutes count as an unknown target, not as an instant move. All edges are
             // changed alike, so the check for differing minutes stays quiet.
             for (TzTransition& transition : t.transitions) transition.duration.targetMinutes = 0;
         },
         false,
         {{L"TIMELINE_TARGET_UNKNOWN", K + L"|index"}}},
        {"load station does not follow unload",
         [](TzMachineTopology& t) { t.processRouteRules[1] = gRule(P::Mounting, {L"B"}); },
         false,
         {{L"TIMELINE_SERVICE_SPLIT", K},
          {L"TIMELINE_STATION_THERMAL_AMBIGUOUS", K + L"|B"},
          {L"TIMELINE_PHASE_ORDER_INVALID", K}}},
        {"one service station",
         [](TzMachineTopology& t) { t.processRouteRules[1] = gRule(P::Mounting, {L"D"}); },
         false,
         {}},
        {"heating steps not consecutive",
         [](TzMachineTopology& t) {
             // The ring runs from B to C, so the steps C then B go against it. Cooling is removed
             // next because it sits at C, which would otherwise both heat and cool.
             t.processRouteRules[2] = gRule(P::Heating, {L"C", L"B"});
             t.processRouteRules.pop_back();
         },
         false,
         {{L"TIMELINE_ROUTE_NOT_ADJACENT", K + L"|heating"}, {L"TIMELINE_PHASE_ORDER_INVALID", K}}},
        {"heating as alternatives, with work",
         [](TzMachineTopology& t) {
             // The same backward order as above, but alternatives are reported as such and not
             // checked for adjacency.
             t.processRouteRules[2] = gRule(P::Heating, {L"C", L"B"}, TzRouteMode::Alternatives);
             t.processRouteRules.pop_back();
             // Work is planned in this case, so a cooling route must exist or a second finding
             // would appear; it moves to E to keep C from having two thermal phases.
             t.processRouteRules.push_back(gRule(P::Cooling, {L"E"}));
         },
         true,
         {{L"TIMELINE_ROUTE_ALTERNATIVES", K + L"|heating"}}},
        {"a station heats and cools",
         [](TzMachineTopology& t) { t.processRouteRules[3] = gRule(P::Cooling, {L"B"}); },
         false,
         {{L"TIMELINE_STATION_THERMAL_AMBIGUOUS", K + L"|B"}}},
        {"no cooling route, no work", [](TzMachineTopology& t) { t.processRouteRules.pop_back(); }, false, {}},
        {"no cooling route, with work",
         [](TzMachineTopology& t) { t.processRouteRules.pop_back(); },
         true,
         {{L"TIMELINE_THERMAL_ROUTE_MISSING", K + L"|cooling"}}},
        {"cooling before heating",
         [](TzMachineTopology& t) {
             // Starting from the load station A, the ring reaches B before C, so this swap makes a
             // carrier cool before it heats.
             t.processRouteRules[2] = gRule(P::Heating, {L"C"});
             t.processRouteRules[3] = gRule(P::Cooling, {L"B"});
         },
         false,
         {{L"TIMELINE_PHASE_ORDER_INVALID", K}}},
        {"the unload station also heats",
         [](TzMachineTopology& t) {
             // One change breaks three rules: D already unloads, C lies between B and D, and
             // heating would come again after cooling.
             t.processRouteRules[2] = gRule(P::Heating, {L"B", L"D"});
         },
         false,
         {{L"TIMELINE_STATION_THERMAL_AMBIGUOUS", K + L"|D"},
          {L"TIMELINE_ROUTE_NOT_ADJACENT", K + L"|heating"},
          {L"TIMELINE_PHASE_ORDER_INVALID", K}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an unchanged ring, because the changes replace or remove rules and
        // edges in place.
        TzMachineTopology topology = gRing();
        c.change(topology);
        TzMachineTimeline timeline = gTimeline();
        gSynchronizedRing(timeline, topology, c.qPlannedWork);
        EXPECT_EQ(gFindings(timeline), c.findings) << c.name;
    }
}

TEST(SynchronizedRing, StopsAndSeverities) {
    // A stop set earlier stays; a ring finding is an error, a notSupported one a note.
    TzMachineTimeline timeline = gTimeline();
    // Sets the stop before the ring is checked, as an opening check that ran earlier would.
    oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMELINE_OPENING_MISSING", K + L"|A", L"missing");
    TzMachineTopology topology = gRing();
    topology.transitions = {gEdge(L"A", L"B"), gEdge(L"B", L"A"), gEdge(L"C", L"D"), gEdge(L"D", L"C")};
    // Adds a finding of the notSupported kind beside the broken ring, so that the loop below sees
    // both severities.
    topology.processRouteRules.push_back(gRule(P::PreCooling, {L"X"}, TzRouteMode::Alternatives));
    gSynchronizedRing(timeline, topology, true);
    EXPECT_EQ(timeline.stopCode, L"TIMELINE_OPENING_MISSING");
    EXPECT_EQ(timeline.stopRef, K + L"|A");
    EXPECT_EQ(timeline.status, TzTimelineStatus::NotSupported);
    for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
        const bool qError = diagnostic.code == L"TIMELINE_RING_INVALID";
        EXPECT_EQ(diagnostic.severity, qError ? TzTimingDiagnosticSeverity::Error : TzTimingDiagnosticSeverity::Note)
            << diagnostic.code;
    }

    // Without an earlier stop, the first stopping finding sets it and later ones do not.
    TzMachineTimeline fresh = gTimeline();
    // A Conflict with this code is recorded but does not set the stop, so the code that follows
    // can still become the first one.
    oAddTimelineDiagnostic(fresh, TzTimelineStatus::Conflict, L"OTHER", K, L"not stopping");
    oAddTimelineDiagnostic(fresh, TzTimelineStatus::NotSupported, L"FIRST", K + L"|1", L"stops");
    oAddTimelineDiagnostic(fresh, TzTimelineStatus::Conflict, L"TIMELINE_RING_INVALID", K + L"|2", L"later");
    EXPECT_EQ(fresh.stopCode, L"FIRST");
    EXPECT_EQ(fresh.stopRef, K + L"|1");
    // NotSupported came between two Conflicts and remains at the end, so a later Conflict does not
    // replace it.
    EXPECT_EQ(fresh.status, TzTimelineStatus::NotSupported);
}

TEST(SynchronizedRing, AStationWithoutAWayOnIsALookupFailure) {
    TzMachineTopology topology = gRing();
    // C now leads to E, and no edge leaves E. Following the ring fails at that lookup.
    topology.transitions[2].toStationId = L"E";
    TzMachineTimeline timeline = gTimeline();
    // This topology ends in an exception and not in a finding, so a caller cannot learn of it from
    // the timeline's diagnostics.
    EXPECT_THROW(gSynchronizedRing(timeline, topology, false), std::out_of_range);
}

}  // namespace
}  // namespace ring_checks_test
