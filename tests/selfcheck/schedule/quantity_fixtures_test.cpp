// The fixtures of the quantity and yield suites: the quantity test problem's text and what its
// reading leaves, the yield test problem's mold and order texts, the score text, and the two
// fixed tables the suites walk.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "scheduler/demand/yield_arithmetic.h"
#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/quantity/yield_checkpoint_suite.h"
#include "selfcheck/schedule/quantity/yield_conversion_table.h"

namespace zarncli {
namespace quantity_fixtures_test {
namespace {

// The arguments are the ordered, minimum and maximum quantity. A minimum or maximum of -1 leaves
// its member out while 0 is written, so absent and zero stay distinct. The ordered quantity is
// written even when it is negative.
TEST(QuantityTestProblem, StatedQuantitiesOnlyFromZeroUp) {
    EXPECT_EQ(
        gQuantityTestOrdersText(5, -1, -1),
        R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":5,"dueDate":"2026-06-25","priority":80}])");
    EXPECT_EQ(gQuantityTestOrdersText(5, 0, 0),
              R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":5,"minQty":0,"maxQty":0,)"
              R"("dueDate":"2026-06-25","priority":80}])");
    EXPECT_EQ(gQuantityTestOrdersText(-3, 2, -1),
              R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":-3,"minQty":2,)"
              R"("dueDate":"2026-06-25","priority":80}])");
}

// The first argument is the parts per cycle, the second the number of copies: 0 gives an empty
// instance list, 3 gives M1-1 to M1-3.
TEST(QuantityTestProblem, CopiesAndPartsPerCycleInTheMoldText) {
    EXPECT_EQ(gQuantityTestMoldsText(4, 0),
              R"([{"moldId":"M1","moldInstanceIds":[],"partsPerCycle":4,"footprintXMm":300,"footprintZMm":300,)"
              R"("heightMm":300,"weightKg":40,"material":"PE","paramMatch":"PE"}])");
    EXPECT_NE(gQuantityTestMoldsText(4, 3).find(R"("moldInstanceIds":["M1-1","M1-2","M1-3"],"partsPerCycle":4,)"),
              std::string::npos);
}

TEST(QuantityTestProblem, ReadProblemCarriesTheQuantitiesAndTheSlotOverride) {
    // In order: ordered 7, minimum 5, maximum 8, 4 parts per cycle, 2 mold copies and the slot
    // count. INT_MAX must come through the reading unchanged.
    const TzProblem problem = gQuantityTestProblem(7, 5, 8, 4, 2, INT_MAX);
    ASSERT_EQ(problem.machineDayConfigs.size(), 1U);
    EXPECT_EQ(problem.machineDayConfigs[0].cycleSlotCount, INT_MAX);
    ASSERT_EQ(problem.jobs.size(), 1U);
    EXPECT_EQ(problem.jobs[0].jobId, L"J1");
    EXPECT_EQ(problem.jobs[0].targetToMakeGoodQty, 7);
    EXPECT_EQ(problem.jobs[0].minToMakeGoodQty, 5);
    EXPECT_EQ(problem.jobs[0].maxToMakeGoodQty, 8);
    EXPECT_EQ(problem.factory.moldManager.giTqMoldsByMoldId(L"M1").size(), 2U);
    // The mold text of this problem has no yield member, so the problem must not report one as
    // stated.
    EXPECT_FALSE(problem.qYieldStated);
    EXPECT_TRUE(problem.declarationIssues.empty());
}

TEST(YieldTestProblem, MoldAndOrderTextsWithTheYieldFirst) {
    EXPECT_EQ(gYieldTestMoldsText(R"({"goodPercent":95,"basis":"measured"})"),
              R"([{"yield":{"goodPercent":95,"basis":"measured"},"moldId":"M1","moldInstanceIds":["M1-1"],)"
              R"("partsPerCycle":4,"footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":40,)"
              R"("material":"PE","paramMatch":"PE"}])");
    // The flag adds a minimum equal to the ordered 100. It is written last, after the priority,
    // unlike in the quantity text, where it follows orderedQty.
    EXPECT_EQ(gYieldTestOrdersText(false),
              R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":100,"dueDate":"2026-06-25",)"
              R"("priority":80}])");
    EXPECT_EQ(gYieldTestOrdersText(true),
              R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":100,"dueDate":"2026-06-25",)"
              R"("priority":80,"minQty":100}])");
    // 33.3 percent is held as whole tenths, 333. The minimum stays at 100 good pieces and is not
    // raised to the starts that such a yield would need.
    const TzProblem problem = gYieldTestProblem(R"({"goodPercent":33.3,"basis":"standard"})", true);
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"M1");
    ASSERT_NE(mold, nullptr);
    EXPECT_TRUE(mold->qYieldStated);
    EXPECT_EQ(mold->yieldGoodTenths, 333);
    EXPECT_EQ(problem.jobs.at(0).minToMakeGoodQty, 100);
}

TEST(QuantityScoreText, EveryPrintedFieldTellsTwoScoresApart) {
    TzScore score;
    const std::wstring text = gQuantityScoreText(score);
    EXPECT_EQ(text.rfind(L"{\"scoreValue\":0,\"totalDemandCoveredGoodQty\":0,", 0), 0U);
    const std::wstring tail = L"\"qOverHeatingKnown\":true,\"qIdleOvenKnown\":true}";
    // Sizes are unsigned, so with a text shorter than the tail the subtraction below would wrap
    // around; the assertion ends the test first.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Changing this one field must change the text, while two default scores must give the same
    // text.
    TzScore later = score;
    later.idleOvenMinutes = 1;
    EXPECT_NE(gQuantityScoreText(later), text);
    EXPECT_EQ(gQuantityScoreText(TzScore{}), text);
}

// The table's start counts are the arithmetic's own: (target x 1000 + yield - 1) / yield and
// (target x 1000 + 999) / yield, capped, and their good pieces truncated.
TEST(YieldConversionTable, SeventyFourRowsThatFollowFromTheArithmetic) {
    const auto& table = gYieldConversionTable();
    ASSERT_EQ(table.size(), 74U);
    for (const TqYieldConversionRow& row : table) {
        // The products need 64 bits, as INT_MAX x 1000 does not fit in 32. For target 1 at yield
        // 1, reach is (1000 + 1 - 1) / 1 = 1000 and within is (1000 + 999) / 1 = 1999; both give
        // one good piece, because 1999 / 1000 truncates to 1.
        const std::int64_t target = row.target;
        const std::int64_t yield = row.goodPercentTenths;
        const auto capped = [](std::int64_t value) { return value > INT_MAX ? std::int64_t{INT_MAX} : value; };
        // A target below 1 is its own start count, so 0 gives 0 and -1 gives -1 without the
        // formula.
        const std::int64_t reach = target < 1 ? target : capped((target * 1000 + yield - 1) / yield);
        const std::int64_t within = target < 1 ? target : capped((target * 1000 + 999) / yield);
        EXPECT_EQ(row.startsToReach, reach) << row.target << " at " << row.goodPercentTenths;
        EXPECT_EQ(row.startsWithin, within) << row.target << " at " << row.goodPercentTenths;
        // Good pieces are not compared for a negative target; zero goes on and gives 0 pieces from
        // 0 starts.
        if (row.target < 0) continue;
        EXPECT_EQ(row.goodAtReach, reach * yield / 1000) << row.target << " at " << row.goodPercentTenths;
        EXPECT_EQ(row.goodWithin, within * yield / 1000) << row.target << " at " << row.goodPercentTenths;
    }
}

TEST(QuantityCaseTable, TenRowsWithAbsentMembersAsMinusOne) {
    const auto& table = gQuantityCaseTable();
    ASSERT_EQ(table.size(), 10U);
    EXPECT_EQ(table[5].minimum, -1);
    EXPECT_EQ(table[7].ordered, INT_MAX);
    for (const TqQuantityCaseRow& row : table) EXPECT_EQ(row.planTarget, row.ordered);
}

// A row whose start count is wrong still compares the good pieces of its stated starts: one
// failure, under that row's label.
TEST(YieldConversionRows, OneWrongStartCountIsOneFailure) {
    // A copy, so that the altered rows do not reach the table other tests read.
    std::vector<TqYieldConversionRow> rows = gYieldConversionTable();
    TqCliErrorList errors;
    oYieldConversionRowChecks(rows, errors);
    EXPECT_TRUE(errors.empty());
    rows[2].startsWithin = 1998;  // 1 at 1: within is 1999; 1998 starts still give one good piece
    oYieldConversionRowChecks(rows, errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"1 at 1 starts within: expected 1998, got 1999"}));
    errors.clear();
    // The row is put right again, so that the next failure can come from the negative row alone.
    // The list was cleared above because the checks append to it.
    rows[2].startsWithin = 1999;
    rows[0].startsToReach = -2;  // a negative target compares only its start counts
    oYieldConversionRowChecks(rows, errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"-1 at 1 starts to reach: expected -2, got -1"}));
}

TEST(YieldConversionSweep, PassesWithoutAText) {
    // The sweep reports mismatches through this list, so an empty list is the pass.
    TqCliErrorList errors;
    oYieldConversionSweep(errors);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace quantity_fixtures_test
}  // namespace zarncli
