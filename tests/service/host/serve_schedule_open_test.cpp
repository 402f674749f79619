// schedule.open and schedule.snapshot through the real binary: the roads of an open, the
// snapshot and its lookup errors, the bound on resident sessions by count and by memory, the
// refusals that leave a session as it was (an answer that the board alone puts past its limit
// before the solve among them), and bad frames between good ones.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "service/schedule/schedule_board_floor.h"
#include "support/process_runner.h"
#include "support/schedule_open_fixtures.h"
#include "support/scheduler_problem_documents.h"

namespace zarntest {
namespace serve_schedule_open_test {
namespace {

using Json = nlohmann::ordered_json;

// The answer lines of one serve run over the frames, the ready line left out.
std::vector<std::string> gAnswers(const std::vector<std::string>& frames,
                                  const std::map<std::string, std::optional<std::string>>& env = {}) {
    std::string input;
    for (const std::string& frame : frames) input += frame + "\n";
    const TqProcessResult result = gRunServe(input, env);
    std::vector<std::string> lines = gServeAnswerLines(result);
    EXPECT_EQ(lines.size(), frames.size() + 1) << result.stderrText;
    if (!lines.empty()) lines.erase(lines.begin());
    lines.resize(frames.size());
    return lines;
}

// The result text of a success line {"id":n,"result":...}.
std::string gResultText(const std::string& line) {
    const std::size_t at = line.find(",\"result\":");
    if (at == std::string::npos) return "no result in " + line;
    return line.substr(at + 10, line.size() - at - 11);
}

Json gError(const std::string& line) { return Json::parse(line).value("error", Json()); }

std::string gOpen(int id, const Json& params) { return gScheduleFrame(id, "schedule.open", params); }
std::string gSnapshot(int id, const std::string& paramsText) {
    return gScheduleFrame(id, "schedule.snapshot", paramsText);
}

Json gBaseOpen(const std::string& basePlan) { return gScheduleOpenParams(gScheduleBaseProblem(), basePlan); }

Json gLoadOf(const std::string& moldId, const std::string& copy, int cycleIndex) {
    return {{"date", "2026-09-01"},
            {"machineId", "TQ-1"},
            {"armId", "A1"},
            {"cycleIndex", cycleIndex},
            {"molds", Json::array({{{"moldId", moldId}, {"moldInstanceIds", {copy}}}})},
            {"products", Json::array()}};
}

// One dispatch line of the base problem: cycle 1 of A1 on 2026-09-01 with a copy of M1 making
// one start of PJ1.
Json gDispatchLog() {
    Json line = {{"lineId", "D1"},
                 {"kind", "dispatch"},
                 {"enteredAt", {{"date", "2026-08-31"}, {"minuteOfDay", 0}}},
                 {"date", "2026-09-01"},
                 {"machineId", "TQ-1"},
                 {"owners", Json::array()},
                 {"positions", Json::array({{{"armId", "A1"},
                                             {"cycleIndex", 1},
                                             {"beginMinuteOfDay", 480},
                                             {"endMinuteOfDay", 540},
                                             {"basis", "estimated"}}})},
                 {"loads", Json::array({gLoadOf("M1", "M1-1", 1)})},
                 {"moldRemovals", Json::array()}};
    line["loads"][0]["products"] = Json::array({{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}});
    return Json::array({line});
}

// The base open with a second arm A2 beside A1 on every day, five cycle slots a day, and the
// given copies of M1.
Json gTwoArmOpen(const std::string& basePlan, const std::vector<std::string>& copies) {
    Json params = gBaseOpen(basePlan);
    for (Json& day : params["problem"]["machineDayConfigs"]) {
        day["cycleSlotCount"] = 5;
        Json second = day["arms"][0];
        second["armId"] = "A2";
        second["armIndex"] = 1;
        day["arms"].push_back(second);
    }
    params["problem"]["molds"][0]["moldInstanceIds"] = copies;
    return params;
}

// The stored open of gTwoArmOpen with a third arm A3 beside A1 and A2 and the given transfer lag.
Json gThreeArmOpen(const std::vector<std::string>& copies, int lagSlots) {
    Json params = gTwoArmOpen("stored", copies);
    params["problem"]["moldTransferLagSlots"] = lagSlots;
    for (Json& day : params["problem"]["machineDayConfigs"]) {
        Json third = day["arms"][0];
        third["armId"] = "A3";
        third["armIndex"] = 2;
        day["arms"].push_back(third);
    }
    return params;
}

Json gLoadOn(const std::string& armId, const std::string& copy, int cycleIndex) {
    Json load = gLoadOf("M1", copy, cycleIndex);
    load["armId"] = armId;
    load["products"] = Json::array({{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}});
    return load;
}

Json gWithLoads(Json params, const Json& loads) {
    params["plan"]["loads"] = loads;
    return params;
}

TEST(ServeScheduleOpen, EmptyOpenAnswersTheSnapshotThatSnapshotRepeats) {
    const std::vector<std::string> lines = gAnswers({
        gOpen(1, gBaseOpen("empty")),
        gSnapshot(2, R"({"documentId":"plan-A"})"),
        gSnapshot(3, R"({"documentId":"plan-A","revision":0})"),
        gSnapshot(4, R"({"documentId":"plan-A","revision":"1"})"),
        gSnapshot(5, R"({"documentId":"plan-A","revision":1.9})"),
        gSnapshot(6, R"({"documentId":"plan-B"})"),
        gOpen(7, gBaseOpen("empty")),
        gSnapshot(8, R"({"documentId":"plan-A","revision":2})"),
    });
    const Json open = Json::parse(lines[0]).at("result");
    EXPECT_EQ(open.at("schema"), "zarn.schedule.snapshot.v1");
    EXPECT_EQ(open.at("revision"), 1);
    EXPECT_EQ(open.at("resultCode"), "partial");
    EXPECT_EQ(open.at("selected").at("candId"), "manual-empty");
    EXPECT_EQ(open.at("machineDays").at(0).at("machineDayId"), "2026-09-01|TQ-1|manual_empty");
    for (const char* absent : {"crewReleases", "protectedPositions", "pastProtectedPositions", "takenOff"}) {
        EXPECT_FALSE(open.contains(absent)) << absent;
    }
    // Every copy of the problem is where no log line saw it, and the netting closes the document.
    std::vector<std::string> keys;
    for (const auto& member : open.items()) keys.push_back(member.key());
    ASSERT_GE(keys.size(), 2U);
    EXPECT_EQ(keys[keys.size() - 2], "moldCopyLocations");
    EXPECT_EQ(keys.back(), "netting");
    EXPECT_EQ(open.at("moldCopyLocations").dump(),
              R"([{"moldInstanceId":"M1-1","place":"unknown"},{"moldInstanceId":"M1-2","place":"unknown"}])");

    EXPECT_EQ(gResultText(lines[1]), gResultText(lines[0]));
    const std::string stale =
        R"({"code":"revision_conflict","message":"The schedule document revision is stale","params":{"documentId":"plan-A","currentRevision":1}})";
    EXPECT_EQ(gError(lines[2]).dump(), stale);
    EXPECT_EQ(gError(lines[3]).dump(), stale);
    EXPECT_EQ(gResultText(lines[4]), gResultText(lines[0]));
    EXPECT_EQ(lines[5],
              R"({"id":6,"error":{"code":"document_not_found","message":"The schedule document is not open","params":{"documentId":"plan-B"}}})");
    EXPECT_EQ(Json::parse(lines[6]).at("result").at("revision"), 2);
    EXPECT_EQ(gResultText(lines[7]), gResultText(lines[6]));
}

TEST(ServeScheduleOpen, ThirtyTwoDocumentsStayResidentAndOnlyANewOneIsRefused) {
    std::vector<std::string> frames;
    for (int i = 0; i < 33; ++i) {
        frames.push_back(gOpen(i + 1, gScheduleOpenParams(gScheduleBaseProblem(), "empty", "doc-" + std::to_string(i))));
    }
    frames.push_back(gOpen(34, gScheduleOpenParams(gScheduleBaseProblem(), "empty", "doc-7")));
    frames.push_back(gSnapshot(35, R"({"documentId":"doc-31","revision":1})"));
    const std::vector<std::string> lines = gAnswers(frames);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Json::parse(lines[i]).at("result").at("revision"), 1) << i;
    EXPECT_EQ(lines[32],
              R"({"id":33,"error":{"code":"session_limit","message":"The resident solver schedule-session limit was reached","params":{"limit":32}}})");
    EXPECT_EQ(Json::parse(lines[33]).at("result").at("revision"), 2);
    EXPECT_EQ(Json::parse(lines[34]).at("result").at("documentId"), "doc-31");
}

// Every refused open between two snapshots: the second snapshot is byte for byte the first.
TEST(ServeScheduleOpen, RefusedOpensAnswerTheirErrorAndChangeNothing) {
    struct Case {
        std::string label;
        std::string params;
        std::string error;
    };
    Json noPlan = gBaseOpen("empty");
    noPlan.erase("plan");
    Json arrayPlan = gBaseOpen("empty");
    arrayPlan["plan"] = Json::array();
    Json oldPlan = gBaseOpen("empty");
    oldPlan["plan"]["schema"] = "zarn.schedule.plan.v2";
    Json extraPlan = gBaseOpen("empty");
    extraPlan["plan"]["extra"] = 1;
    Json noId = gBaseOpen("empty");
    noId.erase("documentId");
    Json numberBase = gBaseOpen("empty");
    numberBase["basePlan"] = 3;
    Json oldProblem = gBaseOpen("empty");
    oldProblem["problem"]["schema"] = "zarn.scheduler.problem.v1";
    const Json undeclared = gScheduleOpenParams(gScheduleUndeclaredProductProblem(), "stored");
    Json stringTakeOff = undeclared;
    stringTakeOff["takeOff"] = "true";
    const Json twiceNamed = gWithLoads(gTwoArmOpen("stored", {"M1-1", "M1-2"}),
                                       Json::array({gLoadOn("A1", "M1-1", 1), gLoadOn("A2", "M1-1", 1)}));
    Json wrongCopyLog = gBaseOpen("empty");
    wrongCopyLog["log"] = gDispatchLog();
    wrongCopyLog["log"][0]["loads"][0]["molds"][0]["moldInstanceIds"] = {"M9"};
    // A plan date the client wrote wrong is named where the client wrote it.
    const auto withPlanDates = [](const char* firstDate, const char* lastDate) {
        Json params = gBaseOpen("empty");
        params["plan"]["firstDate"] = firstDate;
        params["plan"]["lastDate"] = lastDate;
        return params.dump();
    };
    const std::string planDates =
        R"(Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.","params":{"path":"$.params.plan.)";
    const std::string invalid = R"({"code":"invalid_params","message":")";
    const std::vector<Case> cases = {
        {"first date not YYYY-MM-DD", withPlanDates("07/09/2026", "2026-09-13"),
         invalid + planDates + R"(firstDate","rule":"planDates"}})"},
        {"last date not YYYY-MM-DD", withPlanDates("2026-09-07", "2026-9-13"),
         invalid + planDates + R"(lastDate","rule":"planDates"}})"},
        {"both dates wrong", withPlanDates("2026-9-07", "2026-9-13"),
         invalid + planDates + R"(firstDate","rule":"planDates"}})"},
        {"last date before the first", withPlanDates("2026-09-07", "2026-09-06"),
         invalid + planDates + R"(firstDate","rule":"planDates"}})"},
        {"plan absent", noPlan.dump(), invalid + R"(plan is required","params":{"path":"$.params.plan","rule":"required"}})"},
        {"plan array", arrayPlan.dump(),
         invalid + R"(plan has the wrong JSON type","params":{"path":"$.params.plan","rule":"type"}})"},
        {"plan v2", oldPlan.dump(),
         invalid + R"(Unsupported stored plan schema","params":{"path":"$.params.plan.schema","rule":"enum"}})"},
        {"plan extra member", extraPlan.dump(),
         invalid +
             R"($.params.plan contains an unsupported property","params":{"path":"$.params.plan.extra","rule":"additionalProperties"}})"},
        {"params array", "[]", invalid + R"(params has the wrong JSON type","params":{"path":"$.params","rule":"type"}})"},
        {"no documentId", noId.dump(),
         invalid + R"(documentId is required","params":{"path":"$.params.documentId","rule":"required"}})"},
        {"basePlan number", numberBase.dump(),
         invalid + R"(basePlan has the wrong JSON type","params":{"path":"$.params.basePlan","rule":"type"}})"},
        {"problem schema v1", oldProblem.dump(),
         invalid +
             R"(The schedule problem schema is not supported.","params":{"path":"$.params.problem","rule":"zarn.scheduler.problem.v2"}})"},
        {"stored invalid problem", undeclared.dump(),
         invalid +
             R"(The stored plan problem is invalid: Product unknown is not defined.","params":{"path":"$.params.problem","rule":"zarn.scheduler.problem.v2"}})"},
        {"takeOff string", stringTakeOff.dump(),
         invalid +
             R"(The stored plan problem is invalid: Product unknown is not defined.","params":{"path":"$.params.problem","rule":"zarn.scheduler.problem.v2"}})"},
        {"rejected load", gWithLoads(gBaseOpen("stored"), Json::array({gLoadOf("ZZ", "ZZ-1", 2)})).dump(),
         R"({"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 2: A stored mold is not defined in the problem.","params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"reasonCode":"EDIT_MOLD_UNKNOWN"}})"},
        {"copy the mold does not have", gWithLoads(gBaseOpen("stored"), Json::array({gLoadOf("M1", "M9", 3)})).dump(),
         R"({"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 3: The stored copy M9 is not a copy of mold M1.","params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":3,"reasonCode":"stored_copy_unknown"}})"},
        // The mold has two copies, so only the copies given to the loads show the fault.
        {"one copy on two arms in one cycle", twiceNamed.dump(),
         R"({"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A2 / cycle 1: No free copy of M1 on 2026-09-01, cycle 1: M1-1 is still mounted on TQ-1 arm A1.","params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A2","cycleIndex":1,"reasonCode":"mold_copy_held"}})"},
        {"log line with a copy the mold does not have", wrongCopyLog.dump(),
         invalid +
             R"(log line D1 names M9, which is not a copy of mold M1","params":{"path":"$.params.problem","rule":"zarn.scheduler.problem.v2"}})"},
    };
    std::vector<std::string> frames = {gOpen(1, gBaseOpen("empty")), gSnapshot(2, R"({"documentId":"plan-A"})")};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        frames.push_back(gScheduleFrame(static_cast<int>(10 + i), "schedule.open", cases[i].params));
    }
    frames.push_back(gSnapshot(3, R"({"documentId":"plan-A","revision":1})"));
    const std::vector<std::string> lines = gAnswers(frames);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(gError(lines[2 + i]).dump(), cases[i].error) << cases[i].label;
    }
    EXPECT_EQ(gResultText(lines.back()), gResultText(lines[1]));
}

