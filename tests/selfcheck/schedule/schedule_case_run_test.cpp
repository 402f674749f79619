// One schedule case run: the label, a case without an expect object, the parse-error path with
// both of its outcomes and their parity texts, every key under its label in step order, a rejected
// load stated for a solved case, the room steps without an answer to query, and the timing lines.
#include "selfcheck/schedule/runner/schedule_case_run.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "selfcheck/schedule/runner/case_run_steps.h"
#include "support/captured_stream.h"

namespace zarncli {
namespace schedule_case_run_test {
namespace {

// One machine on two dates, one mold and one order; `schema` and `expect` as given.
std::string gCaseText(const std::string& schema, const std::string& expect) {
    std::string text = R"({"schema": ")" + schema + R"(", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-26", "loads": []},
  "machineDayConfigs": [)";
    for (const std::string date : {"2026-06-25", "2026-06-26"}) {
        if (date != "2026-06-25") text += ",";
        text += R"({"date": ")" + date +
                R"(", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 1,
     "arms": [{"armId": "A1", "armIndex": 1, "armType": "Straight", "qAvailable": true,
               "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}]})";
    }
    text += R"(],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "M1", "name": "M1", "heldSince": "2026-06-24", "moldId": "M1"}],
  "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "M1", "orderedQty": 1,
                          "dueDate": "2026-06-25", "priority": 80}]})";
    if (!expect.empty()) text += R"(, "expect": )" + expect;
    return text + "}";
}

TqCliScheduleTestResult gRun(const std::string& text) {
    return gRunScheduleTest(gScheduleCaseFromJsonText(text, L"/cases/regression/c.json"));
}

TEST(ScheduleCaseRun, ARefusalThatHoldsTheTextPasses) {
    const TqCliScheduleTestResult result =
        gRun(gCaseText("zarn.scheduler.problem.v1", R"({"parseErrorContains": "schema is not supported"})"));
    EXPECT_EQ(result.caseName, L"c.json");
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(result.shadowParity, L"excluded: malformed opening JSON; original parser refusal retained");
    EXPECT_EQ(result.oracleParity.status, L"skipped: malformed opening JSON; no schedule candidate");
    EXPECT_EQ(result.oracleParity.coveredMachineDays, 0);
    EXPECT_TRUE(result.oracleParity.skips.empty());
    EXPECT_EQ(result.boundCheck, L"not applicable: malformed opening JSON; no schedule candidate");
    EXPECT_EQ(result.previewParity, L"not applicable: no preview entries");
}

TEST(ScheduleCaseRun, ARefusalThatDiffersOrAnAcceptedProblemFails) {
    const TqCliScheduleTestResult other =
        gRun(gCaseText("zarn.scheduler.problem.v1", R"({"parseErrorContains": "states jobs"})"));
    EXPECT_EQ(other.errors, (std::vector<std::wstring>{L"expected parser refusal containing states jobs, got The "
                                                       L"schedule problem schema is not supported."}));
    EXPECT_FALSE(other.ok);

    // The reader accepted the problem: an empty refusal, and one skip per configured machine day.
    const TqCliScheduleTestResult accepted =
        gRun(gCaseText("zarn.scheduler.problem.v2", R"({"parseErrorContains": "schema"})"));
    EXPECT_EQ(accepted.errors, (std::vector<std::wstring>{L"expected parser refusal containing schema, got "}));
    EXPECT_EQ(accepted.oracleParity.skips, (std::vector<std::wstring>{L"2026-06-25|TQ-1: malformed opening JSON",
                                                                      L"2026-06-26|TQ-1: malformed opening JSON"}));
    EXPECT_EQ(accepted.oracleParity.coveredMachineDays, 0);
    EXPECT_FALSE(accepted.ok);
}

TEST(ScheduleCaseRun, ACaseWithoutExpectFailsFirstWithThat) {
    const TqCliScheduleTestResult result = gRun(gCaseText("zarn.scheduler.problem.v2", ""));
    ASSERT_FALSE(result.errors.empty());
    EXPECT_EQ(result.errors.front(), L"missing expect object");
    EXPECT_FALSE(result.ok);
}

// Every scalar and list key stated with a value the answer cannot have: one text per key, each
// under its key, in the order of the run's steps.
TEST(ScheduleCaseRun, EveryKeyUnderItsLabelInStepOrder) {
    const std::vector<std::string> keys = {
        "machineTopologyCount", "resultCode", "ok", "scheduledDemandQty", "remainingDemandQty",
        "lateRequiredDemandQty", "lateDeferrableDemandQty", "jobExceptionCount", "factoryScheduleCandCount",
        "debugMachineDayCandCount", "beamTraceCount", "beamTraceOmittedCount", "debugMachineDayCandOmittedCount",
        "usedCycleSlotCount", "firstCandMachineScheduleCount", "firstCandArmScheduleCount",
        "firstCandJobUnscheduleOk", "firstCandAssignmentMoveTargetUsedCycleCount",
        "firstCandAssignmentMoveSourceArmLoadCount", "firstCandAssignmentMoveScoreArmLoadCount",
        "firstCandAssignmentSameArmMoveTargetUsedCycleCount", "firstCandAssignmentSameArmMoveSourceArmLoadCount",
        "firstCandAssignmentMoldQty", "firstCandAssignmentServiceCount", "firstCandAssignmentFirstServiceQty",
        "firstCandAssignmentServiceQtys", "availableArmSlotCount", "usedArmSlotCount", "emptyArmSlotCount",
        "openedArmDayCount", "armRunSegmentCount", "stableArmDayCount", "fragmentedArmRunCount",
        "carryOutArmDayCount", "armSlotUtilizationPct", "firstCandMachineIds", "factoryScheduleCandTradeoffLabels",
        "firstAcceptedProductIds", "firstAcceptedMoldIds", "acceptedReasonCodes", "jobExceptionReasonCodes",
        "diagnosticCodes"};
    // Stated in reverse, so that the order of the texts is the run's and not the file's.
    std::string expect = "{";
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        std::string value = "99";
        if (*key == "resultCode") value = R"("nothing")";
        if (*key == "ok" || *key == "firstCandJobUnscheduleOk") value = "false";
        if (key->ends_with("Ids") || key->ends_with("Labels")) value = R"(["X", "Y"])";
        if (key->ends_with("Qtys")) value = "[99, 99]";
        if (key->ends_with("Codes")) value = R"(["NO_SUCH_CODE"])";
        expect += (expect.size() > 1 ? ", \"" : "\"") + *key + "\": " + value;
    }
    const TqCliScheduleTestResult result = gRun(gCaseText("zarn.scheduler.problem.v2", expect + "}"));
    std::string all;
    for (const std::wstring& e : result.errors) all += gUtf8FromWide(e) + "\n";
    // The process checker of the block step reads "diagnosticCodes" of the root too, and says
    // the missing code a second time, last.
    ASSERT_EQ(result.errors.size(), keys.size() + 1) << all;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string error = gUtf8FromWide(result.errors[i]);
        EXPECT_TRUE(error.starts_with(keys[i] + ": expected ") || error.starts_with(keys[i] + ": missing "))
            << i << ": " << error;
    }
    EXPECT_EQ(result.errors.back(), L"diagnosticCodes: missing NO_SUCH_CODE");
}

