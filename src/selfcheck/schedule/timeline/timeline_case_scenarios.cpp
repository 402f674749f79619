// Scenarios 13 to 15 of the timeline suite: the views that every reopening, preview, apply and
// empty result leave refreshed on the cold six-shot case file; stored plans over estimated phase
// profiles; and the heating that a day's declared turns or nominal cycle give a mold without
// a recipe.
#include <algorithm>
#include <vector>

#include "devtools/schedule_cases.h"
#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/result_summaries.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kCaseScenarioColdSix = L"m2c_cold_six.json";

// Runs move, unschedule, job assignment and job unschedule as one chain, each first as a preview
// and then applied. Every apply changes `candidate`, and the next edit starts from that state, so
// the steps cannot be reordered without new expected numbers. The caller must hand in the day with
// six shots ending at 288.
void oTimelineRefreshEdits(TzFactoryScheduleCand& candidate, const TzProblem& problem, TqCliErrorList& errors) {
    const std::wstring date = kTimelineTestDate;
    // The three edits fit together: the move takes the shot from cycle 6 to cycle 7, the
    // unschedule removes it from cycle 7, and the job assignment puts one shot back at cycle 6.
    const TzAssignmentMove move = {date, L"X", L"A", date, L"X", L"A", L"M1", 6, 7, 1, 1};
    const TzAssignmentUnschedule unschedule = {date, L"X", L"A", L"M1", 7, 1, 1};
    const TzJobAssignment job = {date, L"X", L"A", L"PRODUCT-M1", L"M1", 6, 1, 1};
    TzFactoryScheduleCand preview;
    // A refused edit is recorded and the chain goes on, so one refusal can bring further lines
    // from the day checks that follow it.
    const auto check = [&](const wchar_t* label, const TzScheduleEditResult& answer) {
        oExpectBool(label, answer.accepted, true, errors);
    };

    // Leaving cycle 6 empty costs one revolution of three moves; cycle 7 is one shot of 47.
    check(L"move preview accepted", gPreviewAssignmentMove(candidate, problem, move, preview, false));
    oExpectRefreshedConfiguredDay(errors, preview, 294, 6);
    // The preview answers in its own candidate; the one being edited must still show 288 and six
    // shots until the apply.
    oExpectRefreshedConfiguredDay(errors, candidate, 288, 6);
    check(L"move apply accepted", gApplyAssignmentMove(candidate, problem, move, false));
    oExpectRefreshedConfiguredDay(errors, candidate, 294, 6);
    check(L"unschedule preview accepted", gPreviewAssignmentUnschedule(candidate, problem, unschedule, preview, false));
    // Removing the shot at cycle 7 also removes the need for the empty pass before it: 294 - 47 -
    // 6 = 241, with five shots left.
    oExpectRefreshedConfiguredDay(errors, preview, 241, 5);
    check(L"unschedule apply accepted", gApplyAssignmentUnschedule(candidate, problem, unschedule, false));
    oExpectRefreshedConfiguredDay(errors, candidate, 241, 5);
    check(L"job preview accepted", gPreviewJobAssignment(candidate, problem, job, preview, false));
    // The shot returns directly after the fifth one, with no empty cycle between them, so the end
    // is 241 + 47 = 288 again.
    oExpectRefreshedConfiguredDay(errors, preview, 288, 6);
    check(L"job apply accepted", gApplyJobAssignment(candidate, problem, job, false));
    oExpectRefreshedConfiguredDay(errors, candidate, 288, 6);
    // The run is read only now, from the candidate with the job applied, because removing it has
    // to clear all six shots. The emptied day keeps its timeline, with an end of 0 rather than no
    // end.
    const TzAssignmentUnschedule run = gFirstServedRun(candidate, L"JOB-M1");
    check(L"job unschedule preview accepted", gPreviewAssignmentUnschedule(candidate, problem, run, preview, false));
    oExpectRefreshedConfiguredDay(errors, preview, 0, 0);
    check(L"job unschedule apply accepted", gApplyAssignmentUnschedule(candidate, problem, run, false));
    oExpectRefreshedConfiguredDay(errors, candidate, 0, 0);
}

}  // namespace