TEST(ServeScheduleOpen, StoredOpensTakeOffLoadsOnlyWhenAsked) {
    Json takeOffInvalid = gScheduleOpenParams(gScheduleUndeclaredProductProblem(), "stored");
    takeOffInvalid["takeOff"] = true;
    Json takeOffLoad = gWithLoads(gBaseOpen("stored"), Json::array({gLoadOf("ZZ", "ZZ-1", 2)}));
    takeOffLoad["takeOff"] = true;
    Json takeOffCopy =
        gWithLoads(gBaseOpen("stored"), Json::array({gLoadOf("M1", "M1-1", 1), gLoadOf("M1", "M1-1 ", 2)}));
    takeOffCopy["takeOff"] = true;
    const std::vector<std::string> lines = gAnswers({
        gOpen(1, gBaseOpen("stored")),
        gOpen(2, takeOffInvalid),
        gOpen(3, takeOffLoad),
        gOpen(4, takeOffCopy),
    });
    const Json holding = Json::parse(lines[0]).at("result");
    EXPECT_EQ(holding.at("selected").at("candId"), "stored-plan");
    EXPECT_FALSE(holding.contains("takenOff"));
    EXPECT_EQ(Json::parse(lines[1]).at("result").at("resultCode"), "invalid_problem");
    const Json reduced = Json::parse(lines[2]).at("result");
    ASSERT_TRUE(reduced.contains("takenOff")) << lines[2];
    std::string lastKey;
    for (const auto& member : reduced.items()) lastKey = member.key();
    EXPECT_EQ(lastKey, "takenOff");
    EXPECT_EQ(reduced.at("takenOff").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"reasonCode":"EDIT_MOLD_UNKNOWN","message":"A stored mold is not defined in the problem.","molds":[{"moldId":"ZZ","moldInstanceIds":["ZZ-1"]}]}])");
    // A copy id with a blank names no copy: its load is taken off, the load before it stays.
    const Json copyTakenOff = Json::parse(lines[3]).at("result");
    EXPECT_EQ(copyTakenOff.at("takenOff").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"reasonCode":"stored_copy_unknown","message":"The stored copy M1-1  is not a copy of mold M1.","molds":[{"moldId":"M1","moldInstanceIds":["M1-1 "]}]}])");
    EXPECT_EQ(copyTakenOff.at("summary").at("plannedStartsQty"), 1);
}

