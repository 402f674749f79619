// The room re-checks and the unschedule probe: which begins of which stretches the exact check
// is asked about and in what order, the line of a refusal and the silence of a finishing step's,
// the finishing-step codes compared exactly, the run that serves an owner on a hand-made day,
// and the unschedule of the first job's run leaving the answer as it was.
#include "devtools/schedule_rechecks.h"

#include <gtest/gtest.h>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"
#include "support/schedule_result_dump.h"

namespace zarncli {
namespace schedule_rechecks_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;

TzRoomStretch gStretch(const std::wstring& arm, bool qRoom, std::vector<TzBeginInterval> begins) {
    TzRoomStretch stretch;
    stretch.date = kDay1;
    stretch.machineId = L"M1";
    stretch.armId = arm;
    stretch.beginCycleIndex = 1;
    stretch.endCycleIndex = 6;
    stretch.qRoom = qRoom;
    stretch.validBegins = std::move(begins);
    return stretch;
}

TEST(ScheduleRechecks, FinishStepRefusalCodes) {
    const std::vector<std::pair<std::wstring, bool>> cases = {
        {L"exposure_exceeded", true},      {L"mold_copy_held", true},       {L"copy_arrives_late", true},
        {L"mold_copy_in_transfer", true},  {L"Exposure_exceeded", false},   {L"mold_capacity_exceeded", false},
        {L"copy_arrives_late ", false},    {L"", false},
    };
    for (const auto& [code, expected] : cases) {
        for (const bool accepted : {false, true}) {
            TzScheduleEditResult result;
            result.accepted = accepted;
            result.reasonCode = code;
            EXPECT_EQ(qFinishStepRefusal(result), expected) << std::string(code.begin(), code.end());
        }
    }
}

// A move whose source day the plan lacks is refused at every begin, so every begin tried
// shows as a line: 2, 3, 4 and 7 of the green stretch, nothing of the empty range 5..4 or of
// the stretch without room.
TEST(ScheduleRechecks, EveryGreenBeginIsCheckedInOrder) {
    manual_edit_fixture::TzEditPlan plan;
    plan.Run(L"K1", 1, 2, {gCopies(L"MB", 1)});
    plan.Refresh();
    const TzFactoryScheduleCand before = plan.candidate;
    const TzAssignmentMove move{L"2026-09-09", L"M1", L"K1", L"", L"", L"", L"MB", 1, 0, 2, 1};
    const std::vector<TzRoomStretch> stretches = {gStretch(L"K2", false, {{1, 3}}),
                                                  gStretch(L"K4", true, {{2, 4}, {5, 4}, {7, 7}})};
    TqCliErrorList errors{L"kept"};
    oCheckRoomGreenBegins(plan.candidate, plan.problem, move, stretches, errors);
    const std::wstring tail = L" refused by the exact check for source_machine_day_not_found";
    EXPECT_EQ(errors, (TqCliErrorList{L"kept", L"room: green begin 2026-09-01|M1|K4|2" + tail,
                                      L"room: green begin 2026-09-01|M1|K4|3" + tail,
                                      L"room: green begin 2026-09-01|M1|K4|4" + tail,
                                      L"room: green begin 2026-09-01|M1|K4|7" + tail}));
    EXPECT_EQ(plan.candidate, before);
}

// A job of MB on K2 in cycles 1 to 3 of the ring: MB cools for 50 minutes while K1 heats MA, whose
// approved maximum is 30 minutes, so the edit's finishing step refuses it for the exposure; with
// every copy of MB unavailable it is refused for the mold capacity instead.
TEST(ScheduleRechecks, AFinishStepRefusalIsSilentAndAnyOtherIsOneLine) {
    for (const bool qNoCopies : {false, true}) {
        manual_edit_fixture::TzEditPlan plan;
        plan.Recipe(L"MA").cycleTimes.heating = {15, 30, 30, TzTimingBasis::Measured};
        plan.Recipe(L"MB").cycleTimes.cooling = {25, 50, 150, TzTimingBasis::Measured};
        plan.Run(L"K1", 1, 3, {gCopies(L"MA", 1)});
        if (qNoCopies)
            for (const wchar_t* id : {L"b1", L"b2", L"b3", L"b4"})
                plan.problem.factory.moldManager[plan.problem.factory.moldManager.giTqMold(id)].qAvailable = false;
        plan.Refresh();
        const TzJobAssignment job{L"", L"", L"", L"P-B", L"MB", 0, 3, 1};
        const TzJobAssignment placed{kDay1, L"M1", L"K2", L"P-B", L"MB", 1, 3, 1};
        const std::wstring code = gCheckJobAssignment(plan.candidate, plan.problem, placed, false).reasonCode;
        ASSERT_EQ(code, qNoCopies ? L"mold_capacity_exceeded" : L"exposure_exceeded");

        TqCliErrorList errors;
        oCheckJobRoomGreenBegins(plan.candidate, plan.problem, job, {gStretch(L"K2", true, {{1, 1}})}, errors);
        if (!qNoCopies) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        EXPECT_EQ(errors, (TqCliErrorList{
                              L"job room: green begin 2026-09-01|M1|K2|1 refused by the exact check for "
                              L"mold_capacity_exceeded"}));
    }
}

// Arm A1 of a six-cycle day holds two X in cycles 3 to 5 (one in cycle 2, two Y in cycle 6); the
// owner is served in cycle 4. Variants stretch the run to the day's ends.
TEST(ScheduleRechecks, TheRunThatServesAnOwner) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> xQtys;  // X copies of A1 in cycles 1 to 6
        TzAssignmentUnschedule expected;
    };
    const std::vector<Case> cases = {
        {"cycles 3 to 5", {0, 1, 2, 2, 2, 0}, {L"D", L"M", L"A1", L"X", 3, 3, 2}},
        {"from the first cycle", {2, 2, 2, 2, 1, 0}, {L"D", L"M", L"A1", L"X", 1, 4, 2}},
        {"to the last cycle", {0, 1, 2, 2, 2, 2}, {L"D", L"M", L"A1", L"X", 3, 4, 2}},
    };
    for (const Case& c : cases) {
        TzFactoryScheduleCand candidate;
        TzMachineDay& other = candidate.machineDays.emplace_back();
        other.date = L"C";
        other.machineId = L"M";
        other.cycleSlotCount = 6;
        other.cycleSlots.push_back({1, {}});
        other.cycleSlots[0].armLoads.emplace_back().armId = L"A1";
        other.cycleSlots[0].armLoads[0].services = {{L"someone", L"P", L"X", 1}};
        TzMachineDay& day = candidate.machineDays.emplace_back();
        day.date = L"D";
        day.machineId = L"M";
        day.cycleSlotCount = 6;
        for (std::int32_t cycle = 1; cycle <= 6; ++cycle) {
            TzCycleSlot& slot = day.cycleSlots.emplace_back();
            slot.cycleIndex = cycle;
            TzArmLoad& a2 = slot.armLoads.emplace_back();  // another arm, never counted
            a2.armId = L"A2";
            a2.moldQtys = {{L"X", 2, {}, false}};
            TzArmLoad& a1 = slot.armLoads.emplace_back();
            a1.armId = L"A1";
            const std::int32_t qty = c.xQtys[static_cast<std::size_t>(cycle - 1)];
            if (qty > 0) a1.moldQtys.push_back({L"X", qty, {}, false});
            if (cycle == 6 && qty == 0) a1.moldQtys.push_back({L"Y", 2, {}, false});
            if (cycle == 4) a1.services = {{L"owner", L"P", L"X", 6}};
        }
        EXPECT_EQ(gFirstServedRun(candidate, L"owner"), c.expected) << c.name;
        EXPECT_EQ(gFirstServedRun(candidate, L"nobody"), TzAssignmentUnschedule{}) << c.name;
    }
}

