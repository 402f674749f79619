// Dispatch sections of the quantity account suite on versions opened under a dispatch or its
// Take back: a removal no dispatch issued on a protected position, a dispatched machine day
// without loads under Generate, and a Take back one minute before a recorded removal begins.
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"
#include "selfcheck/schedule/quantity/dispatch_keys.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Serves both directions in the variant below: the removal must be found in the version and must
// be absent after reopening.
bool qDispatchHasRelease(const std::vector<TzCrewRelease>& releases, const TzCrewRelease& wanted) {
    return std::any_of(releases.begin(), releases.end(),
                       [&](const TzCrewRelease& release) { return qSameCrewRelease(release, wanted); });
}

// Leaves the entry time, positions, loads and removals unset; callers fill in those their case
// needs.
TzProductionLogLine gDispatchLine(const std::wstring& lineId, const std::wstring& date, const std::wstring& machineId) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"dispatch";
    line.date = date;
    line.machineId = machineId;
    return line;
}

// Opens three candidates and compares them: one without a log, which takes the hand edit and
// becomes the version; one of the unedited plan under the log, which is the reference; and the
// version under the log, which must end up equal to the reference. The prefix tells the two
// variants apart in failed checks.
void oUnissuedRemovalVariant(TqCliErrorList& errors, const std::wstring& prefix, bool qTakeBack) {
    TqCliScheduleCase dispatchCase = gFrozenEditsDispatchCase();
    TzProblem& problem = dispatchCase.problem;
    // The log is the problem's own list, so lines added here also reach the edit functions, which
    // are handed the problem and no separate log.
    std::vector<TzProductionLogLine>& log = problem.productionLog;
    // Guards the front and back calls below, which are undefined on an empty vector.
    if (log.empty() || dispatchCase.plan.loads.empty()) throw std::out_of_range("vector");
    const TzCrewRelease laterRemoval{L"2026-06-26", L"2600A", L"A1", L"M1-1", 1};
    // Goes into the plan itself, so that both the version and the reference contain it. The second
    // dispatch line lists the same removal, which makes it an issued one that has to survive.
    dispatchCase.plan.crewReleases.push_back(laterRemoval);
    // Copying the first line carries over its machine, positions and entry time; the line id,
    // date, loads and removals are then replaced.
    TzProductionLogLine nextDay = log.front();
    nextDay.lineId = L"l2-1";
    nextDay.date = L"2026-06-26";
    nextDay.loads = {dispatchCase.plan.loads.back()};
    TzDispatchMoldRemoval issuedRemoval;
    static_cast<TzCrewRelease&>(issuedRemoval) = laterRemoval;
    // Minute 660 is 11:00.
    issuedRemoval.beginMinuteOfDay = 660;
    nextDay.moldRemovals = {issuedRemoval};
    // The Take back has to name the June 25 dispatch; the June 26 line added next stays in force
    // in both variants.
    const std::wstring firstLineId = log.front().lineId;
    log.push_back(std::move(nextDay));
    // Minute 700 is 11:40 on the dispatched day itself, so the day is partly over when its
    // dispatch is withdrawn.
    if (qTakeBack) log.push_back(gDispatchTakeBackLine(L"l3-1", firstLineId, L"2026-06-25", 700));

    const TzJobAssignment assignment = gHeldCopyAssignment();
    const TzCrewRelease unissued{L"2026-06-25", L"2600A", L"A1", L"M2-1", 2};
    const TzResult undispatched = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, {});
    // A copy, because the assignment is applied to it and changes it.
    TzFactoryScheduleCand edited = gDispatchFirstCandidate(undispatched);
    oExpectBool(prefix + L"assignment before dispatch accepted",
                gApplyJobAssignment(edited, problem, assignment, false).accepted, true, errors);
    const TzStoredPlan version = gTransferTestStoredPlan(edited);
    // Confirms the starting point. If the edit had brought no such removal, the check that it is
    // gone after reopening would pass without showing anything.
    oExpectBool(prefix + L"version holds the unissued removal", qDispatchHasRelease(version.crewReleases, unissued),
                true, errors);
    // Same plan without the hand edit, opened under the full log. It serves twice: the edit must
    // be refused on it, and its plan is what the reopened version has to match.
    const TzResult issued = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, log);
    oExpectBool(prefix + L"same hand edit refused",
                gCheckJobAssignment(gDispatchFirstCandidate(issued), problem, assignment, false).accepted, false,
                errors);
    // The true argument asks for take-off: loads that cannot stay are listed in takenOff while the
    // version still opens.
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, version, true, log);
    oExpectBool(prefix + L"version opens with take-off", opened.qStoredPlanRejected, false, errors);
    const TzStoredPlan reopened = gTransferTestStoredPlan(gDispatchFirstCandidate(opened));
    oExpectBool(prefix + L"unissued removal gone", !qDispatchHasRelease(reopened.crewReleases, unissued), true, errors);
    // The size test comes first, so the lambda calls front only on a list of exactly one entry;
    // the mold list is guarded the same way. The entry has to match the hand edit in full: June
    // 25, 1000B, arm A1, cycle 4, mold M2.
    const bool qNamed = opened.takenOff.size() == 1 && [&] {
        const TzTakenOffEntry& entry = opened.takenOff.front();
        return entry.date == assignment.date && entry.machineId == assignment.machineId &&
               entry.armId == assignment.armId && entry.cycleIndex == assignment.beginCycleIndex &&
               entry.molds.size() == 1 && entry.molds.front().moldId == assignment.moldId;
    }();
    oExpectBool(prefix + L"competing load taken off and named", qNamed, true, errors);
    // Comparing whole plans also catches a load or removal that was lost without being listed.
    oExpectBool(prefix + L"issued loads and removal unchanged",
                gStoredPlanKeys(reopened) == gStoredPlanKeys(gTransferTestStoredPlan(gDispatchFirstCandidate(issued))),
                true, errors);
}

}  // namespace

