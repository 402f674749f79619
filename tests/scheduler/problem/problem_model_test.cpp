// The problem's defaults, the machine-day lookup, the finding record and the lookups over a
// problem: windows, closed routed stations and the wording of clock times.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"

namespace problem_model_test {
namespace {

// The problem here is default-constructed with no reader involved, so each value checked comes
// from the records' own initial state. The literals are written out rather than taken from
// constants, so a changed default has to be changed here too.
TEST(SchedulerProblemModel, AFreshProblemCarriesTheDefaults) {
    const TzProblem problem;
    EXPECT_TRUE(problem.schema.empty());
    EXPECT_TRUE(problem.firstDate.empty());
    // The lag in slots has a value from the start, while the transfer minutes are an optional that
    // stays unset. A caller can therefore tell minutes nobody stated from a stated 0.
    EXPECT_EQ(problem.moldTransferLagSlots, 1);
    EXPECT_FALSE(problem.moldTransferMinutes.has_value());
    EXPECT_EQ(problem.objectiveRates, (TzObjectiveRates{600, 10, 5, 4, 1}));
    // The pair is in minutes of the day: 480 is 08:00 and 1200 is 20:00. SummaryAndWindows below
    // gets the same pair back for a machine day that states no window of its own.
    EXPECT_EQ(problem.editPolicy, (TzEditPolicy{480, 1200}));
    EXPECT_EQ(problem.moldToMoldClearance.minAllowedUm, 0);
    EXPECT_EQ(problem.moldToMoldClearance.targetUm, 0);

    // The layout profiles every scheduling layout runs under, as written down for the engine
    // rather than as the records default them.
    const TqLayoutRuleProfile& rules = problem.layoutRuleProfile;
    EXPECT_EQ(rules.id, L"default_layout_v1");
    // The flags are compared by position, so both lists must keep the same member order. Overhang
    // within the envelope and the installed move are the two that start switched off.
    EXPECT_EQ(
        (std::vector<bool>{rules.qRequireEnvelope, rules.qUseCenterDeadHeight, rules.qAllowOverhangWithinEnvelope,
                           rules.qRespectPlacementConstraints, rules.qUseOffsetArmRiser, rules.qAllowInstalledMove}),
        (std::vector<bool>{true, true, false, true, true, false}));
    EXPECT_EQ((std::vector<std::int32_t>{rules.placedCountWeight, rules.spiderUtilizationWeight,
                                         rules.axisBalanceObjectiveWeight, rules.balanceWeightPenaltyWeight,
                                         rules.spacingWeight}),
              (std::vector<std::int32_t>{1000000, 1000, 100, 20, 0}));
    EXPECT_EQ(rules.geometryOracleVersion, L"zarn.geometry.oracle.v1");
    EXPECT_EQ(rules.moldToMoldClearanceMinUm, 0);
    EXPECT_EQ(rules.moldToMoldClearanceTargetUm, 0);
    const TqLayoutSearchProfile& search = problem.layoutSearchProfile;
    EXPECT_EQ(search.mode, TqSearchMode::fast);
    EXPECT_EQ(search.timeBudgetMs, 25);
    // The budget of 25 is a default, and this flag keeps it apart from a 25 that somebody stated.
    EXPECT_FALSE(search.qTimeBudgetStated);
    EXPECT_EQ(search.maxSequenceVariants, 6);
    EXPECT_EQ(search.randomSeed, 1);
    // This is compared by position as well: deterministic, greedy and exact radial angles are on,
    // and the other six are off.
    EXPECT_EQ((std::vector<bool>{search.qDeterministic, search.qProfile, search.qLoadOnly, search.qUseGreedy,
                                 search.qUseSequenceVns, search.qUseEvolutionaryDecoder, search.qUsePolarRings,
                                 search.qUseExactRadialAngles, search.qUseImportedRadialAngles}),
              (std::vector<bool>{true, false, false, true, false, false, false, true, false}));
    EXPECT_EQ(problem.scheduleRuleProfile.id, L"general_schedule_v1");
    EXPECT_EQ(problem.scheduleRuleProfile.compatibilityStrategy, TzCompatibilityStrategy::DeclaredRules);
    EXPECT_FALSE(problem.scheduleRuleProfile.practicedCountsAsApproved);
    EXPECT_FALSE(problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart);
    std::vector<std::wstring> ruleIds;
    // The ids alone are collected, so the comparison fixes how many sharing rules there are and
    // their order, but not what each rule contains.
    for (const TzSharingRule& rule : problem.scheduleRuleProfile.sharingRules) ruleIds.push_back(rule.ruleId);
    EXPECT_EQ(ruleIds,
              (std::vector<std::wstring>{L"neutral-process-class", L"neutral-material", L"neutral-special-feature",
                                         L"neutral-wall-thickness", L"neutral-machine-id", L"neutral-machine-class"}));
    EXPECT_FALSE(problem.netting.qDerived);
    EXPECT_TRUE(problem.declarationIssues.empty());
}

TEST(SchedulerProblemModel, MachineDayLookupAndMemberNames) {
    TzProblem problem;
    EXPECT_EQ(gMachineDayConfig(problem, L"2024-03-04", L"R1"), nullptr);
    // The lookup returns pointers into this vector, so it gets its final size before any address
    // is compared. Growing it later could move the elements and leave the index and the pointers
    // dangling.
    problem.machineDayConfigs.resize(3);
    problem.machineDayConfigs[0].date = problem.machineDayConfigs[1].date = problem.machineDayConfigs[2].date =
        L"2024-03-04";
    // The first entry differs from the searched id by case alone, so a search for R1 has to pass
    // over it and stop at entry 1. Entry 2 has the same key as entry 1 and must not win.
    problem.machineDayConfigs[0].machineId = L"r1";
    problem.machineDayConfigs[1].machineId = problem.machineDayConfigs[2].machineId = L"R1";
    EXPECT_EQ(gMachineDayConfig(problem, L"2024-03-04", L"R1"), &problem.machineDayConfigs[1]);
    EXPECT_EQ(gMachineDayConfig(problem, L"2024-03-05", L"R1"), nullptr);
    // The index answers what the search does, the first of two equal days included, with or
    // without the index at hand.
    const TzMachineDayConfigIndex index = gMachineDayConfigIndex(problem);
    // The keys cover the duplicated day, the lower-case id, a date without an entry and an id that
    // is a mere prefix of a present one. The last two must give null on each path.
    for (const auto& [date, machineId] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"2024-03-04", L"R1"}, {L"2024-03-04", L"r1"}, {L"2024-03-05", L"R1"}, {L"2024-03-04", L"R"}}) {
        // The plain search serves as the reference. The results are compared as pointers, so an
        // equal copy or the second duplicate would not pass.
        const TzMachineDayConfig* searched = gMachineDayConfig(problem, date, machineId);
        EXPECT_EQ(gIndexedMachineDayConfig(index, date, machineId), searched) << machineId;
        EXPECT_EQ(gMachineDayConfig(problem, &index, date, machineId), searched) << machineId;
        // A null index is allowed and makes the lookup fall back to searching the problem.
        EXPECT_EQ(gMachineDayConfig(problem, nullptr, date, machineId), searched) << machineId;
    }

