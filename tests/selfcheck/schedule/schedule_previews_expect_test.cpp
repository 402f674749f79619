// The previews expectation of a case: the request text an entry's operation is read from, and
// what the expectation does with entries written in memory over the stored plan of
// k1b3_lock_clock.json (M1 on X/A in cycles 1 to 3, M2 on X/C in 1 and 2): the texts of missing
// timings, arms and cycles, preview loads without a preview or with a refused one, the errors it
// lets through, and the previewParity it leaves.
#include "selfcheck/schedule/preview/schedule_previews_expect.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"

namespace zarncli {
namespace schedule_previews_expect_test {
namespace {

using Json = nlohmann::ordered_json;

const wchar_t* const kRefusedParity =
    L"compared 0 machine-days, 0 cycles; 1 refused entries: apply mirrored, plan unchanged, timing skipped";

TEST(PreviewOperationText, TheBodyFollowsTheTypeOrTheOperationClosesAtOnce) {
    EXPECT_EQ(gPreviewTestOperationText(L"runMove", "{}"), R"({"operation":{"type":"runMove"}})");
    EXPECT_EQ(gPreviewTestOperationText(L"", ""), R"({"operation":{"type":""}})");
    // The body is spliced as text: its opening brace gives way to the type and a comma, so {"a":1}
    // becomes {"type":"runResize","a":1}.
    EXPECT_EQ(gPreviewTestOperationText(L"runResize", "{\"a\":1}"), R"({"operation":{"type":"runResize","a":1}})");
    EXPECT_EQ(gPreviewTestOperationText(L"r\"m", "{ }"), R"({"operation":{"type":"r\"m", }})");
}

// Reads the case file afresh on each call, so a caller may alter the document. If the file cannot
// be opened, the text stays empty and the parse throws.
Json gLockClockDocument() {
    std::ifstream file(std::string(ZARN_SCHEDULE_CASES_DIR) + "/k1b3_lock_clock.json");
    std::stringstream text;
    text << file.rdbuf();
    return Json::parse(text.str());
}

// The lock-clock case with the given expect object, reopened or solved as its base plan says,
// and the previews expectation's failures and previewParity.
struct TqPreviewRun {
    std::vector<std::wstring> errors;
    std::wstring previewParity;
};

TqPreviewRun gRunPreviews(const Json& expect, const char* basePlan = "stored") {
    Json document = gLockClockDocument();
    // Both members are overwritten, so the file lends its problem and stored plan while its own
    // expectations never apply.
    document["expect"] = expect;
    document["basePlan"] = basePlan;
    // Dumping to text puts the altered document through the case reader. `problem` below is a
    // reference into this object, which therefore has to outlive it.
    const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(document.dump(), L"mem/k1b3_lock_clock.json");
    const TzProblem& problem = scheduleCase.problem;
    // The base answer for the previews: "stored" reopens the case's plan with the production log,
    // "automatic" solves the problem.
    const TzResult answer = scheduleCase.qStoredBasePlan
                                ? gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog)
                                : gSolveSchedule(problem, nullptr);
    // Starts from defaults, so a previewParity that the expectation does not touch equals that of
    // a new result, as the first test below checks.
    TqCliScheduleTestResult result;
    oExpectSchedulePreviews(scheduleCase, answer, result);
    return {result.errors, result.previewParity};
}

// Moves the three M1 cycles from 1 to 3 on X/A to 4 to 6 on the target arm, the same day. The arm
// steers the answer: over the stored plan B is accepted and D is refused.
Json gMove(const char* targetArm, const Json& expect) {
    Json entry = {{"operation", "runMove"},
                  {"sourceDate", "2026-09-07"},
                  {"sourceMachineId", "X"},
                  {"sourceArmId", "A"},
                  {"sourceBeginCycleIndex", 1},
                  {"targetDate", "2026-09-07"},
                  {"targetMachineId", "X"},
                  {"targetArmId", targetArm},
                  {"targetBeginCycleIndex", 4},
                  {"moldId", "M1"},
                  {"cycleCount", 3}};
    entry["expect"] = expect;
    return entry;
}

