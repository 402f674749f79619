// The check that a selected run may still be taken out, and the unschedule built on it, over the
// small edit plan: the refusals in their order, the lowest failing cycle deciding, zero-cycle
// selections at the arm's limit, extreme begins and counts, and an unschedule that leaves stops
// and copies to its post-edit step.
#include "scheduler/edits/unschedule_selection.h"

#include <gtest/gtest.h>

#include <limits>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"

namespace unschedule_selection_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// K1 holds two copies of MB for P-B in cycles 2 to 4 and three copies for P-B and P-C in cycle
// 5; K2 is bounded at cycle 4 on a day of six; K3 holds MB in cycle 3, which d1 dispatches.
struct Plan : manual_edit_fixture::TzEditPlan {
    Plan() {
        Run(L"K1", 2, 3, {gCopies(L"MB", 2)}, {{L"P-B", L"MB", 2}});
        Run(L"K1", 5, 1, {gCopies(L"MB", 3)}, {{L"P-B", L"MB", 1}, {L"P-C", L"MB", 2}});
        Run(L"K3", 3, 1, {gCopies(L"MB", 1)});
        Bound(L"K2", 4);
        Dispatch(L"d1", L"K3", 3);
    }
};

TEST(UnscheduleSelection, RefusalsComeInCheckOrderAndTheLowestCycleDecides) {
    struct Case {
        const char* name;
        TzAssignmentUnschedule selection;
        std::wstring code;
        std::wstring message;
    };
    const std::wstring range = L"Unschedule range exceeds the machine-day cycle range.";
    const std::wstring changed = L"Selected assignment changed before it could be unscheduled.";
    const std::vector<Case> cases = {
        {"no day on the date", {L"2026-09-03", L"M1", L"K1", L"MB", 2, 1, 1}, L"source_machine_day_not_found",
         L"Selected machine-day was not found."},
        {"no day on the machine", {kDay1, L"M9", L"K1", L"MB", 2, 1, 1}, L"source_machine_day_not_found",
         L"Selected machine-day was not found."},
        {"past a shorter arm bound", {kDay1, L"M1", L"K2", L"MB", 3, 3, 1}, L"cycle_range_out_of_bounds",
         range + L" Arm K2 is limited through cycle 4."},
        {"past the day's slots", {kDay1, L"M1", L"K1", L"MB", 5, 3, 1}, L"cycle_range_out_of_bounds", range},
        {"more copies than a cycle holds", {kDay1, L"M1", L"K1", L"MB", 2, 3, 3}, L"source_changed", changed},
        {"a cycle without a load", {kDay1, L"M1", L"K1", L"MB", 1, 2, 1}, L"source_changed", changed},
        {"another mold", {kDay1, L"M1", L"K1", L"MA", 2, 1, 1}, L"source_changed", changed},
        {"part of a load of two products", {kDay1, L"M1", L"K1", L"MB", 2, 4, 2},
         L"partial_product_load_not_supported", L"Select every mold copy of a load with several products."},
        {"protected before a cycle without a load", {kDay1, L"M1", L"K3", L"MB", 3, 2, 1}, L"dispatch_protected",
         L"Dispatch d1 protects M1 on 2026-09-01; schedule changes are blocked."},
        {"zero cycles two past the limit", {kDay1, L"M1", L"K1", L"MB", 8, 0, 1}, L"cycle_range_out_of_bounds",
         range},
        {"the largest begin", {kDay1, L"M1", L"K1", L"MB", kMax, 1, 1}, L"cycle_range_out_of_bounds", range},
        {"the largest count", {kDay1, L"M1", L"K1", L"MB", 1, kMax, 1}, L"cycle_range_out_of_bounds", range},
        {"the largest count from the lowest begin", {kDay1, L"M1", L"K1", L"MB", kMin, kMax, 1}, L"source_changed",
         changed},
    };
    const Plan plan;
    for (const Case& c : cases) {
        EXPECT_EQ(gCheckUnscheduleSelection(plan.candidate, c.selection), gRefusedScheduleEdit(c.code, c.message, L""))
            << c.name;
    }
}

TEST(UnscheduleSelection, HeldRunsAndEmptyRunsAtTheLimitPass) {
    const std::vector<TzAssignmentUnschedule> selections = {
        {kDay1, L"M1", L"K1", L"MB", 2, 3, 2},  // the whole run
        {kDay1, L"M1", L"K1", L"MB", 3, 1, 1},  // one copy of one product's load
        {kDay1, L"M1", L"K1", L"MB", 5, 1, 3},  // every copy of a load of two products
        {kDay1, L"M1", L"K1", L"MB", 7, 0, 1},  // no cycles, one past the limit
        {kDay1, L"M1", L"K2", L"MB", 5, 0, 1},  // no cycles, one past the arm's bound
        {kDay1, L"M1", L"K1", L"MB", kMin, 0, 1},
        {kDay1, L"M1", L"K1", L"MB", 2, kMin, 1},
    };
    const Plan plan;
    for (const TzAssignmentUnschedule& selection : selections) {
        EXPECT_EQ(gCheckUnscheduleSelection(plan.candidate, selection), gAcceptedScheduleEdit())
            << selection.beginCycleIndex << "+" << selection.cycleCount;
    }
}

// The unschedule's own checks never look at stops; they are the copy assignment's business.
TEST(AssignmentUnschedule, TakesTheCopiesAndStartsOffAndLeavesTheRestToThePostEditStep) {
    Plan plan;
    plan.Stop(L"K1", 3);
    plan.Refresh();
    const TzAssignmentUnschedule run{kDay1, L"M1", L"K1", L"MB", 2, 3, 1};
    EXPECT_EQ(gCheckUnscheduleSelection(plan.candidate, run), gAcceptedScheduleEdit());

    plan.problem.stoppedPositions = {};
    TzFactoryScheduleCand edited = plan.candidate;
    const TzScheduleEditResult result = gApplyAssignmentUnschedule(edited, plan.problem, run, false);
    ASSERT_TRUE(result.accepted) << result.reasonCode << " " << result.message;
    EXPECT_TRUE(result.timing.empty());
    plan.candidate = edited;
    for (std::int32_t cycle = 2; cycle <= 4; ++cycle) {
        const TzArmLoad* load = plan.LoadOf(L"K1", cycle);
        ASSERT_NE(load, nullptr) << cycle;
        ASSERT_EQ(load->moldQtys.size(), 1u);
        EXPECT_EQ(load->moldQtys[0].qty, 1) << cycle;
        EXPECT_EQ(load->products, (std::vector<TzProductStarts>{{L"P-B", L"MB", 1}})) << cycle;
    }

    // No cycles one past the limit: nothing changes before the post-edit step, which keeps it.
    const TzFactoryScheduleCand before = edited;
    const TzScheduleEditResult empty =
        gApplyAssignmentUnschedule(edited, plan.problem, {kDay1, L"M1", L"K1", L"MB", 7, 0, 1}, false);
    ASSERT_TRUE(empty.accepted) << empty.reasonCode;
    EXPECT_EQ(edited.machineDays, before.machineDays);

    // The last copy of the only mold empties the load: it goes, the slot stays.
    ASSERT_TRUE(gApplyAssignmentUnschedule(edited, plan.problem, {kDay1, L"M1", L"K1", L"MB", 2, 1, 1}, false).accepted);
    plan.candidate = edited;
    EXPECT_EQ(plan.LoadOf(L"K1", 2), nullptr);
    EXPECT_NO_THROW(plan.Slot(2));
}

}  // namespace
}  // namespace unschedule_selection_test
