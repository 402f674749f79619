// The transfer suite's utilities and frame, for what the suite itself would not show: the
// order in which a candidate is published as a stored plan, the texts the utilities throw when
// they cannot answer, and a section that throws after some checks.
#include "selfcheck/schedule/transfer/transfer_utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan.h"
#include "selfcheck/schedule/transfer/transfer_suite.h"

namespace zarncli {
namespace transfer_utilities_test {
namespace {

// Compares published plans, thrown texts and section records with literal results. Load fills the
// small candidate whose loads are to be sorted, and gThrownText turns an exception into a string
// that both refusal tests can compare. The three small section functions are handed to
// gRunTransferTestSections as bodies: one fails and then throws, one passes, and one throws
// something that is not a std::exception.
TzArmLoad Load(const wchar_t* armId, const wchar_t* moldId) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys.push_back({moldId, 1, {}, false});
    return load;
}

TEST(TransferTestStoredPlan, SortsLoadsByDateMachineArmAndCycle) {
    TzFactoryScheduleCand candidate;
    TzMachineDay day;
    day.date = L"2026-09-07";
    day.machineId = L"X";
    // Arm B runs in cycle 1 and arm A in cycle 2, so sorting by arm and sorting by cycle disagree.
    // The plan must give A with cycle 2 first, which shows that the arm outranks the cycle.
    day.cycleSlots.push_back({1, {Load(L"B", L"M1")}});
    day.cycleSlots.push_back({2, {Load(L"A", L"M2")}});
    candidate.machineDays.push_back(day);
    const TzStoredPlan plan = gTransferTestStoredPlan(candidate);
    ASSERT_EQ(plan.loads.size(), 2u);
    EXPECT_EQ(plan.loads[0].armId, L"A");
    EXPECT_EQ(plan.loads[0].cycleIndex, 2);
    EXPECT_EQ(plan.loads[1].armId, L"B");
    EXPECT_EQ(plan.loads[1].cycleIndex, 1);

    // With no loads to sort, the result must equal plain gStoredPlan, crew release included.
    TzFactoryScheduleCand empty;
    empty.crewReleases.push_back({L"2026-09-07", L"Z", L"A", L"M2-1", 0});
    EXPECT_EQ(gTransferTestStoredPlan(empty), gStoredPlan(empty));
}

// Only std::exception is caught; anything else passes through to the caller. A call that returns
// normally gives "nothing thrown", which then shows up as a mismatch in the comparison.
std::string gThrownText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        // The text is copied into the returned string before the exception object goes away.
        return error.what();
    }
    return "nothing thrown";
}

TEST(TransferTestUtilities, SayWhatIsMissing) {
    std::vector<TzMachineDayConfig> noConfigs;
    const TzFactoryScheduleCand noTimelines;
    // Reason code and message are joined into "reopened plan refused: code: message". The last row
    // passes a default TzResult, which is refused too, with both parts empty.
    TzResult refused;
    refused.qStoredPlanRejected = true;
    refused.storedPlanRejection.reasonCode = L"stored_crew_release_invalid";
    refused.storedPlanRejection.message = L"The crew release names an owner the factory does not declare.";
    // X has only a load of cycle 2 and finds no model, while Y has one of cycle 1 and does.
    const std::vector<TzStoredPlanLoadEntry> loads = {{L"2026-09-07", L"X", L"A", 2, {}, {}},
                                                      {L"2026-09-07", L"Y", L"A", 1, {}, {}}};
    const struct {
        const char* expected;
        std::function<void()> call;
    } cases[] = {
        {"no crew releases", [] { gTransferTestFirstCrewRelease({}); }},
        {"no machine-day configurations", [&] { gTransferTestFirstDayConfig(noConfigs); }},
        {"no machine-day configurations", [&] { gTransferTestLastDayConfig(noConfigs); }},
        {"no opening observations", [] { gTransferTestLastOpeningObservation({}); }},
        {"no opening observations", [] { oTransferTestRequireOpeningObservations({}); }},
        {"no transfer minutes", [] { oTransferTestRequireTransferMinutes(std::nullopt); }},
        {"no arm cycle bounds", [] { oTransferTestRequireArmCycleBounds({}); }},
        {"no stored load to model this cycle on", [&] { gTransferTestModelLoad(loads, L"X"); }},
        {"no machine timeline for Ä1", [&] { gTransferTestTimeline(noTimelines, L"\u00c41"); }},
        {"reopened plan refused: stored_crew_release_invalid: The crew release names an owner the factory does not "
         "declare.",
         [&] { gTransferTestReopenedCandidate(refused); }},
        {"reopened plan refused: : ", [] { gTransferTestReopenedCandidate(TzResult{}); }},
    };
    for (const auto& c : cases) EXPECT_EQ(gThrownText(c.call), c.expected);
    // Addresses are compared: the result refers to the element in the caller's vector and is no
    // copy, so that vector must outlive it.
    EXPECT_EQ(&gTransferTestModelLoad(loads, L"Y"), &loads[1]);
}

// A saved crew release twice refuses the reopening; the text names the refused place without its
// cycle.
TEST(TransferTestUtilities, ARefusedStoredPlanNamesItsPlace) {
    std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(
        gWideFromUtf8(std::string(ZARN_SCHEDULE_CASES_DIR) + "/k1c2_transfer_closed_machine.json"));
    // This and the check for crew releases guard the [0] accesses that follow.
    ASSERT_EQ(cases.size(), 1u);
    TqCliScheduleCase& scheduleCase = cases[0];
    ASSERT_FALSE(scheduleCase.plan.crewReleases.empty());
    // std::vector allows push_back of its own element, even when the call has to grow the storage.
    scheduleCase.plan.crewReleases.push_back(scheduleCase.plan.crewReleases[0]);
    EXPECT_EQ(gThrownText([&] { gTransferTestReopened(scheduleCase); }),
              "stored plan refused: stored_crew_release_invalid at 2026-09-07|Z|A: The crew release has a duplicate "
              "or unknown date or copy.");
}

// The first check fails with 1 against 2 and writes a line; the second agrees and writes none. The
// throw then adds its own text as a second line, with the double space kept.
void oCheckThenThrow(TqCliErrorList& errors) {
    oExpectInt(L"first", 1, 2, errors);
    oExpectBool(L"second", true, true, errors);
    throw std::out_of_range("map::at:  key not found");
}

void oPass(TqCliErrorList&) {}

// An int is not a std::exception, so the section runner does not turn it into an error line.
void oThrowForeign(TqCliErrorList&) { throw 7; }

TEST(TransferTestSections, AThrowKeepsTheEarlierFailuresAndEndsOnlyItsSection) {
    // Records come back in the order of the sections, with "K1c-2 " put before each name.
    const std::vector<TqCliScheduleTestResult> records =
        gRunTransferTestSections({{L"throws", oCheckThenThrow}, {L"passes", oPass}});
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caseName, L"K1c-2 throws");
    EXPECT_FALSE(records[0].ok);
    EXPECT_EQ(records[0].errors,
              (std::vector<std::wstring>{L"first: expected 2, got 1", L"map::at:  key not found"}));
    EXPECT_EQ(records[1].caseName, L"K1c-2 passes");
    EXPECT_TRUE(records[1].ok);
    EXPECT_TRUE(records[1].errors.empty());
    // The int leaves the runner itself, so the caller gets no records, not even the one of the
    // section that passed before it.
    EXPECT_THROW(gRunTransferTestSections({{L"passes", oPass}, {L"foreign", oThrowForeign}}), int);
}

}  // namespace
}  // namespace transfer_utilities_test
}  // namespace zarncli
