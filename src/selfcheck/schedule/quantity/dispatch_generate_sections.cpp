// Dispatch sections of the quantity account suite on Generate after a partial Take back: the
// started load, its pieces and its layout stay as they were, the free cycles are filled and every
// order is counted once.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/quantity/dispatch_keys.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace {

// Only date, machine, arm and cycle are compared, not molds or pieces. A load whose content
// changed therefore still counts as dispatched, and the change shows up later in the comparison of
// the plan keys.
bool qDispatchedIn(const TzFactoryScheduleCand& candidate, const TzStoredPlanLoadEntry& load) {
    return gDispatchAtPosition(candidate.dispatchLines, load.date, load.machineId, load.armId, load.cycleIndex) !=
           nullptr;
}

// The loads of the plan that lie on a position the candidate's dispatch lines hold, whole and in
// the plan's order; no window and no releases.
TzStoredPlan gDispatchedPart(const TzStoredPlan& plan, const TzFactoryScheduleCand& candidate) {
    // The window can stay at its defaults because the parts are only compared through
    // gStoredPlanKeys, which reads loads and crew releases and nothing else.
    TzStoredPlan part;
    for (const TzStoredPlanLoadEntry& load : plan.loads) {
        if (qDispatchedIn(candidate, load)) part.loads.push_back(load);
    }
    return part;
}

// Adds up every entry of the product, so a product listed twice in one load counts in full, where
// gStoredPlanKeys would keep just the later number. A load without the product gives 0.
std::int64_t gProductStarts(const TzStoredPlanLoadEntry& load, const std::wstring& productId) {
    std::int64_t starts = 0;
    for (const TzProductStarts& entry : load.products) {
        if (entry.productId == productId) starts += entry.startsQty;
    }
    return starts;
}

// Opens the plan twice in a row under the log, each time from the plan the last opening gave,
// and expects the loads, pieces and removals of `made` back each time.
void oExpectReopensTwice(TqCliErrorList& errors, const TzProblem& problem, const TzStoredPlan& made,
                         const std::vector<TzProductionLogLine>& log, const std::wstring& opensLabel) {
    // The second round opens what the first one gave back, so a difference that only arises from
    // an already reopened plan is found too. Both rounds compare with `made` and not with each
    // other, so small shifts cannot add up unnoticed.
    TzStoredPlan plan = made;
    for (int round = 0; round < 2; ++round) {
        const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, log);
        oExpectBool(opensLabel, reopened.qStoredPlanRejected, false, errors);
        plan = gTransferTestStoredPlan(gDispatchFirstCandidate(reopened));
        oExpectBool(L"every reopened load, piece and removal equals Generate",
                    gStoredPlanKeys(plan) == gStoredPlanKeys(made), true, errors);
    }
}

}  // namespace

// Date and machine are matched on the log line, arm and cycle on its positions. The first line
// that fits wins and null means that the position is free. The pointer leads into `lines`, so it
// must not be used after that vector has changed or gone.
const TzProductionLogLine* gDispatchAtPosition(const std::vector<TzProductionLogLine>& lines, const std::wstring& date,
                                               const std::wstring& machineId, const std::wstring& armId,
                                               std::int32_t cycleIndex) {
    for (const TzProductionLogLine& line : lines) {
        if (line.date != date || line.machineId != machineId) continue;
        if (std::any_of(line.positions.begin(), line.positions.end(), [&](const TzDispatchPosition& position) {
                return position.armId == armId && position.cycleIndex == cycleIndex;
            })) {
            return &line;
        }
    }
    return nullptr;
}

