/*
 * Turns a machine-day candidate into the arm-day counts of its score. The cycle slots are spread
 * into one arm schedule per available arm, the schedules are read back as day plans, and the plans
 * are added up. oRefreshArmDayMetrics drives the whole path and is the step that zeroes the
 * counts; oAddArmDayBlockScoreFields only adds, so calling it alone on a score twice would count a
 * plan twice.
 */
#include "scheduler/solve/arm_day_plans.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "scheduler/edits/arm_schedule_sequences.h"

namespace {

// The arm's load in the slot, if the slot is given and holds one.
const TzArmLoad* gArmLoadOfSlot(const TzCycleSlot* slot, const std::wstring& armId) {
    if (slot == nullptr) return nullptr;
    for (const TzArmLoad& load : slot->armLoads)
        if (load.armId == armId) return &load;
    return nullptr;
}

std::int32_t gArmCycleCount(const TzMachineDayConfig& config, const TzMachineDayCand& cand, const std::wstring& armId) {
    for (const TzArmCycleBound& bound : cand.armCycleBounds)
        if (bound.armId == armId) return bound.cycleLimit;
    return config.cycleSlotCount;
}

}  // namespace

void oAddArmCycleLoads(TzArmSchedule& schedule, const std::vector<TzCycleSlot>& cycleSlots, const std::wstring& date,
                       std::int32_t cycleCount) {
    // The first slot of each cycle, found once: looking it up cycle by cycle grew with the square
    // of a day's cycles.
    std::vector<const TzCycleSlot*> slotOfCycle(static_cast<std::size_t>(std::max(cycleCount, 0)) + 1, nullptr);
    for (const TzCycleSlot& slot : cycleSlots) {
        // The range test also guards the index below: slotOfCycle has cycleCount + 1 places, with
        // place 0 unused.
        if (slot.cycleIndex < 1 || slot.cycleIndex > cycleCount) continue;
        const TzCycleSlot*& first = slotOfCycle[static_cast<std::size_t>(slot.cycleIndex)];
        if (first == nullptr) first = &slot;
    }
    for (std::int32_t cycle = 1; cycle <= cycleCount; ++cycle) {
        TzArmCycleLoad& entry = schedule.cycleLoadSeq.emplace_back();
        entry.date = date;
        entry.cycleIndex = cycle;
        // Only the first slot of the cycle is consulted. If it holds no load for the arm the entry
        // stays empty, even when a later slot with the same index has one.
        if (const TzArmLoad* load = gArmLoadOfSlot(slotOfCycle[static_cast<std::size_t>(cycle)], schedule.armId))
            entry.armLoad = *load;
        // The copied load replaces the whole armLoad, so the arm reference and id must be set
        // after it; an empty entry gets them too.
        entry.armLoad.arm = schedule.arm;
        entry.armLoad.armId = schedule.armId;
        entry.layoutRecordKey = entry.armLoad.layoutRecordKey;
    }
}

std::vector<TzArmDayPlan> gArmDayPlans(const TzMachineDayConfig& config, const TzMachineDayCand& cand) {
    std::vector<TzArmDayPlan> plans;
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        TzArmSchedule schedule;
        schedule.arm = arm.armRef;
        schedule.machineId = cand.machineId;
        schedule.armId = arm.armId;
        oAddArmCycleLoads(schedule, cand.cycleSlots, cand.date, gArmCycleCount(config, cand, arm.armId));
        for (TzArmDayPlan& plan : gArmDayPlanSeq(schedule)) plans.push_back(std::move(plan));
    }
    return plans;
}

void oAddArmDayBlockScoreFields(TzScore& score, const TzArmDayPlan& plan) {
    if (plan.usedCycleSlotCount >= 1) ++score.openedArmDayCount;
    if (!plan.endingMoldQtys.empty()) ++score.carryOutArmDayCount;
    // A stable day has a load in each cycle and a single run; one empty cycle or one change of
    // load is enough to lose it.
    if (plan.cycleSlotCount >= 1 && plan.usedCycleSlotCount == plan.cycleSlotCount && plan.runSegments.size() == 1)
        ++score.stableArmDayCount;
    // A load that comes back after another costs a second set-up of the same plate.
    std::map<std::wstring, std::int32_t> runsByKey;
    for (const TzArmRunSegment& run : plan.runSegments) ++runsByKey[gLoadKey(run.moldQtys)];
    // Runs A, B, A give A two runs and add 1; a third return of A would make it 2. Runs with an
    // empty key do not count.
    for (const auto& [key, runs] : runsByKey)
        if (!key.empty() && runs >= 2) score.fragmentedArmRunCount += runs - 1;
}

void oRefreshArmDayMetrics(TzScore& score, const TzMachineDayConfig& config, const TzMachineDayCand& cand) {
    score.availableArmSlotCount = 0;
    score.emptyArmSlotCount = 0;
    score.openedArmDayCount = 0;
    score.armRunSegmentCount = 0;
    score.stableArmDayCount = 0;
    score.fragmentedArmRunCount = 0;
    score.carryOutArmDayCount = 0;
    for (const TzArmDayPlan& plan : gArmDayPlans(config, cand)) {
        score.availableArmSlotCount += plan.cycleSlotCount;
        score.emptyArmSlotCount += plan.emptyCycleSlotCount;
        score.armRunSegmentCount += static_cast<std::int32_t>(plan.runSegments.size());
        oAddArmDayBlockScoreFields(score, plan);
    }
    // Comes last, after the slot counts have their new totals.
    oRefreshArmSlotUtilizationPct(score);
}
