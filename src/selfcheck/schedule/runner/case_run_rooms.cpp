// The room and job-room queries of a schedule case: where the first candidate's first run, or a
// new run of the case's room job, could go, timed on standard output and held to their word by
// the exact edit check at every green begin.
#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "devtools/schedule_probes.h"
#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "selfcheck/schedule/runner/case_run_steps.h"

namespace zarncli {
namespace {

double gCaseRoomMilliseconds(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

std::int64_t gGreenStretchCount(const std::vector<TzRoomStretch>& stretches) {
    return std::count_if(stretches.begin(), stretches.end(), [](const TzRoomStretch& s) { return s.qRoom; });
}

// The case's room job with the mold of the problem's job of that id, when there is one.
TzJobAssignment gCaseRoomJobAssignment(const TqCliScheduleCase& scheduleCase) {
    TzJobAssignment assignment;
    assignment.productId = scheduleCase.roomProductId;
    assignment.moldId = scheduleCase.roomMoldId;
    assignment.cycleCount = scheduleCase.roomCycleCount;
    for (const TzJob& job : scheduleCase.problem.jobs) {
        if (job.jobId == scheduleCase.roomJobId) {
            assignment.moldId = job.moldId;
            break;
        }
    }
    return assignment;
}

}  // namespace

void oRunCaseRoomQuery(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors) {
    const TqCliScheduleExpect& expect = scheduleCase.expect;
    if (!expect.firstCandRoomStretchCount && !expect.firstCandRoomGreenStretchCount) return;
    TzAssignmentMove move;
    if (!qFirstCandRoomSelection(answer, move)) {
        errors.push_back(L"room: the first candidate has no assignment to select");
        return;
    }
    const TzFactoryScheduleCand& candidate = answer.factoryScheduleCands.front();
    const auto started = std::chrono::steady_clock::now();
    const std::vector<TzRoomStretch> stretches = gAssignmentMoveRoom(candidate, scheduleCase.problem, move, nullptr);
    // The format stays set on standard output for the lines that follow, this case's and later ones.
    std::wcout << L"  room query: " << stretches.size() << L" stretches in " << std::fixed << std::setprecision(1)
               << gCaseRoomMilliseconds(started) << L" ms\n";
    if (expect.firstCandRoomStretchCount) {
        oExpectInt(L"firstCandRoomStretchCount", static_cast<std::int64_t>(stretches.size()),
                   *expect.firstCandRoomStretchCount, errors);
    }
    if (expect.firstCandRoomGreenStretchCount) {
        oExpectInt(L"firstCandRoomGreenStretchCount", gGreenStretchCount(stretches),
                   *expect.firstCandRoomGreenStretchCount, errors);
    }
    oCheckRoomGreenBegins(candidate, scheduleCase.problem, move, stretches, errors);
}

void oRunCaseJobRoomQuery(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& errors) {
    const TqCliScheduleExpect& expect = scheduleCase.expect;
    if (!expect.firstCandJobRoomStretchCount && !expect.firstCandJobRoomGreenStretchCount) return;
    const TzJobAssignment assignment = gCaseRoomJobAssignment(scheduleCase);
    if (answer.factoryScheduleCands.empty() || assignment.moldId.empty()) {
        errors.push_back(L"job room: roomJob must name a job on the first candidate");
        return;
    }
    const TzProblem& problem = scheduleCase.problem;
    // The job's own first run leaves the scratch copy first, so that the room answers where the
    // job could go instead, not beside itself.
    TzFactoryScheduleCand scratch = answer.factoryScheduleCands.front();
    const TzScheduleEditResult unscheduled =
        gApplyAssignmentUnschedule(scratch, problem, gFirstServedRun(scratch, scheduleCase.roomJobId), false);
    const TzScheduleEditResult selection = gCheckJobAssignmentSelection(scratch, problem, assignment);
    if (!unscheduled.accepted && unscheduled.reasonCode != L"job_not_scheduled") {
        errors.push_back(L"job room: scratch unschedule failed: " + unscheduled.reasonCode);
        return;
    }
    if (!selection.accepted) {
        errors.push_back(L"job room: roomJob cycleCount must fit the job's remaining cycles after unschedule: " +
                         selection.reasonCode);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<TzRoomStretch> stretches = gJobAssignmentRoom(scratch, problem, assignment, nullptr);
    const std::int64_t green = gGreenStretchCount(stretches);
    std::wcout << L"  job room query: " << stretches.size() << L" stretches, " << green << L" green in " << std::fixed
               << std::setprecision(1) << gCaseRoomMilliseconds(started) << L" ms\n";
    if (expect.firstCandJobRoomStretchCount) {
        oExpectInt(L"firstCandJobRoomStretchCount", static_cast<std::int64_t>(stretches.size()),
                   *expect.firstCandJobRoomStretchCount, errors);
    }
    if (expect.firstCandJobRoomGreenStretchCount) {
        oExpectInt(L"firstCandJobRoomGreenStretchCount", green, *expect.firstCandJobRoomGreenStretchCount, errors);
    }
    oCheckJobRoomGreenBegins(scratch, problem, assignment, stretches, errors);
}

}  // namespace zarncli
