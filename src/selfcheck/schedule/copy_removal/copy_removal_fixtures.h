#pragma once
// The fixtures of the copy-removal suite: its case files read by name, stored plans written as
// runs of one mold on arm "A" of one machine, those plans opened with and without take-off, the
// changes the sections make to their own copies of a problem (a second copy of a mold, a mold N
// beside M, orders netted again), and the texts the sections compare: the copy-removal and
// shift-rule notes of an edit, an edit's refusal, and what an opening with take-off took off.
// Every fixture that cannot answer throws a standard exception whose text becomes its section's
// one failure line.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// One run of a stored plan: mold `moldId` on arm "A" of the machine in every cycle from the
// first to the last (inclusive), each load making one start of product "P-" + productSuffix.
struct TqCliStoredRun {
    std::wstring machineId;
    std::int32_t firstCycleIndex = 0;
    std::int32_t lastCycleIndex = 0;
    std::wstring moldId;
    std::wstring productSuffix;
};

// The first case of the named file of the default schedule case folder; nothing at that path
// throws "missing case file: <path>".
TqCliScheduleCase gCopyRemovalCase(const std::wstring& fileName);

// The plan of the runs on the date (window the date alone, no crew releases): one load per cycle
// of each run, in run order. A run whose last cycle precedes its first adds nothing.
TzStoredPlan gCopyRemovalStoredPlan(const std::wstring& date, const std::vector<TqCliStoredRun>& runs);

// The first candidate of the runs' plan with these crew releases, opened without take-off and
// without production log lines; a refusal, or no candidate, throws "the stored plan was refused".
TzFactoryScheduleCand gCopyRemovalCandidate(const std::wstring& date, const TzProblem& problem,
                                            const std::vector<TqCliStoredRun>& runs,
                                            const std::vector<TzCrewRelease>& crewReleases);

// The first candidate of an opening the caller made; a refusal, or none, throws "the stored plan
// was refused".
const TzFactoryScheduleCand& gCopyRemovalOpenedCandidate(const TzResult& opened);

// The problem of the ringless stored case without transfer lag, with a mold N (one copy, N-1)
// made like M, its product P-JN and an order JN copied from the last order, netted again.
TzProblem gCopyRemovalNoLagProblem();

// What an opening with take-off of the runs' plan took off ("<machine>|<cycle> <code>
// (<message>)", then " <mold>x<qty>" per mold, then "; ", per entry), then "P runs" and the
// cycles of machine P that hold a load. An opening that leaves no plan throws "the take-off open
// left no plan".
std::wstring gCopyRemovalTakeOffText(const std::wstring& date, const TzProblem& problem,
                                     const std::vector<TqCliStoredRun>& runs);

// The messages of the "EDIT_COPY_REMOVED" and "MOLD_CHANGE_INSIDE_SHIFT" reasons, in order,
// joined by one blank; empty when there is none.
std::wstring gCopyRemovalNoteText(const std::vector<TzDiagnostic>& reasons);

// "<reason code>: <message>" of an edit result.
std::wstring gEditRefusalText(const TzScheduleEditResult& editResult);

// Adds a copy of mold `moldId` with the next default instance id ("M-2" beside "M-1"); a
// problem without that mold throws "no mold <moldId>".
void oCopyRemovalAddSecondCopy(TzProblem& problem, const std::wstring& moldId);

// The jobs and the netting record of the problem's products and orders as they now stand, in
// place of the ones it held; a derivation that ends with a fault leaves it as a declaration
// issue, where the problem reader would have put it, and no jobs.
void oCopyRemovalDeriveNetting(TzProblem& problem);

// The first and the last netting order; none throws "no netting order".
TzNettingOrder& gCopyRemovalFirstOrder(TzProblem& problem);
TzNettingOrder& gCopyRemovalLastOrder(TzProblem& problem);

}  // namespace zarncli