// The stored plan a client keeps of an answer: every block of every arm as a load, and the
// answer's crew releases.
Json gPlanOfAnswer(const Json& answer) {
    const Json loads = zarntest::gSnapshotStoredLoads(answer);
    Json plan = {{"schema", "zarn.schedule.plan.v3"},
                 {"firstDate", answer.at("firstDate")},
                 {"lastDate", answer.at("lastDate")},
                 {"loads", loads}};
    if (answer.contains("crewReleases")) plan["crewReleases"] = answer.at("crewReleases");
    return plan;
}

// The one copy runs on A1 in cycles 2 to 4 and on A2 in cycle 5, and the plan takes it off A1
// before the next day's shift. Opening with takeOff frees it after cycle 4, where it no longer
// stays for the next day: the stored release goes, and the answer, stored and opened as stored,
// opens to itself.
TEST(ServeScheduleOpen, APlanOpenedWithTakeOffReopensAsStoredToTheSameLoadsAndReleases) {
    Json params = gWithLoads(gTwoArmOpen("stored", {"M1-1"}), Json::array({gLoadOn("A1", "M1-1", 2), gLoadOn("A1", "M1-1", 3),
                                                                            gLoadOn("A1", "M1-1", 4), gLoadOn("A2", "M1-1", 5)}));
    params["plan"]["crewReleases"] =
        Json::array({{{"date", "2026-09-02"}, {"machineId", "TQ-1"}, {"carrierId", "A1"}, {"moldInstanceId", "M1-1"}}});
    params["takeOff"] = true;
    const Json opened = Json::parse(gAnswers({gOpen(1, params)}).at(0)).at("result");
    EXPECT_EQ(opened.at("takenOff").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":4,"reasonCode":"EDIT_COPY_REMOVED","message":"M1-1 is removed from TQ-1 arm A1 after cycle 4 on 2026-09-01.","molds":[]},)"
              R"({"date":"2026-09-02","machineId":"TQ-1","armId":"A1","reasonCode":"stored_crew_release_dropped","message":"The planned removal of M1-1 from TQ-1 arm A1 before the shift on 2026-09-02 is dropped.","molds":[]}])");
    EXPECT_EQ(opened.at("crewReleases").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","carrierId":"A1","moldInstanceId":"M1-1","afterCycle":4}])");

    Json again = gBaseOpen("stored");
    again["documentId"] = "plan-B";
    again["problem"] = params["problem"];
    again["plan"] = gPlanOfAnswer(opened);
    const Json reopened = Json::parse(gAnswers({gOpen(2, again)}).at(0)).value("result", Json());
    ASSERT_TRUE(reopened.is_object()) << again["plan"].dump();
    EXPECT_FALSE(reopened.contains("takenOff"));
    EXPECT_EQ(reopened.at("crewReleases"), opened.at("crewReleases"));
    EXPECT_EQ(gPlanOfAnswer(reopened).at("loads"), again["plan"]["loads"]);
}

// M1-1 runs on A1 in cycle 1 and the plan names it on A2 in cycle 2, with no release. Opened as
// stored, the plan is refused at A2's load: nothing takes the copy off A1 after its last load, so
// it is still mounted there, with a lag of 1 as with none. A take-off frees it by a release
// after cycle 1: with a lag of 1 it is then in transfer, and the take-off drops the load; with no
// lag the release is all it takes.
TEST(ServeScheduleOpen, ACopyNamedOnASecondArmBeforeItIsFreeRefusesTheStoredOpenWhereItIsStillMounted) {
    std::vector<std::string> frames;
    for (const int lag : {1, 0}) {
        for (const bool takeOff : {false, true}) {
            Json params = gWithLoads(gTwoArmOpen("stored", {"M1-1", "M1-2"}),
                                     Json::array({gLoadOn("A1", "M1-1", 1), gLoadOn("A2", "M1-1", 2)}));
            params["problem"]["moldTransferLagSlots"] = lag;
            if (takeOff) params["takeOff"] = true;
            frames.push_back(gOpen(static_cast<int>(frames.size()) + 1, params));
        }
    }
    const std::vector<std::string> lines = gAnswers(frames);
    const std::string at = R"("date":"2026-09-01","machineId":"TQ-1","armId":"A2","cycleIndex":2,"reasonCode":)";
    const std::string inTransfer = "No free copy of M1 on 2026-09-01, cycle 2: the mold transfer lag has not passed.";
    for (const std::size_t refused : {0u, 2u}) {
        EXPECT_EQ(lines[refused], R"({"id":)" + std::to_string(refused + 1) +
                                      R"(,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A2 / )"
                                      R"(cycle 2: No free copy of M1 on 2026-09-01, cycle 2: M1-1 is still mounted on )"
                                      R"(TQ-1 arm A1.","params":{)" +
                                      at + R"("mold_copy_held"}}})");
    }
    EXPECT_EQ(Json::parse(lines[1]).at("result").at("takenOff").dump(),
              "[{" + at + R"("mold_copy_in_transfer","message":")" + inTransfer +
                  R"(","molds":[{"moldId":"M1","moldInstanceIds":["M1-1"]}]}])");
    const Json freed = Json::parse(lines[3]).at("result");
    EXPECT_EQ(freed.at("takenOff").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":1,"reasonCode":"EDIT_COPY_REMOVED",)"
              R"("message":"M1-1 is removed from TQ-1 arm A1 after cycle 1 on 2026-09-01.","molds":[]}])");
    EXPECT_EQ(freed.at("crewReleases").dump(),
              R"([{"date":"2026-09-01","machineId":"TQ-1","carrierId":"A1","moldInstanceId":"M1-1","afterCycle":1}])");
}

