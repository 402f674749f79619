#include "scheduler/demand/start_by_days.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/arm_copy_bound.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/timing/carried_openings.h"

namespace {

// One available arm on one available machine day.
struct TzArmSlot {
    const TzMachineDayConfig* config = nullptr;
    const TzMachineArm* arm = nullptr;
    std::size_t armClass = 0;        // arms of equal geometry share a class
    std::size_t machineOrdinal = 0;  // dense number of the machine id within the call
    std::int32_t cycleCount = 0;
    std::int32_t freeCycleCount = 0;
};

// One machine date and its available arms, best first.
struct TzDay {
    std::wstring date;
    std::vector<TzArmSlot> slots;
};

struct TzDayMap {
    std::vector<TzDay> days;               // by date, ascending
    std::vector<std::wstring> machineIds;  // by machine ordinal
    std::size_t armClassCount = 0;
};

// What one mold may do, learnt on first need and shared by every job of the mold.
struct TzMoldFacts {
    std::vector<std::int8_t> eligibleOnMachine;  // by machine ordinal: -1 not asked yet, 0 no, 1 yes
    std::vector<std::optional<std::int32_t>> capacityOfArmClass;
};

// Where the mounted copies are on one date of the call.
struct TzMountedCopies {
    const TzMountedStretches* stretches = nullptr;  // null when no copy is mounted
    const std::wstring* date = nullptr;

    const TzCarrierKey* gCarrier(const std::wstring& instanceId) const {
        return stretches == nullptr ? nullptr : gMountedCarrier(*stretches, instanceId, *date);
    }
    bool qMounted(const std::wstring& instanceId) const { return gCarrier(instanceId) != nullptr; }
};

std::int32_t gStoppedCycles(const TzProblem& problem, const std::wstring& date, const std::wstring& machineId,
                            const std::wstring& armId, std::int32_t cycleCount) {
    const auto& stopped = problem.stoppedPositions.stoppedPositions;
    std::int32_t count = 0;
    for (auto it = stopped.lower_bound(TzPositionKey{date, machineId, armId, 1}); it != stopped.end(); ++it) {
        const TzPositionKey& key = it->first;
        if (key.date != date || key.machineId != machineId || key.armId != armId || key.cycleIndex > cycleCount) break;
        if (it->second.qInStop) ++count;
    }
    return count;
}

TzDayMap gDayMap(const TzProblem& problem) {
    TzDayMap dayMap;
    std::map<std::wstring, std::vector<TzArmSlot>> slotsByDate;
    std::map<std::wstring, std::size_t> armClasses;
    std::map<std::wstring, std::size_t> machineOrdinals;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        std::vector<TzArmSlot>& slots = slotsByDate[config.date];
        if (!config.qAvailable) continue;
        const auto [ordinal, qNewMachine] = machineOrdinals.emplace(config.machineId, machineOrdinals.size());
        if (qNewMachine) dayMap.machineIds.push_back(config.machineId);
        const std::size_t machineOrdinal = ordinal->second;
        const std::vector<TzArmCycleBound> bounds = gInitialArmCycleBounds(config, true);
        for (const TzMachineArm& arm : config.arms) {
            if (!arm.qAvailable) continue;
            TzArmSlot slot;
            slot.config = &config;
            slot.arm = &arm;
            slot.machineOrdinal = machineOrdinal;
            slot.armClass =
                armClasses.emplace(gSchedulerLayoutCacheKey(problem, arm.armSpec, {}, {}), armClasses.size())
                    .first->second;
            const auto bound = std::find_if(bounds.begin(), bounds.end(),
                                            [&](const TzArmCycleBound& b) { return b.armId == arm.armId; });
            if (bound == bounds.end()) throw std::logic_error("an available arm has no cycle bound");
            slot.cycleCount = bound->cycleLimit;
            slot.freeCycleCount =
                slot.cycleCount - gStoppedCycles(problem, config.date, config.machineId, arm.armId, slot.cycleCount);
            slots.push_back(slot);
        }
    }
    // Stable: among equals, configuration order and then arm order stay.
    for (auto& [date, slots] : slotsByDate) {
        std::stable_sort(slots.begin(), slots.end(), [](const TzArmSlot& a, const TzArmSlot& b) {
            if (a.freeCycleCount != b.freeCycleCount) return a.freeCycleCount > b.freeCycleCount;
            return a.arm->qLayoutCapable && !b.arm->qLayoutCapable;
        });
        dayMap.days.push_back(TzDay{date, std::move(slots)});
    }
    dayMap.armClassCount = armClasses.size();
    return dayMap;
}

