// Plan-follows-facts sections 6 to 9: a plan written from the answer of a take-off open, then
// opened plainly (without leave to take anything off), must open to the same loads; a crew
// release that a newer sighting contradicts is refused plainly and dropped by the take-off open.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/facts/plan_facts_builders.h"
#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// The kept plan of a take-off answer, opened plainly against the same problem without a log.
TzResult gPlanFactsReopenKept(const TzProblem& problem, const TzResult& takeOff) {
    // Only the first candidate is written back as a stored plan; an answer without candidates
    // throws std::out_of_range here and ends the section. The false withholds leave to take loads
    // off, so a kept plan that does not stand by itself shows up as a refusal rather than being
    // trimmed a second time.
    return gLoadScheduleFromStoredPlan(problem, gTransferTestStoredPlan(gTimelineTestAt(takeOff.factoryScheduleCands, 0)),
                                       false, {});
}

// "the written plan opens"; then, when the plain open has a candidate, its loads against those
// of the take-off answer, as text or as a flag.
void oPlanFactsExpectSameLoads(const TzResult& takeOff, const TzResult& plain, bool qAsText, TqCliErrorList& errors) {
    // Both conditions are needed: an answer may carry a candidate and still be marked as rejected,
    // and that does not count as opening.
    oExpectBool(L"the written plan opens", !plain.factoryScheduleCands.empty() && !plain.qStoredPlanRejected, true,
                errors);
    // The failure is already recorded above, and front() on an empty list would be undefined.
    if (plain.factoryScheduleCands.empty()) return;
    const std::wstring actual = gPlanFactsLoadsText(plain.factoryScheduleCands.front().machineDays);
    const std::wstring expected = gPlanFactsLoadsText(gTimelineTestAt(takeOff.factoryScheduleCands, 0).machineDays);
    // The text form hands both load lists to the check, which suits a plan of a few loads; the
    // flag form only tells whether they are equal, which suits a whole sample factory.
    if (qAsText)
        oExpectText(L"to the same loads", actual, expected, errors);
    else
        oExpectBool(L"to the same loads", actual == expected, true, errors);
}

}  // namespace

// Three loads with two starts each make six starts on M1 against an order of 4, so the starts
// outnumber what the order asks for. The section expects that nothing is taken off for this.
void oPlanFactsOrderlessLoadSection(TqCliScheduleTestResult& record) {
    TzStoredPlan plan = gPlanFactsPlan({});
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) plan.loads.push_back(gPlanFactsLoad(L"A1", cycle, {L"M1"}));
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500), gPlanFactsOrderJson("J1", "M1", 4));
    const TzResult takeOff = gPlanFactsTakeOffOpen(problem, plan);
    const TzResult plain = gPlanFactsReopenKept(problem, takeOff);
    TqCliErrorList& errors = record.errors;
    oExpectText(L"taken off", gPlanFactsTakenOffText(takeOff.takenOff), L"", errors);
    // The plain open supplies the expected counts. If one open left the orderless load out of its
    // layout sequence and the other did not, the two counters would part even though the loads
    // look alike.
    oExpectInt(L"layouts kept in place, as the kept plan opens", takeOff.constrainedLayoutSolves,
               plain.constrainedLayoutSolves, errors);
    oExpectInt(L"layouts solved, as the kept plan opens", takeOff.independentLayoutSolves, plain.independentLayoutSolves,
               errors);
}

void oPlanFactsContradictedReleaseSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase scheduleCase;
    if (!qPlanFactsReadCase(gPlanFactsCaseFolder() / "k1c2_transfer_idle_owner.json", scheduleCase, record.errors))
        return;
    TzProblem& problem = scheduleCase.problem;
    // A copy: the sighting is written into the problem the configuration belongs to.
    const TzMachineDayConfig config = gTimelineTestAt(problem.machineDayConfigs, 0);
    // An empty list of copies is the sighting that contradicts the planned removal from B. It is
    // written only if the machine-day states an opening for B, so the case file has to keep that
    // state for the refusal below to come about.
    for (const TzCarrierOpeningState& opening : config.carrierOpeningStates)
        if (opening.carrierId == L"B") oTestSeenCopies(problem, config, L"B", {});

    TqCliErrorList& errors = record.errors;
    // The log is passed along here, unlike in the reopening of a kept plan, because the sighting
    // has to be known to the open that should refuse the release.
    const TzResult plain = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog);
    oExpectText(L"the plain open refuses the release", plain.storedPlanRejection.reasonCode,
                L"stored_crew_release_invalid", errors);
    const TzResult takeOff = gPlanFactsTakeOffOpen(problem, scheduleCase.plan);
    // A release is listed with cycle 0 and with no molds after the colon, whereas a load taken off
    // names its cycle and its molds, as in "A1|3 ...: Xx1".
    oExpectText(L"the dropped release listed", gPlanFactsTakenOffText(takeOff.takenOff),
                L"B|0 stored_crew_release_dropped (The planned removal of M2-1 from X arm B before the shift on "
                L"2026-09-07 is dropped.):",
                errors);
    const TzFactoryScheduleCand& kept = gTimelineTestAt(takeOff.factoryScheduleCands, 0);
    oExpectInt(L"no release kept", static_cast<std::int64_t>(kept.crewReleases.size()), 0, errors);
    // Only the number of loads is compared, not their content.
    oExpectInt(L"every load kept", static_cast<std::int64_t>(gTransferTestStoredPlan(kept).loads.size()),
               static_cast<std::int64_t>(scheduleCase.plan.loads.size()), errors);
}

void oPlanFactsSampleTakeOffSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase scheduleCase;
    if (!qPlanFactsReadCase(gPlanFactsDesktopFolder() / "sample_factory_stored.json", scheduleCase, record.errors))
        return;
    TzProblem& problem = scheduleCase.problem;
    // The facts are changed in the problem alone; the stored plan keeps what it was written with.
    // TQ-1 loses arm A on one day and has four cycle slots on the next, and arms that were already
    // unavailable stay so.
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.machineId != L"TQ-1") continue;
        if (config.date == L"2026-09-08")
            for (TzMachineArm& arm : config.arms) arm.qAvailable = arm.qAvailable && arm.armId != L"A";
        if (config.date == L"2026-09-09") config.cycleSlotCount = 4;
    }
    for (TzJob& job : problem.jobs)
        if (job.jobId == L"JOB-0001") job.targetToMakeGoodQty = 30;

    const TzResult takeOff = gPlanFactsTakeOffOpen(problem, scheduleCase.plan);
    const TzResult plain = gPlanFactsReopenKept(problem, takeOff);
    // At least two entries must come off. Without this the comparison below could pass on a plan
    // that the changed facts never touched.
    oExpectBool(L"loads came off", takeOff.takenOff.size() > 1, true, record.errors);
    oPlanFactsExpectSameLoads(takeOff, plain, false, record.errors);
}

void oPlanFactsTransferLagSection(TqCliScheduleTestResult& record) {
    // X is stored in cycles 1, 2 and 3, with Y beside it in cycle 2 only. Once the group of cycle
    // 2 is taken off, X would come back in cycle 3 with a single slot between, fewer than the lag
    // of two, so cycle 3 has to go as well and cycle 1 remains.
    const TzStoredPlan plan = gPlanFactsPlan(
        {gPlanFactsLoad(L"A1", 1, {L"X"}), gPlanFactsLoad(L"A1", 2, {L"X", L"Y"}), gPlanFactsLoad(L"A1", 3, {L"X"})});
    TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("X", 500) + "," + gPlanFactsMoldJson("Y", 2300),
                                          gPlanFactsOrderJson("JX", "X", 6) + "," + gPlanFactsOrderJson("JY", "Y", 2));
    // Set before the first open, so that both opens judge the plan by the same lag.
    problem.moldTransferLagSlots = 2;
    const TzResult takeOff = gPlanFactsTakeOffOpen(problem, plan);
    const TzResult plain = gPlanFactsReopenKept(problem, takeOff);
    // The text is compared whole, so the order counts too: cycle 3 is listed ahead of cycle 2,
    // whose failed layout brings its removal about.
    oExpectText(L"taken off", gPlanFactsTakenOffText(takeOff.takenOff),
                L"A1|3 mold_transfer_lag_conflict (No free copy of X on 2026-06-25, cycle 3: the mold transfer lag has "
                L"not passed.): Xx1; A1|2 SCHEDULE_CHECK_LAYOUT_FAILED (The stored mold group does not fit on its "
                L"arm.): Xx1 Yx1",
                record.errors);
    oPlanFactsExpectSameLoads(takeOff, plain, true, record.errors);
}

}  // namespace zarncli