// The one copy M1-1 runs on A2 in cycle 1, and A2 has no later load; A1 names it in cycle 3 with a
// lag of 2. No shot and no release takes it off A2, so the plan opened as stored is refused at
// A1's load for the copy still mounted there, as it is in cycle 4. A stored release after cycle 1
// frees it for cycle 4, and the plan opens.
TEST(ServeScheduleOpen, ACopyPastItsArmsLastLoadRefusesTheStoredOpenWhereItStaysMounted) {
    Json params = gTwoArmOpen("stored", {"M1-1"});
    params["problem"]["moldTransferLagSlots"] = 2;
    std::vector<std::string> frames;
    for (const int cycle : {3, 4}) {
        const Json loads = Json::array({gLoadOn("A2", "M1-1", 1), gLoadOn("A1", "M1-1", cycle)});
        frames.push_back(gOpen(cycle - 2, gWithLoads(params, loads)));
    }
    Json released = gWithLoads(params, Json::array({gLoadOn("A2", "M1-1", 1), gLoadOn("A1", "M1-1", 4)}));
    released["plan"]["crewReleases"] = Json::array({{{"date", "2026-09-01"},
                                                     {"machineId", "TQ-1"},
                                                     {"carrierId", "A2"},
                                                     {"moldInstanceId", "M1-1"},
                                                     {"afterCycle", 1}}});
    frames.push_back(gOpen(3, released));
    const std::vector<std::string> lines = gAnswers(frames);
    for (const int cycle : {3, 4}) {
        const std::string c = std::to_string(cycle);
        EXPECT_EQ(lines[static_cast<std::size_t>(cycle - 3)],
                  R"({"id":)" + std::to_string(cycle - 2) +
                      R"(,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle )" + c +
                      ": No free copy of M1 on 2026-09-01, cycle " + c +
                      R"(: M1-1 is still mounted on TQ-1 arm A2.","params":{"date":"2026-09-01","machineId":"TQ-1",)"
                      R"("armId":"A1","cycleIndex":)" +
                      c + R"(,"reasonCode":"mold_copy_held"}}})");
    }
    const Json opened = Json::parse(lines[2]).value("result", Json());
    ASSERT_TRUE(opened.is_object()) << lines[2];
    EXPECT_FALSE(opened.contains("takenOff")) << lines[2];
}

// M1-1 runs on A1 and M1-2 on A2 in cycle 1, and the two arms exchange them in cycle 2 with no
// lag. Neither load of the exchange can go first, so the copies stay where they were: a plan that
// runs M1-1 again later, on A1 where it no longer is or on A2 where the plan put it, is refused
// as stored at the exchange's first load, with the reason and sentence that a take-off of the
// same plan gives the first load it takes off. The exchange alone opens, as the timeline tells.
TEST(ServeScheduleOpen, AnExchangeOfCopiesThatALaterLoadBuildsOnRefusesTheStoredOpenAsTheTakeOffNamesIt) {
    const Json exchange = Json::array({gLoadOn("A1", "M1-1", 1), gLoadOn("A2", "M1-2", 1), gLoadOn("A1", "M1-2", 2),
                                       gLoadOn("A2", "M1-1", 2)});
    std::vector<std::string> frames;
    for (const char* later : {"A1", "A2", ""}) {
        Json loads = exchange;
        if (*later != '\0') loads.push_back(gLoadOn(later, "M1-1", 3));
        for (const bool takeOff : {false, true}) {
            Json params = gWithLoads(gTwoArmOpen("stored", {"M1-1", "M1-2"}), loads);
            params["problem"]["moldTransferLagSlots"] = 0;
            if (takeOff) params["takeOff"] = true;
            frames.push_back(gOpen(static_cast<int>(frames.size()) + 1, params));
        }
    }
    const std::vector<std::string> lines = gAnswers(frames);
    const std::string at = R"("date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"reasonCode":"mold_copy_held")";
    const std::string held = "No free copy of M1 on 2026-09-01, cycle 2: M1-2 is still mounted on TQ-1 arm A2.";
    for (const std::size_t refused : {0u, 2u}) {
        EXPECT_EQ(lines[refused], R"({"id":)" + std::to_string(refused + 1) +
                                      R"(,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 2: )" +
                                      held + R"(","params":{)" + at + "}}}");
        // The take-off may plan a release first; its first load taken off is the exchange's.
        const Json answer = Json::parse(lines[refused + 1]);
        Json first;
        for (const Json& entry : answer.at("result").at("takenOff")) {
            if (entry.at("molds").empty()) continue;
            first = entry;
            break;
        }
        EXPECT_EQ(first.dump(),
                  "{" + at + R"(,"message":")" + held + R"(","molds":[{"moldId":"M1","moldInstanceIds":["M1-2"]}]})")
            << lines[refused + 1];
    }
    EXPECT_TRUE(Json::parse(lines[4]).contains("result")) << lines[4];
    EXPECT_EQ(Json::parse(lines[5]).at("result").at("takenOff").at(0).value("message", ""), held);
}

// An arm load naming several copies of M1 on arm `armId`, a start of PJ1 from each.
Json gLoadOfCopies(const std::string& armId, const std::vector<std::string>& copies, int cycleIndex) {
    Json load = gLoadOn(armId, copies.front(), cycleIndex);
    load["molds"][0]["moldInstanceIds"] = copies;
    load["products"][0]["startsQty"] = copies.size();
    return load;
}

// With a lag of 2, A1 idles in a cycle between two loads and keeps its copies mounted: its next
// load takes back the copies it carries again whatever the lag, and the rest come from storage
// or, given up before the idle cycle, from transfer once the lag has passed. Both plans open as
// stored and to themselves; a copy that another arm gave up within the lag is still refused.
TEST(ServeScheduleOpen, CopiesKeptOverAnIdleCycleServeTheirArmInAPlanOpenedAsStored) {
    const std::pair<std::vector<std::string>, Json> plans[] = {
        {{"M1-1", "M1-2", "M1-3", "M1-4"},
         Json::array({gLoadOfCopies("A1", {"M1-1", "M1-4"}, 1), gLoadOfCopies("A1", {"M1-2", "M1-3", "M1-4"}, 3)})},
        {{"M1-1", "M1-2", "M1-3"},
         Json::array({gLoadOfCopies("A1", {"M1-1", "M1-2", "M1-3"}, 1), gLoadOfCopies("A1", {"M1-1", "M1-2", "M1-3"}, 2),
                      gLoadOfCopies("A1", {"M1-1", "M1-2"}, 3), gLoadOfCopies("A1", {"M1-1"}, 5),
                      gLoadOfCopies("A2", {"M1-3"}, 5)})},
    };
    std::vector<std::string> frames;
    for (const auto& [copies, loads] : plans) {
        Json params = gWithLoads(gTwoArmOpen("stored", copies), loads);
        params["problem"]["moldTransferLagSlots"] = 2;
        frames.push_back(gOpen(static_cast<int>(frames.size()) + 1, params));
    }
    // A copy that a stored release takes off A1 after cycle 1 is still in transfer when A2 wants it
    // in cycle 3.
    Json inTransfer = gWithLoads(gTwoArmOpen("stored", {"M1-1", "M1-2", "M1-3"}),
                                 Json::array({gLoadOfCopies("A1", {"M1-3"}, 1), gLoadOfCopies("A2", {"M1-1", "M1-2"}, 1),
                                              gLoadOfCopies("A2", {"M1-1", "M1-2", "M1-3"}, 3)}));
    inTransfer["plan"]["crewReleases"] = Json::array({{{"date", "2026-09-01"},
                                                       {"machineId", "TQ-1"},
                                                       {"carrierId", "A1"},
                                                       {"moldInstanceId", "M1-3"},
                                                       {"afterCycle", 1}}});
    inTransfer["problem"]["moldTransferLagSlots"] = 2;
    frames.push_back(gOpen(3, inTransfer));
    const std::vector<std::string> lines = gAnswers(frames);
    for (std::size_t i = 0; i < std::size(plans); ++i) {
        const Json opened = Json::parse(lines[i]).value("result", Json());
        if (!opened.is_object()) {
            ADD_FAILURE() << lines[i];
            continue;
        }
        EXPECT_FALSE(opened.contains("takenOff")) << lines[i];
        EXPECT_EQ(gPlanOfAnswer(opened).at("loads"), plans[i].second) << lines[i];
    }
    EXPECT_EQ(lines[2],
              R"({"id":3,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A2 / cycle 3: No free copy )"
              R"(of M1 on 2026-09-01, cycle 3: the mold transfer lag has not passed.","params":{"date":"2026-09-01",)"
              R"("machineId":"TQ-1","armId":"A2","cycleIndex":3,"reasonCode":"mold_transfer_lag_conflict"}}})");
}