// A rejected load stated for a solved case meets the default reopening: empty texts, cycle 0,
// and a take-off of the empty stored plan that lists nothing but opens.
TEST(ScheduleCaseRun, ARejectedLoadAgainstASolvedCase) {
    const TqCliScheduleTestResult result = gRun(gCaseText("zarn.scheduler.problem.v2", R"({"rejected": {
        "date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1,
        "reasonCode": "stored_product_unknown", "sharing": {"ruleId": "r1"}}})"));
    EXPECT_EQ(result.errors, (std::vector<std::wstring>{
                                 L"rejected.date: expected 2026-06-25, got ",
                                 L"rejected.machineId: expected TQ-1, got ",
                                 L"rejected.armId: expected A1, got ",
                                 L"rejected.cycleIndex: expected 1, got 0",
                                 L"rejected.reasonCode: expected stored_product_unknown, got ",
                                 L"rejected.sharing.present: expected true, got false",
                                 L"rejected.sharing.ruleId: expected r1, got ",
                                 L"take-off lists the invalid product load: expected true, got false",
                             }));
}

// The room steps on answers they cannot query: one text each, and nothing compared.
TEST(ScheduleCaseRun, RoomStepsWithoutAnAssignmentOrACandidate) {
    const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(
        gCaseText("zarn.scheduler.problem.v2", R"({"firstCandRoomStretchCount": 1, "firstCandRoomGreenStretchCount": 1,
            "firstCandJobRoomStretchCount": 1})"),
        L"c.json");
    TzResult withoutCandidate;
    TzResult withoutAssignment;
    withoutAssignment.factoryScheduleCands.emplace_back();
    for (const TzResult* answer : {&withoutCandidate, &withoutAssignment}) {
        std::vector<std::wstring> errors;
        oRunCaseRoomQuery(scheduleCase, *answer, errors);
        EXPECT_EQ(errors, std::vector<std::wstring>{L"room: the first candidate has no assignment to select"});
    }
    std::vector<std::wstring> errors;
    oRunCaseJobRoomQuery(scheduleCase, withoutCandidate, errors);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"job room: roomJob must name a job on the first candidate"});
}

struct TqCaseFileRun {
    TqCliScheduleTestResult result;
    std::vector<std::string> lines;  // what the run wrote to standard output
};

TqCaseFileRun gRunCaseFile(const std::string& name) {
    const std::vector<TqCliScheduleCase> cases =
        gScheduleCasesFromPath(gWideFromUtf8(std::string(ZARN_SCHEDULE_CASES_DIR) + "/" + name));
    const zarntest::TqCapturedWideStream out(std::wcout);
    TqCaseFileRun run;
    run.result = gRunScheduleTest(cases.at(0));
    std::istringstream lines(gUtf8FromWide(out.gText()));
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
    return run;
}

// A stored case writes exactly one stored-load line, before any room line; a solved case none.
TEST(ScheduleCaseRun, TheTimingLinesOfStoredAndSolvedCases) {
    const TqCaseFileRun stored = gRunCaseFile("s23_stored_reopens.json");
    EXPECT_TRUE(stored.result.ok);
    ASSERT_EQ(stored.lines.size(), 1u);
    // One stored load, laid out once and with nothing before it to continue.
    EXPECT_TRUE(std::regex_match(stored.lines[0], std::regex(R"(  stored load: [0-9.e+-]+ ms; independent=1; constrained=0)")))
        << stored.lines[0];

    const TqCaseFileRun rooms = gRunCaseFile("s23_room_stored_two_arms.json");
    ASSERT_EQ(rooms.lines.size(), 3u);
    EXPECT_TRUE(rooms.lines[0].starts_with("  stored load: ")) << rooms.lines[0];
    EXPECT_TRUE(rooms.lines[1].starts_with("  room query: 3 stretches in ")) << rooms.lines[1];
    EXPECT_TRUE(rooms.lines[2].starts_with("  job room query: 2 stretches, 2 green in ")) << rooms.lines[2];

    EXPECT_TRUE(gRunCaseFile("s23_one_mold_automatic.json").lines.empty());
}

}  // namespace
}  // namespace schedule_case_run_test
}  // namespace zarncli
