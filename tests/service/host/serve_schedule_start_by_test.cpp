// schedule.startBy through the request dispatch, on small problems of one mold M1 on machine
// TQ-1: whole answer lines and owners texts byte for byte, the lookup errors shared with
// schedule.snapshot, empty reports of problems that give no rows, the answer's byte bound, and
// the rows the session keeps across questions, edits and reopens. The dispatch is driven in
// process so that the session's cache can be looked at (and marked, to tell a kept row from a
// recomputed one); one run goes through the real binary.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "service/host/serve_dispatch.h"
#include "service/schedule/schedule_start_by.h"
#include "support/process_runner.h"
#include "support/schedule_open_fixtures.h"

namespace zarntest {
namespace serve_schedule_start_by_test {
namespace {

using Json = nlohmann::ordered_json;

const std::string kPlain = R"({"documentId":"start-by"})";

// The Z-A-M problem's whole answer: rows in the order the orders are declared.
const std::string kZamLine =
    R"({"id":1,"result":{"schema":"zarn.schedule.startby.v1","documentId":"start-by","revision":1,"owners":[)"
    R"({"ownerId":"Z","plannedStartsQty":16,"startByDate":"2026-09-01","shortStartsQty":0,"peakDailyStartsQty":8,"qFitAssumed":false},)"
    R"({"ownerId":"A","plannedStartsQty":8,"startByDate":"2026-09-02","shortStartsQty":0,"peakDailyStartsQty":8,"qFitAssumed":false},)"
    R"({"ownerId":"M","plannedStartsQty":4,"startByDate":"2026-09-02","shortStartsQty":0,"peakDailyStartsQty":8,"qFitAssumed":false}]}})";
// A row that falls short: its first run date, no start-by date.
const std::string kLateStartOwners =
    R"([{"ownerId":"J1","plannedStartsQty":12,"firstRunDate":"2026-09-02","shortStartsQty":4,"peakDailyStartsQty":4,"qFitAssumed":false}])";
// Rows with no usable day: every start short, no date, no peak.
std::string gUndatedOwners(int starts) {
    const std::string n = std::to_string(starts);
    return R"([{"ownerId":"J1","plannedStartsQty":)" + n + R"(,"shortStartsQty":)" + n +
           R"(,"peakDailyStartsQty":0,"qFitAssumed":false}])";
}

Json gWithLastMember(Json object, const std::string& key, const Json& value) {
    object.erase(key);
    object[key] = value;
    return object;
}

Json gOrder(const Json& id, int orderedQty, const std::string& dueDate) {
    return {{"orderId", id}, {"number", id}, {"productId", "PJ1"}, {"orderedQty", orderedQty}, {"dueDate", dueDate}};
}

// The base problem with one copy of a 300 mm mold, the given machine days (date, machine,
// available) and one order J1 of PJ1.
Json gOneCopyProblem(const std::string& lastDate, const std::vector<std::tuple<std::string, std::string, bool>>& days,
                     int orderedQty, const std::string& dueDate) {
    Json problem = gScheduleBaseProblem();
    const Json arms = problem["machineDayConfigs"][0]["arms"];
    Json configs = Json::array();
    for (const auto& [date, machineId, qAvailable] : days) {
        configs.push_back({{"date", date},
                           {"machineId", machineId},
                           {"qAvailable", qAvailable},
                           {"cycleSlotCount", 4},
                           {"arms", arms}});
    }
    problem["machineDayConfigs"] = configs;
    problem["plan"]["lastDate"] = lastDate;
    Json& mold = problem["molds"][0];
    mold["moldInstanceIds"] = {"M1-1"};
    mold["footprintXMm"] = 300;
    mold["footprintZMm"] = 300;
    Json& order = problem["netting"]["orders"][0];
    order["orderedQty"] = orderedQty;
    order["dueDate"] = dueDate;
    return problem;
}

Json gLateStartProblem() {
    return gOneCopyProblem("2026-09-03",
                           {{"2026-09-01", "TQ-1", false}, {"2026-09-02", "TQ-1", true}, {"2026-09-03", "TQ-1", true}},
                           12, "2026-09-03");
}

Json gOtherMachineProblem() {
    Json problem = gOneCopyProblem(
        "2026-09-02", {{"2026-09-01", "TQ-1", true}, {"2026-09-02", "TQ-1", true}, {"2026-09-01", "TQ-2", false}}, 8,
        "2026-09-02");
    problem["netting"]["orders"][0]["allowedMachineIds"] = {"TQ-2"};
    return problem;
}

Json gOddDayProblem() {
    return gOneCopyProblem("2026-09-02", {{"2026-09-01", "TQ-1", true}, {"2026-9-02", "TQ-1", true}}, 8, "2027-01-01");
}

Json gOverdueProblem() {
    return gOneCopyProblem("2026-09-02", {{"2026-09-01", "TQ-1", true}, {"2026-09-02", "TQ-1", true}}, 4, "2026-08-31");
}

Json gHeightlessMoldProblem() {
    Json problem = gScheduleBaseProblem();
    Json mold = problem["molds"][0];
    mold.erase("heightMm");
    problem["molds"] = Json::array({mold});
    return problem;
}

Json gZamProblem() {
    Json orders = Json::array();
    for (const auto& [id, qty] : std::vector<std::pair<std::string, int>>{{"Z", 16}, {"A", 8}, {"M", 4}}) {
        orders.push_back(
            {{"orderId", id}, {"number", id}, {"orderedQty", qty}, {"dueDate", "2026-09-02"}, {"productId", "PJ1"}});
    }
    return gWithLastMember(gScheduleBaseProblem(), "netting", {{"orders", orders}});
}

// `count` orders whose ids are 126 control characters U+0001 and two digits: 760 bytes each
// once escaped.
Json gEscapedIdsProblem(int count) {
    Json orders = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string id(126, '\x01');
        id += static_cast<char>('0' + i / 10);
        id += static_cast<char>('0' + i % 10);
        orders.push_back(gOrder(id, 16, "2026-09-02"));
    }
    return gWithLastMember(gScheduleBaseProblem(), "netting", {{"orders", orders}});
}

Json gOpenParams(const Json& problem, const std::string& basePlan) {
    return gScheduleOpenParams(problem, basePlan, "start-by");
}

// The "owners" text of an answer line: the last member of its result.
std::string gOwnersText(const std::string& line) {
    const std::size_t at = line.find(",\"owners\":");
    if (at == std::string::npos || line.size() < at + 12) return "no owners in " + line;
    return line.substr(at + 10, line.size() - at - 12);
}

// A request service held in process: its masterdata state and its sessions, every frame with
// id 1, every answer checked to be one JSON object.
struct TqStartByServe {
    zarncli::TqServeMasterdataState masterdata;
    zarncli::TqServeScheduleSessionMap sessions;

