/*
 * Builds small placements from fixtures and asks separate parts of the layout code the same
 * question, so that a disagreement shows up as an error text in the section's record. The
 * square-mask section pairs the geometry evaluation with the shape-aware placement, the sweep
 * pairs a prebuilt placement state with the evaluation of the whole pair, and the two extent
 * sections compare computed boxes with numbers worked out by hand. Three sections read fixtures
 * from the shared run and so depend on earlier steps; the generated-extents section makes its own.
 * The helpers in the unnamed namespace build the rectangles and judge the results.
 */
#include "selfcheck/geometry/heading_extent_sections.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "geometry/archive_reader.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/square_frame_surface.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

namespace {

// Quarter turns in thousandths of a degree. Frame and L both go through this table, which gives
// sixteen combinations, of which four, those with equal headings, are expected to be clear.
constexpr std::int32_t kSquareMaskHeadings[] = {0, 90000, 180000, 270000};

// Width and height are the mold's unturned footprint whatever the heading, which travels only in
// angleMilliDeg. That suits the callers here: the frame and the L have square bounds, and the
// staircase L is placed at heading 0. A mold with unequal sides at 90 degrees would need its sides
// swapped first.
TqFootprintRect gCentredRect(std::int32_t moldIndex, const TqMold& mold, std::int32_t angleMilliDeg) {
    return {.moldIndex = moldIndex,
            .xUm = 0,
            .yUm = 0,
            .wUm = mold.footprintXUm,
            .hUm = mold.footprintZUm,
            .angleMilliDeg = angleMilliDeg};
}

// The frame at `frameHeading` and the L at `lHeading`, both centred on the upper spider.
bool qFrameAndLClear(const std::vector<TqMold>& molds, const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                     std::int32_t frameHeading, std::int32_t lHeading) {
    // The layout is filled in by hand as a feasible one, so the geometry evaluation is the only
    // judge. Both radii are 1500000 um, half of the 3000000 um diameters the section gives its
    // arm, and the two must change together.
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.spiderRadiusUm = 1500000;
    layout.sphereRadiusUm = 1500000;
    // The indices are positions in the molds list: 0 must be the frame and 1 the L.
    layout.upperPlacedRects = {gCentredRect(0, molds[0], frameHeading), gCentredRect(1, molds[1], lHeading)};
    return gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false).qCustomFeasible;
}

// Counts the clear L headings against the frame at `frameHeading`, stopping at the first heading
// whose verdict is not "clear exactly at the frame's own heading".
int gClearLHeadingCount(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                        const TqLayoutRuleProfile& rules, std::int32_t frameHeading) {
    // With the frame at 90000 and the expected pattern, the four verdicts are refused, clear,
    // refused, refused, and the count is 1. After an early stop the count covers only the headings
    // tried: if the L were also clear at 0, the loop would end there with a count of 1, and the
    // pushed error alone would tell the difference.
    int clear = 0;
    for (const std::int32_t lHeading : kSquareMaskHeadings) {
        const bool qClear = qFrameAndLClear(molds, arm, rules, frameHeading, lHeading);
        clear += qClear ? 1 : 0;
        // Catches both kinds of mismatch: clear at a foreign heading, and refused at the frame's
        // own.
        if (qClear != (lHeading == frameHeading)) {
            errors.push_back(L"the square asymmetric mask did not require " + std::to_wstring(frameHeading));
            break;
        }
    }
    return clear;
}

// Whether the shape-aware tail nests the L at the frame's centre and heading.
bool qTailProposesCentredNest(const std::vector<TqMold>& molds, const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                              std::int32_t frameHeading) {
    // The bin starts with the frame already placed and the L is the only rectangle left to place,
    // so a success can only come from putting the L somewhere beside or inside the frame.
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = {gCentredRect(0, molds[0], frameHeading)};
    std::vector<tqlayout::TqPackRect> rects = {tqlayout::gPackRectFromMold(1, molds, arm, 1500000)};
    if (!tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, arm, 1500000, rules, nullptr, nullptr)) {
        return false;
    }
    // The frame plus one new entry. The size is checked before back() is read, so that the frame
    // itself is not taken for the nest.
    if (bin.placed.size() != 2) return false;
    const TqFootprintRect& nest = bin.placed.back();
    // Exact comparison in micrometres: a nest even 1 um off centre is rejected.
    return nest.angleMilliDeg == frameHeading && nest.xUm == 0 && nest.yUm == 0;
}

// Compares without tolerance, which works because the expected corners are whole multiples of the
// 30 mm cell, such as 720 = 24 x 30. Occupancy and cell count are not compared here; the caller
// checks them itself.
bool qSameCorners(const TqGeometryExtents& a, const TqGeometryExtents& b) {
    return a.minX == b.minX && a.minY == b.minY && a.minZ == b.minZ && a.maxX == b.maxX && a.maxY == b.maxY &&
           a.maxZ == b.maxZ;
}

