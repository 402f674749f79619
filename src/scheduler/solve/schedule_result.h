#pragma once
// The result of a solve, of an empty schedule or of a reopened stored plan: its code, the
// summary, the score of the best candidate, the diagnostics, the arm-load candidates examined,
// the job exceptions, the beam traces, up to three ranked whole-schedule candidates, the
// machine-day candidates kept for inspection, and what a reopening refused, took off and
// solved. Owner accounts, product quantities and netting are not members: writers take them
// from the first candidate's views and from the problem.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"

// Building is the code of a result still being built.
enum class TzResultCode : std::int32_t { Building = 0, Ok = 1, Partial = 2, SkeletonOnly = 3, InvalidProblem = 4 };

// "ok", "partial", "skeleton_only", "invalid_problem"; "unknown" for every other value.
std::wstring_view gResultCodeName(TzResultCode code);

// One trace line of a beam, about the state with that candidate id and score.
struct TzBeamTrace {
    std::wstring date;
    std::wstring machineId;
    std::int32_t cycleIndex = 0;
    std::wstring armId;
    std::wstring stage;
    std::wstring reasonCode;
    std::int32_t keptCount = 0;
    std::int32_t prunedCount = 0;
    std::int32_t rank = 0;
    std::wstring candId;
    TzScore score;

    bool operator==(const TzBeamTrace&) const = default;
};

// Inspection lists (beam traces, debug machine-day candidates) hold at most this many entries.
inline constexpr std::size_t kMaxInspectionEntries = 240;

struct TzResult {
    TzResultCode resultCode = TzResultCode::Building;
    bool ok = false;
    TzResultSummary summary;
    TzScore score;
    std::vector<TzDiagnostic> diagnostics;
    std::vector<TzArmLoadCandidate> candidates;  // none when the solve was asked to drop them
    std::vector<TzJobException> jobExceptions;
    std::vector<TzBeamTrace> beamTraces;
    std::vector<TzFactoryScheduleCand> factoryScheduleCands;  // at most three, in rank order
    std::vector<TzMachineDayCand> debugMachineDayCands;
    // Set only when a stored plan is reopened.
    bool qStoredPlanRejected = false;
    TzStoredPlanRejection storedPlanRejection;
    std::vector<TzTakenOffEntry> takenOff;
    std::int32_t independentLayoutSolves = 0;
    std::int32_t constrainedLayoutSolves = 0;

    bool operator==(const TzResult&) const = default;
};
