// The preview of a new solve against the session's memory budget: the days of the window are
// weighed before the solve builds them. The snapshot a preview keeps for its apply, with the
// taken-off list it carries counted against its limit. A new solve whose answer is sure to pass
// its limit, refused before it plans the board.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "service/schedule/schedule_delta_json.h"
#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_preview.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"

namespace schedule_preview_test {
namespace {

using Json = nlohmann::ordered_json;

std::string gHandle(zarncli::TqServeScheduleSessionMap& sessions, bool qPreview, const Json& params) {
    const zarntest::TqParamsRequest request("{\"params\":" + params.dump() + "}");
    return qPreview ? zarncli::gHandleServeSchedulePreview(request.frame, request.reader, "1", request.params, sessions)
                    : zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
}

// The window of an open document may come to hold days far larger than the open built (a plan
// change widens it): a day of 1440 cycles on 3000 arms would give the new solve's plan several
// gigabytes of views, and its preview is refused at once, the document left as it was.
TEST(SchedulePreview, ANewSolveOfDaysPastTheBudgetIsRefusedBeforeItIsBuilt) {
    zarncli::TqServeScheduleSessionMap sessions;
    gHandle(sessions, false, zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "empty"));
    ASSERT_EQ(sessions.size(), 1u);
    zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    TzMachineDayConfig& day = session.problem.machineDayConfigs.at(1);
    day.cycleSlotCount = 1440;
    day.machineDayStartMinute = 0;
    day.machineDayEndMinute = 1440;
    const TzMachineArm arm = day.arms.at(0);
    day.arms.clear();
    for (int n = 0; n < 3000; ++n) {
        day.arms.push_back(arm);
        day.arms.back().armId = L"A" + std::to_wstring(n);
    }
    const TzFactoryScheduleCand before = session.selected;
    const Json params = {
        {"documentId", "plan-A"}, {"revision", 1}, {"sequence", 1}, {"operation", {{"type", "generateSchedule"}}}};
    const Json answer = Json::parse(gHandle(sessions, true, params));
    ASSERT_TRUE(answer.contains("error")) << answer.dump().substr(0, 400);
    EXPECT_EQ(answer.at("error").at("code"), "session_limit");
    EXPECT_EQ(answer.at("error").at("params").at("limitBytes"), 1073741824U);
    EXPECT_EQ(session.revision, 1u);
    EXPECT_FALSE(session.pendingPreview.qPending);
    EXPECT_TRUE(session.selected == before);
}

// A plan-dates preview that leaves the stored loads of 2026-09-01 outside the window takes them
// off, and the snapshot it keeps for its apply carries the taken-off list, which counts against
// the snapshot's limit here (two configured days: 266,240 bytes). A copy location that only the
// snapshot names pads that snapshot, list and all, to the limit exactly, and it is kept; one
// byte more refuses the preview with the list counted.
TEST(SchedulePreview, ASnapshotWithItsTakenOffListAtTheLimitIsKeptAndOneByteMoreRefused) {
    constexpr std::size_t kLimit = 266240;
    const Json params = {
        {"documentId", "plan-A"},
        {"revision", 1},
        {"sequence", 1},
        {"operation", {{"type", "planDates"}, {"firstDate", "2026-09-02"}, {"lastDate", "2026-09-02"}}}};
    // The preview's answer, with the padded copy id `padding` characters long, and the snapshot
    // it keeps, when it keeps one.
    const auto gPreview = [&params](std::size_t padding, std::string& snapshot) {
        zarncli::TqServeScheduleSessionMap sessions;
        gHandle(sessions, false, zarntest::gScheduleStoredRunOpenParams());
        EXPECT_EQ(sessions.size(), 1u);
        auto& locations = sessions.at("plan-A").problem.moldCopyLocations.copyLocations;
        locations.emplace(std::wstring(padding, L'p'), locations.begin()->second);
        const std::string answer = gHandle(sessions, true, params);
        const std::string& kept = sessions.at("plan-A").pendingPreview.applyAnswer;
        const std::size_t at = kept.find(",\"snapshot\":");
        snapshot = at == std::string::npos ? std::string() : kept.substr(at + 12, kept.size() - at - 13);
        return answer;
    };
    std::string snapshot;
    gPreview(1, snapshot);
    const std::size_t probeBytes = snapshot.size();
    ASSERT_GT(probeBytes, 0U);
    ASSERT_LT(probeBytes, kLimit);
    gPreview(1 + kLimit - probeBytes, snapshot);
    EXPECT_EQ(snapshot.size(), kLimit);
    EXPECT_EQ(Json::parse(snapshot).at("takenOff").size(), 2U);
    EXPECT_EQ(gPreview(2 + kLimit - probeBytes, snapshot),
              R"({"id":1,"error":{"code":"response_too_large","message":"The compact schedule snapshot exceeds its )"
              R"(board-projection limit","params":{"snapshotBytes":266241,"limitBytes":266240,"machineDayCount":2}}})");
    EXPECT_TRUE(snapshot.empty());
}

