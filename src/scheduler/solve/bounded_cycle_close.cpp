#include "scheduler/solve/bounded_cycle_close.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/load_copy_names.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/solve/candidate_acceptance.h"
#include "scheduler/timing/projection_memo.h"

namespace {

constexpr std::int32_t kCrewBeforeShift = 2;
constexpr std::int32_t kNeverReleased = 3;

// The running state of one gBoundedCycleDateContext call.
struct TzOpeningReleaseRun {
    const TzProblem& problem;
    TzFactoryScheduleCand& candidate;
    const std::vector<TzMachineDay>& machineDays;
    TzBoundedCycleDateContext& context;
    TzTimelineProjectionMemo* memo;
    std::set<std::wstring> keys;  // every release considered in this call, planned or refused
    bool changed = false;
    // Whether every pass projects the date: only where a machine of the date has a ring, which
    // the call's date alone decides.
    bool qProjectEachPass;
    std::set<std::wstring> offeredMolds;  // the molds whose copies on the openings were offered

    void oAddOpeningCrewRelease(const std::wstring& machineId, const std::wstring& carrierId, const TzMoldCopy& copy) {
        TzCrewRelease release{context.date, machineId, carrierId, copy.instanceId, 0};
        if (!keys.insert(gCrewReleaseKey(release)).second) return;
        if (!qCrewReleaseEligible(problem, candidate, context.openings, release, machineDays,
                                  memo != nullptr ? memo->configs : nullptr))
            return;
        candidate.crewReleases.push_back(std::move(release));
        changed = true;
    }

    // The copy off its holder, and every copy of the same mold that an opening holds, so that
    // the allocation may hand out whichever it prefers. The openings stay the same through the
    // call and a release once considered is never considered again, so a mold's copies on the
    // openings are offered once a call: each waiting shot of a mold would otherwise walk every
    // opening of the date again, at every pass.
    void oReleaseCopy(const std::wstring& machineId, const std::wstring& carrierId, const TzMoldCopy& copy) {
        oAddOpeningCrewRelease(machineId, carrierId, copy);
        if (!offeredMolds.insert(copy.moldId).second) return;
        for (const auto& [key, opening] : context.openings.carriers)
            for (const TzMoldCopy& mounted : opening.mountedCopies)
                if (mounted.moldId == copy.moldId) oAddOpeningCrewRelease(key.first, key.second, mounted);
    }
};

bool qTopologyMachine(const TzProblem& problem, const std::wstring& machineId) {
    for (const TzMachineTopology& topology : problem.machineTopologies)
        if (topology.machineId == machineId) return true;
    return false;
}

// Only the timeline of a ring machine holds copy transfers. Where no machine of the date has a
// ring, the releases a pass asks for and those the pruning keeps follow from the allocation
// alone, so that only the last pass needs its projection.
bool qDateHasRingMachine(const TzProblem& problem, const std::wstring& date, const TzTimelineProjectionMemo* memo) {
    const TzMachineDayConfigIndex* configs = memo != nullptr ? memo->configs : nullptr;
    return std::any_of(problem.machineTopologies.begin(), problem.machineTopologies.end(),
                       [&](const TzMachineTopology& topology) {
                           return gMachineDayConfig(problem, configs, date, topology.machineId) != nullptr;
                       });
}

// One projection with every release the projection asks for that may be planned; the used
// set of its last pass is returned through `used`.
void oProjectWithOpeningReleases(TzOpeningReleaseRun& run, const TzTimelineCarry& carry,
                                 std::set<std::wstring>& used) {
    TzBoundedCycleDateContext& context = run.context;
    do {
        // The shots the last pass borrowed from a checkpoint go back before the next pass.
        if (run.memo != nullptr && run.memo->copyResume != nullptr)
            oReturnCopyAllocationLoan(*run.memo->copyResume, context.copyAllocation);
        static_cast<TzTimelineDateContext&>(context) =
            gPrepareTimelineDate(run.problem, run.candidate, carry, run.memo);
        run.changed = false;
        if (run.qProjectEachPass) {
            context.timelines = gProjectTimelineDate(run.problem, run.candidate, context, run.memo);
            for (const TzMachineTimeline& timeline : context.timelines)
                for (const TzCopyTransfer& transfer : timeline.heldTransfers)
                    if (transfer.holderKind == kNeverReleased)
                        run.oReleaseCopy(transfer.holderMachineId, transfer.holderCarrierId,
                                         {transfer.copy, transfer.moldId});
        }
        used.clear();
        // Machines without a ring never wait in a projection, so their allocation decides.
        for (const auto& [key, day] : context.copyAllocation.carrierDays) {
            if (qTopologyMachine(run.problem, key.machineId)) continue;
            for (const TzAllocatedShot& shot : day.shots) {
                for (const TzCopyHolding& holding : shot.copyHolders) {
                    if (shot.status == TzTimelineStatus::Complete) {
                        if (holding.kind == kCrewBeforeShift) used.insert(holding.releaseId);
                    } else if (holding.kind == kNeverReleased) {
                        run.oReleaseCopy(holding.machineId, holding.carrierId, holding.copy);
                    }
                }
            }
        }
    } while (run.changed);
}

}  // namespace

void oCloseCycleSlot(TzCycleBuildState& build, std::int32_t transferLagSlots, std::int32_t lastCycle) {
    TzBeamState& beam = build.beamState;
    const TzCycleSlot& slot = build.cycleSlot;
    for (const TzArmLoad& load : slot.armLoads) {
        if (load.moldQtys.empty()) continue;
        ++beam.score.usedCycleSlotCount;
        break;
    }
    oFinalizeCycleCarryover(beam, slot, slot.cycleIndex, transferLagSlots, lastCycle);
    beam.machineDayCand.cycleSlots.push_back(slot);
    oRefreshScoreValueFromFields(beam.score);
}

