/*
 * Judges pairs of concave or framed molds at offsets just on and just below the required
 * clearance, then solves one of them with the greedy packer. The sections share state through the
 * run: the first stores the staircase molds and arm, the second the round-in-frame mold and the
 * arm that the third solves with, so the second must run before the third. Controls beside the
 * main checks show that the boxes really overlap and that a plain box gets the same answer.
 */
#include "selfcheck/geometry/staircase_frame_sections.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "layout/entry/tq_solver.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/pocket_fixtures.h"

namespace zarncli {

namespace {

// A 400 mm high box mesh of the extents standing for a shape the masks draw over [-half, half].
std::shared_ptr<TqGeometryAsset> gMaskedBoxAsset(double xExtent, double zExtent, double half, TqPlanRegion region) {
    return gRegionMaskAssetFixture(xExtent, zExtent, 400, half, region);
}

TqMold gNamedMold(const wchar_t* name, std::int64_t xUm, std::int64_t zUm,
                  const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold = gBoundFixtureMold(xUm, zUm, 400000, asset);
    // The name is set on this copy after the binding, so fixtures of one size can still be told
    // apart.
    mold.name = name;
    return mold;
}

// Exactly one pair conflict is required, so an infeasible verdict without a counted pair does not
// pass for a clearance failure.
bool qOneConflict(const TqGeometryEvaluation& e) { return !e.qCustomFeasible && e.pairConflictCount == 1; }
bool qClear(const TqGeometryEvaluation& e) { return e.qCustomFeasible && e.pairConflictCount == 0; }

// Two boxes of the size, the second at (offset, offset), named by no mold.
bool qDiagonalBoxesOverlap(std::int64_t wUm, std::int64_t hUm, std::int64_t offsetUm) {
    // With index -1 there is no mold whose shape could be consulted; what is compared is two
    // rectangles.
    const TqFootprintRect first{.moldIndex = -1, .xUm = 0, .yUm = 0, .wUm = wUm, .hUm = hUm};
    TqFootprintRect second = first;
    second.xUm = offsetUm;
    second.yUm = offsetUm;
    return qRectsOverlap(first, second);
}

// The box twin's verdict: its evaluation's when the custom check ran, else the footprint
// clearance of two plain boxes.
bool qBoxVerdict(const TqGeometryEvaluation& twin, const TqLayoutRuleProfile& rules, double offsetMm) {
    // The twin carries no asset, so its custom check may not have run, and then its feasibility
    // flag says nothing. The fallback size of 1100000 um has to match the round-in-frame
    // footprint.
    return twin.qCustomEvaluated ? twin.qCustomFeasible : qBoxTwinPairClear(1100000, 1100000, rules, offsetMm);
}

}  // namespace

TqCliLayoutTestResult gStaircaseLNestSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the predicate certifies the staircase L-nest the solver cannot yet find";
    std::vector<std::wstring>& errors = result.errors;

    // Stored in the run rather than in locals, because later sections read these members. The
    // asset has to exist before the mold that binds it, and the mold before the pair that copies
    // it.
    run.staircaseLAsset = gMaskedBoxAsset(1400, 1800, 900, qStaircaseLColumn);
    run.staircaseLMold = gNamedMold(L"Synthetic staircase L", 1400000, 1800000, run.staircaseLAsset);
    run.staircaseMolds = {run.staircaseLMold, run.staircaseLMold};
    run.staircaseArm = gWideStraightArm();
    const TqDiagonalPairContext context{run.staircaseLMold, run.staircaseMolds, run.staircaseArm,
                                        run.defaultRuleProfile};

