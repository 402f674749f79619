/*
 * Builds the plain values from which the user-edit checks make a document, and compares a refused
 * build with the refusal a check expects. The input, layout, molds and arm are written to fit one
 * another: indexes in the layout point into the molds and bindings, and its radii follow from the
 * straight arm. Changing a number in one of them can therefore turn the valid build into a refused
 * one. The build helper makes the molds, arm and rules afresh, so a caller varies only the input
 * and layout through it.
 */
#include "selfcheck/layout/user_edit_fixtures.h"

#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

const std::vector<std::int32_t> kQuarterTurns = {0, 90000, 180000, 270000};

// The mold shares the asset and states its id and revision, as a loaded mold does.
TqMold gAssetMold(std::int64_t footprintXUm, std::int64_t footprintZUm, std::int64_t heightUm, double weightKg,
                  std::shared_ptr<const TqGeometryAsset> asset) {
    TqMold mold;
    mold.footprintXUm = footprintXUm;
    mold.footprintZUm = footprintZUm;
    mold.heightUm = heightUm;
    mold.weightKg = weightKg;
    // The id and revision are read through the pointer before it is moved into the mold, because
    // the move leaves `asset` empty. The caller must pass a non-null asset.
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.geometryAsset = std::move(asset);
    return mold;
}

}  // namespace

TqUserEditBuildInput gUserEditFixtureInput() {
    TqUserEditBuildInput input;
    input.documentId = "doc-shadow-1";
    input.revision = 7;
    input.operationSequence = 11;
    input.qSingleSpider = false;
    // The list is deliberately out of edit-ID order, so a document that comes back as "edit-a",
    // "edit-b" shows that it was sorted. Position matters too: binding 0 belongs to mold 0 and
    // binding 1 to mold 1.
    input.runtimeBindings = {{"edit-b", "mold-frame", "physical-2", 2}, {"edit-a", "mold-tank", "", 1}};
    return input;
}

TqLayoutResult gUserEditFixtureLayout() {
    TqLayoutResult layout;
    // These three values match the straight arm: 2800000 / 2 = 1400000, 3150000 / 2 = 1575000, and
    // the gap equals the dead height of 420000. A difference of 1 in the sphere radius is already
    // expected to be refused.
    layout.spiderRadiusUm = 1400000;
    layout.sphereRadiusUm = 1575000;
    layout.centerGapUm = 420000;
    layout.requestedCount = 2;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.lowerPlacedCount = 0;
    TqFootprintRect rect;
    rect.moldIndex = 1;
    rect.xUm = -125000;
    rect.yUm = 250000;
    // Mold 1 is 300000 by 400000, and its quarter turn swaps the sides to 400000 by 300000.
    rect.wUm = 400000;
    rect.hUm = 300000;
    rect.angleMilliDeg = 90000;
    rect.qCircle = false;
    layout.upperPlacedRects = {rect};
    // Together with the placed rectangle of mold 1 this accounts for both requested copies exactly
    // once.
    layout.unplacedRectIndexes = {0};
    layout.clearanceMetrics.solveClearance = 20000;
    return layout;
}

std::shared_ptr<TqGeometryAsset> gUserEditFixtureAsset(char fill, const std::string& revision,
                                                       const std::vector<std::int32_t>& angles) {
    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = "zarn.geometry.asset.v3";
    asset->assetId = "sha256:" + std::string(64, fill);
    asset->revision = revision;
    for (const std::int32_t angle : angles) {
        TqGeometryOrientation orientation;
        orientation.angleMilliDeg = angle;
        orientation.gridAngleMilliDeg = 0;
        asset->orientations.push_back(orientation);
    }
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    asset->qValidated = true;
    return asset;
}

std::vector<TqMold> gUserEditFixtureMolds() {
    const std::shared_ptr<TqGeometryAsset> frame = gUserEditFixtureAsset('b', "asset-b-r1", kQuarterTurns);
    // The tank's asset is a copy given its generated provenance; the first one is dropped.
    auto tank = std::make_shared<TqGeometryAsset>(*gUserEditFixtureAsset('a', "asset-a-r2", kQuarterTurns));
    tank->shapeDefinitionId = "shape-tank-v2";
    tank->shapeDefinitionSha256 = "sha256:" + std::string(64, 'c');

    std::vector<TqMold> molds;
    molds.push_back(gAssetMold(500000, 450000, 260000, 52.25, frame));
    // `back()` is still mold 0 here, so this has to stay ahead of the second push.
    molds.back().geometrySourceKind = "imported";
    molds.push_back(gAssetMold(300000, 400000, 220000, 84.5, tank));
    return molds;
}

TqArmSpec gUserEditFixtureArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.model = L"fixture straight arm";
    arm.maxLoadWeightKg = 950.5;
    arm.rotationEnvelopeDiameterUm = 3150000;
    arm.straightSpiderDiameterUm = 2800000;
    arm.centerDeadHeightUm = 420000;
    return arm;
}

TqArmSpec gUserEditFixtureOffsetArm(std::int64_t riserUm) {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.model = L"fixture Offset/L arm";
    arm.maxLoadWeightKg = 1025.75;
    arm.rotationEnvelopeDiameterUm = 3150000;
    arm.offsetArmSpiderDiameterUm = 2600000;
    arm.offsetArmVertDiameterUm = 3150000;
    arm.offsetArmSpiderYOffsetUm = 430000;
    arm.offsetArmHorzDiameterUm = 2600000;
    // Stored as given: gWithOffsetArmRiser would turn a negative riser into 0.
    arm.offsetArmRiserHeightUm = riserUm;
    return arm;
}

TqLayoutRuleProfile gUserEditFixtureRuleProfile() {
    TqLayoutRuleProfile rules = gSuiteRuleProfile(10000);
    rules.id = L"fixture-strict-rule";
    rules.qAllowInstalledMove = true;
    rules.moldToMoldClearanceTargetUm = 30000;
    return rules;
}

TqUserEditBuildResult gBuildUserEditFixture(const TqUserEditBuildInput& input, const TqLayoutResult& layout) {
    return gBuildTqUserEditDocument(input, layout, gUserEditFixtureMolds(), gUserEditFixtureArm(),
                                    gUserEditFixtureRuleProfile());
}

void oExpectUserEditBuildError(TqCliLayoutTestResult& record, const TqUserEditBuildInput& input,
                               const TqLayoutResult& layout, TqUserEditBuildError expected, const std::wstring& label,
                               std::int32_t bindingIndex, std::int32_t layoutIndex) {
    const TqUserEditBuildResult result = gBuildUserEditFixture(input, layout);
    if (result.error != expected) {
        record.errors.push_back(label + L": expected error " + std::to_wstring(static_cast<std::int32_t>(expected)) +
                                L", got " + std::to_wstring(static_cast<std::int32_t>(result.error)));
        // The indexes are skipped after a wrong error, since they would describe a different
        // refusal from the one expected.
        return;
    }
    // An expected index of -1 means "not checked"; it does not require the result to hold -1.
    if (bindingIndex != -1 && bindingIndex != result.bindingIndex) record.errors.push_back(label + L": wrong binding index");
    if (layoutIndex != -1 && layoutIndex != result.layoutIndex) record.errors.push_back(label + L": wrong layout index");
}

}  // namespace zarncli
