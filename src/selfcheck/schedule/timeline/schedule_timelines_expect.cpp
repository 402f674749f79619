/*
 * Checks the timelines of a schedule result against the "timelineStops" and "timelines" parts of a
 * case's expected JSON. Stops are checked first and against the first stored candidate. The
 * "timelines" block then picks a candidate, rejects duplicate machine-days, runs the targeted
 * checks, compares complete machine-days if the block lists them, and finally compares copy
 * totals. Differences are appended to one error list, and a record that cannot be found is
 * reported and skipped. The totals of each scope are also printed to standard output.
 */
#include "selfcheck/schedule/timeline/schedule_timelines_expect.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/decimal_text.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/timeline/machine_timeline_expect.h"
#include "selfcheck/schedule/timeline/timeline_checks_expect.h"
#include "selfcheck/schedule/timeline/timeline_expect_primitives.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// Returns a pointer into the candidate's own vector, valid as long as that vector is neither
// changed nor destroyed, or null when nothing matches. If two timelines share date and machine,
// the first one wins.
const TzMachineTimeline* gScheduleTimelineOf(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                             const std::wstring& machineId) {
    for (const TzMachineTimeline& timeline : candidate.timelines)
        if (timeline.date == date && timeline.machineId == machineId) return &timeline;
    return nullptr;
}

void oExpectTimelineStops(const TzResult& result, std::string_view expect, TqCliErrorList& errors) {
    // With false as the last argument the array is optional, so a case without stops passes
    // through here with nothing to compare.
    for (const std::string& stop : gJsonObjectTexts(gJsonScopeText(expect, "timelineStops", '[', ']', false))) {
        const std::wstring date = gOptionalJsonString(stop, "date", std::wstring());
        const std::wstring machineId = gOptionalJsonString(stop, "machineId", std::wstring());
        // Checked inside the loop, so a result without candidates gives one line per expected stop
        // and none when no stop is expected. It also guards the front() call below.
        if (result.factoryScheduleCands.empty()) {
            errors.push_back(L"Stopped fixture has no stored candidate");
            continue;
        }
        const TzMachineTimeline* timeline = gScheduleTimelineOf(result.factoryScheduleCands.front(), date, machineId);
        if (timeline == nullptr) {
            errors.push_back(L"Stopped fixture has no timeline");
            continue;
        }
        oExpectTimelineText("status", gTimingTestStatusKey(timeline->status), stop, errors);
        oExpectTimelineText("stopCode", timeline->stopCode, stop, errors);
        oExpectTimelineText("stopRef", timeline->stopRef, stop, errors);
        // A stopped timeline must be entirely empty: an end offset, a single dwell or a single
        // move is enough to fail this check.
        oExpectBool(L"Unsupported fixture has no projection",
                    !timeline->endOffset && timeline->dwells.empty() && timeline->moves.empty(), true, errors);
        const std::wstring words = gOptionalJsonString(stop, "messageContains", std::wstring());
        // One finding has to satisfy both conditions: carry the timeline's stopCode and contain
        // the wanted words. When messageContains is missing or empty, the matching code alone is
        // enough.
        const bool qNamed = std::any_of(timeline->diagnostics.begin(), timeline->diagnostics.end(),
                                        [&](const TzTimingDiagnostic& finding) {
                                            return finding.code == timeline->stopCode &&
                                                   (words.empty() || finding.message.find(words) != std::wstring::npos);
                                        });
        oExpectBool(L"Refusal names the opening state", qNamed, true, errors);
    }
}

// Copy totals over the carrier days of the timelines in scope, in the order they are compared.
struct TqProjectionAllocationTotals {
    std::int64_t carrierDays = 0;
    std::int64_t emptyCarrierDays = 0;
    std::int64_t completeCarrierDays = 0;
    std::int64_t incompleteCarrierDays = 0;
    std::int64_t shots = 0;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t retained = 0;
    std::int64_t provisionalShots = 0;
};

