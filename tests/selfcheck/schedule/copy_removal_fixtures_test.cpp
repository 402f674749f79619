// The fixtures of the copy-removal and run-layout suites that work without a case file: stored
// plans written as runs, the note and refusal texts the sections compare, crew-release lists
// compared position by position, and the probe load of the run-layout section.
#include "selfcheck/schedule/copy_removal/copy_removal_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selfcheck/schedule/copy_removal/run_layout_suite.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace copy_removal_fixtures_test {
namespace {

// Calls the small helpers of the copy-removal and run-layout sections directly, with inputs short
// enough to read the result from them. A run becomes one load for each of its cycles, diagnostics
// and refusals become text, crew releases are compared in order, and a list of days is searched
// for one load. The tests share no state. This one gives Q before P, so sorting the loads by
// machine would fail it: Q 4 to 4 makes one load, and P 5 to 6 makes two.
TEST(CopyRemovalStoredPlan, OneLoadPerCycleOfEachRunInRunOrder) {
    const TzStoredPlan plan =
        gCopyRemovalStoredPlan(L"2026-05-25", {{L"Q", 4, 4, L"N", L"JN"}, {L"P", 5, 6, L"M", L"J1"}});
    EXPECT_EQ(plan.firstDate, L"2026-05-25");
    EXPECT_EQ(plan.lastDate, L"2026-05-25");
    EXPECT_TRUE(plan.crewReleases.empty());
    const std::vector<TzStoredPlanLoadEntry> expected = {
        {L"2026-05-25", L"Q", L"A", 4, {TzMoldQty{L"N", 1, {}, false}}, {TzProductStarts{L"P-JN", L"N", 1}}},
        {L"2026-05-25", L"P", L"A", 5, {TzMoldQty{L"M", 1, {}, false}}, {TzProductStarts{L"P-J1", L"M", 1}}},
        {L"2026-05-25", L"P", L"A", 6, {TzMoldQty{L"M", 1, {}, false}}, {TzProductStarts{L"P-J1", L"M", 1}}},
    };
    EXPECT_EQ(plan.loads, expected);
}

TEST(CopyRemovalStoredPlan, ARunEndingBeforeItBeginsAddsNothing) {
    // The run goes from 4 to 3, so no cycle lies in it. It is passed over without an error, and
    // the result equals that of a plan without runs.
    EXPECT_TRUE(gCopyRemovalStoredPlan(L"2026-05-25", {{L"Q", 4, 3, L"M", L"J2"}}).loads.empty());
    EXPECT_TRUE(gCopyRemovalStoredPlan(L"2026-05-25", {}).loads.empty());
}

TEST(CopyRemovalNoteText, OnlyRemovalsAndShiftWarningsJoinedByOneBlank) {
    const TzDiagnostic removedM1{L"EDIT_COPY_REMOVED", L"M-1 is removed.", L"r1", {}};
    const TzDiagnostic removedM2{L"EDIT_COPY_REMOVED", L"M-2 is removed.", L"r2", {}};
    const TzDiagnostic shift{L"MOLD_CHANGE_INSIDE_SHIFT", L"Inside a shift.", L"s", {}};
    const TzDiagnostic other{L"EDIT_LAYOUT_UNVERIFIED", L"Unverified.", L"o", {}};
    // The last case keeps two of four diagnostics. The blank stands only between texts that are
    // kept, so the skipped ones at both ends leave no blank at the start or the end.
    const struct {
        std::vector<TzDiagnostic> reasons;
        std::wstring expected;
    } cases[] = {
        {{}, L""},
        {{other}, L""},
        {{removedM1, removedM2}, L"M-1 is removed. M-2 is removed."},
        {{other, removedM1, shift, other}, L"M-1 is removed. Inside a shift."},
    };
    for (const auto& c : cases) EXPECT_EQ(gCopyRemovalNoteText(c.reasons), c.expected);
}

TEST(CopyRemovalEditRefusalText, CodeColonMessage) {
    TzScheduleEditResult refused;
    refused.reasonCode = L"mold_copy_held";
    refused.message = L"No free copy of M.";
    EXPECT_EQ(gEditRefusalText(refused), L"mold_copy_held: No free copy of M.");
}

TEST(CopyRemovalCrewReleases, EqualByLengthAndEveryPosition) {
    const TzCrewRelease m1{L"2026-05-25", L"Q", L"A", L"M-1", 3};
    const TzCrewRelease m2{L"2026-05-25", L"Q", L"A", L"M-2", 3};
    // Differs from m1 in afterCycle alone, 4 instead of 3, so a comparison by mold copy only would
    // wrongly call the two equal.
    TzCrewRelease later = m1;
    later.afterCycle = 4;
    EXPECT_TRUE(qTransferTestSameCrewReleases({}, {}));
    EXPECT_TRUE(qTransferTestSameCrewReleases({m1, m2}, {m1, m2}));
    // The shorter list is tried on both sides, because a loop over just one of them could accept a
    // list that is merely the beginning of the other.
    EXPECT_FALSE(qTransferTestSameCrewReleases({m1}, {m1, m2}));
    EXPECT_FALSE(qTransferTestSameCrewReleases({m1, m2}, {m1}));
    EXPECT_FALSE(qTransferTestSameCrewReleases({m2, m1}, {m1, m2}));
    EXPECT_FALSE(qTransferTestSameCrewReleases({later}, {m1}));
}

TzMachineDay gRunLayoutDay(const std::wstring& date, const std::wstring& machineId,
                           const std::vector<TzCycleSlot>& slots) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machineId;
    day.cycleSlots = slots;
    return day;
}

