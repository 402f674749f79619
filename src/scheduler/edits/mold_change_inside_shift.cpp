/*
 * Reports the plate changes inside a shift that an edit brought about. Every load of the edited
 * candidate is looked up by day, arm and cycle, and the same position is looked up in the
 * candidate before the edit. A reason is added only when the edited side has a change and the two
 * sides differ, so changes that were already there stay silent.
 */
#include "scheduler/edits/mold_change_inside_shift.h"

#include <stdexcept>

#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/arm_cycle_clocks.h"

void oAddMoldChangeInsideShift(TzScheduleEditResult& result, const std::wstring& date, const std::wstring& machineId,
                               const std::wstring& armId, std::int32_t cycle) {
    const std::wstring number = std::to_wstring(cycle);
    oAppendEditReasons(
        result,
        {{L"MOLD_CHANGE_INSIDE_SHIFT",
          gEditSentence(L"{machine} arm {arm} changes its mold plate at cycle {cycle} on {date}, inside a "
                        L"shift; this plant changes plates only at a shift's start.",
                        {{L"{machine}", machineId}, {L"{arm}", armId}, {L"{cycle}", number}, {L"{date}", date}}),
          date + L"|" + machineId + L"|" + armId + L"|" + number,
          {}}});
}

// Each level stops at its first match. A missing day, cycle or arm load gives the default pair,
// while a load that replaces nothing has its own plate key and an empty earlier key.
TzPlateChangePair gPlateChangeAt(const TzProblem& problem, const std::vector<TzMachineDay>& machineDays,
                                 const TzMachineDayConfig& config, const std::wstring& armId, std::int32_t cycle) {
    TzPlateChangePair pair;
    for (const TzMachineDay& day : machineDays) {
        if (day.date != config.date || day.machineId != config.machineId) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != cycle) continue;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId != armId) continue;
                pair.plateKey = gLoadKey(load.moldQtys);
                pair.earlierPlateKey =
                    gPlateReplacedInsideShift(problem, config, day.cycleSlots, armId, cycle, pair.plateKey);
                return pair;
            }
            return pair;
        }
        return pair;
    }
    return pair;
}

void oAddEditedMoldChanges(TzScheduleEditResult& result, const TzProblem& problem,
                           const TzFactoryScheduleCand& unchanged, const TzFactoryScheduleCand& working) {
    for (const TzMachineDay& day : working.machineDays) {
        const TzMachineDayConfig* config = gMachineDayConfig(problem, day.date, day.machineId);
        // A day without a configuration is a broken precondition rather than a refusal of the
        // edit, hence the exception.
        if (config == nullptr)
            throw std::logic_error("mold changes of an edit: no machine-day configuration for an edited machine day");
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                const TzPlateChangePair after =
                    gPlateChangeAt(problem, working.machineDays, *config, load.armId, slot.cycleIndex);
                if (after.earlierPlateKey.empty()) continue;
                // A position that was empty before the edit gives the default pair, so any change
                // found there now counts as new.
                const TzPlateChangePair before =
                    gPlateChangeAt(problem, unchanged.machineDays, *config, load.armId, slot.cycleIndex);
                // Both keys are compared: a change from plate P to Q that stays P to Q is skipped,
                // but P to R at the same cycle is reported.
                if (before == after) continue;
                oAddMoldChangeInsideShift(result, day.date, day.machineId, load.armId, slot.cycleIndex);
            }
        }
    }
}