TqCliScheduleCase gTimelineTestCase(const std::wstring& fileName) { return gScheduleTestNamedCase(fileName); }

// The problem's own production log goes along with the plan, so the reopening sees the same logged
// facts as the case states.
TzResult gTimelineTestReopen(const TqCliScheduleCase& scheduleCase) {
    return gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false,
                                       scheduleCase.problem.productionLog);
}

// The reference points into `result`, which must outlive its use. A result without candidates, or
// a first candidate without timelines, throws std::out_of_range.
const TzMachineTimeline& gTimelineTestReopenedTimeline(const TzResult& result) {
    return gTimelineTestAt(gTimelineTestAt(result.factoryScheduleCands, 0).timelines, 0);
}

// Holds a candidate to exactly one configured day with the given end and number of shots. A wrong
// number of timelines is recorded first and the first timeline is still compared; with none at
// all, the lookup throws after that line has been added.
void oExpectRefreshedConfiguredDay(TqCliErrorList& errors, const TzFactoryScheduleCand& candidate,
                                   std::int64_t expectedEnd, std::int32_t expectedShots) {
    oExpectInt(L"refreshed configured days", static_cast<std::int64_t>(candidate.timelines.size()), 1, errors);
    const TzMachineTimeline& timeline = gTimelineTestAt(candidate.timelines, 0);
    oExpectTimelineEnd(timeline, expectedEnd, errors);
    oExpectInt(L"refreshed shot count", static_cast<std::int64_t>(timeline.projectedShots.size()), expectedShots,
               errors);
}

void oTimelineTestSharedRefreshScenario(TqCliErrorList& errors) {
    const TqCliScheduleCase coldSix = gTimelineTestCase(kCaseScenarioColdSix);
    const TzProblem& problem = coldSix.problem;
    const TzResult reopened = gTimelineTestReopen(coldSix);
    // A copy, since the edits change the candidate in place while `reopened` stays as it was
    // loaded.
    TzFactoryScheduleCand candidate = gTimelineTestAt(reopened.factoryScheduleCands, 0);
    oExpectBool(L"cold stored plan accepted", reopened.qStoredPlanRejected, false, errors);
    oExpectRefreshedConfiguredDay(errors, candidate, 288, 6);
    oTimelineRefreshEdits(candidate, problem, errors);

    // No loads at all, but carrier B opens holding M1-1 with its heating still to do.
    TzProblem opening = problem;
    // `opening` is a separate copy of the problem, so the changed opening state does not reach the
    // empty result checked at the end, which uses the original.
    TzMachineDayConfig& config = gTimelineTestAt(opening.machineDayConfigs, 0);
    TzCarrierOpeningState& second = gTimelineTestAt(config.carrierOpeningStates, 1);
    second.openingShotState = TzOpeningShotState::ReadyForStationWork;
    oTestSeenCopies(opening, config, second.carrierId, {L"M1-1"});
    TzStoredPlan empty = coldSix.plan;
    // With the loads gone, whatever the day projects can come only from the opening state of the
    // second carrier.
    empty.loads.clear();
    const TzResult openingOnly = gLoadScheduleFromStoredPlan(opening, empty, false, {});
    oExpectBool(L"opening-only stored accepted", openingOnly.qStoredPlanRejected, false, errors);
    // The opened shot has its first steps behind it, so it ends at 41, short of the 47 a full shot
    // takes in the edits above.
    oExpectTimelineEnd(gTimelineTestReopenedTimeline(openingOnly), 41, errors);

    // A result made without any plan must still hold one candidate whose configured day is
    // projected, with an end of 0 instead of a missing timeline.
    const TzResult manualEmpty = gEmptyScheduleResult(problem);
    const TzFactoryScheduleCand& emptyCandidate = gTimelineTestAt(manualEmpty.factoryScheduleCands, 0);
    oExpectInt(L"manual empty projects every configuration", static_cast<std::int64_t>(emptyCandidate.timelines.size()),
               1, errors);
    oExpectTimelineEnd(gTimelineTestAt(emptyCandidate.timelines, 0), 0, errors);
}

