/*
 * Runs the preview entries of a case: rebuilds each operation from its JSON, picks the candidate
 * it starts from, asks the service for the preview and holds the answer against the entry's expect
 * object. With a stored base plan the same answer then goes through the parity check, whose
 * counters add up over the entries and end in one summary text. Mismatches are appended as failure
 * texts and the run goes on, while a malformed operation, a missing `ok` or a plan that does not
 * reopen throws. Nested objects are cut out of a text before its own members are read, so that
 * equal keys further in are not mistaken for them.
 */
#include "selfcheck/schedule/preview/schedule_previews_expect.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "devtools/expect_checks.h"
#include "factory/case_factory.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/mold_copy_locations.h"
#include "scheduler/plans/production_log_reader.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/expect/machine_base_expect.h"
#include "selfcheck/schedule/expect/machine_expectation_rows.h"
#include "selfcheck/schedule/expect/process_number_expect.h"
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"
#include "selfcheck/schedule/preview/preview_parity.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "service/schedule/schedule_check.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_preview.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// The raw "loads" texts of the preview-loads rows, by the number of the preview they name.
using TqPreviewLoadRows = std::map<std::int32_t, std::vector<std::string>>;

// Groups the rows by the preview they name, in row order, so that several rows may describe one
// preview. A case without the block gives an empty map, and the caller then checks no loads.
TqPreviewLoadRows gPreviewLoadRows(const TqCliScheduleCase& scheduleCase, std::size_t entryCount,
                                   TqCliErrorList& errors) {
    TqPreviewLoadRows rows;
    const auto block = scheduleCase.expectBlocks.find("previewLoads");
    if (block == scheduleCase.expectBlocks.end()) return rows;
    for (const std::string& rowText : gMachineExpectationRows(block->second)) {
        oExpectMachineMembers(rowText, {"preview", "loads"}, L"expect.previewLoads", errors);
        const TqSchedulerJsonObject row(rowText, false);
        const std::int32_t preview = gMachineExpectationInt(row, "preview");
        // Previews are counted from 0: with three entries 0 to 2 are valid and 3 is reported. A
        // bad row is skipped and the remaining ones are still read.
        if (preview < 0 || static_cast<std::size_t>(preview) >= entryCount) {
            errors.push_back(L"previewLoads names a missing preview");
            continue;
        }
        rows[preview].push_back(gMachineExpectationRaw(row, "loads"));
    }
    return rows;
}

// An entry is flat, with the operation type as a string beside the operation's members. It is
// rewritten into the nested form a client sends and read by the service's own operation reader, so
// it has to pass the same validation.
TqServeScheduleOperation gPreviewEntryOperation(const std::string& entry) {
    const std::wstring type = gOptionalJsonString(entry, "operation", L"");
    // `replay` and `log` steer the run of the entry and are no members of the operation, so they
    // are taken out before the text is built.
    const std::string text =
        gPreviewTestOperationText(type, gJsonWithoutRootMembers(entry, {"operation", "replay", "log"}));
    // The member offsets count into exactly this text, so it must stay unchanged while they are
    // used.
    const TqServeJsonReader reader{text};
    TqServeScheduleOperation operation;
    for (const TqServeJsonMember& member : reader.gRootMembers()) {
        if (gJsonStringAt(text, member.keyOffset) != "operation") continue;
        TqServeScheduleViolation violation;
        // A violation ends the run with its message, since an operation that was not read in full
        // has no preview worth comparing.
        if (!qServeScheduleOperation(text, reader, member.value, operation, violation))
            throw std::runtime_error(violation.message);
    }
    return operation;
}

// The candidate a preview starts from: the case's first one, or the stored plan reopened under
// the entry's further log lines, which then become the problem's log.
TzFactoryScheduleCand gPreviewStart(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                                    const std::string& entry, TzProblem& problem) {
    // No log, or one without an object in it, leaves the problem as it is and returns a copy of
    // the case's first candidate.
    const std::string log = gJsonScopeText(entry, "log", '[', ']', false);
    if (log.empty() || gJsonObjectTexts(log).empty()) return answer.factoryScheduleCands.front();
    // The order matters: the log lines go into the problem first, because the stopped positions
    // and mold locations are resolved from that problem and the plan is reopened under it last.
    // `problem` is the caller's, so the preview and the parity check that follow see the same log.
    problem.productionLog = gServeProductionLog(log, problem.cyclesLinesByPosition, problem.productionLog);
    problem.stoppedPositions = gResolveStoppedPositions(problem);
    problem.moldCopyLocations = gResolveMoldCopyLocations(problem);
    TzResult reopened = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog);
    // The rejection is tested before the empty list, so that a rejected plan reports its own
    // message and not just a missing candidate.
    if (reopened.qStoredPlanRejected) throw std::runtime_error(gUtf8FromWide(reopened.storedPlanRejection.message));
    if (reopened.factoryScheduleCands.empty())
        throw std::out_of_range("no candidate in the plan reopened for a preview");
    // `reopened` is a local about to be destroyed, so its candidate is moved out and not copied.
    return std::move(reopened.factoryScheduleCands.front());
}

