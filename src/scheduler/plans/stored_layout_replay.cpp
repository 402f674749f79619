/*
 * Turns checked stored loads into arm loads of a candidate, either bare or with a layout record
 * beside them. Both routes reserve room first and then append through gStoredArmLoad, which makes
 * the machine day and cycle slot when they are missing. One TzStoredPlacementIndex per pass serves
 * the lookups and follows the day list as it grows. The replay also remembers the last load it
 * placed, so the order of the loads decides which of them may continue earlier poses.
 */
#include "scheduler/plans/stored_layout_replay.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "foundation/decimal_text.h"
#include "scheduler/edits/manual_edit.h"
#include "scheduler/plans/dispatched_positions.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/schedule_check.h"

namespace {

// The address of the returned configuration is the key of the day index, so callers hand it on by
// reference; a copy would never be found there.
const TzMachineDayConfig& gStoredLoadConfig(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                            const TzStoredPlacementIndex* index) {
    const TzMachineDayConfig* config =
        gMachineDayConfig(problem, index == nullptr ? nullptr : &index->configs, load.date, load.machineId);
    if (config == nullptr) throw std::logic_error("a checked stored load names a machine day the problem lacks");
    return *config;
}

// The first machine day of the candidate with the load's date and machine, or the end.
std::vector<TzMachineDay>::iterator gStoredLoadDay(TzFactoryScheduleCand& candidate, const TzStoredPlanLoadEntry& load,
                                                   const TzMachineDayConfig& config, TzStoredPlacementIndex* index) {
    std::vector<TzMachineDay>& days = candidate.machineDays;
    const auto qLoadDay = [&](const TzMachineDay& d) { return d.date == load.date && d.machineId == load.machineId; };
    if (index == nullptr) return std::find_if(days.begin(), days.end(), qLoadDay);
    // Fewer days than were indexed means the recorded places may be stale, so the index starts
    // over. With five days indexed and two left, places 0 and 1 are read again; with three indexed
    // and five present, only places 3 and 4 are added.
    if (days.size() < index->indexedDays) {
        index->days.clear();
        index->indexedDays = 0;
    }
    for (; index->indexedDays < days.size(); ++index->indexedDays) {
        const TzMachineDay& day = days[index->indexedDays];
        // emplace keeps an entry already there, so a configuration with two days in the candidate
        // leads to the first of them, as the plain search does. A day without a configuration
        // counts as indexed but gets no entry.
        if (const TzMachineDayConfig* dayConfig = gIndexedMachineDayConfig(index->configs, day.date, day.machineId))
            index->days.emplace(dayConfig, index->indexedDays);
    }
    const auto found = index->days.find(&config);
    if (found == index->days.end()) return days.end();
    const auto day = days.begin() + static_cast<std::ptrdiff_t>(found->second);
    // The size test above cannot see days that were replaced while the count stayed the same or
    // grew. Comparing date and machine again keeps a load from landing on the wrong day.
    if (!qLoadDay(*day)) throw std::logic_error("a stored placement index no longer matches its candidate");
    return day;
}

const TzMachineArm& gStoredLoadArm(const TzMachineDayConfig& config, const TzStoredPlanLoadEntry& load) {
    const auto arm = std::find_if(config.arms.begin(), config.arms.end(),
                                  [&](const TzMachineArm& a) { return a.armId == load.armId; });
    if (arm == config.arms.end()) throw std::logic_error("a checked stored load names an arm its day lacks");
    return *arm;
}

bool qStoredLoadsShareMold(const std::vector<TzMoldQty>& a, const std::vector<TzMoldQty>& b) {
    return std::any_of(a.begin(), a.end(), [&](const TzMoldQty& x) {
        return std::any_of(b.begin(), b.end(), [&](const TzMoldQty& y) { return x.moldId == y.moldId; });
    });
}

// The cached answer of the load's question, solved on a miss.
const std::shared_ptr<const TqLayoutResult>& gStoredLoadLayout(TzResult& result, TzStoredLayoutCache& cache,
                                                               const TzProblem& problem, const TqArmSpec& armSpec,
                                                               const std::vector<TqMold>& molds,
                                                               const std::vector<std::int32_t>& counts) {
    // An answer that does not fit is cached like any other, so a later pass with the same cache
    // does not solve it again. The returned reference is to the pointer held in the map, which
    // stays valid when further answers are inserted.
    const std::wstring key = gSchedulerLayoutCacheKey(problem, armSpec, molds, counts);
    auto found = cache.find(key);
    if (found == cache.end()) {
        ++result.independentLayoutSolves;
        auto solved = std::make_shared<const TqLayoutResult>(gSolveSchedulerLayout(problem, armSpec, molds, counts));
        found = cache.emplace(key, std::move(solved)).first;
    }
    return found->second;
}

// Room for the machine days the loads make and, with `qLayouts`, for the layout records of the
// loads on arms with layout geometry: a plan of one load on each of many machine days grew both
// lists by doubling, and the candidate keeps the room as long as it lives. A load that fails
// its layout refuses the plan or repeats the pass, so the room is that of the records made.
void oReserveStoredPlacement(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                             const std::vector<TzStoredPlanLoadEntry>& loads, TzStoredPlacementIndex& index,
                             bool qLayouts) {
    // Collected by configuration address, so several loads on one missing day count once. With two
    // loads on a new day and one on a day already there, room is made for one more day.
    std::unordered_set<const TzMachineDayConfig*> madeDays;
    std::size_t layouts = 0;
    for (const TzStoredPlanLoadEntry& load : loads) {
        const TzMachineDayConfig& config = gStoredLoadConfig(problem, load, &index);
        if (qLayouts && gStoredLoadArm(config, load).qLayoutCapable) ++layouts;
        if (gStoredLoadDay(candidate, load, config, &index) == candidate.machineDays.end()) madeDays.insert(&config);
    }
    candidate.machineDays.reserve(candidate.machineDays.size() + madeDays.size());
    if (qLayouts) candidate.armCycleLayouts.reserve(candidate.armCycleLayouts.size() + layouts);
}

}  // namespace

