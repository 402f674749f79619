/*
 * Checks which refusal wins when a job assignment or a move could fail for more than one reason.
 * One long section reopens the stored plans of two fixtures, then changes one field of a request
 * or problem at a time and compares the reason code. The request objects are reused from step to
 * step, so each step depends on the values the earlier ones left behind. The last steps swap in a
 * problem with another rule profile while keeping the plans reopened at the start.
 */
#include "selfcheck/schedule/machines/machine_hand_suite.h"

#include <stdexcept>
#include <string>

#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/machines/checkpoint_session_texts.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// The first whole-schedule candidate of the fixture's reopened stored plan.
TzFactoryScheduleCand gHandBasePlan(const TqCliScheduleCase& fixture, const char* missing) {
    const TzResult reopened =
        gLoadScheduleFromStoredPlan(fixture.problem, fixture.plan, false, fixture.problem.productionLog);
    // Without a base plan no later step has anything to check, so the section ends here with the
    // given text as its message.
    if (reopened.factoryScheduleCands.empty()) throw std::runtime_error(missing);
    return reopened.factoryScheduleCands.front();
}

// Looks at the first reason alone: an explanation on a later reason does not count, and a result
// without reasons gives false.
bool qFirstReasonExplained(const TzScheduleEditResult& result) {
    return !result.reasons.empty() && result.reasons.front().sharing->qExplained;
}

void oMachineHandPaths(TqCliErrorList& errors) {
    TqCliScheduleCase manual = gNamedScheduleCase(L"k3_machines_manual");
    const TzFactoryScheduleCand manualPlan = gHandBasePlan(manual, "manual fixture lacks base plan");
    TzJobAssignment job{L"2026-06-25", L"TQ-9", L"A1", L"P1", L"M1", 1, 2, 1};
    oExpectText(L"missing product target refuses",
                gCheckJobAssignment(manualPlan, manual.problem, job, false).reasonCode,
                L"target_machine_day_not_available", errors);
    // Only the run length changes, so the same code shows that the missing machine day is reported
    // ahead of any complaint about length.
    job.cycleCount = 3;
    oExpectText(L"missing target refuses even for a longer run",
                gCheckJobAssignment(manualPlan, manual.problem, job, false).reasonCode,
                L"target_machine_day_not_available", errors);
    job.cycleCount = 2;
    // The plan was reopened while this day was still open; closing it now changes the problem but
    // not the plan.
    gTimelineTestAt(manual.problem.machineDayConfigs, 0).qAvailable = false;
    const std::vector<TzRoomStretch> closedRoom = gJobAssignmentRoom(manualPlan, manual.problem, job, nullptr);
    oExpectInt(L"closed disallowed day still emits its free stretch", static_cast<std::int64_t>(closedRoom.size()), 2,
               errors);
    // A wrong count above is recorded without stopping, so the list may still be empty here.
    if (!closedRoom.empty())
        oExpectText(L"closed day refuses", closedRoom.front().reason.code, L"target_machine_day_not_available", errors);

    const TqCliScheduleCase move = gNamedScheduleCase(L"k3_machines_move");
    const TzFactoryScheduleCand movePlan = gHandBasePlan(move, "move fixture lacks base plan");
    TzAssignmentMove run{L"2026-06-25", L"TQ-2", L"A1", L"2026-06-25", L"TQ-9", L"A1", L"M1", 1, 1, 2, 1};
    oExpectText(L"travelling missing product target refuses",
                gCheckAssignmentMove(movePlan, move.problem, run, false).reasonCode,
                L"target_machine_day_not_available", errors);
    // The target leaves TQ-9 so that the missing machine day cannot answer first. Three cycles are
    // more than the source run holds, so taking the run out fails and the source is blamed.
    run.targetMachineId = L"TQ-1";
    run.cycleCount = 3;
    oExpectText(L"failed removal discards partially collected jobs",
                gCheckAssignmentMove(movePlan, move.problem, run, false).reasonCode, L"source_changed", errors);

    const TqCliScheduleCase rules = gNamedScheduleCase(L"k3_machines_code_collision_is_the_rules");
    // Loaded afresh because the first copy had a machine day closed above, and that refusal would
    // hide the rule tested here.
    TqCliScheduleCase manualAgain = gNamedScheduleCase(L"k3_machines_manual");
    const TzProblem collision = gCodeCollisionProblem(rules, manualAgain.problem);
    // On TQ-9 the missing machine day would be reported before the rule is reached.
    job.machineId = L"TQ-1";
    const TzScheduleEditResult jobCheck = gCheckJobAssignment(manualPlan, collision, job, false);
    oExpectText(L"rule shares native code", jobCheck.reasonCode, L"job_machine_not_allowed", errors);
    oExpectBool(L"rule carries sharing", qFirstReasonExplained(jobCheck), true, errors);
    // The room has to be searched with the same plan, problem and job that stand beside it, or the
    // comparison would mix two situations.
    oCheckJobRoomGreenBegins(manualPlan, collision, job, gJobAssignmentRoom(manualPlan, collision, job, nullptr),
                             errors);

    TzProblem moveProblem = move.problem;
    const TzProblem moveCollision = gCodeCollisionProblem(rules, moveProblem);
    // Back to one cycle, which the source run can give up; with three the answer would again be
    // source_changed and the rule would not show.
    run.cycleCount = 1;
    const TzScheduleEditResult moveCheck = gCheckAssignmentMove(movePlan, moveCollision, run, false);
    oExpectText(L"move rule shares native code", moveCheck.reasonCode, L"job_machine_not_allowed", errors);
    oExpectBool(L"move rule carries sharing", qFirstReasonExplained(moveCheck), true, errors);
    oCheckRoomGreenBegins(movePlan, moveCollision, run, gAssignmentMoveRoom(movePlan, moveCollision, run, nullptr),
                          errors);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleMachineHandTests() {
    static const std::vector<TqScheduleTestSection> sections = {
        {L"refusal precedence, failed removal and sharing-code room boundary", oMachineHandPaths},
    };
    return gRunScheduleTestSections(L"K3-2b hand paths ", sections);
}

}  // namespace zarncli
