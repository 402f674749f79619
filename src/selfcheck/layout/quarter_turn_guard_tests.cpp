/*
 * Calls the layout solver, the manual rotation and the report marker lookup with small built
 * inputs and turns each mismatch into a line of error text. The two cycle helpers feed the
 * rectangle from one turn into the next, so they stop at the first wrong step, while the tests
 * themselves go on and collect further errors. Standard exceptions are caught as a group only
 * around the refused begin states; the marker test expects std::invalid_argument alone, and the
 * other two tests let exceptions pass to their caller.
 */
#include "selfcheck/layout/quarter_turn_guard_tests.h"

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "devtools/layout_sample.h"
#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "layout/edit/edit_moves.h"
#include "layout/entry/layout_solver.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/angle_carrier_tests.h"

namespace zarncli {

namespace {

constexpr std::int32_t kRotationUnlicensed = 1;  // gRotateRectAtCenter: the angle is not permitted

// True for the two headings at which width and depth trade places against heading 0. Baked
// headings such as 30000 yield false, so it can't serve the twelve-step cycle, whose sizes come
// from the grids.
bool qCrosswise(std::int32_t angle) { return angle == 90000 || angle == 270000; }

bool qZeroOrNinety(std::int32_t angle) { return angle == 0 || angle == 90000; }

// Compares status, heading and centre only; the callers check width and height themselves, since
// the expected size comes from swapped axes in one cycle and from baked extents in the other.
bool qTurnedInPlace(const TqRectRotation& turn, const TqFootprintRect& from, std::int32_t angle) {
    return turn.status == 0 && turn.rect.angleMilliDeg == angle && turn.rect.xUm == from.xUm &&
           turn.rect.yUm == from.yUm;
}

// Four quarter turns from the start rectangle; the box swaps its axes at every step.
void oCheckFourHeadingCycle(const TqMold& box, TqFootprintRect& rect, std::vector<std::wstring>& errors) {
    // The list ends at 0, so the rectangle has to enter at heading 0 and leaves there after a
    // clean run. A failed step leaves it at the last good heading, and the caller goes on using
    // it.
    for (const std::int32_t expected : {90000, 180000, 270000, 0}) {
        const TqRectRotation turn = gRotateRectAtCenter(rect, box);
        if (!qTurnedInPlace(turn, rect, expected)) {
            errors.push_back(L"the four-heading cycle chose the wrong successor");
            return;
        }
        // Axes swap when exactly one of the two headings is crosswise. Entering with 500 by 300 at
        // 0, the steps expect 300 by 500, 500 by 300, 300 by 500 and 500 by 300 again.
        const bool qSwap = qCrosswise(rect.angleMilliDeg) != qCrosswise(expected);
        const std::int64_t w = qSwap ? rect.hUm : rect.wUm;
        const std::int64_t h = qSwap ? rect.wUm : rect.hUm;
        if (turn.rect.wUm != w || turn.rect.hUm != h) {
            errors.push_back(L"the successor changed footprint axes incorrectly");
            return;
        }
        rect = turn.rect;
    }
}

// Twelve 30-degree steps on the baked grids of a version 3 asset, each footprint the grid's size.
void oCheckTwelveHeadingCycle(const TqMold& mold, std::vector<std::wstring>& errors) {
    std::int64_t x = 0, z = 0, height = 0;
    if (!qTqMoldEffectiveExtentsAtOrientation(mold, 0, x, z, height)) {
        errors.push_back(L"the version 3 zero-degree grid has no effective extents");
        return;
    }
    // The centre lies off the origin, so a turn that moved the rectangle about the origin instead
    // of its own centre would show up as changed coordinates.
    TqFootprintRect rect{-1, 1200, -3400, x, z, 0, false};
    for (int step = 1; step <= 12; ++step) {
        // Step 1 expects 30000 and step 11 expects 330000; at step 12 the remainder is 0, so the
        // cycle has to close at heading 0 and not at 360000.
        const std::int32_t expected = (step % 12) * 30000;
        const TqRectRotation turn = gRotateRectAtCenter(rect, mold);
        // The order of the conditions matters: the extents call overwrites x and z with the grid
        // size at the expected heading, and only then are they compared with the turned rectangle.
        if (!qTurnedInPlace(turn, rect, expected) ||
            !qTqMoldEffectiveExtentsAtOrientation(mold, expected, x, z, height) || turn.rect.wUm != x ||
            turn.rect.hUm != z) {
            errors.push_back(L"the twelve-heading cycle lost its baked-grid extents");
            return;
        }
        rect = turn.rect;
    }
}

}  // namespace

TqCliLayoutTestResult gQ31BlockedSolveTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q3.1 quarter-turn begin state is parsed then cleanly refused";
    for (const char* angle : {"180000", "270000"}) {
        const std::wstring angleText = gWideFromUtf8(angle);
        try {
            TqFactory factory;
            TqSolverSettings settings;
            const TqLayoutRequest request = gLayoutRequestFromJsonText(
                gQ31LayoutCaseJson(std::string(R"("angleMilliDeg":)") + angle), &settings, nullptr, factory);
            const TqLayoutResult solved = TqLayoutSolver(factory).gSolve(request, &settings);
            // The reason text is checked as well as the code because InvalidRequest alone would
            // also accept a request refused for some other defect.
            if (solved.feasible || solved.resultCode != TqLayoutResultCode::InvalidRequest ||
                solved.reason.find(L"0/90 solver licence") == std::wstring::npos) {
                result.errors.push_back(angleText + L" did not reach the clean solver licence refusal");
            }
        } catch (const std::exception& error) {
            result.errors.push_back(angleText + L" failed before the solver gate: " + gWideFromUtf8(error.what()));
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ31SolverProposalTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q3.1 solver proposals remain 0 and 90 degrees";

    TqFactory factory;
    const TqCliSampleLayout sample = gSampleLayout();
    TqMachine machine;
    machine.machineId = L"Q31SampleMachine";
    machine.qAvailable = true;
    machine.arms.push_back(TqMachineArm{L"A", 0, factory.armSpecMaster.oAdd(sample.arm)});
    TqLayoutRequest request;
    request.arm = TqArmRef{factory.machineManager.oAdd(machine), 0};
    for (std::size_t i = 0; i < sample.molds.size(); ++i) {
        for (std::int32_t copy = 0; copy < sample.quantities[i]; ++copy) {
            request.addITqMolds.push_back(factory.moldManager.oAdd(sample.molds[i]));
        }
    }

    const TqLayoutResult solved = TqLayoutSolver(factory).gSolve(request);
    for (const TqFootprintRect& rect : solved.placedRects) {
        if (!qZeroOrNinety(rect.angleMilliDeg)) result.errors.push_back(L"solver proposed a quarter-turn rectangle");
    }
    // Without end placements the rectangles are the only evidence. If both lists are empty the
    // loops have checked nothing, and the test must fail rather than pass on an empty solve.
    if (solved.endPlacements.empty()) {
        if (solved.placedRects.empty()) result.errors.push_back(L"sample solve produced no orientation evidence");
    } else {
        for (const TqMoldPlacement& placement : solved.endPlacements) {
            if (!qZeroOrNinety(placement.angleMilliDeg)) {
                result.errors.push_back(L"solver returned a quarter-turn end placement");
            }
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ32RotateSuccessorTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q3.2 licensed manual rotation successor";

    TqMold box;
    oBindGeometryAssetFixture(box, gGeometryAssetFixture(500, 300, 200));
    const TqMold legacy;
    TqMold baked;
    oBindGeometryAssetFixture(
        baked, gLoadGeometryPackageBytes(gGeometryPackageV3Fixture("", false, false, false, false,
                                                                   kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                                                   TqV3AnalyticFixtureMutation::None, false)));

    TqFootprintRect rect{-1, 1200, -3400, 500, 300, 0, false};
    oCheckFourHeadingCycle(box, rect, result.errors);

    // Size and heading are written out afresh, so the two-state check starts from 500 by 300 at 0
    // even when the cycle above broke off at another heading.
    const TqFootprintRect flat{rect.moldIndex, rect.xUm, rect.yUm, 500, 300, 0, rect.qCircle};
    const TqRectRotation first = gRotateRectAtCenter(flat, legacy);
    bool qTwoStates = first.status == 0 && first.rect.angleMilliDeg == 90000 && first.rect.wUm == 300 &&
                      first.rect.hUm == 500;
    if (first.status == 0) {
        const TqRectRotation second = gRotateRectAtCenter(first.rect, legacy);
        qTwoStates = qTwoStates && second.status == 0 && second.rect.angleMilliDeg == 0 && second.rect.wUm == 500 &&
                     second.rect.hUm == 300;
    }
    if (!qTwoStates) result.errors.push_back(L"the legacy two-state rotate bytes changed");

    TqFootprintRect odd = flat;
    odd.angleMilliDeg = 99;
    if (gRotateRectAtCenter(odd, box).status != kRotationUnlicensed) {
        result.errors.push_back(L"an unlicensed orientation did not return a validated error");
    }

    oCheckTwelveHeadingCycle(baked, result.errors);
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ32MarkerAssignmentTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q3.2 report markers distinguish all four headings";
    // Headings half a turn apart share the first two values, as 0 and 180000 do with 1 and 0, and
    // only the flag tells them apart.
    const std::pair<std::int32_t, TqOrientMarker> table[] = {
        {0, {1, 0, false}}, {90000, {0, 1, false}}, {180000, {1, 0, true}}, {270000, {0, 1, true}}};
    bool qSame = true;
    for (const auto& [angle, marker] : table) qSame = qSame && gTqOrientMarkerAssignment(angle) == marker;
    if (!qSame) result.errors.push_back(L"the marker face or vertical-direction assignment changed");
    try {
        gTqOrientMarkerAssignment(99);
        result.errors.push_back(L"the report marker accepted an invalid orientation");
    } catch (const std::invalid_argument&) {
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
