/*
 * Decides which machine days an edit changed in timing and writes their timing, findings and
 * window overrun into the edit's result. Each clock of the working candidate is compared with the
 * unchanged candidate's clock of the same date and machine, and days that are neither touched nor
 * different are passed over. Overruns are collected across the changed days and reported once,
 * after the loop, for the cycle that ends latest. Nothing here computes a clock or timeline, so
 * those of the working candidate must be up to date before the check.
 */
#include "scheduler/edits/edited_day_timing.h"

#include <algorithm>
#include <optional>

#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/timing/calendar.h"

namespace {

bool qSameClockCycle(const TzClockCycle& a, const TzClockCycle& b) {
    return a.cycleIndex == b.cycleIndex && a.source == b.source && a.startMinuteOfDay == b.startMinuteOfDay &&
           a.endMinuteOfDay == b.endMinuteOfDay && a.withinWindow == b.withinWindow && a.shotId == b.shotId;
}

// Cycles are compared in list order, and lists of different length are unequal, so an added or
// dropped cycle counts as a change.
bool qSameArmClock(const TzArmClock& a, const TzArmClock& b) {
    return a.armId == b.armId && std::equal(a.clockCycles.begin(), a.clockCycles.end(), b.clockCycles.begin(),
                                            b.clockCycles.end(), qSameClockCycle);
}

// A supported timeline that stopped before it drained counts as not projected, too.
bool qProjectedDay(const TzScheduleEditTiming& timing) {
    return timing.timelineStatus != TzTimelineStatus::NotSupported && timing.qDrained;
}

const TzMachineDayClock* gClockOf(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                  const std::wstring& machineId) {
    for (const TzMachineDayClock& clock : candidate.clocks)
        if (clock.date == date && clock.machineId == machineId) return &clock;
    return nullptr;
}

// These findings are left out for a day without a full projection, because
// EDIT_TIMING_NOT_PROJECTED already reports that day.
bool qSkippedWhenNotProjected(const std::wstring& code) {
    return code == L"PROCESS_CLOCK_NOT_PROJECTED" || code == L"PROCESS_CLOCK_NO_TOPOLOGY" ||
           code == L"PROCESS_CLOCK_MECHANICS_UNSUPPORTED";
}

// The out-of-window cycle that ends latest over the changed days, the first met on a tie.
struct TzWindowOverrun {
    // An absolute minute, so that ends on different dates can be compared. The pointers below lead
    // into the working candidate's clocks and are read after the loop, so those clocks must stay
    // in place until then.
    std::int64_t end = 0;
    const TzMachineDayClock* clock = nullptr;
    const TzArmClock* arm = nullptr;
    const TzClockCycle* cycle = nullptr;
};

}  // namespace

// Only the first timeline of the date and machine is used. Without one, the status, drained flag
// and stop fields keep their defaults, and the empty stop evidence later reads as "no timeline".
TzScheduleEditTiming gEditDayTiming(const TzFactoryScheduleCand& candidate, const TzMachineDayClock& clock) {
    TzScheduleEditTiming timing;
    timing.date = clock.date;
    timing.machineId = clock.machineId;
    timing.timingState = clock.timingState;
    timing.arms = clock.armClocks;
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.date != clock.date || timeline.machineId != clock.machineId) continue;
        timing.timelineStatus = timeline.status;
        timing.qDrained = timeline.qDrained;
        timing.stopEvidence = timeline.stopCode;
        timing.stopEvidencePlace = timeline.stopRef;
        break;
    }
    return timing;
}

// Date and machine are not compared; the caller has to pass two timings of the same day.
bool qSameEditDayTiming(const TzScheduleEditTiming& a, const TzScheduleEditTiming& b) {
    return a.timingState == b.timingState && a.timelineStatus == b.timelineStatus && a.qDrained == b.qDrained &&
           a.stopEvidence == b.stopEvidence && a.stopEvidencePlace == b.stopEvidencePlace &&
           std::equal(a.arms.begin(), a.arms.end(), b.arms.begin(), b.arms.end(), qSameArmClock);
}

// The reference plays no part in the comparison, so a note with the same code and message at
// another place is dropped and the first one's reference stays.
void oAppendEditNoteOnce(TzScheduleEditResult& result, const TzDiagnostic& note) {
    const bool known = std::any_of(result.reasons.begin(), result.reasons.end(), [&](const TzDiagnostic& r) {
        return r.code == note.code && r.message == note.message;
    });
    if (!known) oAppendEditReasons(result, {{note.code, note.message, note.ref, {}}});
}

