#pragma once
// The two candidates of the solve: one arm-load candidate (a load for one arm in one cycle,
// with the jobs it serves, its layout answer and fit judgement, its thermal assessment and
// why it was proposed or refused), and one whole-schedule candidate with its machine days, its
// derived views, the layout records of its loads, its crew releases, the dispatch lines that
// protect its dispatched machine days and its product quantities, which copies of the
// candidate share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"
#include "foundation/shared_value.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/edits/arm_schedule_records.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/problem/sharing_records.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/load_thermal.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/machine_timeline.h"

enum class TzArmLoadCandidateSource : std::int32_t { AbstractOnly = 1, LayoutBacked = 2 };

// "abstract_only", "layout_backed"; "unknown" for every other value.
std::wstring_view gArmLoadCandidateSourceName(TzArmLoadCandidateSource source);

// Clearances are micrometres, negative when the layout answer gives none. `reasonCode` says why
// the candidate was proposed or refused; `sharing` is explained only when a sharing rule
// refused it. The layout answer and the thermal assessment are shared with every candidate of
// the search that has the same question or the same molds: a search keeps hundreds of
// candidates and a whole schedule those of every machine day.
struct TzArmLoadCandidate {
    std::wstring candidateId;
    std::wstring date;
    std::wstring machineId;
    std::int32_t cycleIndex = 0;  // from 1
    std::wstring armId;
    std::wstring productId;
    std::wstring moldId;
    std::wstring jobId;
    std::vector<std::wstring> jobIds;
    std::vector<TzMoldQty> moldQtys;  // one entry per mold use, instance ids empty
    std::vector<TzProductStarts> products;
    std::int32_t moldQty = 0;
    TzArmLoadCandidateSource source = TzArmLoadCandidateSource::AbstractOnly;
    std::wstring layoutRecordKey;  // candidateId "|layout" once the layout check passed
    TzSharedValue<TqLayoutResult> layoutResult;
    std::wstring layoutResultCode;
    std::int32_t layoutRequestedCount = 0;
    std::int32_t layoutPlacedCount = 0;
    std::int64_t clearanceMm = -1;
    std::int64_t targetClearanceMm = -1;
    std::int64_t minClearanceMm = -1;
    std::wstring reasonCode;
    std::wstring message;
    TzSharedValue<TzLoadThermalAssessment> thermalAssessment;
    std::vector<TzMoldFitRepresentation> fitRepresentations;
    TzFitFidelity fitFidelity = TzFitFidelity::Conservative;
    TzFitFailureClass fitFailureClass = TzFitFailureClass::Inconclusive;
    TzFitClaim fitClaim = TzFitClaim::Inconclusive;
    bool accepted = false;
    TzBoxedSharingExplanation sharing;

    bool operator==(const TzArmLoadCandidate&) const = default;
};

struct TzFactoryScheduleCand {
    std::wstring firstDate;
    std::wstring lastDate;
    // Loads and positions of log lines that protect positions dated before the plan window.
    std::vector<TzStoredPlanLoadEntry> storedLoads;
    std::vector<TzProtectedPosition> pastProtectedPositions;
    std::wstring candId;
    std::int32_t rank = 0;  // 1 for the best
    std::wstring tradeoffLabel;
    TzScore score;
    std::vector<TzMachineDay> machineDays;  // in the order the solve chose them
    std::vector<TzMachineSchedule> machineSchedules;
    std::vector<TzMachineTimeline> timelines;
    std::vector<TzMachineDayClock> clocks;
    std::vector<TzArmCycleLayout> armCycleLayouts;
    std::vector<TzDiagnostic> diagnostics;
    std::vector<TzCrewRelease> crewReleases;
    std::int32_t sharingRuleWarningCount = 0;
    // The dispatch lines in force that protect the candidate's dispatched machine days.
    std::vector<TzProductionLogLine> dispatchLines;
    // Shared read-only with every copy of the candidate.
    TzProductQuantityMap products;

    bool operator==(const TzFactoryScheduleCand&) const = default;
};