std::vector<TzDispatchPosition> gDispatchClockPositions(const TzFactoryScheduleCand& candidate,
                                                        const std::wstring& date, const std::wstring& machineId,
                                                        bool qSourceBasis) {
    std::vector<TzDispatchPosition> positions;
    for (const TzMachineDayClock& clock : candidate.clocks) {
        // Each filter is skipped on its own when empty, so a machine without a date selects all
        // days of that machine.
        if (!date.empty() && clock.date != date) continue;
        if (!machineId.empty() && clock.machineId != machineId) continue;
        for (const TzArmClock& arm : clock.armClocks) {
            for (const TzClockCycle& cycle : arm.clockCycles) {
                // Cycles are appended arm after arm, so an index into the list equals cycle minus
                // one only within the first arm, and only if its cycles count from 1.
                positions.push_back({arm.armId, cycle.cycleIndex, cycle.startMinuteOfDay, cycle.endMinuteOfDay,
                                     std::wstring(qSourceBasis ? gClockCycleSourceName(cycle.source) : L"grid")});
            }
        }
    }
    return positions;
}

// The line carries no date, machine or positions of its own; it points to the dispatch it
// withdraws through replaces alone.
TzProductionLogLine gDispatchTakeBackLine(const std::wstring& lineId, const std::wstring& replaces,
                                          const std::wstring& date, std::int32_t minuteOfDay) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"withdrawal";
    line.replaces = replaces;
    line.enteredAt = {date, minuteOfDay};
    return line;
}

void oDispatchUnissuedRemovalSection(TqCliErrorList& errors) {
    oUnissuedRemovalVariant(errors, L"Dispatch: ", false);
    oUnissuedRemovalVariant(errors, L"Take back at minute 700: ", true);
}

void oDispatchEmptyDaySection(TqCliErrorList& errors) {
    const std::string fileName = "k3_startby_allowed_machine_slower.json";
    const std::filesystem::path path = std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / fileName;
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing case " + fileName);
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    if (cases.empty()) throw std::out_of_range("vector");
    const TzProblem& problem = cases.front().problem;
    // A plan with a date range and no loads or removals, so the dispatched day is empty from the
    // start.
    TzStoredPlan empty;
    empty.firstDate = problem.firstDate;
    empty.lastDate = problem.lastDate;
    // Opened without a log just to obtain the clocks from which the dispatch takes its positions.
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, empty, false, {});
    TzProductionLogLine dispatch = gDispatchLine(L"l1-1", L"2026-09-02", L"TQ-1");
    dispatch.enteredAt = {L"2026-09-01", 479};
    dispatch.positions = gDispatchClockPositions(gDispatchFirstCandidate(opened), L"2026-09-02", L"TQ-1", false);
    const std::vector<TzProductionLogLine> log{dispatch};
    // Generate needs a seed that was opened under the dispatch, so the same empty plan is opened a
    // second time, now with the log.
    const TzResult dispatched = gLoadScheduleFromStoredPlan(problem, empty, false, log);
    const TzResult generated = gSolveSchedule(problem, &gDispatchFirstCandidate(dispatched));
    const TzFactoryScheduleCand& made = gDispatchFirstCandidate(generated);
    oExpectBool(L"no removal on the empty dispatched day",
                std::none_of(made.crewReleases.begin(), made.crewReleases.end(),
                             [](const TzCrewRelease& release) {
                                 return release.date == L"2026-09-02" && release.machineId == L"TQ-1";
                             }),
                true, errors);
    const TzStoredPlan plan = gStoredPlan(made);
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, log);
    oExpectBool(L"generated plan reopens", reopened.qStoredPlanRejected, false, errors);
    // There is no early return for a rejected plan here: if the reopening yields no candidate,
    // gDispatchFirstCandidate throws and the section ends.
    oExpectBool(L"reopened loads, pieces and mold removals equal Generate",
                gStoredPlanKeys(gStoredPlan(gDispatchFirstCandidate(reopened))) == gStoredPlanKeys(plan), true, errors);
}

