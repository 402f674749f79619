// The job assignment over the small edit plan: the product selection before any target check,
// each target day judged completely before the next, the starts a job asks its product's
// limits about, the count day before the maximum, products without a quantity state, and a
// preview that lists every failing cycle.
#include "scheduler/edits/job_assignment.h"

#include <gtest/gtest.h>

#include <limits>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"

namespace job_assignment_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;
using manual_edit_fixture::kDay2;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// K1 holds the unknown mold ZZ in cycle 6 of the first day (no edit can then pass the copy
// availability of its post-edit step); d2 dispatches K1's cycle 1 of the second day, and d3
// K2's cycle 3 of the first.
struct Plan : manual_edit_fixture::TzEditPlan {
    Plan() {
        Run(L"K1", 6, 1, {gCopies(L"ZZ", 1)});
        Run(L"K4", 1, 1, {gCopies(L"MB", 1)}, {}, kDay2);
        Dispatch(L"d2", L"K1", 1, kDay2);
        Dispatch(L"d3", L"K2", 3);
        Refresh();
    }
    void DropUnknownMold() {
        candidate.machineDays[0].cycleSlots.clear();
        Refresh();
    }
};

TzJobAssignment gJob(const std::wstring& arm, std::int32_t begin, std::int32_t count,
                     const std::wstring& product = L"P-B", const std::wstring& mold = L"MB", std::int32_t copies = 1,
                     const std::wstring& date = kDay1) {
    return {date, L"M1", arm, product, mold, begin, count, copies};
}

TEST(JobAssignment, RefusalsComeInCheckOrder) {
    struct Case {
        const char* name;
        TzJobAssignment job;
        std::wstring code;
        std::wstring message;      // checked when not empty
        std::wstring previewCode;  // when a preview's differs
    };
    const std::vector<Case> cases = {
        {"an unknown product", gJob(L"K2", 1, 1, L"P-Z"), L"product_not_found", L"Selected product was not found.", L""},
        // The target is not even configured: the product is judged first.
        {"a product of another mold", gJob(L"K9", 1, 1, L"P-A", L"MB", 1, L"2026-09-09"), L"product_mold_mismatch",
         L"Selected product's mold does not match the load.", L""},
        {"no target day", gJob(L"K2", 1, 1, L"P-B", L"MB", 1, L"2026-09-09"), L"target_machine_day_not_available",
         L"", L""},
        {"no target arm", gJob(L"K9", 1, 1), L"target_arm_not_found", L"", L""},
        {"a begin past the slots", gJob(L"K2", 7, 1), L"cycle_range_out_of_bounds",
         L"Job assignment starts outside the target machine-day cycle range.", L""},
        {"more cycles than the days hold", gJob(L"K2", 6, 8), L"job_assignment_capacity_short", L"", L""},
        {"a dispatched cycle", gJob(L"K2", 2, 2), L"dispatch_protected",
         L"Dispatch d3 protects M1 on 2026-09-01; schedule changes are blocked.", L""},
        // The first day's layout refuses before the second day's protection is looked at; a
        // preview gathers the layout's findings and goes on to the second day.
        {"a spill whose first day fails its layout", gJob(L"K1", 5, 3), L"EDIT_MOLD_UNKNOWN", L"",
         L"dispatch_protected"},
        {"no copies", gJob(L"K2", 1, 1, L"P-B", L"MB", 0), L"EDIT_MOLD_QTY_INVALID", L"", L""},
        {"the largest count", gJob(L"K2", 1, kMax), L"job_assignment_capacity_short", L"", L""},
        {"the largest begin", gJob(L"K2", kMax, 1), L"cycle_range_out_of_bounds", L"", L""},
        {"the lowest begin", gJob(L"K2", kMin, 1), L"EDIT_TARGET_CYCLE_OUT_OF_RANGE", L"", L""},
        {"the lowest begin with the largest count", gJob(L"K2", kMin, kMax), L"EDIT_TARGET_CYCLE_OUT_OF_RANGE", L"", L""},
    };
    const Plan plan;
    for (const Case& c : cases) {
        for (const bool qPreview : {false, true}) {
            TzFactoryScheduleCand output;
            const TzScheduleEditResult result =
                qPreview ? gPreviewJobAssignment(plan.candidate, plan.problem, c.job, output, false)
                         : gCheckJobAssignment(plan.candidate, plan.problem, c.job, false);
            EXPECT_FALSE(result.accepted) << c.name;
            EXPECT_EQ(result.reasonCode, qPreview && !c.previewCode.empty() ? c.previewCode : c.code)
                << c.name << " " << qPreview;
            if (!c.message.empty()) {
                EXPECT_EQ(result.message, c.message) << c.name;
            }
            EXPECT_EQ(output, TzFactoryScheduleCand{}) << c.name;
        }
    }
}