// Tells a member that is stated from one left out, so that an omitted key is not compared at all.
bool qExpectMember(std::string_view text, std::string_view key) { return gJsonValueOffset(text, key) != kJsonNpos; }

// Checks the reasons in four independent ways: codes that must be there, codes that must not,
// message parts, and the sharing details of one code. A list left out adds no check.
void oExpectPreviewReasons(const TzScheduleEditResult& preview, const std::string& expect, TqCliErrorList& errors) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& reason : preview.reasons) codes.push_back(reason.code);
    oExpectTextListContains(L"preview reason codes", codes, gJsonArrayStrings(expect, "reasonCodesContain"), errors);
    for (const std::wstring& code : gJsonArrayStrings(expect, "reasonCodesAbsent"))
        oExpectBool(L"preview reason absent: " + code, !qTextInList(codes, code), true, errors);
    for (const std::wstring& part : gJsonArrayStrings(expect, "reasonContains")) {
        // A part may stand in the message of any reason, and two parts need not come from the same
        // one.
        const bool qFound = std::any_of(preview.reasons.begin(), preview.reasons.end(), [&](const TzDiagnostic& r) {
            return r.message.find(part) != std::wstring::npos;
        });
        oExpectBool(L"preview reason contains: " + part, qFound, true, errors);
    }
    for (const std::string& sharing : gJsonObjectTexts(gJsonScopeText(expect, "reasonSharing", '[', ']', false))) {
        const std::wstring code = gOptionalJsonString(sharing, "code", L"");
        // Takes the first reason with the code; a later one with the same code is not looked at.
        const auto reason = std::find_if(preview.reasons.begin(), preview.reasons.end(),
                                         [&](const TzDiagnostic& r) { return r.code == code; });
        if (reason == preview.reasons.end()) {
            errors.push_back(L"preview reason missing: " + code);
            continue;
        }
        oExpectSharingExplanation(L"preview " + code + L".sharing", *reason->sharing,
                                  gJsonScopeText(sharing, "sharing", '{', '}', false), errors);
        // The reason is serialized alone, so that a text expected of it cannot be found in another
        // reason of the same preview.
        const std::string serialized = gServeScheduleDiagnosticsJson({*reason});
        for (const std::wstring& part : gJsonArrayStrings(sharing, "serializedContains")) {
            oExpectBool(L"preview " + code + L" serialized: " + part,
                        serialized.find(gUtf8FromWide(part)) != std::string::npos, true, errors);
        }
    }
}

// This is the form in which `affectedMachineDays` must list its days, for example "2026-09-07|X".
std::wstring gPreviewDayKey(const TzScheduleEditTiming& timing) { return timing.date + L"|" + timing.machineId; }

void oExpectPreviewCycles(const TzArmClock& arm, const std::string& armText, TqCliErrorList& errors) {
    for (const std::string& cycleText : gJsonObjectTexts(gJsonScopeText(armText, "cycles", '[', ']', true))) {
        std::int32_t index = 0;
        qJsonInt(cycleText, "cycleIndex", index);
        // Found by its index and not by its place in the vector, so an expectation may name just
        // some of the cycles and in any order.
        const auto cycle = std::find_if(arm.clockCycles.begin(), arm.clockCycles.end(),
                                        [&](const TzClockCycle& c) { return c.cycleIndex == index; });
        if (cycle == arm.clockCycles.end()) {
            errors.push_back(L"preview missing cycle " + std::to_wstring(index));
            continue;
        }
        oExpectProcessNumber(cycleText, "startMinuteOfDay", true, cycle->startMinuteOfDay, errors);
        oExpectProcessNumber(cycleText, "endMinuteOfDay", true, cycle->endMinuteOfDay, errors);
        // Source and shot are compared where the expectation states them, unlike the two minutes
        // above, which are compared for every cycle listed.
        if (qExpectMember(cycleText, "source"))
            oExpectTimingText("source", gClockCycleSourceName(cycle->source), cycleText, errors);
        if (qExpectMember(cycleText, "shotId")) oExpectTimingText("shotId", cycle->shotId, cycleText, errors);
    }
}

