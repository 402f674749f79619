#pragma once
// Why a load of a candidate found no physical copy, and the crew releases that free a copy
// still mounted on another arm. The copy allocation lists what a shot could not get; each gap
// becomes a refusal with a reason: the copy is held on another arm, a stop makes the position
// impossible, the copy is still in transfer, or a copy transfer arrives too late. Giving copies
// plans a release on the holding arm after its last load before the refused cycle, refreshes
// the candidate's views so that the allocation runs again, and repeats while something is
// released. The post-edit step of manual edits and the reopening of stored plans give copies.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/plans/copy_facts.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

struct TzCopyRefusal {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;  // from 1
    std::wstring moldId;
    std::wstring moldInstanceId;  // empty when the load asked for any copy of the mold
    std::optional<TzCopyHolding> holder;
    std::wstring reasonCode;  // "mold_copy_held", "stop_impossible", "mold_copy_in_transfer", "copy_arrives_late"
    std::wstring message;

    bool operator==(const TzCopyRefusal&) const = default;
};

// date "|" machine "|" arm "|" cycle "|" mold "|" named copy.
std::wstring gCopyRefusalKey(const TzCopyRefusal& refusal);

// The smallest date in text order, then the smallest cycle; the first listed on a full tie. Not
// on an empty list.
const TzCopyRefusal& gEarliestCopyRefusal(const std::vector<TzCopyRefusal>& refusals);

// The refusals of the candidate's timelines, in timeline order: per carrier day in key order
// every shot's unallocated molds, then the late copy transfer that stopped the timeline.
std::vector<TzCopyRefusal> gCopyRefusals(const TzFactoryScheduleCand& candidate, const TzProblem& problem);

// The refusals of the candidate whose load names a copy that another load of the candidate names
// in the same cycle of the same date, in timeline order. A load that waits for a copy still on
// another arm, in transfer or late stays a plan the user may mend; one whose copy another carrier
// runs in that very cycle would put the copy in two places at once.
std::vector<TzCopyRefusal> gCopiesNamedTwiceInACycle(const TzFactoryScheduleCand& candidate, const TzProblem& problem);

// The refusal that keeps the candidate from holding as it stands, without a crew release or a
// take-off of its own: of the loads whose copy is not free at their cycle, the earliest, with
// the reason the giving of copies leaves that load. A copy is not free where the candidate ran
// it on another carrier and nothing took it off there before (a crew release, or the holder's
// next load in that very cycle with no transfer lag), or where it left a carrier within the lag.
// A load that asks for any copy, or whose named copy sits where the floor saw it at the opening
// and the candidate never ran it there, merely waits for it, unless another load names the copy
// in that very cycle: that refusal stands as the allocation gives it. So does a load waiting for
// a copy that the holder's next load gives up in that very cycle, where that load, or one it
// waits for in turn, waits on a circle of such hand-overs (the two loads of an exchange), and a
// later load names a copy of the circle: no load of a circle can go first, so its copies stay
// where they were, against what the later load is planned on. A circle that nothing later builds
// on stays a plan the user may mend, as the timeline of a machine with a station topology tells
// it (without a topology nothing does). For the others the giving runs on
// a copy of the candidate; where a release it plans frees the copy, the reason is the copy held
// elsewhere, and where the copy would then still be in transfer, it is that. Where an idle arm
// keeps its copies mounted, as a plan opened as stored runs, nothing but the candidate's own
// releases frees a copy: one that the walk finds on its holder, idle in between or past its last
// load, stays held there, and the reason is the copy held. None when no load is refused so.
std::optional<TzCopyRefusal> gCopyNotFreeAsPlanned(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                   TzIdleArmCopies idle = TzIdleArmCopies::GivenUp);

// Gives the candidate, in place, the crew releases that free held copies, pass by pass on the
// earliest date that still has a refusal, and returns the refusals left. With a stored
// candidate, a refusal that it had at the same position for at least as many copies of the
// mold is tolerated. The planned releases that stay in the candidate are appended to
// `crewReleases`. Without a release to plan the candidate is left as it was.
std::vector<TzCopyRefusal> gGiveCopies(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzFactoryScheduleCand* storedCandidate,
                                       std::vector<TzCrewRelease>& crewReleases);

// "Stop {line} makes {machine} / {arm} cycle {cycle} on {date} impossible."
std::wstring gStopImpossibleSentence(const TzStopRef& stop, const std::wstring& date, const std::wstring& machineId,
                                     const std::wstring& armId, std::int32_t cycleIndex);
