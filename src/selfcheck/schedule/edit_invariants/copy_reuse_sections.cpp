// The physical copies of a mold under manual edits: one copy cannot serve two machines in the
// same cycle, two copies can, and the transfer lag decides whether the only copy may serve
// another arm in the very next cycle.
#include <string>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/mold_availability.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

// One job on arm A of the given machine. The fixture mold makes one part per cycle, so `count`
// cycles stand for `count` parts.
TzJobAssignment gCopyReuseJob(const std::wstring& machineId, std::int32_t begin, std::int32_t count) {
    return gCliJobAssignment(machineId, L"A", begin, count, L"PRODUCT-X", L"MOLD-X");
}

// The second cycle of a two-cycle run on M1 arm A, moved to cycle 2 of the other arm of M1 (the
// copy must leave arm A after cycle 1 and be mounted on arm B for cycle 2), under lag `lag`.
void oCopyReuseSameMachineSection(const TqEditInvariantTransform& transform, std::int32_t lag,
                                  TqCliErrorList& errors) {
    // One copy, the given lag and an order of two parts, enough for the two-cycle run below.
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, lag, 2);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M1", 1, 2), false).accepted) {
        errors.push_back(L"persistent source assignment failed");
    }
    // Only cycle 2 moves: the run keeps cycle 1 on arm A and would need the same copy on arm B in
    // cycle 2. The lag is thus the only thing that differs between the accepted and the refused
    // case.
    const TzScheduleEditResult move =
        gCheckAssignmentMove(candidate, problem, gEditInvariantMove(L"M1", L"A", 2, L"M1", L"B", 2, 1), false);
    if (lag == 0) {
        if (!move.accepted) errors.push_back(L"zero-lag next-cycle reuse was rejected");
        return;
    }
    if (move.accepted) errors.push_back(L"positive-lag next-cycle reuse was accepted");
    // The refusal must also name the held copy; a move turned down for another reason does not
    // pass.
    oExpectScheduleEditReason(move, L"mold_copy_held", errors);
}

}  // namespace

// Tries to put the only copy on M1 and M2 in cycle 1 in two ways, by a new assignment and by a
// move. The expected reasons differ: the assignment exceeds the mold's capacity, while the move
// meets a copy that is held. The lag is zero, so it cannot be what refuses either edit.
void oEditInvariantCrossMachineDoubleBooking(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, 0, 2);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M1", 1, 1), false).accepted) {
        errors.push_back(L"setup assignment failed");
    }
    // Taken after the setup and before the refused edits, so that any change they make to the plan
    // shows up as a difference.
    const std::int32_t scheduledBefore = gCliScheduledJobQty(candidate, L"JOB-X");
    const TzScheduleEditResult check = gCheckJobAssignment(candidate, problem, gCopyReuseJob(L"M2", 1, 1), false);
    if (check.accepted) errors.push_back(L"cross-machine double-booking check was accepted");
    oExpectScheduleEditReason(check, L"mold_capacity_exceeded", errors);
    // The check and the apply are separate calls, so both must refuse. The apply works on the live
    // plan, which is why quantity and ledger are examined again afterwards.
    if (gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M2", 1, 1), false).accepted) {
        errors.push_back(L"cross-machine double-booking apply was accepted");
    }
    if (gCliScheduledJobQty(candidate, L"JOB-X") != scheduledBefore) {
        errors.push_back(L"rejected apply changed scheduled demand");
    }
    if (!gCheckScheduleMoldAvailability(candidate, problem).accepted) {
        errors.push_back(L"rejected apply left an invalid live plan");
    }

    // The second cycle of a run moved to cycle 1 of the other machine, where the one copy is
    // still mounted on M1.
    TzFactoryScheduleCand runPlan = gEditInvariantStartingPlan(problem);
    // This plan starts empty again, so the move is judged without anything left from the
    // assignments above.
    if (!gApplyJobAssignment(runPlan, problem, gCopyReuseJob(L"M1", 1, 2), false).accepted) {
        errors.push_back(L"move double-booking setup failed");
        return;
    }
    // With cycles 1 and 2 on M1, moving cycle 2 to cycle 1 of M2 leaves M1's cycle 1 in place, and
    // one copy would be needed twice in that cycle.
    const TzScheduleEditResult move =
        gCheckAssignmentMove(runPlan, problem, gEditInvariantMove(L"M1", L"A", 2, L"M2", L"A", 1, 1), false);
    if (move.accepted) {
        errors.push_back(L"assignment move created a cross-machine double-booking");
    } else {
        oExpectScheduleEditReason(move, L"mold_copy_held", errors);
    }
}

// The counterpart of the double-booking section: the same two assignments, but with two copies in
// the problem, so both must be accepted.
void oEditInvariantTwoCopySimultaneousUse(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const TzProblem problem = gTransformedEditInvariantProblem(transform, 2, 0, 2);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    const bool qFirst = gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M1", 1, 1), false).accepted;
    const bool qSecond = gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M2", 1, 1), false).accepted;
    // Each assignment runs one cycle of one part, so the order of two is met exactly when both
    // loads are in the plan.
    if (!qFirst || !qSecond || gCliScheduledJobQty(candidate, L"JOB-X") != 2) {
        errors.push_back(L"two-copy simultaneous assignment was not preserved");
    }
    // Each edit was accepted by itself; this examines the finished plan as a whole.
    if (!gCheckScheduleMoldAvailability(candidate, problem).accepted) {
        errors.push_back(L"two-copy plan failed the whole-plan ledger");
    }
}

void oEditInvariantZeroLagSameMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    oCopyReuseSameMachineSection(transform, 0, errors);
}

void oEditInvariantPositiveLagSameMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    oCopyReuseSameMachineSection(transform, 1, errors);
}

// Same run as in the same-machine sections, but cycle 2 goes to cycle 2 of M2. The copy serves M1
// in cycle 1 and M2 in the next one, which must work with lag 0 and fail with lag 1.
void oEditInvariantCrossMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    for (const std::int32_t lag : {0, 1}) {
        const TzProblem problem = gTransformedEditInvariantProblem(transform, 1, lag, 2);
        TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
        if (!gApplyJobAssignment(candidate, problem, gCopyReuseJob(L"M1", 1, 2), false).accepted) {
            errors.push_back(L"persistent cross-machine source assignment failed");
            // A failed setup ends only this lag's round; the other lag has its own problem and
            // plan and is still tried.
            continue;
        }
        const TzScheduleEditResult move =
            gCheckAssignmentMove(candidate, problem, gEditInvariantMove(L"M1", L"A", 2, L"M2", L"A", 2, 1), false);
        // Only acceptance is tested here, not the reason given for a refusal.
        if (lag == 0 && !move.accepted) errors.push_back(L"zero-lag cross-machine reuse was rejected");
        if (lag != 0 && move.accepted) errors.push_back(L"positive-lag cross-machine reuse was accepted");
    }
}

}  // namespace zarncli
