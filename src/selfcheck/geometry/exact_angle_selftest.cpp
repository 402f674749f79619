/*
 * Makes the shape fixtures for the exact-angle self-test and runs its three stages on one shared
 * result. Two native molds and a table of generated shapes become fixtures, the generated ones
 * each carrying an asset with an analytic descriptor. The arm matrix and the mixed-authority stage
 * both use that fixture list, while the threshold cases are given only the result. Problems are
 * collected as texts in the result's failures, so a shape that cannot be built does not keep the
 * others from being tested.
 */
#include "selfcheck/geometry/exact_angle_selftest.h"

#include <exception>
#include <memory>
#include <utility>

namespace zarncli {

namespace {

// Lengths of a descriptor's bounds are half-micrometres; an odd span rounds down.
std::int64_t gSpanUm(std::int64_t minUm2, std::int64_t maxUm2) { return (maxUm2 - minUm2 + 1) / 2; }

// Sets no geometry asset on the mold. The mixed-authority stage relies on that, as it takes a
// fixture with a null asset for a native one.
TqExactAngleShapeFixture gNativeFixture(const char* label, std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
                                        bool qRound) {
    TqExactAngleShapeFixture fixture{label, TqMold{}};
    fixture.mold.footprintXUm = xUm;
    fixture.mold.footprintZUm = zUm;
    fixture.mold.heightUm = heightUm;
    fixture.mold.qCircleFootprint = qRound;
    return fixture;
}

// False (and one text) when the row's definition does not give a valid descriptor.
bool qAppendGeneratedFixture(std::vector<TqExactAngleShapeFixture>& fixtures,
                             TqExactAngleGeometrySelfTestResult& result, const TqExactAngleGeneratedShape& row,
                             TqAnalyticDescriptorBuilder buildDescriptor) {
    // The id and hash go into the descriptor and again into the asset below, so both describe the
    // same definition.
    const std::string id = gTqGeneratedShapeDefinitionId(row.definition);
    const std::string sha = gTqGeneratedShapeDefinitionSha256(row.definition);
    TqAnalyticShapeDescriptor descriptor =
        buildDescriptor(row.definition, id, sha, gTqAnalyticCatalogueHeadingsDeg());
    // An empty id or hash fails the row just as an invalid descriptor does, before any asset is
    // made.
    if (id.empty() || sha.empty() ||
        gValidateTqAnalyticShapeDescriptor(descriptor).code != TqAnalyticShapeDiagnosticCode::Ok) {
        result.failures.push_back(row.label + " did not build a valid analytic descriptor");
        return false;
    }
    // Copied out now because the descriptor is moved into the asset before the footprint is worked
    // out.
    const TqAnalyticBoxUm2 bounds = descriptor.boundsUm2;

    // Only what the usable-asset test reads: no mesh, no grids, no orientation records.
    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = kTqGeometryAssetSchema;
    // The definition's hash doubles as the asset id, so the mold's geometryAssetId is that hash
    // too.
    asset->assetId = sha;
    asset->revision = kExactAngleFixtureRevision;
    asset->shapeDefinitionId = id;
    asset->shapeDefinitionSha256 = sha;
    asset->analytic = std::move(descriptor);
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;

    TqExactAngleShapeFixture fixture{row.label, TqMold{}};
    TqMold& mold = fixture.mold;
    // The mold's size comes from the descriptor's bounds, not from the definition, so the two
    // cannot drift apart. A span of 1000000 half-micrometres gives 500000 um, and one of 1000001
    // gives 500001 um.
    mold.footprintXUm = gSpanUm(bounds.minX, bounds.maxX);
    mold.footprintZUm = gSpanUm(bounds.minZ, bounds.maxZ);
    mold.heightUm = gSpanUm(bounds.minY, bounds.maxY);
    // The id is read through the local pointer, so this has to come before the move two lines
    // down.
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = kExactAngleFixtureRevision;
    mold.geometryAsset = std::move(asset);
    fixtures.push_back(std::move(fixture));
    return true;
}

std::vector<TqExactAngleGeneratedShape> gGeneratedShapeTable() {
    using Mount = TqShapeMount;
    // The laid-down cylinder and frustum repeat the sizes of their upright rows, so only the mount
    // differs within each pair. The drawn polygon is a concave outline with six corners and arms
    // of unequal length.
    return {
        {"generated Box", TqBoxDefinition{.heightUm = 300000, .xSpanUm = 500000, .zSpanUm = 350000}},
        {"generated upright Cylinder",
         TqCylinderDefinition{.axisLengthUm = 500000, .diameterUm = 360000, .mount = Mount::upright}},
        {"generated laid-down Cylinder",
         TqCylinderDefinition{.axisLengthUm = 500000, .diameterUm = 360000, .mount = Mount::laidDown}},
        {"generated L", TqLPrismDefinition{.heightUm = 300000,
                                           .notchQuadrant = TqNotchQuadrant::positiveXPositiveZ,
                                           .notchXSpanUm = 220000,
                                           .notchZSpanUm = 160000,
                                           .outsideXSpanUm = 520000,
                                           .outsideZSpanUm = 420000}},
        {"generated Triangle", TqTriangularPrismDefinition{.baseZSpanUm = 420000,
                                                           .heightUm = 320000,
                                                           .pointXDepthUm = 500000,
                                                           .pointZOffsetUm = 40000}},
        {"generated Wedge",
         TqWedgeDefinition{.highHeightUm = 400000, .lowHeightUm = 180000, .xSpanUm = 500000, .zSpanUm = 360000}},
        {"generated upright Frustum", TqFrustumDefinition{.axisLengthUm = 500000,
                                                          .largeDiameterUm = 420000,
                                                          .mount = Mount::upright,
                                                          .smallDiameterUm = 260000}},
        {"generated laid-down Frustum", TqFrustumDefinition{.axisLengthUm = 500000,
                                                            .largeDiameterUm = 420000,
                                                            .mount = Mount::laidDown,
                                                            .smallDiameterUm = 260000}},
        // One micrometre past 600 and 700 mm, so that no extent is a round number.
        {"generated drawn polygon",
         TqPolygonPrismDefinition{.heightUm = 250000,
                                  .vertices = {{0, 0}, {0, 600001}, {300000, 600001}, {300000, 200000},
                                               {700001, 200000}, {700001, 0}}}},
    };
}

}  // namespace

// Joins the numbers with slashes: {2, 2, 0, 0} gives 2/2/0/0, and an empty list gives an empty
// text. Flags passed in by the stages print as 1 or 0.
std::string gExactAngleCountText(std::initializer_list<std::int64_t> values) {
    std::string text;
    for (const std::int64_t value : values) {
        // An empty text marks the first value, which works because a printed number has at least
        // one character.
        if (!text.empty()) text += '/';
        text += std::to_string(value);
    }
    return text;
}

// Minimum and target are set to the same clearance, so no band lies between them. The arm matrix
// passes 0 and the mixed-authority stage 100000 um.
TqLayoutRuleProfile gExactAngleRuleProfile(std::int64_t clearanceUm) {
    TqLayoutRuleProfile rules;
    rules.geometryOracleVersion = L"zarn.geometry.oracle.v2";
    rules.moldToMoldClearanceMinUm = clearanceUm;
    rules.moldToMoldClearanceTargetUm = clearanceUm;
    return rules;
}

// The table is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const std::vector<TqExactAngleGeneratedShape>& gExactAngleGeneratedShapes() {
    static const std::vector<TqExactAngleGeneratedShape> rows = gGeneratedShapeTable();
    return rows;
}

