/*
 * Builds the lookup tables that copy allocations share over one problem. One pass over the mold
 * manager orders the copies by instance id, inverts that order into ranks and ties each copy to
 * its mold group. The problem's configurations, topologies and stop carriers are instead gathered
 * on first request, under once flags, so that concurrent walks wait for one build and then read it
 * without locking.
 */
#include "scheduler/plans/copy_allocation_index.h"

#include <algorithm>

// Expects a freshly made index, since byInstance and molds are appended to without being cleared.
void oBuildCopyIndex(const TqMoldManager& manager, TzAllocCopyIndex& index) {
    const std::vector<TqMold>& molds = manager.gMolds();
    std::vector<int>& byInstance = index.byInstance;
    // The manager's own index is already in instance-id order; it serves when every copy has
    // an id of its own.
    index.instanceIds.oReset(manager.instanceIndex.size());
    const bool ownIds = manager.instanceIndex.size() == molds.size();
    if (ownIds) byInstance.reserve(molds.size());
    for (const auto& [id, i] : manager.instanceIndex) {
        index.instanceIds.oAdd(id, i);
        if (ownIds) byInstance.push_back(i);
    }
    index.uniqueIds = ownIds;
    // Shared instance ids leave byInstance empty here, and an index outside molds fails the range
    // check; either way the order is rebuilt by sorting, where copies with equal ids keep the
    // manager's order.
    if (byInstance.size() != molds.size() || !std::all_of(byInstance.begin(), byInstance.end(), [&](int i) {
            return i >= 0 && static_cast<std::size_t>(i) < molds.size();
        })) {
        index.uniqueIds = false;
        byInstance.resize(molds.size());
        for (std::size_t i = 0; i < molds.size(); ++i) byInstance[i] = static_cast<int>(i);
        std::stable_sort(byInstance.begin(), byInstance.end(), [&](int a, int b) {
            return molds[static_cast<std::size_t>(a)].instanceId < molds[static_cast<std::size_t>(b)].instanceId;
        });
    }
    index.rankOf.resize(molds.size());
    // Inverts the order: byInstance {2, 0, 1} gives rankOf {1, 2, 0}.
    for (std::size_t rank = 0; rank < byInstance.size(); ++rank) index.rankOf[static_cast<std::size_t>(byInstance[rank])] = rank;
    index.moldOf.assign(molds.size(), -1);
    index.molds.reserve(manager.moldIdIndexes.size());
    for (const auto& [moldId, listed] : manager.moldIdIndexes) {
        // The group's number is the size of molds before its push_back, so this must run first; a
        // copy listed under two molds keeps the later group.
        for (const int i : listed)
            if (i >= 0 && static_cast<std::size_t>(i) < molds.size())
                index.moldOf[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(index.molds.size());
        // Holds pointers into the manager's map, which must therefore outlive the index.
        index.molds.push_back({&moldId, &listed, false, false, {}, {}});
    }
    index.moldIds.oReset(index.molds.size());
    for (std::size_t group = 0; group < index.molds.size(); ++group)
        index.moldIds.oAdd(*index.molds[group].moldId, static_cast<std::int32_t>(group));
}

const TzMachineDayConfigIndex& TzProblemLookups::gConfigs(const TzProblem& problem) const {
    std::call_once(configsMade_, [&] {
        configs_ = gMachineDayConfigIndex(problem);
        topologies_ = gMachineTopologyIndex(problem);
    });
    return configs_;
}

const TzMachineTopologyIndex& TzProblemLookups::gTopologies(const TzProblem& problem) const {
    // Topologies are filled under the configurations' once flag, so this call must come before the
    // return.
    gConfigs(problem);
    return topologies_;
}

const std::vector<TzCarrierTexts>* TzProblemLookups::gCopyStopCarriers(const TzProblem& problem,
                                                                       std::wstring_view date) const {
    // The first problem passed fills the map for good, so one lookups object serves one problem. A
    // carrier appears once per stopped position, repeats included.
    std::call_once(stopsMade_, [&] {
        for (const auto& [instanceId, positions] : problem.stoppedPositions.stoppedCopies)
            for (const auto& [position, stop] : positions)
                copyStopCarriers_[position.date].emplace_back(position.machineId, position.armId);
    });
    const auto found = copyStopCarriers_.find(date);
    return found != copyStopCarriers_.end() ? &found->second : nullptr;
}
