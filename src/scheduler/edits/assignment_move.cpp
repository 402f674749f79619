/*
 * Judges a move in stages and applies it only once they have all accepted, each stage returning
 * its refusal at once. The target is first cut into segments, which every later stage shares.
 * Ranges and source cycles are judged on the candidate as it stands, target cycles and layouts on
 * a trial that holds machine days only. The accepted move is then carried out afresh on a full
 * copy of the candidate, which goes to the post-edit step together with the verdict so far, so the
 * candidate passed in is never changed.
 */
#include "scheduler/edits/assignment_move.h"

#include <vector>

#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/post_edit_checks.h"
#include "scheduler/edits/shared_edit_checks.h"

namespace {

// The target segments' protection and stops, with the source range's protection first: the
// source is the same for every segment, so it is judged once, before the first.
TzScheduleEditResult gCheckMoveRanges(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                      const TzAssignmentMove& move, const TzMachineDay& source,
                                      const std::vector<TzJobAssignment>& segments) {
    // Without a target segment nothing is judged here, not even the protection of the source.
    if (segments.empty()) return gAcceptedScheduleEdit();
    // The stopped positions are handed over for the target segments below, not for the source
    // range.
    TzScheduleEditResult check =
        gCheckEditPositions(candidate, source, move.sourceArmId, move.sourceBeginCycleIndex, move.cycleCount);
    if (!check.accepted) return check;
    for (const TzJobAssignment& segment : segments) {
        // Declared beside the reference and in the same scope, so a day answered out of scratch
        // lives as long as it is read.
        TzMachineDay scratch;
        const TzMachineDay& day = gEditMachineDay(candidate.machineDays, segment, scratch);
        check = gCheckEditPositions(candidate, day, segment.armId, segment.beginCycleIndex, segment.cycleCount,
                                    &problem.stoppedPositions);
        if (!check.accepted) return check;
    }
    return gAcceptedScheduleEdit();
}

// Every source cycle must still hold the moved copies, and a load serving several products
// must be moved whole.
TzScheduleEditResult gCheckMoveSource(const TzAssignmentMove& move, const TzMachineDay& source) {
    // The walk ends at the first cycle without a load, so it stays within the day's slots.
    for (std::int64_t i = 0; i < move.cycleCount; ++i) {
        // The sum is widened to 64 bits before the addition, so a large begin index cannot
        // overflow on the way to the lookup.
        const TzArmLoad* load = gFindEditArmLoad(source, std::int64_t{move.sourceBeginCycleIndex} + i, move.sourceArmId);
        if (load == nullptr || gLoadMoldCopies(*load, move.moldId) < move.copyCount)
            return gRefusedScheduleEdit(L"source_changed",
                                        L"Selected source assignment changed before the move could be applied.", {});
        // Runs after the copy count is known to suffice, so a changed source is reported as such
        // before a load shared by several products is considered.
        TzScheduleEditResult partial = gCheckPartialProductLoad(*load, move.moldId, move.copyCount);
        if (!partial.accepted) return partial;
    }
    return gAcceptedScheduleEdit();
}

// The machine days of a trial copy: the source vacated, a day made for every target segment.
// Only machine days are read by the target checks, so nothing else is copied.
TzFactoryScheduleCand gVacatedTrialCopy(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                        const TzAssignmentMove& move, const std::vector<TzJobAssignment>& segments) {
    TzFactoryScheduleCand trial;
    trial.machineDays = candidate.machineDays;
    // Every day is added before the loop below takes references into the vector, since adding one
    // could move the elements.
    for (const TzJobAssignment& segment : segments) gEnsureEditMachineDay(trial, problem, segment);
    for (TzMachineDay& day : trial.machineDays) {
        if (day.date != move.sourceDate || day.machineId != move.sourceMachineId) continue;
        oRemoveMovedCopies(day, move, gEditPartsPerCycle(problem, move.moldId), nullptr);
        // Only the first day of that date and machine is vacated, the same one that
        // gFindEditMachineDay answers for the source checks.
        break;
    }
    return trial;
}

// Each target cycle as it would hold the moved copies, for protection and stops.
TzScheduleEditResult gCheckMovedTargetCycles(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                             const TzFactoryScheduleCand& trial,
                                             const std::vector<TzJobAssignment>& segments, const TzMoldQty& moved) {
    for (const TzJobAssignment& segment : segments) {
        TzMachineDay scratch;
        const TzMachineDay& day = gEditMachineDay(trial.machineDays, segment, scratch);
        for (std::int64_t j = 0; j < segment.cycleCount; ++j) {
            const std::int64_t cycle = std::int64_t{segment.beginCycleIndex} + j;
            // A cycle without a load starts from an empty plate, so it is judged with the moved
            // copies alone. Where the move overlaps its source, the plate read here has already
            // lost them, and they are not counted twice.
            std::vector<TzMoldQty> plate;
            if (const TzArmLoad* load = gFindEditArmLoad(day, cycle, segment.armId)) plate = load->moldQtys;
            oAddMoldQty(plate, moved);
            // One cycle at a time, because the plate handed over can differ from cycle to cycle.
            TzScheduleEditResult check = gCheckEditPositions(candidate, day, segment.armId,
                                                             static_cast<std::int32_t>(cycle), 1,
                                                             &problem.stoppedPositions, plate);
            if (!check.accepted) return check;
        }
    }
    return gAcceptedScheduleEdit();
}

}  // namespace