    // The size is fixed as a number, so a member added to the list needs this count raised too.
    EXPECT_EQ(kMachineDayMembers.size(), 12u);
    EXPECT_TRUE(qMachineDayMember("arms"));
    EXPECT_TRUE(qMachineDayMember("carrierOpeningStates"));
    // The armId member belongs to an entry inside arms, not to the day itself. Date fails because
    // names are matched with their case.
    EXPECT_FALSE(qMachineDayMember("armId"));
    EXPECT_FALSE(qMachineDayMember("Date"));
}

TEST(SchedulerDiagnostics, FindingsDatesAndDuplicates) {
    std::vector<TzDiagnostic> diagnostics;
    // Adding appends without looking for an equal finding, so the same call made twice leaves two
    // equal records.
    oAddDiagnostic(diagnostics, L"X_Y", L"Sentence.", L"R1|C1");
    oAddDiagnostic(diagnostics, L"X_Y", L"Sentence.", L"R1|C1");
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0], diagnostics[1]);
    EXPECT_FALSE(diagnostics[0].sharing->qExplained);

    // The check is about the written form, not the calendar: 30 February and month 00 both pass
    // because digits and dashes stand where they should.
    for (const wchar_t* written : {L"2024-02-30", L"0000-00-00"}) EXPECT_TRUE(qDateWritten(written)) << written;
    // The texts fail on a one-digit month, slashes, a trailing space and a full-width digit. The
    // last literal is split in two because a hex escape takes in as many hex digits as follow it,
    // and would otherwise swallow the 024.
    for (const wchar_t* notWritten : {L"2024-2-03", L"2024/02/03", L"2024-02-03 ",
                                      L"\xFF12"
                                      L"024-02-03"}) {
        EXPECT_FALSE(qDateWritten(notWritten)) << notWritten;
    }
    // An empty list holds no match, not even for empty text, yet an empty entry in the list
    // matches like any other. Case counts, so a and A differ.
    EXPECT_FALSE(qDuplicateText({}, L""));
    EXPECT_TRUE(qDuplicateText({L"a", L""}, L""));
    EXPECT_FALSE(qDuplicateText({L"a"}, L"A"));
}

