// Dispatch sections of the quantity account suite that talk to an in-process serve host: a stored
// open of facts that lost a dispatched machine day is refused naming the dispatch, and the
// resident document still answers a Generate preview.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/quantity/dispatch_keys.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "service/host/serve_host.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace {

// The dispatch of an empty machine day of the case's first candidate with that day's removals,
// Generate under it, and its plan reopened under it.
void oEmptyDayRemovalScenario(TqCliErrorList& errors, const std::wstring& caseName, const std::wstring& date,
                              const std::wstring& machineId) {
    const TqCliScheduleCase scenario = gDispatchFixtureCase(caseName);
    const TzProblem& problem = scenario.problem;
    // A case with a stored base plan opens that plan without a log; otherwise the base is solved
    // with nullptr in place of a seed.
    const TzResult first = scenario.qStoredBasePlan ? gLoadScheduleFromStoredPlan(problem, scenario.plan, false, {})
                                                    : gSolveSchedule(problem, nullptr);
    // The reference points into first, which therefore has to outlive every use of base.
    const TzFactoryScheduleCand& base = gDispatchFirstCandidate(first);
    TzProductionLogLine dispatch;
    dispatch.lineId = L"l1-1";
    dispatch.kind = L"dispatch";
    // Minute 479 is 07:59, counted from midnight.
    dispatch.enteredAt = {problem.firstDate, 479};
    dispatch.date = date;
    dispatch.machineId = machineId;
    const TzMachineDayConfig* config = nullptr;
    // Without a config for this machine day the pointer stays null; no arm then counts as
    // available below and the dispatch carries no positions.
    for (const TzMachineDayConfig& candidate : problem.machineDayConfigs) {
        if (candidate.date == date && candidate.machineId == machineId) config = &candidate;
        if (config != nullptr) break;
    }
    for (const TzMachineDayClock& clock : base.clocks) {
        if (clock.date != date || clock.machineId != machineId) continue;
        // This call already walks every clock of the date and machine, so the loop breaks after
        // its first match; going on would enter positions and removals again for a second matching
        // clock.
        for (const TzDispatchPosition& position : gDispatchClockPositions(base, date, machineId, true)) {
            const bool qArmAvailable =
                config != nullptr && std::any_of(config->arms.begin(), config->arms.end(), [&](const auto& arm) {
                    return arm.armId == position.armId && arm.qAvailable;
                });
            if (qArmAvailable) dispatch.positions.push_back(position);
        }
        for (const TzCrewRelease& release : base.crewReleases) {
            if (release.date != date || release.machineId != machineId) continue;
            TzDispatchMoldRemoval removal;
            // The cast copies the release fields into the base part of the removal. The begin
            // minute belongs to the derived record and is set separately, to the start of the
            // clock's window.
            static_cast<TzCrewRelease&>(removal) = release;
            removal.beginMinuteOfDay = clock.windowStartMinute;
            dispatch.moldRemovals.push_back(removal);
        }
        break;
    }
    // Tested before anything is opened under the dispatch, because the later comparisons say
    // nothing about a dispatched removal if there is none.
    oExpectInt(L"the board's removal is dispatched", static_cast<std::int64_t>(dispatch.moldRemovals.size()), 1,
               errors);
    const std::vector<TzProductionLogLine> log{dispatch};
    const TzStoredPlan basePlan = gTransferTestStoredPlan(base);
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, basePlan, false, log);
    // The solve receives the problem and the seed but not the local log, so this dispatch reaches
    // it through the opened candidate.
    const TzResult generated = gSolveSchedule(problem, &gDispatchFirstCandidate(opened));
    const TzStoredPlan made = gTransferTestStoredPlan(gDispatchFirstCandidate(generated));
    // Just the TQ-1 scenario holds Generate to the very plan it started from; the other one checks
    // reopening alone.
    if (machineId == L"TQ-1") {
        oExpectBool(L"M1 stays on TQ-1 September 1 and TQ-2 September 2",
                    gStoredPlanKeys(made) == gStoredPlanKeys(basePlan), true, errors);
    }
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, made, false, log);
    oExpectBool(L"Generate reopens under the dispatch: " + reopened.storedPlanRejection.message,
                reopened.qStoredPlanRejected, false, errors);
    // A rejected reopening is already recorded above. Going on could make gDispatchFirstCandidate
    // throw on a result without candidates.
    if (reopened.qStoredPlanRejected) return;
    oExpectBool(L"reopened loads, pieces and removals equal Generate",
                gStoredPlanKeys(gTransferTestStoredPlan(gDispatchFirstCandidate(reopened))) == gStoredPlanKeys(made),
                true, errors);
}

}  // namespace

