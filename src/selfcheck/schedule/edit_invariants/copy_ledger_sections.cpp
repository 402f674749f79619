// The mold-copies ledger with its transfer lag behind room searches and unscheduling: the first
// cycle of a run of the only copy may go to another machine's cycle 1 only without a lag;
// taking a run's middle cycle away (of the run itself, or of another job's load between two
// of JOB-X) makes the copy leave the arm and come back, which a lag of two slots forbids; and a
// copy kept on one arm over consecutive cycles makes no transfer, in a manual edit and in the
// solver's best plan alike.
#include <string>
#include <vector>

#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

TzJobAssignment gCopyLedgerJob(std::int32_t begin, std::int32_t count, const std::wstring& productId) {
    return gCliJobAssignment(L"M1", L"A", begin, count, productId, L"MOLD-X");
}

// Cycle 2 of M1 arm A, whatever it holds.
TzAssignmentUnschedule gCopyLedgerMiddleCycle() { return {kEditInvariantDate, L"M1", L"A", L"MOLD-X", 2, 1, 1}; }

void oCopyLedgerRoomIteration(const TqEditInvariantTransform& transform, std::int32_t lag, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, lag, 3);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCopyLedgerJob(1, 3, L"PRODUCT-X"), false).accepted) {
        errors.push_back(L"room ledger source assignment failed");
        return;
    }
    const TzAssignmentMove firstCycle = gEditInvariantMove(L"M1", L"A", 1, L"", L"", 0, 1);
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(candidate, problem, firstCycle, nullptr);
    bool qFound = false;
    for (const TzRoomStretch& stretch : stretches) {
        if (stretch.machineId != L"M2" || stretch.armId != L"A") continue;
        qFound = true;
        if (lag != 0) {
            // The copy would leave M1 after cycle 1 of M2 and be back on M1 for cycle 2: no lag
            // fits between.
            if (stretch.qRoom) {
                errors.push_back(L"room: positive lag must leave M2/A red");
            } else {
                oExpectRoomReason(stretch, L"mold_copies_exhausted", errors);
            }
        } else if (!stretch.qRoom || stretch.validBegins != std::vector<TzBeginInterval>{{1, 1}}) {
            errors.push_back(L"room: zero lag must allow exactly begin 1 on M2/A");
        }
    }
    if (!qFound) errors.push_back(L"room: M2/A stretch missing for lag " + std::to_wstring(lag));
    oCheckRoomGreenBegins(candidate, problem, firstCycle, stretches, errors);
}

}  // namespace

void oEditInvariantRoomLedger(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    for (const std::int32_t lag : {0, 1}) oCopyLedgerRoomIteration(transform, lag, errors);
}

void oEditInvariantMiddleUnschedule(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 2, 3);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCopyLedgerJob(1, 3, L"PRODUCT-X"), false).accepted) {
        errors.push_back(L"persistent source assignment failed");
    }
    const TzScheduleEditResult check =
        gCheckAssignmentUnschedule(candidate, problem, gCopyLedgerMiddleCycle(), false);
    if (check.accepted) errors.push_back(L"middle removal bypassed transfer lag");
    oExpectScheduleEditReason(check, L"mold_transfer_lag_conflict", errors);
    if (gCliScheduledJobQty(candidate, L"JOB-X") != 3) errors.push_back(L"rejected unschedule changed scheduled demand");
}

void oEditInvariantDownstreamRemount(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 2, 2);
    oAddEditInvariantSecondJob(problem, L"JOB-Y", L"PRODUCT-Y", L"MOLD-X");
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    const TzJobAssignment loads[] = {gCopyLedgerJob(1, 1, L"PRODUCT-X"), gCopyLedgerJob(2, 1, L"PRODUCT-Y"),
                                     gCopyLedgerJob(3, 1, L"PRODUCT-X")};
    for (const TzJobAssignment& load : loads) {
        if (!gApplyJobAssignment(candidate, problem, load, false).accepted) {
            errors.push_back(L"mixed-job persistent run setup failed");
            break;
        }
    }
    const TzScheduleEditResult check =
        gCheckAssignmentUnschedule(candidate, problem, gCopyLedgerMiddleCycle(), false);
    if (check.accepted) {
        errors.push_back(L"job unschedule bypassed downstream transfer lag");
    } else {
        oExpectScheduleEditReason(check, L"mold_transfer_lag_conflict", errors);
    }
    if (gCliScheduledJobQty(candidate, L"JOB-Y") != 1) errors.push_back(L"rejected job unschedule changed the live plan");
}

void oEditInvariantSameArmPersistence(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 2, 3);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    const bool qApplied = gApplyJobAssignment(candidate, problem, gCopyLedgerJob(1, 3, L"PRODUCT-X"), false).accepted;
    if (!qApplied || !gCheckScheduleMoldAvailability(candidate, problem).accepted) {
        errors.push_back(L"same-arm persistent run was rejected");
    }
    const TzResult solved = gSolveSchedule(problem, nullptr);
    if (solved.factoryScheduleCands.empty() ||
        !gCheckScheduleMoldAvailability(solved.factoryScheduleCands.front(), problem).accepted) {
        errors.push_back(L"automatic solver emitted a plan rejected by the mold ledger");
    }
}

}  // namespace zarncli