// Returns a reference into the slot's arm loads, which a later append to the same slot may move,
// so the caller finishes with it before placing the next load. No arm load of the same arm is
// looked for: a second load at one position would be added beside the first, so duplicates have to
// be refused beforehand.
TzArmLoad& gStoredArmLoad(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                          TzStoredPlacementIndex* index) {
    const TzMachineDayConfig& config = gStoredLoadConfig(problem, load, index);
    const TzMachineArm& arm = gStoredLoadArm(config, load);
    auto day = gStoredLoadDay(candidate, load, config, index);
    if (day == candidate.machineDays.end()) {
        TzMachineDay made;
        // Written into room made for it: a sum of its pieces grew it by doubling, and every
        // stored day keeps its id as long as the candidate lives.
        constexpr std::wstring_view kStored = L"|stored";
        made.machineDayId.reserve(load.date.size() + 1 + load.machineId.size() + kStored.size());
        made.machineDayId.append(load.date).append(1, L'|').append(load.machineId).append(kStored);
        made.date = load.date;
        made.machineId = load.machineId;
        made.qOpen = config.qAvailable;
        made.cycleSlotCount = config.cycleSlotCount;
        made.armCycleBounds = gInitialArmCycleBounds(config, false);
        candidate.machineDays.push_back(std::move(made));
        // The append may have moved the list, so the iterator is taken anew. The index needs no
        // entry here, since its next lookup reads the days added since the last one.
        day = candidate.machineDays.end() - 1;
    }
    auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                             [&](const TzCycleSlot& s) { return s.cycleIndex == load.cycleIndex; });
    if (slot == day->cycleSlots.end()) {
        day->cycleSlots.push_back({load.cycleIndex, {}});
        slot = day->cycleSlots.end() - 1;
    }
    TzArmLoad armLoad;
    armLoad.arm = arm.armRef;
    armLoad.armId = load.armId;
    armLoad.moldQtys = load.molds;
    armLoad.products = load.products;
    slot->armLoads.push_back(std::move(armLoad));
    return slot->armLoads.back();
}

void oPlaceStoredArmLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const std::vector<TzStoredPlanLoadEntry>& loads) {
    TzStoredPlacementIndex index(problem);
    oReserveStoredPlacement(candidate, problem, loads, index, false);
    for (const TzStoredPlanLoadEntry& load : loads) gStoredArmLoad(candidate, problem, load, &index);
}