TEST(SchedulerDiagnostics, ClockAndEditTimeTexts) {
    // The values sit around the padding and the end of the day: 65 is one hour and five minutes,
    // and 1440 stays 24:00 instead of wrapping to 00:00.
    const std::pair<std::int64_t, const wchar_t*> clocks[] = {{0, L"00:00"},   {65, L"01:05"},   {599, L"09:59"},
                                                              {600, L"10:00"}, {1439, L"23:59"}, {1440, L"24:00"}};
    for (const auto& [minutes, text] : clocks) EXPECT_EQ(gEditClockText(minutes), text);
    // Within the day, the last argument decides whether the date is written before the clock time.
    EXPECT_EQ(gEditTimeText(L"2024-03-01", 480, true), L"2024-03-01 08:00");
    EXPECT_EQ(gEditTimeText(L"2024-03-01", 480, false), L"08:00");
    // Past midnight the date is written even without the flag: 1500 less 1440 leaves 60 minutes,
    // so 01:00 on the next date, with the production day added in brackets.
    EXPECT_EQ(gEditTimeText(L"2024-03-01", 1500, false), L"2024-03-02 01:00 (production day 2024-03-01)");
    // Minute 1440 already counts as the next date here, unlike in gEditClockText, and the step to
    // the next date carries over the end of the year.
    EXPECT_EQ(gEditTimeText(L"2024-12-31", 1440, true), L"2025-01-01 00:00 (production day 2024-12-31)");
}

TEST(SchedulerLookups, SummaryAndWindows) {
    TzProblem problem;
    problem.machineTopologies.resize(3);
    problem.machineDayConfigs.resize(2);
    const TzResultSummary summary = gSummary(problem);
    // Two counts are set and the rest keep their defaults, so comparing whole records also shows
    // that the empty parts of the problem counted nothing.
    TzResultSummary expected;
    expected.machineTopologyCount = 3;
    expected.machineDayConfigCount = 2;
    EXPECT_EQ(summary, expected);

    TzMachineDayConfig config;
    // A day without its own minutes takes the window of the problem's edit policy.
    EXPECT_EQ(gMachineDayWindow(problem, config), std::make_pair(480, 1200));
    config.machineDayEndMinute = 900;
    // Stated minutes are returned as they stand: the start of -1 comes through and is not swapped
    // for the policy's 480.
    config.machineDayStartMinute = -1;
    EXPECT_EQ(gMachineDayWindow(problem, config), std::make_pair(-1, 900));
    config.machineDayStartMinute = 360;
    config.machineDayEndMinute = 1080;
    EXPECT_EQ(gMachineDayWindow(problem, config), std::make_pair(360, 1080));
}