// Adds up the carrier days anew for each scope, so scopes may overlap and a machine can count in
// several of them.
void oExpectProjectionAllocation(const TzFactoryScheduleCand& candidate, std::string_view timelines,
                                 TqCliErrorList& errors) {
    const std::string block = gJsonScopeText(timelines, "projectionAllocation", '{', '}', false);
    for (const std::string& scope : gJsonObjectTexts(gJsonScopeText(block, "scopes", '[', ']', false))) {
        const std::vector<std::wstring> machineIds = gJsonArrayStrings(scope, "machineIds");
        TqProjectionAllocationTotals totals;
        for (const TzMachineTimeline& timeline : candidate.timelines) {
            // An empty machineIds list means no filter, so such a scope covers every timeline of
            // the candidate.
            if (!machineIds.empty() &&
                std::find(machineIds.begin(), machineIds.end(), timeline.machineId) == machineIds.end())
                continue;
            for (const auto& [key, day] : timeline.carrierAllocations) {
                ++totals.carrierDays;
                // Counted by the absence of shots and independently of status, so one day can
                // raise both this total and the complete or incomplete one.
                totals.emptyCarrierDays += day.shots.empty() ? 1 : 0;
                // A day whose status is neither Complete nor Incomplete counts in carrierDays
                // alone, so these two totals need not add up to it.
                totals.completeCarrierDays += day.status == TzTimelineStatus::Complete ? 1 : 0;
                totals.incompleteCarrierDays += day.status == TzTimelineStatus::Incomplete ? 1 : 0;
                for (const TzAllocatedShot& shot : day.shots) {
                    ++totals.shots;
                    totals.added += static_cast<std::int64_t>(shot.added.size());
                    totals.removed += static_cast<std::int64_t>(shot.removed.size());
                    totals.retained += static_cast<std::int64_t>(shot.retained.size());
                    totals.provisionalShots += shot.provisional ? 1 : 0;
                }
            }
        }
        // The last entry is derived and not counted: 12 shots of which 5 are provisional give 7
        // non-provisional ones. The keys are the member names read from the scope object.
        const std::pair<std::string_view, std::int64_t> compared[] = {
            {"carrierDays", totals.carrierDays},
            {"emptyCarrierDays", totals.emptyCarrierDays},
            {"completeCarrierDays", totals.completeCarrierDays},
            {"incompleteCarrierDays", totals.incompleteCarrierDays},
            {"shots", totals.shots},
            {"added", totals.added},
            {"removed", totals.removed},
            {"retained", totals.retained},
            {"provisionalShots", totals.provisionalShots},
            {"nonProvisionalShots", totals.shots - totals.provisionalShots}};
        for (const auto& [key, actual] : compared) oExpectTimelineInt64(key, actual, scope, errors);

        // Printed after the comparison and regardless of its outcome, so the actual totals are at
        // hand when a case has to be updated.
        std::wstring line = L"  projection allocation " + gOptionalJsonString(scope, "name", std::wstring());
        line += L": carrierDays=" + gDecimalText(totals.carrierDays);
        line += L", complete=" + gDecimalText(totals.completeCarrierDays);
        line += L", incomplete=" + gDecimalText(totals.incompleteCarrierDays);
        line += L", shots=" + gDecimalText(totals.shots);
        line += L", added=" + gDecimalText(totals.added);
        line += L", removed=" + gDecimalText(totals.removed);
        line += L", retained=" + gDecimalText(totals.retained);
        line += L", provisional=" + gDecimalText(totals.provisionalShots) + L"\n";
        std::wcout << line;
    }
}

void oExpectCandidateTimelines(const TqCliScheduleCase& scheduleCase, const TzResult& result,
                               std::string_view timelines, TqCliErrorList& errors) {
    // A block without a candidateId refers to the first candidate. With no candidates the fallback
    // is empty, which the test below turns into an error line.
    const std::wstring fallback =
        result.factoryScheduleCands.empty() ? std::wstring() : result.factoryScheduleCands.front().candId;
    const std::wstring candidateId = gOptionalJsonString(timelines, "candidateId", fallback);
    const auto candidate =
        std::find_if(result.factoryScheduleCands.begin(), result.factoryScheduleCands.end(),
                     [&](const TzFactoryScheduleCand& c) { return c.candId == candidateId; });
    // An empty id is refused before the iterator is used, and the end check protects the
    // dereferences that follow.
    if (candidateId.empty() || candidate == result.factoryScheduleCands.end()) {
        errors.push_back(L"timeline expectation candidate missing: " + candidateId);
        return;
    }

    // Lookups by date and machine return the first match, so a second timeline for the same day
    // would escape the targeted checks. Three timelines with the same pair give two lines here.
    std::set<std::pair<std::wstring, std::wstring>> seen;
    for (const TzMachineTimeline& timeline : candidate->timelines)
        if (!seen.emplace(timeline.date, timeline.machineId).second) errors.push_back(L"duplicate machine-day timeline");

    for (const std::string& check : gJsonObjectTexts(gJsonScopeText(timelines, "timelineChecks", '[', ']', false))) {
        const std::wstring date = gOptionalJsonString(check, "date", std::wstring());
        const std::wstring machineId = gOptionalJsonString(check, "machineId", std::wstring());
        const TzMachineTimeline* timeline = gScheduleTimelineOf(*candidate, date, machineId);
        // A missing timeline costs one line and the remaining checks still run.
        if (timeline == nullptr) {
            errors.push_back(L"Missing checked timeline " + date + L"|" + machineId);
            continue;
        }
        oExpectTimelineChecks(*timeline, scheduleCase.problem, check, errors);
    }

    // Presence is tested first because a case may leave out "machineDays", while reading a missing
    // array as objects throws. Once present, the list is paired with all of the candidate's
    // timelines and not with a selection.
    if (gJsonValueOffset(timelines, "machineDays") != kJsonNpos) {
        oExpectTimelinePairs(gTimelineExpectObjects(timelines, "machineDays"), candidate->timelines, errors,
                             [&](const TzMachineTimeline& timeline, const std::string& entry) {
                                 oExpectMachineTimeline(timeline, scheduleCase.problem, entry, errors);
                             });
    }
    oExpectProjectionAllocation(*candidate, timelines, errors);
}

}  // namespace

void oExpectScheduleTimelines(const TqCliScheduleCase& scheduleCase, const TzResult& result, TqCliErrorList& errors) {
    const std::string_view expect = scheduleCase.expectJson;
    oExpectTimelineStops(result, expect, errors);
    // The stops were read from the full expected text, whereas everything after this point sees
    // just the "timelines" object. A case without that object has its stops checked and nothing
    // else.
    const std::string timelines = gJsonScopeText(expect, "timelines", '{', '}', false);
    if (!timelines.empty()) oExpectCandidateTimelines(scheduleCase, result, timelines, errors);
}

}  // namespace zarncli