// The layout key serves as a label: the test reads it back to tell which load was found.
TzArmLoad gRunLayoutLoad(const std::wstring& armId, const std::wstring& layoutKey) {
    TzArmLoad load;
    load.armId = armId;
    load.layoutRecordKey = layoutKey;
    return load;
}

TEST(RunLayoutFirstLoad, OnlyTheFirstMatchingDayWithACycleOne) {
    // A2 stands before A1, so the search has to go by the arm id; taking the first load of the
    // slot would return "x".
    const TzCycleSlot probe{1, {gRunLayoutLoad(L"A2", L"x"), gRunLayoutLoad(L"A1", L"probe")}};
    // Also a cycle 1 with a load on A1, but its key "second" is not expected in any case. It
    // stands where a search that skips too little or goes on too long would pick it up.
    const TzCycleSlot otherProbe{1, {gRunLayoutLoad(L"A1", L"second")}};
    const TzCycleSlot withoutA1{1, {gRunLayoutLoad(L"A2", L"x")}};
    const TzCycleSlot cycleTwo{2, {gRunLayoutLoad(L"A1", L"two")}};
    // A day that has no cycle 1 is skipped and the search goes on. A matching day whose first
    // cycle 1 lacks A1 ends it with null, although the next slot and the next day both hold a load
    // on A1.
    const struct {
        const char* name;
        std::vector<TzMachineDay> days;
        const wchar_t* expected;  // the layout key of the load found; null for none
    } cases[] = {
        {"found", {gRunLayoutDay(L"2026-06-25", L"TQ-2", {cycleTwo, probe})}, L"probe"},
        {"other date and machine skipped",
         {gRunLayoutDay(L"2026-06-26", L"TQ-2", {otherProbe}), gRunLayoutDay(L"2026-06-25", L"TQ-1", {otherProbe}),
          gRunLayoutDay(L"2026-06-25", L"TQ-2", {probe})},
         L"probe"},
        {"a day without cycle 1 skipped",
         {gRunLayoutDay(L"2026-06-25", L"TQ-2", {cycleTwo}), gRunLayoutDay(L"2026-06-25", L"TQ-2", {probe})},
         L"probe"},
        {"the first slot 1 without A1 ends the search",
         {gRunLayoutDay(L"2026-06-25", L"TQ-2", {withoutA1, otherProbe}),
          gRunLayoutDay(L"2026-06-25", L"TQ-2", {probe})},
         nullptr},
        {"no day", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TzArmLoad* load = gRunLayoutFirstLoad(c.days);
        // Null is handled apart because the other branch reads through the pointer. The ASSERT
        // there leaves the whole test on null, so the remaining cases would not run.
        if (c.expected == nullptr) {
            EXPECT_EQ(load, nullptr);
        } else {
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(load->layoutRecordKey, c.expected);
        }
    }
}

}  // namespace
}  // namespace copy_removal_fixtures_test
}  // namespace zarncli
