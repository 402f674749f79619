#pragma once
// The thermal windows of one arm load on one machine day. All molds of a load stay in the oven
// and at the cooling stations together, so each thermal phase lasts the same minutes for all of
// them while each mold has its own window. The assessment finds the common window of every
// phase, selects the shared minutes, counts the minutes each mold runs past its own target
// (over-heating) and judges the molds' process standings on the machine; missing or
// contradictory data shows in the state and the findings, never as a failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/timing_vocabulary.h"

// Combined worst first: fail, then unverified, then pass. notApplicable is only the state of a
// load without molds and never enters a combination.
enum class TzThermalState : std::int32_t { Pass = 0, Fail = 1, Unverified = 2, NotApplicable = 3 };

// One mold's window of one phase.
struct TzPhaseSource {
    std::wstring moldId;
    TzDurationWindow window;

    bool operator==(const TzPhaseSource&) const = default;
};

struct TzThermalPhaseAssessment {
    TzCyclePhase phase = TzCyclePhase::None;
    TzThermalState state = TzThermalState::Pass;
    bool selectedKnown = false;
    std::int32_t selectedMinutes = -1;  // the shared duration of the phase
    std::int32_t commonMinimum = -1;    // the largest known minimum
    std::int32_t commonMaximum = -1;    // the smallest known maximum
    bool qOverHeatingKnown = false;
    std::int64_t overHeatingMinutes = 0;
    std::vector<TzPhaseSource> sources;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzThermalPhaseAssessment&) const = default;
};

struct TzLoadThermalAssessment {
    TzThermalState thermalState = TzThermalState::NotApplicable;
    TzThermalState standingState = TzThermalState::NotApplicable;  // the part the standings give
    TzProcessStanding standing = TzProcessStanding::Unknown;       // the worst among the molds
    bool qOverHeatingKnown = false;                                // every assessed phase selected a duration
    std::int64_t overHeatingMinutes = 0;
    std::vector<TzThermalPhaseAssessment> phases;  // heating, cooling, then preCooling when assessed
    std::vector<TzTimingDiagnostic> standingDiagnostics;

    bool operator==(const TzLoadThermalAssessment&) const = default;
};

// "pass", "fail", "unverified", "notApplicable".
std::wstring_view gThermalStateText(TzThermalState state);
// The worse of two states.
TzThermalState gCombinedThermalState(TzThermalState a, TzThermalState b);
// approved 0, observedOnly 1, conditional 2, unknown and every other value 3, forbidden 4.
std::int32_t gProcessStandingSeverityRank(TzProcessStanding standing);

// The load's molds are resolved on the machine and date; a mold listed twice counts once. Walks
// over many machine days give the index of the configurations.
TzLoadThermalAssessment gAssessLoadThermalWindows(const TzProblem& problem, const std::wstring& machineId,
                                                  const std::vector<TzMoldQty>& molds, const std::wstring& date,
                                                  const TzMachineDayConfigIndex* configs = nullptr);

// The common window of one phase over the molds' windows, in the given order, with its
// selection, over-heating and findings (references machineId "|" phase key). The sources are
// kept in the result.
TzThermalPhaseAssessment gAssessPhaseWindow(TzCyclePhase phase, std::vector<TzPhaseSource> sources,
                                            const std::wstring& machineId);

// Every phase's findings in phase order, then the standing findings.
std::vector<TzTimingDiagnostic> gLoadThermalDiagnostics(const TzLoadThermalAssessment& assessment);

// "heating 30 min, cooling minutes unknown; over-heating minutes unknown".
std::wstring gLoadThermalSummary(const TzLoadThermalAssessment& assessment);

// The selected minutes of the phase when the assessment holds the phase and selected them.
std::optional<std::int32_t> gSelectedPhaseMinutes(const TzLoadThermalAssessment& assessment, TzCyclePhase phase);

// Appends ", " when the text is not empty, then the item.
void oAppendListItem(std::wstring& text, std::wstring_view item);
// Appends a standing finding (reference the machine id) and combines its contribution into the
// standing state; it is an error exactly when the contribution is fail.
void oAddStandingDiagnostic(TzLoadThermalAssessment& assessment, const wchar_t* code, TzThermalState contribution,
                            std::wstring message, const std::wstring& machineId);
// Appends a note to the phase.
void oAddPhaseWindowNote(TzThermalPhaseAssessment& assessment, const wchar_t* code, std::wstring message,
                         const std::wstring& reference);