TzScheduleEditResult gPrepareAssignmentMove(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                            const TzAssignmentMove& move, TzFactoryScheduleCand* output,
                                            bool qPreview, bool qReplay) {
    const TzMachineDay* source = gFindEditMachineDay(candidate.machineDays, move.sourceDate, move.sourceMachineId);
    if (source == nullptr)
        return gRefusedScheduleEdit(L"source_machine_day_not_found", L"Selected source machine-day was not found.",
                                    {});

    const TzJobAssignment target{move.targetDate, move.targetMachineId, move.targetArmId, L"", move.moldId,
                                 move.targetBeginCycleIndex, move.cycleCount, 1};
    std::vector<TzJobAssignment> segments;
    TzScheduleEditResult refusal;
    // Fills either the segments or the refusal; from here on the segments, not the target, say
    // where the copies land.
    if (!qEditTargetSegments(problem, candidate, target, true, segments, refusal)) return refusal;

    // The last source cycle may equal the limit: with a limit of 10, three cycles from 8 end at 8
    // + 3 - 1 = 10 and pass, four end at 11 and are refused. The sum is taken in 64 bits.
    const std::int32_t limit = gMachineDayArmLimit(*source, move.sourceArmId);
    if (std::int64_t{move.sourceBeginCycleIndex} + move.cycleCount - 1 > limit)
        return gRefusedScheduleEdit(L"cycle_range_out_of_bounds",
                                    gArmLimitSentence(L"Assignment move exceeds the machine-day cycle range.",
                                                      move.sourceArmId, limit, source->cycleSlotCount),
                                    {});

    TzScheduleEditResult check = gCheckMoveRanges(candidate, problem, move, *source, segments);
    if (!check.accepted) return check;

    // Comes after the range checks, so moving a protected range onto itself is refused for its
    // protection and not as a move without effect. A shift by one cycle on the same arm is a real
    // move and goes on.
    if (move.sourceDate == move.targetDate && move.sourceMachineId == move.targetMachineId &&
        move.sourceArmId == move.targetArmId && move.sourceBeginCycleIndex == move.targetBeginCycleIndex)
        return gRefusedScheduleEdit(L"no_op_move", L"Assignment is already at the target arm range.", {});

    // Must pass before the trial is built, which takes the copies off the source cycles and relies
    // on their being there.
    check = gCheckMoveSource(move, *source);
    if (!check.accepted) return check;

    const TzMoldQty moved{move.moldId, move.copyCount, {}, false};
    const TzFactoryScheduleCand trial = gVacatedTrialCopy(candidate, problem, move, segments);
    check = gCheckMovedTargetCycles(candidate, problem, trial, segments, moved);
    if (!check.accepted) return check;

    // These three gather over all segments, so the verdict below covers the whole move; a segment
    // that fails outright returns its refusal before any verdict is formed.
    TzFitSignal fold = TzFitSignal::Green;
    std::vector<TzDiagnostic> warnings;
    std::vector<TzDiagnostic> findings;
    for (const TzJobAssignment& segment : segments) {
        TzMachineDay scratch;
        const TzMachineDay& day = gEditMachineDay(trial.machineDays, segment, scratch);
        if (!qCheckEditLayoutCycles(problem, day, segment, L"assignment-move", moved, qPreview, fold, warnings,
                                    findings, refusal))
            return refusal;
    }
    TzScheduleEditResult provisional = gEditChecksVerdict(fold, warnings, findings);
    if (!provisional.accepted) return provisional;

    // The trial cannot serve here, as it carries nothing but machine days; the mutation needs the
    // complete candidate.
    TzFactoryScheduleCand working = candidate;
    oMutateAssignmentMove(working, problem, move, segments);
    // Starts with the source day, which need not be among the segments' days when the move goes to
    // another date or machine.
    TzEditDays touched{{move.sourceDate, move.sourceMachineId}};
    const TzExposureMapping mapping = gExposureMoveMapping(move, segments);
    TzScheduleEditResult result;
    oFinishScheduleEdit(result, provisional, candidate, working, problem, segments, touched, mapping, output, qPreview,
                        qReplay, move.copyCount);
    return result;
}