// Takes back a dispatch after its first cycle has begun, opens the stored plan under that log and
// lets Generate work on from the opened candidate. `started` is the yardstick for the rest: what
// lies on its dispatch positions must come back unchanged, and everything else in the new plan is
// later work that has to complete the orders exactly.
void oDispatchGenerateAfterTakeBackSection(TqCliErrorList& errors) {
    TqCliScheduleCase dispatchCase = gDispatchFixtureCase(L"e2a_frozen_edits");
    TzProblem& problem = dispatchCase.problem;
    // With the maximum equal to the target no job has room above its order. The exact piece counts
    // and the zero surplus expected further down rely on this.
    for (TzJob& job : problem.jobs) job.maxToMakeGoodQty = job.targetToMakeGoodQty;
    oExpectInt(L"both molds have a finite start allowance",
               static_cast<std::int64_t>(gQuantityState(problem, {}, {}).size()), 2, errors);
    // front() on an empty log would be undefined, so a fixture without a dispatch line ends the
    // section with an exception instead of a failure text.
    if (problem.productionLog.empty()) throw std::out_of_range("vector");
    // The Take back names the line it withdraws by that line's id. Minute 620 of the day is 10:20,
    // late enough for one cycle to have begun and, as checked below, for one only.
    problem.productionLog.push_back(
        gDispatchTakeBackLine(L"l2-1", problem.productionLog.front().lineId, L"2026-06-25", 620));
    // An alias of the problem's own log, so the openings here and the solver, which gets the log
    // inside `problem`, work from the same lines, Take back included.
    const std::vector<TzProductionLogLine>& log = problem.productionLog;

    const TzResult opened = gLoadScheduleFromStoredPlan(problem, dispatchCase.plan, false, log);
    oExpectBool(L"withdrawn plan opens", opened.qStoredPlanRejected, false, errors);
    const TzFactoryScheduleCand& started = gDispatchFirstCandidate(opened);
    if (started.dispatchLines.empty()) throw std::out_of_range("vector");
    oExpectInt(L"only the first cycle has started",
               static_cast<std::int64_t>(started.dispatchLines.front().positions.size()), 1, errors);
    // The opened candidate goes in as the base of the solve, and it is what carries the dispatch
    // lines left after the Take back.
    const TzResult generated = gSolveSchedule(problem, &started);
    oExpectBool(L"Generate answers", generated.ok, true, errors);
    const TzFactoryScheduleCand& made = gDispatchFirstCandidate(generated);
    const TzStoredPlan madePlan = gTransferTestStoredPlan(made);
    const TzStoredPlan startedPlan = gTransferTestStoredPlan(started);
    // Both plans are filtered by the positions of `started`, so newly filled cycles drop out on
    // the left side. A started load that is missing, moved or given other molds or starts makes
    // the two maps differ.
    oExpectBool(
        L"the dispatch's started load and pieces stay exact",
        gStoredPlanKeys(gDispatchedPart(madePlan, started)) == gStoredPlanKeys(gDispatchedPart(startedPlan, started)),
        true, errors);
    // Counts the layouts really compared. Without the check on this number after the loop, a
    // candidate that has no layout for the first cycle would pass without one comparison.
    std::int64_t layouts = 0;
    for (const TzArmCycleLayout& kept : started.armCycleLayouts) {
        if (kept.date != L"2026-06-25" || kept.cycleIndex != 1) continue;
        const auto again =
            std::find_if(made.armCycleLayouts.begin(), made.armCycleLayouts.end(), [&](const TzArmCycleLayout& layout) {
                return layout.date == kept.date && layout.cycleIndex == kept.cycleIndex && layout.arm == kept.arm;
            });
        // The test against end() has to come first, since it keeps `again` from being dereferenced
        // when no layout was found. The layouts are compared by their served text in one fixed
        // unit, thus by content and not by whether both candidates share an object.
        oExpectBool(L"accepted layout retained at its occurrence",
                    again != made.armCycleLayouts.end() && again->layoutRecordKey == kept.layoutRecordKey &&
                        gServeLayoutJson(*again->layoutResult, TqLengthUnit::Millimetres) ==
                            gServeLayoutJson(*kept.layoutResult, TqLengthUnit::Millimetres),
                    true, errors);
        ++layouts;
    }
    oExpectInt(L"the started occurrence has an accepted layout", layouts, 1, errors);
    // The started load is among the four, so three of them are new work on the freed cycles.
    oExpectInt(L"Generate fills this day's four cycles", static_cast<std::int64_t>(madePlan.loads.size()), 4, errors);
    oExpectBool(L"no work waits for the following day",
                std::all_of(madePlan.loads.begin(), madePlan.loads.end(),
                            [](const TzStoredPlanLoadEntry& load) { return load.date == L"2026-06-25"; }),
                true, errors);
    // The sums go by product while the target belongs to the job, so the check presumes one job
    // for a product: two jobs sharing one would each be held against the starts of both.
    for (const TzJob& job : problem.jobs) {
        std::int64_t issued = 0;
        std::int64_t later = 0;
        // Each load feeds exactly one of the two sums, chosen by whether its position is
        // dispatched. For a target of 10 with 4 pieces issued, `later` must come to 6; 10 would
        // mean that the issued pieces were planned again.
        for (const TzStoredPlanLoadEntry& load : madePlan.loads) {
            (qDispatchedIn(started, load) ? issued : later) += gProductStarts(load, job.productId);
        }
        const std::int64_t target =
            gJobQuantities(job, problem.factory.moldManager.gMoldByMoldId(job.moldId)).targetToMakeGoodQty;
        oExpectInt(job.jobId + L" later pieces are the order less its issued pieces", later, target - issued, errors);
        oExpectInt(job.jobId + L" no piece counted twice or lost", issued + later, target, errors);
    }
    // The state is taken from the generated machine days, so it covers started and new cycles
    // together.
    for (const auto& [productId, quantity] : gQuantityState(problem, made.machineDays, {})) {
        oExpectInt(productId + L" has no surplus good pieces", quantity->surplusGoodQty, 0, errors);
    }
    oExpectReopensTwice(errors, problem, madePlan, log, L"generated plan reopens");
}

