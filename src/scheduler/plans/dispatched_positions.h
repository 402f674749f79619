#pragma once
// What the floor dispatched and reported overrides a stored plan that is opened again: at a
// protected position the dispatched load stands in for the stored one, a stored crew release
// gives way to the removal a dispatch carries, dispatched machine days and positions must still
// exist, a stored load may not follow a dispatched removal on its arm, and a stored load may not
// use a copy that a dispatched load holds. Also the refusal of a whole plan, which names the
// line that protects the refused position, and the taking of one mold off a stored load.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

struct TzProblem;

// A refusal at the load's position; `sharing` stays unexplained unless a sharing rule refused.
TzStoredPlanRejection gStoredPlanRejection(const TzStoredPlanLoadEntry& load, std::wstring reasonCode,
                                           std::wstring message, TzBoxedSharingExplanation sharing = {});

// True when a line of the protection holds the load's position.
bool qStoredLoadProtected(const std::vector<TzProductionLogLine>& protection, const TzStoredPlanLoadEntry& load);

// Refuses the plan as a whole: with a protecting line (the given one, else the one holding the
// rejection's position) the message is prefixed "Dispatch " (or "Report " for a cycles line),
// the line id and " protects this position. ". The result keeps its summary counts,
// diagnostics, taken-off entries and solve counts; it gets code 4 and the rejection.
void oRefuseStoredPlan(TzResult& result, TzStoredPlanRejection rejection, const TzProductionLogLine* line,
                       const std::vector<TzProductionLogLine>& protection);

// Removes every entry of the mold from the load's molds and every product start of it.
void oRemoveLoadMold(TzStoredPlanLoadEntry& load, const std::wstring& moldId);
// Records the removal (the rejection with copies of the load's entries of the mold) in
// `takenOff`, then removes the mold from the load.
void oTakeOffLoadMold(TzStoredPlanLoadEntry& load, const std::wstring& moldId, const TzStoredPlanRejection& rejection,
                      std::vector<TzTakenOffEntry>& takenOff);

// Protected stored loads leave the plan (the protecting line's own load comes back with its
// facts), crew releases that a dispatch covers leave it, and protecting lines dated before the
// plan's first date leave the protection: their loads and positions become the candidate's
// storedLoads and pastProtectedPositions. The protection left becomes its dispatchLines.
void oReconcileStoredPlanWithProtection(TzStoredPlan& plan, std::vector<TzProductionLogLine>& protection,
                                        const std::vector<TzProductionLogLine>& logLines,
                                        TzFactoryScheduleCand& candidate);

// Whether the release gives way to what the floor holds: a protecting line carries a removal
// of the same key, or a dispatch holds the release's position and no dispatch line of the log
// records this very removal.
bool qCrewReleaseCoveredByDispatch(const TzCrewRelease& release, const std::vector<TzProductionLogLine>& protection,
                                   const std::vector<TzProductionLogLine>& logLines);

// The loads of every protecting line join the plan's loads, its mold removals the plan's crew
// releases.
void oAddProtectionFacts(TzStoredPlan& plan, const std::vector<TzProductionLogLine>& protection);

// A dispatch of the plan's dates without positions, a dispatched machine day or position that no
// longer exists, or a protected load after a dispatched removal on its arm refuses the plan
// (false, `result` refused). An unprotected load after such a removal refuses it too, unless
// `qTakeOff`: then it is taken off whole.
bool qCheckDispatchedPositions(TzResult& result, TzStoredPlan& plan, const TzProblem& problem,
                               const std::vector<TzProductionLogLine>& protection,
                               const std::vector<TzProductionLogLine>& logLines, bool qTakeOff);

// The plan's loads in the order they are reopened: protected ones first, then by date,
// machine, arm and cycle; equal loads keep their order. The loads move into the sorted list, so
// a caller that does not read them again moves them in rather than copying them.
std::vector<TzStoredPlanLoadEntry> gSortedStoredLoads(std::vector<TzStoredPlanLoadEntry> loads,
                                                      const std::vector<TzProductionLogLine>& protection);

// Where a dispatched load holds a copy.
struct TzDispatchedCopyHolder {
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;

    bool operator==(const TzDispatchedCopyHolder&) const = default;
};

// (load date, mold instance id) to every dispatched load that names the copy, in protection order.
using TzDispatchedCopies = std::multimap<std::pair<std::wstring, std::wstring>, TzDispatchedCopyHolder>;

TzDispatchedCopies gDispatchedCopies(const std::vector<TzProductionLogLine>& protection);

// Takes off the load each mold one of whose copies a dispatched load still holds in the load's
// cycle, or needs in a later cycle on another arm within the transfer lag ("mold_copy_held").
void oTakeOffHeldCopies(TzStoredPlanLoadEntry& load, const TzDispatchedCopies& copies, std::int32_t transferLagSlots,
                        std::vector<TzTakenOffEntry>& takenOff);
