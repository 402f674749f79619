// The preview of a new solve against the session's memory budget: the days of the window are
// weighed before the solve builds them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "service/schedule/schedule_handlers.h"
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
    const Json params = {{"documentId", "plan-A"},
                         {"revision", 1},
                         {"sequence", 1},
                         {"operation", {{"type", "generateSchedule"}}}};
    const Json answer = Json::parse(gHandle(sessions, true, params));
    ASSERT_TRUE(answer.contains("error")) << answer.dump().substr(0, 400);
    EXPECT_EQ(answer.at("error").at("code"), "session_limit");
    EXPECT_EQ(answer.at("error").at("params").at("limitBytes"), 1073741824U);
    EXPECT_EQ(session.revision, 1u);
    EXPECT_FALSE(session.pendingPreview.qPending);
    EXPECT_TRUE(session.selected == before);
}

}  // namespace
}  // namespace schedule_preview_test
