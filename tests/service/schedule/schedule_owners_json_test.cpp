// Job reasons and demand owners: the reasons of one id exactly; every owner of every product
// with its account, the order's facts and incurred lateness for order owners only, its own
// obligations, its reasons; the incurred lateness worked out once per product.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "service/schedule/schedule_owners_json.h"
#include "support/demand_fixtures.h"
#include "support/schedule_view_checks.h"
#include "support/scheduler_problem_documents.h"
#include "support/user_locale.h"

namespace schedule_owners_json_test {
namespace {

using namespace zarncli;

// The job id goes into the message, so an expected text such as "Job J1 is short." also shows
// which exception was picked. An empty id leaves two spaces, "Job  is short."
TzJobException gException(const std::wstring& jobId, const std::wstring& code, std::vector<std::wstring> evidence) {
    TzJobException exception;
    exception.jobId = jobId;
    exception.productId = L"P2";  // not written
    exception.reasonCode = code;
    exception.message = L"Job " + jobId + L" is short.";
    exception.evidenceReasonCodes = std::move(evidence);
    return exception;
}

TEST(ScheduleOwnersJson, JobReasonsSelectExactlyTheGivenId) {
    // The two J1 entries stand first and fourth, so a search that stops at the first match or at
    // the end of a run would lose the second. The j1 entry and the empty id catch case folding and
    // special handling of an empty id.
    const std::vector<TzJobException> exceptions = {
        gException(L"J1", L"capacity_exhausted", {L"layout_rejected", L"candidate_pruned"}),
        gException(L"J2", L"deferred_by_policy", {}),
        gException(L"j1", L"maximum_reached", {}),
        gException(L"J1", L"start_by_after_window", {}),
        gException(L"", L"candidate_pruned", {}),
    };
    const struct {
        const char* name;
        std::wstring id;
        std::string expected;
    } cases[] = {
        {"two of one job, others between them", L"J1",
         R"([{"code":"capacity_exhausted","message":"Job J1 is short.","evidenceReasonCodes":["layout_rejected",)"
         R"("candidate_pruned"]},{"code":"start_by_after_window","message":"Job J1 is short.","evidenceReasonCodes":[]}])"},
        {"a trailing space selects nothing", L"J2 ", "[]"},
        {"case is not folded", L"j2", "[]"},
        {"the empty id selects empty job ids", L"",
         R"([{"code":"candidate_pruned","message":"Job  is short.","evidenceReasonCodes":[]}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleJobReasonsJson(exceptions, c.id), c.expected);
    }
    // An empty exception list still gives an array, so a caller can embed the result as a JSON
    // value without testing for emptiness.
    EXPECT_EQ(gServeScheduleJobReasonsJson({}, L"J1"), "[]");
}

// A demandKind of 0 is written as "order" and 1 as "stock". For an order, orderIndex is the
// position in the problem's order list. Quantities not set here stay at their defaults, which the
// expected texts show as 0.
TzJobAccount gAccount(const std::wstring& ownerId, std::int32_t demandKind, std::uint64_t orderIndex) {
    TzJobAccount account;
    account.ownerId = ownerId;
    account.productId = L"P2";
    account.moldId = L"M2";
    account.demandKind = demandKind;
    account.orderIndex = orderIndex;
    return account;
}

// The kind decides where the two quantities appear. With kind 1, 10 and 4 become requiredGoodQty
// 10 and unmetRequiredGoodQty 4; with kind 3, 6 and 6 become wantedGoodQty 6 and
// wantedShortGoodQty 6. Kinds 2 and 4 fill requiredGoodQty and wantedGoodQty in the same way, but
// their remaining quantity is written as neither unmet nor short.
TzObligation gObligation(std::uint64_t accountIndex, std::int32_t kind, const std::wstring& dueDate,
                         std::int64_t goodQty, std::int64_t remainingGoodQty) {
    TzObligation obligation;
    obligation.accountIndex = accountIndex;
    obligation.kind = kind;
    obligation.dueDate = dueDate;
    obligation.goodQty = goodQty;
    obligation.remainingGoodQty = remainingGoodQty;
    // These four amounts are the same for every obligation and differ from each other, so two
    // swapped members show up in the expected text.
    obligation.fromStockGoodQty = 1;
    obligation.plannedGoodQty = 2;
    obligation.lateRequiredGoodQty = 3;
    obligation.lateRequiredPieceDays = 4;
    return obligation;
}

// Orders J1 (closed, on two machines) and J2; product P1 without owners and product P2 with the
// owners J1, J2 (which cannot be placed in the plan) and its stock.
struct TqOwnersFixture {
    TzProblem problem;
    TzProductQuantityMap quantities;

    TqOwnersFixture() {
        // The reference j1 is used only until the next order is added, so it does not matter
        // whether adding an order moves the earlier ones.
        TzNettingOrder& j1 = oAddDemandOrder(problem, L"J1", L"P2", 16, 16, L"2026-09-02");
        j1.priority = 2;
        j1.closed = true;
        // The machines are deliberately out of alphabetical order: the expected text keeps TQ-2
        // before TQ-1, so the writer must not sort them.
        j1.allowedMachineIds = {L"TQ-2", L"TQ-1"};
        // J2 leaves this flag alone, and its expected text has no allowedMachineIds member at all,
        // not an empty array.
        j1.qAllowedMachineIds = true;
        oAddDemandOrder(problem, L"J2", L"P2", 5, 0, L"2026-09-05").priority = -1;

        auto p1 = std::make_shared<TzProductQuantity>();
        p1->productId = L"P1";
        auto p2 = std::make_shared<TzProductQuantity>();
        p2->productId = L"P2";
        TzJobAccount j1Account = gAccount(L"J1", 0, 0);
        // The account's amounts are all different, and one is negative, so a member filled from
        // the wrong field cannot pass unnoticed. The delivered 13 comes from here, while the
        // ordered 16 comes from the order.
        j1Account.deliveredGoodQty = 13;
        j1Account.fromStockGoodQty = 1;
        j1Account.plannedGoodQty = 2;
        j1Account.minToMakeGoodQty = 3;
        j1Account.targetToMakeGoodQty = 4;
        j1Account.maxToMakeGoodQty = 5;
        j1Account.remainingStartsQty = 6;
        j1Account.notPlacedGoodQty = 7;
        j1Account.unmetRequiredGoodQty = 8;
        j1Account.lateRequiredGoodQty = 9;
        j1Account.lateRequiredPieceDays = 10;
        j1Account.wantedShortGoodQty = 11;
        j1Account.surplusGoodQty = -12;
        j1Account.state = L"unmet";
        TzJobAccount j2Account = gAccount(L"J2", 0, 1);
        j2Account.qNotPlaceable = true;
        j2Account.unmetRequiredGoodQty = 20;
        j2Account.wantedShortGoodQty = 21;
        j2Account.state = L"notPlaced";
        // The stock account has orderIndex 0, which is also a valid index, that of J1. Its
        // expected text has no order facts, so the writer must go by demandKind and not by whether
        // the index fits.
        TzJobAccount stock = gAccount(L"stock:P2", 1, 0);
        stock.surplusGoodQty = 3;
        stock.state = L"scheduled";
        // The order of this list is the order of the owners in the output, and obligations refer
        // to it by index: 0 is J1, 1 is J2.
        p2->accounts = {j1Account, j2Account, stock};
        // The obligations of the two accounts alternate, so each owner's list has to be filtered
        // by accountIndex while keeping the order. None points at index 2, which gives the stock
        // owner an empty array.
        p2->obligations = {gObligation(0, 1, L"2026-09-02", 10, 4), gObligation(1, 2, L"2026-09-05", 5, 5),
                           gObligation(0, 3, L"2026-09-02", 6, 6), gObligation(1, 4, L"2026-09-05", 7, 7)};
        // P2 is listed before P1, yet the test expects the products to be visited as P1, P2, in
        // key order.
        quantities = {{L"P2", p2}, {L"P1", p1}};
    }
};

// The late amounts 101, 102 and 103 are in neither the order nor the account; they come from the
// lateness source that the test passes in.
const std::string kJ1 =
    R"({"ownerId":"J1","productId":"P2","moldId":"M2","demandKind":"order","fromStockGoodQty":1,"plannedGoodQty":2,)"
    R"("minToMakeGoodQty":3,"targetToMakeGoodQty":4,"maxToMakeGoodQty":5,"remainingStartsQty":6,"notPlacedGoodQty":7,)"
    R"("unmetRequiredGoodQty":8,"lateRequiredGoodQty":9,"lateRequiredPieceDays":10,"wantedShortGoodQty":11,)"
    R"("surplusGoodQty":-12,"state":"unmet","orderedGoodQty":16,"deliveredGoodQty":13,"deliveredLateGoodQty":101,)"
    R"("producedLateGoodQty":102,"producedDateUnknownGoodQty":103,"closed":true,"dueDate":"2026-09-02","priority":2,)"
    R"("allowedMachineIds":["TQ-2","TQ-1"],"obligations":[)"
    R"({"dueDate":"2026-09-02","requiredGoodQty":10,"wantedGoodQty":0,"fromStockGoodQty":1,"plannedGoodQty":2,)"
    R"("unmetRequiredGoodQty":4,"lateRequiredGoodQty":3,"lateRequiredPieceDays":4,"wantedShortGoodQty":0},)"
    R"({"dueDate":"2026-09-02","requiredGoodQty":0,"wantedGoodQty":6,"fromStockGoodQty":1,"plannedGoodQty":2,)"
    R"("unmetRequiredGoodQty":0,"lateRequiredGoodQty":3,"lateRequiredPieceDays":4,"wantedShortGoodQty":6}],)"
    R"("reasons":[{"code":"capacity_exhausted","message":"Job J1 is short.","evidenceReasonCodes":[]}]})";
const std::string kJ2 =
    R"({"ownerId":"J2","productId":"P2","moldId":"M2","demandKind":"order","fromStockGoodQty":0,"plannedGoodQty":0,)"
    R"("minToMakeGoodQty":0,"targetToMakeGoodQty":0,"maxToMakeGoodQty":0,"remainingStartsQty":0,"notPlacedGoodQty":0,)"
    R"("unmetRequiredGoodQty":20,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0,"wantedShortGoodQty":21,)"
    R"("surplusGoodQty":0,"state":"notPlaced","orderedGoodQty":5,"deliveredGoodQty":0,"deliveredLateGoodQty":0,)"
    R"("producedLateGoodQty":0,"producedDateUnknownGoodQty":0,"closed":false,"dueDate":"2026-09-05","priority":-1,)"
    R"("obligations":[)"
    R"({"dueDate":"2026-09-05","requiredGoodQty":5,"wantedGoodQty":0,"fromStockGoodQty":1,"plannedGoodQty":2,)"
    R"("unmetRequiredGoodQty":0,"lateRequiredGoodQty":3,"lateRequiredPieceDays":4,"wantedShortGoodQty":0},)"
    R"({"dueDate":"2026-09-05","requiredGoodQty":0,"wantedGoodQty":7,"fromStockGoodQty":1,"plannedGoodQty":2,)"
    R"("unmetRequiredGoodQty":0,"lateRequiredGoodQty":3,"lateRequiredPieceDays":4,"wantedShortGoodQty":0}],)"
    R"("reasons":[]})";
const std::string kStock =
    R"({"ownerId":"stock:P2","productId":"P2","moldId":"M2","demandKind":"stock","fromStockGoodQty":0,)"
    R"("plannedGoodQty":0,"minToMakeGoodQty":0,"targetToMakeGoodQty":0,"maxToMakeGoodQty":0,"remainingStartsQty":0,)"
    R"("notPlacedGoodQty":0,"unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0,)"
    R"("wantedShortGoodQty":0,"surplusGoodQty":3,"state":"scheduled","obligations":[],)"
    R"("reasons":[{"code":"deferred_by_policy","message":"Job stock:P2 is short.","evidenceReasonCodes":[]}]})";

TEST(ScheduleOwnersJson, OwnersOfEveryProductWithTheirOrdersObligationsAndReasons) {
    const TqTestNumberLocale locale;
    const TqOwnersFixture fixture;
    // The j1 reason belongs to no owner and must not appear anywhere in the output, in particular
    // not under J1.
    const std::vector<TzJobException> exceptions = {gException(L"stock:P2", L"deferred_by_policy", {}),
                                                    gException(L"J1", L"capacity_exhausted", {}),
                                                    gException(L"j1", L"maximum_reached", {})};
    std::vector<std::wstring> askedFor;
    const TzIncurredLatenessSource lateness = [&askedFor](const TzProblem&, const TzProductQuantity& quantity,
                                                          const TzLogLinesInForce&) {
        askedFor.push_back(quantity.productId);
        std::map<std::wstring, TzIncurredLateness> byOwner;
        for (const TzJobAccount& account : quantity.accounts) {
            if (account.demandKind == 0) byOwner[account.ownerId];
        }
        // The check keeps the subscript from creating a J1 entry for P1, which has no accounts.
        if (byOwner.contains(L"J1")) byOwner[L"J1"] = {101, 102, 103};
        return byOwner;
    };

    const std::string written = gServeScheduleOwnersJson(fixture.problem, fixture.quantities, exceptions, lateness);
    oExpectViewJson(written, "[" + kJ1 + "," + kJ2 + "," + kStock + "]");
    // P2 has three owners but appears once, so the source is called per product and not per owner.
    // P1 is asked about as well, although it adds nothing to the output.
    EXPECT_EQ(askedFor, (std::vector<std::wstring>{L"P1", L"P2"}));

    // The single-owner text is compared with the part of kStock before its obligations, so it ends
    // without a closing brace. The caller appends the further members and closes the object.
    EXPECT_EQ(gServeScheduleOwnerJson(fixture.quantities.at(L"P2")->accounts[2]),
              kStock.substr(0, kStock.find(R"(,"obligations")")));
    askedFor.clear();
    oExpectViewJson(gServeScheduleOwnersJson(fixture.problem, {}, exceptions, lateness), "[]");
    // Without products the source must not be called at all.
    EXPECT_TRUE(askedFor.empty());
}

TEST(ScheduleOwnersJson, AnOrderOwnerWithoutItsOrderIsWrittenWithoutOrderFacts) {
    TqOwnersFixture fixture;
    auto lost = std::make_shared<TzProductQuantity>();
    lost->productId = L"P3";
    TzJobAccount account = gAccount(L"J9", 0, 7);  // past the problem's two orders
    account.productId = L"P3";
    lost->accounts = {account};
    // P4 maps to a null pointer, which the writer must skip without adding an owner or throwing.
    const TzProductQuantityMap quantities = {{L"P3", lost}, {L"P4", nullptr}};
    std::string written;
    ASSERT_NO_THROW(written = gServeScheduleOwnersJson(fixture.problem, quantities, {}));
    // The owner keeps demandKind "order", but everything from orderedGoodQty to allowedMachineIds
    // is left out rather than written as zeros.
    oExpectViewJson(
        written,
        R"([{"ownerId":"J9","productId":"P3","moldId":"M2","demandKind":"order","fromStockGoodQty":0,)"
        R"("plannedGoodQty":0,"minToMakeGoodQty":0,"targetToMakeGoodQty":0,"maxToMakeGoodQty":0,"remainingStartsQty":0,)"
        R"("notPlacedGoodQty":0,"unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,"lateRequiredPieceDays":0,)"
        R"("wantedShortGoodQty":0,"surplusGoodQty":0,"state":"","obligations":[],"reasons":[]}])");
}

// The writer's own road to the production log: a delivery to an order after its due date is
// late, also when the delivery line names another product.
TEST(ScheduleOwnersJson, IncurredLatenessComesFromTheProductionLog) {
    TzProblem problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandProduct(problem, L"P2", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 10, 10, L"2024-03-05");
    // Both deliveries fall after the due date of 2024-03-05, so 4 + 3 = 7 pieces are late. Picking
    // log lines by the product P1 alone would give 3.
    problem.productionLog = {gDemandLogLine(L"D1", L"delivery", L"2024-03-06", L"P2", 4, L"O1"),
                             gDemandLogLine(L"D2", L"delivery", L"2024-03-07", L"P1", 3, L"O1")};
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    const nlohmann::json owners = nlohmann::json::parse(gServeScheduleOwnersJson(problem, quantities, {}));
    // P2 has no order and adds no owner. The assertion ends the test before owners[0] is read if
    // the array has another size.
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0]["ownerId"], "O1");
    EXPECT_EQ(owners[0]["deliveredLateGoodQty"], 7);
}

