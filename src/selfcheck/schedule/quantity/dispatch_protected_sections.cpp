// Dispatch sections of the quantity account suite on what a partly taken-back dispatch of a ring
// still protects: an arm whose first cycle had begun keeps its mounted mold without a removal
// before it, and an issued later load keeps its copy.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/demand/netting_derivation.h"
#include "scheduler/plans/copy_allocation.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/quantity/dispatch_keys.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Opens the plan once under the log and compares by keys, so a different order of the loads is
// accepted, but a changed quantity, position or removal is not.
void oExpectReopensAs(TqCliErrorList& errors, const TzProblem& problem, const TzStoredPlan& made,
                      const std::vector<TzProductionLogLine>& log, const std::wstring& keysLabel) {
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, made, false, log);
    oExpectBool(L"the plan reopens", reopened.qStoredPlanRejected, false, errors);
    oExpectBool(keysLabel,
                gStoredPlanKeys(gTransferTestStoredPlan(gDispatchFirstCandidate(reopened))) == gStoredPlanKeys(made),
                true, errors);
}

}  // namespace

// Cuts the plan down to one load, dispatches it and takes it back just after the day has begun.
// Arm A's first cycle is then under way and B's is not, and Generate must plan the remaining M1
// work on A without first taking a mold off.
void oDispatchProtectedFirstCycleSection(TqCliErrorList& errors) {
    TqCliScheduleCase retimed = gDispatchFixtureCase(L"k1b3_lock_retimed_move");
    TzProblem& problem = retimed.problem;
    if (problem.machineDayConfigs.empty() || problem.machineDayConfigs.front().carrierOpeningStates.empty()) {
        throw std::out_of_range("vector");
    }
    // A copy, so it stays usable whatever the next call does to the configurations inside
    // `problem`.
    const TzMachineDayConfig config = problem.machineDayConfigs.front();
    oTestSeenCopies(problem, config, config.carrierOpeningStates.front().carrierId, {L"M1-1"});
    // Each order gets the same least, ordered and greatest quantity, which leaves no room to plan
    // fewer or more: 2 for a product on M1, 1 for any other. The 2 is the number of M1 pieces
    // expected at the end.
    for (TzNettingOrder& order : problem.orders) {
        const auto product = std::find_if(problem.products.begin(), problem.products.end(),
                                          [&](const TzNettingProduct& p) { return p.productId == order.productId; });
        if (product == problem.products.end()) throw std::out_of_range("vector");
        const std::int32_t quantity = product->moldId == L"M1" ? 2 : 1;
        order.orderedQty = order.minQty = order.maxQty = quantity;
    }
    // The jobs depend on the orders, so they are derived anew after the quantities change and
    // before the first opening. Otherwise the plan would be opened and solved with the old
    // quantities.
    TzNettingDerivation derived = gNettingDerivation(problem);
    problem.jobs = std::move(derived.jobs);
    problem.netting = std::move(derived.netting);
    TzStoredPlan& version = retimed.plan;
    if (version.loads.empty()) throw std::out_of_range("vector");
    // Keeps the first load. The check before it matters, because resizing an empty list to one
    // would add a blank load.
    version.loads.resize(1);
    // Opened without a log just to obtain the clock times from which the positions of the dispatch
    // line are made.
    const TzResult opening = gLoadScheduleFromStoredPlan(problem, version, false, {});
    oExpectBool(L"the opening plan is valid", opening.qStoredPlanRejected, false, errors);
    const TzFactoryScheduleCand& clocked = gDispatchFirstCandidate(opening);
    TzProductionLogLine dispatch;
    dispatch.lineId = L"l1-1";
    dispatch.kind = L"dispatch";
    dispatch.enteredAt = {L"2026-09-07", 479};
    dispatch.date = L"2026-09-07";
    dispatch.machineId = L"X";
    dispatch.loads = version.loads;
    dispatch.positions = gDispatchClockPositions(clocked, L"", L"", true);
    // The dispatch is entered at minute 479, which is 07:59, and withdrawn at 481, which is 08:01.
    // The lines stand in that order and the second refers to the first by its id.
    const std::vector<TzProductionLogLine> log{dispatch, gDispatchTakeBackLine(L"l2-1", L"l1-1", L"2026-09-07", 481)};
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, version, false, log);
    oExpectBool(L"withdrawal at 08:01 opens", opened.qStoredPlanRejected, false, errors);
    const TzFactoryScheduleCand& started = gDispatchFirstCandidate(opened);
    // Together with the next check this shows that the Take back split the dispatch: one position
    // stays held while another in the same cycle number is released.
    oExpectBool(L"A's first cycle remains protected",
                gDispatchAtPosition(started.dispatchLines, L"2026-09-07", L"X", L"A", 1) != nullptr, true, errors);
    oExpectBool(L"B's first cycle is free",
                gDispatchAtPosition(started.dispatchLines, L"2026-09-07", L"X", L"B", 1) == nullptr, true, errors);
    const TzResult generated = gSolveSchedule(problem, &started);
    const TzStoredPlan made = gTransferTestStoredPlan(gDispatchFirstCandidate(generated));
    oExpectBool(L"no new removal before the protected first cycle", made.crewReleases.empty(), true, errors);
    // Counts one for each M1 entry in a load. An entry on another arm, or in cycle 1, fails the
    // check inside the loop, so the two expected entries must both lie in later cycles of A.
    std::int64_t pieces = 0;
    for (const TzStoredPlanLoadEntry& load : made.loads) {
        for (const TzMoldQty& mold : load.molds) {
            if (mold.moldId != L"M1") continue;
            oExpectBool(L"M1 stays on A for its later free work", load.armId == L"A" && load.cycleIndex > 1, true,
                        errors);
            ++pieces;
        }
    }
    oExpectInt(L"both ordered M1 pieces are planned", pieces, 2, errors);
    oExpectReopensAs(errors, problem, made, log, L"reopen keeps loads and removals");
}