// With a lag of 2, an arm idle between two runs of M1-1 keeps it mounted, so another arm that
// names it in between, or in the cycle the run resumes, finds it held there: a plan opened as
// stored is refused at that load, in its own cycle, for the copy held, also where the count of
// copies finds them short first in a later cycle (A1's M1-2 in cycle 5, after the copies A2 and
// A3 give up in cycle 4). A take-off counts the idle arm's copies as given up and takes the load
// off for the lag.
TEST(ServeScheduleOpen, ACopyKeptOverAnIdleCycleRefusesTheStoredOpenAtTheLoadThatWantsItElsewhere) {
    const Json threeArms = gThreeArmOpen({"M1-1", "M1-2"}, 2);
    const Json plans[] = {
        Json::array({gLoadOn("A1", "M1-1", 1), gLoadOn("A1", "M1-1", 2), gLoadOn("A1", "M1-1", 3),
                     gLoadOn("A1", "M1-1", 5), gLoadOn("A2", "M1-1", 4)}),
        Json::array({gLoadOn("A1", "M1-2", 5), gLoadOn("A2", "M1-1", 1), gLoadOn("A2", "M1-1", 2),
                     gLoadOn("A2", "M1-1", 4), gLoadOn("A3", "M1-1", 4)}),
    };
    std::vector<std::string> frames;
    for (const Json& loads : plans) {
        for (const bool takeOff : {false, true}) {
            Json params = gWithLoads(threeArms, loads);
            if (takeOff) params["takeOff"] = true;
            frames.push_back(gOpen(static_cast<int>(frames.size()) + 1, params));
        }
    }
    const std::vector<std::string> lines = gAnswers(frames);
    EXPECT_EQ(lines[0],
              R"({"id":1,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A2 / cycle 4: No free copy )"
              R"(of M1 on 2026-09-01, cycle 4: M1-1 is still mounted on TQ-1 arm A1.","params":{"date":"2026-09-01",)"
              R"("machineId":"TQ-1","armId":"A2","cycleIndex":4,"reasonCode":"mold_copy_held"}}})");
    EXPECT_EQ(lines[2],
              R"({"id":3,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A3 / cycle 4: No free copy )"
              R"(of M1 on 2026-09-01, cycle 4: M1-1 is still mounted on TQ-1 arm A2.","params":{"date":"2026-09-01",)"
              R"("machineId":"TQ-1","armId":"A3","cycleIndex":4,"reasonCode":"mold_copy_held"}}})");
    for (const std::size_t taken : {1u, 3u}) {
        const Json takenOff = Json::parse(lines[taken]).value("result", Json()).value("takenOff", Json::array());
        ASSERT_FALSE(takenOff.empty()) << lines[taken];
        EXPECT_EQ(takenOff[0].value("reasonCode", ""), "mold_transfer_lag_conflict") << lines[taken];
        EXPECT_EQ(takenOff[0].value("cycleIndex", 0), 4) << lines[taken];
    }
}

// With a lag of 1, the floor saw the one copy M1-1 on A3 at the opening, and A2 (cycle 2) and A1
// (cycle 3) wait for it. Placed last, A2's load gives it up into transfer for cycle 3, so the
// count of copies runs short in cycle 3: the plan opened as stored is refused at A1's load, in
// the cycle its sentence names, not at A2's.
TEST(ServeScheduleOpen, ACountOfCopiesThatRunsShortRefusesTheStoredOpenAtALoadOfTheCycleItNames) {
    Json params = gThreeArmOpen({"M1-1"}, 1);
    params["log"] = Json::array({{{"lineId", "SEEN-A3"},
                                  {"kind", "moldCopies"},
                                  {"enteredAt", {{"date", "2026-08-31"}, {"minuteOfDay", 0}}},
                                  {"date", "2026-08-31"},
                                  {"minuteOfDay", 0},
                                  {"machineId", "TQ-1"},
                                  {"armId", "A3"},
                                  {"event", "seen"},
                                  {"moldInstanceIds", {"M1-1"}}}});
    params = gWithLoads(params, Json::array({gLoadOn("A1", "M1-1", 3), gLoadOn("A2", "M1-1", 2)}));
    EXPECT_EQ(gAnswers({gOpen(1, params)})[0],
              R"({"id":1,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 3: No free copy )"
              R"(of M1 on 2026-09-01, cycle 3: the mold transfer lag has not passed.","params":{"date":"2026-09-01",)"
              R"("machineId":"TQ-1","armId":"A1","cycleIndex":3,"reasonCode":"mold_transfer_lag_conflict"}}})");
}

// With a lag of 1 and the one copy M1-1, dispatch D1 sends A1's cycle 3 and A2's cycle 2 with it
// to the floor. Placed last, A2's load gives the copy up into transfer for cycle 3, where the
// count of copies runs short: an open with takeOff, which takes no dispatched load off, is
// refused at A1's load, in the cycle its sentence names, not at A2's.
TEST(ServeScheduleOpen, ACountOfCopiesThatRunsShortAtDispatchedLoadsRefusesATakeOffAtALoadOfTheCycleItNames) {
    Json params = gThreeArmOpen({"M1-1"}, 1);
    params["takeOff"] = true;
    params["log"] = gDispatchLog();
    Json& line = params["log"][0];
    line["positions"] = Json::array();
    line["loads"] = Json::array();
    for (const auto& [arm, cycle] : std::vector<std::pair<std::string, int>>{{"A1", 3}, {"A2", 2}}) {
        line["positions"].push_back({{"armId", arm},
                                     {"cycleIndex", cycle},
                                     {"beginMinuteOfDay", 420 + 60 * cycle},
                                     {"endMinuteOfDay", 480 + 60 * cycle},
                                     {"basis", "estimated"}});
        Json load = gLoadOn(arm, "M1-1", cycle);
        load["products"] = Json::array({{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}});
        line["loads"].push_back(load);
    }
    EXPECT_EQ(gAnswers({gOpen(1, params)})[0],
              R"({"id":1,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 3: Dispatch D1 )"
              R"(protects this position. No free copy of M1 on 2026-09-01, cycle 3: the mold transfer lag has not passed.",)"
              R"("params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":3,)"
              R"("reasonCode":"mold_transfer_lag_conflict"}}})");
}

