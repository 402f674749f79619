#pragma once
// The solve-time view of the jobs: one state per job that still has good pieces to make, the
// order in which the solve offers them (required first, then the earliest due date, the
// scarcest machine, the highest priority, the largest mold), the small rank bonus that
// candidate ranking adds for a job, and whether a job may run on a machine.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/mold.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/problem.h"

// Refers to the problem's job and mold, which outlive the state; mold is null only for a mold
// id the problem lacks.
struct TzJobState {
    const TzJob* job = nullptr;
    const TqMold* mold = nullptr;
    std::int32_t availableMoldCount = 0;
    std::int32_t remainingGoodQty = 0;
};

struct TzJobSortKey {
    bool qRequired = false;
    std::wstring dueDate;
    std::int32_t machineScarcityRank = 0;
    std::int64_t moldVolumeRank = 0;
    std::int32_t priority = 0;
    std::wstring moldId;
    std::wstring jobId;

    bool operator==(const TzJobSortKey&) const = default;
};

// One state per job with a target to make, in beam order; each job's remaining pieces come
// from its account in the quantity state, which must hold one for every job.
std::vector<TzJobState> gJobStates(const TzProblem& problem, const TzProductQuantityMap& quantities);

TzJobSortKey gJobSortKey(const TzJobState& state);
// The mold's minimumMachine, or the leading digits of its minMachineId (wrapping in 32 bits)
// plus 100000 when that text holds anything but digits.
std::int32_t gMachineScarcityRank(const TzJobState& state);
// Footprint X by footprint Z by height, each in whole millimetres: cubic millimetres.
std::int64_t gMoldVolumeRank(const TzJobState& state);
std::int32_t gJobSortRankBonus(const TzJobState& state);
bool qJobStateBetterForBeam(const TzJobState& a, const TzJobState& b);

bool qJobAllowedOnMachine(const TzJob& job, const std::wstring& machineId);
// The mold's machine eligibility and the job's own machine list.
bool qJobStateEligibleForMachine(const TzProblem& problem, const TzJobState& state, const std::wstring& machineId);
