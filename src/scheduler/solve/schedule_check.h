#pragma once
// The check of one manual edit: can this arm load (molds with copy counts, on one arm of one
// machine day) run as the edit states it? The edit is validated, the load is held to the
// mold-sharing rules and its thermal process windows are assessed, its layout input is built
// and the layout solver is asked for its layout. The answer is a result code, a fit signal,
// the clearances and an ordered list of coded diagnostics whose first entry decides. The
// check changes nothing; the layout input builder also serves the reopening of stored plans.
#include <cstdint>
#include <vector>

#include "factory/mold.h"
#include "scheduler/edits/manual_edit.h"
#include "scheduler/problem/available_copy_counts.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/timing/load_thermal.h"

struct TzCheckRequest {
    TzProblem problem;
    TzManualEdit edit;
};

// Clearances are micrometres, -1 for none.
struct TzCheckResult {
    TzLoadThermalAssessment thermalAssessment;
    TzFitRepresentations fitRepresentations;
    TzFitWitness fitWitness;
    TzResultCode resultCode = TzResultCode::Building;
    bool ok = false;
    TzFitSignal fitSignal = TzFitSignal::Unset;
    std::int64_t clearanceUm = -1;
    std::int64_t targetClearanceUm = -1;
    std::int64_t minClearanceUm = -1;
    std::vector<TzDiagnostic> diagnostics;

    bool operator==(const TzCheckResult&) const = default;
};

// An invalid problem answers "invalid_problem" with the validation's diagnostics only.
TzCheckResult gCheckSchedule(const TzCheckRequest& request);

// A search that checks many edits of one problem gives the index of its configurations.
TzCheckResult gCheckScheduleForValidatedProblem(const TzProblem& problem, const TzManualEdit& edit,
                                                const TzMachineDayConfigIndex* configs = nullptr);

// The last step of a check, once the layout answer is in: the fit witness and signal (green
// turns yellow under unverified thermal windows), ok, the result code, the clearances, and the
// feasible diagnostic (with the minimum-spacing note) or the failed one moved to the front.
void oJudgeCheckLayout(TzCheckResult& result, const TzProblem& problem, const TqLayoutResult& layout);

// The problem's mold and the count of each entry of the validated edit, in entry order. False
// with `refused` clear when the arm has no layout geometry or the edit names no mold (the input
// is merely incomplete); false with `refused` set when an entry asks for more copies of a mold
// than it has available, summed over the entries of that mold. Copy counts kept over many
// calls spare counting the copies of each mold again, and an index of the configurations
// searching them for the edit's machine day.
bool qBuildManualEditLayoutInput(std::vector<TqMold>& molds, std::vector<std::int32_t>& counts,
                                 const TzProblem& problem, const TzManualEdit& edit,
                                 std::vector<TzDiagnostic>& diagnostics, bool& refused,
                                 TzAvailableCopyCounts* copyCounts = nullptr,
                                 const TzMachineDayConfigIndex* configs = nullptr);
