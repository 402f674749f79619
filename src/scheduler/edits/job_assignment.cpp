/*
 * Prepares a job assignment in stages, each of which can refuse and end the work. Placement checks
 * the product and mold, splits the run into segments per machine day, and judges every segment for
 * protection, stops and layout. The product's count day and maximum follow, and only then is the
 * candidate copied, changed and handed to the shared finishing step. The caller's candidate is
 * read but never altered, which lets that step compare the edited copy with it. The segments found
 * by placement drive both the change and the list of new positions, so they must come from the
 * same job and candidate.
 */
#include "scheduler/edits/job_assignment.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>

#include "foundation/int128.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/post_edit_checks.h"
#include "scheduler/edits/shared_edit_checks.h"

namespace {

// Protection and stops of the whole segment, then of every cycle that already holds a load of
// the arm, with that load's copies as they stand.
TzScheduleEditResult gCheckJobSegmentPositions(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                               const TzMachineDay& day, const TzJobAssignment& segment) {
    // The range is judged first without any molds; the loop below repeats the check cycle by cycle
    // with the molds already there, because what a load holds can matter to the verdict.
    TzScheduleEditResult check = gCheckEditPositions(candidate, day, segment.armId, segment.beginCycleIndex,
                                                     segment.cycleCount, &problem.stoppedPositions);
    if (!check.accepted) return check;
    // Only loaded cycles are judged, so the day's slots are walked rather than the range.
    const std::int64_t first = segment.beginCycleIndex;
    // Worked out in 64 bits so that a late start plus a long run cannot wrap. Both ends are
    // inclusive: a start of 3 with 4 cycles covers 3 to 6.
    const std::int64_t last = first + segment.cycleCount - 1;
    // The set drops repeated slots and puts the cycles in ascending order, so a refusal comes from
    // the earliest failing cycle whatever the order of the slots.
    std::set<std::int32_t> cycles;
    for (const TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex >= first && slot.cycleIndex <= last) cycles.insert(slot.cycleIndex);
    for (const std::int32_t cycle : cycles) {
        const TzArmLoad* load = gFindEditArmLoad(day, cycle, segment.armId);
        if (load == nullptr) continue;
        check = gCheckEditPositions(candidate, day, segment.armId, cycle, 1, &problem.stoppedPositions,
                                    load->moldQtys);
        if (!check.accepted) return check;
    }
    return gAcceptedScheduleEdit();
}

}  // namespace

TzScheduleEditResult gCheckJobAssignmentSelection(const TzFactoryScheduleCand&, const TzProblem& problem,
                                                  const TzJobAssignment& job) {
    const auto product = std::find_if(problem.products.begin(), problem.products.end(),
                                      [&](const TzNettingProduct& p) { return p.productId == job.productId; });
    // Must come before the mold comparison, which dereferences the found product.
    if (product == problem.products.end())
        return gRefusedScheduleEdit(L"product_not_found", L"Selected product was not found.", {});
    if (product->moldId != job.moldId)
        return gRefusedScheduleEdit(L"product_mold_mismatch", L"Selected product's mold does not match the load.", {});
    return gAcceptedScheduleEdit();
}

TzScheduleEditResult gCheckJobAssignmentProductLimits(const TzProductQuantity& quantity, std::int64_t starts,
                                                      const TzJobAssignment& job) {
    if (!qProductStartsAfterCount(quantity, job.date))
        return gRefusedScheduleEdit(L"product_count_day",
                                    L"Product " + quantity.productId + L" is counted through " +
                                        quantity.countThroughDay +
                                        L"; new production on or before that day adds nothing.",
                                    {});
    if (!qProductStartsAllowed(quantity, starts))
        return gRefusedScheduleEdit(
            L"product_maximum_exceeded",
            L"This load would exceed the maximum to make for product " + quantity.productId + L".", {});
    return gAcceptedScheduleEdit();
}

// The product of any two 64-bit values fits in 128 bits, so clamping comes before the cast and the
// cast loses nothing. For example, 5,000,000,000 x 4,000,000,000 is beyond the 64-bit range and
// returns its maximum, where a wrapped result could look like a small or negative number of
// starts.
std::int64_t gHeldStartsProduct(std::int64_t a, std::int64_t b) {
    const zarncli::TqInt128 product = zarncli::TqInt128{a} * b;
    return static_cast<std::int64_t>(std::clamp<zarncli::TqInt128>(product, std::numeric_limits<std::int64_t>::min(),
                                                                   std::numeric_limits<std::int64_t>::max()));
}

