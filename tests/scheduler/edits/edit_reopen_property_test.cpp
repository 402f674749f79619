// Random manual edits of every kind on a small plan whose copies are few and whose transfer lag
// is long, so that many edits come to the lag: every edit that is accepted leaves a plan that
// the mold availability count accepts and that, stored and reopened, comes back with the same
// loads; and the draw reaches both accepted edits of every kind and refusals for the lag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "scheduler/plans/mold_availability.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
#include "support/schedule_edit_draw.h"
#include "support/schedule_open_fixtures.h"

namespace edit_reopen_property_test {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kEditsPerLag = 100;

// The base plan's machine TQ-1 with arms A1 and A2 and a second machine TQ-2 with arm A1, five
// cycle slots on each of two dates; M1 has the one copy G1-1, M2 the copies G2-1 and G2-2.
TzProblem gProblem(std::int32_t lag) {
    Json problem = zarntest::gScheduleBaseProblem();
    problem["moldTransferLagSlots"] = lag;
    Json days = Json::array();
    for (Json day : problem["machineDayConfigs"]) {
        day["cycleSlotCount"] = 5;
        Json second = day["arms"][0];
        second["armId"] = "A2";
        second["armIndex"] = 1;
        day["arms"].push_back(second);
        days.push_back(day);
        day["machineId"] = "TQ-2";
        day["arms"].erase(1);
        days.push_back(day);
    }
    problem["machineDayConfigs"] = days;
    problem["molds"][0]["moldInstanceIds"] = {"G1-1"};
    Json other = problem["molds"][0];
    other["moldId"] = "M2";
    other["moldInstanceIds"] = {"G2-1", "G2-2"};
    problem["molds"].push_back(other);
    Json order = problem["netting"]["orders"][0];
    order["orderId"] = "J2";
    order["number"] = "J2";
    order["productId"] = "PJ2";
    problem["netting"]["orders"].push_back(order);
    for (Json& line : problem["netting"]["orders"]) line["orderedQty"] = 100;
    Json product = problem["products"][0];
    product["productId"] = "PJ2";
    product["name"] = "PJ2";
    product["moldId"] = "M2";
    problem["products"].push_back(product);
    return zarncli::gSchedulerProblemFromJsonText(problem.dump());
}

// The stored form of the candidate, its loads by position: the reopening orders its machine days
// as it places the loads, not as the edits appended them.
TzStoredPlan gSortedStoredPlan(const TzFactoryScheduleCand& candidate) {
    TzStoredPlan plan = gStoredPlan(candidate);
    std::sort(plan.loads.begin(), plan.loads.end(), [](const TzStoredPlanLoadEntry& a, const TzStoredPlanLoadEntry& b) {
        return std::tie(a.date, a.machineId, a.armId, a.cycleIndex) <
               std::tie(b.date, b.machineId, b.armId, b.cycleIndex);
    });
    return plan;
}

// The plan reopened from the stored form: refused, or the loads it holds.
struct TzReopened {
    bool qRefused = false;
    std::wstring reason;
    TzStoredPlan plan;
};

TzReopened gReopened(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    const TzResult result = gLoadScheduleFromStoredPlan(problem, gStoredPlan(candidate), false, problem.productionLog);
    TzReopened reopened;
    reopened.qRefused = result.qStoredPlanRejected || result.factoryScheduleCands.empty();
    reopened.reason = result.storedPlanRejection.reasonCode + L" " + result.storedPlanRejection.message;
    if (!reopened.qRefused) reopened.plan = gSortedStoredPlan(result.factoryScheduleCands.front());
    return reopened;
}

std::string gNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(EditReopenProperty, EveryAcceptedEditLeavesAPlanThatReopensAsItWas) {
    std::vector<int> accepted(4, 0);
    int lagRefusals = 0;
    for (const std::int32_t lag : {1, 2, 3}) {
        const TzProblem problem = gProblem(lag);
        TzStoredPlan window;
        window.firstDate = problem.firstDate;
        window.lastDate = problem.lastDate;
        const TzResult opened = gLoadScheduleFromStoredPlan(problem, window, false, problem.productionLog);
        ASSERT_EQ(opened.factoryScheduleCands.size(), 1u);
        const TzFactoryScheduleCand empty = opened.factoryScheduleCands.front();
        zarntest::TzEditDraw draw(problem, static_cast<std::uint32_t>(lag));
        TzFactoryScheduleCand candidate = empty;
        for (int i = 0; i < kEditsPerLag; ++i) {
            if (i % 25 == 0) candidate = empty;
            int kind = 0;
            std::string what;
            const TzScheduleEditResult result = draw.gApply(candidate, kind, what);
            if (!result.accepted) {
                lagRefusals += result.reasonCode == L"mold_transfer_lag_conflict";
                continue;
            }
            ++accepted[static_cast<std::size_t>(kind)];
            const std::string at = "lag " + std::to_string(lag) + " edit " + std::to_string(i) + ": " + what;
            EXPECT_TRUE(gCheckScheduleMoldAvailability(candidate, problem).accepted) << at;
            const TzReopened reopened = gReopened(problem, candidate);
            ASSERT_FALSE(reopened.qRefused) << at << " reopens refused: " << gNarrow(reopened.reason);
            EXPECT_TRUE(reopened.plan == gSortedStoredPlan(candidate)) << at;
        }
    }
    for (std::size_t kind = 0; kind < 4; ++kind) EXPECT_GT(accepted[kind], 0) << "kind " << kind;
    EXPECT_GT(lagRefusals, 0);
}

}  // namespace
}  // namespace edit_reopen_property_test
