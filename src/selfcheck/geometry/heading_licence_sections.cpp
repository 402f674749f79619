/*
 * Checks that a heading is allowed by the mold's own table and then survives the way through
 * seeding, solving and evaluation. The first section builds two molds with the same table, one
 * with a usable asset and one without, and passes a half-turn pin through two seed probes and one
 * complete solve. The second takes the staircase fixtures from the run and compares a direct voxel
 * check of a half-turned pair with the evaluation of the whole layout.
 */
#include "selfcheck/geometry/heading_licence_sections.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "layout/entry/tq_solver.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/seed_probes.h"
#include "selfcheck/geometry/face_to_face_probes.h"
#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {

namespace {

// Straight, rotation envelope and spider 3000 mm across.
TqArmSpec gThreeMetreStraightArm() {
    // The arm type is not set here; the default of TqArmSpec supplies it.
    TqArmSpec arm;
    arm.rotationEnvelopeDiameterUm = 3000000;
    arm.spiderDiameterUm = 3000000;
    return arm;
}

// An offset arm whose spider and envelopes are all 3000 mm across, without riser or offset.
TqArmSpec gThreeMetreOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 3000000;
    arm.offsetArmSpiderDiameterUm = 3000000;
    arm.offsetArmVertDiameterUm = 3000000;
    arm.offsetArmHorzDiameterUm = 3000000;
    return arm;
}

// Mold 0 pinned at the spider centre on the upper spider at half a turn.
TqPlacementConstraint gHalfTurnPin() {
    // The angle is in thousandths of a degree, so 180000 is the half turn that
    // qExactSolveKeptItsHeading looks for. The two values must stay equal.
    TqPlacementConstraint pin;
    pin.moldIndex = 0;
    pin.copyHandle = -1;
    pin.angleMilliDeg = 180000;
    pin.upper = true;
    pin.mode = kTqPlacementExact;
    return pin;
}

// The solve kept the pinned heading without a compatibility lane, and every lane's budget is
// in the total probe limit.
bool qExactSolveKeptItsHeading(const TqLayoutResult& solve) {
    const TqLayoutProfile& profile = solve.profile;
    std::int64_t budgets = 0;
    bool qCompatibilityLane = false;
    for (const TqShapeLaneProfile& lane : profile.geometryShapeLanes) {
        // With two lanes of 300 and 200 probes, say, the total limit must read exactly 500; a
        // budget spent outside the listed lanes would break the equality.
        budgets += lane.probeBudget;
        if (lane.id == L"compatibility") qCompatibilityLane = true;
    }
    // The size is tested before front() is read, so an empty solve gives false. One rectangle is
    // right because the solve asks for one copy of one mold.
    return solve.feasible && solve.placedRects.size() == 1 && solve.placedRects.front().angleMilliDeg == 180000 &&
           profile.geometryShapeCompatibilityProbeLimit == 0 && profile.geometryShapeTotalProbeLimit == budgets &&
           !qCompatibilityLane && !profile.geometryShapeSelectedLane.empty();
}

}  // namespace

TqCliLayoutTestResult gQ4ExactSeedLicenceSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 exact seeds obey each mold's licensed heading table";

    // The mold is given in micrometres and its asset in millimetres; both describe the same 200 x
    // 100 x 100 mm box.
    TqMold allHeadings = gBoundFixtureMold(200000, 100000, 100000, gGeometryAssetFixture(200, 100, 100));
    allHeadings.name = L"Q4 exact seed all headings";
    allHeadings.weightKg = 10.0;
    // The same table on a copy that has lost its mask authority; the contract flag stays.
    auto unusable = std::make_shared<TqGeometryAsset>(*allHeadings.geometryAsset);
    // Cleared on a separate copy, because allHeadings still shares the original asset and must
    // remain usable for the seeds and the solve below.
    unusable->qAuthoritative = false;
    unusable->qConservativeSolid = false;
    TqMold tableOnly = allHeadings;
    tableOnly.name = L"Q4 validated table without mask authority";
    oBindGeometryAssetFixture(tableOnly, unusable);

    // All three answers count: the usable mold licenses the half turn, the other does not, and the
    // reason is that its asset is not usable, although its table is the same.
    if (!qTqMoldOrientationLicensed(allHeadings, 180000) || qTqMoldOrientationLicensed(tableOnly, 180000) ||
        qTqMoldHasUsableGeometryAsset(tableOnly)) {
        result.errors.push_back(L"the shared exact-heading licence did not stay table-derived");
    }

    TqLayoutOptions options = gGeometryTestLayoutOptions();
    options.qCn = false;
    options.ruleProfile = run.defaultRuleProfile;
    const TqPlacementConstraint pin = gHalfTurnPin();
    const TqArmSpec straightArm = gThreeMetreStraightArm();
    const TqArmSpec offsetArm = gThreeMetreOffsetArm();
    oCheckDualExactHeadingSeed({straightArm, pin, options, result}, allHeadings, L"dual four-heading seed");
    oCheckSingleExactHeadingSeed({offsetArm, pin, options, result}, allHeadings, L"single four-heading seed");

    // A copy, so that the search settings below apply to the solve and not to the options the
    // probes were given.
    TqLayoutOptions solveOptions = options;
    solveOptions.searchProfile.qDeterministic = true;
    // The judgement afterwards reads lanes, budgets and limits from the solve's profile, so
    // profiling is switched on.
    solveOptions.searchProfile.qProfile = true;
    solveOptions.searchProfile.maxSequenceVariants = 1;
    const TqLayoutResult solve =
        TqSolver::gSolveGreedyRoundPackConstrained({allHeadings}, {1}, straightArm, {pin}, solveOptions);
    if (!qExactSolveKeptItsHeading(solve)) {
        result.errors.push_back(L"an exact added-heading request entered the compatibility lane or lost its heading");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLicensedHalfTurnGateSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the table-licensed 180-degree predicate and gate agree";

    // Result 2 is expected at the certified distance and 1 at the refused one. Each comparison
    // names its exact code, so any other answer is an error at both distances.
    if (gFaceToFaceVoxelClearance(*run.staircaseLAsset, 720) != 2) {
        result.errors.push_back(L"the 300 mm face-to-face 180-degree nest was not certified");
    }
    if (gFaceToFaceVoxelClearance(*run.staircaseLAsset, 710) != 1) {
        result.errors.push_back(L"the 10 mm tighter face-to-face 180-degree nest was not refused");
    }
    const TqGeometryEvaluation pair =
        gFaceToFacePairEvaluation(run.staircaseLMold, run.staircaseArm, run.staircaseMolds, run.defaultRuleProfile);
    // A feasible verdict alone is not enough: the pair must really have been evaluated, with no
    // invalid asset and no conflict counted.
    if (!pair.qCustomEvaluated || !pair.qCustomFeasible || pair.invalidAssetCount != 0 || pair.pairConflictCount != 0) {
        result.errors.push_back(L"the table-licensed 180-degree placement did not reach the open gate");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