// Uses the same fixture with its own log and takes the dispatch back in the afternoon. An issued
// late load must then still get a mold copy, although Generate plans new work around it.
void oDispatchIssuedCopySection(TqCliErrorList& errors) {
    TqCliScheduleCase retimed = gDispatchFixtureCase(L"k1b3_lock_retimed_move");
    TzProblem& problem = retimed.problem;
    if (problem.productionLog.empty()) throw std::out_of_range("vector");
    // Minute 850 is 14:10. The loop of arms does not start in step, as the two checks after the
    // opening show: at this minute B has begun cycle 8 while C has not begun cycle 6.
    problem.productionLog.push_back(
        gDispatchTakeBackLine(L"l2-1", problem.productionLog.front().lineId, L"2026-09-07", 850));
    const std::vector<TzProductionLogLine>& log = problem.productionLog;
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, retimed.plan, false, log);
    oExpectBool(L"withdrawal at 14:10 opens", opened.qStoredPlanRejected, false, errors);
    const TzFactoryScheduleCand& started = gDispatchFirstCandidate(opened);
    oExpectBool(L"B's cycle 8 has started",
                gDispatchAtPosition(started.dispatchLines, L"2026-09-07", L"X", L"B", 8) != nullptr, true, errors);
    oExpectBool(L"C's cycle 6 is free",
                gDispatchAtPosition(started.dispatchLines, L"2026-09-07", L"X", L"C", 6) == nullptr, true, errors);
    const TzResult generated = gSolveSchedule(problem, &started);
    const TzFactoryScheduleCand& made = gDispatchFirstCandidate(generated);
    // The copies are allocated on the generated candidate, so the new loads compete with the
    // issued one for them.
    const TzCopyAllocation allocation = gAllocateMoldCopies(problem, made);
    // at() throws if the plan has no such carrier day, so a missing B ends the section instead of
    // adding a failure text.
    const TzCarrierDayAllocation& carrierDay = allocation.carrierDays.at({L"2026-09-07", L"X", L"B"});
    std::int64_t issued = 0;
    for (const TzAllocatedShot& shot : carrierDay.shots) {
        // A shot may have no source cycle, so that is tested before its index is read.
        if (!shot.sourceCycle || shot.sourceCycle->cycleIndex != 8) continue;
        oExpectBool(L"B's issued cycle 8 still has its mold copy", shot.status == TzTimelineStatus::Complete, true,
                    errors);
        ++issued;
    }
    // Exactly one shot must have been checked. Zero would let the loop pass without proving
    // anything, and two would mean that the issued load appears twice.
    oExpectInt(L"the issued load remains", issued, 1, errors);
    const TzStoredPlan madePlan = gTransferTestStoredPlan(made);
    // Asks for at least one load off the dispatch positions, since a plan that merely repeats the
    // issued loads would satisfy the checks above.
    oExpectBool(L"Generate also plans free cycles",
                std::any_of(madePlan.loads.begin(), madePlan.loads.end(),
                            [&](const TzStoredPlanLoadEntry& load) {
                                return gDispatchAtPosition(started.dispatchLines, load.date, load.machineId, load.armId,
                                                           load.cycleIndex) == nullptr;
                            }),
                true, errors);
    oExpectReopensAs(errors, problem, madePlan, log, L"reopen keeps the plan");
}

// Opens a plan under a dispatch line that holds neither loads nor positions, on a day that offers
// no cycle to run. The opening must be refused, and the refusal must name the dispatch.
void oDispatchWithoutPositionSection(TqCliErrorList& errors) {
    TzProblem problem = gDispatchFixtureCase(L"k1b_clock_closed_zero_slots").problem;
    TzProductionLogLine dispatch;
    dispatch.lineId = L"l1-1";
    dispatch.kind = L"dispatch";
    dispatch.enteredAt = {L"2026-09-07", 479};
    dispatch.date = L"2026-09-07";
    dispatch.machineId = L"X";
    // The plan has a window but no loads, so no load of its own can be what causes the refusal.
    TzStoredPlan empty;
    empty.firstDate = problem.firstDate;
    empty.lastDate = problem.lastDate;
    struct Variant {
        bool qDayAvailable;
        std::int32_t cycleSlotCount;
        bool qArmAvailable;
        const wchar_t* label;
    };
    // Each variant sets all three values, because both work on the same problem. The second thus
    // opens the day again with one slot, leaving the arm as the obstacle.
    for (const Variant& variant : {Variant{false, 0, true, L"closed zero-slot day refused"},
                                   Variant{true, 1, false, L"no available arm refused"}}) {
        if (problem.machineDayConfigs.empty() || problem.machineDayConfigs.front().arms.empty()) {
            throw std::out_of_range("vector");
        }
        TzMachineDayConfig& config = problem.machineDayConfigs.front();
        config.qAvailable = variant.qDayAvailable;
        config.cycleSlotCount = variant.cycleSlotCount;
        // Only the front arm is switched, so the second variant holds as long as the fixture has
        // no other available arm.
        config.arms.front().qAvailable = variant.qArmAvailable;
        const TzResult opened = gLoadScheduleFromStoredPlan(problem, empty, false, {dispatch});
        oExpectBool(variant.label, opened.qStoredPlanRejected, true, errors);
        // The text ties the refusal to the dispatch line; a plan rejected on other grounds would
        // fail here.
        oExpectBool(L"refusal names the dispatch",
                    opened.storedPlanRejection.message.find(L"Dispatch l1-1") != std::wstring::npos, true, errors);
    }
}

}  // namespace zarncli
