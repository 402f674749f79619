// The process clocks of machine days: grid and projected states, over-heating and idle oven
// minutes, and every finding sentence for machine M1 on 2026-09-01 with window 06:00 to 20:00.
#include "scheduler/timing/machine_day_clocks.h"

#include <gtest/gtest.h>

namespace machine_day_clocks_test {
namespace {

const std::wstring kDate = L"2026-09-01";
using P = TzCyclePhase;

// Holds the inputs of one clock build. The constructor sets up just the day's configuration with
// two arms. Ring, Day and Timeline add the topology, the planned day and the projection when a
// test calls them, so leaving a call out is how a test states that the piece is absent. Clock
// reads whatever is there at that moment and therefore has to come last.
struct ClockFixture {
    TzProblem problem;
    TzFactoryScheduleCand candidate;

    ClockFixture() {
        TzMachineDayConfig config;
        config.date = kDate;
        config.machineId = L"M1";
        // 06:00 and 20:00 in minutes of the day. The window of 840 minutes is what the expected
        // cycle times are divided from, such as 840 / 8 = 105.
        config.machineDayStartMinute = 360;
        config.machineDayEndMinute = 1200;
        for (const std::wstring arm : {L"A1", L"A2"}) {
            TzMachineArm record;
            record.armId = arm;
            config.arms.push_back(record);
        }
        problem.machineDayConfigs.push_back(config);
    }
    TzMachineDayConfig& Config() { return problem.machineDayConfigs[0]; }
    // A synchronized ring S1→S2→S3→S4 (heat at S2 and S3, service at S1) with transitions of
    // `index` minutes.
    TzMachineTopology& Ring(std::int32_t index = 2) {
        // Each call adds another topology, and the returned reference points into the vector, so
        // call this once per fixture and change the topology through the reference.
        TzMachineTopology topology;
        topology.machineId = L"M1";
        topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
        topology.carrierIds = {L"A1", L"A2"};
        for (int i = 1; i <= 4; ++i) {
            const std::wstring from = L"S" + std::to_wstring(i);
            // The remainder closes the ring: for i = 4 it gives 4 % 4 + 1 = 1, so the last
            // transition runs from S4 to S1.
            const std::wstring to = L"S" + std::to_wstring(i % 4 + 1);
            topology.stationInstances.push_back({from, {i == 2 || i == 3 ? TzStationCapability::Heat
                                                                          : TzStationCapability::Load}, 1});
            TzTransition transition;
            transition.transitionId = from + L"-" + to;
            transition.fromStationId = from;
            transition.toStationId = to;
            // Just the target is known. A full turn takes four transitions, so the default costs 8
            // minutes of indexing and an index of 6 costs 24.
            transition.duration = {-1, index, -1, TzTimingBasis::Measured};
            topology.transitions.push_back(transition);
        }
        // The shares of a route are thousandths and add up to 1000 for each phase, so heating is
        // split evenly between S2 and S3.
        topology.processRouteRules = {{P::Heating, TzRouteMode::OrderedSplit, {{L"S2", 500}, {L"S3", 500}}},
                                      {P::Cooling, TzRouteMode::OrderedSplit, {{L"S4", 1000}}},
                                      {P::Mounting, TzRouteMode::OrderedSplit, {{L"S1", 1000}}}};
        problem.machineTopologies.push_back(topology);
        return problem.machineTopologies.back();
    }
    // Creates the planned day on first use and returns the same one afterwards, so a case can set
    // the bound reading and the arm bounds in separate calls.
    TzMachineDay& Day() {
        if (candidate.machineDays.empty()) {
            candidate.machineDays.push_back({});
            candidate.machineDays[0].date = kDate;
            candidate.machineDays[0].machineId = L"M1";
        }
        return candidate.machineDays[0];
    }
    // Also created once. It is marked drained with an end offset of 0, so by default it stands for
    // a projection that reached its end, and a test adds lanes, shots or dwells as needed.
    TzMachineTimeline& Timeline() {
        if (candidate.timelines.empty()) {
            TzMachineTimeline timeline;
            timeline.date = kDate;
            timeline.machineId = L"M1";
            timeline.originDate = kDate;
            timeline.qDrained = true;
            timeline.endOffset = 0;
            candidate.timelines.push_back(timeline);
        }
        return candidate.timelines[0];
    }
    // Returns a copy of the first clock, so later changes to the fixture do not reach it. If the
    // build gives no clock, at() throws and the test fails without reading past the end.
    TzMachineDayClock Clock() { return gBuildMachineDayClocks(problem, candidate).at(0); }
};

// Sets just the limit and its kind. The refused cycle and the witness shot keep their defaults,
// and the window-bound case fills them in because its sentence names them.
TzArmCycleBound gBound(const std::wstring& arm, std::int32_t limit, TzCyclesBound kind) {
    TzArmCycleBound bound;
    bound.armId = arm;
    bound.cycleLimit = limit;
    bound.cyclesBound = kind;
    return bound;
}

TEST(MachineDayClockFindings, EverySentenceOfTheDay) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so a case can change
        // nothing but the fixture it is given.
        void (*change)(ClockFixture&);
        std::wstring code;  // empty: no finding at all
        std::wstring message;
    };
    const std::vector<Case> cases = {
        {"closed stations",
         [](ClockFixture& f) {
             // Both conditions are needed for this sentence: the day is closed, and stations on
             // the ring are stated closed. It lists S2 and S4, the two stations marked
             // unavailable.
             f.Ring();
             f.Config().qAvailable = false;
             f.Config().stationAvailability = {{L"S2", false}, {L"S4", false}};
         },
         L"PROCESS_CLOCK_STATION_CLOSED",
         L"M1 on 2026-09-01 is closed: its arms index through S2, S4, which the day states closed."},
        {"no topology", [](ClockFixture& f) { f.Config().declaredTurnsPerArm = 8; }, L"PROCESS_CLOCK_NO_TOPOLOGY",
         L"M1 on 2026-09-01 has no stations described, so its minutes follow the cycle time of 105 min estimated "
         L"from 8 turns a day; if it is a fixed-arm machine, describing its stations would let the plan time each "
         L"arm."},
        {"coupled pair",
         [](ClockFixture& f) {
             // The ring is otherwise the usual one, so the dispatch mode alone causes the finding.
             // The 90 minutes are declared, hence "declared cycle time" where a time worked out
             // from a count is called "estimated".
             f.Ring().dispatchMode = TzDispatchMode::CoupledPair;
             f.Config().nominalCycleMinutes = 90;
         },
         L"PROCESS_CLOCK_MECHANICS_UNSUPPORTED",
         L"M1 on 2026-09-01 dispatches its arms as a coupled pair, which the projector does not support yet, so its "
         L"minutes follow the declared cycle time of 90 min."},
        {"no timeline", [](ClockFixture& f) { f.Ring(); }, L"PROCESS_CLOCK_NOT_PROJECTED",
         L"M1 on 2026-09-01 could not be projected to the end of the day (no timeline), so its minutes follow no "
         L"grid because no cycle time or count is declared."},
        {"stopped reading",
         [](ClockFixture& f) {
             // No timeline is added, so the minutes fall back to the slot count: 840 / 6 = 140.
             // The reason in brackets is taken from the stopped reading, its code first and then
             // its reference.
             f.Ring();
             f.Config().cycleSlotCount = 6;
             f.Day().boundReading = {TzBoundReadingState::Stopped, L"TIMELINE_SERVICE_UNKNOWN", L"x|service|2|mounting"};
             // Bounds of both kinds are listed here as existing limits. With a timeline and no
             // stopped reading, the same two kinds raise nothing, as a later case checks.
             f.Day().armCycleBounds = {gBound(L"A1", 5, TzCyclesBound::Grid), gBound(L"A2", 6, TzCyclesBound::LateCopy)};
         },
         L"PROCESS_CLOCK_NOT_PROJECTED",
         L"M1 on 2026-09-01 could not be projected to the end of the day (TIMELINE_SERVICE_UNKNOWN: "
         L"x|service|2|mounting), so its minutes follow the cycle time of 140 min estimated from 6 turns a day; the "
         L"latest reading established no new window bound, and the arms retain their existing limits (A1 5, A2 6)."},
        {"cap bound",
         [](ClockFixture& f) {
             f.Ring();
             f.Timeline();
             f.Day().armCycleBounds = {gBound(L"A1", 5, TzCyclesBound::Cap)};
         },
         L"PROCESS_CLOCK_CAP_BOUND", L"M1 arm A1 is limited through cycle 5 on 2026-09-01, the declared cap."},
        {"window bound",
         [](ClockFixture& f) {
             f.Ring();
             f.Timeline();
             // The arm that is limited and the arm that runs late differ: A1 is held at 5 because
             // a sixth cycle would push a shot of A2 past the window. The sentence takes arm and
             // cycle from the witness, whose id ends in A2 and 4, and 1240 minutes is 20 * 60 +
             // 40, or 20:40.
             TzArmCycleBound bound = gBound(L"A1", 5, TzCyclesBound::Window);
             bound.refusedCycleIndex = 6;
             bound.witnessShotId = L"scheduled|c|2026-09-01|M1|A2|4";
             bound.witnessEndMinuteOfDay = 1240;
             f.Day().armCycleBounds = {bound};
         },
         L"PROCESS_CLOCK_WINDOW_BOUND",
         L"M1 arm A1 is limited through cycle 5 on 2026-09-01: adding cycle 6 made A2's cycle 4 end at 20:40, after "
         L"the 20:00 window."},
        {"grid and late-copy bounds",
         [](ClockFixture& f) {
             // These two kinds of bound are not worth a sentence of their own once the day is
             // projected, so the whole list must stay empty.
             f.Ring();
             f.Timeline();
             f.Day().armCycleBounds = {gBound(L"A1", 5, TzCyclesBound::Grid), gBound(L"A2", 5, TzCyclesBound::LateCopy)};
         },
         L"", L""},
        {"projected cycle past the window",
         [](ClockFixture& f) {
             f.Ring();
             f.Config().cycleSlotCount = 7;
             TzMachineTimeline& timeline = f.Timeline();
             timeline.lanes.push_back({L"A1", {}, {}});
             // Cycle numbers start at 1 and positions at 0, so position 6 below is cycle 7. It
             // alone becomes a real shot, tied to the projected shot by the id s7.
             for (std::int32_t k = 1; k <= 7; ++k)
                 timeline.lanes[0].cycleSpans.push_back({kDate, k, TzCycleSpanKind::Nominal, {}, {}, {}, {}});
             timeline.lanes[0].cycleSpans[6].kind = TzCycleSpanKind::Shot;
             timeline.lanes[0].cycleSpans[6].shotId = L"s7";
             TzProjectedArmShot shot;
             shot.shotId = L"s7";
             shot.carrierId = L"A1";
             shot.hasSourceCycle = true;
             shot.cycleIndex = 7;
             shot.beginOffset = 1100;
             // The timeline's origin is left at its default, and the offset 1215 is expected to
             // read as 20:15, a quarter of an hour after the window ends at 1200.
             shot.endOffset = 1215;
             timeline.projectedShots.push_back(shot);
         },
         L"PROCESS_CLOCK_WINDOW_EXCEEDED",
         L"M1 arm A1 on 2026-09-01: cycle 7 ends at 20:15, after the working window's end at 20:00."},
        {"count not reproducible",
         [](ClockFixture& f) {
             // Four transitions of 6 minutes take 24, more than the 20 minutes declared for a
             // whole cycle, so nothing is left for the stations.
             f.Ring(6);
             f.Timeline();
             f.Config().nominalCycleMinutes = 20;
         },
         L"PROCESS_CLOCK_COUNT_NOT_REPRODUCIBLE",
         L"M1 on 2026-09-01 cannot run the declared cycle time of 20 min with its 4 stations (20 min per arm cycle "
         L"leaves no time at the stations after 24 min of indexing); no timing was estimated from that declaration."},
        {"slot count alone", [](ClockFixture& f) {
             // Same slow ring, but the time now comes from a count: 840 / 1 = 840 minutes leaves
             // ample room beside 24 minutes of indexing, so there is no finding.
             f.Ring(6);
             f.Timeline();
             f.Config().cycleSlotCount = 1;
         },
         L"", L""},
        {"profile estimated",
         [](ClockFixture& f) {
             f.Ring();
             f.Timeline();
             f.Config().declaredTurnsPerArm = 8;
             // The molds are added as MB, MA here and in the load below, while the sentence
             // expects MA, MB. The names must therefore be sorted, not taken in load order.
             for (const std::wstring mold : {L"MB", L"MA"}) {
                 TzMoldCycleRecipe recipe;
                 recipe.moldId = mold;
                 for (TzDurationWindow* window : {&recipe.cycleTimes.chargeAndClose, &recipe.cycleTimes.demolding,
                                                  &recipe.cycleTimes.mounting, &recipe.cycleTimes.unmounting})
                     *window = {-1, 3, -1, TzTimingBasis::Measured};
                 // Just these two windows are derived from the count. The four service windows are
                 // measured, so the sentence lists cooling and heating and no service phase.
                 recipe.cycleTimes.heating = {-1, 20, -1, TzTimingBasis::DerivedFromCount};
                 recipe.cycleTimes.cooling = {-1, 25, -1, TzTimingBasis::DerivedFromCount};
                 f.problem.moldCycleRecipes.push_back(recipe);
             }
             TzArmLoad load;
             load.armId = L"A1";
             load.moldQtys = {{L"MB", 1, {}, false}, {L"MA", 1, {}, false}};
             f.Day().cycleSlots = {{1, {load}}};
         },
         L"PROCESS_PROFILE_ESTIMATED",
         L"Timing for MA, MB on M1 on 2026-09-01 is estimated from 8 turns a day (cooling 25 min, heating 20 min); "
         L"estimated service work is not priced, so supply measured or approved values to replace these estimates."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one case's ring, timeline or bounds out of the next.
        ClockFixture f;
        c.change(f);
        const TzMachineDayClock clock = f.Clock();
        if (c.code.empty()) {
            // The text after << is evaluated only when the check fails, and then the list has at
            // least one entry, so reading the first is valid.
            EXPECT_TRUE(clock.diagnostics.empty()) << clock.diagnostics[0].message.gText();
            continue;
        }
        // Other findings may stand beside the expected one, so it is looked up by its code. A case
        // that must raise nothing is handled above by testing the whole list.
        const auto found = std::find_if(clock.diagnostics.begin(), clock.diagnostics.end(),
                                        [&](const TzDiagnostic& d) { return d.code == c.code; });
        // Must be an ASSERT: the lines below read through the iterator, which would be the end of
        // the list if nothing was found.
        ASSERT_NE(found, clock.diagnostics.end()) << (clock.diagnostics.empty() ? L"" : clock.diagnostics[0].message.gText());
        EXPECT_EQ(found->message, c.message);
        EXPECT_EQ(found->ref, L"2026-09-01|M1");
    }
}

TEST(MachineDayClocks, GridStatesAndAnUnplannedOpenDay) {
    struct Case {
        std::int32_t nominal, turns, slots;
        TzClockTimingState state;
        std::int32_t pitch;
    };
    // Zero means not declared. Six slots alone give 840 / 6 = 140 as a derived time. When all
    // three are set, the declared 90 wins over 840 / 8 = 105 and over 140.
    for (const Case& c : std::vector<Case>{{0, 0, 0, TzClockTimingState::Unknown, 0},
                                           {0, 0, 6, TzClockTimingState::Derived, 140},
                                           {90, 8, 6, TzClockTimingState::Nominal, 90}}) {
        ClockFixture f;
        f.Config().nominalCycleMinutes = c.nominal;
        f.Config().declaredTurnsPerArm = c.turns;
        f.Config().cycleSlotCount = c.slots;
        const TzMachineDayClock clock = f.Clock();
        EXPECT_EQ(clock.gridTimingState, c.state);
        EXPECT_EQ(clock.timingState, c.state);
        EXPECT_EQ(clock.pitchMinutes, c.pitch);
        ASSERT_EQ(clock.armClocks.size(), 2u);
        // The number of cycles follows the slots and not the turns: the last row declares 8 turns
        // but expects 6 cycles on each arm.
        EXPECT_EQ(clock.armClocks[1].clockCycles.size(), static_cast<std::size_t>(c.slots));
        // With no planned day and no timeline there is nothing to over-heat, so 0 is a known value
        // here, whereas idle oven minutes stay unknown.
        EXPECT_TRUE(clock.qOverHeatingKnown);
        EXPECT_EQ(clock.overHeatingMinutes, 0);
        EXPECT_FALSE(clock.qIdleOvenKnown);
    }
    // A closed day stays unknown even with a ring and a finished timeline, so closure takes
    // priority over the projection. Its over-heating is unknown too, unlike the open day without a
    // plan above.
    ClockFixture closed;
    closed.Ring();
    closed.Timeline();
    closed.Config().qAvailable = false;
    const TzMachineDayClock clock = closed.Clock();
    EXPECT_EQ(clock.timingState, TzClockTimingState::Unknown);
    EXPECT_FALSE(clock.qOverHeatingKnown);
    EXPECT_FALSE(clock.qIdleOvenKnown);
    EXPECT_FALSE(clock.qOpen);

    // An incomplete status alone does not discard the projection: the timeline is still marked
    // drained, and the clock counts as projected.
    ClockFixture incomplete;
    incomplete.Ring();
    incomplete.Timeline().status = TzTimelineStatus::Incomplete;
    EXPECT_EQ(incomplete.Clock().timingState, TzClockTimingState::Projected);
}

TEST(MachineDayClocks, IdleOvenMinutesInsideTheWindow) {
    ClockFixture f;
    f.Ring();
    f.Config().machineDayStartMinute = 480;
    f.Config().machineDayEndMinute = 1080;
    TzMachineTimeline& timeline = f.Timeline();
    // Offsets count from 07:00, an hour before the window opens at 480. The first dwell, 30 to 80,
    // is thus 450 to 500 on the day's clock, and its first 30 minutes fall outside.
    timeline.originMinuteOfDay = 420;
    // Heating station S2 holds a shot from 450 to 500 (20 minutes inside the window) and from
    // 600 to 680; S3 only holds an idle carrier.
    TzDwellPosition busy{L"A1", L"S2", L"shot", L"shot", {}, true, 0, 0};
    // The empty shot id is what makes this carrier idle. It stands at a heating station
    // throughout, and that station still counts as unused.
    TzDwellPosition idle{L"A2", L"S3", L"", L"", {}, true, 0, 0};
    timeline.dwells = {{L"d1", 1, 30, 80, true, {busy, idle}}, {L"d2", 2, 180, 260, true, {busy, idle}}};
    const TzMachineDayClock clock = f.Clock();
    EXPECT_TRUE(clock.qIdleOvenKnown);
    // The window has 600 minutes. S2 is busy for 20 + 80 of them and so idle for 500, and S3 is
    // idle for all 600. The result is the sum over the heating stations, so it can exceed the
    // length of the window.
    EXPECT_EQ(clock.idleOvenMinutes, 500 + 600);
}

// Exposure excesses of planned and opening shots on arms A1 and A2; MX is approved with a
// measured 40-minute heating maximum, MY only estimated with 25 minutes of cooling.
TEST(MachineDayClocks, ExposureFindingsAreGroupedByArmPhaseAndApproval) {
    ClockFixture f;
    f.Ring();
    for (const auto& [mold, standing] : std::vector<std::pair<std::wstring, TzProcessStanding>>{
             {L"MX", TzProcessStanding::Approved}, {L"MY", TzProcessStanding::Conditional}}) {
        TzMoldCycleRecipe recipe;
        recipe.moldId = mold;
        recipe.standing = standing;
        f.problem.moldCycleRecipes.push_back(recipe);
    }
    // The two bases matter as much as the maxima: going over a measured maximum of an approved
    // mold is "exceeded", while going over an estimated one is only "uncertified".
    const TzDurationWindow heat{-1, 30, 40, TzTimingBasis::Measured};
    const TzDurationWindow cool{-1, 20, 25, TzTimingBasis::Estimated};
    // Makes a shot with a single phase, so each shot can give at most one excess. Cycle 0 stands
    // for a mold already mounted at the opening, which has no source cycle.
    auto shot = [](const std::wstring& arm, std::int32_t cycle, P phase, std::int64_t minutes,
                   std::vector<TzPhaseSource> sources) {
        TzProjectedArmShot s;
        s.shotId = arm + L"|" + std::to_wstring(cycle);
        s.carrierId = arm;
        s.hasSourceCycle = cycle > 0;
        s.cycleIndex = cycle;
        s.thermalRequirements = {{phase, true, 0, -1, -1, TzTimingBasis::Measured, std::move(sources)}};
        s.exposures = {{phase, minutes, true, true, TzTimelineStatus::Complete}};
        return s;
    };
    TzMachineTimeline& timeline = f.Timeline();
    // The first two shots share arm, phase, mold and standing, so they become one finding that
    // counts 2 cycles and quotes the longer exposure, 47. The third differs just in its estimated
    // basis and is reported apart. The fourth has two maxima for MY, 25 and 24, and is held to the
    // lower one.
    timeline.projectedShots = {
        shot(L"A2", 3, P::Heating, 44, {{L"MX", heat}}),
        shot(L"A2", 5, P::Heating, 47, {{L"MX", heat}}),
        shot(L"A2", 6, P::Heating, 45, {{L"MX", {-1, 30, 40, TzTimingBasis::Estimated}}}),
        shot(L"A1", 2, P::Cooling, 31, {{L"MY", cool}, {L"MY", {-1, 20, 24, TzTimingBasis::Estimated}}}),
        shot(L"A1", 0, P::Heating, 52, {{L"MX", heat}}),
    };
    std::vector<std::pair<std::wstring, std::wstring>> findings;
    // The clock is a temporary, but looping over its member keeps the whole object alive until the
    // loop ends. The filter leaves out findings that are not about exposure.
    for (const TzDiagnostic& d : f.Clock().diagnostics)
        if (d.code.find(L"EXPOSURE") != std::wstring::npos) findings.emplace_back(d.code, d.message);
    // The order is part of the check and is not that of the shots: A1's cooling comes first
    // although it was added fourth. The opening excess stands last and is uncertified, although MX
    // is approved and its maximum measured, because opening work is not held against the plan.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED",
         L"M1 arm A1 on 2026-09-01: cycle 2 cools 31 min, above MY's 24-minute maximum (estimated, standing "
         L"conditional)."},
        {L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED",
         L"M1 arm A2 on 2026-09-01: cycle 6 heats 45 min, above MX's 40-minute maximum (estimated, standing "
         L"approved)."},
        {L"PROCESS_CLOCK_EXPOSURE_EXCEEDED",
         L"M1 arm A2 on 2026-09-01: 2 cycles heat 47 min, above MX's approved 40-minute maximum."},
        {L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED",
         L"M1 arm A1 on 2026-09-01: the mold mounted at the opening heats 52 min, above MX's approved 40-minute "
         L"maximum during the plan's first cycles; opening work is reported, not refused."},
    };
    EXPECT_EQ(findings, expected);
}

}  // namespace
}  // namespace machine_day_clocks_test
