// The quantity contract on a small problem and a hand-made answer that plans three starts of P1
// for an order of two: the scalars (null always fails, the first occurrence at any depth is
// read), codes that must be absent, product surplus and a product the answer lacks, owner rows
// with their quantities, state, demand kind and start-by members, and the unsupported members.
#include "selfcheck/schedule/expect/quantity_contract_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "scheduler/demand/start_by_days.h"
#include "support/error_text.h"

namespace zarncli {
namespace quantity_contract_expect_test {
namespace {

using zarntest::gErrorText;

// Order O1 wants two of P1; order O2 for P2 is closed, so it asks nothing and has no job.
const char* const kProblem = R"({"schema": "zarn.scheduler.problem.v2", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
  "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 3,
     "arms": [{"armId": "A1", "armIndex": 1, "armType": "Straight", "qAvailable": true,
               "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}]}],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40},
            {"moldId": "M2", "moldInstanceIds": ["M2-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "P1", "name": "P1", "heldSince": "2026-06-24", "moldId": "M1"},
               {"productId": "P2", "name": "P2", "heldSince": "2026-06-24", "moldId": "M2"}],
  "netting": {"orders": [{"orderId": "O1", "number": "O1", "productId": "P1", "orderedQty": 2,
      "dueDate": "2026-06-25", "priority": 80},
                         {"orderId": "O2", "number": "O2", "productId": "P2", "orderedQty": 1,
                             "dueDate": "2026-06-25", "priority": 80, "closed": true}]},
  "expect": {}})";

// Reads the problem text once, on first use, and hands out the same constant object from then on.
// A test that needs another expectation or order quantity must change a copy, as gFailures does.
const TqCliScheduleCase& gCase() {
    static const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(kProblem, L"quantity.json");
    return scheduleCase;
}

// The code is the one member set, because the rows on absent diagnostics name them by code alone.
TzDiagnostic gDiagnostic(const wchar_t* code) {
    TzDiagnostic diagnostic;
    diagnostic.code = code;
    return diagnostic;
}

// Three starts of P1 on A1, cycles 1 to 3: two go to O1, one is surplus.
TzResult gAnswer() {
    // The score and summary figures are typed in by hand and must agree with the loads built
    // below: three cycles with one load each make armLoadCount 3, and three pieces against two
    // ordered leave a surplus of 1. No owner figures are filled in here.
    TzResult answer;
    answer.resultCode = TzResultCode::Ok;
    answer.score.scoreValue = 900;
    answer.score.armLoadCount = 3;
    answer.summary.surplusGoodQty = 1;
    answer.summary.openedMachineDayCount = 1;
    // The same code stands twice so that a row can show one failure per forbidden code, not one
    // per diagnostic that carries it.
    answer.diagnostics = {gDiagnostic(L"TWICE"), gDiagnostic(L"TWICE")};
    TzMachineDay day;
    day.date = L"2026-06-25";
    day.machineId = L"TQ-1";
    day.cycleSlotCount = 3;
    // Each cycle gets its own slot with a single load of one P1 from mold M1. With partsPerCycle
    // at 1, three cycles are three starts and three pieces.
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) {
        TzArmLoad load;
        load.armId = L"A1";
        load.products.push_back({L"P1", L"M1", 1});
        day.cycleSlots.push_back({cycle, {load}});
    }
    answer.factoryScheduleCands.emplace_back();
    answer.factoryScheduleCands[0].machineDays.push_back(day);
    return answer;
}

// Replaces the expectations on a copy, so the shared case stays as read. The failures come back in
// the order they were added, and an empty list means that everything stated agrees. A value of the
// wrong JSON kind can throw out of this call instead.
TqCliErrorList gFailures(const std::string& expect, const TzResult& answer = gAnswer()) {
    TqCliScheduleCase scheduleCase = gCase();
    scheduleCase.expectJson = expect;
    TqCliErrorList failures;
    oExpectQuantityContract(scheduleCase, answer, failures);
    return failures;
}

// The name is printed when a row does not match; failures is the complete expected list in its
// order, not a selection.
struct TqQuantityRow {
    const char* name;
    std::string expect;
    std::vector<std::wstring> failures;
};

// In the nested row armLoadCount is read as 7 from inside elsewhere, ahead of the 3 that would
// match. The scoreValue in checks and the surplusGoodQty in owners are not taken as scalars there,
// or they would fail against 900 and 1. A null state adds no failure, but a null demandKind does.
// In the last row the unsupported text loses its blanks even inside a string, so "a b" is reported
// as "ab".
std::vector<TqQuantityRow> gQuantityRows() {
    return {
        {"none of the members", R"({"resultCode": "ok"})", {}},
        {"scalars; null always fails",
         R"({"scoreValue": null, "armLoadCount": 3, "surplusGoodQty": 2, "openedMachineDayCount": 1,
             "unmetRequiredGoodQty": 0})",
         {L"scoreValue unknown: expected false, got true", L"surplusGoodQty: expected 2, got 1"}},
        {"a scalar inside a member that nothing cuts away is read there first",
         R"({"elsewhere": {"armLoadCount": 7}, "armLoadCount": 3, "checks": [{"scoreValue": 1}],
             "owners": [{"ownerId": "O1", "surplusGoodQty": 0}]})",
         {L"armLoadCount: expected 7, got 3"}},
        {"a code two diagnostics carry fails once",
         R"({"absentDiagnosticCodes": ["TWICE", "NEVER"]})",
         {L"diagnostic absent: TWICE: expected false, got true"}},
        {"products: surplus, and one the answer lacks",
         R"({"products": [{"productId": "P1", "surplusGoodQty": 0}, {"productId": "P9"}, {"productId": "P2",
             "surplusGoodQty": 0}]})",
         {L"P1.surplusGoodQty: expected 0, got 1", L"P9.surplusGoodQty: the answer has no such product"}},
        {"an owner's quantities",
         R"({"owners": [{"ownerId": "O1", "plannedGoodQty": 2, "targetToMakeGoodQty": 2, "notPlacedGoodQty": 0,
             "unmetRequiredGoodQty": 1, "state": "scheduled", "demandKind": "order"}]})",
         {L"O1.unmetRequiredGoodQty: expected 1, got 0"}},
        {"an unknown owner: the missing text and nothing else",
         R"({"owners": [{"ownerId": "O9", "plannedGoodQty": 3, "x": 1}]})",
         {L"expect.owners: missing job O9"}},
        {"state and demand kind",
         R"({"owners": [{"ownerId": "O1", "state": "unmet", "demandKind": "stock"},
                                                 {"ownerId": "O1", "state": null, "demandKind": null}]})",
         {L"O1.state: expected unmet, got scheduled", L"O1.demandKind: expected stock, got order",
          L"O1.demandKind must be a string"}},
        {"start-by members of an owner without a report",
         R"({"owners": [{"ownerId": "O2", "startByReported": false, "startByDate": "2026-06-25",
             "startByShortQty": 0}]})",
         {L"O2.startByDate: order has no start-by report", L"O2.startByShortQty: order has no start-by report"}},
        {"a reported owner stated as not reported",
         R"({"owners": [{"ownerId": "O1", "startByReported": false}]})",
         {L"O1.startByReported: expected false, got true"}},
        {"unsupported members once",
         R"({"owners": [{"ownerId": "O1", "plannedGoodQty": 2, "note": "a b", "deliveredGoodQty": 0}]})",
         {LR"(expect.owners contains unsupported members: {"note":"ab","deliveredGoodQty":0})"}},
    };
}