// J1 is served by K1's run of MB in cycles 1 and 2; unscheduling it is accepted, on a copy.
TEST(ScheduleRechecks, UnschedulingTheFirstJobsRun) {
    manual_edit_fixture::TzEditPlan plan;
    TzJob job;
    job.jobId = L"J1";
    job.productId = L"P-B";
    job.moldId = L"MB";
    plan.problem.jobs = {job};
    plan.Run(L"K1", 1, 2, {gCopies(L"MB", 1)});
    plan.Refresh();
    for (std::int32_t cycle = 1; cycle <= 2; ++cycle)
        plan.Slot(cycle).armLoads.back().services = {{L"J1", L"P-B", L"MB", 1}};
    TzResult answer;
    answer.factoryScheduleCands = {plan.candidate};
    const std::string before = zarntest::gScheduleResultDump(answer);
    ASSERT_EQ(gFirstServedRun(plan.candidate, L"J1"), (TzAssignmentUnschedule{kDay1, L"M1", L"K1", L"MB", 1, 2, 1}));

    EXPECT_TRUE(qFirstCandJobUnscheduleOk(plan.problem, answer));
    EXPECT_EQ(zarntest::gScheduleResultDump(answer), before);

    TzProblem withoutJobs = plan.problem;
    withoutJobs.jobs.clear();
    EXPECT_FALSE(qFirstCandJobUnscheduleOk(withoutJobs, answer));
    EXPECT_FALSE(qFirstCandJobUnscheduleOk(plan.problem, TzResult{}));
    plan.problem.jobs[0].jobId = L"J2";  // served nowhere: the default unschedule is refused
    EXPECT_FALSE(qFirstCandJobUnscheduleOk(plan.problem, answer));
    EXPECT_EQ(zarntest::gScheduleResultDump(answer), before);
}

}  // namespace
}  // namespace schedule_rechecks_test
}  // namespace zarncli