// The open of a plan on M1 with three arms on 2026-09-09 and 2026-09-10, six cycle slots each, a
// lag of 3, four copies of G1 and three of G2: G2-2 runs on A3 in cycles 2 and 6 and on A1 in
// cycles 4 and 5, and the plan takes it off A3 after cycles 7 and 3, in that order.
Json gReleaseOrderOpen() {
    Json day = Json::parse(R"({"date":"2026-09-09","machineId":"M1","qAvailable":true,"cycleSlotCount":6,"arms":[]})");
    for (int i = 0; i < 3; ++i)
        day["arms"].push_back({{"armId", "A" + std::to_string(i + 1)},
                               {"armIndex", i},
                               {"qAvailable", true},
                               {"model", "straight2600"},
                               {"armType", "Straight"},
                               {"straightSpiderDiameterMm", 2600},
                               {"rotationEnvelopeDiameterMm", 2600},
                               {"centerDeadHeightMm", 420}});
    Json nextDay = day;
    nextDay["date"] = "2026-09-10";
    Json problem = {{"schema", "zarn.scheduler.problem.v2"},
                    {"moldTransferLagSlots", 3},
                    {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
                    {"machineDayConfigs", {day, nextDay}},
                    {"molds", Json::array()},
                    {"netting", {{"orders", Json::array()}}},
                    {"products", Json::array()}};
    for (const auto& [moldId, copies] : std::vector<std::pair<std::string, int>>{{"G1", 4}, {"G2", 3}}) {
        Json ids = Json::array();
        for (int copy = 1; copy <= copies; ++copy) ids.push_back(moldId + "-" + std::to_string(copy));
        problem["molds"].push_back({{"moldId", moldId},
                                    {"moldInstanceIds", ids},
                                    {"partsPerCycle", 1},
                                    {"footprintXMm", 400},
                                    {"footprintZMm", 490},
                                    {"heightMm", 490},
                                    {"weightKg", 40}});
    }
    for (const std::string n : {"1", "2"}) {
        problem["netting"]["orders"].push_back({{"orderId", "O" + n},
                                                {"number", "O" + n},
                                                {"productId", "P" + n},
                                                {"orderedQty", 60},
                                                {"dueDate", "2026-09-10"},
                                                {"priority", 50}});
        problem["products"].push_back(
            {{"productId", "P" + n}, {"name", "P" + n}, {"heldSince", "2026-08-31"}, {"moldId", "G" + n}});
    }
    Json loads = Json::array();
    const std::tuple<std::string, int, std::string, std::vector<std::string>> runs[] = {
        {"A2", 2, "G1", {"G1-4"}},
        {"A2", 6, "G1", {"G1-4"}},
        {"A3", 6, "G2", {"G2-2"}},
        {"A1", 2, "G2", {"G2-1", "G2-3"}},
        {"A1", 5, "G2", {"G2-1", "G2-2", "G2-3"}},
        {"A1", 6, "G1", {"G1-1"}},
        {"A3", 2, "G2", {"G2-2"}},
        {"A1", 4, "G2", {"G2-1", "G2-2", "G2-3"}}};
    for (const auto& [armId, cycle, moldId, copies] : runs)
        loads.push_back({{"date", "2026-09-09"},
                         {"machineId", "M1"},
                         {"armId", armId},
                         {"cycleIndex", cycle},
                         {"molds", Json::array({{{"moldId", moldId}, {"moldInstanceIds", copies}}})},
                         {"products", Json::array({{{"productId", moldId == "G1" ? "P1" : "P2"},
                                                    {"moldId", moldId},
                                                    {"startsQty", copies.size()}}})}});
    Json releases = Json::array();
    for (const int afterCycle : {7, 3})
        releases.push_back({{"date", "2026-09-09"},
                            {"machineId", "M1"},
                            {"carrierId", "A3"},
                            {"moldInstanceId", "G2-2"},
                            {"afterCycle", afterCycle}});
    return {{"documentId", "i3"},
            {"basePlan", "stored"},
            {"problem", problem},
            {"plan",
             {{"schema", "zarn.schedule.plan.v3"},
              {"firstDate", "2026-09-09"},
              {"lastDate", "2026-09-10"},
              {"loads", loads},
              {"crewReleases", releases}}}};
}

// Taken off A3 after cycle 3, G2-2 is still in transfer when A1 wants it in cycle 4, and the
// plan opened as stored is refused there for the lag; the release after cycle 7 repeats it. A
// copy comes off at its earliest release whatever order the plan lists its releases in, so the
// plan that lists the later release first is refused the same way, not for the copy still
// mounted on A3.
TEST(ServeScheduleOpen, ACopysReleasesListedLaterFirstRefuseTheStoredOpenAsInCycleOrder) {
    const Json listed = gReleaseOrderOpen();
    Json swapped = listed;
    swapped["documentId"] = "i3-swapped";
    std::swap(swapped["plan"]["crewReleases"][0], swapped["plan"]["crewReleases"][1]);
    const std::vector<std::string> lines = gAnswers({gOpen(1, listed), gOpen(2, swapped)});
    for (int id = 1; id <= 2; ++id)
        EXPECT_EQ(lines[static_cast<std::size_t>(id - 1)],
                  R"({"id":)" + std::to_string(id) +
                      R"(,"error":{"code":"stored_plan_rejected","message":"2026-09-09 / M1 / A1 / cycle 4: No free )"
                      R"(copy of G2 on 2026-09-09, cycle 4: the mold transfer lag has not passed.","params":{"date":)"
                      R"("2026-09-09","machineId":"M1","armId":"A1","cycleIndex":4,)"
                      R"("reasonCode":"mold_copy_in_transfer"}}})");
}

TEST(ServeScheduleOpen, ADispatchLineReopensThePlanEvenForAnEmptyOpen) {
    Json params = gBaseOpen("empty");
    params["log"] = gDispatchLog();
    const std::vector<std::string> lines = gAnswers({gOpen(1, params)});
    const Json result = Json::parse(lines[0]).at("result");
    EXPECT_EQ(result.at("selected").at("candId"), "stored-plan");
    EXPECT_EQ(result.at("summary").at("plannedStartsQty"), 1);
    EXPECT_TRUE(result.contains("protectedPositions"));
}

// With a dispatch line the plan is reopened whatever the base plan: "automatic" solves again
// from the reopened plan, any other word keeps the reopened plan. Without one, "automatic"
// solves from nothing and never looks at the stored loads.
TEST(ServeScheduleOpen, TheBasePlanDecidesWhetherAReopenedPlanIsSolvedAgain) {
    Json dispatched = gBaseOpen("automatic");
    dispatched["log"] = gDispatchLog();
    Json kept = dispatched;
    kept["basePlan"] = "solve";
    const Json unusedLoads = gWithLoads(gBaseOpen("automatic"), Json::array({gLoadOf("ZZ", "ZZ-1", 2)}));
    const std::vector<std::string> lines = gAnswers({gOpen(1, dispatched), gOpen(2, kept), gOpen(3, unusedLoads)});
    const Json solved = Json::parse(lines[0]).at("result");
    EXPECT_NE(solved.at("selected").at("candId"), "stored-plan");
    EXPECT_GT(solved.at("summary").at("plannedGoodQty"), 1);
    EXPECT_TRUE(solved.contains("protectedPositions"));
    EXPECT_EQ(Json::parse(lines[1]).at("result").at("selected").at("candId"), "stored-plan");
    const Json fresh = Json::parse(lines[2]).at("result");
    EXPECT_NE(fresh.at("selected").at("candId"), "stored-plan");
    EXPECT_EQ(fresh.at("revision"), 3);
}

TEST(ServeScheduleOpen, BadFramesBetweenGoodOnesAreAnsweredAndTheSessionsStay) {
    const std::vector<std::string> lines = gAnswers({
        gOpen(1, gBaseOpen("empty")),
        "not json",
        gSnapshot(2, "\"plan-A\""),
        gSnapshot(3, "{}"),
        gSnapshot(4, R"({"documentId":7})"),
        R"({"id":5,"method":"schedule.snapshot"})",
        gSnapshot(6, R"({"documentId":"plan-A"})"),
    });
    EXPECT_EQ(gError(lines[1]).at("code"), "internal_error");
    EXPECT_EQ(gError(lines[2]).dump(),
              R"({"code":"invalid_params","message":"params has the wrong JSON type","params":{"path":"$.params","rule":"type"}})");
    EXPECT_EQ(gError(lines[3]).dump(),
              R"({"code":"invalid_params","message":"documentId is required","params":{"path":"$.params.documentId","rule":"required"}})");
    EXPECT_EQ(gError(lines[4]).dump(),
              R"({"code":"invalid_params","message":"documentId has the wrong JSON type","params":{"path":"$.params.documentId","rule":"type"}})");
    EXPECT_EQ(gError(lines[5]).at("params").at("path"), "$.params");
    EXPECT_EQ(gResultText(lines[6]), gResultText(lines[0]));
}

