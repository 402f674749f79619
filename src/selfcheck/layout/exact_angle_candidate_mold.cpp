#include "selfcheck/layout/exact_angle_candidate_mold.h"

#include <memory>
#include <string>

#include "geometry/geometry_asset.h"
#include "geometry/shape_definition.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

TqMold gExactAngleValueCaseCandidateMold() {
    const TqShapeDefinition box = TqBoxDefinition{300000, 900000, 400000};
    const std::string definitionId = gTqGeneratedShapeDefinitionId(box);
    const std::string definitionDigest = gTqGeneratedShapeDefinitionSha256(box);

    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = "zarn.geometry.asset.v3";
    asset->assetId = definitionDigest;
    asset->revision = "exact-angle-value-case";
    asset->shapeDefinitionId = definitionId;
    asset->shapeDefinitionSha256 = definitionDigest;
    asset->analytic = gTwelveHeadingAnalyticDescriptor(box);
    for (std::int32_t angle = 0; angle < 360000; angle += 30000) {
        TqGeometryOrientation orientation;
        orientation.angleMilliDeg = angle;
        asset->orientations.push_back(orientation);
    }
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;

    TqMold mold;
    mold.name = L"65-degree sleeve candidate";
    mold.footprintXUm = 900000;
    mold.footprintZUm = 400000;
    mold.heightUm = 300000;
    mold.weightKg = 20.0;
    mold.geometrySourceKind = "generatedDefinition";
    mold.shapeDefinitionId = definitionId;
    oBindGeometryAssetFixture(mold, asset);
    return mold;
}

}  // namespace zarncli