// Being the TQ-1 scenario, this one also compares the generated plan with the base plan.
void oDispatchEmptyDayRemovalStartBySection(TqCliErrorList& errors) {
    oEmptyDayRemovalScenario(errors, L"k3_startby_allowed_machine_slower", L"2026-09-02", L"TQ-1");
}

// Machine Z skips the comparison with the base plan, so this section rests on the removal count
// and the reopening.
void oDispatchEmptyDayRemovalCarriedOwnerSection(TqCliErrorList& errors) {
    oEmptyDayRemovalScenario(errors, L"k1c2_transfer_carried_owner", L"2026-09-08", L"Z");
}

void oDispatchRefusedApplySection(TqCliErrorList& errors) {
    const std::string fileName = "k3_startby_allowed_machine_slower.json";
    const std::filesystem::path path = std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / fileName;
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing case " + fileName);
    // The case's own log is dropped because each open below sends a log member of its own beside
    // the problem.
    const std::string problem = gJsonWithoutRootMembers(gReadFileUtf8(gWideFromUtf8(path.string())), {"expect", "log"});
    // One host takes all three requests under the same documentId: a first open, a stored open
    // that has to fail, and a preview of the document the first one left.
    TqZarnServeHost host;
    const std::string opened =
        gQuantityFrameAnswer(host, "schedule.open",
                             "{\"documentId\":\"dispatch-apply\",\"basePlan\":\"empty\",\"problem\":" + problem +
                                 ",\"plan\":" + gJsonScopeText(problem, "plan", '{', '}', true) + ",\"log\":[]}");
    // The returned text is not used; the call stands here to demand a result object in the first
    // answer before the section goes on.
    gJsonScopeText(opened, "result", '{', '}', true);
    std::string kept;
    // Rebuilds the config array without TQ-1 on September 2, the machine day that the dispatch in
    // the second open names. The first kept config gets no leading comma, each later one does.
    for (const std::string& config : gJsonObjectTexts(gJsonScopeText(problem, "machineDayConfigs", '[', ']', true))) {
        if (gOptionalJsonString(config, "date", L"") == L"2026-09-02" &&
            gOptionalJsonString(config, "machineId", L"") == L"TQ-1") {
            continue;
        }
        kept += (kept.empty() ? "" : ",") + config;
    }
    // Minifying first makes the closing brace the last character, so pop_back removes exactly that
    // brace and the rebuilt array can be appended as the last member. Trailing white space would
    // otherwise be cut in its place.
    std::string changed = gServeJsonMinified(gJsonWithoutRootMembers(problem, {"machineDayConfigs"}));
    changed.pop_back();
    changed += ",\"machineDayConfigs\":[" + kept + "]}";
    const std::string refused = gQuantityFrameAnswer(
        host, "schedule.open",
        "{\"documentId\":\"dispatch-apply\",\"basePlan\":\"stored\",\"takeOff\":true,\"problem\":" + changed +
            ",\"plan\":{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-09-01\",\"lastDate\":\"2026-09-02\","
            "\"loads\":[]},\"log\":[{\"lineId\":\"l1-1\",\"kind\":\"dispatch\",\"enteredAt\":{\"date\":\"2026-09-01\","
            "\"minuteOfDay\":479},\"date\":\"2026-09-02\",\"machineId\":\"TQ-1\",\"positions\":[],\"loads\":[],"
            "\"moldRemovals\":[],\"owners\":[]}]}");
    const std::string error = gJsonScopeText(refused, "error", '{', '}', false);
    oExpectBool(L"Apply refuses the missing dispatched day", !error.empty(), true, errors);
    oExpectBool(L"Apply names its dispatch", error.find("Dispatch l1-1") != std::string::npos, true, errors);
    // If the second open was not refused, the preview would no longer show that the earlier
    // document survived a refusal.
    if (error.empty()) return;
    // The preview asks for revision 1 although two opens were sent, so it expects the refused one
    // to have left the revision alone.
    const std::string answer =
        gQuantityFrameAnswer(host, "schedule.preview",
                             "{\"documentId\":\"dispatch-apply\",\"revision\":1,\"sequence\":1,\"operation\":{\"type\":"
                             "\"generateSchedule\"}}");
    bool qAccepted = false;
    // An answer without a readable accepted member counts as not accepted.
    if (!qJsonBool(gJsonScopeText(answer, "result", '{', '}', true), "accepted", qAccepted)) qAccepted = false;
    oExpectBool(L"Generate answers after refused Apply", qAccepted, true, errors);
}

}  // namespace zarncli