std::int64_t gSaturatingSum(std::int64_t a, std::int64_t b) { return std::min(a + b, kMaxStartByStarts); }

// The starts the mold makes in a day of `cycles` cycles.
std::int64_t gDayRate(std::int64_t cycles, std::int32_t partsPerCycle) {
    if (partsPerCycle != 0 && cycles > kMaxStartByStarts / partsPerCycle) return kMaxStartByStarts;
    return std::min(cycles * partsPerCycle, kMaxStartByStarts);
}

// The starts a mold makes on one date, for jobs that may use the same machines.
struct TzDayRate {
    std::int64_t starts = -1;  // -1: not worked out yet
    bool qFitAssumed = false;
};

// Jobs of one mold allowed on the same machines make the same starts on a date where no copy
// is mounted, so their walks share the figures of that date.
using TzRateGroupKey = std::pair<std::wstring, std::vector<bool>>;

// What one call learns once and shares among its jobs.
struct TzStartByCall {
    const TzProblem& problem;
    TzDayMap dayMap;
    std::map<std::wstring, TzMoldFacts> moldFacts;
    std::optional<TzMountedStretches> mounted;  // made at the first date that asks
    std::map<TzRateGroupKey, std::vector<TzDayRate>> ratesByGroup;
};

TzMoldFacts& gMoldFacts(TzStartByCall& call, const std::wstring& moldId) {
    const auto [entry, qNew] = call.moldFacts.try_emplace(moldId);
    if (qNew) {
        entry->second.eligibleOnMachine.assign(call.dayMap.machineIds.size(), -1);
        entry->second.capacityOfArmClass.resize(call.dayMap.armClassCount);
    }
    return entry->second;
}

// Where the lines put each copy, at the dates of the day map: worked out over the lines once, or,
// for lines that only a fold tells, by folding them up to each date.
TzMountedStretches gDayMapStretches(const TzProblem& problem, const TzDayMap& dayMap) {
    if (std::optional<TzMountedStretches> stretches = gMountedStretches(problem)) return std::move(*stretches);
    TzMountedStretches stretches;
    const std::vector<TzDay>& days = dayMap.days;
    for (std::size_t k = 0; k < days.size(); ++k) {
        const std::wstring until = k + 1 < days.size() ? days[k + 1].date : std::wstring{};
        std::set<std::wstring> placed;
        for (const auto& [carrier, opening] : gMoldCopyOpenings(problem, days[k].date, false).carriers) {
            for (const TzMoldCopy& copy : opening.mountedCopies)
                if (placed.insert(copy.instanceId).second)
                    stretches[copy.instanceId].push_back({days[k].date, until, carrier});
        }
    }
    return stretches;
}

TzMountedCopies gMountedCopies(TzStartByCall& call, std::size_t dayIndex) {
    if (call.problem.moldCopyLocations.moldCopiesLines.empty()) return {};
    if (!call.mounted) call.mounted = gDayMapStretches(call.problem, call.dayMap);
    return {&*call.mounted, &call.dayMap.days.at(dayIndex).date};
}

bool qEligible(const TzStartByCall& call, TzMoldFacts& facts, const std::wstring& moldId, const TzArmSlot& slot) {
    std::int8_t& known = facts.eligibleOnMachine[slot.machineOrdinal];
    if (known < 0) known = qMoldEligibleForMachine(call.problem, moldId, slot.config->machineId) ? 1 : 0;
    return known == 1;
}

std::int32_t gCapacity(const TzStartByCall& call, TzMoldFacts& facts, const TqMold& mold, const TzArmSlot& slot,
                       std::int32_t availableCount) {
    if (!slot.arm->qLayoutCapable) return availableCount;
    std::optional<std::int32_t>& capacity = facts.capacityOfArmClass[slot.armClass];
    if (!capacity) capacity = gArmCopyCapacity(call.problem, slot.arm->armSpec, mold, availableCount);
    return *capacity;
}