TEST(SchedulerLookups, ClosedRoutedStations) {
    // The station list is taken by value, so its strings can be moved into the steps. The order of
    // the list becomes the order of the steps.
    const auto gRule = [](TzCyclePhase phase, TzRouteMode mode, std::vector<std::wstring> stations) {
        TzProcessRouteRule rule;
        rule.phase = phase;
        rule.mode = mode;
        for (std::wstring& station : stations) rule.steps.push_back({std::move(station), 500});
        return rule;
    };
    TzMachineTopology topology;
    topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
    // The rules share stations A and B but treat a closure differently. The third has no steps and
    // so has no station to contribute.
    topology.processRouteRules = {gRule(TzCyclePhase::Heating, TzRouteMode::Alternatives, {L"A", L"B"}),
                                  gRule(TzCyclePhase::Cooling, TzRouteMode::OrderedSplit, {L"B", L"A"}),
                                  gRule(TzCyclePhase::PreCooling, TzRouteMode::None, {})};
    // The helper lists closed stations alone. A station without an entry counts as open, which is
    // why B still carries the alternatives when just A is named.
    const auto gClosed = [&](std::vector<std::wstring> closedStations) {
        TzMachineDayConfig config;
        for (std::wstring& station : closedStations) config.stationAvailability.push_back({std::move(station), false});
        return config;
    };
    // The first entry of a station decides.
    TzMachineDayConfig openDay;
    openDay.stationAvailability = {{L"A", true}, {L"A", false}};
    EXPECT_TRUE(gClosedRoutedStations(&topology, openDay).empty());

    const TzMachineDayConfig onlyA = gClosed({L"A"});
    // The alternatives rule keeps running on B; the ordered split through A does not.
    EXPECT_EQ(gClosedRoutedStations(&topology, onlyA), std::vector<std::wstring>{L"A"});
    // This removes the ordered split and leaves the alternatives rule, so closing A alone no
    // longer reports anything. Closing A and B together leaves no alternative, and both are
    // reported.
    topology.processRouteRules.erase(topology.processRouteRules.begin() + 1);
    EXPECT_TRUE(gClosedRoutedStations(&topology, onlyA).empty());
    EXPECT_EQ(gClosedRoutedStations(&topology, gClosed({L"A", L"B"})), (std::vector<std::wstring>{L"A", L"B"}));

    // The split now comes last. With B closed it reports B while the alternatives still have A;
    // with both closed, two rules are blocked by the same stations, yet each station is listed
    // once.
    topology.processRouteRules.push_back(gRule(TzCyclePhase::Cooling, TzRouteMode::OrderedSplit, {L"A", L"B"}));
    const TzMachineDayConfig onlyB = gClosed({L"B"});
    EXPECT_EQ(gClosedRoutedStations(&topology, onlyB), std::vector<std::wstring>{L"B"});
    EXPECT_EQ(gClosedRoutedStations(&topology, gClosed({L"A", L"B"})), (std::vector<std::wstring>{L"A", L"B"}));

    // The same rules and closures give an empty list under independent dispatch, so the dispatch
    // mode is part of the answer. A null topology gives an empty list too.
    topology.dispatchMode = TzDispatchMode::IndependentDispatch;
    EXPECT_TRUE(gClosedRoutedStations(&topology, gClosed({L"A", L"B"})).empty());
    EXPECT_TRUE(gClosedRoutedStations(nullptr, gClosed({L"A"})).empty());
}

}  // namespace
}  // namespace problem_model_test
