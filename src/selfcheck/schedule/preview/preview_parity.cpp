/*
 * Holds the preview answer of a manual schedule edit against what the edit does when it is checked
 * and then applied to a copy of the plan. A refused edit must leave the copy unchanged. For an
 * accepted one, each previewed day is matched with the applied plan's clock, and the set of
 * previewed days with the days the edit changed. Plans, timings and exposures are turned into text
 * so that one string comparison covers many fields. Plan snapshots and deltas are taken through
 * sessions refreshed in the same way, so both sides of a comparison are prepared alike.
 */
#include "selfcheck/schedule/preview/preview_parity.h"

#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/problem/validate_topologies.h"
#include "selfcheck/schedule/expect/edit_answers_agree.h"
#include "service/schedule/schedule_delta_json.h"
#include "service/schedule/schedule_edit_timing_json.h"
#include "service/schedule/schedule_session_refresh.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// Gives for example "2026-09-07|TQ-2". Delta days, touched days and previewed days all use this
// form, since their sets are compared key by key.
std::wstring gParityDayKey(const std::wstring& date, const std::wstring& machineId) { return date + L"|" + machineId; }

// Returns the first clock of the day, or null. The pointer leads into the candidate's own list, so
// it must not be used after that list changes.
const TzMachineDayClock* gParityClock(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                      const std::wstring& machineId) {
    for (const TzMachineDayClock& clock : candidate.clocks)
        if (clock.date == date && clock.machineId == machineId) return &clock;
    return nullptr;
}

std::string gParitySnapshot(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    // Both sides of a plan comparison go through the same session set-up, so differences in the
    // text come from the plan and not from how the session was made.
    return gServeScheduleSnapshotJson(gPreviewTestSession(problem, candidate));
}

// The days whose loads the delta lists as changed, from the state before to the applied one.
void oAddDeltaDays(const TzProblem& problem, const TzFactoryScheduleCand& before, const TzFactoryScheduleCand& after,
                   std::set<std::wstring>& days) {
    // Two separate sessions are built over the same problem, so the delta describes the step
    // between the plans alone.
    const std::string delta =
        gServeScheduleDeltaJson(gPreviewTestSession(problem, before), gPreviewTestSession(problem, after));
    // Several changes on one day collapse into one entry, because the days are kept in a set.
    for (const std::string& change : gJsonObjectTexts(gJsonScopeText(delta, "changes", '[', ']', false)))
        days.insert(
            gParityDayKey(gOptionalJsonString(change, "date", L""), gOptionalJsonString(change, "machineId", L"")));
}

// The days of the applied plan that are new, or whose timing or exposures differ from before.
void oAddTouchedDays(const TzProblem& problem, const TzFactoryScheduleCand& before, const TzFactoryScheduleCand& after,
                     std::set<std::wstring>& days) {
    // Walks the applied plan's clocks, so a day that has a clock only in the earlier plan is not
    // visited here.
    for (const TzMachineDayClock& clock : after.clocks) {
        const TzMachineDayClock* old = gParityClock(before, clock.date, clock.machineId);
        // The null test has to stay first: it short-circuits the rest, which dereferences the old
        // clock. Exposures are compared separately because the timing identity does not contain
        // them.
        const bool qTouched = old == nullptr ||
                              gPreviewTestTimingIdentity(gPreviewTestTiming(before, *old)) !=
                                  gPreviewTestTimingIdentity(gPreviewTestTiming(after, clock)) ||
                              gPreviewTestExposureIdentity(problem, before, clock.date, clock.machineId) !=
                                  gPreviewTestExposureIdentity(problem, after, clock.date, clock.machineId);
        if (qTouched) days.insert(gParityDayKey(clock.date, clock.machineId));
    }
}

}  // namespace

TqServeScheduleSession gPreviewTestSession(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    TqServeScheduleSession session;
    // A fixed id, so that two sessions made for comparison do not differ by it.
    session.documentId = "preview-parity";
    session.problem = problem;
    session.selected = candidate;
    session.qSelected = true;
    // Runs last, when problem, plan and selection flag are all in place for it to work from.
    oRefreshServeScheduleSessionAfterEdit(session);
    return session;
}

