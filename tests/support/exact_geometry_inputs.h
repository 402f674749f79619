#pragma once
// The inputs the geometry contract suite hands the exact geometry check: a generated 100 mm box
// mold (the generated version 3 archive's asset rebound to a box definition and its analytic
// shape) and its rect at the origin, a feasible layout result with spider and sphere radius 5 m,
// a straight 10 m arm, the default rule profile, a native 100 mm box mold and the imported
// three-base asset. Header only, so that the benchmarks can build them too.
#include <memory>
#include <string>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/analytic_builder.h"
#include "geometry/archive_reader.h"
#include "geometry/shape_definition.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarntest {

// The inputs the contract suite hands the exact geometry check.
struct TqExactGeometryInputs {
    TqMold generated;
    TqFootprintRect rect{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000};
    TqLayoutResult result;
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    TqMold native;
    std::shared_ptr<const zarncli::TqGeometryAsset> imported;
};

inline TqMold gBoxMold() {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    return mold;
}

inline std::shared_ptr<const zarncli::TqGeometryAsset> gLoadedV3(const std::string& sources) {
    return zarncli::gLoadGeometryPackageBytes(
        zarncli::gGeometryPackageV3Fixture("", false, false, false, false, sources, zarncli::kTqIdentitySourceToMount,
                                           zarncli::TqV3AnalyticFixtureMutation::None, false));
}

// The generated archive's asset rebound to a 100 mm box definition and its analytic shape, as
// the suite's version 3 section builds it.
inline std::shared_ptr<const zarncli::TqGeometryAsset> gGeneratedBoxAsset() {
    auto asset = std::make_shared<zarncli::TqGeometryAsset>(*gLoadedV3(zarncli::gGeneratedCylinderFixtureSources()));
    const zarncli::TqShapeDefinition box =
        zarncli::TqBoxDefinition{.heightUm = 100000, .xSpanUm = 100000, .zSpanUm = 100000};
    asset->shapeDefinitionId = zarncli::gTqGeneratedShapeDefinitionId(box);
    asset->shapeDefinitionSha256 = zarncli::gTqGeneratedShapeDefinitionSha256(box);
    asset->analytic =
        zarncli::gBuildTqAnalyticShapeDescriptor(box, asset->shapeDefinitionId, asset->shapeDefinitionSha256,
                                                 {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    return asset;
}

inline TqExactGeometryInputs gExactGeometrySuiteInputs() {
    TqExactGeometryInputs in;
    in.generated = gBoxMold();
    zarncli::oBindGeometryAssetFixture(in.generated, gGeneratedBoxAsset());
    in.result.feasible = true;
    in.result.resultCode = TqLayoutResultCode::Feasible;
    in.result.spiderRadiusUm = 5000000;
    in.result.sphereRadiusUm = 5000000;
    TqFootprintRect second = in.rect;
    second.moldIndex = 1;
    second.xUm = 100000;
    in.result.upperPlacedRects = {in.rect, second};
    in.arm.armType = TqArmType::Straight;
    in.arm.rotationEnvelopeDiameterUm = 10000000;
    in.arm.spiderDiameterUm = 10000000;
    in.native = gBoxMold();
    in.imported = gLoadedV3(zarncli::kTqShadowGeometrySources);
    return in;
}

}  // namespace zarntest
