// Manual edit shape checks and the sentence builder.
#include <gtest/gtest.h>

#include "scheduler/problem/validate_manual_edit.h"
#include "support/mold_loads.h"

namespace validate_manual_edit_test {
namespace {

// The fixture holds one known mold name, M1, and two days of machine R1. On 2024-03-04 the day is
// open with arm A1 usable and A2 not; 2024-03-05 has the same arms and three slots, but the day
// itself is unavailable. Each refusal in the table is measured against these values.
TzProblem gProblem() {
    TzProblem problem;
    TqMold mold;
    mold.name = L"M1";
    problem.factory.moldManager.oAdd(mold);
    TzMachineDayConfig config;
    config.date = L"2024-03-04";
    config.machineId = L"R1";
    config.cycleSlotCount = 3;
    TzMachineArm open;
    open.armId = L"A1";
    TzMachineArm closed;
    closed.armId = L"A2";
    closed.qAvailable = false;
    config.arms = {open, closed};
    problem.machineDayConfigs.push_back(config);
    config.date = L"2024-03-05";
    // push_back stored a copy of the first day, so turning availability off here affects the
    // second day only.
    config.qAvailable = false;
    problem.machineDayConfigs.push_back(config);
    return problem;
}

// The operation and machine are fixed, so a case reaches an unknown machine day through its date
// alone.
TzManualEdit gEdit(const wchar_t* date, std::int32_t cycleIndex, const wchar_t* armId,
                   const std::vector<std::pair<std::wstring, std::int32_t>>& molds) {
    return {L"place", date, L"R1", cycleIndex, armId, gMoldLoad(molds)};
}

TEST(ValidateManualEdit, Table) {
    const TzProblem problem = gProblem();
    struct Case {
        TzManualEdit edit;
        std::vector<std::pair<std::wstring, std::wstring>> found;
    };
    // Everything but the operation is acceptable here, which leaves the empty operation as the
    // single finding.
    TzManualEdit unnamed = gEdit(L"2024-03-04", 3, L"A1", {{L"M1", 1}});
    unnamed.operation.clear();
    // Slot numbers run from 1 to cycleSlotCount: with three slots, 3 passes while 0 and 4 are
    // refused. An unknown day stops the slot and arm checks, as there is nothing to compare with,
    // so slot 0 and arm ZZ add no finding, yet the empty mold load is still reported. An
    // unavailable day does not stop them. One mold entry can give two findings: GONE with -1 is
    // both unknown and of invalid quantity.
    const std::vector<Case> cases = {
        {gEdit(L"2024-03-04", 3, L"A1", {{L"M1", 2}}), {}},
        {unnamed, {{L"EDIT_OPERATION_EMPTY", L""}}},
        {gEdit(L"2024-03-09", 0, L"ZZ", {}),
         {{L"EDIT_TARGET_MACHINE_DAY_UNKNOWN", L"2024-03-09|R1"}, {L"EDIT_NO_MOLD_QTY", L""}}},
        {gEdit(L"2024-03-05", 0, L"A2", {{L"M1", 1}}),
         {{L"EDIT_TARGET_MACHINE_DAY_UNAVAILABLE", L"2024-03-05|R1"},
          {L"EDIT_TARGET_CYCLE_OUT_OF_RANGE", L"2024-03-05|R1"},
          {L"EDIT_TARGET_ARM_UNAVAILABLE", L"2024-03-05|R1|A2"}}},
        {gEdit(L"2024-03-04", 4, L"A9", {{L"", 0}, {L"GONE", -1}}),
         {{L"EDIT_TARGET_CYCLE_OUT_OF_RANGE", L"2024-03-04|R1"},
          {L"EDIT_TARGET_ARM_UNKNOWN", L"2024-03-04|R1|A9"},
          {L"EDIT_MOLD_EMPTY", L""},
          {L"EDIT_MOLD_QTY_INVALID", L""},
          {L"EDIT_MOLD_UNKNOWN", L"GONE"},
          {L"EDIT_MOLD_QTY_INVALID", L"GONE"}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_EQ(qValidateManualEdit(problem, cases[i].edit, diagnostics), cases[i].found.empty());
        std::vector<std::pair<std::wstring, std::wstring>> found;
        for (const TzDiagnostic& diagnostic : diagnostics) found.emplace_back(diagnostic.code, diagnostic.ref);
        // Comparing whole vectors makes the order part of the contract: day, slot, arm, then the
        // molds entry by entry.
        EXPECT_EQ(found, cases[i].found);
    }
}

TEST(ValidateManualEdit, EditSentence) {
    // The date value contains a placeholder itself. It must come out unchanged, which shows that
    // inserted text is not searched again.
    const std::vector<std::pair<std::wstring, std::wstring>> pairs = {
        {L"{copy}", L"AIR-2"}, {L"{machine}", L"R1"}, {L"{arm}", L"A1"}, {L"{date}", L"2024-03-04 {date}"}};
    EXPECT_EQ(gEditSentence(L"{copy} is removed from {machine} arm {arm} before the shift on {date}.", pairs),
              L"AIR-2 is removed from R1 arm A1 before the shift on 2024-03-04 {date}.");
    // A placeholder is replaced at each place it occurs, and a stray closing brace is ordinary
    // text.
    EXPECT_EQ(gEditSentence(L"{arm}/{arm} } no braces", pairs), L"A1/A1 } no braces");
    EXPECT_EQ(gEditSentence(L"plain text", pairs), L"plain text");
    EXPECT_EQ(gEditSentence(L"", pairs), L"");
    // Placeholder names are case-sensitive, and an opening brace that is never closed stays in the
    // sentence.
    EXPECT_EQ(gEditSentence(L"{Arm} {open", pairs), L"{Arm} {open");
}

}  // namespace
}  // namespace validate_manual_edit_test
