// Plan-follows-facts sections 10 to 12: each place the take-off open listed must make the plain
// open refuse the plan once put back; a product's good pieces beyond its order stay surplus in
// the snapshot; a machine day that drops one of its machine's arm rows is refused with the
// sentence that tells the user to untick the arm instead.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>

#include "devtools/expect_checks.h"
#include "foundation/decimal_text.h"
#include "foundation/scheduler_json.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/result_summaries.h"
#include "selfcheck/schedule/facts/plan_facts_builders.h"
#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_refresh.h"
#include "service/schedule/schedule_snapshot_json.h"

namespace zarncli {
namespace {

// Date, machine, arm, then cycle; texts by code value.
auto gPlanFactsPlace(const TzStoredPlanLoadEntry& load) {
    return std::tie(load.date, load.machineId, load.armId, load.cycleIndex);
}
auto gPlanFactsPlace(const TzTakenOffEntry& note) {
    return std::tie(note.date, note.machineId, note.armId, note.cycleIndex);
}

// The kept loads before the note's place, then the stored loads at it.
TzStoredPlan gPlanFactsTrialPlan(const TzStoredPlan& kept, const TzStoredPlan& stored, const TzTakenOffEntry& note) {
    TzStoredPlan trial;
    trial.firstDate = kept.firstDate;
    trial.lastDate = kept.lastDate;
    for (const TzStoredPlanLoadEntry& load : kept.loads)
        if (gPlanFactsPlace(load) < gPlanFactsPlace(note)) trial.loads.push_back(load);
    for (const TzStoredPlanLoadEntry& load : stored.loads)
        if (gPlanFactsPlace(load) == gPlanFactsPlace(note)) trial.loads.push_back(load);
    return trial;
}

// The surplus the snapshot's product entry of `productId` states; -1 without one.
std::int64_t gPlanFactsSnapshotSurplus(const std::string& snapshot, const std::wstring& productId) {
    const TqSchedulerJsonObject root(snapshot);
    for (const std::string& text : gJsonArrayObjects(root, "products")) {
        const TqSchedulerJsonObject product(text);
        std::int32_t surplus = 0;
        if (gOptionalJsonString(product, "productId", L"") == productId && qJsonInt(product, "surplusGoodQty", surplus))
            return surplus;
    }
    return -1;
}

}  // namespace

void oPlanFactsRefusedPlacesSection(TqCliScheduleTestResult& record) {
    TzStoredPlan stored = gPlanFactsPlan({});
    for (std::int32_t cycle = 1; cycle <= 4; ++cycle)
        stored.loads.push_back(cycle <= 2 ? gPlanFactsLoad(L"A1", cycle, {L"X", L"Y"}) : gPlanFactsLoad(L"A1", cycle, {L"X"}));
    const TzProblem problem =
        gPlanFactsProblem(gPlanFactsMoldJson("X", 500) + "," + gPlanFactsMoldJson("Y", 2300),
                          gPlanFactsOrderJson("J1", "X", 4) + "," + gPlanFactsOrderJson("JY", "Y", 4));
    const TzResult takeOff = gPlanFactsTakeOffOpen(problem, stored);
    const std::wstring prefix = kPlanFactsPrefix;
    const TzFactoryScheduleCand& candidate = gTimelineTestAt(takeOff.factoryScheduleCands, 0);
    oExpectText(L"kept, the order's four pieces", gPlanFactsLoadsText(candidate.machineDays),
                prefix + L"A1|3: Xx1 J1:2; " + prefix + L"A1|4: Xx1 J1:2", record.errors);
    const TzStoredPlan kept = gTransferTestStoredPlan(candidate);
    std::wstring accepted;
    for (const TzTakenOffEntry& note : takeOff.takenOff) {
        const TzResult trial = gLoadScheduleFromStoredPlan(problem, gPlanFactsTrialPlan(kept, stored, note), false, {});
        if (!trial.qStoredPlanRejected) accepted += note.armId + L"|" + gDecimalText(note.cycleIndex) + L" ";
    }
    oExpectText(L"places listed that the plain loader accepts", accepted, L"", record.errors);
}

void oPlanFactsSurplusSection(TqCliScheduleTestResult& record) {
    const TzStoredPlan plan = gPlanFactsPlan({gPlanFactsLoad(L"A1", 1, {L"M1"})});
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500), gPlanFactsOrderJson("J1", "M1", 1));
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    if (opened.qStoredPlanRejected || opened.factoryScheduleCands.empty())
        throw std::runtime_error("the stored plan was refused");
    TqServeScheduleSession session;
    session.documentId = "preview-parity";
    session.problem = problem;
    session.selected = opened.factoryScheduleCands.front();
    session.qSelected = true;
    oRefreshServeScheduleSessionAfterEdit(session);
    // Exactly the product's own surplus: a search for the member anywhere in the text would also
    // take 12, or the surplus of an owner or of the summary.
    oExpectBool(L"the product carries the surplus",
                gPlanFactsSnapshotSurplus(gServeScheduleSnapshotJson(session), L"P-M1") == 1, true, record.errors);
}

void oPlanFactsMissingArmSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase scheduleCase;
    if (!qPlanFactsReadCase(gPlanFactsDesktopFolder() / "sample_factory.json", scheduleCase, record.errors)) return;
    TzProblem& problem = scheduleCase.problem;
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.machineId != L"TQ-1" || config.date != L"2026-09-08") continue;
        std::erase_if(config.arms, [](const TzMachineArm& arm) { return arm.armId == L"A"; });
        std::erase_if(config.carrierOpeningStates,
                      [](const TzCarrierOpeningState& opening) { return opening.carrierId == L"A"; });
    }
    const TzResult blank = gEmptyScheduleResult(problem);
    const auto reason = std::find_if(blank.diagnostics.begin(), blank.diagnostics.end(),
                                     [](const TzDiagnostic& d) { return d.code == L"MACHINE_DAY_ARM_MISSING"; });
    oExpectBool(L"the blank open is refused", blank.resultCode == TzResultCode::InvalidProblem, true, record.errors);
    oExpectText(L"its reason", reason == blank.diagnostics.end() ? std::wstring() : reason->message.gText(),
                L"TQ-1 on 2026-09-08 lists no arm A; untick the arm's Available box instead of removing its row.",
                record.errors);
}

}  // namespace zarncli
