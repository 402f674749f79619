/*
 * Asks the scheduler's bridge for the constraints of a mold that stays mounted, checks the heading
 * and mode it yields, then passes them to the layout solver and compares the placement with the
 * previous pose. Constraint, factory index and request must describe the same mold, so each run
 * adds the mold to the factory and builds the request from the returned index. The manual-pose run
 * adds the mold as new load; the half-turn run starts with it mounted. A pose that can't be
 * prepared throws, and the two public tests turn standard exceptions into error text before they
 * finish the result.
 */
#include "selfcheck/layout/scheduler_continuity_tests.h"

#include <cstdint>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "foundation/utf8.h"
#include "layout/edit/edit_moves.h"
#include "layout/entry/layout_solver.h"
#include "scheduler/solve/layout_bridge.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

// Not a multiple of 90000, so this heading needs the manual-pose mode, while the half turn below
// is expected under the plain exact mode.
constexpr std::int32_t kContinuityManualPoseMilliDeg = 45000;
constexpr std::int32_t kContinuityHalfTurnMilliDeg = 180000;

// The suites' deterministic greedy search, unprofiled, with six sequence variants.
TqSolverSettings gContinuitySettings() {
    const TqLayoutOptions options = gSuiteSearchOptions();
    TqSolverSettings settings{options.ruleProfile, options.searchProfile, options.qCn};
    settings.searchProfile.maxSequenceVariants = 6;
    settings.searchProfile.qProfile = false;
    return settings;
}

TqMold gContinuityMold(const wchar_t* name, std::int64_t heightUm, double weightKg) {
    TqMold mold = gSuiteMold(500000, 400000, heightUm, weightKg, false);
    mold.name = name;
    return mold;
}

// A straight arm with its default spiders on a machine of one arm "A"; the machine's index.
std::int32_t gAddContinuityMachine(TqFactory& factory, TqArmSpec arm, const wchar_t* machineId) {
    arm.armType = TqArmType::Straight;
    // The spiders are derived from the arm itself, so its type and diameters must be set before
    // this call. Callers fill in the diameters, and the arm is a copy, so theirs stays as it was.
    arm.spiders = arm.gDefaultSpiders();
    TqMachine machine;
    machine.machineId = machineId;
    machine.qAvailable = true;
    machine.arms.push_back(TqMachineArm{L"A", 0, factory.armSpecMaster.oAdd(arm)});
    return factory.machineManager.oAdd(machine);
}

// What the scheduler asks when the one mold of the previous load stays for the next: the new
// load is that mold alone, and the previous load placed it at `rect` on the upper spider.
std::vector<TqPlacementConstraint> gCarriedMoldConstraints(const wchar_t* moldId, const TqMold& mold,
                                                           const TqFootprintRect& rect) {
    std::vector<TqPlacementConstraint> constraints;
    // The id maps to index 0 because the new load holds one mold, and no index is used up yet. The
    // lists passed below have one entry each, all for that mold.
    const std::map<std::wstring, std::vector<std::int32_t>> moldIndexesById = {{moldId, {0}}};
    std::map<std::wstring, std::int32_t> usedIndexCountById;
    oAppendSchedulerContinuityConstraints(constraints, moldIndexesById, usedIndexCountById, {mold}, {moldId}, {rect},
                                          true);
    return constraints;
}

// Demands exactly one constraint, so a duplicate for the same mold fails just as a missing one
// does.
bool qOneContinuityConstraint(const std::vector<TqPlacementConstraint>& constraints, std::int32_t angle,
                              std::int32_t mode) {
    return constraints.size() == 1 && constraints[0].angleMilliDeg == angle && constraints[0].mode == mode;
}

const wchar_t* gContinuityModeName(std::int32_t mode) {
    switch (mode) {
        case 1: return L"sideOnly";
        case kTqPlacementExact: return L"exact";
        case kTqPlacementExactAuthorized: return L"exactManualPose";
        case 4: return L"sideAngle";
        default: return L"free";
    }
}

