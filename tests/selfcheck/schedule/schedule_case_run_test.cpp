// One schedule case run: the label, a case without an expect object, and the parse-error path
// with both of its outcomes and their parity texts.
#include "selfcheck/schedule/runner/schedule_case_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"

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

TEST(ScheduleCaseRun, ASolvedCaseWaitsForItsSteps) {
    const TqCliScheduleTestResult result = gRun(gCaseText("zarn.scheduler.problem.v2", R"({"ok": true})"));
    EXPECT_EQ(result.errors, (std::vector<std::wstring>{L"case run: steps 4-16 not built"}));
    EXPECT_FALSE(result.ok);
}

}  // namespace
}  // namespace schedule_case_run_test
}  // namespace zarncli