// A plan-dates preview reopens the document's plan as stored, so a copy that is not free where
// the plan names it refuses the preview as it refuses an open. The document holds M1-1 on A1 in
// cycle 1 and on A2 in cycle 2 with the release after cycle 1 that a take-off gave it without a
// lag; under a lag of 1 that release leaves the copy in transfer in cycle 2.
TEST(SchedulePreview, APlanDatesPreviewRefusesACopyStillInTransferWhereThePlanNamesIt) {
    Json problem = zarntest::gScheduleBaseProblem();
    for (Json& day : problem["machineDayConfigs"]) {
        Json second = day["arms"][0];
        second["armId"] = "A2";
        second["armIndex"] = 1;
        day["arms"].push_back(second);
    }
    Json open = zarntest::gScheduleOpenParams(problem, "stored");
    for (const auto& [arm, cycle] : std::vector<std::pair<std::string, int>>{{"A1", 1}, {"A2", 2}}) {
        open["plan"]["loads"].push_back({{"date", "2026-09-01"},
                                         {"machineId", "TQ-1"},
                                         {"armId", arm},
                                         {"cycleIndex", cycle},
                                         {"molds", {{{"moldId", "M1"}, {"moldInstanceIds", {"M1-1"}}}}},
                                         {"products", {{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}}}});
    }
    open["takeOff"] = true;
    zarncli::TqServeScheduleSessionMap sessions;
    gHandle(sessions, false, open);
    ASSERT_EQ(sessions.size(), 1u);
    zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    ASSERT_EQ(session.selected.crewReleases.size(), 1u);
    session.problem.moldTransferLagSlots = 1;
    const Json params = {
        {"documentId", "plan-A"},
        {"revision", 1},
        {"sequence", 1},
        {"operation", {{"type", "planDates"}, {"firstDate", "2026-09-01"}, {"lastDate", "2026-09-02"}}}};
    const Json answer = Json::parse(gHandle(sessions, true, params)).at("result");
    EXPECT_EQ(answer.at("accepted"), false);
    EXPECT_EQ(answer.at("fitSignal"), "red");
    EXPECT_EQ(answer.at("reasons").dump(),
              R"([{"code":"mold_copy_in_transfer","message":"No free copy of M1 on 2026-09-01, cycle 2: the mold )"
              R"(transfer lag has not passed.","ref":""}])");
    EXPECT_FALSE(session.pendingPreview.qPending);
}

