/*
 * Checks mask-based geometry on synthetic molds and returns each check as a titled result whose
 * error list names what went wrong. The first two sections build box-mesh assets with a 50 mm and
 * a 30 mm mask, have a placement evaluated, and judge the feasibility flag together with the
 * conflict counters. The third drives the shape-aware placer instead and takes its molds from the
 * run, so the section that fills run.staircaseMolds has to come first.
 */
#include "selfcheck/geometry/sloped_slide_sections.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/packing/pack_records.h"
#include "layout/shape/shape_aware_stage.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/millimetre_text.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

// A box mesh of the extents with no recorded surface deviation, judged by the grid pair.
std::shared_ptr<TqGeometryAsset> gZeroDeviationBoxAsset(double xExtent, double zExtent, double height,
                                               TqGeometryVoxelGrid search, TqGeometryVoxelGrid refine) {
    TqGeometryMesh mesh = gGeometryBoxFixture(xExtent, zExtent, height);
    // Cleared before the mesh is moved into the asset; the local mesh must not be read after that.
    mesh.maxSurfaceDeviationMm = 0;
    return gGeometryGridAssetFixture(std::move(mesh), std::move(search), std::move(refine));
}

bool qInsideEnvelope(const TqGeometryEvaluation& e) { return e.qCustomFeasible && e.envelopeConflictCount == 0; }

}  // namespace

TqCliLayoutTestResult gSlopedTopSphereSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"a sloped top fits the sphere where its box twin cannot";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    // The mesh has the same 1100 x 1100 x 1200 mm extents as the twin's below, so at one position
    // a different verdict can come only from the masks.
    const std::shared_ptr<const TqGeometryAsset> sloped =
        gZeroDeviationBoxAsset(1100, 1100, 1200, gGeometryHeightFieldMaskFixture(50, -1500, 1500, gSlopedTopHeight, 1200),
                      gGeometryHeightFieldMaskFixture(30, -1500, 1500, gSlopedTopHeight, 1200));
    const std::shared_ptr<const TqGeometryAsset> boxTwin =
        gZeroDeviationBoxAsset(1100, 1100, 1200, gGeometryColumnMaskFixture(50, -600, 600, 1200, qBoxTwinColumn),
                      gGeometryColumnMaskFixture(30, -600, 600, 1200, qBoxTwinColumn));

    if (!qInsideEnvelope(gSlopedTopGeometryEvaluation(rules, sloped, 600))) {
        errors.push_back(L"the sloped top was rejected at the outboard position");
    }
    // Same 600 mm position as the sloped mold. One envelope conflict is demanded, so an infeasible
    // verdict without it does not pass for the expected rejection.
    const TqGeometryEvaluation twinOutboard = gSlopedTopGeometryEvaluation(rules, boxTwin, 600);
    if (twinOutboard.qCustomFeasible || twinOutboard.envelopeConflictCount != 1) {
        errors.push_back(L"the full-height box twin fit where it must not");
    }
    // The control for the rejection above: passing at 200 mm shows that the twin fails at 600 mm
    // because of its position, not because the fixture is unusable.
    if (!qInsideEnvelope(gSlopedTopGeometryEvaluation(rules, boxTwin, 200))) {
        errors.push_back(L"the box twin was rejected at its own legal position");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gSymmetricPairSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the predicate certifies the symmetric pair the centre seed forbids";

    const std::shared_ptr<const TqGeometryAsset> asset =
        gZeroDeviationBoxAsset(840, 660, 450, gGeometryColumnMaskFixture(50, -450, 450, 450, qSymmetricPairColumn),
                      gGeometryColumnMaskFixture(30, -450, 450, 450, qSymmetricPairColumn));
    TqMold mold;
    // Micrometres here, millimetres in the mesh: 840000 is the 840 mm extent given above, and the
    // two have to be changed together.
    mold.footprintXUm = 840000;
    mold.footprintZUm = 660000;
    mold.heightUm = 450000;
    oBindGeometryAssetFixture(mold, asset);
    // Copied after the binding, so that both entries carry the asset.
    const std::vector<TqMold> molds = {mold, mold};

    TqLayoutResult layout;
    layout.feasible = true;
    layout.spiderRadiusUm = 1550000;
    layout.sphereRadiusUm = 1550000;
    // Half of 840 mm is 420 mm, so the facing sides lie at -570 + 420 = -150 mm and 570 - 420 =
    // 150 mm.
    layout.upperPlacedRects = {{.moldIndex = 0, .xUm = -570000, .yUm = 0, .wUm = 840000, .hUm = 660000},
                               {.moldIndex = 1, .xUm = 570000, .yUm = 0, .wUm = 840000, .hUm = 660000}};
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 3100000;
    arm.spiderDiameterUm = 2800000;

    const TqGeometryEvaluation e =
        gEvaluateLayoutGeometry(layout, molds, arm, run.defaultRuleProfile, nullptr, nullptr, nullptr, false, false);
    if (!e.qCustomFeasible || e.pairConflictCount != 0 || e.envelopeConflictCount != 0) {
        result.errors.push_back(L"the symmetric two-abreast pair was not certified");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gContactSlideNestSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the contact slide settles the second L into the notch";

    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    // The first L stands at the origin, so the coordinates of the second are later read directly
    // as the offset between the two. Indexes 0 and 1 refer to the two entries of
    // run.staircaseMolds.
    bin.placed = {{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 1400000, .hUm = 1800000}};
    std::vector<tqlayout::TqPackRect> rects = {
        {.moldIndex = 1, .instanceOrdinal = 1, .wUm = 1400000, .hUm = 1800000, .heightUm = 400000,
         .fitRadiusUm = 4000000}};
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = 10000000;
    arm.spiderDiameterUm = 10000000;

    const bool qOk = tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, run.staircaseMolds, arm, 5000000,
                                                              run.defaultRuleProfile, nullptr, nullptr);
    // The size is tested as well as the return value, because back() below is the second L only if
    // a rect was really added.
    if (!qOk || bin.placed.size() != 2) {
        result.errors.push_back(L"the second L was not placed at all");
    } else {
        const TqFootprintRect& second = bin.placed.back();
        const std::int64_t dx = std::llabs(second.xUm);
        const std::int64_t dz = std::llabs(second.yUm);
        // Two unturned 1400 x 1800 mm boxes overlap only if their centres are closer than the full
        // size on both axes. An offset of 800 by 800 mm counts as a nest; 1400 by 0 mm does not,
        // since the boxes then merely touch.
        if (dx >= 1400000 || dz >= 1800000) {
            result.errors.push_back(L"the second L sits outside the first one's box - not a nest (dx " +
                                    gSixDecimalMillimetres(dx) + L" mm, dz " + gSixDecimalMillimetres(dz) + L" mm, orientation " +
                                    std::to_wstring(second.angleMilliDeg) + L")");
        }
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
