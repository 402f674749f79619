/*
 * Builds a generated mold whose identity, analytic descriptor and asset all come from one shape
 * definition, then binds the asset to the mold. Footprint and height are passed separately from
 * the definition, so the caller has to keep them in agreement.
 */
#include "selfcheck/layout/exact_angle_candidate_mold.h"

#include <memory>
#include <string>

#include "geometry/geometry_asset.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

TqMold gTwelveHeadingGeneratedMold(const TqShapeDefinition& definition, const std::string& revision,
                                   const wchar_t* name, std::int64_t footprintXUm, std::int64_t footprintZUm,
                                   std::int64_t heightUm, double weightKg) {
    const std::string definitionId = gTqGeneratedShapeDefinitionId(definition);
    const std::string definitionDigest = gTqGeneratedShapeDefinitionSha256(definition);

    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = "zarn.geometry.asset.v3";
    asset->assetId = definitionDigest;
    asset->revision = revision;
    asset->shapeDefinitionId = definitionId;
    asset->shapeDefinitionSha256 = definitionDigest;
    asset->analytic = gTwelveHeadingAnalyticDescriptor(definition);
    // Runs from 0 to 330000, which makes twelve headings; 360000 is left out because it is the
    // same heading as 0.
    for (std::int32_t angle = 0; angle < 360000; angle += 30000) {
        TqGeometryOrientation orientation;
        orientation.angleMilliDeg = angle;
        asset->orientations.push_back(orientation);
    }
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;

    TqMold mold;
    mold.name = name;
    mold.footprintXUm = footprintXUm;
    mold.footprintZUm = footprintZUm;
    mold.heightUm = heightUm;
    mold.weightKg = weightKg;
    mold.geometrySourceKind = "generatedDefinition";
    mold.shapeDefinitionId = definitionId;
    oBindGeometryAssetFixture(mold, asset);
    return mold;
}

TqMold gExactAngleValueCaseCandidateMold() {
    // The box's sizes come in a different order from the mold's: its 300000 is the mold's height,
    // and its 900000 and 400000 are the footprint's X and Z.
    return gTwelveHeadingGeneratedMold(TqBoxDefinition{300000, 900000, 400000}, "exact-angle-value-case",
                                       L"65-degree sleeve candidate", 900000, 400000, 300000, 20.0);
}

}  // namespace zarncli
