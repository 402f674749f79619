#pragma once
// One partial whole schedule of the solve's outer beam: the machine days chosen so far with the
// demand they leave, the product quantities, the mold copies they keep busy on each date, the
// timeline carry up to the next machine day, the score, the arm-load candidates accepted into
// its machine days, and the shared chain of candidates that its machine days examined and did
// not accept. States are values; a successor is a full copy of its parent with changes, and
// only the product quantities and the chain are shared, read-only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/timeline_dates.h"

// The arm-load candidates one machine-day search examined and did not accept; parent is the
// node of the machine day before, null for the first.
struct TzRejectedCandidateNode {
    std::shared_ptr<const TzRejectedCandidateNode> parent;
    std::vector<TzArmLoadCandidate> candidates;
};

struct TzWholeScheduleState {
    std::vector<TzJobState> jobStates;
    TzProductQuantityMap products;
    std::map<std::wstring, TzMoldBlocks> moldBlocksByDate;  // plan date -> blocks of the chosen days
    std::vector<TzMachineDay> machineDays;                  // in the order they were chosen
    TzTimelineCarry carry;
    TzScore score;
    std::vector<TzArmLoadCandidate> acceptedCandidates;  // in order of acceptance
    std::shared_ptr<const TzRejectedCandidateNode> rejectedCandidates;
};