void oExpectPreviewTiming(const TzScheduleEditResult& preview, const std::string& timingText, TqCliErrorList& errors) {
    // The day's own members are read without its arms, whose cycles may state keys of their own.
    const std::string scalars = gJsonWithoutRootMembers(timingText, {"arms"});
    const std::wstring date = gOptionalJsonString(scalars, "date", L"");
    const std::wstring machineId = gOptionalJsonString(scalars, "machineId", L"");
    const auto timing = std::find_if(preview.timing.begin(), preview.timing.end(), [&](const TzScheduleEditTiming& t) {
        return t.date == date && t.machineId == machineId;
    });
    // Without a timing of that day nothing below could be compared, so one failure stands for the
    // whole day.
    if (timing == preview.timing.end()) {
        errors.push_back(L"preview missing timing " + date + L"|" + machineId);
        return;
    }
    // The state and the status are enumerations in the answer and are compared by their written
    // names.
    if (qExpectMember(scalars, "timingState"))
        oExpectTimingText("timingState", gClockSourceName(timing->timingState), scalars, errors);
    if (qExpectMember(scalars, "projectionStatus"))
        oExpectTimingText("projectionStatus", gTimingTestStatusKey(timing->timelineStatus), scalars, errors);
    // The expectation's `stopCode` is held against `stopEvidence`, and its `stopRef` against
    // `stopEvidencePlace`.
    if (qExpectMember(scalars, "stopCode")) oExpectTimingText("stopCode", timing->stopEvidence, scalars, errors);
    if (qExpectMember(scalars, "stopRef")) oExpectTimingText("stopRef", timing->stopEvidencePlace, scalars, errors);
    // Read from the full text, since `scalars` has had the arms removed.
    for (const std::string& armText : gJsonObjectTexts(gJsonScopeText(timingText, "arms", '[', ']', true))) {
        // The cycles are cut out first, so that `armId` is read from the arm itself.
        const std::wstring armId = gOptionalJsonString(gJsonWithoutRootMembers(armText, {"cycles"}), "armId", L"");
        const auto arm = std::find_if(timing->arms.begin(), timing->arms.end(),
                                      [&](const TzArmClock& a) { return a.armId == armId; });
        if (arm == timing->arms.end()) {
            errors.push_back(L"preview missing arm " + armId);
            continue;
        }
        oExpectPreviewCycles(*arm, armText, errors);
    }
}

// Compares the verdict first, then the signal, the reasons, the set of affected days and the
// timing of the days listed. Days of the preview that `timing` does not list are left uncompared
// there.
void oExpectPreviewAnswer(const TzScheduleEditResult& preview, const std::string& expectText, TqCliErrorList& errors) {
    // The timing days carry members of their own, so they are cut out here and read from the uncut
    // text at the end.
    const std::string expect = gJsonWithoutRootMembers(expectText, {"timing"});
    bool qOk = false;
    // `ok` has no default: without it an entry could pass with the verdict untested, so its
    // absence throws.
    if (!qJsonBool(expect, "ok", qOk)) throw std::runtime_error("preview expect.ok is required");
    oExpectBool(L"preview ok", preview.accepted, qOk, errors);
    if (qExpectMember(expect, "fitSignal"))
        oExpectTimingText("fitSignal", gWideFromUtf8(gServeScheduleFitSignal(preview.fitSignal)), expect, errors);
    oExpectPreviewReasons(preview, expect, errors);
    // The sets must be equal, so a day too many fails just like one missing, while duplicates
    // count once. An empty list demands that no day is affected; leaving the member out demands
    // nothing.
    if (qExpectMember(expect, "affectedMachineDays")) {
        std::set<std::wstring> actual;
        for (const TzScheduleEditTiming& timing : preview.timing) actual.insert(gPreviewDayKey(timing));
        const std::vector<std::wstring> listed = gJsonArrayStrings(expect, "affectedMachineDays");
        oExpectBool(L"preview affected set", actual == std::set<std::wstring>(listed.begin(), listed.end()), true,
                    errors);
    }
    for (const std::string& timing : gJsonObjectTexts(gJsonScopeText(expectText, "timing", '[', ']', false)))
        oExpectPreviewTiming(preview, timing, errors);
}

// The fixture whose job assignment on arm B must find B's cycle 8 green before the preview.
void oExpectWindowFixtureRoom(const TzFactoryScheduleCand& start, const TzProblem& problem,
                              const TzJobAssignment& assignment, TqCliErrorList& errors) {
    // Asked on the plan before the preview, so it shows the room the assignment finds and not what
    // it leaves.
    const std::vector<TzRoomStretch> room = gJobAssignmentRoom(start, problem, assignment, nullptr);
    const bool qGreen = std::any_of(room.begin(), room.end(), [](const TzRoomStretch& s) {
        // Both ends of a stretch belong to it: one from 7 to 8 holds cycle 8, one from 1 to 7 does
        // not.
        return s.date == L"2026-09-07" && s.machineId == L"X" && s.armId == L"B" && s.qRoom && s.beginCycleIndex <= 8 &&
               s.endCycleIndex >= 8;
    });
    oExpectBool(L"B8 room green", qGreen, true, errors);
}

}  // namespace