// Each product is given only the log lines that name it or its orders; on a generated problem
// with counts, deliveries, cycles reports and corrections every owner's lateness is the same
// as from the whole log.
TEST(ScheduleOwnersJson, EachProductsOwnLogLinesGiveTheLatenessOfTheWholeLog) {
    const TzProblem problem = gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gMediumProblemDocumentSize()));
    const TzProductQuantityMap quantities = gQuantityState(problem, {}, {});
    const std::string written = gServeScheduleOwnersJson(problem, quantities, {});
    // This source ignores the preselected log lines and calls gIncurredLateness without them,
    // which gives the reference result.
    const std::string fromWholeLog =
        gServeScheduleOwnersJson(problem, quantities, {},
                                 [](const TzProblem& problem, const TzProductQuantity& quantity,
                                    const TzLogLinesInForce&) { return gIncurredLateness(problem, quantity); });
    EXPECT_EQ(written, fromWholeLog);

    // Two outputs full of zeros would also be equal, so the sum shows that the generated problem
    // really contains lateness.
    std::int64_t late = 0;
    for (const nlohmann::json& owner : nlohmann::json::parse(written)) {
        // Stock owners lack these members, and reading a missing key through a const json object
        // is not allowed, so the kind is tested first.
        if (owner["demandKind"] == "order") {
            late += owner["deliveredLateGoodQty"].get<std::int64_t>() +
                    owner["producedLateGoodQty"].get<std::int64_t>() +
                    owner["producedDateUnknownGoodQty"].get<std::int64_t>();
        }
    }
    EXPECT_GT(late, 0);
}

}  // namespace
}  // namespace schedule_owners_json_test
