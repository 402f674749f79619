// A two-day problem read by the problem reader and written over empty machine days: machine
// TQ-1 with arm A1 and four cycle slots on 2026-09-01 and 2026-09-02, mold M1 with copies M1-1
// and M1-2, product PJ1 and order J1 of 16 due 2026-09-02. Its owners, products, netting and
// summary are compared whole with texts written from the writers' tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/demand/demand_rollups.h"
#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_totals_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_view_golden_test {
namespace {

using namespace zarncli;

// The document states no stock and no deliveries, so the zeros for both in the expected texts come
// from the reader and the netting, not from here. The product is held since the day before the
// plan starts, and that date returns as countThroughDay.
const char* const kDocument = R"({
  "schema": "zarn.scheduler.problem.v2",
  "plan": {"firstDate": "2026-09-01", "lastDate": "2026-09-02"},
  "machines": [{"machineId": "TQ-1", "arms": [{"armId": "A1"}]}],
  "machineDayConfigs": [
    {"date": "2026-09-01", "machineId": "TQ-1", "cycleSlotCount": 4, "arms": [{"armId": "A1"}]},
    {"date": "2026-09-02", "machineId": "TQ-1", "cycleSlotCount": 4, "arms": [{"armId": "A1"}]}],
  "molds": [{"moldId": "M1", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300,
             "moldInstanceIds": ["M1-1", "M1-2"]}],
  "products": [{"productId": "PJ1", "name": "Tank", "moldId": "M1", "heldSince": "2026-08-31"}],
  "netting": {"orders": [{"orderId": "J1", "number": "SO-J1", "productId": "PJ1", "orderedQty": 16,
                          "dueDate": "2026-09-02"}]}
})";

// GoogleTest builds a new fixture for each test, so the document is read again for both of them
// and neither can see changes made by the other.
class ScheduleViewGolden : public ::testing::Test {
protected:
    const TzProblem problem = gSchedulerProblemFromJsonText(kDocument);
    // Must stay declared after problem: members are initialised in declaration order, and this one
    // is computed from it. The two empty arguments mean nothing is planned, which is why
    // plannedGoodQty and plannedStartsQty are 0 in the texts below.
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
};

TEST_F(ScheduleViewGolden, TheProblemReadsWithoutIssues) {
    // ADD_FAILURE does not stop the test, so a document that no longer reads cleanly reports all
    // its issues in one run. Code and message are wide text and are converted to UTF-8 for the
    // output.
    for (const auto& issue : problem.declarationIssues)
        ADD_FAILURE() << gUtf8FromWide(issue.code + L": " + issue.message);
    EXPECT_TRUE(problem.netting.qDerived);
}

// Order J1 is placed nowhere: all 16 pieces are required, not placed and unmet.
TEST_F(ScheduleViewGolden, OwnersProductsNettingAndSummary) {
    // The exceptions build on the job states, and those on the quantities, so the calls nest in
    // that order. The single reason in the owner's text, capacity_exhausted, comes from this list.
    const std::vector<TzJobException> exceptions =
        gJobExceptions(problem, gJobStates(problem, quantities), {}, quantities);
    // With 16 ordered, 0 delivered and 0 from stock, 16 remain to be made, and minimum, target and
    // maximum are all 16. Nothing is planned, so the same 16 appear as not placed and as unmet.
    // They are not counted as late: lateRequiredGoodQty stays 0. The priority of 0 is not in the
    // document.
    oExpectViewJson(
        gServeScheduleOwnersJson(problem, quantities, exceptions),
        R"([{"ownerId":"J1","productId":"PJ1","moldId":"M1","demandKind":"order","fromStockGoodQty":0,"plannedGoodQty":0,)"
        R"("minToMakeGoodQty":16,"targetToMakeGoodQty":16,"maxToMakeGoodQty":16,"remainingStartsQty":16,)"
        R"("notPlacedGoodQty":16,"unmetRequiredGoodQty":16,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0,)"
        R"("wantedShortGoodQty":0,"surplusGoodQty":0,"state":"unmet","orderedGoodQty":16,"deliveredGoodQty":0,)"
        R"("deliveredLateGoodQty":0,"producedLateGoodQty":0,"producedDateUnknownGoodQty":0,"closed":false,)"
        R"("dueDate":"2026-09-02","priority":0,"obligations":[{"dueDate":"2026-09-02","requiredGoodQty":16,)"
        R"("wantedGoodQty":0,"fromStockGoodQty":0,"plannedGoodQty":0,"unmetRequiredGoodQty":16,"lateRequiredGoodQty":0,)"
        R"("lateRequiredPieceDays":0,"wantedShortGoodQty":0}],"reasons":[{"code":"capacity_exhausted",)"
        R"("message":"Remaining demand exceeds the opened machine-day capacity explored by this solve.",)"
        R"("evidenceReasonCodes":[]}]}])");

    // A product held since 2026-08-31 has its stock counted through that day.
    oExpectViewJson(
        gServeScheduleProductQuantitiesJson(quantities),
        R"([{"productId":"PJ1","moldId":"M1","stockGoodQty":0,"stockOnHandGoodQty":0,)"
        R"("countThroughDay":"2026-08-31","stockState":"notCounted","plannedStartsQty":0,"plannedGoodQty":0,)"
        R"("minToMakeGoodQty":16,"targetToMakeGoodQty":16,"maxToMakeGoodQty":16,"surplusGoodQty":0}])");

    // The order row names job J1, while the stock row has an empty jobId. The stock row still
    // shows 16 to make because it carries the product's whole amount; its own share,
    // stockTargetToMakeGoodQty, is 0.
    oExpectViewJson(
        gServeScheduleNettingJson(problem.netting),
        R"({"orders":[{"orderId":"J1","productId":"PJ1","moldId":"M1","orderedGoodQty":16,)"
        R"("deliveredGoodQty":0,"fromStockGoodQty":0,"targetToMakeGoodQty":16,"jobId":"J1"}],)"
        R"("stock":[{"productId":"PJ1","moldId":"M1","onHandGoodQty":0,"keptGoodQty":0,"toOrdersGoodQty":0,)"
        R"("leftGoodQty":0,"safetyGoodQty":0,"targetGoodQty":0,"allowanceGoodQty":0,)"
        R"("stockTargetToMakeGoodQty":0,"minToMakeGoodQty":16,"targetToMakeGoodQty":16,"maxToMakeGoodQty":16,)"
        R"("jobId":""}]})");

    // The summary is filled in two steps: gSummary creates it from the problem, then
    // oSummarizeDemand adds to the same object from the quantities. The two configured machine
    // days do not count as opened, so openedMachineDayCount is 0.
    TzResultSummary summary = gSummary(problem);
    oSummarizeDemand(summary, quantities, {});
    oExpectViewJson(gServeScheduleSummaryJson(summary),
                    R"({"jobCount":1,"targetToMakeGoodQty":16,"plannedGoodQty":0,"plannedStartsQty":0,)"
                    R"("fromStockGoodQty":0,"notPlacedGoodQty":16,"surplusGoodQty":0,"unmetRequiredGoodQty":16,)"
                    R"("lateRequiredGoodQty":0,"lateRequiredPieceDays":0,"wantedShortGoodQty":0,)"
                    R"("openedMachineDayCount":0,"sharingRuleWarningCount":0})");
}

}  // namespace
}  // namespace schedule_view_golden_test