TEST(QuantityContractExpect, ScalarsProductsAndOwners) {
    // Whole lists are compared, so the order of the failures is part of what each row fixes.
    for (const TqQuantityRow& row : gQuantityRows()) EXPECT_EQ(gFailures(row.expect), row.failures) << row.name;
}

// A minimum above the ordered quantity, which validation would refuse, lets the account plan
// more than its target: nothing is then left not placed.
TEST(QuantityContractExpect, PlannedBeyondTheTargetLeavesNothingNotPlaced) {
    TqCliScheduleCase scheduleCase = gCase();
    // The quantity is lowered on the copy after reading. The owner's target follows it down to 1,
    // while the answer's loads still credit the owner with two pieces.
    scheduleCase.problem.orders[0].orderedQty = 1;
    // The owner is listed twice to see both outcomes: the first entry passes with 0, the second
    // states 1 and must fail. The plain difference would be 1 - 2 = -1, and it has to be reported
    // as 0.
    scheduleCase.expectJson = R"({"owners": [{"ownerId": "O1", "plannedGoodQty": 2, "targetToMakeGoodQty": 1,
                                             "notPlacedGoodQty": 0}, {"ownerId": "O1", "notPlacedGoodQty": 1}]})";
    TqCliErrorList failures;
    oExpectQuantityContract(scheduleCase, gAnswer(), failures);
    EXPECT_EQ(failures, (TqCliErrorList{L"O1.notPlacedGoodQty: expected 1, got 0"}));
}