// Splices the type in as the first member of the body: type "t" with body {"a":1} gives
// {"operation":{"type":"t","a":1}}. The body must be one JSON object.
std::string gPreviewTestOperationText(std::wstring_view type, std::string_view body) {
    std::string text = "{\"operation\":{\"type\":" + gServeJsonString(type);
    // A body of fewer than three characters, such as {}, has no member, and then a comma would
    // have nothing to follow it. An empty object therefore has to come without inner spaces.
    if (body.size() >= 3) {
        text += ",";
        // The body's opening brace is dropped, and its closing one ends the operation; the brace
        // added at the return closes the outer object.
        text += body.substr(1);
    } else {
        text += "}";
    }
    return text + "}";
}

void oExpectSchedulePreviews(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                             TqCliScheduleTestResult& result) {
    TqCliErrorList& errors = result.errors;
    const std::vector<std::string> entries =
        gJsonObjectTexts(gJsonScopeText(scheduleCase.expectJson, "previews", '[', ']', false));
    // Read before the return for an empty list, so that load rows in a case without previews are
    // still reported as naming a missing one.
    const TqPreviewLoadRows loadRows = gPreviewLoadRows(scheduleCase, entries.size(), errors);
    if (entries.empty()) return;
    if (answer.factoryScheduleCands.empty()) {
        errors.push_back(L"previews require a first candidate");
        return;
    }

    std::int64_t comparedMachineDays = 0;
    std::int64_t comparedCycles = 0;
    std::int64_t refusedEntries = 0;
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::string expect = gJsonScopeText(entries[n], "expect", '{', '}', true);
        // The expectation is taken out of the entry, or its members would end up in the operation
        // text.
        const std::string entry = gJsonWithoutRootMembers(entries[n], {"expect"});
        const TqServeScheduleOperation operation = gPreviewEntryOperation(entry);
        // A fresh copy for each entry, because gPreviewStart may extend its log; a shared one
        // would carry those lines into the entries that follow.
        TzProblem problem = scheduleCase.problem;
        bool qReplay = false;
        qJsonBool(entry, "replay", qReplay);
        // Must come before the preview, which has to see the problem as this call leaves it.
        const TzFactoryScheduleCand start = gPreviewStart(scheduleCase, answer, entry, problem);

        TzFactoryScheduleCand previewed;
        const TzScheduleEditResult preview =
            gServePreviewScheduleOperation(start, problem, operation, previewed, qReplay);
        // The rows describe loads of the plan the preview made, so a refused preview earns one
        // failure per row and its plan is not looked into.
        const auto loads = loadRows.find(static_cast<std::int32_t>(n));
        if (loads != loadRows.end()) {
            for (const std::string& expected : loads->second) {
                if (preview.accepted) {
                    oExpectLoadProducts(previewed, expected, errors, L"expect.previewLoads.loads");
                } else {
                    errors.push_back(L"previewLoads requires an accepted preview");
                }
            }
        }
        oExpectPreviewAnswer(preview, expect, errors);
        if (scheduleCase.qStoredBasePlan) {
            // Given the same start, problem and replay flag as the preview above, since any
            // difference between them would show up as a false finding.
            oCheckPreviewParity(problem, start, operation, qReplay, preview, result, comparedMachineDays,
                                comparedCycles, refusedEntries, &previewed);
        }
        // The extra check belongs to a single fixture, recognized by its file name anywhere in the
        // case name, and there to the job assignment on arm B.
        if (scheduleCase.name.find(L"k1b3_preview_window.json") != std::wstring::npos &&
            operation.jobAssignment.armId == L"B")
            oExpectWindowFixtureRoom(start, problem, operation.jobAssignment, errors);
    }
    // Reached when the entries have run through; a case without previews or without a candidate
    // returns earlier and leaves this text as it was.
    result.previewParity = scheduleCase.qStoredBasePlan
                               ? L"compared " + std::to_wstring(comparedMachineDays) + L" machine-days, " +
                                     std::to_wstring(comparedCycles) + L" cycles; " + std::to_wstring(refusedEntries) +
                                     L" refused entries: apply mirrored, plan unchanged, timing skipped"
                               : L"skipped: no stored plan";
}

}  // namespace zarncli