void oDispatchTakeBackBeforeRemovalSection(TqCliErrorList& errors) {
    const TqCliScheduleCase ringless = gDispatchFixtureCase(L"s84_ringless_stored");
    const TzProblem& problem = ringless.problem;
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, ringless.plan, false, {});
    const TzStoredPlan version = gTransferTestStoredPlan(gDispatchFirstCandidate(opened));
    if (version.crewReleases.empty()) throw std::out_of_range("vector");
    const TzCrewRelease recorded = version.crewReleases.front();
    std::vector<TzProductionLogLine> dispatches;
    // The order matters: Q's dispatch becomes l1-1 at index 0 and P's l2-1 at index 1, and the
    // Take back and the variants below rely on that.
    for (const wchar_t* machineId : {L"Q", L"P"}) {
        TzProductionLogLine line = gDispatchLine(dispatches.empty() ? L"l1-1" : L"l2-1", recorded.date, machineId);
        line.enteredAt = {recorded.date, 479};
        line.positions = gDispatchClockPositions(gDispatchFirstCandidate(opened), recorded.date, machineId, true);
        // Loads are picked by machine without a date test, which suits a version whose loads all
        // lie on the removal's date.
        for (const TzStoredPlanLoadEntry& load : version.loads) {
            if (load.machineId == machineId) line.loads.push_back(load);
        }
        if (recorded.machineId == machineId) {
            // afterCycle counts from 1, so 1 gives index 0. For 0 the unsigned subtraction wraps
            // around to a huge value; the test on the next line stops that before the list is
            // read.
            const std::size_t index = static_cast<std::size_t>(recorded.afterCycle) - 1;
            if (recorded.afterCycle < 1 || index >= line.positions.size()) throw std::out_of_range("vector");
            TzDispatchMoldRemoval removal;
            static_cast<TzCrewRelease&>(removal) = recorded;
            // The removal begins the minute its preceding cycle ends, which the check below
            // expects to be 750, or 12:30.
            removal.beginMinuteOfDay = line.positions[index].endMinuteOfDay;
            line.moldRemovals.push_back(removal);
        }
        dispatches.push_back(std::move(line));
    }
    // Ends the section if the recorded removal is not on Q, since the Take back withdraws Q's
    // dispatch and its minute is chosen against that removal.
    if (dispatches.front().moldRemovals.empty()) throw std::out_of_range("vector");
    oExpectInt(L"Q's removal begins at 750", dispatches.front().moldRemovals.front().beginMinuteOfDay, 750, errors);
    // Minute 749 is 12:29. At that time the removal due at 750 has not begun.
    const TzProductionLogLine takeBack = gDispatchTakeBackLine(L"l3-1", L"l1-1", recorded.date, 749);
    // Both variants withdraw Q's dispatch. In the first P has no dispatch at all; in the second
    // P's remains in force, and the outcome must be the same.
    const std::pair<std::wstring, std::vector<TzProductionLogLine>> variants[] = {
        {L"P free: ", {dispatches[0], takeBack}},
        {L"P dispatched: ", {dispatches[0], dispatches[1], takeBack}},
    };
    for (const auto& [prefix, log] : variants) {
        const TzResult taken = gLoadScheduleFromStoredPlan(problem, version, true, log);
        oExpectBool(prefix + L"Take back accepted: " + taken.storedPlanRejection.message, taken.qStoredPlanRejected,
                    false, errors);
        oExpectInt(prefix + L"nothing taken off", static_cast<std::int64_t>(taken.takenOff.size()), 0, errors);
        // Skips to the next variant, because reading a candidate from a rejected result could
        // throw and end the section before the second variant ran.
        if (taken.qStoredPlanRejected) continue;
        const TzStoredPlan kept = gTransferTestStoredPlan(gDispatchFirstCandidate(taken));
        oExpectBool(prefix + L"recorded removal kept",
                    qTransferTestSameCrewReleases(kept.crewReleases, version.crewReleases), true, errors);
        // Counts the loads of both machines together, so a load dropped from P shows up as well as
        // one from Q.
        oExpectInt(prefix + L"all five loads kept", static_cast<std::int64_t>(kept.loads.size()), 5, errors);
        oExpectBool(prefix + L"plan unchanged", gStoredPlanKeys(kept) == gStoredPlanKeys(version), true, errors);
    }
}

}  // namespace zarncli
