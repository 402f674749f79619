#include "scheduler/solve/whole_schedule_signatures.h"

#include "scheduler/plans/log_facts.h"
#include "scheduler/solve/beam_order.h"

std::wstring gWholeScheduleTradeoffSignature(const TzWholeScheduleState& state) {
    const TzScore& score = state.score;
    std::wstring text = L"req:" + std::to_wstring(score.requiredDemandCoveredGoodQty);
    text += L"|total:" + std::to_wstring(score.totalDemandCoveredGoodQty);
    text += L"|open:" + std::to_wstring(state.machineDays.size());
    text += L"|lateReq:" + std::to_wstring(score.lateRequiredDemandGoodQty);
    text += L"|lateDef:" + std::to_wstring(score.lateDeferrableDemandGoodQty);
    text += L"|changes:" + std::to_wstring(score.moldChangeoverCount);
    text += L"|setup:" + std::to_wstring(score.setupPersistenceCount);
    text += L"|util:" + std::to_wstring(score.armSlotUtilizationPct);
    for (const TzMachineDay& day : state.machineDays) {
        text += L'|';
        text += day.date;
        text += L':';
        text += day.machineId;
    }
    return text;
}

void oAppendDayLoadSignature(std::wstring& text, const TzMachineDay& day) {
    text += day.date;
    text += L'|';
    text += day.machineId;
    text += L':';
    for (const TzCycleSlot& slot : day.cycleSlots) oAppendCycleSlotLoads(text, slot);
    for (const TzArmCycleBound& bound : day.armCycleBounds) {
        text += bound.armId;
        text += L':';
        text += std::to_wstring(bound.cycleLimit);
        text += L';';
    }
    for (const TzCrewRelease& release : day.crewReleases) {
        text += L'|';
        text += gCrewReleaseKey(release);
    }
    text += L'\n';
}

std::wstring gWholeScheduleLoadSignature(const std::vector<TzMachineDay>& machineDays) {
    std::wstring text;
    for (const TzMachineDay& day : machineDays) oAppendDayLoadSignature(text, day);
    return text;
}

std::wstring gWholeScheduleLoadSignature(const TzMachineDayList& machineDays) {
    std::wstring text;
    for (const TzMachineDay& day : machineDays) oAppendDayLoadSignature(text, day);
    return text;
}
