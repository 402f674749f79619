// The move room search on the edit-invariant problem: free arm-days painted green with the
// begins at which a two-cycle run fits, the leftover cycle behind the run red for want of a next
// day, a start whose run would reach a loaded cycle left to the exact check, a run that would
// continue onto its own source left to the exact check (which accepts it), and a day protected
// by a dispatch refused outright.
#include <string>
#include <vector>

#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kMoveRoomNextDate = L"2026-07-31";

TzJobAssignment gMoveRoomJob(const std::wstring& machineId, std::int32_t begin) {
    return gCliJobAssignment(machineId, L"A", begin, 2, L"PRODUCT-X", L"MOLD-X");
}

bool qMoveRoomRedAt(const TzRoomStretch& stretch, std::int32_t cycle) {
    return !stretch.qRoom && stretch.beginCycleIndex == cycle && stretch.endCycleIndex == cycle;
}

bool qMoveRoomLeftToCheck(const TzRoomStretch& stretch, std::int32_t cycle) {
    return stretch.checkBegins == std::vector<TzBeginInterval>{{cycle, cycle}};
}

// The dispatch of every position of M1 on the first plan date: each arm of its configuration, in
// order, with every cycle of the day.
TzProductionLogLine gMoveRoomDispatchLine(const TzProblem& problem) {
    TzProductionLogLine line;
    line.lineId = L"l1-1";
    line.date = problem.firstDate;
    line.machineId = L"M1";
    if (const TzMachineDayConfig* config = gMachineDayConfig(problem, problem.firstDate, L"M1")) {
        for (const TzMachineArm& arm : config->arms) {
            for (std::int32_t cycle = 1; cycle <= config->cycleSlotCount; ++cycle) {
                TzDispatchPosition position;
                position.armId = arm.armId;
                position.cycleIndex = cycle;
                line.positions.push_back(std::move(position));
            }
        }
    }
    return line;
}

// A two-cycle run of the only copy on M1 arm A on both dates of a two-day plan, and the room of
// the second date's run on the first date, whose cycle 3 would go on into the run itself.
void oMoveRoomOwnSourcePass(const TqEditInvariantTransform& transform, bool qDispatch, TqCliErrorList& errors) {
    TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 0, 6);
    oExtendEditInvariantProblem(problem, kMoveRoomNextDate);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    bool qSetUp = gApplyJobAssignment(candidate, problem, gMoveRoomJob(L"M1", 1), false).accepted;
    if (qSetUp) {
        TzJobAssignment second = gMoveRoomJob(L"M1", 1);
        second.date = problem.lastDate;
        qSetUp = gApplyJobAssignment(candidate, problem, second, false).accepted;
    }
    if (!qSetUp) errors.push_back(L"room own-source setup failed");
    if (qDispatch) candidate.dispatchLines.push_back(gMoveRoomDispatchLine(problem));

    TzAssignmentMove run;
    run.sourceDate = problem.lastDate;
    run.sourceMachineId = L"M1";
    run.sourceArmId = L"A";
    run.sourceBeginCycleIndex = 1;
    run.moldId = L"MOLD-X";
    run.cycleCount = 2;
    run.copyCount = 1;
    const std::vector<std::wstring> firstDate{problem.firstDate};
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(candidate, problem, run, &firstDate);
    const TzRoomStretch* held = nullptr;
    for (const TzRoomStretch& stretch : stretches) {
        if (stretch.machineId == L"M1" && stretch.armId == L"A") {
            held = &stretch;
            break;
        }
    }
    if (held == nullptr || !qMoveRoomRedAt(*held, 3)) {
        errors.push_back(L"room: M1/A of the first day must be a red one-cycle stretch at cycle 3");
        return;
    }
    if (qDispatch) {
        oExpectRoomReason(*held, L"dispatch_protected", errors);
        if (!held->checkBegins.empty()) {
            errors.push_back(L"room: a start refused for the dispatch is not left to the full check");
        }
        return;
    }
    if (!qMoveRoomLeftToCheck(*held, 3) || !held->reason.code.empty()) {
        errors.push_back(L"room: cycle 3 must be left to the full check without a reason");
    }
    TzAssignmentMove onto = run;
    onto.targetDate = problem.firstDate;
    onto.targetMachineId = L"M1";
    onto.targetArmId = L"A";
    onto.targetBeginCycleIndex = 3;
    const TzScheduleEditResult check = gCheckAssignmentMove(candidate, problem, onto, false);
    if (!check.accepted) {
        errors.push_back(L"room: the full check refused the run continuing onto its own source: " + check.reasonCode);
    }
}

}  // namespace

