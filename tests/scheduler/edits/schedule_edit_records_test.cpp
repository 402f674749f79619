// The fit-signal fold over every pair, the order of edit positions, and the builders of refused
// and annotated edit results.
#include "scheduler/edits/schedule_edit_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace schedule_edit_records_test {
namespace {

using S = TzFitSignal;

TEST(ScheduleEditRecords, FitSignalsFoldRedOverNoneOverYellowOverGreen) {
    // Rows a, columns b, both 0 none, 1 green, 2 yellow, 3 red.
    const S table[4][4] = {{S::Unset, S::Unset, S::Unset, S::Red},
                           {S::Unset, S::Green, S::Yellow, S::Red},
                           {S::Unset, S::Yellow, S::Yellow, S::Red},
                           {S::Red, S::Red, S::Red, S::Red}};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(gFoldFitSignal(static_cast<S>(a), static_cast<S>(b)), table[a][b]) << a << " " << b;
    // A fold starts at green: green alone stays green, one grey check makes the edit grey.
    S fold = S::Green;
    for (S s : {S::Green, S::Yellow, S::Unset, S::Yellow}) fold = gFoldFitSignal(fold, s);
    EXPECT_EQ(fold, S::Unset);
}

TEST(ScheduleEditRecords, PositionsOrderByDateMachineArmCycleThenMold) {
    const std::vector<TzEditPosition> ordered = {
        {L"2026-06-24", L"M2", L"A9", 9, L"Z"},  {L"2026-06-25", L"M1", L"A1", 1, L"B"},
        {L"2026-06-25", L"M1", L"A1", 2, L"A"},  {L"2026-06-25", L"M1", L"A1", 10, L"A"},
        {L"2026-06-25", L"M1", L"A10", 1, L"A"}, {L"2026-06-25", L"M1", L"A2", 1, L"A"},
        {L"2026-06-25", L"M10", L"A1", 1, L"A"}, {L"2026-06-25", L"M10", L"A1", 1, L"AB"},
        {L"2026-06-25", L"M10", L"A1", 1, L"B"}, {L"2026-06-25", L"m1", L"A1", 1, L"A"}};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(ordered[i], ordered[i + 1]) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }
    std::vector<TzEditPosition> shuffled(ordered.rbegin(), ordered.rend());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, ordered);
}

TEST(ScheduleEditRecords, RefusalsAreRedAndTheFirstReasonNamesThem) {
    const TzScheduleEditResult one = gRefusedScheduleEdit(L"no_op_move", L"Nothing moves.", L"r");
    EXPECT_FALSE(one.accepted);
    EXPECT_EQ(one.fitSignal, S::Red);
    EXPECT_EQ(one.reasonCode, L"no_op_move");
    EXPECT_EQ(one.message, L"Nothing moves.");
    ASSERT_EQ(one.reasons.size(), 1U);
    EXPECT_EQ(one.reasons[0].ref, L"r");
    EXPECT_TRUE(one.timing.empty());

    const std::vector<TzDiagnostic> reasons = {{L"a", L"first", L"1", {}}, {L"b", L"second", L"2", {}}};
    const TzScheduleEditResult many = gRefusedScheduleEditFromReasons(reasons);
    EXPECT_FALSE(many.accepted);
    EXPECT_EQ(many.fitSignal, S::Red);
    EXPECT_EQ(many.reasonCode, L"a");
    EXPECT_EQ(many.message, L"first");
    EXPECT_EQ(many.reasons, reasons);
    EXPECT_EQ(gRefusedScheduleEditFromReasons({}).reasonCode, L"");
}

TEST(ScheduleEditRecords, AppendedReasonsNameAResultOnlyWhenItHasNoCodeYet) {
    TzScheduleEditResult result;
    result.accepted = true;
    result.fitSignal = S::Yellow;
    oAppendEditReasons(result, {});
    EXPECT_EQ(result.reasonCode, L"");
    oAppendEditReasons(result, {{L"NOTE_ONE", L"one", L"", {}}});
    oAppendEditReasons(result, {{L"NOTE_TWO", L"two", L"", {}}});
    EXPECT_EQ(result.reasonCode, L"NOTE_ONE");
    EXPECT_EQ(result.message, L"one");
    EXPECT_EQ(result.reasons.size(), 2U);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.fitSignal, S::Yellow);
}

}  // namespace
}  // namespace schedule_edit_records_test