// The one mold placed once, on the upper spider, exactly at the pose.
bool qContinuityPlacedAtPose(const TqLayoutResult& solved, const TqFootprintRect& pose) {
    return solved.feasible && solved.placedCount == 1 && solved.upperPlacedRects.size() == 1 &&
           solved.upperPlacedRects[0].angleMilliDeg == pose.angleMilliDeg &&
           solved.upperPlacedRects[0].xUm == pose.xUm && solved.upperPlacedRects[0].yUm == pose.yUm;
}

TqLayoutRequest gContinuityAddRequest(std::int32_t machineIndex, std::int32_t moldIndex) {
    TqLayoutRequest request;
    request.arm = TqArmRef{machineIndex, 0};
    request.addITqMolds.push_back(moldIndex);
    return request;
}

// Runs the same path twice, first for a mold without geometry and then for a copy with an asset
// bound to it. The second half starts from the pose of the first and uses the same factory, so the
// order can't be swapped.
void oRunContinuityManualPoseChecks(TqCliLayoutTestResult& result) {
    const TqSolverSettings settings = gContinuitySettings();
    const TqMold mold = gContinuityMold(L"Stage 1 continuity mold", 300000, 40.0);
    // Gives only the centre, (0, 500) mm, and heading 0; width and height are zero in this
    // starting rectangle, and the pose used further down is the one the edit call writes.
    const TqFootprintRect upright{0, 0, 500000, 0, 0, 0, false};
    TqFootprintRect pose;
    // Without a pose there is nothing to constrain, so this throws instead of adding an error and
    // carrying on with an unset rectangle.
    if (!qSetRectAngleAtCenterForEdit(upright, mold, kContinuityManualPoseMilliDeg, pose)) {
        throw std::runtime_error("native continuity mold has no certified 45-degree authority");
    }
    const std::vector<TqPlacementConstraint> constraints = gCarriedMoldConstraints(L"Q34-Mold", mold, pose);
    if (!qOneContinuityConstraint(constraints, kContinuityManualPoseMilliDeg, kTqPlacementExactAuthorized)) {
        result.errors.push_back(L"scheduler continuity did not retain manual-angle authority");
    }

    TqFactory factory;
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 2600000;
    arm.spiderDiameterUm = 2600000;
    arm.straightSpiderDiameterUm = 2600000;
    const std::int32_t machine = gAddContinuityMachine(factory, arm, L"Stage 1 continuity machine");
    const std::int32_t nativeIndex = factory.moldManager.oAdd(mold);
    const TqLayoutResult native =
        TqLayoutSolver(factory).gSolveConstrained(gContinuityAddRequest(machine, nativeIndex), constraints, &settings);
    if (!qContinuityPlacedAtPose(native, pose)) {
        result.errors.push_back(L"the certified 45-degree scheduler witness did not survive constrained validation");
    }

    // The copy is bound to an asset of 500 by 400 by 300 mm, matching the mold's own sizes, and
    // gets a factory entry of its own below; the native entry is left alone.
    TqMold imported = mold;
    oBindGeometryAssetFixture(imported, gGeometryAssetFixture(500, 400, 300));
    TqFootprintRect importedPose;
    if (!qSetRectAngleAtCenterForEdit(pose, imported, kContinuityManualPoseMilliDeg, importedPose)) {
        throw std::runtime_error("imported continuity mold has no prepared 45-degree authority");
    }
    const std::vector<TqPlacementConstraint> importedConstraints =
        gCarriedMoldConstraints(L"Q34-Mold", imported, importedPose);
    const std::int32_t importedIndex = factory.moldManager.oAdd(imported);
    const TqLayoutResult solved = TqLayoutSolver(factory).gSolveConstrained(
        gContinuityAddRequest(machine, importedIndex), importedConstraints, &settings);
    const bool qExactManualPose =
        importedConstraints.size() == 1 && importedConstraints[0].mode == kTqPlacementExactAuthorized;
    if (!qExactManualPose || !qContinuityPlacedAtPose(solved, importedPose)) {
        // The mode is read only when a constraint exists, because this text is also built for an
        // empty list.
        result.errors.push_back(
            L"scheduler continuity did not retain a prepared imported 45-degree pose: constraints=" +
            std::to_wstring(importedConstraints.size()) + L", mode=" +
            (importedConstraints.empty() ? L"none" : gContinuityModeName(importedConstraints[0].mode)) +
            L", feasible=" + (solved.feasible ? L"1" : L"0") + L", result=" +
            std::to_wstring(static_cast<std::int32_t>(solved.resultCode)) + L", reason=" + solved.reason);
    }
}

