// The room stretches array of schedule.targets, byte for byte: which members a stretch with and
// without room shows whatever its record holds, the continuation object, and the begin
// intervals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_room_stretches_json.h"

namespace schedule_room_stretches_json_test {
namespace {

using namespace zarncli;

// These members open each stretch object and end without a comma, so whatever follows them in an
// expected text has to begin with one.
constexpr const char* kPlace = R"("date":"2026-09-01","machineId":"TQ-1","armId":"A1")";

// A stretch of cycles 1 to 3 of A1 on 2026-09-01 whose every field holds something, so that a
// case shows which of them its kind leaves out.
TzRoomStretch gFullStretch(bool qRoom) {
    TzRoomStretch stretch;
    stretch.date = L"2026-09-01";
    stretch.machineId = L"TQ-1";
    stretch.armId = L"A1";
    stretch.beginCycleIndex = 1;
    stretch.endCycleIndex = 3;
    stretch.qRoom = qRoom;
    stretch.validBegins = {{1, 2}};
    // Cycle 4 is given before cycle 3, while the expected texts read "3":1,"4":2, so the cases
    // also pin ascending keys.
    stretch.continuation = {{4, 2}, {3, 1}};
    // The last field stays empty here, and the expected reason object has no member for it: it
    // ends after code, message and ref.
    stretch.reason = {L"target_arm_not_available", L"Target arm is not available.", L"A1", {}};
    stretch.checkBegins = {{2, 3}};
    return stretch;
}

// Pass members with a leading comma, since they are joined straight onto kPlace; the result is an
// array of one object.
std::string gObject(const std::string& members) {
    return std::string("[{") + kPlace + members + "}]";
}

TEST(ScheduleRoomStretchesJson, EachKindShowsOnlyItsOwnMembers) {
    struct Case {
        const char* name;
        std::vector<TzRoomStretch> stretches;
        std::string json;
    };
    TzRoomStretch green = gFullStretch(true);
    // The reason and checkBegins stay filled, so their absence from the expected text comes from
    // qRoom being true and not from empty fields.
    green.continuation.clear();
    TzRoomStretch greenEmpty = gFullStretch(true);
    // An empty validBegins is still written as [], unlike an empty continuation, whose member
    // disappears.
    greenEmpty.validBegins.clear();
    TzRoomStretch redBare = gFullStretch(false);
    // Emptying the code alone must drop the whole reason object; the message and ref are still set
    // and must not bring it back.
    redBare.reason.code = {};
    redBare.checkBegins.clear();
    TzRoomStretch redChecked = gFullStretch(false);
    redChecked.reason.code = {};
    TzRoomStretch negative = gFullStretch(true);
    // Negative cycles are valid numbers here. They must keep their sign both as array values and
    // as the quoted continuation key "-2".
    negative.beginCycleIndex = -2;
    negative.endCycleIndex = -1;
    negative.validBegins = {{-2, -2}};
    negative.continuation = {{-2, 1}};
    const std::string reason =
        R"("reason":{"code":"target_arm_not_available","message":"Target arm is not available.","ref":"A1"})";
    const std::vector<Case> cases = {
        {"no stretches", {}, "[]"},
        {"green without continuation", {green},
         gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":true,"validBegins":[[1,2]])")},
        {"green with continuation", {gFullStretch(true)},
         gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":true,"validBegins":[[1,2]],)"
                 R"("continuation":{"3":1,"4":2})")},
        {"green without valid begins", {greenEmpty},
         gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":true,"validBegins":[],"continuation":{"3":1,"4":2})")},
        {"red without reason or check", {redBare}, gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":false)")},
        {"red left to the check", {redChecked},
         gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":false,"checkBegins":[[2,3]])")},
        {"red with reason and check", {gFullStretch(false)},
         gObject(R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":false,)" + reason + R"(,"checkBegins":[[2,3]])")},
        {"negative cycles", {negative},
         gObject(R"(,"beginCycleIndex":-2,"endCycleIndex":-1,"qRoom":true,"validBegins":[[-2,-2]],)"
                 R"("continuation":{"-2":1})")},
        {"two stretches", {redBare, green},
         std::string("[{") + kPlace + R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":false},{)" + kPlace +
             R"(,"beginCycleIndex":1,"endCycleIndex":3,"qRoom":true,"validBegins":[[1,2]]}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(gServeRoomStretchesJson(c.stretches), c.json) << c.name;
}

TEST(ScheduleRoomStretchesJson, TextsAreEscapedAsJsonStrings) {
    TzRoomStretch stretch = gFullStretch(false);
    stretch.armId = L"A\"1\u00e9";
    // A reason with a code keeps its ref even when that is empty, so the text ends in "ref":"".
    stretch.reason = {L"cross_day_no_room", L"line\nbreak", L"", {}};
    stretch.checkBegins.clear();
    EXPECT_EQ(gServeRoomStretchesJson({stretch}),
              "[{\"date\":\"2026-09-01\",\"machineId\":\"TQ-1\",\"armId\":\"A\\\"1\xC3\xA9\",\"beginCycleIndex\":1,"
              "\"endCycleIndex\":3,\"qRoom\":false,\"reason\":{\"code\":\"cross_day_no_room\",\"message\":"
              "\"line\\nbreak\",\"ref\":\"\"}}]");
}

TEST(ScheduleRoomStretchesJson, BeginIntervalsAreArraysOfPairs) {
    EXPECT_EQ(gServeBeginIntervalsJson({}), "[]");
    EXPECT_EQ(gServeBeginIntervalsJson({{1, 2}, {5, 5}}), "[[1,2],[5,5]]");
    // The lowest int is spelled as a subtraction because 2147483648 does not fit an int: negating
    // that literal would give a wider type, which braces may refuse to narrow.
    EXPECT_EQ(gServeBeginIntervalsJson({{-2147483647 - 1, 2147483647}}), "[[-2147483648,2147483647]]");
}

}  // namespace
}  // namespace schedule_room_stretches_json_test
