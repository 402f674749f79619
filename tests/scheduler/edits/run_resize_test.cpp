// The run resize over the small edit plan: new counts that change nothing, a shrink that
// unschedules the tail, a growth that assigns the following cycles (spilling onto the next
// day) with the starts of the run's last cycle, and the product limits of a growth.
#include "scheduler/edits/run_resize.h"

#include <gtest/gtest.h>

#include <limits>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"

namespace run_resize_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;
using manual_edit_fixture::kDay2;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// MB makes 3 parts a cycle. Cycles 2 to 4 of K1 hold 2 copies of MB for 4 starts of P-B; of K2,
// 2 copies for 2 starts of P-B and 4 of P-C. Cycles 5 and 6 of K3 hold 1 copy without starts.
struct Plan : manual_edit_fixture::TzEditPlan {
    Plan() {
        PartsPerCycle(L"MB", 3);
        Run(L"K1", 2, 3, {gCopies(L"MB", 2)}, {{L"P-B", L"MB", 4}});
        Run(L"K2", 2, 3, {gCopies(L"MB", 2)}, {{L"P-B", L"MB", 2}, {L"P-C", L"MB", 4}});
        Run(L"K3", 5, 2, {gCopies(L"MB", 1)});
        Refresh();
    }
};

TzRunResize gResize(const std::wstring& arm, std::int32_t begin, std::int32_t count, std::int32_t newCount,
                    std::int32_t copies = 2, const std::wstring& date = kDay1) {
    return {date, L"M1", arm, L"MB", begin, count, copies, newCount};
}

TEST(RunResize, RefusalsComeInCheckOrder) {
    struct Case {
        const char* name;
        TzRunResize resize;
        std::wstring code;
    };
    const std::vector<Case> cases = {
        {"the same count", gResize(L"K1", 2, 3, 3), L"run_size_unchanged"},
        {"a negative count of a stale selection", gResize(L"K1", 2, 3, -1, 2, L"2026-09-03"), L"run_size_unchanged"},
        {"the lowest count", gResize(L"K1", 2, 3, kMin), L"run_size_unchanged"},
        {"a stale selection", gResize(L"K1", 2, 3, 5, 2, L"2026-09-03"), L"source_machine_day_not_found"},
        {"more copies than the run holds", gResize(L"K1", 2, 3, 1, 3), L"source_changed"},
        // The last cycle serves no product of the mold: nothing to extend.
        {"a run without starts", gResize(L"K3", 5, 2, 3, 1), L"product_not_found"},
        {"a growth past the slots of both days", gResize(L"K1", 2, 3, 12), L"job_assignment_capacity_short"},
        {"a growth of a negative count", gResize(L"K1", 2, -1, 1), L"product_not_found"},
        {"a growth of the lowest count", gResize(L"K1", kMin, kMin, kMax), L"product_not_found"},
        {"the largest count", gResize(L"K1", 2, 3, kMax), L"job_assignment_capacity_short"},
        {"the largest begin", gResize(L"K1", kMax, 0, 1), L"cycle_range_out_of_bounds"},
    };
    const Plan plan;
    for (const Case& c : cases) {
        const TzScheduleEditResult result = gCheckRunResize(plan.candidate, plan.problem, c.resize, false);
        EXPECT_FALSE(result.accepted) << c.name;
        EXPECT_EQ(result.reasonCode, c.code) << c.name << ": " << std::string(result.message.begin(), result.message.end());
    }
    EXPECT_EQ(gCheckRunResize(plan.candidate, plan.problem, gResize(L"K1", 2, 3, 3), false),
              gRefusedScheduleEdit(L"run_size_unchanged", L"Choose a different number of cycles for the run.", L""));
}

TEST(RunResize, AShrinkUnschedulesTheTail) {
    for (const std::int32_t newCount : {0, 1}) {
        Plan plan;
        TzFactoryScheduleCand edited = plan.candidate;
        const TzScheduleEditResult result = gApplyRunResize(edited, plan.problem, gResize(L"K1", 2, 3, newCount), false);
        ASSERT_TRUE(result.accepted) << result.reasonCode << " " << result.message.size();
        plan.candidate = edited;
        for (std::int32_t cycle = 2; cycle <= 4; ++cycle)
            EXPECT_EQ(plan.LoadOf(L"K1", cycle) != nullptr, cycle < 2 + newCount) << newCount << " " << cycle;
    }
}

// A run of cycles 2 to 4 grown to 5 cycles takes cycles 5 and 6; where the arm stops at cycle 5,
// the second added cycle is cycle 1 of the next day. One product gets a full cycle of the copies
// (2 x 3 starts) whatever the last cycle held; two products repeat what it held.
TEST(RunResize, AGrowthAssignsTheFollowingCyclesWithTheLastCyclesStarts) {
    struct Case {
        const char* name;
        std::wstring arm;
        std::int32_t bound;  // 0: none
        std::vector<std::pair<std::wstring, std::int32_t>> added;
        std::vector<TzProductStarts> starts;
    };
    const std::vector<Case> cases = {
        {"one product", L"K1", 0, {{kDay1, 5}, {kDay1, 6}}, {{L"P-B", L"MB", 6}}},
        {"one product over two days", L"K1", 5, {{kDay1, 5}, {kDay2, 1}}, {{L"P-B", L"MB", 6}}},
        {"two products", L"K2", 0, {{kDay1, 5}, {kDay1, 6}}, {{L"P-B", L"MB", 2}, {L"P-C", L"MB", 4}}},
    };
    for (const Case& c : cases) {
        Plan plan;
        if (c.bound > 0) plan.Bound(c.arm, c.bound);
        TzFactoryScheduleCand edited = plan.candidate;
        const TzScheduleEditResult result = gApplyRunResize(edited, plan.problem, gResize(c.arm, 2, 3, 5), false);
        ASSERT_TRUE(result.accepted) << c.name << " " << std::string(result.reasonCode.begin(), result.reasonCode.end());
        plan.candidate = edited;
        for (const auto& [date, cycle] : c.added) {
            const TzArmLoad* load = plan.LoadOf(c.arm, cycle, date);
            ASSERT_NE(load, nullptr) << c.name << " " << cycle;
            EXPECT_EQ(load->products, c.starts) << c.name << " " << cycle;
            ASSERT_EQ(load->moldQtys.size(), 1u);
            EXPECT_EQ(load->moldQtys[0].qty, 2) << c.name;
        }
    }
}

// 2 added cycles of 6 starts: 12 starts of P-B.
TEST(RunResize, AGrowthPastTheProductsMaximumIsRefusedAfterItsLayout) {
    for (const std::int64_t allowed : {11, 12}) {
        Plan plan;
        plan.Quantity(L"P-B", L"2026-08-31", allowed);
        TzFactoryScheduleCand edited = plan.candidate;
        const TzScheduleEditResult result = gApplyRunResize(edited, plan.problem, gResize(L"K1", 2, 3, 5), false);
        EXPECT_EQ(result.accepted, allowed == 12) << result.reasonCode.size();
        if (allowed == 11) {
            EXPECT_EQ(result.reasonCode, L"product_maximum_exceeded");
            EXPECT_EQ(edited, plan.candidate);
        }
    }
}

}  // namespace
}  // namespace run_resize_test
