// The byte limit of edit answers over the machine-day configurations of a session's problem:
// 8 KiB, 16 KiB per configuration, 2 KiB per arm cycle slot and the extra bytes, capped at
// 8 MiB, also where the figures would overflow. The floor of a re-solve's answers, never above
// what a generateSchedule preview writes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_preview.h"
#include "service/schedule/schedule_session.h"
#include "support/generated_schedule_problems.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"

namespace schedule_edit_limit_test {
namespace {

using namespace zarncli;

struct TqDayShape {
    std::size_t arms;
    std::int32_t cycles;
};

struct TqLimitCase {
    const char* name;
    std::vector<TqDayShape> days;
    std::uint64_t extraBytes;
    std::uint64_t limit;
};

TqServeScheduleSession gSession(const std::vector<TqDayShape>& days) {
    TqServeScheduleSession session;
    for (const TqDayShape& shape : days) {
        TzMachineDayConfig& config = session.problem.machineDayConfigs.emplace_back();
        config.arms.resize(shape.arms);
        config.cycleSlotCount = shape.cycles;
    }
    return session;
}

TEST(ScheduleEditLimit, GrowsWithDaysSlotsAndExtraUpToTheCap) {
    const std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::vector<TqLimitCase> cases = {
        {"no configuration", {}, 0, 8192},
        {"no configuration, extra bytes", {}, 100, 8292},
        {"2 arms of 6 slots", {{2, 6}}, 0, 49152},
        {"2 arms of 6 slots and extra", {{2, 6}}, 1, 49153},
        {"negative slot count adds the day only", {{2, -3}}, 0, 8192 + 16384},
        {"no arms", {{0, 6}}, 0, 8192 + 16384},
        {"two days", {{2, 6}, {1, 1}}, 0, 49152 + 16384 + 2048},
        {"extra of ten million", {{2, 6}}, 10000000, 8388608},
        {"largest extra", {{2, 6}}, kMax, 8388608},
        {"slots alone over the cap", {{1000, 2147483647}}, 0, 8388608},
        {"just under the cap", {}, 8388608 - 8192 - 1, 8388607},
        {"at the cap", {}, 8388608 - 8192, 8388608},
    };
    for (const TqLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gServeScheduleApplyByteLimit(gSession(c.days), c.extraBytes), c.limit);
    }
}

using Json = nlohmann::ordered_json;

std::string gHandle(TqServeScheduleSessionMap& sessions, bool qPreview, const Json& params) {
    const zarntest::TqParamsRequest request("{\"params\":" + params.dump() + "}");
    return qPreview ? gHandleServeSchedulePreview(request.frame, request.reader, "1", request.params, sessions)
                    : gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
}

// Generated problems opened empty and automatic, and a stored plan with its owners and loads:
// the apply answer that an accepted generateSchedule preview keeps, and the snapshot in it, are
// never shorter than the floor known before the solve, which holds most of the snapshot where
// the days are most of it.
TEST(ScheduleEditLimit, TheSolvedAnswerFloorIsNeverAboveWhatAPreviewWrites) {
    std::vector<std::pair<std::string, Json>> opens;
    for (std::uint32_t seed = 0; seed < 2; ++seed) {
        const Json problem =
            Json::parse(zarntest::gGeneratedScheduleDocument(zarntest::gGeneratedScheduleOutline(seed)));
        for (const char* basePlan : {"empty", "automatic"})
            opens.emplace_back("seed " + std::to_string(seed) + " " + basePlan,
                               zarntest::gScheduleOpenParams(problem, basePlan));
    }
    opens.emplace_back("stored run", zarntest::gScheduleStoredRunOpenParams());
    // Its first load dispatched, which every solve keeps as it is.
    Json dispatched = zarntest::gScheduleStoredRunOpenParams();
    Json line = Json::parse(R"({"lineId":"D1","kind":"dispatch","enteredAt":{"date":"2026-08-31","minuteOfDay":0},)"
                            R"("date":"2026-09-01","machineId":"TQ-1","owners":[],"positions":[{"armId":"A1",)"
                            R"("cycleIndex":1,"beginMinuteOfDay":480,"endMinuteOfDay":540,"basis":"estimated"}],)"
                            R"("moldRemovals":[]})");
    line["loads"] = Json::array({dispatched["plan"]["loads"][0]});
    dispatched["log"] = Json::array({line});
    opens.emplace_back("stored run, dispatched", dispatched);
    Json longDays = zarntest::gScheduleBaseProblem();
    for (Json& day : longDays["machineDayConfigs"]) day["cycleSlotCount"] = 60;
    opens.emplace_back("days of 60 slots", zarntest::gScheduleOpenParams(longDays, "empty"));
    const TzScheduleEditResult accepted = gServeScheduleGenerateReadyResult();
    for (const auto& [what, open] : opens) {
        SCOPED_TRACE(what);
        TqServeScheduleSessionMap sessions;
        const std::string opened = gHandle(sessions, false, open);
        ASSERT_EQ(sessions.size(), 1u) << opened.substr(0, 300);
        const TqServeScheduleSession& session = sessions.at("plan-A");
        const TqServeScheduleAnswerFloor floor = gServeScheduleSolvedAnswerFloor(session, 1, accepted);
        const Json params = {{"documentId", "plan-A"},
                             {"revision", session.revision},
                             {"sequence", 1},
                             {"operation", {{"type", "generateSchedule"}}}};
        const std::string answer = gHandle(sessions, true, params);
        ASSERT_TRUE(session.pendingPreview.qPending) << answer.substr(0, 300);
        const std::string& apply = session.pendingPreview.applyAnswer;
        const std::size_t at = apply.find(",\"snapshot\":");
        ASSERT_NE(at, std::string::npos);
        const std::uint64_t snapshotBytes = apply.size() - at - 13;
        EXPECT_LE(floor.snapshotBytes, snapshotBytes);
        EXPECT_LE(floor.applyBytes, apply.size());
        EXPECT_GT(floor.applyBytes, floor.snapshotBytes);
        if (what == "days of 60 slots") {
            EXPECT_GE(floor.snapshotBytes * 10, snapshotBytes * 6) << floor.snapshotBytes << " of " << snapshotBytes;
        }
    }
}

}  // namespace
}  // namespace schedule_edit_limit_test