// Picks the check or the apply function of the operation's type and hands both the same arguments,
// so the two answers can be compared directly. Only the four manual operations are accepted; any
// other type throws instead of returning an answer that could pass for a refusal.
TzScheduleEditResult gPreviewTestApply(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                       const TqServeScheduleOperation& operation, bool qReplay, bool qCheckOnly) {
    switch (operation.type) {
        case TqServeScheduleOperationType::RunMove:
            return qCheckOnly ? gCheckAssignmentMove(candidate, problem, operation.move, qReplay)
                              : gApplyAssignmentMove(candidate, problem, operation.move, qReplay);
        case TqServeScheduleOperationType::ProductAssignment:
            return qCheckOnly ? gCheckJobAssignment(candidate, problem, operation.jobAssignment, qReplay)
                              : gApplyJobAssignment(candidate, problem, operation.jobAssignment, qReplay);
        case TqServeScheduleOperationType::RunUnschedule:
            return qCheckOnly ? gCheckAssignmentUnschedule(candidate, problem, operation.unschedule, qReplay)
                              : gApplyAssignmentUnschedule(candidate, problem, operation.unschedule, qReplay);
        case TqServeScheduleOperationType::RunResize:
            return qCheckOnly ? gCheckRunResize(candidate, problem, operation.resize, qReplay)
                              : gApplyRunResize(candidate, problem, operation.resize, qReplay);
        default: throw std::runtime_error("preview fixture requires one of the four manual operations");
    }
}

// Rebuilds from a plan what a preview reports for one day. State and arms come from the clock,
// while status, drain flag and stop evidence come from the candidate's timelines of the same date
// and machine.
TzScheduleEditTiming gPreviewTestTiming(const TzFactoryScheduleCand& candidate, const TzMachineDayClock& clock) {
    TzScheduleEditTiming timing;
    timing.date = clock.date;
    timing.machineId = clock.machineId;
    timing.timingState = clock.timingState;
    timing.arms = clock.armClocks;
    // Stands when the day has no timeline at all, so such a day still has a definite status to
    // compare.
    timing.timelineStatus = TzTimelineStatus::NotSupported;
    // Every timeline of the day is read in order, so that the last one decides.
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.date != clock.date || timeline.machineId != clock.machineId) continue;
        // All four fields are overwritten together, so the result describes one timeline and never
        // a mixture of two.
        timing.timelineStatus = timeline.status;
        timing.qDrained = timeline.qDrained;
        timing.stopEvidence = timeline.stopCode;
        timing.stopEvidencePlace = timeline.stopRef;
    }
    return timing;
}

// Two timings count as equal when these texts match. Status, drain flag and stop evidence are
// appended to the JSON text, so a difference in them shows whether or not the JSON carries it.
std::string gPreviewTestTimingIdentity(const TzScheduleEditTiming& timing) {
    return gServeScheduleEditTimingJson({timing}) + "|" +
           std::to_string(static_cast<std::int32_t>(timing.timelineStatus)) + "|" +
           (timing.qDrained ? "drained" : "stopped") + "|" + gServeJsonString(timing.stopEvidence) + "|" +
           gServeJsonString(timing.stopEvidencePlace);
}

// The bars keep neighbouring numbers apart: 12 and 3 minutes give "12|3", while 1 and 23 give
// "1|23". The closing semicolon ends one excess, so several can be joined into one text.
std::wstring gPreviewTestExcessIdentity(const TzExposureExcess& excess) {
    return excess.armId + L"|" + std::to_wstring(excess.cycleIndex) + L"|" + gCyclePhaseName(excess.phase) + L"|" +
           excess.moldId + L"|" + std::to_wstring(excess.actualMinutes) + L"|" +
           std::to_wstring(excess.maximumMinutes) + L"|" + std::to_wstring(static_cast<std::int32_t>(excess.basis)) +
           L"|" + std::to_wstring(static_cast<std::int32_t>(excess.standing)) + L"|" +
           (excess.qApproved ? L"1" : L"0") + L";";
}

