/*
 * Rescores a candidate from its own views rather than adjusting old totals: each group of fields
 * is set to zero and then summed again. The full refresh counts cycles and loads, takes the demand
 * fields from the quantities, refreshes each machine day's thermal fields and adds them up, then
 * walks the arm schedules for slots, runs, load blocks and setups. The scope refresh reuses the
 * counting and demand steps for a given set of days. Both finish by deriving the score value,
 * which has to come after the fields it is worked out from. The views must already match the
 * edited schedule, since nothing here rebuilds them.
 */
#include "scheduler/edits/edited_score_fields.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "scheduler/demand/demand_rollups.h"
#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/edits/arm_setup_walk.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/solve/arm_day_plans.h"
#include "scheduler/timing/load_thermal.h"

namespace {

// Takes the slot total from each day's own cycleSlotCount, not from the number of slots listed. A
// load with no molds does not count: a slot with two loaded arms and one empty one adds 1 to the
// used cycles and 2 to the arm loads.
void oCountCyclesAndLoads(TzScore& score, const std::vector<TzMachineDay>& machineDays) {
    score.cycleSlotCount = 0;
    score.usedCycleSlotCount = 0;
    score.armLoadCount = 0;
    for (const TzMachineDay& day : machineDays) {
        score.cycleSlotCount += day.cycleSlotCount;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            std::int32_t loaded = 0;
            for (const TzArmLoad& load : slot.armLoads)
                if (!load.moldQtys.empty()) ++loaded;
            if (loaded >= 1) ++score.usedCycleSlotCount;
            score.armLoadCount += loaded;
        }
    }
}

// What a day's thermal fields look up, indexed once for all days: a search of the clocks and
// configurations per day grew with the square of the machine days. The first clock of each
// (date, machine id).
struct TzDayThermalSources {
    // Keys are views into the date and machine id strings of the candidate's clocks, and values
    // point at those clocks, so the index holds only while that vector and its strings stay
    // unchanged. The refresh writes nothing but scores while it is in use.
    std::map<std::pair<std::wstring_view, std::wstring_view>, const TzMachineDayClock*> clocks;
    TzMachineDayConfigIndex configs;

    TzDayThermalSources(const TzFactoryScheduleCand& cand, const TzProblem& problem)
        : configs(gMachineDayConfigIndex(problem)) {
        for (const TzMachineDayClock& clock : cand.clocks)
            clocks.emplace(std::pair<std::wstring_view, std::wstring_view>{clock.date, clock.machineId}, &clock);
    }

    // Null when the day has no clock; the caller then treats its idle oven minutes as unknown.
    const TzMachineDayClock* gDayClock(const TzMachineDay& day) const {
        const auto found = clocks.find({day.date, day.machineId});
        return found == clocks.end() ? nullptr : found->second;
    }
};

// The day's own thermal fields; a closed day keeps them at zero and known.
void oRefreshDayThermalFields(TzMachineDay& day, const TzDayThermalSources& sources, const TzProblem& problem) {
    TzScore& fields = day.score;
    fields.overHeatingMinutes = 0;
    fields.idleOvenMinutes = 0;
    fields.qOverHeatingKnown = true;
    fields.qIdleOvenKnown = true;
    if (!day.qOpen) return;
    // A day repeats a handful of loads over its cycles: each is assessed once.
    struct TzAssessed {
        const std::vector<TzMoldQty>* molds;
        bool qKnown;
        std::int64_t minutes;
    };
    // Holds pointers to the loads' mold lists, which stay valid because the day's slots are not
    // changed during the walk. The cache is kept per day, as the assessment also depends on the
    // date and machine.
    std::vector<TzAssessed> assessed;
    for (const TzCycleSlot& slot : day.cycleSlots) {
        for (const TzArmLoad& load : slot.armLoads) {
            auto seen = std::find_if(assessed.begin(), assessed.end(),
                                     [&](const TzAssessed& a) { return qSameThermalLoad(*a.molds, load.moldQtys); });
            if (seen == assessed.end()) {
                const TzLoadThermalAssessment assessment =
                    gAssessLoadThermalWindows(problem, day.machineId, load.moldQtys, day.date, &sources.configs);
                seen = assessed.insert(assessed.end(), {&load.moldQtys, assessment.qOverHeatingKnown,
                                                        assessment.overHeatingMinutes});
            }
            // Minutes are added for every occurrence, though assessed once: a load of 5 minutes
            // repeated over 3 cycles adds 15. One unknown load marks the whole day unknown, while
            // the known minutes still add up beside the flag.
            if (seen->qKnown)
                fields.overHeatingMinutes += seen->minutes;
            else
                fields.qOverHeatingKnown = false;
        }
    }
    // Idle oven minutes are only worth something from a projected clock; an open day without
    // a clock has them unknown.
    const TzMachineDayClock* clock = sources.gDayClock(day);
    fields.qIdleOvenKnown = clock != nullptr && clock->timingState == TzClockTimingState::Projected;
    if (fields.qIdleOvenKnown) fields.idleOvenMinutes = clock->idleOvenMinutes;
}

}  // namespace

