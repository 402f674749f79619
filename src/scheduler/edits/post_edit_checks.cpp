#include "scheduler/edits/post_edit_checks.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "scheduler/edits/edit_exposure.h"
#include "scheduler/edits/edited_day_timing.h"
#include "scheduler/edits/mold_change_inside_shift.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/edits/shared_edit_checks.h"
#include "scheduler/plans/copy_refusals.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_availability.h"
#include "scheduler/plans/reopened_crew_releases.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/timing/arm_cycle_clocks.h"

namespace {

std::string gNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

[[noreturn]] void oMissing(const std::string& what, const std::wstring& date, const std::wstring& machineId) {
    throw std::logic_error("post-edit step: no " + what + " for " + gNarrow(date) + "|" + gNarrow(machineId));
}

const TzMachineDay& gRequiredMachineDay(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                        const std::wstring& machineId) {
    for (const TzMachineDay& day : candidate.machineDays)
        if (day.date == date && day.machineId == machineId) return day;
    oMissing("machine day", date, machineId);
}

const TzArmLoad& gRequiredArmLoad(const TzMachineDay& day, const std::wstring& armId, std::int32_t cycle) {
    for (const TzCycleSlot& slot : day.cycleSlots) {
        if (slot.cycleIndex != cycle) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == armId) return load;
        oMissing("arm load of " + gNarrow(armId) + " in cycle " + std::to_string(cycle), day.date, day.machineId);
    }
    oMissing("cycle slot " + std::to_string(cycle), day.date, day.machineId);
}

void oLowerToYellow(TzScheduleEditResult& result) {
    result.fitSignal = gFoldFitSignal(result.fitSignal, TzFitSignal::Yellow);
}

bool qMovesCopies(const TzExposureMapping& mapping) {
    return std::any_of(mapping.begin(), mapping.end(), [](const auto& entry) { return entry.second.has_value(); });
}

// Each removed copy is a note; on a plant that changes plates only at a shift start, a copy that
// comes off after a cycle is also a plate change at the next cycle when no shift starts between.
void oNoteRemovedCopies(TzScheduleEditResult& provisional, const TzFactoryScheduleCand& working,
                        const TzProblem& problem, const std::vector<TzCrewRelease>& removed) {
    for (const TzCrewRelease& release : removed) {
        oLowerToYellow(provisional);
        oAppendEditReasons(provisional,
                           {TzDiagnostic{L"EDIT_COPY_REMOVED", gCopyRemovalSentence(release), gCrewReleaseKey(release), {}}});
        // No cycle follows the last 32-bit cycle, so a release after it changes no plate.
        if (!problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart || release.afterCycle < 1 ||
            release.afterCycle == std::numeric_limits<std::int32_t>::max())
            continue;
        const TzMachineDayConfig* config = gMachineDayConfig(problem, release.date, release.machineId);
        if (config == nullptr) oMissing("machine-day configuration", release.date, release.machineId);
        const TzMachineDay& day = gRequiredMachineDay(working, release.date, release.machineId);
        const std::int32_t next = release.afterCycle + 1;
        if (!gPlateReplacedInsideShift(problem, *config, day.cycleSlots, release.carrierId, next, {}).empty())
            oAddMoldChangeInsideShift(provisional, release.date, release.machineId, release.carrierId, next);
    }
}

// Drops the before-the-shift removals that the openings carried into their date contradict;
// a protecting line that covers one refuses the edit instead. True when it refused.
bool qDropContradictedRemovals(TzScheduleEditResult& result, TzFactoryScheduleCand& working,
                               const TzProblem& problem) {
    const TzContradictedReleaseDrop drop = gDropContradictedOpeningReleases(working, problem);
    if (drop.recorded) {
        result = gRefusedScheduleEdit(
            L"dispatch_protected",
            gEditSentence(L"Dispatch {line} protects {machine} on {date}; schedule changes are blocked.",
                          {{L"{line}", drop.recordingLine->lineId},
                           {L"{machine}", drop.recorded->machineId},
                           {L"{date}", drop.recorded->date}}),
            {});
        return true;
    }
    if (!drop.dropped.empty()) oRefreshScheduleViews(working, problem);
    return false;
}

// Protection and stops of every target cycle of a move: the protecting lines of the candidate
// before the edit against the copies the working candidate now puts there. True when refused.
bool qRefuseTargetPositions(TzScheduleEditResult& result, const TzFactoryScheduleCand& unchanged,
                            const TzFactoryScheduleCand& working, const TzProblem& problem,
                            const std::vector<TzJobAssignment>& segments, bool qMoves, TzEditDays& touchedDays) {
    for (const TzJobAssignment& segment : segments) {
        if (qMoves && segment.cycleCount >= 1) {
            const TzMachineDay& day = gRequiredMachineDay(working, segment.date, segment.machineId);
            const std::int64_t last = std::int64_t{segment.beginCycleIndex} + segment.cycleCount - 1;
            // Every cycle needs its slot, so a range wider than the day ends at its first gap.
            for (std::int64_t c = segment.beginCycleIndex; c <= last; ++c) {
                const auto cycle = static_cast<std::int32_t>(c);
                const TzArmLoad& load = gRequiredArmLoad(day, segment.armId, cycle);
                TzScheduleEditResult checked = gCheckEditPositions(unchanged, day, segment.armId, cycle, 1,
                                                                   &problem.stoppedPositions, load.moldQtys);
                if (!checked.accepted) {
                    result = std::move(checked);
                    return true;
                }
            }
        }
        touchedDays.insert({segment.date, segment.machineId});
    }
    return false;
}