// The centroid gets a small tolerance, unlike the corners, because an average over many cells may
// differ in its last bits when the same cells are summed from another grid.
bool qSameCentroid(const TqGeometryExtents& a, const TqGeometryExtents& b) {
    return std::abs(a.centroidX - b.centroidX) <= 1e-9 && std::abs(a.centroidY - b.centroidY) <= 1e-9 &&
           std::abs(a.centroidZ - b.centroidZ) <= 1e-9;
}

// The staircase L's refine mask at its base heading; empty extents when the asset has none.
TqGeometryExtents gStaircaseRefineExtents(const TqGeometryAsset& asset) {
    // A missing row or grid ends in default-constructed extents, not in a null dereference. The
    // caller then judges the result by qOccupied and the cell count.
    const TqGeometryOrientation* base = gTqGeometryOrientation(asset, 0);
    const TqGeometryVoxelGrid* refine = base == nullptr ? nullptr : gTqGeometryVoxelGrid(asset, base->refineMember);
    return refine == nullptr ? TqGeometryExtents{} : gTqGeometryEffectiveExtents(*refine);
}

// The three outputs of one extent query, in micrometres. They start at zero, which lies outside
// every range the section accepts.
struct TqMoldExtents {
    std::int64_t xUm = 0;
    std::int64_t zUm = 0;
    std::int64_t heightUm = 0;
};

// Both ends of a range are included, so equal ends demand an exact value. The height is the same
// at each heading, since a turn in the footprint plane leaves it alone. For 30 degrees the exact
// sides are about 848897.27 and 790333.21 um, which is why those ranges are a few micrometres wide
// and do not name one number.
bool qExtentsIn(const TqMoldExtents& e, std::int64_t xLo, std::int64_t xHi, std::int64_t zLo, std::int64_t zHi) {
    return e.xUm >= xLo && e.xUm <= xHi && e.zUm >= zLo && e.zUm <= zHi && e.heightUm == 520000;
}

}  // namespace

// First shows by evaluation that each frame heading admits one L heading, then asks the placement
// code to find that nest by itself. It needs the default rule profile, so the mask boundary
// section has to run earlier.
TqCliLayoutTestResult gQ4SquareAsymmetricMaskSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 square-bounds asymmetric masks require every licensed heading";
    std::vector<std::wstring>& errors = result.errors;

    const TqQ4SquareFrameAsymmetricLSurface surface = gQ4SquareFrameAsymmetricLSurface(false);
    // Checks the fixture before the code under test: if the masks did not cover the solids, the
    // verdicts below would say little about the real shapes. The section records the error and
    // still goes on.
    if (!qQ4SquareFrameAsymmetricLMaskCoversCycleSolids(surface)) {
        errors.push_back(L"the square asymmetric cycle solids were not covered by both authoritative masks");
    }
    // The helpers address the frame as index 0 and the L as index 1, so this order is fixed.
    const std::vector<TqMold> molds = {surface.frameMold, surface.lMold};
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 3000000;
    arm.spiderDiameterUm = 3000000;
    const TqLayoutRuleProfile rules = run.defaultRuleProfile;

    for (const std::int32_t frameHeading : kSquareMaskHeadings) {
        if (gClearLHeadingCount(errors, molds, arm, rules, frameHeading) != 1) {
            errors.push_back(L"the square asymmetric fixture did not have one clear heading");
            // Without a single clear heading there is no definite nest to expect, so the placement
            // check is skipped for this frame heading.
            continue;
        }
        if (!qTailProposesCentredNest(molds, arm, rules, frameHeading)) {
            errors.push_back(L"the shape-aware tail did not propose the required " + std::to_wstring(frameHeading) +
                             L" square-mask nest");
        }
    }

    oFinishLayoutTestResult(result);
    return result;
}

// Copy 0 stays at the centre while copy 1 moves out along the diagonal, through offsets packed
// closely around 800 mm, where the verdict is expected to change.
TqCliLayoutTestResult gIncrementalStateSweepSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the incremental state agrees with the full evaluation at every swept offset";

    const TqMold& mold = run.staircaseLMold;
    const std::vector<TqFootprintRect> placed = {gCentredRect(0, mold, 0)};
    // Built once from copy 0 alone and then queried for each offset. The candidate is never added
    // to placed, so the answers all refer to the same single neighbour.
    TqShapePlacementState state = TqShapePlacementState::gBuild(placed, true, run.staircaseMolds, run.staircaseArm,
                                                                5000000, run.defaultRuleProfile, nullptr, nullptr,
                                                                false);
    const TqDiagonalPairContext context{mold, run.staircaseMolds, run.staircaseArm, run.defaultRuleProfile};
    // 800 mm is the 300 mm nest; below it the solids come closer than the clearance.
    constexpr double kOffsetsMm[] = {700, 750, 780, 790, 795, 800, 805, 810, 900, 1200, 2200, 3000};
    for (const double offsetMm : kOffsetsMm) {
        TqFootprintRect candidate = gCentredRect(1, mold, 0);
        // Converted from millimetres to whole micrometres, 795 to 795000, and copied to y so that
        // the candidate sits on the same diagonal the full evaluation uses.
        candidate.xUm = std::llround(offsetMm * 1000);
        candidate.yUm = candidate.xUm;
        TqGeometryEvaluation evaluation;
        const bool qState = state.qCandidateFeasible(candidate, placed, run.staircaseMolds, evaluation);
        const TqGeometryEvaluation full = gDiagonalPairGeometryEvaluation(context, offsetMm);
        // When the full evaluation did judge the pair, the two verdicts must be equal. When it did
        // not, the state is expected to refuse, so a state that answers feasible without such a
        // judgement counts as a disagreement.
        const bool qDisagree = full.qCustomEvaluated ? full.qCustomFeasible != qState : qState;
        if (qDisagree) {
            result.errors.push_back(L"state and full evaluation disagreed at an offset");
            break;
        }
    }

    oFinishLayoutTestResult(result);
    return result;
}

