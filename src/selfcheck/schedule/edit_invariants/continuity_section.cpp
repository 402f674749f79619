// Five rules of layout continuity on two copies of a small box on a bare 2000 mm arm: copied
// manual poses stay where they are; the load after a saved one continues from its manual poses;
// a cycle without a load resets continuity; continuity never replaces a complete independent
// layout by one it cannot make; and it never trades a layout that meets its target clearance
// (Green) for one that only meets the hard minimum (Yellow), while it keeps a valid Yellow one.
// Every failure ends the section.
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/edit/edit_moves.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/layout_bridge.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"
#include "selfcheck/schedule/timing/manual_continuity_fixture.h"
#include "service/layout/edit_context.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kContinuityDate = L"2026-09-05";
constexpr const wchar_t* kContinuityMachine = L"continuity-machine";
constexpr const wchar_t* kContinuityBox = L"continuity-manual-box";

[[noreturn]] void oFailContinuity(const char* text) { throw std::runtime_error(text); }

// The first upper and the first lower rect of both layouts are the same; an empty list throws
// std::out_of_range.
bool qSameFirstRects(const TqLayoutResult& a, const TqLayoutResult& b) {
    return qSameServeLayoutRect(a.upperPlacedRects.at(0), b.upperPlacedRects.at(0)) &&
           qSameServeLayoutRect(a.lowerPlacedRects.at(0), b.lowerPlacedRects.at(0));
}

bool qGreen(const TqLayoutResult& layout) { return layout.feasible && layout.clearanceMetrics.qMeetsTarget; }

bool qYellow(const TqLayoutResult& layout) {
    return layout.feasible && layout.clearanceMetrics.qMeetsHardMinimum && !layout.clearanceMetrics.qMeetsTarget;
}

TzArmCycleLayoutInspection gInspectThirdCycle(const TzFactoryScheduleCand& candidate, const TzProblem& problem) {
    return gInspectArmCycleLayout(candidate, problem, kContinuityDate, kContinuityMachine, L"A", 3);
}

// Two copies of the box side by side on the upper spider at 0 degrees, 100 mm apart: the hard
// minimum of 100 mm, short of a target of 220 mm. Three were asked.
TqLayoutResult gCrowdedManualLayout(const TqMold& box) {
    TqLayoutResult layout;
    layout.requestedCount = 3;
    layout.placedCount = 2;
    for (const std::int32_t copy : {0, 1}) {
        TqFootprintRect rect;
        rect.moldIndex = copy;
        rect.xUm = copy == 0 ? -100000 : 100000;
        TqFootprintRect turned;
        if (!qSetRectAngleAtCenterForEdit(rect, box, 0, turned))
            oFailContinuity("clearance continuity fixture has no angle authority");
        layout.upperPlacedRects.push_back(turned);
    }
    return layout;
}

// Continuity must neither take a fit it cannot make nor trade Green for Yellow, and keeps Yellow.
void oExpectClearanceContinuity(TzProblem& problem, const TqArmSpec& arm, const TqMold& box,
                                const std::vector<TzMoldQty>& pair) {
    problem.moldToMoldClearance = {100000, 220000};
    const TqLayoutResult crowded =
        gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, box, 2, gCrowdedManualLayout(box));
    TqLayoutResult green = gSolveSchedulerLayout(problem, arm, {box}, {2});
    if (!qYellow(crowded) || !qGreen(green))
        oFailContinuity("the clearance fixture did not distinguish Yellow from Green");

    const std::string greenJson = gEditInvariantLayoutJson(green);
    if (qApplySchedulerContinuityLayout(green, problem, arm, pair, crowded, pair) ||
        gEditInvariantLayoutJson(green) != greenJson) {
        oFailContinuity("continuity downgraded a complete Green layout to Yellow");
    }
    TqLayoutResult yellow = crowded;
    if (!qApplySchedulerContinuityLayout(yellow, problem, arm, pair, crowded, pair) || !qYellow(yellow))
        oFailContinuity("valid Yellow continuity was rejected without a clearance downgrade");
}

}  // namespace

