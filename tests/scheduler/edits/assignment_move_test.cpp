// The assignment move over the small edit plan: its refusals in check order, protection before
// the no-op test, a move by one cycle on its own arm judged with the source vacated, a spill
// that maps the k-th target cycle to the k-th source cycle, and a move of no cycles.
#include "scheduler/edits/assignment_move.h"

#include <gtest/gtest.h>

#include <limits>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"

namespace assignment_move_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;
using manual_edit_fixture::kDay2;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// K1 holds one copy of MB in cycles 1 to 3, for P-B, P-C and P-D in turn. K2 holds MB in cycles
// 2 and 3, and d1 dispatches cycle 2. K3 holds two copies of MB for two products in cycle 4
// and, when asked, the unknown mold ZZ in cycles 1 and 2 (no edit can then pass the copy
// availability of its post-edit step).
struct Plan : manual_edit_fixture::TzEditPlan {
    explicit Plan(bool qUnknownMold = false) {
        Run(L"K1", 1, 1, {gCopies(L"MB", 1)}, {{L"P-B", L"MB", 1}});
        Run(L"K1", 2, 1, {gCopies(L"MB", 1)}, {{L"P-C", L"MB", 1}});
        Run(L"K1", 3, 1, {gCopies(L"MB", 1)}, {{L"P-D", L"MB", 1}});
        Run(L"K2", 2, 2, {gCopies(L"MB", 1)});
        Dispatch(L"d1", L"K2", 2);
        if (qUnknownMold) Run(L"K3", 1, 2, {gCopies(L"ZZ", 1)});
        Run(L"K3", 4, 1, {gCopies(L"MB", 2)}, {{L"P-B", L"MB", 1}, {L"P-C", L"MB", 1}});
        Refresh();
    }
};

TzAssignmentMove gMove(const std::wstring& sourceArm, std::int32_t sourceBegin, const std::wstring& targetArm,
                       std::int32_t targetBegin, std::int32_t count, const std::wstring& mold = L"MB",
                       std::int32_t copies = 1) {
    return {kDay1, L"M1", sourceArm, kDay1, L"M1", targetArm, mold, sourceBegin, targetBegin, count, copies};
}

TEST(AssignmentMove, RefusalsComeInCheckOrder) {
    struct Case {
        const char* name;
        TzAssignmentMove move;
        std::wstring code;
        std::wstring message;  // checked when not empty
    };
    TzAssignmentMove noSourceDay = gMove(L"K1", 1, L"K4", 1, 1);
    noSourceDay.sourceDate = L"2026-09-03";
    TzAssignmentMove noTargetDay = gMove(L"K1", 1, L"K4", 1, 1);
    noTargetDay.targetDate = L"2026-09-05";
    const std::vector<Case> cases = {
        {"no source day", noSourceDay, L"source_machine_day_not_found", L"Selected source machine-day was not found."},
        {"no target day", noTargetDay, L"target_machine_day_not_available", L"Target machine-day is not available."},
        {"no target arm", gMove(L"K1", 1, L"K9", 1, 1), L"target_arm_not_found", L""},
        {"a target begin past the slots", gMove(L"K1", 1, L"K4", 7, 1), L"cycle_range_out_of_bounds",
         L"Assignment move starts outside the target machine-day cycle range."},
        {"more cycles than both days hold", gMove(L"K1", 1, L"K4", 6, 8), L"assignment_move_capacity_short", L""},
        {"a source range past the slots", gMove(L"K1", 5, L"K4", 1, 3), L"cycle_range_out_of_bounds",
         L"Assignment move exceeds the machine-day cycle range."},
        // Source and target coincide, but protection is judged first.
        {"a protected run onto itself", gMove(L"K2", 2, L"K2", 2, 2), L"dispatch_protected",
         L"Dispatch d1 protects M1 on 2026-09-01; schedule changes are blocked."},
        {"a run onto itself", gMove(L"K1", 1, L"K1", 1, 3), L"no_op_move",
         L"Assignment is already at the target arm range."},
        {"fewer copies than asked", gMove(L"K1", 1, L"K4", 1, 3, L"MB", 2), L"source_changed",
         L"Selected source assignment changed before the move could be applied."},
        {"a source begin below the first cycle", gMove(L"K1", 0, L"K4", 1, 2), L"source_changed", L""},
        {"part of a load of two products", gMove(L"K3", 4, L"K4", 1, 1), L"partial_product_load_not_supported", L""},
        {"a mold the problem lacks", gMove(L"K3", 1, L"K4", 3, 2, L"ZZ"), L"EDIT_MOLD_UNKNOWN", L""},
        {"the largest count", gMove(L"K1", 1, L"K4", 1, kMax), L"assignment_move_capacity_short", L""},
        {"the largest begins", gMove(L"K1", kMax, L"K4", kMax, 1), L"cycle_range_out_of_bounds", L""},
    };
    const Plan plan(true);
    for (const Case& c : cases) {
        const TzScheduleEditResult result = gCheckAssignmentMove(plan.candidate, plan.problem, c.move, false);
        EXPECT_FALSE(result.accepted) << c.name;
        EXPECT_EQ(result.fitSignal, TzFitSignal::Red) << c.name;
        EXPECT_EQ(result.reasonCode, c.code) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(result.message, c.message) << c.name;
        }
    }
}