// Lists of different length are unequal, and two empty lists are equal. Copy counts are ignored,
// so one copy of a mold matches three copies of it.
bool qSameThermalLoad(const std::vector<TzMoldQty>& a, const std::vector<TzMoldQty>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TzMoldQty& x, const TzMoldQty& y) { return x.moldId == y.moldId; });
}

// Only adds; the caller must have set the fields to zero beforehand.
void oAddArmDayScoreFields(TzScore& score, const TzArmSchedule& schedule) {
    for (const TzArmDayPlan& plan : gArmDayPlanSeq(schedule)) oAddArmDayBlockScoreFields(score, plan);
}

void oRefreshEditedScheduleScopeScoreFields(TzScore& score, const TzProductQuantityMap& quantities,
                                            const std::vector<TzMachineDay>& machineDays) {
    oCountCyclesAndLoads(score, machineDays);
    oQuantityScore(score, quantities);
    oRefreshScoreValueFromFields(score);
}

void oRefreshEditedScheduleScoreFields(TzFactoryScheduleCand& cand, const TzProblem& problem) {
    TzScore& score = cand.score;
    // The loops below accumulate, so without these resets a second refresh of the same candidate
    // would add to the previous totals.
    score.availableArmSlotCount = 0;
    score.usedArmSlotCount = 0;
    score.emptyArmSlotCount = 0;
    score.openedArmDayCount = 0;
    score.armRunSegmentCount = 0;
    score.stableArmDayCount = 0;
    score.fragmentedArmRunCount = 0;
    score.carryOutArmDayCount = 0;
    score.moldChangeoverCount = 0;
    score.setupPersistenceCount = 0;
    oCountCyclesAndLoads(score, cand.machineDays);
    oQuantityScore(score, cand.products);

    score.overHeatingMinutes = 0;
    score.idleOvenMinutes = 0;
    score.qOverHeatingKnown = true;
    score.qIdleOvenKnown = true;
    const TzDayThermalSources sources(cand, problem);
    for (TzMachineDay& day : cand.machineDays) {
        oRefreshDayThermalFields(day, sources, problem);
        score.overHeatingMinutes += day.score.overHeatingMinutes;
        score.idleOvenMinutes += day.score.idleOvenMinutes;
        // A single unknown day makes the candidate's total unknown, and no later day can turn the
        // flag back.
        score.qOverHeatingKnown = score.qOverHeatingKnown && day.score.qOverHeatingKnown;
        score.qIdleOvenKnown = score.qIdleOvenKnown && day.score.qIdleOvenKnown;
    }

    // Built once and shared by the setup walks of all arms.
    const TzOriginTimelineIndex timelines = gOriginTimelineIndex(cand.timelines);
    for (const TzMachineSchedule& machine : cand.machineSchedules) {
        for (const TzArmSchedule& arm : machine.armSchedules) {
            score.availableArmSlotCount += arm.cycleSlotCount;
            score.emptyArmSlotCount += arm.emptyCycleSlotCount;
            score.armRunSegmentCount += arm.runSegmentCount;
            oAddArmDayScoreFields(score, arm);
            const TzArmSetupWalk walk = gArmSetupWalk(arm, timelines);
            score.moldChangeoverCount += static_cast<std::int32_t>(walk.transitions.size());
            score.setupPersistenceCount += walk.setupPersistenceCount;
        }
    }
    oRefreshScoreValueFromFields(score);
}
