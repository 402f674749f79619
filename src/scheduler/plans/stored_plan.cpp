/*
 * Copies what a candidate schedule decided into a flat plan and, separately, moves a problem's
 * window to given dates, pulling the due dates of its stock jobs along with it.
 */
#include "scheduler/plans/stored_plan.h"

#include <algorithm>

TzStoredPlan gStoredPlan(const TzFactoryScheduleCand& candidate) {
    TzStoredPlan plan;
    plan.firstDate = candidate.firstDate;
    plan.lastDate = candidate.lastDate;
    plan.crewReleases = candidate.crewReleases;
    // The loads are counted first so that the list is allocated once; this test and the one in the
    // copying loop must stay the same, or the reserved size no longer fits.
    std::size_t loads = 0;
    for (const TzMachineDay& day : candidate.machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads) loads += !load.moldQtys.empty();
    plan.loads.reserve(loads);
    for (const TzMachineDay& day : candidate.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                plan.loads.push_back({day.date, day.machineId, load.armId, slot.cycleIndex, load.moldQtys, load.products});
            }
        }
    }
    return plan;
}

void oSetPlanWindow(TzProblem& problem, const std::wstring& firstDate, const std::wstring& lastDate) {
    problem.firstDate = firstDate;
    problem.lastDate = lastDate;
    const std::vector<TzNettingStockLine>& stock = problem.netting.stock;
    for (TzJob& job : problem.jobs) {
        if (job.demandKind != 1) continue;
        const auto line = std::find_if(stock.begin(), stock.end(),
                                       [&](const TzNettingStockLine& s) { return s.productId == job.productId; });
        // The netting makes stock jobs only from stock lines; a job without one keeps its date.
        if (line == stock.end()) continue;
        // Strictly greater: with a safety quantity of 50, 49 on hand gives the first date and 50
        // on hand the last.
        job.dueDate = line->safetyGoodQty > line->onHandGoodQty ? firstDate : lastDate;
    }
}
