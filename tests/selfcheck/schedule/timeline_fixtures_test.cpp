// The timeline suite's ring problem, its loads and its end check, the frame that guards each
// scenario, and the checked lookups that name what was missing.
#include "selfcheck/schedule/timeline/timeline_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timeline/timeline_suite.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "support/captured_stream.h"

namespace zarncli {
namespace timeline_fixtures_test {
namespace {

// Tables of expected values are held against the ring problem that the fixture builds, once cold
// with three stations and once warm with four. The later tests use that problem or small hand-made
// timelines and scenarios to check the loads, the end check, the frame that turns exceptions into
// record lines, and the checked lookups. The scenario functions exist only to be run by the frame,
// each ending in a different way.
struct TqRingCase {
    std::int32_t stations;
    // In the warm row every carrier opens ready and has one seen mold copy. In the cold row no
    // carrier has an active shot and the seen lists are empty.
    bool warm;
    // Listed in ring order. The same index k also selects the station's capabilities, the
    // transition that leaves it and the carrier that opens there, so these lists must stay the
    // same length and order.
    std::vector<std::wstring> stationIds;
    std::vector<std::vector<TzStationCapability>> capabilities;
    std::vector<std::wstring> transitions;
    std::vector<TzCarrierOpeningState> openings;
    std::vector<std::vector<std::wstring>> seen;  // per carrier, in order
    // The numbers of the steps add up to 1000 in both rows: 1000 for one oven, 500 and 500 for
    // two.
    std::vector<TzProcessRouteStep> heating;
};

// The three capability lists have to stay above kRingCases, which copies them. Objects at
// namespace scope are initialized in the order of their definition, so a table placed first would
// copy vectors that are not yet constructed.
const std::vector<TzStationCapability> kService = {TzStationCapability::Load, TzStationCapability::Unload,
                                                   TzStationCapability::ToolChange};
const std::vector<TzStationCapability> kHeat = {TzStationCapability::Heat};
const std::vector<TzStationCapability> kCool = {TzStationCapability::Cool};

const TqRingCase kRingCases[] = {
    {3,
     false,
     {L"SERVICE", L"OVEN", L"COOLER"},
     {kService, kHeat, kCool},
     {L"SERVICE-TO-OVEN", L"OVEN-TO-COOLER", L"COOLER-TO-SERVICE"},
     {{L"A", L"SERVICE", TzOpeningShotState::NoActiveShot},
      {L"B", L"OVEN", TzOpeningShotState::NoActiveShot},
      {L"C", L"COOLER", TzOpeningShotState::NoActiveShot}},
     {{}, {}, {}},
     {{L"OVEN", 1000}}},
    {4,
     true,
     {L"SERVICE", L"OVEN-1", L"OVEN-2", L"COOLER"},
     {kService, kHeat, kHeat, kCool},
     {L"SERVICE-TO-OVEN-1", L"OVEN-1-TO-OVEN-2", L"OVEN-2-TO-COOLER", L"COOLER-TO-SERVICE"},
     {{L"A", L"SERVICE", TzOpeningShotState::ReadyForService},
      {L"B", L"OVEN-1", TzOpeningShotState::ReadyForStationWork},
      {L"C", L"OVEN-2", TzOpeningShotState::ReadyForStationWork},
      {L"D", L"COOLER", TzOpeningShotState::ReadyForStationWork}},
     {{L"M1-01"}, {L"M1-02"}, {L"M1-03"}, {L"M1-04"}},
     {{L"OVEN-1", 500}, {L"OVEN-2", 500}}},
};

TEST(TimelineFixtures, TheRingProblemHasItsStationsCarriersOpeningsAndSeenLines) {
    for (const TqRingCase& c : kRingCases) {
        SCOPED_TRACE(c.stations);
        const TzProblem problem = gTimelineTestProblem(c.stations, c.warm);
        EXPECT_EQ(problem.firstDate, L"2026-09-07");
        EXPECT_EQ(problem.lastDate, L"2026-09-07");
        EXPECT_EQ(problem.editPolicy, (TzEditPolicy{480, 1080}));

        // An assertion and not an expectation, because the next line takes element 0: on a wrong
        // size the test has to stop here. The size checks before the other indexed reads do the
        // same.
        ASSERT_EQ(problem.machineDayConfigs.size(), 1u);
        const TzMachineDayConfig& config = problem.machineDayConfigs[0];
        EXPECT_EQ(config.machineId, L"X");
        EXPECT_EQ(config.date, L"2026-09-07");
        EXPECT_EQ(config.cycleSlotCount, 8);
        EXPECT_EQ(config.carrierOpeningStates, c.openings);
        ASSERT_EQ(config.arms.size(), c.openings.size());
        // Arms and openings have to agree in order as well as in content, since both are read with
        // the same k.
        for (std::size_t k = 0; k < config.arms.size(); ++k) {
            EXPECT_EQ(config.arms[k].armId, c.openings[k].carrierId);
            EXPECT_EQ(config.arms[k].armIndex, 0);
            EXPECT_EQ(config.arms[k].armType, L"");
            EXPECT_TRUE(config.arms[k].qAvailable);
        }

        ASSERT_EQ(problem.machineTopologies.size(), 1u);
        const TzMachineTopology& topology = problem.machineTopologies[0];
        EXPECT_EQ(topology.machineId, L"X");
        EXPECT_EQ(topology.dispatchMode, TzDispatchMode::SynchronizedIndex);
        EXPECT_EQ(topology.movementResources, (std::vector<TzMovementResource>{{L"INDEX", 1}}));
        ASSERT_EQ(topology.stationInstances.size(), c.stationIds.size());
        ASSERT_EQ(topology.transitions.size(), c.transitions.size());
        for (std::size_t k = 0; k < c.stationIds.size(); ++k) {
            // The number of carrier ids has not been asserted, so at() is used here: a short list
            // throws instead of being read past its end.
            EXPECT_EQ(topology.carrierIds.at(k), c.openings[k].carrierId);
            EXPECT_EQ(topology.stationInstances[k], (TzStationInstance{c.stationIds[k], c.capabilities[k], 1}));
            const TzTransition& transition = topology.transitions[k];
            EXPECT_EQ(transition.transitionId, c.transitions[k]);
            EXPECT_EQ(transition.fromStationId, c.stationIds[k]);
            // The modulo closes the ring. With three stations, k = 2 gives (2 + 1) % 3 = 0, so the
            // last transition leads from COOLER back to SERVICE.
            EXPECT_EQ(transition.toStationId, c.stationIds[(k + 1) % c.stationIds.size()]);
            EXPECT_EQ(transition.duration, (TzDurationWindow{2, 2, 2, TzTimingBasis::Standard}));
            EXPECT_EQ(transition.movementResourceIds, std::vector<std::wstring>{L"INDEX"});
            EXPECT_TRUE(transition.allowedCarrierIds.empty());
            // All transitions carry the same coupled move id and the same single movement
            // resource, whichever stations they join.
            EXPECT_EQ(transition.coupledMoveId, L"TURRET");
        }
        for (const TzProcessRouteRule& rule : topology.processRouteRules) {
            // Only heating depends on the number of ovens, so rules of other phases are passed
            // over.
            if (rule.phase == TzCyclePhase::Heating) {
                EXPECT_EQ(rule.steps, c.heating);
            }
        }

        // One seen line per carrier and none of the timing problem's.
        ASSERT_EQ(problem.productionLog.size(), c.seen.size());
        for (std::size_t k = 0; k < c.seen.size(); ++k) {
            const TzProductionLogLine& line = problem.productionLog[k];
            EXPECT_EQ(line.kind, L"moldCopies");
            EXPECT_EQ(line.event, L"seen");
            EXPECT_EQ(line.date, L"2026-09-07");
            EXPECT_EQ(line.machineId, L"X");
            EXPECT_EQ(line.armId, c.openings[k].carrierId);
            // A cold carrier still has its log line, but with an empty list of copies. The number
            // of lines therefore equals the number of carriers in both rows.
            EXPECT_EQ(line.moldInstanceIds, c.seen[k]);
        }

        ASSERT_EQ(problem.moldCycleRecipes.size(), 2u);
        for (const TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
            EXPECT_EQ(recipe.cycleTimes.heating, (TzDurationWindow{12, 12, 12, TzTimingBasis::Standard}));
            EXPECT_EQ(recipe.cycleTimes.cooling, (TzDurationWindow{18, 18, 18, TzTimingBasis::Standard}));
            // Mounting is expected with the Default basis, unlike heating and cooling, which are
            // Standard.
            EXPECT_EQ(recipe.cycleTimes.mounting, (TzDurationWindow{6, 6, 6, TzTimingBasis::Default}));
        }
    }
}

TEST(TimelineFixtures, LoadsGoOnArmAOrEveryArmAndEveryDayGetsEightSlots) {
    const TzProblem problem = gTimelineTestProblem(3, false);
    const struct {
        std::int32_t cycles;
        bool allArms;
        std::vector<std::wstring> loads;  // "<cycle>:<arm>" in slot order, then load order
    } cases[] = {
        {0, false, {}},
        {2, false, {L"1:A", L"2:A"}},
        {2, true, {L"1:A", L"1:B", L"1:C", L"2:A", L"2:B", L"2:C"}},
    };
    for (const auto& c : cases) {
        TzFactoryScheduleCand candidate;
        TzMachineDay day;
        // A day that is already in the candidate, one day before the problem's date and with 3
        // slots instead of 8. It shows that the helper also resets the slot count of days it did
        // not add, even when it is asked for 0 cycles.
        day.date = L"2026-09-06";
        day.machineId = L"X";
        day.cycleSlotCount = 3;
        candidate.machineDays.push_back(day);
        oTimelineTestLoads(candidate, problem, c.cycles, c.allArms);

        std::vector<std::wstring> loads;
        for (const TzMachineDay& each : candidate.machineDays) {
            EXPECT_EQ(each.cycleSlotCount, 8) << c.cycles;
            for (const TzCycleSlot& slot : each.cycleSlots)
                for (const TzArmLoad& load : slot.armLoads) {
                    // Cycle indexes start at 1. Two cycles on all arms give 2 * 3 = 6 entries,
                    // with the three arms of cycle 1 before those of cycle 2.
                    loads.push_back(std::to_wstring(slot.cycleIndex) + L":" + load.armId);
                    // Checked for each load, so the day that was there before must stay without
                    // loads.
                    EXPECT_EQ(each.date, L"2026-09-07");
                    EXPECT_EQ(load.moldQtys.at(0).moldId, L"M1");
                    EXPECT_EQ(load.moldQtys.at(0).qty, 1);
                }
        }
        EXPECT_EQ(loads, c.loads) << c.cycles << c.allArms;
        // Zero cycles add no day. Otherwise a single new day takes all the cycles, which makes two
        // with the earlier one.
        EXPECT_EQ(candidate.machineDays.size(), c.cycles == 0 ? 1u : 2u);
    }
}

TEST(TimelineFixtures, AnEndCheckReportsAndPrintsWhatTheTimelineProved) {
    TzMachineTimeline timeline;
    timeline.date = L"2026-09-07";
    timeline.machineId = L"X";
    // Only the sizes matter: the printed line gives the number of dwells and moves, so default
    // elements are enough.
    timeline.dwells.resize(2);
    timeline.moves.resize(1);
    // Without an end the check stands in -1, which gives two lines: one for the missing proof and
    // one for the difference from 288. The last row's 2147483688 lies 41 above the largest signed
    // 32-bit value, so an end narrowed to 32 bits would be seen in the printed line.
    const struct {
        std::optional<std::int64_t> end;
        std::int64_t expected;
        std::vector<std::wstring> errors;
        std::wstring line;
    } cases[] = {
        {288, 288, {}, L"  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=2, commonMoves=1\n"},
        {std::nullopt,
         288,
         {L"proved end: expected true, got false", L"projected end: expected 288, got -1"},
         L"  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=-1, dwells=2, commonMoves=1\n"},
        {2147483688, 2147483688, {},
         L"  timeline: 2026-09-07|X, expectedEnd=2147483688, actualEnd=2147483688, dwells=2, commonMoves=1\n"},
    };
    for (const auto& c : cases) {
        // The one timeline is reused and only its end changes, so dwells=2 and commonMoves=1 hold
        // for all the rows.
        timeline.endOffset = c.end;
        TqCliErrorList errors;
        std::wstring printed;
        {
            zarntest::TqCapturedWideStream captured(std::wcout);
            oExpectTimelineEnd(timeline, c.expected, errors);
            // The text has to be taken before the block ends, because the capture object does not
            // outlive it.
            printed = captured.gText();
        }
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(printed, c.line);
    }
}

void oPassingScenario(TqCliErrorList&) {}
void oFailingScenario(TqCliErrorList& errors) { errors.push_back(L"check: expected 1, got 2"); }
// The lookup in the empty list throws between the two pushes. The frame must keep the first line,
// add one for the exception and never see the last.
void oThrowingScenario(TqCliErrorList& errors) {
    errors.push_back(L"first check: expected 1, got 2");
    const std::vector<int> none;
    gTimelineTestAt(none, 0);
    errors.push_back(L"never reached");
}
void oKeyThrowingScenario(TqCliErrorList&) {
    const std::map<std::wstring, int> none;
    gTimelineTestAt(none, std::wstring(L"A"));
}
// An int is not derived from std::exception, so a handler for standard exceptions does not match
// it.
void oForeignThrowingScenario(TqCliErrorList&) { throw 7; }

TEST(TimelineSuiteFrame, AStandardExceptionIsOneLineOfItsScenarioAndTheNextScenarioRuns) {
    // Throwing and other scenarios alternate, so a frame that stopped at an exception, or carried
    // its lines into the next record, would fail.
    const std::vector<TqTimelineTestScenario> scenarios = {
        {L"throws", oThrowingScenario},
        {L"passes", oPassingScenario},
        {L"key", oKeyThrowingScenario},
        {L"fails", oFailingScenario},
    };
    const std::vector<TqCliScheduleTestResult> results = gRunTimelineTestScenarios(scenarios);
    ASSERT_EQ(results.size(), 4u);
    // Names are the scenario's title behind "M2c ". A record is ok only when its error list is
    // empty, and an exception adds "exception: " with its text after the lines already collected.
    const struct {
        const wchar_t* name;
        bool ok;
        std::vector<std::wstring> errors;
    } expected[] = {
        {L"M2c throws", false, {L"first check: expected 1, got 2", L"exception: vector"}},
        {L"M2c passes", true, {}},
        {L"M2c key", false, {L"exception: map::at:  key not found"}},
        {L"M2c fails", false, {L"check: expected 1, got 2"}},
    };
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].caseName, expected[i].name);
        EXPECT_EQ(results[i].ok, expected[i].ok) << i;
        EXPECT_EQ(results[i].errors, expected[i].errors) << i;
        // The frame leaves the bound check as a newly made record has it, whether the scenario
        // passes, fails or throws.
        EXPECT_EQ(results[i].boundCheck, TqCliScheduleTestResult{}.boundCheck);
    }
}