// The earliest of the refusals refuses the edit on its own. True when it refused.
bool qRefuseByEarliestCopyRefusal(TzScheduleEditResult& result, const std::vector<TzCopyRefusal>& refusals) {
    if (refusals.empty()) return false;
    const TzCopyRefusal& earliest = gEarliestCopyRefusal(refusals);
    result = gRefusedScheduleEditFromReasons(
        {TzDiagnostic{earliest.reasonCode, earliest.message, gCopyRefusalKey(earliest), {}}});
    return true;
}

TzEditMoldQtyAt gMoldQtyAt(const TzFactoryScheduleCand& candidate) {
    return [&candidate](const TzEditPosition& p) {
        return gMoldQtyInMachineDayArmCycle(candidate.machineDays, {p.date, p.machineId, p.armId, p.cycleIndex},
                                            p.moldId);
    };
}

}  // namespace

void oFinishScheduleEdit(TzScheduleEditResult& result, TzScheduleEditResult& provisional,
                         const TzFactoryScheduleCand& unchanged, TzFactoryScheduleCand& working,
                         const TzProblem& problem, const std::vector<TzJobAssignment>& segments,
                         TzEditDays& touchedDays, const TzExposureMapping& mapping, TzFactoryScheduleCand* output,
                         bool qPreview, bool qReplay, std::int32_t copyCount) {
    const bool qMoves = qMovesCopies(mapping);
    TzScheduleEditResult availability = gEditedMoldAvailability(unchanged, working, problem);
    // An edit that moves no copies cannot be mended by giving copies, so over-use refuses it first.
    if (!qMoves && !availability.accepted) {
        result = std::move(availability);
        return;
    }

    oRefreshScheduleViews(working, problem);
    std::vector<TzCrewRelease> removed;
    if (qRefuseByEarliestCopyRefusal(result, gGiveCopies(working, problem, &unchanged, removed))) return;
    oNoteRemovedCopies(provisional, working, problem, removed);

    if (!availability.accepted) {
        result = std::move(availability);
        return;
    }
    if (qDropContradictedRemovals(result, working, problem)) return;
    if (qRefuseTargetPositions(result, unchanged, working, problem, segments, qMoves, touchedDays)) return;

    const TzCreatedExposures created = gCreatedEditExposures(
        gExposureExcessesByPosition(problem, unchanged.timelines), gExposureExcessesByPosition(problem, working.timelines),
        mapping, copyCount, gMoldQtyAt(unchanged), gMoldQtyAt(working), touchedDays);
    if (created.certified.has_value() && !qReplay) {
        result = gRefusedScheduleEdit(L"exposure_exceeded", gExposureExcessSentence(*created.certified, false), {});
        return;
    }
    // A wait the plan had before the edit is kept, unless the edit now runs the awaited copy on
    // another carrier in that very cycle, or on its holder before the wait with nothing to free
    // it: the plan left would not reopen as stored. Only an edit that every other check accepts
    // is judged so, on the plan it would leave: a refusal for over-used copies, a protected line
    // or new exposure says more about the edit than the copy it would name twice.
    if (qRefuseByEarliestCopyRefusal(result, gCopiesNamedTwiceInACycle(working, problem))) return;
    if (const std::optional<TzCopyRefusal> held = gCopyNotFreeAsPlanned(working, problem)) {
        qRefuseByEarliestCopyRefusal(result, {*held});
        return;
    }
    if (created.certified.has_value()) {
        oLowerToYellow(provisional);
        oAppendEditReasons(provisional, {TzDiagnostic{L"EDIT_EXPOSURE_REPLAYED",
                                                      gExposureExcessSentence(*created.certified, true),
                                                      created.certified->excess.shotId,
                                                      {}}});
    }
    if (created.uncertified.has_value()) {
        oLowerToYellow(provisional);
        oAppendEditReasons(provisional, {TzDiagnostic{L"EDIT_EXPOSURE_UNCERTIFIED",
                                                      gExposureExcessSentence(*created.uncertified, false),
                                                      created.uncertified->excess.shotId,
                                                      {}}});
    }

    if (problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart)
        oAddEditedMoldChanges(provisional, problem, unchanged, working);
    oCheckEditedDayTiming(provisional, unchanged, working, touchedDays);

    if (!qPreview) provisional.timing.clear();
    if (output != nullptr) *output = working;
    result = std::move(provisional);
}
