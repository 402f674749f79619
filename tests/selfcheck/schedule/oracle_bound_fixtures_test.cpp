// The oracle and bound fixtures: a machine day found, a date context walked to, a candidate cut
// after a cycle, the beam's starting state and one requested cycle; and the oracle suite's
// leading-gap problem read from a case library of its own, with the context evidence text.
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "selfcheck/schedule/timeline/oracle_bound_evidence.h"
#include "support/ring_timeline_fixture.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace oracle_bound_fixtures_test {
namespace {

using ring_fixture::AnyOf;

TEST(OracleTestFixtures, DayContextAndPrefix) {
    ring_fixture::TzRingFixture ring(3, 3);
    const TzMachineDayConfig config = ring.Config();
    // The fixture starts with no machine day in the candidate, and the lookup answers null for
    // that. The loads placed next are what make the day exist, so this check has to come before
    // them.
    EXPECT_EQ(gOracleTestDay(ring.candidate, config), nullptr);
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) ring.Load(L"K1", cycle, {AnyOf(L"MA", 1)});
    ASSERT_NE(gOracleTestDay(ring.candidate, config), nullptr);

    EXPECT_EQ(gOracleTestContext(ring.problem, ring.candidate, ring_fixture::kDate).date, ring_fixture::kDate);
    // This date has nothing prepared for it in the fixture. The walk must answer with a default
    // context and not throw.
    const TzTimelineDateContext before = gOracleTestContext(ring.problem, ring.candidate, L"2026-08-31");
    EXPECT_EQ(before, TzTimelineDateContext{});

    // Reads the first machine day without a check, so it may be used only on a candidate that
    // already has loads. It lists the cycle numbers whose slots still hold an arm load.
    const auto loadedSlots = [](const TzFactoryScheduleCand& candidate) {
        std::vector<std::int32_t> loaded;
        for (const TzCycleSlot& slot : candidate.machineDays.front().cycleSlots)
            if (!slot.armLoads.empty()) loaded.push_back(slot.cycleIndex);
        return loaded;
    };
    // With loads in cycles 1, 2 and 3, a cut at 2 keeps 1 and 2 and empties 3.
    EXPECT_EQ(loadedSlots(gOracleTestPrefix(ring.candidate, config, 2)), (std::vector<std::int32_t>{1, 2}));
    // Zero and a negative cut act alike: the loads go but the three slots stay, so code that
    // counts or indexes slots sees the same day length after a cut.
    for (const std::int32_t cut : {0, -1}) {
        const TzFactoryScheduleCand emptied = gOracleTestPrefix(ring.candidate, config, cut);
        EXPECT_TRUE(loadedSlots(emptied).empty());
        EXPECT_EQ(emptied.machineDays.front().cycleSlots.size(), 3U);
    }
    // A cut at the last cycle removes nothing, so the result must equal the whole candidate and
    // not merely hold the same loads.
    EXPECT_EQ(gOracleTestPrefix(ring.candidate, config, 3), ring.candidate);
    // The candidate has no day for M2. Even a cut at 0, which would empty a matching day, must
    // then leave M1 untouched.
    TzMachineDayConfig other = config;
    other.machineId = L"M2";
    EXPECT_EQ(gOracleTestPrefix(ring.candidate, other, 0), ring.candidate);
}

// One machine TQ-1 with two layout-capable arms, mold M1 with two copies and an order of 2.
TqCliScheduleCase BoundCase() {
    // The fragment begins in the middle of an arm object and closes it, so each use writes the
    // opening brace, the id and the index itself and adds no closing brace.
    const std::string arm = R"("armType": "Straight", "qAvailable": true, "straightSpiderDiameterMm": 2600,
               "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420})";
    // The numbers fit together: two arms with one copy each at one part per cycle make 2, which is
    // the ordered quantity. Changing the copies, parts or order changes the expected score and
    // used quantity below.
    return gScheduleCaseFromJsonText(R"({"schema": "zarn.scheduler.problem.v2", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
  "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 2,
     "arms": [{"armId": "A1", "armIndex": 1, )" + arm + R"(, {"armId": "A2", "armIndex": 2, )" + arm + R"(]}],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1", "M1-2"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "M1", "name": "M1", "heldSince": "2026-06-24", "moldId": "M1"}],
  "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "M1", "orderedQty": 2,
                          "dueDate": "2026-06-25", "priority": 80}]},
  "expect": {}})",
                                     L"bound.json");
}

