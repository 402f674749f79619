#pragma once
// One partial whole schedule of the solve's outer beam: the machine days chosen so far with the
// demand they leave, the product quantities, the mold copies they keep busy on each date, the
// timeline carry up to the next machine day, the score, and the chains of arm-load candidates
// that its machine days accepted and examined without accepting. States are values; a
// successor is a full copy of its parent with changes, and only the product quantities and the
// chains are shared, read-only.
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

// One machine day's arm-load candidates in a chain shared by every state descended from the
// state that made it; parent is the node of an earlier machine day, null for the first. The
// list a chain stands for is its nodes' candidates, oldest node first.
struct TzArmLoadCandidateNode {
    std::shared_ptr<const TzArmLoadCandidateNode> parent;
    std::vector<TzArmLoadCandidate> candidates;
};
using TzArmLoadCandidateChain = std::shared_ptr<const TzArmLoadCandidateNode>;
// The candidates one machine-day search examined and did not accept.
using TzRejectedCandidateNode = TzArmLoadCandidateNode;

struct TzWholeScheduleState {
    std::vector<TzJobState> jobStates;
    TzProductQuantityMap products;
    std::map<std::wstring, TzMoldBlocks> moldBlocksByDate;  // plan date -> blocks of the chosen days
    std::vector<TzMachineDay> machineDays;                  // in the order they were chosen
    TzTimelineCarry carry;
    TzScore score;
    // Accepted into the state's machine days, in order of acceptance: a chain, since every
    // successor would otherwise copy the candidates (layout answers included) of all its days.
    TzArmLoadCandidateChain acceptedCandidates;
    TzArmLoadCandidateChain rejectedCandidates;
};

