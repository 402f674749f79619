// The load-phase and service-work expectations over the timing fixture: the date an item
// without one resolves to, an item on a machine without topology, the service input of repeated
// copies, and a service answer with more items than expected.
#include "selfcheck/schedule/timing/load_phase_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selfcheck/schedule/timing/timing_fixtures.h"

namespace zarncli {
namespace load_phase_expect_test {
namespace {

// M1 on X with its cooling window left to the machine day's estimate: half the nominal cycle,
// without bounds, so the shared cooling phase is incomplete with one unknown-bound note.
const std::string kM1OnX = R"({"machineId": "X", "moldQtys": [{"moldId": "M1", "qty": 2}], "status": "incomplete",
  "diagnostics": [{"code": "TIMING_WINDOW_UNKNOWN", "ref": "X|M1|cooling", "severity": "note"}], "thermalPhases": [
    {"phase": "heating", "targetKnown": true, "targetMinutes": 12, "minimumMinutes": 10, "maximumMinutes": 24,
     "basis": "default", "sources": [{"moldId": "M1", "window": {"minimumMinutes": 10, "targetMinutes": 12,
     "maximumMinutes": 24, "basis": "default"}}]},
    {"phase": "cooling", "targetKnown": true, "targetMinutes": COOLING, "minimumMinutes": -1, "maximumMinutes": -1,
     "basis": "derivedFromCount", "sources": [{"moldId": "M1", "window": {"minimumMinutes": -1,
     "targetMinutes": COOLING, "maximumMinutes": -1, "basis": "derivedFromCount"}}]}]})";

std::string gLoadPhaseBlock(const std::string& items) { return R"({"loadPhaseRequirements": [)" + items + "]}"; }

std::string gM1OnX(const std::string& cooling, const std::string& date) {
    std::string item = kM1OnX;
    for (std::size_t at = item.find("COOLING"); at != std::string::npos; at = item.find("COOLING"))
        item.replace(at, 7, cooling);
    if (!date.empty()) item.insert(1, R"("date": ")" + date + R"(", )");
    return item;
}

TEST(LoadPhaseExpect, ItemsResolveOnTheirMachineAndDate) {
    // X cycles in 36 minutes on 2026-09-09 and in 60 on 2026-09-11, listed first: M1 cools for
    // 18 minutes on the earliest date, which an item without date is resolved on, and for 30 on
    // the other.
    TzProblem problem = gTimingTestProblem(1);
    problem.moldCycleRecipes[0].cycleTimes.cooling = TzDurationWindow{};
    problem.machineDayConfigs[0].nominalCycleMinutes = 36;
    TzMachineDayConfig later = problem.machineDayConfigs[0];
    later.date = L"2026-09-11";
    later.nominalCycleMinutes = 60;
    problem.machineDayConfigs.insert(problem.machineDayConfigs.begin(), later);

    const struct {
        const char* name;
        std::string expect;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"no block checks nothing", "{}", {}},
        {"an empty block checks nothing", gLoadPhaseBlock(""), {}},
        {"an item without date takes the earliest", gLoadPhaseBlock(gM1OnX("18", "")), {}},
        {"a stated date is used", gLoadPhaseBlock(gM1OnX("30", "2026-09-11")), {}},
        {"a machine without topology is one line",
         gLoadPhaseBlock(R"({"machineId": "Z", "diagnostics": {}}, )" + gM1OnX("18", "")),
         {L"loadPhaseRequirements: missing input topology"}},
        {"the phase differences are named",
         gLoadPhaseBlock(gM1OnX("30", "")),
         {L"targetMinutes: expected 30, got 18", L"targetMinutes: expected 30, got 18"}},
    };
    for (const auto& c : cases) {
        TqCliErrorList errors;
        oExpectLoadPhaseRequirements(problem, c.expect, errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

TEST(LoadPhaseExpect, RepeatedCopiesGiveOneEntryEachInTheirOrder) {
    const TzProblem problem = gTimingTestProblem(2);
    const TzServiceShot shot = gTimingTestServiceShot(
        problem, problem.machineTopologies[0], {{L"M1-02", L"M1"}, {L"M2-01", L"M2"}, {L"M1-01", L"M1"}},
        kTimingTestDate);
    ASSERT_EQ(shot.copies.size(), 3u);
    EXPECT_EQ(shot.copies[0].instanceId, L"M1-02");
    EXPECT_EQ(shot.copies[1].moldId, L"M2");
    EXPECT_EQ(shot.copies[2].instanceId, L"M1-01");
    EXPECT_EQ(shot.copies[0].cycleTimes, shot.copies[2].cycleTimes);
    EXPECT_EQ(shot.copies[0].cycleTimes.demolding, (TzDurationWindow{7, 7, 7, TzTimingBasis::Default}));
    // The route of the fixture serves every service phase.
    EXPECT_EQ(shot.copies[0].servicePhases.size(), 4u);
    EXPECT_TRUE(gTimingTestServiceShot(problem, problem.machineTopologies[0], {}, kTimingTestDate).copies.empty());
}

TEST(LoadPhaseExpect, ServiceWorkComparesOnlyTheExpectedItems) {
    TzServiceWork work;
    work.totalKnown = true;
    work.totalMinutes = 11;
    work.items.push_back({L"M1-01", L"M1", TzCyclePhase::Demolding, true, 7, {7, 7, 7, TzTimingBasis::Default}});
    work.items.push_back({L"M1-01", L"M1", TzCyclePhase::ChargeAndClose, true, 4, {4, 4, 4, TzTimingBasis::Default}});
    const std::string demolding =
        R"({"instanceId": "M1-01", "moldId": "M1", "phase": "demolding", "targetKnown": true, "minutes": 7,
            "window": {"minimumMinutes": 7, "targetMinutes": 7, "maximumMinutes": 7, "basis": "default"}})";
    TqCliErrorList errors;
    oExpectServiceWork(work, R"({"totalKnown": true, "totalMinutes": 11, "status": "complete", "diagnostics": [],
                                 "items": [)" + demolding + "]}",
                       errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"service item count: expected 1, got 2"}));

    errors.clear();
    work.totalKnown = false;
    work.totalMinutes = -1;
    work.status = TzTimelineStatus::Incomplete;
    oExpectServiceWork(work, R"({"totalKnown": true, "totalMinutes": 11, "status": "complete", "diagnostics": [],
                                 "items": []})",
                       errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"totalKnown: expected true, got false", L"totalMinutes: expected 11, got -1",
                                      L"status: expected complete, got incomplete",
                                      L"service item count: expected 0, got 2"}));
}

}  // namespace
}  // namespace load_phase_expect_test
}  // namespace zarncli