TEST(QuantityContractExpect, StartByFiguresOfAReportedOwner) {
    // One report is expected because the closed order O2 has no job. The size is asserted before
    // the first element is read.
    const std::vector<TzJobStartBy> reports = gJobStartByDays(gCase().problem);
    ASSERT_EQ(reports.size(), 1u);
    const TzJobStartBy& report = reports[0];
    ASSERT_EQ(report.ownerId, L"O1");
    // The figures are taken from the report itself, so the test shows that each stated member is
    // compared with its own figure, whatever dates the calculation gives. The wide dates are
    // narrowed character by character, which suits text of digits and hyphens.
    const std::string stated = R"({"owners": [{"ownerId": "O1", "startByReported": true, "startByDate": ")" +
                               std::string(report.startByDate.begin(), report.startByDate.end()) +
                               R"(", "startByFirstRunDate": ")" +
                               std::string(report.firstRunDate.begin(), report.firstRunDate.end()) +
                               R"(", "startByShortQty": )" + std::to_string(report.shortStartsQty) +
                               R"(, "startByPeakDailyQty": )" + std::to_string(report.peakDailyStartsQty) +
                               R"(, "startByPlannedStartsQty": )" + std::to_string(report.plannedStartsQty) +
                               R"(, "startByFitAssumed": )" + (report.qFitAssumed ? "true" : "false") + "}]}";
    EXPECT_EQ(gFailures(stated), TqCliErrorList{});
    std::string wrong = stated;
    // The 27 characters are the quoted key, its colon and the blank. The replacement adds a 9 and
    // leaves the old number behind it, so a figure of 2 would become 92; the expected text joins
    // the 9 and the figure in the same way. If the member name changes, this length must change
    // with it.
    wrong.replace(wrong.find("\"startByPlannedStartsQty\": "), 27, "\"startByPlannedStartsQty\": 9");
    EXPECT_EQ(gFailures(wrong),
              (TqCliErrorList{L"O1.startByPlannedStartsQty: expected 9" + std::to_wstring(report.plannedStartsQty) +
                              L", got " + std::to_wstring(report.plannedStartsQty)}));
}

TEST(QuantityContractExpect, AnInvalidProblemHasNoProductsAndWrongKindsThrow) {
    // The answer keeps its loads and score, and the result code alone makes its products and
    // owners count as absent. The product entry states no surplus, yet the missing product is
    // still reported.
    TzResult invalid = gAnswer();
    invalid.resultCode = TzResultCode::InvalidProblem;
    EXPECT_EQ(gFailures(R"({"products": [{"productId": "P1"}], "owners": [{"ownerId": "O1"}]})", invalid),
              (TqCliErrorList{L"P1.surplusGoodQty: the answer has no such product", L"expect.owners: missing job O1"}));
    // A wrong JSON kind ends the check with an exception instead of adding a failure. The outcome
    // for null depends on the member: plannedGoodQty of an owner throws, whereas the scalar
    // scoreValue turns it into an ordinary failure.
    const std::pair<std::string, std::string> thrown[] = {
        {R"({"armLoadCount": "3"})", "expected json number"},
        {R"({"owners": [{"ownerId": "O1", "plannedGoodQty": null}]})", "expected json number"},
        {R"({"owners": [{"ownerId": "O1", "startByFitAssumed": "yes"}]})", "expected json bool"},
    };
    // The returned list is dropped, since the text of the exception is what counts here. The
    // expectation is printed to tell which entry failed.
    for (const auto& [expect, text] : thrown) EXPECT_EQ(gErrorText([&] { gFailures(expect); }), text) << expect;
}

}  // namespace
}  // namespace quantity_contract_expect_test
}  // namespace zarncli
