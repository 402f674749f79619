#include "scheduler/edits/run_resize.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "scheduler/edits/assignment_unschedule.h"
#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/post_edit_checks.h"
#include "scheduler/edits/unschedule_selection.h"

namespace {

constexpr std::int64_t kLowestCycle = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighestCycle = std::numeric_limits<std::int32_t>::max();

// The starts of the run's mold in its last cycle: one product gets a full cycle of the copies,
// several keep what the last cycle held. None when the last cycle holds no load of the arm.
std::vector<TzProductStarts> gRepeatedStarts(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                             const TzRunResize& resize) {
    std::vector<TzProductStarts> starts;
    const TzMachineDay* day = gFindEditMachineDay(candidate.machineDays, resize.date, resize.machineId);
    const std::int64_t last = std::int64_t{resize.beginCycleIndex} + resize.cycleCount - 1;
    const TzArmLoad* load = day == nullptr ? nullptr : gFindEditArmLoad(*day, last, resize.armId);
    if (load == nullptr) return starts;
    for (const TzProductStarts& entry : load->products)
        if (entry.moldId == resize.moldId) starts.push_back(entry);
    if (starts.size() == 1)
        starts.front().startsQty = std::int64_t{resize.copyCount} * gEditPartsPerCycle(problem, resize.moldId);
    return starts;
}

TzScheduleEditResult gGrowRun(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                              const TzRunResize& resize, TzFactoryScheduleCand* output, bool qPreview, bool qReplay) {
    const std::vector<TzProductStarts> starts = gRepeatedStarts(candidate, problem, resize);
    // The added cycles follow the run. A run that ends on the last 32-bit cycle has no cycle
    // after it; a run of a negative count (which the selection passes) is held at the lowest
    // cycle, where every cycle fails the schedule check anyway.
    const std::int64_t begin = std::int64_t{resize.beginCycleIndex} + resize.cycleCount;
    if (begin > kHighestCycle)
        return gRefusedScheduleEdit(L"cycle_range_out_of_bounds",
                                    L"Job assignment starts outside the target machine-day cycle range.", {});
    const std::int64_t count = std::int64_t{resize.newCycleCount} - resize.cycleCount;
    const TzJobAssignment extension{resize.date,
                                    resize.machineId,
                                    resize.armId,
                                    starts.empty() ? std::wstring{} : starts.front().productId,
                                    resize.moldId,
                                    static_cast<std::int32_t>(std::max(begin, kLowestCycle)),
                                    static_cast<std::int32_t>(std::min(count, kHighestCycle)),
                                    resize.copyCount};
    std::vector<TzJobAssignment> segments;
    TzScheduleEditResult provisional = gCheckJobAssignmentPlacement(candidate, problem, extension, qPreview, segments);
    if (!provisional.accepted) return provisional;
    // A product without a quantity state has no limits, as for a job assignment.
    for (const TzProductStarts& entry : starts) {
        const auto quantity = candidate.products.find(entry.productId);
        if (quantity == candidate.products.end() || quantity->second == nullptr) continue;
        TzScheduleEditResult limits = gCheckJobAssignmentProductLimits(
            *quantity->second, gHeldStartsProduct(entry.startsQty, extension.cycleCount), extension);
        if (!limits.accepted) return limits;
    }
    TzFactoryScheduleCand working = candidate;
    oMutateProductLoads(working, problem, extension, segments, starts);
    TzEditDays touched;
    TzScheduleEditResult result;
    oFinishScheduleEdit(result, provisional, candidate, working, problem, segments, touched,
                        gNewEditPositions(segments, resize.moldId), output, qPreview, qReplay, resize.copyCount);
    return result;
}

}  // namespace

TzScheduleEditResult gPrepareRunResize(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TzRunResize& resize, TzFactoryScheduleCand* output, bool qPreview,
                                       bool qReplay) {
    if (resize.newCycleCount < 0 || resize.newCycleCount == resize.cycleCount)
        return gRefusedScheduleEdit(L"run_size_unchanged", L"Choose a different number of cycles for the run.", {});
    const TzAssignmentUnschedule run{resize.date,           resize.machineId,  resize.armId,   resize.moldId,
                                     resize.beginCycleIndex, resize.cycleCount, resize.copyCount};
    TzScheduleEditResult selection = gCheckUnscheduleSelection(candidate, run);
    if (!selection.accepted) return selection;
    if (resize.newCycleCount > resize.cycleCount)
        return gGrowRun(candidate, problem, resize, output, qPreview, qReplay);
    // The selection keeps the run inside the arm's limit, so the tail's begin and count fit.
    TzAssignmentUnschedule tail = run;
    tail.beginCycleIndex = resize.beginCycleIndex + resize.newCycleCount;
    tail.cycleCount = resize.cycleCount - resize.newCycleCount;
    return gPrepareAssignmentUnschedule(candidate, problem, tail, output, qPreview, qReplay);
}
