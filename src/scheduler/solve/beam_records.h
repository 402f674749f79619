#pragma once
// The records that the machine-day beam search hands between its steps: one partial plan of a
// machine day (`TzBeamState`), the same plan while one cycle is filled arm by arm
// (`TzCycleBuildState`) and one way of loading an arm (`TzCandidateChoice` with its service
// changes); a pruning step writes the result's `TzBeamTrace` lines. States are plain values
// copied whole; only the product quantities and the accepted candidates are shared, read-only,
// and a state's copy-allocation checkpoint is handed on, never shared.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/solve/schedule_result.h"

using TzMoldBlocks = std::map<std::int32_t, std::map<std::wstring, std::int32_t>>;

// An accepted candidate never changes once accepted, while the states that carry it are copied
// at every extension of a cycle; they share it instead of copying its strings and layout.
using TzAcceptedCandidate = std::shared_ptr<const TzArmLoadCandidate>;

struct TzBeamState {
    std::vector<TzJobState> jobStates;  // in the order of the job list the beam was given
    TzProductQuantityMap productQuantities;
    std::map<std::wstring, std::wstring> previousLoadKeys;  // arm id -> key of the plate it carries on
    std::map<std::wstring, std::vector<TzMoldQty>> previousLoads;  // arms loaded in the last closed cycle
    TzMoldBlocks moldBlocks;  // cycle index -> mold id -> blocked copies
    TzMachineDayCand machineDayCand;
    TzScore score;
    std::vector<TzAcceptedCandidate> acceptedCandidates;  // in order of acceptance
    // Where the next closing's copy allocation of the date may resume: the allocation at the
    // start of the state's last closed cycle (or an earlier one), held by one state only.
    std::shared_ptr<TzCopyAllocationCheckpoint> copyCheckpoint;
    // The leading cycle slots whose loads all name their copies, which naming leaves as they are.
    std::size_t namedCycleSlots = 0;
};

// One job's use of its mold in a candidate load.
struct TzCandidateMoldUse {
    std::int32_t jobIndex = 0;
    std::int32_t moldQty = 0;

    bool operator==(const TzCandidateMoldUse&) const = default;
};

// What a choice gives one job: coveredGain is the sum of the required and deferrable gains.
struct TzCandidateServiceChange {
    std::int32_t jobIndex = 0;
    std::int32_t coveredGain = 0;
    std::int32_t requiredGain = 0;
    std::int32_t deferrableGain = 0;

    bool operator==(const TzCandidateServiceChange&) const = default;
};

struct TzCandidateChoice {
    std::vector<TzCandidateServiceChange> jobTakes;
    // The choice's private quantities of the products it makes, as they stand after it.
    TzProductQuantityMap productQuantities;
    TzArmLoadCandidate candidate;
    std::int32_t rankValue = 0;
};

struct TzCycleBuildState {
    std::int64_t parentIndex = 0;  // place of the extended state in the level's list, from 0
    // Its key set is the set of arms loaded in the open cycle.
    std::map<std::wstring, TzCandidateChoice> choicesByArm;
    TzBeamState beamState;
    TzCycleSlot cycleSlot;
    std::map<std::wstring, std::int32_t> usedQtyByMold;
    std::map<std::wstring, std::vector<TzMoldQty>> cycleLoadsByArm;
};

// The counts and steady-clock microseconds of one closing of a cycle: passes that projected the
// date and read the day, refusals, the time spent building the projected schedules, projecting
// and reading, rebuilding after refusals, and in the projections that looked for the arm to
// blame for an exposure. Times never reach a result, so they cannot make a solve differ.
struct TzBoundedCycleProfile {
    std::int32_t cycle = 0;
    std::int32_t readings = 0;
    std::int32_t refusals = 0;
    std::int64_t prepareUs = 0;
    std::int64_t projectUs = 0;
    std::int64_t replayUs = 0;
    std::int32_t counterfactualReadings = 0;
    std::int64_t counterfactualUs = 0;
    std::int64_t totalUs = 0;

    bool operator==(const TzBoundedCycleProfile&) const = default;
};

// What one machine-day search hands back: up to three ranked machine-day candidates, best
// first, each with the job states, product quantities and accepted candidates of the state it
// came from; the candidates remembered as rejected and the trace lines (240 at most each); and
// the profile of every closed cycle-build state in closing order.
struct TzMachineDayBeamResult {
    std::vector<TzJobState> bestJobStates;
    std::vector<std::vector<TzJobState>> candJobStates;
    std::vector<TzProductQuantityMap> candProductQuantities;
    std::vector<std::vector<TzArmLoadCandidate>> candAcceptedCandidates;
    std::vector<TzMachineDayCand> machineDayCands;
    std::vector<TzArmLoadCandidate> rejectedCandidates;
    std::vector<TzBeamTrace> beamTraces;
    std::vector<TzBoundedCycleProfile> cycleProfiles;
};