// A day is judged completely before the next: with the first day clear, the second day's
// dispatch refuses.
TEST(JobAssignment, ASpillIsJudgedDayByDay) {
    const Plan plan;
    EXPECT_EQ(gCheckJobAssignment(plan.candidate, plan.problem, gJob(L"K1", 4, 3), false).reasonCode, L"EDIT_MOLD_UNKNOWN");
    Plan clear;
    clear.DropUnknownMold();
    const TzScheduleEditResult result = gCheckJobAssignment(clear.candidate, clear.problem, gJob(L"K2", 5, 3), false);
    EXPECT_TRUE(result.accepted) << result.reasonCode;
    EXPECT_EQ(gCheckJobAssignment(clear.candidate, clear.problem, gJob(L"K1", 5, 3), false).reasonCode,
              L"dispatch_protected");
}

TEST(JobAssignment, TheProductsLimitsAreAskedAboutEveryStartTheCountDayFirst) {
    struct Case {
        const char* name;
        std::wstring countThroughDay;
        std::int64_t allowed;
        std::wstring code;  // empty when accepted
        std::wstring message;
    };
    // 2 copies x 3 cycles x 4 parts: 24 starts.
    const std::vector<Case> cases = {
        {"room for all", L"2026-08-31", 24, L"", L""},
        {"one start short", L"2026-08-31", 23, L"product_maximum_exceeded",
         L"This load would exceed the maximum to make for product P-B."},
        {"counted through the day", kDay1, 24, L"product_count_day",
         L"Product P-B is counted through 2026-09-01; new production on or before that day adds nothing."},
        {"counted through the day and short", kDay1, 0, L"product_count_day", L""},
    };
    for (const Case& c : cases) {
        Plan plan;
        plan.DropUnknownMold();
        plan.PartsPerCycle(L"MB", 4);
        plan.Quantity(L"P-B", c.countThroughDay, c.allowed);
        const TzJobAssignment job = gJob(L"K2", 4, 3, L"P-B", L"MB", 2);
        EXPECT_EQ(gJobAssignmentStarts(plan.problem, job), 24);
        TzFactoryScheduleCand edited = plan.candidate;
        const TzScheduleEditResult result = gApplyJobAssignment(edited, plan.problem, job, false);
        if (c.code.empty()) {
            ASSERT_TRUE(result.accepted) << c.name << " " << result.reasonCode;
            plan.candidate = edited;
            for (std::int32_t cycle = 4; cycle <= 6; ++cycle)
                EXPECT_EQ(plan.LoadOf(L"K2", cycle)->products,
                          (std::vector<TzProductStarts>{{L"P-B", L"MB", 8}}))
                    << cycle;
            continue;
        }
        EXPECT_EQ(result.reasonCode, c.code) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message) << c.name;
        }
        EXPECT_EQ(edited, plan.candidate) << c.name;
    }
}

// A product without a quantity state, absent from the map or held as null, has no limits.
TEST(JobAssignment, AProductWithoutAQuantityStateHasNoLimits) {
    for (const bool qNull : {false, true}) {
        Plan plan;
        plan.DropUnknownMold();
        if (qNull) plan.candidate.products[L"P-B"] = nullptr;
        const TzScheduleEditResult result = gCheckJobAssignment(plan.candidate, plan.problem, gJob(L"K2", 4, 2), false);
        EXPECT_TRUE(result.accepted) << result.reasonCode;
    }
}

TEST(JobAssignment, StartsAreHeldAtThe64BitEnds) {
    Plan plan;
    plan.PartsPerCycle(L"MB", kMax);
    EXPECT_EQ(gJobAssignmentStarts(plan.problem, gJob(L"K2", 1, kMax, L"P-B", L"MB", kMax)),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(gJobAssignmentStarts(plan.problem, gJob(L"K2", 1, kMin, L"P-B", L"MB", kMax)),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(gJobAssignmentStarts(plan.problem, gJob(L"K2", 1, 3, L"P-B", L"ZZ", 2)), 6);  // unknown mold: 1 part
}

}  // namespace
}  // namespace job_assignment_test