// Gives the exception's text, or a fixed marker, so that a run that does not throw fails with a
// readable difference.
std::string gThrown(const Json& expect) {
    try {
        gRunPreviews(expect);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(SchedulePreviewsExpect, WithoutPreviewsNothingRunsButPreviewLoadsNameAMissingPreview) {
    const TqPreviewRun plain = gRunPreviews(Json::object());
    EXPECT_EQ(plain.errors, std::vector<std::wstring>{});
    EXPECT_EQ(plain.previewParity, TqCliScheduleTestResult().previewParity);
    // Index 0 with no previews at all is reported as an error text and does not throw.
    const TqPreviewRun loads = gRunPreviews(Json::parse(R"({"previewLoads": [{"preview": 0, "loads": []}]})"));
    EXPECT_EQ(loads.errors, std::vector<std::wstring>{L"previewLoads names a missing preview"});
    EXPECT_EQ(loads.previewParity, TqCliScheduleTestResult().previewParity);
}

TEST(SchedulePreviewsExpect, ARefusedPreviewWithLoadsFailsOnlyForThem) {
    Json expect = {{"previews", Json::array({gMove("D", Json::parse(R"({"ok": false, "fitSignal": "red"})"))})}};
    // Index -1 is listed second but reported first, so the errors do not follow the order of
    // previewLoads. The refusal itself was expected and adds no error.
    expect["previewLoads"] = Json::parse(R"([{"preview": 0, "loads": []}, {"preview": -1, "loads": []}])");
    const TqPreviewRun run = gRunPreviews(expect);
    EXPECT_EQ(run.errors, (std::vector<std::wstring>{L"previewLoads names a missing preview",
                                                     L"previewLoads requires an accepted preview"}));
    EXPECT_EQ(run.previewParity, kRefusedParity);
}

TEST(SchedulePreviewsExpect, TimingsArmsAndCyclesThatThePreviewLacks) {
    // Each gap stands before something that can still be checked: the 8th before the 7th, arm Z
    // before B, cycle 9 before 4. The errors for B's cycle 4 thus show that a missing item is
    // reported and passed over. A stated null asks for an unknown minute and fails here because
    // cycle 4 has a start.
    const Json timing = Json::parse(R"([
        {"date": "2026-09-08", "machineId": "X", "arms": []},
        {"date": "2026-09-07", "machineId": "X", "timingState": "nominal", "projectionStatus": "complete",
         "arms": [{"armId": "Z", "cycles": []},
                  {"armId": "B", "cycles": [{"cycleIndex": 9}, {"cycleIndex": 4, "startMinuteOfDay": null,
                                             "endMinuteOfDay": 644, "shotId": "other"}]}]}])");
    // ok matches. The other members fail once each, which gives the first five errors; the timing
    // list gives the remaining seven.
    Json answer = Json::parse(R"({"ok": true, "affectedMachineDays": ["2026-09-07|X", "2026-09-08|X"],
        "reasonCodesContain": ["NO_SUCH_CODE"], "reasonCodesAbsent": ["EDIT_LAYOUT_ARM_MISSING"],
        "reasonContains": ["no such sentence"], "reasonSharing": [{"code": "NO_SUCH_CODE"}]})");
    answer["timing"] = timing;
    const Json expect = {{"previews", Json::array({gMove("B", answer)})}};
    const TqPreviewRun run = gRunPreviews(expect);
    ASSERT_EQ(run.errors.size(), 12u);
    const std::vector<std::wstring> head(run.errors.begin(), run.errors.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::wstring>{
                        L"preview reason codes: missing NO_SUCH_CODE",
                        L"preview reason absent: EDIT_LAYOUT_ARM_MISSING: expected true, got false",
                        L"preview reason contains: no such sentence: expected true, got false",
                        L"preview reason missing: NO_SUCH_CODE",
                        L"preview affected set: expected true, got false",
                        L"preview missing timing 2026-09-08|X",
                        L"timingState: expected nominal, got projected",
                        L"preview missing arm Z",
                        L"preview missing cycle 9",
                        L"startMinuteOfDay unknown: expected false, got true",
                    }));
    // 644 is one minute over the previewed 643: minutes are compared exactly, without tolerance.
    EXPECT_EQ(run.errors[10], L"endMinuteOfDay: expected 644, got 643");
    EXPECT_TRUE(run.errors[11].starts_with(L"shotId: expected other, got ")) << run.errors[11];
    // The failed expectations do not disturb parity: the accepted move is still compared and
    // counted.
    EXPECT_EQ(run.previewParity,
              L"compared 1 machine-days, 24 cycles; 0 refused entries: apply mirrored, plan unchanged, timing skipped");
}

TEST(SchedulePreviewsExpect, ACaseWithoutAStoredPlanSkipsParity) {
    // "automatic" sends gRunPreviews through the solver, so parity leaves a reason in place of its
    // counts.
    const TqPreviewRun run =
        gRunPreviews({{"previews", Json::array({gMove("D", Json::parse(R"({"ok": false})"))})}}, "automatic");
    EXPECT_EQ(run.errors, std::vector<std::wstring>{});
    EXPECT_EQ(run.previewParity, L"skipped: no stored plan");
}

// Mismatches gather in the errors, but an entry that cannot be read throws out of the expectation.
TEST(SchedulePreviewsExpect, FaultsOfTheEntriesAndOfTheOperationsLeaveIt) {
    const auto previews = [](Json entry) { return Json{{"previews", Json::array({std::move(entry)})}}; };
    EXPECT_EQ(gThrown(previews(gMove("B", Json::parse(R"({"fitSignal": "grey"})")))), "preview expect.ok is required");
    // This entry lacks the move's members as well, yet the message names expect, so that is looked
    // up before the operation is read in full.
    EXPECT_EQ(gThrown(previews(Json::parse(R"({"operation": "runMove"})"))), "missing json key: expect");
    EXPECT_EQ(gThrown(previews(Json::parse(R"({"operation": "generateSchedule", "expect": {"ok": true}})"))),
              "Schedule operation type is not previewable");
    Json unreadable = gMove("B", Json::parse(R"({"ok": true})"));
    unreadable["cycleCount"] = "three";
    EXPECT_NE(gThrown(previews(unreadable)).find("cycleCount"), std::string::npos);
    // A timing entry must state its arms, if only as an empty list like the one for the 8th above.
    EXPECT_EQ(gThrown(previews(
                  gMove("B", Json::parse(R"({"ok": true, "timing": [{"date": "2026-09-07", "machineId": "X"}]})")))),
              "missing json key: arms");
}

}  // namespace
}  // namespace schedule_previews_expect_test
}  // namespace zarncli
