/*
 * Takes one case from its input to a finished result. A case that states a parser refusal is
 * settled on the refusal text alone; any other is solved or reopened into one const answer, which
 * then passes through the summary, room, probe, score and list steps and the block checkers. They
 * share result.errors, so failure texts stand in call order and a mismatch stops nothing. The
 * verdict is derived from that list, so whatever appends to it has to run before
 * oFinishScheduleTestResult.
 */
#include "selfcheck/schedule/runner/schedule_case_run.h"

#include <chrono>
#include <iostream>
#include <string>

#include "devtools/cli_files.h"
#include "devtools/expect_checks.h"
#include "devtools/timing_checks.h"
#include "foundation/json_scanners.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/expect/bounds_expect.h"
#include "selfcheck/schedule/expect/exposure_score_expect.h"
#include "selfcheck/schedule/expect/machine_base_expect.h"
#include "selfcheck/schedule/expect/machine_rooms_expect.h"
#include "selfcheck/schedule/expect/netting_record_expect.h"
#include "selfcheck/schedule/expect/opening_contract_expect.h"
#include "selfcheck/schedule/expect/oracle_parity_expect.h"
#include "selfcheck/schedule/expect/quantity_contract_expect.h"
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"
#include "selfcheck/schedule/expect/schedule_process_expect.h"
#include "selfcheck/schedule/expect/shadow_parity_expect.h"
#include "selfcheck/schedule/expect/sharing_contract_expect.h"
#include "selfcheck/schedule/expect/sharing_explanation_expect.h"
#include "selfcheck/schedule/preview/schedule_previews_expect.h"
#include "selfcheck/schedule/runner/case_run_steps.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"
#include "selfcheck/schedule/timeline/schedule_timelines_expect.h"
#include "selfcheck/schedule/timing/schedule_timing_expect.h"

namespace zarncli {
namespace {

// A refused problem is held as an empty one, so the skips name machine days only when the
// reader in fact accepted a problem that the case expected it to refuse.
void oRunScheduleParseErrorCase(const TqCliScheduleCase& scheduleCase, TqCliScheduleTestResult& result) {
    // These slots are filled before the texts are compared, so they read the same whether the
    // refusal matched or not; previewParity keeps its default.
    result.shadowParity = L"excluded: malformed opening JSON; original parser refusal retained";
    result.oracleParity.status = L"skipped: malformed opening JSON; no schedule candidate";
    result.boundCheck = L"not applicable: malformed opening JSON; no schedule candidate";
    for (const TzMachineDayConfig& config : scheduleCase.problem.machineDayConfigs) {
        result.oracleParity.skips.push_back(config.date + L"|" + config.machineId + L": malformed opening JSON");
    }
    // The caller comes here only with a non-empty expected text. If the reader accepted the
    // problem and parseError is empty, find therefore gives npos and the case fails with a text
    // that ends in "got ".
    if (scheduleCase.parseError.find(scheduleCase.parseErrorContains) == std::wstring::npos) {
        result.errors.push_back(L"expected parser refusal containing " + scheduleCase.parseErrorContains + L", got " +
                                scheduleCase.parseError);
    }
}

// The expected rejected load against the base load's refusal (empty texts and cycle 0 for a
// solved case), its sharing explanation, and a reopening with take-off that must list that load
// first and open the rest.
void oCheckCaseRejectedLoad(const TqCliScheduleCase& scheduleCase, const TzResult& baseLoad, TqCliErrorList& errors) {
    // Runs even if the load was not refused: the record is then compared as it stands, and each
    // differing field adds its own failure.
    const TzStoredPlanRejection& expected = scheduleCase.expect.rejected;
    const TzStoredPlanRejection& actual = baseLoad.storedPlanRejection;
    oExpectText(L"rejected.date", actual.date, expected.date, errors);
    oExpectText(L"rejected.machineId", actual.machineId, expected.machineId, errors);
    oExpectText(L"rejected.armId", actual.armId, expected.armId, errors);
    oExpectInt(L"rejected.cycleIndex", actual.cycleIndex, expected.cycleIndex, errors);
    oExpectText(L"rejected.reasonCode", actual.reasonCode, expected.reasonCode, errors);
    // The sharing text is sought inside the rejected object's text, not in the whole expectation,
    // so a sharing key elsewhere in the case is not taken for it.
    const std::string rejectedText = gJsonScopeText(scheduleCase.expectJson, "rejected", '{', '}', false);
    const std::string sharingText = gJsonScopeText(rejectedText, "sharing", '{', '}', false);
    oExpectSharingExplanation(L"rejected.sharing", *actual.sharing, sharingText, errors);

    const TzProblem& problem = scheduleCase.problem;
    // The true here is what asks for take-off; the run's own reopening passes false. This is a
    // second, separate result, so the answer the other steps read stays untouched.
    const TzResult takeOff = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, true, problem.productionLog);
    // Stays false when nothing was taken off, which reports the missing entry as a failure and
    // keeps front() from being called on an empty list.
    bool qListed = false;
    if (!takeOff.takenOff.empty()) {
        const TzTakenOffEntry& first = takeOff.takenOff.front();
        // All five fields must agree on the first entry; the expected load in second place still
        // counts as not listed.
        qListed = first.date == expected.date && first.machineId == expected.machineId &&
                  first.armId == expected.armId && first.cycleIndex == expected.cycleIndex &&
                  first.reasonCode == expected.reasonCode;
    }
    oExpectBool(L"take-off lists the invalid product load", qListed, true, errors);
    const bool qOpened = (takeOff.resultCode == TzResultCode::Ok || takeOff.resultCode == TzResultCode::Partial) &&
                         !takeOff.qStoredPlanRejected;
    oExpectBool(L"take-off opens the rest", qOpened, true, errors);
}

// The block checkers, in their fixed order.
void oRunCaseBlockCheckers(const TqCliScheduleCase& scheduleCase, const TzResult& answer, const TzResult& baseLoad,
                           TqCliScheduleTestResult& result) {
    TqCliErrorList& errors = result.errors;
    oExpectResolvedMoldCycle(scheduleCase.problem, scheduleCase.expect.resolvedMoldCycle, errors);
    oExpectScheduleProcess(scheduleCase, answer, errors);
    oExpectSharingContract(scheduleCase, answer, errors);
    oExpectQuantityContract(scheduleCase, answer, errors);
    oExpectNettingRecord(scheduleCase, errors);
    oExpectMachineBase(scheduleCase, answer, errors);
    oExpectMachineRooms(scheduleCase, answer, errors);
    oExpectScheduleClocks(scheduleCase, answer, errors);
    oExpectSchedulePreviews(scheduleCase, answer, result);
    oExpectScheduleBounds(scheduleCase, answer, result);
    oExpectScheduleExposureAndScore(scheduleCase, answer, result);
    oExpectScheduleTiming(scheduleCase, answer, errors);
    oExpectScheduleTimelines(scheduleCase, answer, errors);
    // The one checker here that also gets baseLoad: the same object as the answer for a stored
    // case, a default result for a solved one.
    oExpectScheduleShadowParity(scheduleCase, answer, baseLoad, result);
    oExpectScheduleOracleParity(scheduleCase.problem, answer, result);
}

}  // namespace

