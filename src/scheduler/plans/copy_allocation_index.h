#pragma once
// What a copy allocation reads of the problem's mold manager alone: the copies in instance-id
// order, the mold group of each, and their instance ids and mold ids found by hash; and what the
// dates of a walk look up in the rest of the problem. Made once, they serve every allocation
// over the same problem. Only the allocation itself includes it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "factory/mold.h"
#include "scheduler/plans/copy_text_index.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem.h"
#include "scheduler/problem/shared_text.h"

// One mold id of the mold manager: its copies and, made on first use, the text that every
// copy record of the mold shares.
struct TzCopyMoldGroup {
    const std::wstring* moldId;
    const std::vector<int>* listed;  // the manager's copies of the mold
    bool checked = false;            // whether listed is known to be in instance-id order
    bool inOrder = false;
    std::vector<int> sorted;  // listed in instance-id order, when it is not so already
    TzSharedText text;
};

// What the allocation reads of the mold manager alone, the same for every call over one problem.
struct TzAllocCopyIndex {
    std::vector<int> byInstance;          // copy indexes in instance-id order
    std::vector<std::size_t> rankOf;      // place of each copy in that order
    bool uniqueIds = false;               // no two copies share an instance id
    std::vector<TzCopyMoldGroup> molds;   // in mold id order, nothing worked out yet; a run's own index gives them up
    std::vector<std::int32_t> moldOf;     // group of each copy, -1 for none
    TzAllocTextIndex instanceIds;         // the manager's index of instance ids
    TzAllocTextIndex moldIds;             // group of each mold id
};

void oBuildCopyIndex(const TqMoldManager& manager, TzAllocCopyIndex& index);

// (machine id, carrier id) texts of the problem.
using TzCarrierTexts = std::pair<std::wstring_view, std::wstring_view>;

// What the dates of a walk look up in the problem, each part made the first time a date asks for
// it: the machine-day configurations and topologies by key, for the crew releases, and the
// carriers of which a stop line holds a position for one of the copies, by date, for the dates'
// marking of stopped carriers. Its texts and records are the problem's. A walk of a few dates
// makes only what those dates ask for, and lookups that many walks over one problem share (the
// whole-schedule beam's carry walks, from several threads at once) are made once for all.
class TzProblemLookups {
public:
    const TzMachineDayConfigIndex& gConfigs(const TzProblem& problem) const;
    const TzMachineTopologyIndex& gTopologies(const TzProblem& problem) const;
    // The carriers of the date's copy stops; null for none.
    const std::vector<TzCarrierTexts>* gCopyStopCarriers(const TzProblem& problem, std::wstring_view date) const;

private:
    mutable std::once_flag configsMade_;
    mutable TzMachineDayConfigIndex configs_;
    mutable TzMachineTopologyIndex topologies_;
    mutable std::once_flag stopsMade_;
    mutable std::map<std::wstring_view, std::vector<TzCarrierTexts>> copyStopCarriers_;
};