// Takes a dispatch back while the first of its two mold removals is under way. That removal must
// stay in force, keeping its mold off the arm afterwards, while the removal not yet begun must no
// longer bind the new plan.
void oDispatchGenerateDuringUnmountingSection(TqCliErrorList& errors) {
    const TqCliScheduleCase ring = gDispatchFixtureCase(L"s84_ring_two_takeoffs_stored");
    const TzProblem& problem = ring.problem;
    const TzStoredPlan& version = ring.plan;
    // The plan is first opened with an empty log because the dispatch line needs positions with
    // clock times, and these are read from an opened candidate.
    const TzResult undispatched = gLoadScheduleFromStoredPlan(problem, version, false, {});
    const TzFactoryScheduleCand& clocked = gDispatchFirstCandidate(undispatched);
    TzProductionLogLine dispatch;
    dispatch.lineId = L"l1-1";
    dispatch.kind = L"dispatch";
    dispatch.enteredAt = {L"2026-05-25", 479};
    dispatch.date = L"2026-05-25";
    dispatch.machineId = L"X";
    dispatch.positions = gDispatchClockPositions(clocked, dispatch.date, dispatch.machineId, true);
    // The dispatch is for one machine, so loads of other machines stay out of its line.
    for (const TzStoredPlanLoadEntry& load : version.loads) {
        if (load.machineId == dispatch.machineId) dispatch.loads.push_back(load);
    }
    for (const TzCrewRelease& release : version.crewReleases) {
        TzDispatchMoldRemoval removal;
        // The assignment through the base reference copies just the release part, so the begin
        // minute has to be set on its own. 638 lies before the Take back at 640 and 807 after it,
        // which is what separates the two removals.
        static_cast<TzCrewRelease&>(removal) = release;
        // The first removal is under way at the Take back, the second has not begun.
        removal.beginMinuteOfDay = release.afterCycle == 2 ? 638 : 807;
        dispatch.moldRemovals.push_back(removal);
    }
    const std::vector<TzProductionLogLine> log{dispatch, gDispatchTakeBackLine(L"l2-1", L"l1-1", dispatch.date, 640)};

    const TzResult opened = gLoadScheduleFromStoredPlan(problem, version, false, log);
    oExpectBool(L"withdrawal during unmounting opens", opened.qStoredPlanRejected, false, errors);
    const TzFactoryScheduleCand& started = gDispatchFirstCandidate(opened);
    const TzResult generated = gSolveSchedule(problem, &started);
    const TzStoredPlan made = gTransferTestStoredPlan(gDispatchFirstCandidate(generated));
    oExpectInt(L"only the started removal stays compulsory", static_cast<std::int64_t>(made.crewReleases.size()), 1,
               errors);
    // The count above only records a failure and goes on, so an empty list must be stopped here
    // before front() is called.
    if (made.crewReleases.empty()) throw std::out_of_range("vector");
    oExpectText(L"M-1 removal kept", made.crewReleases.front().moldInstanceId, L"M-1", errors);
    oExpectInt(L"M-1 comes off after cycle 2", made.crewReleases.front().afterCycle, 2, errors);
    // Looks at arm A of X from cycle 3 on, since the removal follows cycle 2. A load in cycle 3
    // itself fails the first check, and the count afterwards makes sure that the loop met some
    // load at all.
    std::int64_t later = 0;
    for (const TzStoredPlanLoadEntry& load : made.loads) {
        if (load.machineId != L"X" || load.armId != L"A" || load.cycleIndex < 3) continue;
        oExpectBool(L"the arm's next cycle has no new work", load.cycleIndex > 3, true, errors);
        oExpectBool(L"M never returns to this arm that day",
                    std::none_of(load.molds.begin(), load.molds.end(),
                                 [](const TzMoldQty& mold) { return mold.moldId == L"M"; }),
                    true, errors);
        ++later;
    }
    oExpectBool(L"later free cycles are planned", later > 0, true, errors);
    // The stored plan keys include the crew releases, so a removal lost or shifted to another
    // cycle on reopening would be noticed here.
    oExpectReopensTwice(errors, problem, made, log, L"the removal remains effective on reopen");
}

}  // namespace zarncli