TEST(AssignmentMove, AStopOnATargetCycleRefusesBeforeTheSourceIsLookedAt) {
    Plan plan;
    plan.Stop(L"K4", 2);
    // The source lacks the copies asked for, but the stopped target range refuses first.
    const TzScheduleEditResult result =
        gCheckAssignmentMove(plan.candidate, plan.problem, gMove(L"K1", 1, L"K4", 1, 3, L"MB", 2), false);
    EXPECT_EQ(result, gRefusedScheduleEdit(L"stop_impossible",
                                           L"Stop s1 makes M1 / K4 cycle 2 on 2026-09-01 impossible.", L""));
}

// K4 holds b1, b2 and b3 in cycles 2 to 4, and a stop holds b2 where it stands, in cycle 3. A
// move of the run one cycle later judges cycle 3 with the run gone from it; a copy from
// elsewhere onto cycle 3 meets b2 there.
TEST(AssignmentMove, AMoveByOneCycleOnItsOwnArmSeesTheSourceVacated) {
    Plan plan;
    for (std::int32_t i = 0; i < 3; ++i)
        plan.Run(L"K4", 2 + i, 1, {{L"MB", 1, {L"b" + std::to_wstring(i + 1)}, false}});
    plan.problem.stoppedPositions.stoppedCopies[L"b2"][{kDay1, L"M1", L"K4", 3}] = TzStopRef{L"s2", true, 0};
    plan.Refresh();

    const TzScheduleEditResult later = gCheckAssignmentMove(plan.candidate, plan.problem, gMove(L"K4", 2, L"K4", 3, 3), false);
    // (The named copies may still be refused by the post-edit step's copy assignment.)
    EXPECT_NE(later.reasonCode, L"stop_impossible") << later.message;
    const TzScheduleEditResult onto = gCheckAssignmentMove(plan.candidate, plan.problem, gMove(L"K1", 1, L"K4", 3, 1), false);
    EXPECT_EQ(onto.reasonCode, L"stop_impossible") << onto.message;
}

// Three cycles from K2's cycle 5 take cycles 5 and 6 of the first day and cycle 1 of the next;
// each target cycle receives the copies and starts of the source cycle of the same rank.
TEST(AssignmentMove, ASpillMapsTheKthTargetCycleToTheKthSourceCycle) {
    Plan plan;
    TzFactoryScheduleCand edited = plan.candidate;
    const TzScheduleEditResult result = gApplyAssignmentMove(edited, plan.problem, gMove(L"K1", 1, L"K2", 5, 3), false);
    ASSERT_TRUE(result.accepted) << result.reasonCode << " " << result.message;
    plan.candidate = edited;
    const std::vector<std::tuple<std::wstring, std::int32_t, std::wstring>> expected = {
        {kDay1, 5, L"P-B"}, {kDay1, 6, L"P-C"}, {kDay2, 1, L"P-D"}};
    for (const auto& [date, cycle, product] : expected) {
        const TzArmLoad* load = plan.LoadOf(L"K2", cycle, date);
        ASSERT_NE(load, nullptr) << cycle;
        EXPECT_EQ(load->products, (std::vector<TzProductStarts>{{product, L"MB", 1}})) << cycle;
        EXPECT_EQ(load->moldQtys.size(), 1u);
    }
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) EXPECT_EQ(plan.LoadOf(L"K1", cycle), nullptr) << cycle;
}

TEST(AssignmentMove, NoCyclesStayGreenWithoutReasonsOfTheirOwn) {
    const Plan plan;
    for (const TzAssignmentMove& move : {gMove(L"K1", 1, L"K4", 6, 0), gMove(L"K1", 7, L"K4", 1, 0),
                                         gMove(L"K9", 1, L"K4", 1, -3)}) {
        const TzScheduleEditResult result = gCheckAssignmentMove(plan.candidate, plan.problem, move, false);
        EXPECT_TRUE(result.accepted) << result.reasonCode;
        EXPECT_EQ(result.fitSignal, TzFitSignal::Green);
        EXPECT_TRUE(result.reasons.empty());
    }
}

}  // namespace
}  // namespace assignment_move_test