void oCheckEditedDayTiming(TzScheduleEditResult& result, const TzFactoryScheduleCand& unchanged,
                           const TzFactoryScheduleCand& working, const TzEditDays& touchedDays) {
    std::optional<TzWindowOverrun> overrun;
    for (const TzMachineDayClock& clock : working.clocks) {
        TzScheduleEditTiming timing = gEditDayTiming(working, clock);
        // A day the edit did not touch still counts when its timing came out different or it had
        // no clock before. The null test must stand ahead of the comparison, which dereferences
        // `before`.
        const TzMachineDayClock* before = gClockOf(unchanged, clock.date, clock.machineId);
        const bool changed = touchedDays.contains({clock.date, clock.machineId}) || before == nullptr ||
                             !qSameEditDayTiming(gEditDayTiming(unchanged, *before), timing);
        if (!changed) continue;

        const bool projected = qProjectedDay(timing);
        if (!projected) {
            std::wstring evidence = timing.stopEvidence.empty() ? L"no timeline" : timing.stopEvidence;
            if (!timing.stopEvidencePlace.empty()) evidence += L" at " + timing.stopEvidencePlace;
            oAppendEditReasons(
                result,
                {{L"EDIT_TIMING_NOT_PROJECTED",
                  gEditSentence(L"the edited day {date} {machine} could not be timed to its end: {evidence}",
                                {{L"{date}", clock.date}, {L"{machine}", clock.machineId}, {L"{evidence}", evidence}}),
                  clock.date + L"|" + clock.machineId,
                  {}}});
        }

        for (const TzArmClock& arm : clock.armClocks) {
            for (const TzClockCycle& cycle : arm.clockCycles) {
                if (cycle.source != TzClockCycleSource::Projected || cycle.shotId.empty() || cycle.withinWindow)
                    continue;
                const std::int64_t end = gTimelineAbsoluteMinute({clock.date, cycle.endMinuteOfDay});
                // The strict comparison keeps the first cycle met when two end at the same minute.
                if (!overrun || end > overrun->end) overrun = TzWindowOverrun{end, &clock, &arm, &cycle};
            }
        }

        for (const TzDiagnostic& finding : clock.diagnostics) {
            if (!finding.code.starts_with(L"PROCESS_CLOCK_")) continue;
            // Window overruns are told by the single EDIT_WINDOW_EXCEEDED reason after the loop,
            // so the clock's own finding would repeat them.
            if (finding.code == L"PROCESS_CLOCK_WINDOW_EXCEEDED") continue;
            if (!projected && qSkippedWhenNotProjected(finding.code)) continue;
            // A finding the day already had before the edit is not reported as a result of it.
            // Code, message and reference must all match, so a finding whose message has changed
            // is reported again.
            if (before != nullptr &&
                std::any_of(before->diagnostics.begin(), before->diagnostics.end(), [&](const TzDiagnostic& d) {
                    return d.code == finding.code && d.message == finding.message && d.ref == finding.ref;
                }))
                continue;
            oAppendEditNoteOnce(result, finding);
        }

        // The machine and date go into the message, which keeps equal findings of different days
        // apart in oAppendEditNoteOnce.
        for (const TzMachineTimeline& timeline : working.timelines) {
            if (timeline.date != clock.date || timeline.machineId != clock.machineId) continue;
            for (const TzTimingDiagnostic& finding : timeline.diagnostics)
                if (finding.code == L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED")
                    oAppendEditNoteOnce(result, {finding.code,
                                                 clock.machineId + L" on " + clock.date + L": " + finding.message,
                                                 finding.reference,
                                                 {}});
        }
        // The timing is moved from here, so every use of it has to come earlier in the loop body.
        result.timing.push_back(std::move(timing));
    }
    if (!overrun) return;
    const TzMachineDayClock& clock = *overrun->clock;
    // Yellow is folded into the signal the result already carries instead of replacing it, so
    // earlier checks still count.
    result.fitSignal = gFoldFitSignal(result.fitSignal, TzFitSignal::Yellow);
    oAppendEditReasons(
        result, {{L"EDIT_WINDOW_EXCEEDED",
                  gEditSentence(L"after this edit, {arm}'s cycle {cycle} ends at {end}, after the {window} window",
                                {{L"{arm}", overrun->arm->armId},
                                 {L"{cycle}", std::to_wstring(overrun->cycle->cycleIndex)},
                                 {L"{end}", gEditTimeText(clock.date, overrun->cycle->endMinuteOfDay, false)},
                                 {L"{window}", gEditTimeText(clock.date, clock.windowEndMinute, false)}}),
                  clock.date + L"|" + clock.machineId + L"|" + overrun->cycle->shotId,
                  {}}});
}