void oEditInvariantMoveRoomFreeStretches(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 2, 0, 6);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gMoveRoomJob(L"M1", 1), false).accepted) {
        errors.push_back(L"room source assignment failed");
    }
    const TzAssignmentMove run = gEditInvariantMove(L"M1", L"A", 1, L"", L"", 0, 2);
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(candidate, problem, run, nullptr);
    oExpectInt(L"room stretch count", static_cast<std::int64_t>(stretches.size()), 4, errors);
    for (const TzRoomStretch& stretch : stretches) {
        if (stretch.machineId == L"M1" && stretch.armId == L"A") {
            // The cycle behind the run: a run beginning there would need a day the plan lacks.
            if (qMoveRoomRedAt(stretch, 3)) {
                oExpectRoomReason(stretch, L"cross_day_no_room", errors);
            } else {
                errors.push_back(L"room: the trailing source stretch must be red at cycle 3");
            }
            continue;
        }
        const std::wstring arm = stretch.machineId + L"/" + stretch.armId;
        if (!stretch.qRoom || stretch.beginCycleIndex != 1 || stretch.endCycleIndex != 3) {
            errors.push_back(L"room: " + arm + L" must be a green stretch over cycles 1 to 3");
            continue;
        }
        if (stretch.validBegins != std::vector<TzBeginInterval>{{1, 2}}) {
            errors.push_back(L"room: " + arm + L" must hold valid begins [1,2]");
        }
        if (!stretch.continuation.empty()) errors.push_back(L"room: a same-day fit must not report a continuation");
    }
    oCheckRoomGreenBegins(candidate, problem, run, stretches, errors);
}

void oEditInvariantMoveRoomLoadedCycle(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 2, 0, 6);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    bool qSetUp = gApplyJobAssignment(candidate, problem, gMoveRoomJob(L"M1", 1), false).accepted;
    if (qSetUp) qSetUp = gApplyJobAssignment(candidate, problem, gMoveRoomJob(L"M2", 2), false).accepted;
    if (!qSetUp) errors.push_back(L"room short-stretch setup failed");

    const TzAssignmentMove run = gEditInvariantMove(L"M1", L"A", 1, L"", L"", 0, 2);
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(candidate, problem, run, nullptr);
    bool qFound = false;
    for (const TzRoomStretch& stretch : stretches) {
        if (stretch.machineId != L"M2" || stretch.armId != L"A") continue;
        qFound = true;
        if (!qMoveRoomRedAt(stretch, 1) || !qMoveRoomLeftToCheck(stretch, 1)) {
            errors.push_back(L"room: M2/A cycle 1 must be a red one-cycle stretch left to the full check");
        }
        if (!stretch.reason.code.empty()) {
            errors.push_back(L"room: a stretch left to the full check has no reason, got " + stretch.reason.code);
        }
    }
    if (!qFound) errors.push_back(L"room: M2/A stretch missing");
    // The run joins the second copy's run on M2 arm A: the exact check has the last word.
    const TzScheduleEditResult check =
        gCheckAssignmentMove(candidate, problem, gEditInvariantMove(L"M1", L"A", 1, L"M2", L"A", 1, 2), false);
    if (!check.accepted) {
        errors.push_back(L"room: the full check refused the run joining the other copy: " + check.reasonCode);
    }
    oCheckRoomGreenBegins(candidate, problem, run, stretches, errors);
}

void oEditInvariantOwnSourceRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    oMoveRoomOwnSourcePass(transform, false, errors);
}

void oEditInvariantDispatchRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    oMoveRoomOwnSourcePass(transform, true, errors);
}

}  // namespace zarncli