TzBoundedCycleDateContext gBoundedCycleDateContext(const TzProblem& problem, TzFactoryScheduleCand& candidate,
                                                   const TzTimelineCarry& carry,
                                                   const std::vector<TzMachineDay>& machineDays,
                                                   const std::vector<TzCrewRelease>& baseCrewReleases,
                                                   TzTimelineProjectionMemo* memo,
                                                   const std::vector<std::wstring>* readMachines) {
    TzBoundedCycleDateContext context;
    TzOpeningReleaseRun run{problem, candidate, machineDays, context, memo, {}, false,
                            qDateHasRingMachine(problem, carry.nextDate, memo), {}};
    for (const TzCrewRelease& release : candidate.crewReleases) run.keys.insert(gCrewReleaseKey(release));
    std::set<std::wstring> used;
    // A crew release whose copy arrives late serves no transfer, so the pruning below drops it and
    // the next pass no longer sees the lateness; the late transfers of every pass are kept so that
    // the caller can still bound the arm by them.
    for (;;) {
        oProjectWithOpeningReleases(run, carry, used);
        for (const TzMachineTimeline& timeline : context.timelines) {
            for (const TzCopyTransfer& transfer : timeline.transfers)
                if (transfer.holderKind == kCrewBeforeShift) used.insert(transfer.releaseId);
            for (const TzCopyTransfer& transfer : timeline.heldTransfers)
                if (transfer.holderKind == kCrewBeforeShift && transfer.arrivalMinute && transfer.mountBeginMinute &&
                    *transfer.mountBeginMinute < *transfer.arrivalMinute &&
                    std::find(context.lateTransfers.begin(), context.lateTransfers.end(), transfer) ==
                        context.lateTransfers.end())
                    context.lateTransfers.push_back(transfer);
        }
        std::vector<TzCrewRelease> kept = baseCrewReleases;
        for (std::size_t i = baseCrewReleases.size(); i < candidate.crewReleases.size(); ++i)
            if (used.contains(gCrewReleaseKey(candidate.crewReleases[i]))) kept.push_back(candidate.crewReleases[i]);
        if (kept == candidate.crewReleases) {
            if (!run.qProjectEachPass)
                context.timelines = gProjectTimelineDate(problem, candidate, context, memo, readMachines);
            return context;
        }
        candidate.crewReleases = std::move(kept);
    }
}

namespace {

// Every mold entry of the load names its copies as required: naming them again changes nothing,
// whatever the shot holds. Each cycle closed names the loads of every cycle before it again, so
// that a long day would otherwise look up the shots of each load once per cycle after it.
bool qLoadCopiesNamed(const TzArmLoad& load) {
    return std::all_of(load.moldQtys.begin(), load.moldQtys.end(),
                       [](const TzMoldQty& q) { return !q.moldInstanceIds.empty() && !q.qAnyCopy; });
}

// The shots of the carrier day allocated for the cycle, in allocation order: the day's shots
// follow the cycles up, after the opening shot that has none.
std::pair<std::vector<TzAllocatedShot>::const_iterator, std::vector<TzAllocatedShot>::const_iterator> gCycleShots(
    const TzCarrierDayAllocation& day, std::int32_t cycleIndex) {
    const auto cycleOf = [](const TzAllocatedShot& shot) {
        return shot.sourceCycle ? std::int64_t{shot.sourceCycle->cycleIndex} : std::int64_t{-1} << 40;
    };
    const auto first = std::partition_point(day.shots.begin(), day.shots.end(),
                                            [&](const TzAllocatedShot& shot) { return cycleOf(shot) < cycleIndex; });
    auto last = first;
    while (last != day.shots.end() && cycleOf(*last) == cycleIndex) ++last;
    return {first, last};
}

}  // namespace

void oNameCycleSlotCopies(TzCycleBuildState& build, const TzTimelineDateContext& context,
                          const TzMachineDayConfig& config) {
    // The carrier day of each arm, looked up once per call.
    std::vector<std::pair<const std::wstring*, const TzCarrierDayAllocation*>> days;
    std::vector<TzCycleSlot>& slots = build.beamState.machineDayCand.cycleSlots;
    std::size_t& named = build.beamState.namedCycleSlots;
    // The leading slots whose loads all name their copies are named once and for all.
    named = std::min(named, slots.size());
    for (std::size_t k = named; k < slots.size(); ++k) {
        TzCycleSlot& slot = slots[k];
        for (TzArmLoad& load : slot.armLoads) {
            auto found = std::find_if(days.begin(), days.end(), [&](const auto& day) { return *day.first == load.armId; });
            if (found == days.end()) {
                days.emplace_back(&load.armId, &context.copyAllocation.carrierDays.at({config.date, config.machineId, load.armId}));
                found = days.end() - 1;
            }
            if (qLoadCopiesNamed(load)) continue;
            const auto [first, last] = gCycleShots(*found->second, slot.cycleIndex);
            for (auto shot = first; shot != last; ++shot) oNameLoadCopies(load, *shot);
        }
        if (named == k && std::all_of(slot.armLoads.begin(), slot.armLoads.end(), qLoadCopiesNamed)) ++named;
    }
}

void oRebuildCycleMoldUse(TzCycleBuildState& build) {
    for (const TzArmLoad& load : build.cycleSlot.armLoads) {
        build.cycleLoadsByArm[load.armId] = load.moldQtys;
        for (const TzMoldQty& mold : load.moldQtys) build.usedQtyByMold[mold.moldId] += mold.qty;
    }
}