// Two copies over 6 cycles with 4 parts per cycle make 48 starts. The copy count is widened first
// so that its product with the cycles is formed in 64 bits.
std::int64_t gJobAssignmentStarts(const TzProblem& problem, const TzJobAssignment& job) {
    return gHeldStartsProduct(std::int64_t{job.copyCount} * job.cycleCount, gEditPartsPerCycle(problem, job.moldId));
}

TzScheduleEditResult gCheckJobAssignmentPlacement(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                  const TzJobAssignment& job, bool qPreview,
                                                  std::vector<TzJobAssignment>& segments) {
    // Cleared before the first check, so a refused selection does not leave segments of an earlier
    // call behind.
    segments.clear();
    TzScheduleEditResult refusal = gCheckJobAssignmentSelection(candidate, problem, job);
    if (!refusal.accepted) return refusal;
    if (!qEditTargetSegments(problem, candidate, job, false, segments, refusal)) return refusal;

    // Every cycle below 1 fails the schedule check, and a run may reach from far below it:
    // listing each such cycle would be unbounded, so a preview of a run that begins there
    // reports as a check does, at the first failing cycle.
    const bool qListEveryCycle = qPreview && job.beginCycleIndex >= 1;
    const TzMoldQty added{job.moldId, job.copyCount, {}, false};
    // Fit, warnings and findings are gathered across all segments, so a run that spills over
    // several days gets one verdict.
    TzFitSignal fold = TzFitSignal::Green;
    std::vector<TzDiagnostic> warnings;
    std::vector<TzDiagnostic> findings;
    for (const TzJobAssignment& segment : segments) {
        TzMachineDay scratch;
        const TzMachineDay& day = gEditMachineDay(candidate.machineDays, segment, scratch);
        TzScheduleEditResult check = gCheckJobSegmentPositions(candidate, problem, day, segment);
        // A protection or stop refusal ends a preview too; only layout findings are listed cycle
        // by cycle.
        if (!check.accepted) return check;
        if (!qCheckEditLayoutCycles(problem, day, segment, L"job-assignment", added, qListEveryCycle, fold, warnings,
                                    findings, refusal))
            return refusal;
    }
    return gEditChecksVerdict(fold, warnings, findings);
}

// A segment starting at cycle 5 with 3 cycles gives positions 5, 6 and 7. A position that is
// listed twice is kept once, and a segment without cycles adds none.
TzExposureMapping gNewEditPositions(const std::vector<TzJobAssignment>& segments, const std::wstring& moldId) {
    TzExposureMapping mapping;
    for (const TzJobAssignment& segment : segments)
        for (std::int64_t j = 0; j < segment.cycleCount; ++j)
            mapping.try_emplace(TzEditPosition{segment.date, segment.machineId, segment.armId,
                                               static_cast<std::int32_t>(segment.beginCycleIndex + j), moldId},
                                std::nullopt);
    return mapping;
}

TzScheduleEditResult gPrepareJobAssignment(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                           const TzJobAssignment& job, TzFactoryScheduleCand* output, bool qPreview,
                                           bool qReplay) {
    std::vector<TzJobAssignment> segments;
    TzScheduleEditResult provisional = gCheckJobAssignmentPlacement(candidate, problem, job, qPreview, segments);
    if (!provisional.accepted) return provisional;

    // A product without a quantity state is judged as the room search judges it: no limits.
    // The limits read only the unchanged candidate, so they are judged before the copy is made.
    if (const auto entry = candidate.products.find(job.productId);
        entry != candidate.products.end() && entry->second != nullptr) {
        // Testing the job's own date is enough for a run that spills over, because the further
        // segments lie on later days.
        TzScheduleEditResult limits =
            gCheckJobAssignmentProductLimits(*entry->second, gJobAssignmentStarts(problem, job), job);
        if (!limits.accepted) return limits;
    }
    // The change is made on a copy; the original is still needed below as the state before the
    // edit.
    TzFactoryScheduleCand working = candidate;
    oMutateJobAssignment(working, problem, job, segments);
    TzEditDays touched;
    TzScheduleEditResult result;
    // Receives the provisional verdict along with both candidates, so the fit and warnings of the
    // placement check are carried into the final result.
    oFinishScheduleEdit(result, provisional, candidate, working, problem, segments, touched,
                        gNewEditPositions(segments, job.moldId), output, qPreview, qReplay, 1);
    return result;
}