TEST(BoundTestFixtures, InitialStateAndRequestedCycle) {
    const TqCliScheduleCase scheduleCase = BoundCase();
    // Both references point into scheduleCase, which therefore has to stay alive for the whole
    // test.
    const TzProblem& problem = scheduleCase.problem;
    const TzMachineDayConfig& config = problem.machineDayConfigs.front();
    const TzBeamState initial = gBoundTestInitial(problem, config);
    EXPECT_EQ(initial.machineDayCand.candId, L"2026-06-25|TQ-1|beam_abstract_1");
    EXPECT_EQ(initial.machineDayCand.armCycleBounds, gInitialArmCycleBounds(config, true));
    // The slot count comes from the configured 2 cycles. The unmet quantity is the full order of
    // 2, because no cycle has been built yet.
    EXPECT_EQ(initial.score.cycleSlotCount, 2);
    EXPECT_EQ(initial.score.unmetRequiredDemandGoodQty, 2);
    ASSERT_EQ(initial.jobStates.size(), 1U);

    // Nothing requested, or only an arm the day lacks: nothing accepted.
    for (const std::map<std::wstring, std::wstring>& request :
         {std::map<std::wstring, std::wstring>{}, std::map<std::wstring, std::wstring>{{L"A7", L"M1"}}}) {
        // The request maps arm id to mold id. An arm the day does not have is passed over
        // silently, while the last case shows that a known arm with a mold it cannot be given
        // throws.
        const TzCycleBuildState unchanged = gBoundTestCycle(problem, config, initial, 1, request);
        EXPECT_TRUE(unchanged.cycleSlot.armLoads.empty());
        EXPECT_TRUE(unchanged.choicesByArm.empty());
        EXPECT_EQ(unchanged.beamState.score, initial.score);
        EXPECT_EQ(unchanged.beamState.machineDayCand, initial.machineDayCand);
    }
    // Both arms ask for the same mold, so its two copies are split one to an arm and the used
    // quantity adds up across the arms to 2. A third request for M1 would have no copy left.
    const TzCycleBuildState built = gBoundTestCycle(problem, config, initial, 1, {{L"A1", L"M1"}, {L"A2", L"M1"}});
    ASSERT_EQ(built.cycleSlot.armLoads.size(), 2U);
    EXPECT_EQ(built.cycleSlot.cycleIndex, 1);
    for (const TzArmLoad& load : built.cycleSlot.armLoads) {
        ASSERT_EQ(load.moldQtys.size(), 1U);
        EXPECT_EQ(load.moldQtys.front().moldId, L"M1");
        EXPECT_EQ(load.moldQtys.front().qty, 1);
    }
    EXPECT_EQ(built.usedQtyByMold.at(L"M1"), 2);
    try {
        gBoundTestCycle(problem, config, initial, 1, {{L"A2", L"M5"}});
        // Reached only if the call returns. Without this line a missing exception would let the
        // test pass.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "no requested bound-test choice for TQ-1|A2|M5");
    }
}