TEST(TimelineSuiteFrame, AnythingButAStandardExceptionLeavesTheSuite) {
    const std::vector<TqTimelineTestScenario> scenarios = {{L"passes", oPassingScenario},
                                                           {L"foreign", oForeignThrowingScenario}};
    // The int passes through the frame to the caller, so no list is returned and the record of the
    // scenario that had already passed is lost with it.
    EXPECT_THROW(gRunTimelineTestScenarios(scenarios), int);
}

TEST(TimelineSuiteFrame, CheckedLookupsReadAndChangeWhatIsThere) {
    std::vector<int> list = {4, 5};
    // On a container that can be changed the lookup gives a reference, so the assignment reaches
    // the element itself and not a copy.
    gTimelineTestAt(list, 1) = 6;
    EXPECT_EQ(list, (std::vector<int>{4, 6}));
    std::map<std::wstring, int> map = {{L"A", 1}};
    gTimelineTestAt(map, std::wstring(L"A")) = 2;
    // The const reference makes the next call use the lookup as const code does, and it sees the 2
    // written through the other one.
    const std::map<std::wstring, int>& constMap = map;
    EXPECT_EQ(gTimelineTestAt(constMap, std::wstring(L"A")), 2);
}

// What is not there ends with the same texts wherever it is sought: past the end of a list, a
// projection without a timeline, a carrier day the timing suite's allocation lacks.
TEST(TimelineSuiteFrame, CheckedLookupsNameTheKindOfLookupThatMissed) {
    // Catches only std::out_of_range: any other exception leaves the helper and fails the test
    // that called it. A lookup that returns is reported too, so a miss cannot pass unnoticed.
    const auto oExpectMissing = [](const std::function<void()>& lookup, const char* text) {
        try {
            lookup();
            ADD_FAILURE() << "no exception, expected " << text;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), text);
        }
    };
    const std::vector<int> list = {4, 5};
    // Index 2 is the first one past a list of two elements.
    oExpectMissing([&] { gTimelineTestAt(list, 2); }, "vector");
    TzProblem problem = gTimelineTestProblem(3, false);
    // With no machine day configured the projection has no timeline, so asking for the first one
    // ends as a missed list lookup.
    problem.machineDayConfigs.clear();
    oExpectMissing([&] { gTimelineTestFirstTimeline(problem, TzFactoryScheduleCand{}); }, "vector");
    oExpectMissing([] { gTimingTestCarrierDay(TzCopyAllocation{}, L"X", L"A"); }, "map::at:  key not found");
}

}  // namespace
}  // namespace timeline_fixtures_test
}  // namespace zarncli
