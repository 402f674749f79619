#include "selfcheck/geometry/shape_aware_contact_sections.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/entry/tq_solver.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/arm_envelope_evaluations.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mask_region_predicates.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {

namespace {

// A 1000 by 1000 by 100 mm mold whose masks draw the region and whose mesh is the given solid.
std::shared_ptr<TqGeometryAsset> gRegionAsset(TqGeometryMesh mesh, bool (*region)(double, double, double, double)) {
    return gGeometryGridAssetFixture(std::move(mesh), gGeometryColumnMaskFixture(50, -500, 500, 100, region),
                                     gGeometryColumnMaskFixture(30, -500, 500, 100, region));
}

TqMold gFixtureMold(const wchar_t* name, std::int64_t sideUm, double weightKg,
                    const std::shared_ptr<const TqGeometryAsset>& asset) {
    TqMold mold = gBoundFixtureMold(sideUm, sideUm, 100000, asset);
    mold.name = name;
    mold.weightKg = weightKg;
    return mold;
}

TqMold gNativeCopy(TqMold mold) {
    oBindGeometryAssetFixture(mold, nullptr);
    return mold;
}

TqArmSpec gOffsetArm1600() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 1600000;
    arm.offsetArmSpiderDiameterUm = 1600000;
    arm.offsetArmHorzDiameterUm = 1600000;
    return arm;
}

// The default path: no clearance, English texts, the default deterministic fast search.
TqLayoutOptions gDefaultPathOptions() {
    TqLayoutOptions options;
    options.qCn = false;
    return options;
}

// The shape-aware path: a 50 mm clearance, with the solve profile.
TqLayoutOptions gShapeAwareOptions() {
    TqLayoutOptions options = gDefaultPathOptions();
    options.ruleProfile.moldToMoldClearanceMinUm = 50000;
    options.ruleProfile.moldToMoldClearanceTargetUm = 50000;
    options.searchProfile.qProfile = true;
    return options;
}

bool qPlacedBoth(const TqLayoutResult& result) { return result.feasible && result.placedCount == 2; }

bool qShapeAwarePlacedBoth(const TqLayoutResult& result) {
    return qPlacedBoth(result) && result.algorithm.find(L"/ShapeAware") != std::wstring::npos;
}

}  // namespace

TqCliLayoutTestResult gShapeAwareLConcavitySection() {
    TqCliLayoutTestResult result;
    result.title = L"shape-aware contact candidates recover an L-shape concavity";
    std::vector<std::wstring>& errors = result.errors;

    const TqMold lMold =
        gFixtureMold(L"Synthetic L assembly", 1000000, 100.0, gRegionAsset(gGeometryLFixture(100), qLAssemblyColumn));
    const TqMold notch = gFixtureMold(L"Synthetic notch insert", 400000, 40.0, gGeometryAssetFixture(400, 400, 100));
    const TqMold nativeNotch = gNativeCopy(notch);
    TqMold nativeBigBox = nativeNotch;
    nativeBigBox.footprintXUm = 900000;
    nativeBigBox.footprintZUm = 900000;
    const TqArmSpec arm = gOffsetArm1600();
    const TqLayoutOptions defaultPath = gDefaultPathOptions();
    const TqLayoutOptions shapeAware = gShapeAwareOptions();

    if (!qPlacedBoth(TqSolver::gSolveGreedyRoundPack({lMold, notch}, {1, 1}, arm, defaultPath))) {
        errors.push_back(L"the default active-shape path did not fill the concavity fixture");
    }
    const TqLayoutResult shapeAwareSolve = TqSolver::gSolveGreedyRoundPack({lMold, notch}, {1, 1}, arm, shapeAware);
    if (!qShapeAwarePlacedBoth(shapeAwareSolve)) {
        errors.push_back(L"shape-aware search did not recover the concavity fixture");
    }
    if (shapeAwareSolve.profile.geometryCandidateCount < 1 || shapeAwareSolve.profile.geometryCandidateFeasibleCount <= 0) {
        errors.push_back(L"shape-aware search did not emit candidate counters");
    }
    if (TqSolver::gSolveGreedyRoundPack({lMold, nativeNotch}, {1, 2}, arm, shapeAware).placedCount != 2) {
        errors.push_back(L"shape-aware search did not reject the second overlapping native Box");
    }
    if (TqSolver::gSolveGreedyRoundPack({lMold, nativeBigBox}, {1, 1}, arm, shapeAware).placedCount != 1) {
        errors.push_back(L"shape-aware search placed a native Box outside the active envelope");
    }

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gShapeAwareTriangleSection() {
    TqCliLayoutTestResult result;
    result.title = L"shape-aware candidates recover complementary triangle space";
    std::vector<std::wstring>& errors = result.errors;

    const std::array<TqGeometryPoint, 3> lowerCorners = {{{-500, 0, -500}, {500, 0, -500}, {-500, 0, 500}}};
    const std::array<TqGeometryPoint, 3> upperCorners = {{{500, 0, 500}, {-300, 0, 500}, {500, 0, -300}}};
    const std::vector<TqMold> molds = {
        gFixtureMold(L"Synthetic lower triangle", 1000000, 100.0,
                     gRegionAsset(gGeometryTriangleFixture(lowerCorners, 100), qLowerTriangleColumn)),
        gFixtureMold(L"Synthetic upper triangle", 1000000, 100.0,
                     gRegionAsset(gGeometryTriangleFixture(upperCorners, 100), qUpperTriangleColumn)),
    };
    const TqArmSpec arm = gOffsetArm1600();

    if (!qPlacedBoth(TqSolver::gSolveGreedyRoundPack(molds, {1, 1}, arm, gDefaultPathOptions()))) {
        errors.push_back(L"the default active-shape path did not fill the triangle fixture");
    }
    if (!qShapeAwarePlacedBoth(TqSolver::gSolveGreedyRoundPack(molds, {1, 1}, arm, gShapeAwareOptions()))) {
        errors.push_back(L"shape-aware search did not recover complementary triangles");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
