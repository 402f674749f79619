/*
 * Opens the stored plan of one case file, checks that its first load names a layout, then previews
 * two separate edits of that plan: a move of one copy to another machine and an unschedule of one
 * copy. After each, the same load is looked up again and must have an empty layout key. Failed
 * expectations and exceptions both end as errors of the single record returned.
 */
#include "selfcheck/schedule/copy_removal/run_layout_suite.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "devtools/expect_checks.h"
#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kRunLayoutTitle =
    L"K3-UN taking production off a shared load: (d) a load whose copies an edit changed no longer names its old "
    L"layout";
constexpr const wchar_t* kRunLayoutDate = L"2026-06-25";

// A load that is gone counts as not cleared, so the edit has to leave other copies behind on the
// arm for this to pass.
bool qRunLayoutCleared(const TzFactoryScheduleCand& edited) {
    const TzArmLoad* load = gRunLayoutFirstLoad(edited.machineDays);
    return load != nullptr && load->layoutRecordKey.empty();
}

void oRunLayoutSection(TqCliErrorList& errors) {
    // A missing case is reported by its file name before anything tries to load it.
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / "k3_machines_move.json";
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing case k3_machines_move.json");
    const TqCliScheduleCase scheduleCase = gScheduleTestNamedCase(L"k3_machines_move.json");
    const TzResult opened = gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false, {});
    // Both this reference and the load pointer below point into `opened`, which therefore has to
    // outlive them.
    const TzFactoryScheduleCand& candidate = gTimelineTestAt(opened.factoryScheduleCands, 0);
    const TzArmLoad* load = gRunLayoutFirstLoad(candidate.machineDays);
    if (load == nullptr) throw std::runtime_error("fixture lost its first load");
    // Without this check a load that never had a key would satisfy both later expectations, and
    // they would prove nothing about the edits.
    oExpectBool(L"the stored load names a layout to begin with", !load->layoutRecordKey.empty(), true, errors);

    TzAssignmentMove move;
    move.sourceDate = kRunLayoutDate;
    move.sourceMachineId = L"TQ-2";
    move.sourceArmId = L"A1";
    move.sourceBeginCycleIndex = 1;
    move.targetDate = kRunLayoutDate;
    move.targetMachineId = L"TQ-1";
    move.targetArmId = L"A1";
    move.targetBeginCycleIndex = 1;
    move.moldId = L"M1";
    move.cycleCount = 1;
    move.copyCount = 1;
    TzFactoryScheduleCand moved;
    // The edited plan is written to `moved` while `candidate` stays const, so the unschedule below
    // starts from the opened plan and not from the moved one.
    const TzScheduleEditResult moveEdit = gPreviewAssignmentMove(candidate, scheduleCase.problem, move, moved, false);
    oExpectBool(L"the move is accepted", moveEdit.accepted, true, errors);
    oExpectBool(L"the move clears the source load's layout", qRunLayoutCleared(moved), true, errors);

    TzFactoryScheduleCand unscheduled;
    const TzScheduleEditResult unscheduleEdit = gPreviewAssignmentUnschedule(
        candidate, scheduleCase.problem, {kRunLayoutDate, L"TQ-2", L"A1", L"M1", 1, 1, 1}, unscheduled, false);
    oExpectBool(L"the unschedule is accepted", unscheduleEdit.accepted, true, errors);
    oExpectBool(L"the unschedule clears the load's layout", qRunLayoutCleared(unscheduled), true, errors);
}

}  // namespace

// The pointer refers into the caller's vector and is valid only while that vector is unchanged.
const TzArmLoad* gRunLayoutFirstLoad(const std::vector<TzMachineDay>& machineDays) {
    for (const TzMachineDay& day : machineDays) {
        if (day.date != kRunLayoutDate || day.machineId != L"TQ-2") continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != 1) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId == L"A1") return &load;
            }
            return nullptr;
        }
    }
    return nullptr;
}

std::vector<TqCliScheduleTestResult> gScheduleRunLayoutTests() {
    TqCliScheduleTestResult result;
    result.caseName = kRunLayoutTitle;
    try {
        // Errors are collected directly in the record, so those found before an exception are kept
        // and the exception's text is added after them.
        oRunLayoutSection(result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(gWideFromUtf8(error.what()));
    }
    oFinishScheduleTestResult(result);
    return {result};
}

}  // namespace zarncli
