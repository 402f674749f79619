// What an apply replaces is kept aside for the host to release after the answer: the session's
// former plan, never more than one apply's worth, and nothing once released.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "service/schedule/schedule_handlers.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"

namespace schedule_apply_test {
namespace {

using Json = nlohmann::ordered_json;

// Cycle `begin` of arm A1 on the first plan day given to PJ1 on M1.
Json gAssignment(int begin) {
    return {{"type", "productAssignment"}, {"date", "2026-09-01"}, {"machineId", "TQ-1"}, {"armId", "A1"},
            {"productId", "PJ1"},          {"moldId", "M1"},       {"beginCycleIndex", begin}, {"cycleCount", 1}};
}

std::string gCall(zarncli::TqServeScheduleSessionMap& sessions, const std::string& method, const Json& params) {
    const zarntest::TqParamsRequest request("{\"params\":" + params.dump() + "}");
    if (method == "open") return zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
    if (method == "preview")
        return zarncli::gHandleServeSchedulePreview(request.frame, request.reader, "1", request.params, sessions);
    return zarncli::gHandleServeScheduleApply(request.frame, request.reader, "1", request.params, sessions);
}

// Previews and applies the assignment at the session's revision; the apply's answer line.
std::string gPreviewAndApply(zarncli::TqServeScheduleSessionMap& sessions, int begin) {
    Json params = {{"documentId", "plan-A"},
                   {"revision", sessions.at("plan-A").revision},
                   {"sequence", begin},
                   {"operation", gAssignment(begin)}};
    const Json preview = Json::parse(gCall(sessions, "preview", params)).at("result");
    EXPECT_EQ(preview.at("accepted"), true) << preview.dump();
    params["applyToken"] = preview.at("applyToken");
    return gCall(sessions, "apply", params);
}

// The plan's cycle slots, day by day.
std::vector<std::vector<TzCycleSlot>> gSlots(const TzFactoryScheduleCand& plan) {
    std::vector<std::vector<TzCycleSlot>> slots;
    for (const TzMachineDay& day : plan.machineDays) slots.push_back(day.cycleSlots);
    return slots;
}

TEST(ScheduleApply, TheReplacedPlanWaitsForTheHostAndOnlyTheLastOne) {
    zarncli::TqServeScheduleSessionMap sessions;
    gCall(sessions, "open", zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "empty"));
    ASSERT_EQ(sessions.size(), 1u);
    const auto empty = gSlots(sessions.at("plan-A").selected);

    ASSERT_NE(gPreviewAndApply(sessions, 1).find("\"result\""), std::string::npos);
    ASSERT_EQ(sessions.retired.plans.size(), 1u);
    ASSERT_EQ(sessions.retired.problems.size(), 1u);
    EXPECT_TRUE(gSlots(sessions.retired.plans[0]) == empty);
    EXPECT_FALSE(gSlots(sessions.at("plan-A").selected) == empty);
    EXPECT_EQ(sessions.retired.problems[0].machineDayConfigs.size(),
              sessions.at("plan-A").problem.machineDayConfigs.size());

    // A second apply without a release in between releases the first one's leftovers itself.
    const auto once = gSlots(sessions.at("plan-A").selected);
    ASSERT_NE(gPreviewAndApply(sessions, 2).find("\"result\""), std::string::npos);
    ASSERT_EQ(sessions.retired.plans.size(), 1u);
    EXPECT_EQ(sessions.retired.problems.size(), 1u);
    EXPECT_TRUE(gSlots(sessions.retired.plans[0]) == once);
    EXPECT_EQ(sessions.at("plan-A").revision, 3u);

    zarncli::oReleaseServeScheduleRetired(sessions);
    EXPECT_TRUE(sessions.retired.plans.empty());
    EXPECT_TRUE(sessions.retired.problems.empty());
}

}  // namespace
}  // namespace schedule_apply_test