    std::string gAsk(const std::string& method, const std::string& params) {
        std::string internalError;
        const std::string line =
            zarncli::gHandleServeFrame(gScheduleFrame(1, method, params), masterdata, sessions, internalError);
        EXPECT_TRUE(Json::parse(line).is_object()) << line;
        EXPECT_EQ(internalError, "");
        return line;
    }
    std::string gAsk(const std::string& method, const Json& params) { return gAsk(method, params.dump()); }
    std::string gStartBy() { return gAsk("schedule.startBy", kPlain); }
    void oOpen(const Json& problem, const std::string& basePlan) {
        const std::string line = gAsk("schedule.open", gOpenParams(problem, basePlan));
        ASSERT_TRUE(Json::parse(line).contains("result")) << line;
    }
    zarncli::TqServeScheduleSession& gSession() { return sessions.at("start-by"); }
    // The result of an accepted preview of the operation, then the answer of its apply.
    std::string gPreviewAndApply(std::uint64_t revision, const Json& operation) {
        Json params = {{"documentId", "start-by"}, {"revision", revision}, {"sequence", 1}, {"operation", operation}};
        const Json preview = Json::parse(gAsk("schedule.preview", params));
        EXPECT_EQ(preview.at("result").at("accepted"), true) << preview.dump();
        params["applyToken"] = preview.at("result").at("applyToken");
        return gAsk("schedule.apply", params);
    }
};

// The Part's first two sections through the binary: errors equal to schedule.snapshot's, then
// the Z-A-M line twice and the same line with the current revision given.
TEST(ServeScheduleStartBy, AnswersLineByLineAsSnapshotDoesItsErrors) {
    const std::string stale = R"({"documentId":"start-by","revision":0})";
    const std::vector<std::string> frames = {
        gScheduleFrame(1, "schedule.startBy", kPlain),
        gScheduleFrame(1, "schedule.snapshot", kPlain),
        gScheduleFrame(1, "schedule.open", gOpenParams(gZamProblem(), "empty")),
        gScheduleFrame(1, "schedule.startBy", stale),
        gScheduleFrame(1, "schedule.snapshot", stale),
        gScheduleFrame(1, "schedule.startBy", kPlain),
        gScheduleFrame(1, "schedule.startBy", kPlain),
        gScheduleFrame(1, "schedule.startBy", std::string(R"({"documentId":"start-by","revision":1})")),
        gScheduleFrame(1, "schedule.startBy", std::string(R"({"revision":1})")),
    };
    std::string input;
    for (const std::string& frame : frames) input += frame + "\n";
    const TqProcessResult run = gRunServe(input);
    std::vector<std::string> lines = gServeAnswerLines(run);
    ASSERT_EQ(lines.size(), frames.size() + 1) << run.stderrText;
    lines.erase(lines.begin());
    EXPECT_EQ(
        lines[0],
        R"({"id":1,"error":{"code":"document_not_found","message":"The schedule document is not open","params":{"documentId":"start-by"}}})");
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(
        lines[3],
        R"({"id":1,"error":{"code":"revision_conflict","message":"The schedule document revision is stale","params":{"documentId":"start-by","currentRevision":1}}})");
    EXPECT_EQ(lines[4], lines[3]);
    EXPECT_EQ(kZamLine.size(), 482u);
    EXPECT_EQ(lines[5], kZamLine);
    EXPECT_EQ(lines[6], kZamLine);
    EXPECT_EQ(lines[7], kZamLine);
    EXPECT_EQ(Json::parse(lines[8]).at("error").at("code"), "invalid_params") << lines[8];
    EXPECT_EQ(run.stderrText.find("internal_error"), std::string::npos) << run.stderrText;
}

// Each fixture's owners text; a new session is not computed, its first question computes it
// (an empty report too) and the second answers the same line.
TEST(ServeScheduleStartBy, OwnersOfEachFixtureAreComputedOnceAndKept) {
    struct Case {
        std::string label;
        Json problem;
        std::string basePlan;
        std::string owners;
    };
    const std::vector<Case> cases = {
        {"late start", gLateStartProblem(), "empty", kLateStartOwners},
        {"other machine, no plan selected", gOtherMachineProblem(), "automatic", gUndatedOwners(8)},
        {"undeclared product", gScheduleUndeclaredProductProblem(), "automatic", "[]"},
        {"undeclared product", gScheduleUndeclaredProductProblem(), "empty", "[]"},
        {"heightless mold", gHeightlessMoldProblem(), "automatic", "[]"},
        {"heightless mold", gHeightlessMoldProblem(), "empty", "[]"},
        {"odd day", gOddDayProblem(), "automatic", "[]"},
        {"odd day", gOddDayProblem(), "empty", "[]"},
    };
    EXPECT_EQ(kLateStartOwners.size(), 130u);
    EXPECT_EQ(gUndatedOwners(8).size(), 101u);
    TqStartByServe serve;
    for (const Case& c : cases) {
        const std::string label = c.label + " / " + c.basePlan;
        serve.oOpen(c.problem, c.basePlan);
        EXPECT_FALSE(serve.gSession().qStartByDays) << label;
        const std::string first = serve.gStartBy();
        EXPECT_EQ(gOwnersText(first), c.owners) << label;
        EXPECT_TRUE(serve.gSession().qStartByDays) << label;
        EXPECT_EQ(serve.gStartBy(), first) << label;
    }
    serve.oOpen(gOtherMachineProblem(), "automatic");
    EXPECT_FALSE(serve.gSession().qSelected);
}

// A stored open that fails validation changes nothing; a reopen replaces the rows and raises the
// revision.
TEST(ServeScheduleStartBy, RefusedOpenKeepsTheRowsAndAReopenReplacesThem) {
    TqStartByServe serve;
    serve.oOpen(gScheduleBaseProblem(), "empty");
    const std::string kept = serve.gStartBy();
    const Json stored = gWithLastMember(gOpenParams(gScheduleUndeclaredProductProblem(), "stored"), "plan",
                                        gScheduleBaseProblem()["plan"]);
    const Json refused = Json::parse(serve.gAsk("schedule.open", stored)).at("error");
    EXPECT_EQ(refused.at("code"), "invalid_params");
    EXPECT_EQ(refused.at("message"), "The stored plan problem is invalid: Product unknown is not defined.");
    EXPECT_EQ(serve.gStartBy(), kept);

    serve.oOpen(gOverdueProblem(), "empty");
    EXPECT_FALSE(serve.gSession().qStartByDays);
    const std::string reopened = serve.gStartBy();
    EXPECT_EQ(gOwnersText(reopened), gUndatedOwners(4));
    EXPECT_EQ(Json::parse(reopened).at("result").at("revision"), 2);
}

// One escaped id fits; 32 do not fit 8 KiB and 512 bytes an order, and the refused question
// still keeps its 32 rows.
TEST(ServeScheduleStartBy, AnAnswerOverItsBoundIsRefusedAndItsRowsKept) {
    TqStartByServe serve;
    serve.oOpen(gEscapedIdsProblem(1), "empty");
    const Json one = Json::parse(serve.gStartBy());
    ASSERT_TRUE(one.contains("result")) << one.dump();
    EXPECT_EQ(one.at("result").at("owners").size(), 1u);

    serve.oOpen(gEscapedIdsProblem(32), "empty");
    const Json refused = Json::parse(serve.gStartBy()).at("error");
    EXPECT_EQ(refused.at("code"), "response_too_large");
    EXPECT_EQ(refused.at("params").at("documentId"), "start-by");
    EXPECT_EQ(refused.at("params").at("limitBytes"), 24576);
    EXPECT_GT(refused.at("params").at("responseBytes").get<std::int64_t>(), 24576);
    EXPECT_TRUE(serve.gSession().qStartByDays);
    EXPECT_EQ(serve.gSession().startByDays.size(), 32u);
}

// The rows stay through a snapshot, a check, a preview and a run edit's apply (the first row is
// marked in the session, so an answer that computed them again would lose the mark); a new plan
// window and a reading computes them again.
TEST(ServeScheduleStartBy, RowsSurviveRunEditsButNotANewWindowOrAReading) {
    TqStartByServe serve;
    serve.oOpen(gScheduleBaseProblem(), "empty");
    const std::string snapshotBefore = serve.gAsk("schedule.snapshot", kPlain);
    const std::string first = serve.gStartBy();
    EXPECT_EQ(serve.gAsk("schedule.snapshot", kPlain), snapshotBefore);
    ASSERT_EQ(serve.gSession().startByDays.size(), 1u);
    serve.gSession().startByDays[0].plannedStartsQty = 999;
    const std::string marked = serve.gStartBy();
    ASSERT_NE(marked.find("\"plannedStartsQty\":999"), std::string::npos) << marked;

    const Json assignment = {
        {"type", "productAssignment"}, {"date", "2026-09-01"}, {"machineId", "TQ-1"},  {"armId", "A1"},
        {"productId", "PJ1"},          {"moldId", "M1"},       {"beginCycleIndex", 1}, {"cycleCount", 2}};
    const Json params = {{"documentId", "start-by"}, {"revision", 1}, {"sequence", 1}, {"operation", assignment}};
    EXPECT_EQ(Json::parse(serve.gAsk("schedule.check", params)).at("result").at("accepted"), true);
    const std::string applied = serve.gPreviewAndApply(1, assignment);
    ASSERT_TRUE(Json::parse(applied).contains("result")) << applied;
    const std::string afterRunEdit = serve.gStartBy();
    std::string expected = marked;
    expected.replace(expected.find("\"revision\":1"), 12, "\"revision\":2");
    EXPECT_EQ(afterRunEdit, expected);

    const Json window = {{"type", "planDates"}, {"firstDate", "2026-09-01"}, {"lastDate", "2026-09-02"}};
    ASSERT_TRUE(Json::parse(serve.gPreviewAndApply(2, window)).contains("result"));
    EXPECT_FALSE(serve.gSession().qStartByDays);
    const std::string afterWindow = serve.gStartBy();
    EXPECT_EQ(afterWindow.find("999"), std::string::npos) << afterWindow;
    EXPECT_EQ(gOwnersText(afterWindow), gOwnersText(first));

    // A recorded reading clears the rows through the same call.
    serve.gSession().startByDays[0].plannedStartsQty = 999;
    zarncli::oClearServeScheduleStartBy(serve.gSession());
    EXPECT_FALSE(serve.gSession().qStartByDays);
    EXPECT_TRUE(serve.gSession().startByDays.empty());
    EXPECT_EQ(gOwnersText(serve.gStartBy()), gOwnersText(first));
}

}  // namespace
}  // namespace serve_schedule_start_by_test
}  // namespace zarntest
