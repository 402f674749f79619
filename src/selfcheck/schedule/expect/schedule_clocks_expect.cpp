/*
 * Checks the process clocks a case describes against those of the first candidate, from the
 * machine day down to its arms and their cycles. Each level finds its counterpart by date and
 * machine, arm id or cycle index; if there is none, it adds one failure and leaves out what lies
 * below. Keys are searched in raw text, so a level first cuts its nested blocks away for its own
 * scalars and reads those blocks from the uncut entry. The two naming functions at the end turn
 * clock states into the words that cases use.
 */
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/expect/expect_json.h"
#include "selfcheck/schedule/expect/expect_text_pieces.h"
#include "selfcheck/schedule/expect/process_number_expect.h"

namespace zarncli {
namespace {

// The members of a clock entry that are read from the entry itself rather than from its
// scalars: an arm entry may state keys of the same names.
const std::vector<std::string> kClockNestedMembers = {
    "arms", "issueCodes", "issueCodesExact", "issueContains", "issueCodeCounts",
};

void oExpectClockText(std::string_view text, const char* key, std::wstring_view actual, TqCliErrorList& failures) {
    std::wstring expected;
    if (qJsonString(text, key, expected)) oExpectText(gWideFromUtf8(key), actual, expected, failures);
}

// The cycle is found by its cycleIndex and not by its place in the list, so a case may state a few
// cycles in any order.
void oExpectClockCycle(const std::string& entry, const TzArmClock& arm, TqCliErrorList& failures) {
    std::int32_t index = 0;
    qJsonInt(entry, "cycleIndex", index);
    const auto cycle = std::find_if(arm.clockCycles.begin(), arm.clockCycles.end(),
                                    [&](const TzClockCycle& c) { return c.cycleIndex == index; });
    if (cycle == arm.clockCycles.end()) {
        failures.push_back(L"clock: missing cycle " + std::to_wstring(index));
        return;
    }
    oExpectProcessNumber(entry, "beginMinuteOfDay", true, cycle->startMinuteOfDay, failures);
    oExpectProcessNumber(entry, "endMinuteOfDay", true, cycle->endMinuteOfDay, failures);
    oExpectClockText(entry, "source", gClockCycleSourceName(cycle->source), failures);
    oExpectClockText(entry, "shotId", cycle->shotId, failures);
    bool withinWindow = false;
    if (qJsonBool(entry, "withinWindow", withinWindow)) {
        oExpectBool(L"clock.withinWindow", cycle->withinWindow, withinWindow, failures);
    }
}

void oExpectArmClock(const std::string& entry, const TzMachineDayClock& clock, TqCliErrorList& failures) {
    // The cut text serves the arm's own members only; the cycles themselves are read from the full
    // entry further down.
    const std::string scalars = gJsonWithoutRootMembers(entry, {"cycles"});
    const std::wstring armId = gOptionalJsonString(scalars, "armId", std::wstring());
    const auto arm = std::find_if(clock.armClocks.begin(), clock.armClocks.end(),
                                  [&](const TzArmClock& a) { return a.armId == armId; });
    if (arm == clock.armClocks.end()) {
        failures.push_back(L"clock: missing arm " + armId);
        return;
    }
    oExpectProcessNumber(scalars, "cycleCount", true, static_cast<std::int64_t>(arm->clockCycles.size()), failures);
    oExpectProcessNumber(scalars, "cyclesWithinWindow", true, arm->cyclesWithinWindow, failures);
    oExpectProcessNumber(scalars, "projectedShotCount", true, arm->projectedShotCount, failures);
    oExpectProcessNumber(scalars, "completedShotsWithinWindow", true, arm->completedShotsWithinWindow, failures);
    // The pitch may be missing, which a case states as null. If a case states 12 and the arm has
    // no pitch, the 0 put in its place makes the number comparison fail as well as the known
    // check.
    oExpectProcessNumber(scalars, "steadyPitchMinutes", arm->steadyPitchMinutes.has_value(),
                         arm->steadyPitchMinutes.value_or(0), failures);
    for (const std::string& cycle : gExpectArrayObjects(entry, "cycles")) oExpectClockCycle(cycle, *arm, failures);
}

// Four independent checks on the same issues: counts per code, codes that must occur, the exact
// set of codes, and codes with a piece of their message.
void oExpectClockIssues(const std::string& entry, const std::vector<TzDiagnostic>& issues, TqCliErrorList& failures) {
    const std::string counts = gJsonScopeText(entry, "issueCodeCounts", '{', '}', false);
    for (const auto& [code, count] : gExpectedCodeCounts(counts, "issueCodeCounts requires integer counts")) {
        oExpectInt(L"clock issue count " + code, gDiagnosticCodeCount(issues, code), count, failures);
    }
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& issue : issues) codes.push_back(issue.code);
    oExpectTextListContains(L"clock.issueCodes", codes, gJsonArrayStrings(entry, "issueCodes"), failures);
    // The presence test matters because an empty array is a real expectation: it demands a clock
    // without issues, while an absent member demands nothing.
    if (gJsonValueOffset(entry, "issueCodesExact") != kJsonNpos) {
        const std::vector<std::wstring> exact = gJsonArrayStrings(entry, "issueCodesExact");
        // Compared as sets, so order and repeats do not count: issues A, A, B match a stated B, A.
        // Repeats are the business of "issueCodeCounts".
        const bool qSame =
            std::set<std::wstring>(exact.begin(), exact.end()) == std::set<std::wstring>(codes.begin(), codes.end());
        if (!qSame) oExpectBool(L"clock.issueCodesExact", false, true, failures);
    }
    for (const std::string& expected : gExpectArrayObjects(entry, "issueContains")) {
        const std::wstring code = gOptionalJsonString(expected, "code", std::wstring());
        const std::wstring fragment = gOptionalJsonString(expected, "messageContains", std::wstring());
        // One and the same issue must have both the code and the fragment; two issues with one
        // each do not satisfy the entry.
        if (gFirstDiagnosticContaining(issues, code, fragment) == nullptr) {
            oExpectBool(L"clock.issueContains " + code, false, true, failures);
        }
    }
}

void oExpectMachineDayClock(const std::string& entry, const TzResult& answer, TqCliErrorList& failures) {
    // Without the cut, a "source" stated only by a cycle under "arms" could be read as the clock's
    // own source.
    const std::string scalars = gJsonWithoutRootMembers(entry, kClockNestedMembers);
    const std::wstring date = gOptionalJsonString(scalars, "date", std::wstring());
    const std::wstring machineId = gOptionalJsonString(scalars, "machineId", std::wstring());
    // The last clock of the machine day, should the candidate hold more than one.
    const TzMachineDayClock* clock = nullptr;
    // Only the first candidate is looked at. With no candidate at all, each entry ends in the
    // missing clock failure below.
    if (!answer.factoryScheduleCands.empty()) {
        for (const TzMachineDayClock& c : answer.factoryScheduleCands.front().clocks) {
            if (c.date == date && c.machineId == machineId) clock = &c;
        }
    }
    if (clock == nullptr) {
        failures.push_back(L"clocks: missing " + date + L"|" + machineId);
        return;
    }
    bool qOpen = false;
    if (qJsonBool(scalars, "qOpen", qOpen)) oExpectBool(L"clock.qOpen", clock->qOpen, qOpen, failures);
    oExpectClockText(scalars, "source", gClockSourceName(clock->timingState), failures);
    oExpectClockText(scalars, "gridSource", gClockSourceName(clock->gridTimingState), failures);
    oExpectProcessNumber(scalars, "pitchMinutes", true, clock->pitchMinutes, failures);
    oExpectProcessNumber(scalars, "windowStartMinute", true, clock->windowStartMinute, failures);
    oExpectProcessNumber(scalars, "windowEndMinute", true, clock->windowEndMinute, failures);
    // Asked for first so that a stated empty list is compared as such, while an absent one is not
    // compared.
    if (gJsonValueOffset(scalars, "shiftBoundaryMinutes") != kJsonNpos) {
        oExpectIntListEquals(L"clock.shiftBoundaryMinutes", clock->shiftBoundaryMinutes,
                             gJsonArrayInts(scalars, "shiftBoundaryMinutes"), failures);
    }
    // Here and for the idle oven time, the clock's own flag tells whether the number means
    // anything, so a case can state null for a time that is not known.
    oExpectProcessNumber(scalars, "overHeatingMinutes", clock->qOverHeatingKnown, clock->overHeatingMinutes, failures);
    oExpectProcessNumber(scalars, "idleOvenMinutes", clock->qIdleOvenKnown, clock->idleOvenMinutes, failures);
    oExpectProcessNumber(scalars, "armCount", true, static_cast<std::int64_t>(clock->armClocks.size()), failures);
    // Issues and arms take the full entry, because the scalar text has lost these members.
    oExpectClockIssues(entry, clock->diagnostics, failures);
    for (const std::string& arm : gExpectArrayObjects(entry, "arms")) oExpectArmClock(arm, *clock, failures);
}

}  // namespace

// These words are compared with the text in case files, so changing one breaks the cases that
// state it. A state without its own branch reads as "unknown".
std::wstring_view gClockSourceName(TzClockTimingState state) {
    switch (state) {
        case TzClockTimingState::Projected: return L"projected";
        case TzClockTimingState::Nominal: return L"nominal";
        case TzClockTimingState::Derived: return L"derived";
        default: return L"unknown";
    }
}

// Unlike the clock source, a value without its own branch reads as "grid" here, so a new kind of
// cycle source would pass for a grid cycle until it gets a branch.
std::wstring_view gClockCycleSourceName(TzClockCycleSource source) {
    switch (source) {
        case TzClockCycleSource::Projected: return L"projected";
        case TzClockCycleSource::Stopped: return L"stopped";
        case TzClockCycleSource::TrailingGrid: return L"trailingGrid";
        default: return L"grid";
    }
}

// Entries are checked one by one in the order of the case, and a missing clock ends only its own
// entry.
void oExpectScheduleClocks(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    for (const std::string& entry : gExpectArrayObjects(scheduleCase.expectJson, "clocks")) {
        oExpectMachineDayClock(entry, answer, failures);
    }
}

}  // namespace zarncli