TqCliScheduleTestResult gRunScheduleTest(const TqCliScheduleCase& scheduleCase) {
    TqCliScheduleTestResult result;
    result.caseName = gCaseLabel(scheduleCase.name);
    TqCliErrorList& errors = result.errors;
    const TqCliScheduleExpect& expect = scheduleCase.expect;
    // Recorded before the parser branch, so it counts there too. The run goes on, but with this
    // text in the list the case cannot pass.
    if (!expect.qExpectPresent) errors.push_back(L"missing expect object");
    if (!scheduleCase.parseErrorContains.empty()) {
        oRunScheduleParseErrorCase(scheduleCase, result);
        oFinishScheduleTestResult(result);
        return result;
    }

    // Stands ahead of the clock, so its cost is not part of the printed load time.
    oExpectOpeningContract(scheduleCase, errors);

    const TzProblem& problem = scheduleCase.problem;
    const auto started = std::chrono::steady_clock::now();
    const bool qStored = scheduleCase.qStoredBasePlan;
    // A stored case's answer is its reopening, which also carries what the reopening refused,
    // took off and solved; a solved case keeps a default, unrefused one beside its answer.
    const TzResult answer = qStored ? gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog)
                                    : gSolveSchedule(problem, nullptr);
    const TzResult solvedCaseLoad;
    // Both operands are const lvalues, so the reference binds without copying a result; a
    // temporary in the second place would turn the expression into a copy of the answer.
    const TzResult& baseLoad = qStored ? answer : solvedCaseLoad;
    if (qStored) {
        // Counted in nanoseconds and divided as a double to keep fractions: 2,500,000 ns becomes
        // 2.5 ms, where a cast to whole milliseconds would leave 2.
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
        std::wcout << L"  stored load: " << static_cast<double>(nanoseconds) / 1e6
                   << L" ms; independent=" << answer.independentLayoutSolves
                   << L"; constrained=" << answer.constrainedLayoutSolves << L'\n';
        // Fails in both directions, on an unexpected refusal and on an expected one that did not
        // come.
        oExpectBool(L"stored plan rejected", answer.qStoredPlanRejected, expect.qRejected, errors);
    }
    if (expect.qRejected) oCheckCaseRejectedLoad(scheduleCase, baseLoad, errors);

    oCompareCaseSummaryKeys(expect, answer, errors);
    oRunCaseRoomQuery(scheduleCase, answer, errors);
    oRunCaseJobRoomQuery(scheduleCase, answer, errors);
    oCompareCaseProbeKeys(scheduleCase, answer, errors);
    oCompareCaseScoreKeys(expect, answer, errors);
    oCompareCaseListKeys(expect, answer, errors);
    oRunCaseBlockCheckers(scheduleCase, answer, baseLoad, result);

    // front() needs a candidate, and only a reopened plan that was not refused is walked here.
    if (qStored && !answer.qStoredPlanRejected && !answer.factoryScheduleCands.empty()) {
        oExpectWalkedSetupCounts(L"K3-SC (b) walked count on the loaded stored plan", answer.factoryScheduleCands.front(),
                                 errors);
    }
    oFinishScheduleTestResult(result);
    return result;
}

}  // namespace zarncli