// Being drained and being verified are separate answers: these plans must project until the
// machine is empty, yet keep the status Incomplete because their phase times are estimates.
void oTimelineTestEstimatedProfileScenario(TqCliErrorList& errors) {
    for (const wchar_t* fileName :
         {L"k1b_profile_derived_turret.json", L"k1b_profile_recipe_retimes.json", L"k1b_profile_route_split.json",
          L"k1b_profile_unequal_shares.json", L"k1b_profile_rounding_remainder.json"}) {
        const TzResult reopened = gTimelineTestReopen(gTimelineTestCase(fileName));
        oExpectBool(fileName, reopened.qStoredPlanRejected, false, errors);
        // Recorded and passed over, so that the remaining files are still checked; the lookup
        // below would otherwise end the scenario.
        if (reopened.factoryScheduleCands.empty()) {
            errors.push_back(L"K1b stored candidate missing");
            continue;
        }
        const TzMachineTimeline& timeline = gTimelineTestAt(reopened.factoryScheduleCands.front().timelines, 0);
        oExpectBool(L"estimated projection drained", timeline.qDrained, true, errors);
        oExpectBool(L"estimated bounds remain unverified", timeline.status == TzTimelineStatus::Incomplete, true,
                    errors);
    }
}

void oTimelineTestDeclaredTurnsScenario(TqCliErrorList& errors) {
    // A pitch of 600 / 8 = 75 minutes on the first date and the declared 96 on the second, less
    // three 2-minute indexes, shared by three stations.
    TzProblem problem = gTimelineTestProblem(3, false);
    // Without a recipe for the mold, the heating has to be derived from the machine day.
    problem.moldCycleRecipes.clear();
    TzMachineDayConfig& first = gTimelineTestAt(problem.machineDayConfigs, 0);
    first.declaredTurnsPerArm = 8;
    // Copied after the turns are set, so the second date carries both 8 turns and a nominal cycle
    // of 96. The copy is also taken before push_back, which may move the configurations and leave
    // `first` dangling.
    TzMachineDayConfig next = first;
    next.date = L"2026-09-08";
    next.nominalCycleMinutes = 96;
    problem.machineDayConfigs.push_back(next);
    // (75 - 6) / 3 = 23 minutes for each of the three stations.
    oExpectInt(L"count day heating",
               gResolvedMoldCycleRecipe(problem, L"M1", L"X", problem.firstDate).cycleTimes.heating.targetMinutes, 23,
               errors);
    // (96 - 6) / 3 = 30. Had the 8 turns, also present on this date, decided the pitch, the answer
    // would be 23 again.
    oExpectInt(L"declared pitch takes precedence on next date",
               gResolvedMoldCycleRecipe(problem, L"M1", L"X", L"2026-09-08").cycleTimes.heating.targetMinutes, 30,
               errors);

    // The configuration is looked up afresh, as the earlier reference did not survive the growth
    // of the list.
    gTimelineTestAt(problem.machineDayConfigs, 0).declaredTurnsPerArm = -1;
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(L"negative declaration refused", qValidateProblem(problem, diagnostics), false, errors);
    // The refusal alone could have another cause, so the diagnostic's code is looked for as well,
    // wherever it stands in the list.
    oExpectBool(L"negative declaration diagnostic",
                std::any_of(diagnostics.begin(), diagnostics.end(),
                            [](const TzDiagnostic& diagnostic) {
                                return diagnostic.code == L"MACHINE_DAY_DECLARED_TURNS_INVALID";
                            }),
                true, errors);
}

}  // namespace zarncli