TEST(ServeScheduleOpen, SessionsThatWouldExceedTheirMemoryBudgetAreRefused) {
    const std::string refusal = R"("code":"session_limit","message":"The resident schedule sessions would exceed their memory budget")";
    const std::vector<std::string> small =
        gAnswers({gOpen(1, gBaseOpen("empty")), gSnapshot(2, R"({"documentId":"plan-A"})")},
                 {{"ZARN_SCHEDULE_SESSION_BYTES", "1000"}});
    EXPECT_NE(small[0].find(refusal), std::string::npos) << small[0];
    const Json params = gError(small[0]).value("params", Json::object());
    EXPECT_EQ(params.value("limitBytes", 0), 1000);
    const std::uint64_t estimate = params.value("sessionBytes", std::uint64_t{0});
    EXPECT_GT(estimate, 1000U);
    EXPECT_EQ(gError(small[1]).value("code", ""), "document_not_found");

    // Room for one session in the total: a second document is refused with what is left, while
    // the first can still be replaced.
    const std::uint64_t total = estimate + estimate / 2;
    const std::vector<std::string> lines =
        gAnswers({gOpen(1, gScheduleOpenParams(gScheduleBaseProblem(), "empty", "doc-1")),
                  gOpen(2, gScheduleOpenParams(gScheduleBaseProblem(), "empty", "doc-2")),
                  gOpen(3, gScheduleOpenParams(gScheduleBaseProblem(), "empty", "doc-1"))},
                 {{"ZARN_SCHEDULE_TOTAL_BYTES", std::to_string(total)}});
    ASSERT_TRUE(Json::parse(lines[0]).contains("result")) << lines[0];
    EXPECT_NE(lines[1].find(refusal), std::string::npos) << lines[1];
    EXPECT_EQ(gError(lines[1]).value("params", Json::object()).dump(),
              "{\"sessionBytes\":" + std::to_string(estimate) + ",\"limitBytes\":" + std::to_string(total - estimate) +
                  "}");
    EXPECT_EQ(Json::parse(lines[2]).value("result", Json::object()).value("revision", 0), 2);
}