void oEditInvariantContinuity(const TqEditInvariantTransform& transform, TqCliErrorList&) {
    TzProblem problem;
    problem.moldToMoldClearance = {100000, 100000};
    const TqArmSpec arm = gEditInvariantBareArm();
    const TqMold box = gEditInvariantBoxMold(kContinuityBox, 100, 80);
    problem.factory.moldManager.oAdd(box);
    problem.factory.moldManager.oAdd(box);
    const std::vector<TzMoldQty> pair = {{kContinuityBox, 2, {}, false}};

    // The manual layouts come from the problem as built, the rest from the transformed one.
    const TqLayoutResult first = gManualContinuityFixture(box, problem, arm, -400);
    const TqLayoutResult second = gManualContinuityFixture(box, problem, arm, 400);
    TqLayoutResult copied = gSolveSchedulerLayout(problem, arm, {box}, {2});
    if (!qApplySchedulerContinuityLayout(copied, problem, arm, pair, second, pair) || !qSameFirstRects(copied, second))
        oFailContinuity("two copied manual-angle poses were not retained");

    problem.machineDayConfigs.push_back(gEditInvariantOneArmDay(kContinuityDate, kContinuityMachine, 3, arm));
    problem = transform(std::move(problem));

    TzFactoryScheduleCand candidate;
    oAddEditInvariantLoad(candidate, kContinuityDate, kContinuityMachine, 3, 1, L"A", pair, L"saved-manual-1", first);
    oAddEditInvariantLoad(candidate, kContinuityDate, kContinuityMachine, 3, 2, L"A", pair, L"saved-manual-2", second);
    oAddEditInvariantLoad(candidate, kContinuityDate, kContinuityMachine, 3, 3, L"A", pair, L"", {});
    const TzArmCycleLayoutInspection continued = gInspectThirdCycle(candidate, problem);
    if (!continued.qAvailable || !qSameFirstRects(continued.layout, second) ||
        gEditInvariantLayoutJson(*candidate.armCycleLayouts.at(0).layoutResult) != gEditInvariantLayoutJson(first) ||
        gEditInvariantLayoutJson(*candidate.armCycleLayouts.at(1).layoutResult) != gEditInvariantLayoutJson(second)) {
        oFailContinuity("continuity replaced a saved predecessor's manual poses");
    }

    candidate.machineDays.front().cycleSlots.at(1).armLoads.clear();
    const TzArmCycleLayoutInspection reset = gInspectThirdCycle(candidate, problem);
    const std::string fresh = gEditInvariantLayoutJson(gSolveSchedulerLayout(problem, arm, {box}, {2}));
    if (!reset.qAvailable || gEditInvariantLayoutJson(reset.layout) != fresh)
        oFailContinuity("an empty cycle did not reset mold-position continuity");

    const TqLayoutResult centred = gManualContinuityFixture(box, problem, arm, 0);
    TqMold large = box;
    large.name = L"continuity-large-box";
    large.footprintXUm = 1400000;
    large.footprintZUm = 1400000;
    problem.factory.moldManager.oAdd(large);
    TqLayoutResult independent = gSolveSchedulerLayout(problem, arm, {box, large}, {2, 1});
    if (!independent.feasible || independent.placedCount != 3 || !independent.clearanceMetrics.qMeetsTarget)
        oFailContinuity("the impossible-continuity fixture has no independent full fit");
    const std::string independentJson = gEditInvariantLayoutJson(independent);
    const std::vector<TzMoldQty> mixed = {{kContinuityBox, 2, {}, false}, {large.name, 1, {}, false}};
    if (qApplySchedulerContinuityLayout(independent, problem, arm, mixed, centred, pair) ||
        gEditInvariantLayoutJson(independent) != independentJson) {
        oFailContinuity("impossible continuity replaced the complete independent layout");
    }

    oExpectClearanceContinuity(problem, arm, box, pair);
}

}  // namespace zarncli