void oRunContinuityLicensedChecks(TqCliLayoutTestResult& result) {
    const TqSolverSettings settings = gContinuitySettings();
    TqFactory factory;
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 2600000;
    arm.spiderDiameterUm = 2600000;
    arm.centerDeadHeightUm = 420000;
    const std::int32_t machine = gAddContinuityMachine(factory, arm, L"Q4 continuity machine");
    TqMold mold = gContinuityMold(L"Q4 continuity mold", 200000, 20.0);
    oBindGeometryAssetFixture(mold, gGeometryAssetFixture(500, 400, 200));
    const std::int32_t moldIndex = factory.moldManager.oAdd(mold);

    // At a half turn the axes don't swap, so the footprint keeps 500 by 400 mm. Its yUm of 500000
    // is the same coordinate as the begin placement's zUm below.
    const TqFootprintRect previous{0, 0, 500000, 500000, 400000, kContinuityHalfTurnMilliDeg, false};
    const std::vector<TqPlacementConstraint> constraints = gCarriedMoldConstraints(L"Q4-Mold", mold, previous);
    if (!qOneContinuityConstraint(constraints, kContinuityHalfTurnMilliDeg, kTqPlacementExact)) {
        result.errors.push_back(L"the synthetic continuity constraint did not preserve LWH180");
    }

    TqLayoutRequest licensed;
    licensed.arm = TqArmRef{machine, 0};
    licensed.begin.push_back(TqMoldPlacement{moldIndex, kContinuityHalfTurnMilliDeg, TqArmPosition{true, 0, 500000}});
    const TqLayoutResult kept = TqLayoutSolver(factory).gSolveConstrained(licensed, constraints, &settings);
    // The mold is already mounted here rather than added, so the check reads the end placements
    // instead of the upper rectangles.
    const bool qKept = kept.feasible && kept.resultCode == TqLayoutResultCode::Feasible &&
                       kept.endPlacements.size() == 1 &&
                       kept.endPlacements[0].angleMilliDeg == kContinuityHalfTurnMilliDeg &&
                       kept.endPlacements[0].position.xUm == 0 && kept.endPlacements[0].position.zUm == 500000;
    if (!qKept) {
        result.errors.push_back(L"the licensed 180-degree begin state did not survive the constrained continuation");
    }

    // The copy is wrong in two ways: index -1 names no mold, and the 180-degree heading stays.
    // Requiring one reason and ruling out the other pins down which check speaks first. It is
    // solved without constraints, unlike the run above.
    TqLayoutRequest invalid = licensed;
    invalid.begin[0].iTqMold = -1;
    const TqLayoutResult refused = TqLayoutSolver(factory).gSolve(invalid, &settings);
    const bool qLicenceReason = !refused.feasible && refused.resultCode == TqLayoutResultCode::InvalidRequest &&
                                refused.reason.find(L"0/90 solver licence") != std::wstring::npos &&
                                refused.reason.find(L"unknown iTqMold") == std::wstring::npos;
    if (!qLicenceReason) {
        result.errors.push_back(L"a combined-invalid legacy begin state no longer keeps its 0/90 licence diagnostic");
    }
}

}  // namespace

TqCliLayoutTestResult gQ34SchedulerContinuityOrientationTest() {
    TqCliLayoutTestResult result;
    result.title = L"Stage 1 scheduler continuity preserves a certified 45-degree manual pose";
    try {
        // The result is passed by reference, so errors found before an exception are kept; the
        // exception only cuts off the checks after it.
        oRunContinuityManualPoseChecks(result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"scheduler continuity test threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gQ4SchedulerLicensedContinuityTest() {
    TqCliLayoutTestResult result;
    result.title = L"Q4 synthetic begin state and scheduler continuity retain a licensed 180-degree heading";
    try {
        oRunContinuityLicensedChecks(result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the synthetic continuity test threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
