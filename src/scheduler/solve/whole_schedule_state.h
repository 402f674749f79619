#pragma once
// One partial whole schedule of the solve's outer beam: the machine days chosen so far with the
// demand they leave, the product quantities, the mold copies they keep busy on each date, the
// timeline carry up to the next machine day, the score, and the chains of arm-load candidates
// that its machine days accepted and examined without accepting. States are values; a
// successor is a copy of its parent with changes, and the machine days, the product
// quantities and the chains are shared, read-only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/machine_day_list.h"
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

// The evidence that one machine day's refused candidates give the job exceptions, in a chain like
// the candidates' (a solve that answers no candidate list keeps this instead of them).
struct TzRefusalEvidenceNode {
    std::shared_ptr<const TzRefusalEvidenceNode> parent;
    std::vector<TzRefusalEvidence> evidence;
};
using TzRefusalEvidenceChain = std::shared_ptr<const TzRefusalEvidenceNode>;

// Plan date -> blocks of the chosen days, a map whose copies share their entries: a change puts a
// new entry before the older ones, which it hides for its date. A solve plans its dates in
// order, so the date it looks up is the newest entry's or one after every entry's, found at
// once; a copy of a map of every date planned so far was made for every successor.
class TzMoldBlocksByDate {
public:
    // The blocks of the date; null when the map holds none.
    const TzMoldBlocks* gFind(std::wstring_view date) const;
    void oSet(const std::wstring& date, std::shared_ptr<const TzMoldBlocks> blocks);

private:
    struct TzEntry {
        std::wstring date;
        std::shared_ptr<const TzMoldBlocks> blocks;
        std::shared_ptr<const TzEntry> older;
        std::wstring_view lastDate;  // the latest date of this entry and the older ones
    };
    std::shared_ptr<const TzEntry> newest_;
};

struct TzWholeScheduleState {
    std::vector<TzJobState> jobStates;
    TzProductQuantityMap products;
    // Plan date -> blocks of the chosen days; a missing or null entry holds no block.
    TzMoldBlocksByDate moldBlocksByDate;
    TzMachineDayList machineDays;  // in the order they were chosen
    TzTimelineCarry carry;
    TzScore score;
    // Accepted into the state's machine days, in order of acceptance: a chain, since every
    // successor would otherwise copy the candidates (layout answers included) of all its days.
    TzArmLoadCandidateChain acceptedCandidates;
    TzArmLoadCandidateChain rejectedCandidates;
    TzRefusalEvidenceChain refusalEvidence;  // in place of rejectedCandidates when the solve keeps no candidates
    // For the walks that advance the carry over the nearer days alone: the copies that the
    // machine days the state started with (the seed's) name, null for a state that did not start
    // from a seed's days; and the latest date of a day that a step put into the state, empty for
    // none, after which the state holds those first days untouched.
    std::shared_ptr<const TzFarCopyNames> seedCopyNames;
    std::wstring plannedThrough;
    // What the caller's weigher gave the machine days the steps chose (TzSolveDayWeigher).
    std::uint64_t weighedBytes = 0;
};

// For a caller that refuses any answer past a limit: the fewest bytes that a machine day, once
// chosen into a state, adds to the answer of a schedule that keeps it (a day a step chose is kept
// by every successor), on top of `floorBytes`, which every answer holds. The solve gives up once
// every state it keeps is past `limitBytes`.
struct TzSolveDayWeigher {
    std::function<std::uint64_t(const TzMachineDayConfig&, const TzMachineDay&)> weigh;
    std::uint64_t floorBytes = 0;
    std::uint64_t limitBytes = 0;
};

