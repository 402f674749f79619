// Sections 6 to 10 of the copy-removal suite: a stored shot without its copy, a drop that adds
// a copy to such a shot, the idle one of two copies, openings with take-off, and an arm that
// opens with a part in its mold.
#include <stdexcept>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/copy_removal/copy_removal_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// The arms of the configuration named A, in its order.
std::vector<TzMachineArm> gCopyRemovalArmsA(const std::vector<TzMachineArm>& arms) {
    // Matches on the arm id alone and copies the arms out, so the configuration they came from
    // keeps its own list. No match gives an empty list.
    std::vector<TzMachineArm> kept;
    for (const TzMachineArm& arm : arms) {
        if (arm.armId == L"A") kept.push_back(arm);
    }
    return kept;
}

// The configuration of the machine on the date; none throws "no machine-day configuration of
// <machine> on <date>".
const TzMachineDayConfig& gCopyRemovalConfig(const TzProblem& problem, const wchar_t* date, const wchar_t* machineId) {
    // The lookup answers with a pointer into the problem, and the reference returned here is tied
    // to it. A caller that goes on to add machine-day configurations has to copy the record first,
    // because a growing vector moves its elements.
    const TzMachineDayConfig* config = gMachineDayConfig(problem, date, machineId);
    if (config == nullptr)
        throw std::runtime_error("no machine-day configuration of " + gUtf8FromWide(machineId) + " on " +
                                 gUtf8FromWide(date));
    return *config;
}

}  // namespace

// M-1 last works on Q in cycle 3 and no crew release is stored, yet P holds M in cycles 5 and 6.
// Taking cycle 6 away from P asks for no copy, so the edit has to pass green even though P's cycle
// 5 stays in the plan.
void oCopyRemovalTestShotWithoutCopy(TqCliErrorList& errors) {
    const TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    TzFactoryScheduleCand candidate =
        gCopyRemovalCandidate(kCopyRemovalDate, problem, {kCopyRemovalBaseRun, {L"P", 5, 6, L"M", L"J1"}}, {});
    const TzScheduleEditResult edit =
        gApplyAssignmentUnschedule(candidate, problem, {kCopyRemovalDate, L"P", L"A", L"M", 6, 1, 1}, false);
    oExpectBool(L"accepted green", qCopyRemovalAcceptedWith(edit, TzFitSignal::Green), true, errors);
    // An empty text says only that neither of the two codes gCopyRemovalNoteText picks out is
    // among the reasons; a reason with another code would not show here.
    oExpectText(L"no copy reason", gCopyRemovalNoteText(edit.reasons), L"", errors);
}

// Q works with both copies of M in cycles 1 to 3, and P stores one copy in cycle 5. The drop adds
// one more copy to that same shot, so P needs two in cycle 5 and both have to come off Q, not just
// the one the drop asks for.
void oCopyRemovalTestEveryCopyOfTheShot(TqCliErrorList& errors) {
    TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    gCopyRemovalFirstOrder(problem).maxQty = 5;
    // Netting follows the changed order quantity, since the jobs held until now came from the old
    // one. The sharing attributes are resolved last, once the jobs and the second copy are in the
    // problem.
    oCopyRemovalDeriveNetting(problem);
    oCopyRemovalAddSecondCopy(problem, L"M");
    oResolveSharingAttributes(problem);
    TzStoredPlan plan = gCopyRemovalStoredPlan(kCopyRemovalDate, {kCopyRemovalBaseRun, {L"P", 5, 5, L"M", L"J1"}});
    // The plan builder writes one copy and one start per load. Q's three loads are raised to two
    // of each, mold quantity and starts together; front() is enough because the builder puts
    // exactly one mold and one product into a load.
    for (TzStoredPlanLoadEntry& load : plan.loads) {
        if (load.machineId != L"Q") continue;
        load.molds.front().qty = 2;
        load.products.front().startsQty = 2;
    }
    // The opening result is a temporary that lives to the end of this statement, so the candidate
    // has to be a value, not a reference.
    TzFactoryScheduleCand candidate =
        gCopyRemovalOpenedCandidate(gLoadScheduleFromStoredPlan(problem, plan, false, {}));
    const TzScheduleEditResult edit =
        gApplyJobAssignment(candidate, problem, {kCopyRemovalDate, L"P", L"A", L"P-J1", L"M", 5, 1, 1}, false);
    oExpectBool(L"accepted yellow", qCopyRemovalAcceptedWith(edit, TzFitSignal::Yellow), true, errors);
    oExpectText(L"both removals", gCopyRemovalNoteText(edit.reasons),
                L"M-1 is removed from Q arm A after cycle 3 on 2026-05-25. M-2 is removed from Q arm A after cycle 3 "
                L"on 2026-05-25.",
                errors);
    // The releases are read from the candidate, not from the edit result: this checks that
    // applying the drop wrote both removals into the plan itself.
    oExpectBool(L"the plan's two crew releases",
                qTransferTestSameCrewReleases(candidate.crewReleases, {gCopyRemovalRelease(L"Q", L"M-1", 3),
                                                                       gCopyRemovalRelease(L"Q", L"M-2", 3)}),
                true, errors);
}

