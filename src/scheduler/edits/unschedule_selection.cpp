/*
 * Walks a selected run against the candidate, changing neither, and returns the first refusal it
 * meets. The machine day and the arm's limit are settled once; each cycle is then checked for
 * protection, for enough copies and for a split product load, in that order.
 */
#include "scheduler/edits/unschedule_selection.h"

#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/shared_edit_checks.h"

TzScheduleEditResult gCheckUnscheduleSelection(const TzFactoryScheduleCand& candidate,
                                               const TzAssignmentUnschedule& selection) {
    const TzMachineDay* day = gFindEditMachineDay(candidate.machineDays, selection.date, selection.machineId);
    if (day == nullptr)
        return gRefusedScheduleEdit(L"source_machine_day_not_found", L"Selected machine-day was not found.", {});
    const std::int32_t limit = gMachineDayArmLimit(*day, selection.armId);
    const std::int64_t first = selection.beginCycleIndex;
    // Inclusive end: begin 5 with count 3 gives 7, while count 0 gives 4, so the loop below does
    // not run.
    const std::int64_t last = first + selection.cycleCount - 1;
    if (last > limit)
        return gRefusedScheduleEdit(L"cycle_range_out_of_bounds",
                                    gArmLimitSentence(L"Unschedule range exceeds the machine-day cycle range.",
                                                      selection.armId, limit, day->cycleSlotCount),
                                    {});
    // The walk ends at the first cycle without a load of the arm, so it never goes further than
    // the day has slots, whatever the count.
    for (std::int64_t cycle = first; cycle <= last; ++cycle) {
        // Protection is asked first, so a protected cycle is reported as such even when its load
        // has changed too. No stop facts are passed, so stops do not block a removal here.
        TzScheduleEditResult protectedCycle =
            gCheckEditPositions(candidate, *day, selection.armId, static_cast<std::int32_t>(cycle), 1);
        if (!protectedCycle.accepted) return protectedCycle;
        const TzArmLoad* load = gFindEditArmLoad(*day, cycle, selection.armId);
        if (load == nullptr || gLoadMoldCopies(*load, selection.moldId) < selection.copyCount)
            return gRefusedScheduleEdit(L"source_changed",
                                        L"Selected assignment changed before it could be unscheduled.", {});
        // Needs the load found above. Taking 2 of 4 copies passes the count but is refused here
        // when several product starts name the mold.
        TzScheduleEditResult partial = gCheckPartialProductLoad(*load, selection.moldId, selection.copyCount);
        if (!partial.accepted) return partial;
    }
    return gAcceptedScheduleEdit();
}
