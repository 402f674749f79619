/*
 * Writes or compares the two signatures of a state, day by day. The trade-off text is the figures
 * followed by one part per machine day; the load text is the day parts alone. The comparisons take
 * the day half from the machine-day lists themselves, so a caller has to write only the figures
 * beforehand.
 */
#include "scheduler/solve/whole_schedule_signatures.h"


std::wstring gWholeScheduleTradeoffFigures(const TzWholeScheduleState& state) {
    const TzScore& score = state.score;
    // Each number follows its own label, so neighbouring figures cannot run together: 1 and 23
    // give req:1|total:23, where bare digits would also fit 12 and 3.
    std::wstring text = L"req:" + std::to_wstring(score.requiredDemandCoveredGoodQty);
    text += L"|total:" + std::to_wstring(score.totalDemandCoveredGoodQty);
    text += L"|open:" + std::to_wstring(state.machineDays.size());
    text += L"|lateReq:" + std::to_wstring(score.lateRequiredDemandGoodQty);
    text += L"|lateDef:" + std::to_wstring(score.lateDeferrableDemandGoodQty);
    text += L"|changes:" + std::to_wstring(score.moldChangeoverCount);
    text += L"|setup:" + std::to_wstring(score.setupPersistenceCount);
    text += L"|util:" + std::to_wstring(score.armSlotUtilizationPct);
    return text;
}

std::wstring gWholeScheduleTradeoffSignature(const TzWholeScheduleState& state) {
    std::wstring text = gWholeScheduleTradeoffFigures(state);
    for (const TzMachineDay& day : state.machineDays) oAppendDayTradeoffPart(text, day);
    return text;
}

bool qSameWholeScheduleTradeoff(const TzWholeScheduleState& a, const std::wstring& figuresA,
                                const TzWholeScheduleState& b, const std::wstring& figuresB) {
    // The figures end in a number and every day's part starts with a bar, so the texts are
    // equal exactly when both halves are.
    return figuresA == figuresB && a.machineDays.qSameTradeoffDays(b.machineDays);
}

bool qSameWholeScheduleLoads(const TzWholeScheduleState& a, const TzWholeScheduleState& b) {
    return a.machineDays.qSameLoadSignature(b.machineDays);
}

// This form and the next use the same appender in list order, so a vector and a list of the same
// days give equal texts.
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
