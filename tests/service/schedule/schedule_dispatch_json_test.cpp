// The dispatched-plan test member: absent without a dispatch line in force; otherwise the
// reference line, both flags and both arrays, worse owners with their two owner objects and
// surplus entries with the cycle (numbered from 1) only where one can be dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_dispatch_json.h"
#include "support/demand_fixtures.h"
#include "support/schedule_view_checks.h"

namespace schedule_dispatch_json_test {
namespace {

using namespace zarncli;

// The candidate members the dispatched-plan test reads.
TzFactoryScheduleCand gCandidate(const TzProblem& problem, std::vector<TzMachineDay> days) {
    TzFactoryScheduleCand candidate;
    candidate.firstDate = problem.firstDate;
    candidate.products = gQuantityState(problem, days, {});
    candidate.machineDays = std::move(days);
    return candidate;
}

// O1 of P1 and O2 of P2 are met on time; P1 is made twice over in two cycles, the second of
// which also makes the only pieces of P2.
TzProblem gProblem() {
    TzProblem problem = gDemandProblem();
    for (const wchar_t* id : {L"1", L"2", L"3", L"4"}) {
        oAddDemandMold(problem, std::wstring(L"M") + id);
        oAddDemandProduct(problem, std::wstring(L"P") + id, std::wstring(L"M") + id);
    }
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-09");
    oAddDemandOrder(problem, L"O2", L"P2", 3, 3, L"2024-03-09");
    return problem;
}

const TzMachineDay kSharedDay =
    gDemandMachineDay(L"2024-03-05", L"K1", {{{L"P1", L"M1", 2}}, {{L"P1", L"M1", 3}, {L"P2", L"M2", 3}}});

TEST(ScheduleDispatchJson, NoTestWithoutADispatchLineInForce) {
    const TzProblem problem = gProblem();
    EXPECT_EQ(gServeDispatchedPlanTestJson(problem, gCandidate(problem, {kSharedDay})), "");
}

TEST(ScheduleDispatchJson, ACandidateNoWorseWithoutSurplusCallsForNothing) {
    TzProblem problem = gProblem();
    problem.productionLog = {gDemandDispatchLine(L"d\"1", {{L"O1", 0, 0, 0}})};
    const TzMachineDay day = gDemandMachineDay(L"2024-03-05", L"K1", {{{L"P1", L"M1", 2}}, {{L"P2", L"M2", 3}}});
    oExpectViewMembers(gServeDispatchedPlanTestJson(problem, gCandidate(problem, {day})),
                       R"(,"dispatchedPlanTest":{"referenceLineId":"d\"1","newPlanCalledFor":false,"urgent":false,)"
                       R"("worseOwners":[],"surplus":[]})");
}

TEST(ScheduleDispatchJson, WorseOwnersAndSurplusWithAndWithoutACycle) {
    TzProblem problem = gProblem();
    problem.products[2].stockRule = TzStockRule{0, 5, 0};
    oAddDemandOrder(problem, L"O4", L"P4", 2, 2, L"2024-03-05");
    problem.productionLog = {gDemandDispatchLine(L"d1", {{L"stock:P3", 1, 0, 0}})};
    // P4 is made a day late, and twice over; its latest cycle can go.
    const TzMachineDay lateDay = gDemandMachineDay(L"2024-03-06", L"K2", {{{L"P4", L"M4", 3}}, {{L"P4", L"M4", 3}}});
    oExpectViewMembers(
        gServeDispatchedPlanTestJson(problem, gCandidate(problem, {kSharedDay, lateDay})),
        R"(,"dispatchedPlanTest":{"referenceLineId":"d1","newPlanCalledFor":true,"urgent":true,"worseOwners":[)"
        R"({"ownerId":"stock:P3","productId":"P3","demandKind":"stock",)"
        R"("now":{"ownerId":"stock:P3","unmetRequiredGoodQty":5,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0},)"
        R"("reference":{"ownerId":"stock:P3","unmetRequiredGoodQty":1,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0},)"
        R"("missingGoodQty":5,"dueDate":"2024-03-10","urgent":false},)"
        R"({"ownerId":"O4","productId":"P4","demandKind":"order",)"
        R"("now":{"ownerId":"O4","unmetRequiredGoodQty":0,"lateRequiredGoodQty":2,"lateRequiredPieceDays":2},)"
        R"("reference":{"ownerId":"O4","unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0},)"
        R"("missingGoodQty":2,"dueDate":"2024-03-05","urgent":true}],"surplus":[)"
        R"({"productId":"P1","surplusGoodQty":3},)"
        R"({"productId":"P4","surplusGoodQty":4,"cycle":{"date":"2024-03-06","machineId":"K2","armId":"A1",)"
        R"("cycleIndex":2,"moldId":"M4"}}]})");
}

TEST(ScheduleDispatchJson, OwnerObjectsWriteWholeQuantities) {
    oExpectViewJson(gServeDispatchOwnerJson({L"J1", 4294967296LL, -1, 9223372036854775807LL}),
                    R"({"ownerId":"J1","unmetRequiredGoodQty":4294967296,"lateRequiredGoodQty":-1,)"
                    R"("lateRequiredPieceDays":9223372036854775807})");
}

}  // namespace
}  // namespace schedule_dispatch_json_test