    // The 10 mm between the two offsets brackets the limit: 800 mm leaves 300 mm between the
    // shapes and must pass, 790 mm leaves 290 mm and must fail.
    const TqGeometryEvaluation e800 = gDiagonalPairGeometryEvaluation(context, 800);
    const TqGeometryEvaluation e790 = gDiagonalPairGeometryEvaluation(context, 790);
    if (!qClear(e800)) errors.push_back(L"the 300 mm staircase L-nest was not certified");
    // At least one check of the 50 mm mask and none of the mesh: a right answer reached through
    // the mesh would not show that the masks can certify the nest.
    if (e800.geometryMask50Checks < 1 || e800.geometryMeshChecks != 0) {
        errors.push_back(L"the staircase L-nest was not decided solely by the masks");
    }
    if (!qOneConflict(e790)) errors.push_back(L"the 290 mm staircase L-nest escaped the strict clearance");
    // Guards the meaning of the test: at 800 mm the boxes overlap by 600 mm in x and 1000 mm in z,
    // so only the real shape can make the pair legal.
    if (!qDiagonalBoxesOverlap(1400000, 1800000, 800000)) {
        errors.push_back(L"the staircase L fixture did not overlap its declared boxes");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gRoundInFrameSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"a round mold in its frame gains nothing beyond its box";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    run.roundInFrameMold = gNamedMold(L"Synthetic round mold in frame", 1100000, 1100000,
                                      gMaskedBoxAsset(1100, 1100, 550, qRoundInFrameColumn));
    run.frameArm = gWideStraightArm();
    TqMold boxTwin = run.roundInFrameMold;
    // Without the asset and the circle flag the copy is judged as its plain footprint, while size
    // and height stay those of the shape.
    oBindGeometryAssetFixture(boxTwin, nullptr);
    boxTwin.qCircleFootprint = false;
    const std::vector<TqMold> shapeMolds = {run.roundInFrameMold, run.roundInFrameMold};
    const std::vector<TqMold> twinMolds = {boxTwin, boxTwin};
    const TqOffsetPairContext context{run.roundInFrameMold, run.frameArm, rules};

    // The boxes are 1100 mm wide, so 1400 mm between centres leaves 300 mm and 1390 mm leaves 290
    // mm.
    const TqGeometryEvaluation e1 = gOffsetPairGeometryEvaluation(context, shapeMolds, 1400, 0);
    const TqGeometryEvaluation e2 = gOffsetPairGeometryEvaluation(context, shapeMolds, 1390, 0);
    if (!qClear(e1)) errors.push_back(L"the round-in-frame pair rejected the 300 mm box gap");
    if (!qOneConflict(e2)) errors.push_back(L"the round-in-frame pair accepted the 290 mm box gap");
    const TqGeometryEvaluation e3 = gOffsetPairGeometryEvaluation(context, twinMolds, 1400, 0);
    const TqGeometryEvaluation e4 = gOffsetPairGeometryEvaluation(context, twinMolds, 1390, 0);
    // Shape and twin are compared at both offsets, once where the pair is legal and once where it
    // is not, so a twin verdict stuck at one answer is noticed.
    if (e1.qCustomFeasible != qBoxVerdict(e3, rules, 1400) || e2.qCustomFeasible != qBoxVerdict(e4, rules, 1390)) {
        errors.push_back(L"the round-in-frame verdict diverged from its box twin");
    }
    // The frame fills the corners that a bare disk would leave free, so the diagonal placement
    // that suits the staircase L must stay a conflict here.
    if (!qOneConflict(gOffsetPairGeometryEvaluation(context, shapeMolds, 800, 800))) {
        errors.push_back(L"the round-in-frame pair overclaimed the diagonal nest");
    }
    // At this offset the boxes share 300 mm on both axes, which makes the diagonal case a real
    // overlap.
    if (!qDiagonalBoxesOverlap(1100000, 1100000, 800000)) {
        errors.push_back(L"the diagonal round-in-frame control did not overlap its boxes");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gRoundInFrameFourHeadingSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 four-heading round-in-frame null control gains nothing";

    TqLayoutOptions options;
    // Minimum and target are set to the same 50 mm, so the solve has a single clearance to work
    // with.
    options.ruleProfile.moldToMoldClearanceMinUm = 50000;
    options.ruleProfile.moldToMoldClearanceTargetUm = 50000;
    options.qCn = false;
    // The solver refuses a mold without a weight and would leave no heading to look at, so the
    // copy weighs 100 kg like the other synthetic molds that the suite solves.
    TqMold copy = run.roundInFrameMold;
    copy.weightKg = 100.0;
    // One mold with quantity two, so both rects are copies of the same shape.
    const TqLayoutResult solve = TqSolver::gSolveGreedyRoundPack({copy}, {2}, run.frameArm, options);
    // Heading 90000 is let through here and caught by the stricter test below; a copy at 180000 or
    // 270000 is reported by both.
    for (const TqFootprintRect& rect : solve.placedRects) {
        if (rect.angleMilliDeg != 0 && rect.angleMilliDeg != 90000) {
            result.errors.push_back(L"the symmetric round-in-frame solve changed under four headings");
            break;
        }
    }
    // The weight is there so that this check can fail: a solve that places nothing, or turns a
    // copy it had no reason to turn, must not pass for a symmetric one.
    const bool qBothAtZero = solve.placedRects.size() == 2 &&
                             std::all_of(solve.placedRects.begin(), solve.placedRects.end(),
                                         [](const TqFootprintRect& rect) { return rect.angleMilliDeg == 0; });
    // The size is part of the test because all_of is true for an empty list.
    if (!qBothAtZero) {
        result.errors.push_back(L"the symmetric round-in-frame solve did not place both copies at heading 0");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