bool qReplayStoredLayouts(TzResult& result, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                          const std::vector<TzStoredPlanLoadEntry>& loads,
                          const std::vector<TzProductionLogLine>& protection, bool qTakeOff,
                          TzStoredLayoutCache& cache) {
    candidate.machineDays.clear();
    TzAvailableCopyCounts copyCounts{&problem.factory.moldManager, {}};
    TzStoredPlacementIndex index(problem);
    oReserveStoredPlacement(candidate, problem, loads, index, true);
    // The last load that was placed, with or without a layout. A load taken off does not replace
    // it: if cycle 2 of cycles 1, 2 and 3 comes off, cycle 3 is compared with cycle 1, is not the
    // next cycle, and keeps its independent layout.
    const TzStoredPlanLoadEntry* previous = nullptr;
    for (const TzStoredPlanLoadEntry& load : loads) {
        const TzMachineArm& arm = gStoredLoadArm(gStoredLoadConfig(problem, load, &index), load);
        if (!arm.qLayoutCapable) {
            // The solver plans arms without layout geometry without a layout ("abstract_only"),
            // so their stored loads come back the same way; asking the layout input of them
            // would refuse every plan the solver made on such an arm.
            gStoredArmLoad(candidate, problem, load, &index);
            previous = &load;
            continue;
        }
        const TqArmSpec& armSpec = arm.armSpec;
        const TzManualEdit edit{L"stored", load.date, load.machineId, load.cycleIndex, load.armId, load.molds};
        std::vector<TqMold> molds;
        std::vector<std::int32_t> counts;
        std::vector<TzDiagnostic> diagnostics;
        bool refused = false;
        std::optional<TzStoredPlanRejection> failure;
        if (!qBuildManualEditLayoutInput(molds, counts, problem, edit, diagnostics, refused, &copyCounts,
                                         &index.configs)) {
            if (diagnostics.empty()) throw std::logic_error("a checked stored load has no layout input");
            failure = gStoredPlanRejection(load, diagnostics.back().code, diagnostics.back().message);
        } else {
            TzArmCycleLayout record;
            record.layoutResult = gStoredLoadLayout(result, cache, problem, armSpec, molds, counts);
            const TqLayoutResult& layout = *record.layoutResult;
            if (!layout.feasible || !layout.clearanceMetrics.qMeetsHardMinimum ||
                layout.placedCount != layout.requestedCount) {
                failure = gStoredPlanRejection(load, L"SCHEDULE_CHECK_LAYOUT_FAILED",
                                               L"The stored mold group does not fit on its arm.");
            } else {
                // The number is the length of the list plus one: 1 for an empty list, 3 after two
                // records. Loads that fail or have no layout geometry use up no number.
                record.layoutRecordKey =
                    L"stored-layout-" + gDecimalText(static_cast<std::int64_t>(candidate.armCycleLayouts.size()) + 1);
                record.moldQtys = load.molds;
                // When this test passes, the last record in armCycleLayouts belongs to `previous`:
                // a load with a layout sets both together, and a load on an arm without layout
                // geometry cannot match, because the current arm has it. Poses are therefore
                // continued only if the cycles of one arm arrive next to each other. The cycle sum
                // is taken in 64 bits so that a high index cannot overflow.
                if (previous != nullptr && previous->date == load.date && previous->machineId == load.machineId &&
                    previous->armId == load.armId && std::int64_t{previous->cycleIndex} + 1 == load.cycleIndex &&
                    qStoredLoadsShareMold(previous->molds, load.molds)) {
                    ++result.constrainedLayoutSolves;
                    // A continued answer is the record's own; the cached one stays as it was.
                    TqLayoutResult continued = layout;
                    // When the bridge declines, the record keeps the independent answer, and the
                    // attempt has been counted all the same.
                    if (qApplySchedulerContinuityLayout(continued, problem, armSpec, load.molds,
                                                        *candidate.armCycleLayouts.back().layoutResult,
                                                        previous->molds))
                        record.layoutResult = std::make_shared<const TqLayoutResult>(std::move(continued));
                }
                // Placed only once the layout has passed, so a load that is taken off leaves no
                // empty machine day or slot behind.
                TzArmLoad& armLoad = gStoredArmLoad(candidate, problem, load, &index);
                armLoad.layoutRecordKey = record.layoutRecordKey;
                record.arm = armLoad.arm;
                record.date = load.date;
                record.cycleIndex = load.cycleIndex;
                candidate.armCycleLayouts.push_back(std::move(record));
                previous = &load;
                continue;
            }
        }
        // Both ways of placing a load continue the loop, so `failure` is set from here on. A
        // refusal returns at once, with the loads placed before it still in the candidate.
        if (!qTakeOff || qStoredLoadProtected(protection, load)) {
            oRefuseStoredPlan(result, *failure, nullptr, protection);
            return false;
        }
        TzTakenOffEntry entry;
        static_cast<TzStoredPlanRejection&>(entry) = *failure;
        entry.molds = load.molds;
        result.takenOff.push_back(std::move(entry));
    }
    return true;
}