TEST(ServeScheduleOpen, UnusableBudgetsKeepTheirDefaultsWithAStartupLine) {
    const TqProcessResult result =
        gRunServe("", {{"ZARN_SCHEDULE_SESSION_BYTES", "12x"}, {"ZARN_SCHEDULE_TOTAL_BYTES", "0"}});
    EXPECT_EQ(result.stderrText,
              "invalid ZARN_SCHEDULE_SESSION_BYTES; using 1073741824\n"
              "invalid ZARN_SCHEDULE_TOTAL_BYTES; using 4294967296\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// A problem without machine-day configurations gets the bare 4096 bytes; the document id, which
// the snapshot carries once, pads it to the limit exactly and one byte over.
TEST(ServeScheduleOpen, TheSnapshotLimitAnswersExactlyTheLimitAndRefusesOneByteMore) {
    Json problem = gScheduleBaseProblem();
    problem["machineDayConfigs"] = Json::array();
    const std::vector<std::string> probe = gAnswers({gOpen(1, gScheduleOpenParams(problem, "empty", "x"))});
    const std::size_t bare = gResultText(probe[0]).size();
    ASSERT_LT(bare, 4096U) << probe[0];
    const std::string exact(4096 - bare + 1, 'x');
    const std::vector<std::string> lines = gAnswers({
        gOpen(1, gScheduleOpenParams(problem, "empty", exact)),
        gOpen(2, gScheduleOpenParams(problem, "empty", exact + "x")),
        gSnapshot(3, "{\"documentId\":\"" + exact + "x\"}"),
    });
    EXPECT_EQ(gResultText(lines[0]).size(), 4096U);
    EXPECT_EQ(gError(lines[1]).dump(),
              R"({"code":"response_too_large","message":"The compact schedule snapshot exceeds its board-projection limit","params":{"snapshotBytes":4097,"limitBytes":4096,"machineDayCount":0}})");
    EXPECT_EQ(gError(lines[2]).at("code"), "document_not_found");

    // A replacing open over the limit leaves the document at its old revision: a hundred copies
    // more of the mold take a hundred places in the snapshot's mold-copy locations.
    Json padded = problem;
    for (int i = 0; i < 100; ++i) padded["molds"][0]["moldInstanceIds"].push_back("M1-extra-" + std::to_string(i));
    const std::vector<std::string> replaced = gAnswers({
        gOpen(1, gScheduleOpenParams(problem, "empty", "x")),
        gOpen(2, gScheduleOpenParams(padded, "empty", "x")),
        gSnapshot(3, R"({"documentId":"x","revision":1})"),
    });
    EXPECT_EQ(gError(replaced[1]).value("code", ""), "response_too_large");
    EXPECT_EQ(gResultText(replaced[2]), gResultText(replaced[0]));
}

// The taken-off list that a stored open carries after its snapshot is not counted against the
// snapshot's limit (two configured days: 266,240 bytes): the document id pads the snapshot
// without it to the limit exactly, which is answered with the list, and one byte over.
TEST(ServeScheduleOpen, TheTakenOffListIsNotCountedAgainstTheSnapshotLimit) {
    const auto gTakingOff = [](const std::string& documentId) {
        Json params = gWithLoads(gBaseOpen("stored"), Json::array({gLoadOf("ZZ", "ZZ-1", 2)}));
        params["documentId"] = documentId;
        params["takeOff"] = true;
        return gOpen(1, params);
    };
    const std::string probe = gResultText(gAnswers({gTakingOff("x")}).at(0));
    const std::string takenOff = ",\"takenOff\":" + Json::parse(probe).at("takenOff").dump();
    ASSERT_EQ(probe.rfind(takenOff), probe.size() - 1 - takenOff.size()) << probe;
    const std::size_t bare = probe.size() - takenOff.size();
    const std::string exact(266240 - bare + 1, 'x');
    const std::vector<std::string> lines = gAnswers({gTakingOff(exact), gTakingOff(exact + "x")});
    EXPECT_EQ(gResultText(lines[0]).size(), 266240 + takenOff.size());
    EXPECT_EQ(gError(lines[1]).at("params").dump(), R"({"snapshotBytes":266241,"limitBytes":266240,"machineDayCount":2})");
}

// The base problem with `dates` more configured dates before its window, from 2026-01-01, each
// holding `slots` cycle slots on each of `arms` arms, a slot a minute.
Json gProblemWithLongDaysBefore(int arms, int dates, int slots = 1440) {
    Json problem = gScheduleBaseProblem();
    Json many = Json::array();
    for (int arm = 0; arm < arms; ++arm) many.push_back({{"armId", "A" + std::to_string(arm)}});
    for (int date = 0; date < dates; ++date) {
        Json day = problem["machineDayConfigs"][0];
        day["date"] = gProblemDocumentDate(date);
        day["cycleSlotCount"] = slots;
        day["machineDayStartMinute"] = 0;
        day["machineDayEndMinute"] = slots;
        day["arms"] = many;
        problem["machineDayConfigs"].push_back(day);
    }
    return problem;
}

void oExpectSessionLimit(const std::string& line, const std::string& label) {
    const Json error = gError(line);
    EXPECT_EQ(error.value("code", ""), "session_limit") << label << ": " << line.substr(0, 400);
    const Json params = error.value("params", Json::object());
    EXPECT_GT(params.value("sessionBytes", std::uint64_t{0}), params.value("limitBytes", std::uint64_t{0})) << label;
}

// Hostile counts in small frames: a day of 1440 cycle slots on 8000 arms would hold some four
// gigabytes of clocks and views, and ten copy stops over ten such days of 10 arms some three
// hundred megabytes of stopped positions against a budget of 40. Each is refused with
// "session_limit" before it is built, so the answers come at once; a refused open leaves the
// document as it was.
TEST(ServeScheduleOpen, CountsBeyondTheBudgetAreRefusedBeforeAnythingIsBuilt) {
    Json longDay = gProblemWithLongDaysBefore(8000, 1);
    longDay["plan"]["firstDate"] = "2026-01-01";
    Json stored = gScheduleOpenParams(longDay, "stored");
    stored["plan"]["loads"] = Json::array({gLoadOf("M1", "M1-1", 1)});
    stored["plan"]["loads"][0]["date"] = "2026-01-01";
    stored["takeOff"] = true;
    const std::vector<std::string> lines = gAnswers({
        gOpen(1, gBaseOpen("empty")),
        gOpen(2, gScheduleOpenParams(longDay, "empty")),
        gOpen(3, gScheduleOpenParams(longDay, "automatic")),
        gOpen(4, stored),
        gSnapshot(5, R"({"documentId":"plan-A","revision":1})"),
    });
    const char* const labels[] = {"empty", "automatic", "stored with takeOff"};
    for (std::size_t i = 0; i < 3; ++i) oExpectSessionLimit(lines[1 + i], labels[i]);
    EXPECT_EQ(gResultText(lines[4]), gResultText(lines[0]));

    // Ten copies each stopped until the last day stop ten times the days' positions; the budget
    // is met part of the way through, far from where building them all would end.
    Json stopped = gScheduleOpenParams(gProblemWithLongDaysBefore(10, 10), "empty");
    stopped["log"] = Json::array();
    for (int copy = 1; copy <= 10; ++copy) {
        const std::string id = "M1-" + std::to_string(copy);
        if (copy > 2) stopped["problem"]["molds"][0]["moldInstanceIds"].push_back(id);
        stopped["log"].push_back({{"lineId", "S" + std::to_string(copy)},
                                  {"kind", "stop"},
                                  {"enteredAt", {{"date", "2025-12-31"}, {"minuteOfDay", 0}}},
                                  {"date", "2025-12-31"},
                                  {"minuteOfDay", 0},
                                  {"moldInstanceId", id}});
    }
    const std::string stops =
        gAnswers({gOpen(1, stopped)}, {{"ZARN_SCHEDULE_SESSION_BYTES", "40000000"}}).at(0);
    oExpectSessionLimit(stops, "copy stops");
    EXPECT_LT(gError(stops).at("params").value("sessionBytes", std::uint64_t{0}), 80000000U) << stops;
}

// The base problem with its two days stretched to `slots` one-minute slots from midnight.
Json gLongDays(const std::string& basePlan, int slots) {
    Json params = gBaseOpen(basePlan);
    for (Json& day : params["problem"]["machineDayConfigs"]) {
        day["cycleSlotCount"] = slots;
        day["machineDayStartMinute"] = 0;
        day["machineDayEndMinute"] = slots;
    }
    return params;
}

// The same, opened with the dispatch line of cycle 1 of A1 on the first day, so that the plan is
// reopened.
Json gDispatchedLongDays(const std::string& basePlan, int slots) {
    Json params = gLongDays(basePlan, slots);
    params["log"] = gDispatchLog();
    return params;
}

// Layout questions (memo hits and misses) asked by the end of each frame, from the per-frame memo
// reports on standard error.
std::vector<std::uint64_t> gLayoutQuestions(const std::string& stderrText) {
    std::vector<std::uint64_t> questions;
    std::istringstream lines(stderrText);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(": {");
        if (line.rfind("layout memo after frame ", 0) != 0 || at == std::string::npos) continue;
        const Json counters = Json::parse(line.substr(at + 2));
        questions.push_back(counters.at("hits").get<std::uint64_t>() + counters.at("misses").get<std::uint64_t>());
    }
    return questions;
}

// A stored plan whose dispatch line seeds a day makes the solve sure to select a candidate, and
// so its snapshot sure to hold every configured day: with days of 1,440 slots that alone is past
// the limit, and the automatic open is refused before the solve, with the board's floor as the
// snapshot's length. The document stays as it was, and the open asks no more layout questions
// than reopening the plan alone (the "stored" open after it, refused with the length it wrote).
// With days of 300 slots the board fits and the same open solves.
TEST(ServeScheduleOpen, AnOpenSureToPassTheLimitIsRefusedBeforeItsSolve) {
    const Json automatic = gDispatchedLongDays("automatic", 1440);
    const std::uint64_t floor =
        zarncli::gServeScheduleBoardFloorBytes(zarncli::gSchedulerProblemFromJsonText(automatic.dump()));
    const std::string input = gOpen(1, gBaseOpen("empty")) + "\n" + gOpen(2, automatic) + "\n" +
                              gSnapshot(3, R"({"documentId":"plan-A","revision":1})") + "\n" +
                              gOpen(4, gDispatchedLongDays("stored", 1440)) + "\n" +
                              gOpen(5, gDispatchedLongDays("automatic", 300)) + "\n";
    const TqProcessResult run = gRunServe(input, {{"ZARN_LAYOUT_MEMO_REPORT", "request"}});
    const std::vector<std::string> lines = gServeAnswerLines(run);
    ASSERT_EQ(lines.size(), 6U) << run.stderrText;
    EXPECT_EQ(lines[2], R"({"id":2,"error":{"code":"response_too_large","message":"The compact schedule snapshot exceeds its board-projection limit","params":{"snapshotBytes":)" +
                            std::to_string(floor) + R"(,"limitBytes":266240,"machineDayCount":2}}})");
    EXPECT_EQ(gResultText(lines[3]), gResultText(lines[1]));
    const Json stored = gError(lines[4]);
    EXPECT_EQ(stored.value("code", ""), "response_too_large");
    EXPECT_GT(stored.at("params").value("snapshotBytes", std::uint64_t{0}), floor);
    EXPECT_EQ(Json::parse(lines[5]).at("result").at("revision"), 2);

    const std::vector<std::uint64_t> questions = gLayoutQuestions(run.stderrText);
    ASSERT_EQ(questions.size(), 5U) << run.stderrText;
    EXPECT_EQ(questions[1] - questions[0], questions[3] - questions[2]);
    EXPECT_GT(questions[4] - questions[3], questions[3] - questions[2]);
}

// Without a stored plan the solve cannot know before it starts whether anything loads: it stops
// once a candidate is sure (after the first day here), and the open is refused with the board's
// floor as the snapshot's length. Where nothing can load the solve runs whole and its snapshot,
// without a selected plan, is answered.
TEST(ServeScheduleOpen, AFreshSolveStopsOnceItsSnapshotIsSurePastTheLimit) {
    const Json automatic = gLongDays("automatic", 1440);
    const std::uint64_t floor =
        zarncli::gServeScheduleBoardFloorBytes(zarncli::gSchedulerProblemFromJsonText(automatic.dump()));
    Json forbidden = automatic;
    forbidden["problem"]["molds"][0]["cycleRecipe"] = {
        {"standing", "forbidden"},
        {"heating", {{"minimumMinutes", 18}, {"targetMinutes", 20}, {"maximumMinutes", 26}, {"basis", "measured"}}},
        {"cooling", {{"minimumMinutes", 15}, {"targetMinutes", 20}, {"maximumMinutes", 30}, {"basis", "measured"}}}};
    const std::vector<std::string> lines = gAnswers({gOpen(1, automatic), gOpen(2, forbidden)});
    EXPECT_EQ(lines[0], R"({"id":1,"error":{"code":"response_too_large","message":"The compact schedule snapshot exceeds its board-projection limit","params":{"snapshotBytes":)" +
                            std::to_string(floor) + R"(,"limitBytes":266240,"machineDayCount":2}}})");
    const Json result = Json::parse(lines[1]).at("result");
    EXPECT_TRUE(result.at("selected").is_null()) << lines[1];
    EXPECT_EQ(result.at("machineDays"), Json::array());
}

}  // namespace
}  // namespace serve_schedule_open_test
}  // namespace zarntest