// The native fixtures come first and do not depend on the rows or the builder, so the list holds
// at least two entries even when every generated row fails.
std::vector<TqExactAngleShapeFixture> gExactAngleShapeFixtures(TqExactAngleGeometrySelfTestResult& result,
                                                               const std::vector<TqExactAngleGeneratedShape>& rows,
                                                               TqAnalyticDescriptorBuilder buildDescriptor) {
    std::vector<TqExactAngleShapeFixture> fixtures;
    // These two have the same sizes as the generated box and the generated upright cylinder, which
    // puts each of those shapes through the stages both with and without an asset.
    fixtures.push_back(gNativeFixture("native Box", 500000, 350000, 300000, false));
    fixtures.push_back(gNativeFixture("native Cylinder", 360000, 360000, 500000, true));
    for (const TqExactAngleGeneratedShape& row : rows) {
        // A row that throws leaves nothing behind: the fixture is appended as the row's last step.
        try {
            // The returned flag is not needed here, because a false return has already added its
            // failure text.
            qAppendGeneratedFixture(fixtures, result, row, buildDescriptor);
        } catch (const std::exception& error) {
            result.failures.push_back(row.label + " fixture failed: " + error.what());
        }
    }
    // Counts the fixtures that were really built: 11 when all nine generated rows succeed, one
    // less for each row that failed.
    result.shapeCount = static_cast<std::int32_t>(fixtures.size());
    return fixtures;
}

// The fixtures are built first, since two of the stages walk over them. The stages only add to the
// result, so texts from a failed fixture row stand ahead of those from the stages.
TqExactAngleGeometrySelfTestResult gTqExactAngleGeometrySelfTest() {
    TqExactAngleGeometrySelfTestResult result;
    const std::vector<TqExactAngleShapeFixture> fixtures =
        gExactAngleShapeFixtures(result, gExactAngleGeneratedShapes());
    oRunExactAngleArmMatrix(fixtures, result);
    oRunExactAngleThresholdCases(result);
    oRunExactAngleMixedAuthority(fixtures, result);
    return result;
}

}  // namespace zarncli
