/*
 * Builds the molds, arm, pin and options of each timing case, and derives from a case's molds the
 * list for a two-heading or four-heading table. The private helpers fill in what the cases share,
 * while each public builder supplies its shapes, arm diameter and pin position. Meshes are
 * described in millimetres but molds, arms and pins in micrometres, so each size appears in both
 * units and has to agree. The molds of a case share geometry assets, and the table step works on
 * copies, so one case can serve both tables.
 */
#include "devtools/q4_fixtures.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/geometry/square_frame_surface.h"

namespace zarncli {
namespace {

// An offset arm whose envelope, spider, offset spider and horizontal diameters are all D.
TqArmSpec gQ4OffsetArm(const wchar_t* model, std::int64_t diameterUm) {
    // Fields not named here, such as the vertical diameter and the riser heights, keep the
    // defaults of TqArmSpec.
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.model = model;
    arm.rotationEnvelopeDiameterUm = diameterUm;
    arm.spiderDiameterUm = diameterUm;
    arm.offsetArmSpiderDiameterUm = diameterUm;
    arm.offsetArmHorzDiameterUm = diameterUm;
    return arm;
}

// Every fixture pins mold 0 upright on the upper spider.
TqPlacementConstraint gPinOfMoldZero(std::int64_t xUm, std::int64_t zUm) {
    // The values are given by position, so they must follow the field order of
    // TqPlacementConstraint: heading 0 comes before the upper flag, then x and z in micrometres.
    return {0, -1, 0, true, xUm, zUm, kTqPlacementExact};
}

// The caller must pass exactly two molds with the fixed one first, because the quantities are one
// copy each of two molds and the pin names mold 0.
TqQ4PerformanceFixture gFixture(const wchar_t* id, const wchar_t* description, std::vector<TqMold> molds,
                                const wchar_t* armModel, std::int64_t diameterUm, std::int64_t pinXUm) {
    TqQ4PerformanceFixture fixture;
    fixture.id = id;
    fixture.description = description;
    fixture.molds = std::move(molds);
    fixture.quantities = {1, 1};
    fixture.arm = gQ4OffsetArm(armModel, diameterUm);
    fixture.placementConstraints = {gPinOfMoldZero(pinXUm, 0)};
    fixture.options = gQ4PerformanceOptions(true);
    return fixture;
}

// The footprint and height are stated by the caller and not read from the asset. A mesh of 1400 by
// 1800 by 400 mm therefore needs 1400000, 1800000 and 400000 here.
TqMold gBoundMold(const wchar_t* name, std::int64_t footprintXUm, std::int64_t footprintZUm, std::int64_t heightUm,
                  const std::shared_ptr<TqGeometryAsset>& asset) {
    TqMold mold;
    mold.name = name;
    mold.footprintXUm = footprintXUm;
    mold.footprintZUm = footprintZUm;
    mold.heightUm = heightUm;
    mold.weightKg = 100.0;
    oBindGeometryAssetFixture(mold, asset);
    return mold;
}

}  // namespace

TqLayoutOptions gQ4PerformanceOptions(bool qWideClearance) {
    TqLayoutOptions options;
    TqLayoutRuleProfile& rules = options.ruleProfile;
    rules.id = L"q4_performance_gate_v1";
    rules.qRequireEnvelope = true;
    rules.qUseCenterDeadHeight = true;
    rules.qAllowOverhangWithinEnvelope = false;
    rules.qRespectPlacementConstraints = true;
    rules.qUseOffsetArmRiser = true;
    rules.qAllowInstalledMove = false;
    rules.placedCountWeight = 1000000;
    rules.spiderUtilizationWeight = 1000;
    rules.axisBalanceObjectiveWeight = 100;
    rules.balanceWeightPenaltyWeight = 20;
    rules.spacingWeight = 0;
    rules.geometryOracleVersion = L"zarn.geometry.oracle.v1";
    rules.moldToMoldClearanceMinUm = qWideClearance ? 300000 : 150000;
    rules.moldToMoldClearanceTargetUm = 300000;
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::fast;
    // The ten-second budget lies below the 15 s wall limit that the report applies to a single
    // solve.
    search.timeBudgetMs = 10000;
    search.qTimeBudgetStated = true;
    search.maxSequenceVariants = 6;
    // The fixed seed and the deterministic flag go with the report's demand that the result hashes
    // of repeated samples agree.
    search.randomSeed = 1;
    search.qDeterministic = true;
    search.qProfile = true;
    search.qLoadOnly = false;
    // Of the search switches, only greedy placement and exact radial angles are on.
    search.qUseGreedy = true;
    search.qUseSequenceVns = false;
    search.qUseEvolutionaryDecoder = false;
    search.qUsePolarRings = false;
    search.qUseExactRadialAngles = true;
    search.qUseImportedRadialAngles = false;
    options.qCn = false;
    return options;
}

std::vector<TqGeometryOrientation> gQ4PerformanceOrientationTable(const TqGeometryAsset& asset, bool qFourHeadings) {
    // Calling front() on an empty vector is undefined, so this has to be refused first.
    if (asset.orientations.empty()) throw std::invalid_argument("heading table asset has no orientation");
    const TqGeometryOrientation& first = asset.orientations.front();
    std::vector<TqGeometryOrientation> table;
    // Only the first orientation of the asset contributes. Its grid members are reused for each
    // heading, which is in thousandths of a degree: turn 3 gives 270000.
    for (std::int32_t turn = 0; turn < (qFourHeadings ? 4 : 2); ++turn)
        table.push_back({turn * 90000, first.searchMember, first.refineMember, 0});
    return table;
}

std::vector<TqMold> gQ4PerformanceTableMolds(const std::vector<TqMold>& molds, bool qFourHeadings) {
    // Keyed by the address of the source asset. The molds argument keeps those assets alive
    // throughout the call, so an address cannot be reused for another asset while the map is in
    // use.
    std::map<const TqGeometryAsset*, std::shared_ptr<const TqGeometryAsset>> copies;
    std::vector<TqMold> table = molds;
    for (TqMold& mold : table) {
        if (mold.geometryAsset == nullptr) continue;
        // Looking up a new key inserts a null pointer, which is how the first mold with this asset
        // is told from later ones. The reference lets the copy be stored straight into the map.
        std::shared_ptr<const TqGeometryAsset>& copy = copies[mold.geometryAsset.get()];
        if (copy == nullptr) {
            // The copy is made as a non-const object so that its headings can be replaced, and
            // becomes const when it moves into the map.
            auto fresh = std::make_shared<TqGeometryAsset>(*mold.geometryAsset);
            fresh->orientations = gQ4PerformanceOrientationTable(*mold.geometryAsset, qFourHeadings);
            fresh->qValidated = true;
            copy = std::move(fresh);
        }
        oBindGeometryAssetFixture(mold, copy);
    }
    return table;
}

TqQ4PerformanceFixture gQ4OrdinarySelectorFixture() {
    TqGeometryMesh mesh;
    // The boxes are centred before they are moved: 99 mm at -450.5 covers x -500 to -401, and 100
    // mm at -350 covers x -400 to -300. A gap of 1 mm is left between them.
    oAppendMovedGeometryMesh(mesh, gGeometryBoxFixture(99, 200, 100), -450.5, 0);
    oAppendMovedGeometryMesh(mesh, gGeometryBoxFixture(100, 1000, 100), -350, 0);
    // The stated bounds enclose both boxes: 200 mm in x, 1000 mm in z and 100 mm high, the same
    // sizes as the mold footprint and height below.
    oSetGeometryMeshBounds(mesh, {-500, 0, -500, -300, 100, 500});
    mesh.maxSurfaceDeviationMm = 0;
    mesh.qWatertight = true;
    // The two masks share one column predicate and differ only in their first argument, 50 against
    // 30, so both describe the same L.
    const auto asset =
        gGeometryGridAssetFixture(std::move(mesh), gGeometryColumnMaskFixture(50, -500, 500, 100, qOffCentreLColumn),
                                  gGeometryColumnMaskFixture(30, -500, 500, 100, qOffCentreLColumn));
    const TqMold l = gBoundMold(L"Q4 performance off-centre L", 200000, 1000000, 100000, asset);
    // A mold without geometry that keeps the L's height and weight.
    TqMold blocker = l;
    blocker.name = L"Q4 performance fixed legacy blocker";
    // Only x is narrowed, to 10 mm. The blocker keeps the 1000 mm z footprint of the L.
    blocker.footprintXUm = 10000;
    // The pointer, id and revision are cleared together, so that no trace of the L's asset stays
    // on a mold without geometry.
    blocker.geometryAsset.reset();
    blocker.geometryAssetId.clear();
    blocker.geometryAssetRevision.clear();
    // The blocker is listed first to receive the pin, which holds it at x -411 mm and z 0.
    return gFixture(L"synthetic_offcentre_heading_gate",
                    L"fixed full-height narrow blocker plus an off-centre L on one tight Offset Arm spider",
                    {blocker, l}, L"Q4 synthetic Offset 1400", 1400000, -411000);
}

TqQ4PerformanceFixture gQ4PerformanceSyntheticFixture() {
    TqQ4SquareFrameAsymmetricLSurface surface = gQ4SquareFrameAsymmetricLSurface(true);
    // Only the name and weight are replaced on the two molds; their sizes and geometry stay as the
    // surface fixture made them.
    TqMold frame = surface.frameMold;
    frame.name = L"Q4 performance fixed LWH square frame";
    frame.weightKg = 100.0;
    TqMold l = surface.lMold;
    l.name = L"Q4 performance square asymmetric L";
    l.weightKg = 100.0;
    // The shared id constant is required here, because the evaluation compares against it to
    // decide whether the square-frame gates apply.
    return gFixture(kQ4SquareFrameFixtureId,
                    L"fixed LWH 2000 mm square frame with a baked-180 asymmetric-L cavity plus one 1000 mm square "
                    L"asymmetric L",
                    {frame, l}, L"Q4 synthetic Offset 3000", 3000000, 0);
}

TqQ4PerformanceFixture gQ4PerformanceRecoveryFixture() {
    TqGeometryMesh mesh = gGeometryBoxFixture(1400, 1800, 400);
    mesh.maxSurfaceDeviationMm = 0;
    // Two 500 mm legs of the box, along its low-z and its low-x edge, meeting at x -200, z -400;
    // the mesh stays the whole box and only the grids carry the L.
    const auto asset =
        gGeometryGridAssetFixture(std::move(mesh), gGeometryColumnMaskFixture(50, -900, 900, 400, qStaircaseLColumn),
                                  gGeometryColumnMaskFixture(30, -900, 900, 400, qStaircaseLColumn));
    const TqMold staircase = gBoundMold(L"Q4 performance staircase L", 1400000, 1800000, 400000, asset);
    // At (720, 720) and turned half a turn, the second L has leg corners at (20, 1120) and (920,
    // -180). The nearest corners of the fixed L are (-200, 900) and (700, -400), each 220 mm away
    // in both x and z. That is about 311 mm on the diagonal, just over the 300 mm minimum
    // clearance.
    TqQ4PerformanceFixture fixture =
        gFixture(L"staircase_l_recovery",
                 L"fixed LWH mold at the origin plus one free staircase L on one roomy Offset Arm spider",
                 {staircase, staircase}, L"Q4 recovery Offset 5000", 5000000, 0);
    // Switches on the recovery gate, which is then applied to each four-heading run.
    fixture.qExpectsExactRecovery = true;
    return fixture;
}

}  // namespace zarncli