// Reads the box of the same solid from two grids, the asset's own and a much wider one, and
// expects one answer. The asset pointer is dereferenced unchecked, so the staircase L-nest section
// must have filled it.
TqCliLayoutTestResult gEffectiveExtentsSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"effective extents read occupied cells, not grid dimensions";
    std::vector<std::wstring>& errors = result.errors;

    const TqGeometryExtents tight = gStaircaseRefineExtents(*run.staircaseLAsset);
    if (!tight.qOccupied || tight.occupiedCellCount == 0) {
        errors.push_back(L"the tight L mask produced no effective extents");
    }
    // The 30 mm cells that touch the solid's 700 mm edges reach 720 mm; fourteen layers cover
    // the 400 mm height.
    const TqGeometryExtents pins{.minX = -720, .minY = 0, .minZ = -900, .maxX = 720, .maxY = 420, .maxZ = 900};
    // On z the pins equal the solid, since 900 mm is exactly 30 cells; only x and the height grow
    // by a partly filled cell.
    if (!qSameCorners(tight, pins)) errors.push_back(L"the L mask's occupied bounding box missed its analytic pins");

    // The same L in 30 mm cells, but on a grid from -1500 to 1500 mm. Extents taken from the
    // grid's dimensions would reach 1500 mm on x here, not 720.
    const TqGeometryExtents padded =
        gTqGeometryEffectiveExtents(gGeometryColumnMaskFixture(30, -1500, 1500, 400, qStaircaseLColumn));
    if (!padded.qOccupied || padded.occupiedCellCount != tight.occupiedCellCount || !qSameCorners(padded, tight) ||
        !qSameCentroid(padded, tight)) {
        errors.push_back(L"a padded grid changed the effective extents");
    }
    // The stem, x -700..-200 up to z 900, pulls the centroid to negative x and away from the bar.
    if (!(tight.centroidX < 0 && tight.centroidZ > -400)) errors.push_back(L"the L centroid lost the stem's pull");

    oFinishLayoutTestResult(result);
    return result;
}

// Needs nothing from the run: it builds an archive in memory, loads it through the ordinary reader
// and queries the resulting mold at three headings.
TqCliLayoutTestResult gGeneratedExtentsSection() {
    TqCliLayoutTestResult result;
    result.title = L"generated packing extents come from the exact analytic descriptor";

    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(
        gGeometryPackageV3Fixture("", false, false, false, false, gGeneratedCylinderFixtureSources(),
                                  kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false));
    TqMold cylinder;
    oBindGeometryAssetFixture(cylinder, asset);

    TqMoldExtents at0;
    TqMoldExtents at30;
    TqMoldExtents at90;
    // The chain stops at the first refused heading and leaves the later extents at zero. That is
    // why qAll is tested first and the ranges only when all three queries succeeded.
    const bool qAll = qTqMoldEffectiveExtentsAtOrientation(cylinder, 0, at0.xUm, at0.zUm, at0.heightUm) &&
                      qTqMoldEffectiveExtentsAtOrientation(cylinder, 30000, at30.xUm, at30.zUm, at30.heightUm) &&
                      qTqMoldEffectiveExtentsAtOrientation(cylinder, 90000, at90.xUm, at90.zUm, at90.heightUm);
    if (!qAll) {
        result.errors.push_back(L"the generated laid cylinder lost a licensed exact extent");
    } else if (!qExtentsIn(at0, 680000, 680000, 520000, 520000) || !qExtentsIn(at90, 520000, 520000, 680000, 680000) ||
               !qExtentsIn(at30, 848897, 848900, 790333, 790336)) {
        // At 30 degrees the turned box is 680 cos 30 + 520 sin 30 by 680 sin 30 + 520 cos 30 mm,
        // rounded outward.
        result.errors.push_back(
            L"generated extents retained voxel padding or lost their outward irrational-heading bound");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