// A case library holding k1b2b_bound_reprojects.json, made the working folder for a while.
class LeadingGapLibrary {
public:
    // The old working folder is saved before the body changes it. The working folder belongs to
    // the whole process, so no other code may depend on it while an instance lives, and nested
    // instances must end in reverse order.
    explicit LeadingGapLibrary(const std::string& configs) : previous_(std::filesystem::current_path()) {
        const std::filesystem::path folder = root_.path() / "cli" / "cases" / "scheduler" / "regression";
        std::filesystem::create_directories(folder);
        // One window of 5, 6 and 7 measured minutes serves both heating and pre-cooling, so the
        // test can tell a window the function replaces from one it leaves as read.
        const std::string window = R"({"minimumMinutes": 5, "targetMinutes": 6, "maximumMinutes": 7, "basis": "measured"})";
        std::string molds;
        // M10 begins with the text M1, so comparing ids by prefix would give it the wrong heating
        // time.
        for (const std::string mold : {"M1", "M10"}) {
            if (!molds.empty()) molds += ",";
            molds += R"({"moldId": ")" + mold + R"(", "moldInstanceIds": [")" + mold + R"(-1"], "partsPerCycle": 1,
              "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40,
              "cycleRecipe": {"standing": "approved", "heating": )" + window + R"(, "preCooling": )" + window + "}}";
        }
        // The day configurations are pasted in unchanged. An empty string gives an empty array,
        // which still parses and leads to the refusal tested at the end.
        zarntest::oWriteTestFile(folder / "k1b2b_bound_reprojects.json", R"({"schema": "zarn.scheduler.problem.v2",
  "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-26", "loads": []},
  "machineDayConfigs": [)" + configs + R"(], "molds": [)" + molds + R"(], "expect": {}})");
        // Changing the folder is the last step. If an earlier step throws, the destructor does not
        // run, and the working folder has not been moved yet.
        std::filesystem::current_path(root_.path());
    }
    // The body runs before the members are destroyed, so the process has left the temporary folder
    // by the time root_ goes away.
    ~LeadingGapLibrary() { std::filesystem::current_path(previous_); }

private:
    zarntest::TqTempFolder root_;
    std::filesystem::path previous_;
};

// The day declares 2 turns, a value other than 0, so the test can see which of the days has its
// turns reset.
std::string Day(const std::string& date) {
    return R"({"date": ")" + date + R"(", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 2,
      "declaredTurnsPerArm": 2, "arms": [{"armId": "A1", "armIndex": 1, "armType": "Straight", "qAvailable": true}]})";
}

TEST(BoundLeadingGapProblem, SetsTheWindowTurnsAndCycleWindows) {
    TzProblem problem;
    {
        // The inner scope ends the library before the checks, so they run with the working folder
        // restored and on the problem's own data.
        const LeadingGapLibrary library(Day("2026-06-25") + "," + Day("2026-06-26"));
        problem = gBoundLeadingGapProblem();
    }
    EXPECT_EQ(problem.editPolicy.machineDayEndMinute, 570);
    EXPECT_EQ(problem.editPolicy.machineDayStartMinute, 480);
    ASSERT_EQ(problem.machineDayConfigs.size(), 2U);
    // The first day is set to 0 turns while the second keeps the 2 from its text, so the change
    // must not spread to later days.
    EXPECT_EQ(problem.machineDayConfigs[0].declaredTurnsPerArm, 0);
    EXPECT_EQ(problem.machineDayConfigs[1].declaredTurnsPerArm, 2);
    ASSERT_EQ(problem.moldCycleRecipes.size(), 2U);
    const TzDurationWindow none{0, 0, 0, TzTimingBasis::Standard};
    for (const TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        // M1 gets a heating window of 40, 40 and 60, and M10 gets 23, 23 and 60. Both replace the
        // measured 5, 6 and 7 from the file, and the basis changes to standard with them.
        const std::int32_t heat = recipe.moldId == L"M1" ? 40 : 23;
        const TzMoldCycleTimes& times = recipe.cycleTimes;
        EXPECT_EQ(times.heating, (TzDurationWindow{heat, heat, 60, TzTimingBasis::Standard})) << recipe.moldId;
        EXPECT_EQ(times.cooling, (TzDurationWindow{23, 23, 60, TzTimingBasis::Standard}));
        EXPECT_EQ(times.preCooling, (TzDurationWindow{5, 6, 7, TzTimingBasis::Measured}));
        for (const TzDurationWindow& window :
             {times.chargeAndClose, times.demolding, times.mounting, times.unmounting})
            EXPECT_EQ(window, none);
        EXPECT_EQ(recipe.standing, TzProcessStanding::Approved);
    }

    // The file exists and can be read here, so the error is about the empty day list and not about
    // a file that was not found.
    const LeadingGapLibrary empty("");
    try {
        gBoundLeadingGapProblem();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "k1b2b_bound_reprojects.json has no machine-day configuration");
    }
}

