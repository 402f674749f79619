#pragma once
// The section bodies of the edit-invariant suite, in run order, each appending its failure texts
// to the error list of its result (or throwing them, where the table catches); the suite's table
// gives them their titles. Every section builds or reads its problems and hands each to the
// transform once, before it schedules or edits with it (the continuity and salvage sections
// after the few layouts they make from the problem as built); the edit sections start from an
// empty plan whose views are refreshed against that problem.
#include <cstdint>
#include <string>

#include "devtools/expect_checks.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"

namespace zarncli {

// The edit-invariant problem of these arguments after the transform.
TzProblem gTransformedEditInvariantProblem(const TqEditInvariantTransform& transform, std::int32_t copies,
                                           std::int32_t lag, std::int32_t quantity);

// A move of `cycleCount` cycles of MOLD-X with one copy on the plan date 2026-07-30; an empty
// target machine leaves the target to a room search.
TzAssignmentMove gEditInvariantMove(const std::wstring& sourceMachineId, const std::wstring& sourceArmId,
                                    std::int32_t sourceBegin, const std::wstring& targetMachineId,
                                    const std::wstring& targetArmId, std::int32_t targetBegin,
                                    std::int32_t cycleCount);

// The layouts behind scheduled loads. Shared poses: two adjacent loads of the general board's
// arm T1-A, each a complete Green layout, the same where admitted, kept and inspected, with
// thirteen molds in the same poses. Continuity: manual poses carried, a saved predecessor
// continued, an empty cycle resetting, an impossible continuation refused and Green never
// traded for Yellow. These two record only the first failure, by throwing it.
void oEditInvariantSharedPoses(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantContinuity(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// Certified angles kept instead of searched again: the partial-load salvage of a 45-degree
// manual pose with its inspections, and the discrete 30-degree layout with the quarter-turn
// control and the layout cache key.
void oEditInvariantPartialSalvage(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantDiscreteAngle(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// The saved discrete-angle problem read back twice through a geometry library of its own
// beside the case library, and refused without its asset or with another revision.
void oEditInvariantGeometryIdentity(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// One copy on two machines at once, and two copies that allow it.
void oEditInvariantCrossMachineDoubleBooking(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantTwoCopySimultaneousUse(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// The next cycle of a run moved to the other arm of its machine, under a lag of 0 and of 1, and
// to an arm of the other machine under both lags.
void oEditInvariantZeroLagSameMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantPositiveLagSameMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantCrossMachineReuse(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// The job room search on a two-day plan with two copies and with one.
void oEditInvariantJobRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// The move room search: free stretches, a run reaching a loaded cycle, a run continuing onto its
// own source, and a day protected by a dispatch.
void oEditInvariantMoveRoomFreeStretches(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantMoveRoomLoadedCycle(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantOwnSourceRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantDispatchRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// The mold-copies ledger with its transfer lag: in a room search, in unscheduling the middle of a
// run, in unscheduling the middle load of three jobs' loads, and for a copy kept on one arm.
void oEditInvariantRoomLedger(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantMiddleUnschedule(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantDownstreamRemount(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantSameArmPersistence(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

// Molds without a dimension or a weight, and a pair that historical practice admits against a
// declared sharing rule.
void oEditInvariantIncompleteMolds(const TqEditInvariantTransform& transform, TqCliErrorList& errors);
void oEditInvariantHistoricalPairing(const TqEditInvariantTransform& transform, TqCliErrorList& errors);

}  // namespace zarncli
