/*
 * Draws one edit from the seeded generator, applies it to the candidate and describes it in words
 * for failure messages. A target arm, cycle and count are drawn first, then the kind, then a held
 * load or a product. The order of the draws is part of what a seed means, so adding or moving one
 * changes the later edits.
 */
#include "support/schedule_edit_draw.h"

#include <vector>

#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan.h"

namespace zarntest {

TzScheduleEditResult TzEditDraw::gApply(TzFactoryScheduleCand& candidate, int& kind, std::string& what) {
    // Int needs a range that isn't empty, so the problem must have a machine day, an arm on it and
    // at least one cycle slot.
    const TzMachineDayConfig& config = problem_.machineDayConfigs[static_cast<std::size_t>(
        Int(0, static_cast<std::int32_t>(problem_.machineDayConfigs.size()) - 1))];
    const std::wstring arm =
        config.arms[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(config.arms.size()) - 1))].armId;
    // The count isn't limited to the slots left: with 4 slots, a begin of 4 and a count of 3 reach
    // past the day's end.
    const std::int32_t begin = Int(1, config.cycleSlotCount);
    const std::int32_t count = Int(1, 3);
    std::vector<TzStoredPlanLoadEntry> held = gStoredPlan(candidate).loads;
    // Without a held load there is nothing to move, unschedule or resize, so the edit is a job
    // assignment.
    kind = held.empty() ? 1 : Int(0, 3);
    if (kind == 1) {
        // Needs at least two products.
        const TzNettingProduct& product = problem_.products[static_cast<std::size_t>(Int(0, 1))];
        const TzJobAssignment job{config.date, config.machineId, arm, product.productId, product.moldId, begin, count, 1};
        what = "job " + gUtf8FromWide(config.date + L" " + config.machineId + L" " + arm + L" " + product.moldId) + " from " +
               std::to_string(begin) + " for " + std::to_string(count);
        return gApplyJobAssignment(candidate, problem_, job, false);
    }
    const TzStoredPlanLoadEntry& load = held[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(held.size()) - 1))];
    const std::wstring mold = load.molds.front().moldId;
    const std::string source = gUtf8FromWide(load.date + L" " + load.machineId + L" " + load.armId + L" " + mold) + " cycle " +
                               std::to_string(load.cycleIndex);
    if (kind == 0) {
        const TzAssignmentMove move{load.date, load.machineId, load.armId, config.date, config.machineId, arm, mold,
                                    load.cycleIndex, begin, count, 1};
        what = "move " + source + " for " + std::to_string(count) + " to " +
               gUtf8FromWide(config.date + L" " + config.machineId + L" " + arm) + " from " + std::to_string(begin);
        return gApplyAssignmentMove(candidate, problem_, move, false);
    }
    if (kind == 2) {
        what = "unschedule " + source + " for " + std::to_string(count);
        return gApplyAssignmentUnschedule(candidate, problem_,
                                          {load.date, load.machineId, load.armId, mold, load.cycleIndex, count, 1}, false);
    }
    // A resize ignores the drawn target and count; its size may be 0.
    const std::int32_t size = Int(0, 3);
    what = "resize " + source + " for 1 to " + std::to_string(size);
    return gApplyRunResize(candidate, problem_, {load.date, load.machineId, load.armId, mold, load.cycleIndex, 1, 1, size},
                           false);
}

}  // namespace zarntest