// Joins the excesses in the order they are found, so the same excesses in another order give
// another text. The result is empty when the day has no timeline, no configuration or no excess,
// and these cases compare as equal.
std::wstring gPreviewTestExposureIdentity(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                          const std::wstring& date, const std::wstring& machineId) {
    std::wstring identity;
    for (const TzMachineTimeline& timeline : candidate.timelines) {
        if (timeline.date != date || timeline.machineId != machineId) continue;
        const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
        if (config == nullptr) continue;
        for (const TzExposureExcess& excess : gExposureExcesses(problem, timeline, *config))
            identity += gPreviewTestExcessIdentity(excess);
    }
    return identity;
}

// The caller supplies the preview answer and, if it has one, the plan the preview produced.
// Failures go to the result, and the three counters are added to rather than reset, so one set can
// run through many calls.
void oCheckPreviewParity(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TqServeScheduleOperation& operation, bool qReplay, const TzScheduleEditResult& preview,
                         TqCliScheduleTestResult& result, std::int64_t& comparedMachineDays,
                         std::int64_t& comparedCycles, std::int64_t& refusedEntries,
                         const TzFactoryScheduleCand* previewed) {
    TqCliErrorList& errors = result.errors;
    // Every edit is made on this copy. The caller's candidate stays the state before the edit,
    // against which the refusal, the delta and the touched days are measured.
    TzFactoryScheduleCand working = candidate;
    // The check has to come before the apply, because both work on the same copy and a check made
    // afterwards would judge a plan already edited.
    const TzScheduleEditResult check = gPreviewTestApply(working, problem, operation, qReplay, true);
    const TzScheduleEditResult apply = gPreviewTestApply(working, problem, operation, qReplay, false);
    oExpectEditAnswersAgree(L"", check, preview, apply, errors);

    if (!preview.accepted) {
        // Both the check and the refused apply ran on the copy, so a change left behind by either
        // one shows in this comparison.
        oExpectBool(L"refused apply preserves plan",
                    gParitySnapshot(problem, candidate) == gParitySnapshot(problem, working), true, errors);
        oExpectBool(L"refused preview has no timing", preview.timing.empty(), true, errors);
        // Counted even when one of the two expectations above failed; the return then skips the
        // day comparisons, which make sense only for an accepted edit.
        ++refusedEntries;
        return;
    }

    oExpectBool(L"apply has no timing payload", apply.timing.empty(), true, errors);
    // Without a previewed plan only this comparison is skipped; timings and days are still
    // checked.
    if (previewed != nullptr) {
        oExpectText(L"preview/apply plan", gWideFromUtf8(gParitySnapshot(problem, *previewed)),
                    gWideFromUtf8(gParitySnapshot(problem, working)), errors);
    }

    // The union of two sources: the delta gives days whose loads changed even if their timing did
    // not, and the second call gives days whose timing or exposures moved although their loads
    // stayed the same.
    std::set<std::wstring> affected;
    oAddDeltaDays(problem, candidate, working, affected);
    oAddTouchedDays(problem, candidate, working, affected);

    std::set<std::wstring> previewDays;
    for (const TzScheduleEditTiming& timing : preview.timing) {
        const std::wstring key = gParityDayKey(timing.date, timing.machineId);
        // The insertion reports false for a day already present. Without this check a day listed
        // twice would go unnoticed, as the set comparison at the end sees it once.
        oExpectBool(L"preview day unique: " + key, previewDays.insert(key).second, true, errors);
        const TzMachineDayClock* clock = gParityClock(working, timing.date, timing.machineId);
        // The day is already in the preview set, so it still takes part in the final comparison.
        // The remaining days are examined too, but this one adds nothing to the counters.
        if (clock == nullptr) {
            errors.push_back(L"preview apply missing clock " + key);
            continue;
        }
        oExpectBool(
            L"preview equals applied clock: " + key,
            gPreviewTestTimingIdentity(timing) == gPreviewTestTimingIdentity(gPreviewTestTiming(working, *clock)), true,
            errors);
        // Counts days compared, not days that agreed. Cycles are counted from the preview's arms:
        // two arms with 8 clock cycles each add 16.
        ++comparedMachineDays;
        for (const TzArmClock& arm : timing.arms) comparedCycles += static_cast<std::int64_t>(arm.clockCycles.size());
    }
    // Equality works both ways: a previewed day that nothing touched fails just as an affected day
    // missing from the preview does.
    oExpectBool(L"preview affected union equals touched and changed days", previewDays == affected, true, errors);
}

}  // namespace zarncli