// Two copies of M are in work: Q uses one in cycles 1 to 8, R the other in cycles 1 to 6. Moving
// R's cycles 4 to 6 to P leaves R's copy idle after cycle 3 while Q's is busy to the end, so the
// removal must pick M-2 from R.
void oCopyRemovalTestIdleOfTwoCopies(TqCliErrorList& errors) {
    TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    // Without lag a copy that leaves R after cycle 3 can work on P in cycle 4, the first cycle of
    // the move.
    problem.moldTransferLagSlots = 0;
    oCopyRemovalAddSecondCopy(problem, L"M");
    // R is a copy of an existing configuration under a new machine id, taken by value before the
    // list it comes from grows.
    TzMachineDayConfig r = gTransferTestLastDayConfig(problem.machineDayConfigs);
    r.machineId = L"R";
    problem.machineDayConfigs.push_back(std::move(r));
    // Open orders of 8 leave room for Q's eight starts and R's six. Netting has to run after this
    // loop to see them.
    for (TzNettingOrder& order : problem.orders) {
        order.orderedQty = 8;
        order.minQty = 8;
        order.maxQty = 8;
        order.closed = false;
    }
    oCopyRemovalDeriveNetting(problem);
    oResolveSharingAttributes(problem);
    TzFactoryScheduleCand candidate = gCopyRemovalCandidate(
        kCopyRemovalDate, problem, {{L"Q", 1, 8, L"M", L"J2"}, {L"R", 1, 6, L"M", L"J1"}}, {});
    TzAssignmentMove move;
    move.sourceDate = kCopyRemovalDate;
    move.sourceMachineId = L"R";
    move.sourceArmId = L"A";
    move.targetDate = kCopyRemovalDate;
    move.targetMachineId = L"P";
    move.targetArmId = L"A";
    move.moldId = L"M";
    // Begin 4 with a count of 3 covers cycles 4, 5 and 6, the tail of R's run; source and target
    // begin alike, so the shots change machine but not time.
    move.sourceBeginCycleIndex = 4;
    move.targetBeginCycleIndex = 4;
    move.cycleCount = 3;
    move.copyCount = 1;
    const TzScheduleEditResult edit = gApplyAssignmentMove(candidate, problem, move, false);
    oExpectText(L"R's copy removed", gCopyRemovalNoteText(edit.reasons),
                L"M-2 is removed from R arm A after cycle 3 on 2026-05-25.", errors);
}

// Opening with take-off settles the same kinds of conflict without an edit. In the first plan M-1
// idles after cycle 3, so its removal is reported on Q and P keeps cycles 5 and 6; that entry
// lists no mold, hence no "Mx1" in the text.
void oCopyRemovalTestTakeOff(TqCliErrorList& errors) {
    const TzProblem problem = gCopyRemovalCase(kCopyRemovalRinglessCaseFile).problem;
    oExpectText(L"(e)'s plan",
                gCopyRemovalTakeOffText(kCopyRemovalDate, problem, {kCopyRemovalBaseRun, {L"P", 5, 6, L"M", L"J1"}}),
                L"Q|3 EDIT_COPY_REMOVED (M-1 is removed from Q arm A after cycle 3 on 2026-05-25.); P runs 5 6",
                errors);
    // Here Q goes on with N in cycle 4 while M-1 is still mounted, so P's load in cycle 4 gives
    // way instead. The text then ends in "P runs" with no cycle after it.
    const TzProblem noLag = gCopyRemovalNoLagProblem();
    oExpectText(L"(d)'s plan, P's M at 4 stored",
                gCopyRemovalTakeOffText(kCopyRemovalDate, noLag,
                                        {kCopyRemovalBaseRun, {L"Q", 4, 4, L"N", L"JN"}, {L"P", 4, 4, L"M", L"J1"}}),
                L"P|4 mold_copy_held (No free copy of M on 2026-05-25, cycle 4: M-1 is still mounted on Q arm A.) "
                L"Mx1; P runs",
                errors);
}

void oCopyRemovalTestOpeningWithPart(TqCliErrorList& errors) {
    TzProblem problem = gCopyRemovalCase(L"k1b4_preview_exposure.json").problem;
    oCopyRemovalAddSecondCopy(problem, L"M1");
    // A copy, not a reference: the loop below appends to the list this record sits in.
    const TzMachineDayConfig x0 = gCopyRemovalConfig(problem, L"2026-09-07", L"X");
    for (const wchar_t* machineId : {L"Y", L"Z"}) {
        TzMachineDayConfig config = x0;
        config.machineId = machineId;
        // Y and Z must not inherit what X's carriers hold at the opening, and they keep arm A
        // only.
        config.carrierOpeningStates.clear();
        config.arms = gCopyRemovalArmsA(x0.arms);
        problem.machineDayConfigs.push_back(std::move(config));
    }
    oResolveSharingAttributes(problem);
    // This plan is written by hand because gCopyRemovalStoredPlan would name the product "P-" plus
    // a suffix and narrow the window to one date.
    TzStoredPlan plan;
    plan.firstDate = problem.firstDate;
    plan.lastDate = problem.lastDate;
    for (const std::int32_t cycle : {1, 2}) {
        plan.loads.push_back({L"2026-09-07", L"Y", L"A", cycle, {TzMoldQty{L"M1", 1, {}, false}},
                              {TzProductStarts{L"PRODUCT-M1", L"M1", 1}}});
    }
    // The result is kept in a local because gCopyRemovalOpenedCandidate hands out a reference into
    // it.
    const TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    const TzScheduleEditResult edit =
        gCheckJobAssignment(gCopyRemovalOpenedCandidate(opened), problem,
                            {L"2026-09-07", L"Z", L"A", L"PRODUCT-M1", L"M1", 5, 1, 1}, false);
    // Y's run ends with cycle 2 and Z needs M1 in cycle 5. The expected text names M1-2, so it is
    // the second copy, the one on Y, that has to move.
    oExpectText(L"Y's copy removed", gCopyRemovalNoteText(edit.reasons),
                L"M1-2 is removed from Y arm A after cycle 2 on 2026-09-07.", errors);
}

}  // namespace zarncli