// One job's walk: its mold, its available copies in their current order, and where it may run.
struct TzJobWalk {
    const TzJob& job;
    const TqMold& mold;
    std::vector<std::wstring> copies;
    TzMoldFacts& facts;
    std::vector<bool> allowedMachine;               // by machine ordinal
    std::vector<TzDayRate>* sharedRates = nullptr;  // by day index
};

// The starts the job's mold makes on one date, saturating.
std::int64_t gWalkDayStarts(TzStartByCall& call, TzJobWalk& walk, const TzMountedCopies& mounted,
                            const std::vector<TzArmSlot>& slots, bool& qFitAssumed) {
    std::vector<std::wstring>& copies = walk.copies;
    // Copies already mounted somewhere go last, so that free copies are placed first.
    std::stable_partition(copies.begin(), copies.end(),
                          [&](const std::wstring& copy) { return !mounted.qMounted(copy); });
    const auto availableCount = static_cast<std::int32_t>(copies.size());
    std::int32_t used = 0;
    std::int64_t cycles = 0;
    for (const TzArmSlot& slot : slots) {
        if (!qEligible(call, walk.facts, walk.job.moldId, slot) || !walk.allowedMachine[slot.machineOrdinal]) continue;
        const std::int32_t n =
            std::min(gCapacity(call, walk.facts, walk.mold, slot, availableCount), availableCount - used);
        if (n < 1) continue;
        for (std::int32_t k = used; k < used + n; ++k) {
            // A copy mounted on another carrier stays there today; any other copy runs every
            // free cycle of the slot.
            const TzCarrierKey* where = mounted.gCarrier(copies[static_cast<std::size_t>(k)]);
            const bool qElsewhere =
                where != nullptr && (where->first != slot.config->machineId || where->second != slot.arm->armId);
            if (!qElsewhere) cycles = gSaturatingSum(cycles, slot.freeCycleCount);
        }
        used += n;
        if (!slot.arm->qLayoutCapable) qFitAssumed = true;
    }
    return gDayRate(cycles, walk.mold.partsPerCycle);
}

// With none of the job's copies mounted on the date, the copies keep their order and none is
// held elsewhere, so the figures depend on the mold and the allowed machines only and are
// worked out once.
std::int64_t gDayStarts(TzStartByCall& call, TzJobWalk& walk, std::size_t dayIndex, bool& qFitAssumed) {
    const TzMountedCopies mounted = gMountedCopies(call, dayIndex);
    const std::vector<TzArmSlot>& slots = call.dayMap.days[dayIndex].slots;
    const bool qCopyMounted =
        mounted.stretches != nullptr && std::any_of(walk.copies.begin(), walk.copies.end(),
                                                    [&](const std::wstring& copy) { return mounted.qMounted(copy); });
    if (qCopyMounted) return gWalkDayStarts(call, walk, mounted, slots, qFitAssumed);
    TzDayRate& shared = walk.sharedRates->at(dayIndex);
    if (shared.starts < 0) shared.starts = gWalkDayStarts(call, walk, mounted, slots, shared.qFitAssumed);
    if (shared.qFitAssumed) qFitAssumed = true;
    return shared.starts;
}