// On a board of 50 machines of two arms over two dates, days of 400 slots: the 100 days alone
// put the apply answer of any schedule the solve selects past its 8 MiB, and the preview is
// refused as soon as the solve is sure to select one, with the floor as the answer's length; the
// document stays as it was, nothing pending. On days of 40 slots the same preview fits and is
// kept.
TEST(SchedulePreview, ANewSolveSureToPassTheEditLimitIsRefusedBeforeItPlansTheBoard) {
    const Json params = {
        {"documentId", "plan-A"}, {"revision", 1}, {"sequence", 1}, {"operation", {{"type", "generateSchedule"}}}};
    for (const int slots : {400, 40}) {
        SCOPED_TRACE(slots);
        zarncli::TqServeScheduleSessionMap sessions;
        gHandle(sessions, false, zarntest::gScheduleStoredBoardOpenParams(50, slots));
        ASSERT_EQ(sessions.size(), 1u);
        zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
        const TzFactoryScheduleCand before = session.selected;
        const zarncli::TqServeScheduleAnswerFloor floor =
            zarncli::gServeScheduleSolvedAnswerFloor(session, 1, zarncli::gServeScheduleGenerateReadyResult());
        const std::string answer = gHandle(sessions, true, params);
        if (slots == 40) {
            EXPECT_LT(floor.applyBytes, zarncli::kServeScheduleEditAnswerCap);
            EXPECT_TRUE(session.pendingPreview.qPending) << answer.substr(0, 300);
            continue;
        }
        EXPECT_GT(floor.applyBytes, zarncli::kServeScheduleEditAnswerCap);
        EXPECT_EQ(answer, R"({"id":1,"error":{"code":"response_too_large","message":"The schedule edit response )"
                          R"(exceeds its bounded projection limit","params":{"documentId":"plan-A","responseBytes":)" +
                              std::to_string(floor.applyBytes) + R"(,"limitBytes":8388608}}})");
        EXPECT_EQ(session.revision, 1u);
        EXPECT_FALSE(session.pendingPreview.qPending);
        EXPECT_TRUE(session.selected == before);
    }
}

// What the solve weighs of a new schedule's machine days is never more than the changes of its
// apply answer's delta and the blocks of its snapshot hold beyond what the stored loads put
// there: on the board of 40 slots, with the stored run and without it (every load of the new
// schedule then new), the preview is kept and the weights of the days it selected stay within.
TEST(SchedulePreview, TheWeightsOfANewSolvesDaysStayWithinItsChangesAndBlocks) {
    const Json params = {
        {"documentId", "plan-A"}, {"revision", 1}, {"sequence", 1}, {"operation", {{"type", "generateSchedule"}}}};
    for (const bool qStoredRun : {true, false}) {
        SCOPED_TRACE(qStoredRun);
        Json open = zarntest::gScheduleStoredBoardOpenParams(50, 40);
        if (!qStoredRun) open["plan"]["loads"] = Json::array();
        zarncli::TqServeScheduleSessionMap sessions;
        gHandle(sessions, false, open);
        ASSERT_EQ(sessions.size(), 1u);
        zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
        const std::uint64_t storedBytes = zarncli::gServeScheduleDeltaLoadsFloorBytes(session);
        const zarncli::TqServeScheduleNewLoadWeigher weigher(session);
        const std::string answer = gHandle(sessions, true, params);
        ASSERT_TRUE(session.pendingPreview.qPending) << answer.substr(0, 300);
        std::uint64_t weighed = 0;
        for (const TzMachineDayConfig& config : session.problem.machineDayConfigs)
            for (const TzMachineDay& day : session.pendingPreview.selected.machineDays)
                if (day.date == config.date && day.machineId == config.machineId) weighed += weigher.gDayBytes(config, day);
        const Json apply = Json::parse(session.pendingPreview.applyAnswer);
        std::uint64_t written = 0;
        for (const Json& change : apply.at("delta").at("changes")) written += change.dump().size();
        for (const Json& day : apply.at("snapshot").at("machineDays"))
            for (const Json& arm : day.at("arms"))
                for (const Json& block : arm.at("blocks")) written += block.dump().size();
        EXPECT_GT(weighed, 0u);
        EXPECT_LE(storedBytes + weighed, written);
    }
}

}  // namespace
}  // namespace schedule_preview_test