TEST(BoundContextEvidence, WritesTheContextsFieldsInOrder) {
    // Strings are written in quotes even when empty, numbers are bare, and nothing separates the
    // fields. A default context therefore still leaves four quotes and a 0.
    EXPECT_EQ(gBoundContextEvidence({}), LR"(""""0)");

    TzTimelineDateContext context;
    context.date = L"2026-06-25";
    TzCarriedOpening opening;
    opening.mountedKnown = true;
    opening.mountedCopies = {{L"M1-1", L"M1"}};
    opening.stationId = L"S";
    opening.sourceDate = L"2026-06-24";
    context.openings.carriers[{L"TQ-1", L"A1"}] = opening;
    TzCarrierDayAllocation day;
    day.openingState = TzCarrierOpeningState{L"A1", L"S", TzOpeningShotState::ReadyForService};
    // This shot has an id and nothing else, so the expected text pins how unset fields are
    // written: empty quotes, zeros and empty brackets.
    TzAllocatedShot carried;
    carried.shotId = L"open";
    TzAllocatedShot planned;
    planned.shotId = L"shot1";
    planned.date = L"2026-06-25";
    planned.sourceCycle = TzSourceCycle{L"2026-06-25", 1};
    planned.added = {{L"M1-1", L"M1"}};
    // The first number is an index into the table set next. Slot 0, 1, 3 is written as the copy it
    // points to followed by the range, "M1-2""M1"1:3, so the index itself does not appear in the
    // evidence.
    planned.blockedCopies.slots = {{0, 1, 3}};
    planned.blockedCopies.table = std::make_shared<const std::vector<TzMoldCopy>>(std::vector<TzMoldCopy>{{L"M1-2", L"M1"}});
    // The evidence does not follow the order of the members: the third value, r, is written before
    // the message, and the error severity appears as 1.
    planned.diagnostics = {{L"C", L"message", L"r", TzTimingDiagnosticSeverity::Error}};
    // The shots are copied into the day, and the day into the context. A later change to planned
    // has no effect on the context until it is stored there again.
    day.shots = {carried, planned};
    context.copyAllocation.carrierDays[{L"2026-06-25", L"TQ-1", L"A1"}] = day;
    context.machineStarts[L"TQ-1"] = {L"2026-06-25", 480};
    const std::wstring evidence = gBoundContextEvidence(context);
    EXPECT_EQ(evidence,
              LR"("2026-06-25""""TQ-1""A1"1["M1-1""M1"]"S"0""0"2026-06-24"00)"
              LR"("2026-06-25""TQ-1""A1"0001"A1""S"2[][])"
              LR"("open"""""""000[][][][])"
              LR"("shot1""2026-06-25"""""001"2026-06-25"1[][]["M1-1""M1"][]"M1-2""M1"1:3"C""r""message"1)"
              LR"("TQ-1""2026-06-25"480)");
    planned.provisional = true;
    // Index 1 is the planned shot, and the map holds a single carrier day, so begin() is the right
    // one.
    context.copyAllocation.carrierDays.begin()->second.shots[1] = planned;
    const std::wstring provisional = gBoundContextEvidence(context);
    // Equal length has to be asserted first, because the loop indexes both texts up to the length
    // of the first.
    ASSERT_EQ(provisional.size(), evidence.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < evidence.size(); ++i) differing += evidence[i] != provisional[i] ? 1 : 0;
    // Exactly one character may change, which shows that the provisional flag is part of the
    // evidence and that it moves no other field.
    EXPECT_EQ(differing, 1U);
}

}  // namespace
}  // namespace oracle_bound_fixtures_test
}  // namespace zarncli