// The walk visits the dates after `notBefore` only: dates on or before it are left out, which
// leaves a record whose start-by date (when set) is the one the whole walk gives, and only that.
std::optional<TzJobStartBy> gJobStartBy(TzStartByCall& call, const TzJob& job, const std::wstring& notBefore = {}) {
    if (job.targetToMakeGoodQty < 1) return std::nullopt;
    const TqMoldManager& molds = call.problem.factory.moldManager;
    const TqMold* mold = molds.gMoldByMoldId(job.moldId);
    if (mold == nullptr) throw std::logic_error("a job of a valid problem names an unknown mold");
    TzJobStartBy record;
    record.ownerId = job.jobId;
    record.plannedStartsQty =
        gStartsToReachGood(job.targetToMakeGoodQty, mold->qYieldStated ? mold->yieldGoodTenths : 1000);
    if (record.plannedStartsQty < 1) return std::nullopt;

    TzJobWalk walk{job, *mold, {}, gMoldFacts(call, job.moldId), {}};
    // The available copies, by instance id; their count is the mold manager's available count.
    for (const int index : molds.giTqMoldsByMoldId(job.moldId)) {
        if (molds[index].qAvailable) walk.copies.push_back(molds[index].instanceId);
    }
    std::sort(walk.copies.begin(), walk.copies.end());
    const std::vector<std::wstring>& machineIds = call.dayMap.machineIds;
    walk.allowedMachine.assign(machineIds.size(), true);
    if (job.qAllowedMachineIds) {
        for (std::size_t i = 0; i < machineIds.size(); ++i)
            walk.allowedMachine[i] = qJobAllowedOnMachine(job, machineIds[i]);
    }

    const std::vector<TzDay>& days = call.dayMap.days;
    std::vector<TzDayRate>& rates = call.ratesByGroup[TzRateGroupKey{job.moldId, walk.allowedMachine}];
    if (rates.empty()) rates.resize(days.size());
    walk.sharedRates = &rates;

    std::int64_t covered = 0;
    const auto pastDue = std::upper_bound(days.begin(), days.end(), job.dueDate,
                                          [](const std::wstring& date, const TzDay& day) { return date < day.date; });
    for (auto dayIndex = static_cast<std::size_t>(pastDue - days.begin());
         dayIndex > 0 && covered < record.plannedStartsQty;) {
        --dayIndex;
        const std::wstring& date = days[dayIndex].date;
        if (date <= notBefore) break;
        const std::int64_t rate = gDayStarts(call, walk, dayIndex, record.qFitAssumed);
        record.peakDailyStartsQty = std::max(record.peakDailyStartsQty, rate);
        if (rate >= 1) record.firstRunDate = date;
        const std::int64_t reached = covered + rate;
        covered = std::min(reached, kMaxStartByStarts);
        if (reached >= record.plannedStartsQty) {
            record.startByDate = date;
            record.firstRunDate.clear();
        }
    }
    record.shortStartsQty = std::max<std::int64_t>(record.plannedStartsQty - covered, 0);
    return record;
}

// What a call shares among its jobs; none for a problem that does not validate. The report is
// arithmetic over day rates (64-bit, saturating), so a day is not held to the slot bound here.
std::optional<TzStartByCall> gValidatedCall(const TzProblem& problem) {
    std::vector<TzDiagnostic> diagnostics;
    if (!qValidateProblem(problem, diagnostics, TzValidationUse::RatesOnly)) return std::nullopt;
    TzStartByCall call{problem, gDayMap(problem), {}, {}, {}};
    return call;
}

}  // namespace

std::int32_t gArmCopyCapacity(const TzProblem& problem, const TqArmSpec& armSpec, const TqMold& mold,
                              std::int32_t availableCount) {
    // A count above what the arm can hold at all never fits whole: the search starts below it,
    // so that a mold of many copies costs a few small questions rather than one per copy.
    std::int32_t top = availableCount;
    if (const std::optional<std::int32_t> bound = gArmCopyBound(armSpec, mold)) top = std::min(top, *bound);
    std::int32_t best = 0;
    for (std::int32_t n = top; n > best; --n) {
        const TqLayoutResult whole = gCheckSchedulerEmptyArmLoad(problem, armSpec, {mold}, {n});
        if (whole.feasible && whole.placedCount >= n) return n;
        const std::int32_t placed = whole.placedCount;
        if (placed > best && placed < n) {
            const TqLayoutResult partial = gCheckSchedulerSingleMoldPartialArmLoad(problem, armSpec, mold, placed, whole);
            if (partial.feasible && partial.placedCount >= placed) best = placed;
        }
    }
    return best;
}

std::vector<TzJobStartBy> gJobStartByDays(const TzProblem& problem) {
    std::optional<TzStartByCall> call = gValidatedCall(problem);
    if (!call) return {};
    std::vector<TzJobStartBy> records;
    for (const TzJob& job : problem.jobs) {
        if (std::optional<TzJobStartBy> record = gJobStartBy(*call, job)) records.push_back(std::move(*record));
    }
    return records;
}

std::set<std::wstring> gOwnersStartingAfter(const TzProblem& problem, const std::wstring& date) {
    std::optional<TzStartByCall> call = gValidatedCall(problem);
    if (!call) return {};
    std::set<std::wstring> owners;
    for (const TzJob& job : problem.jobs) {
        // A start-by day is never after the due date.
        if (job.dueDate <= date) continue;
        const std::optional<TzJobStartBy> record = gJobStartBy(*call, job, date);
        if (record && !record->startByDate.empty()) owners.insert(record->ownerId);
    }
    return owners;
}
