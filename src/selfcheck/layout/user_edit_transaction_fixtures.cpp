/*
 * Builds complete transaction inputs by hand, so that a check can run the engine without a solver.
 * Each fixture fills molds, factory indexes, runtime bindings, arm and rules, writes the layout a
 * solver might have returned, and hands both to oBuildBase, which stores the resulting document in
 * the input. The molds, bindings, arm and rules have to be complete before that call, because the
 * build reads them. Molds, factory indexes and bindings are parallel lists: position i means the
 * same instance in all three, and the layout names molds by that position.
 */
#include "selfcheck/layout/user_edit_transaction_fixtures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "layout/edit/user_edit_build.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/layout/suite_fixtures.h"
#include "selfcheck/layout/user_edit_fixtures.h"

namespace zarncli {

namespace {

// A 1 kg cube of `edgeUm` without geometry of its own.
TqMold gFixtureMold(std::int64_t edgeUm) { return gSuiteMold(edgeUm, edgeUm, edgeUm, 1.0, false); }

// The fixed 0 is the second coordinate, so the fixtures keep rects apart or stack them by x alone.
TqFootprintRect gPlacedRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t wUm, std::int64_t hUm) {
    return gSuiteFootprint(moldIndex, xUm, 0, wUm, hUm, false);
}

// A fixture mold of `edgeUm` bound to `asset`.
TqMold gAssetFixtureMold(std::int64_t edgeUm, const std::shared_ptr<const TqGeometryAsset>& asset) {
    // The mold starts without geometry of its own, so the asset bound next is the one geometry it
    // has.
    TqMold mold = gFixtureMold(edgeUm);
    oBindGeometryAssetFixture(mold, asset);
    return mold;
}

// The first two authority extents of the mold at heading 0, as a placed rect takes them.
void oAuthorityExtentsAtZero(const TqMold& mold, std::int64_t& wUm, std::int64_t& hUm) {
    // Needed only as an output argument; a placed rect has no height, so the value is dropped.
    std::int64_t heightUm = 0;
    qTqMoldAuthorityExtentsAtOrientation(mold, 0, wUm, hUm, heightUm, nullptr, false);
}

// The arm-derived figures of a fixture layout, in the order each depends on the one before.
TqLayoutResult gArmLayout(const TqArmSpec& arm, bool qCenterGap) {
    TqLayoutResult layout;
    layout.spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    // Takes the layout that is still being filled: spiderRadiusUm must already be set here, and
    // the gap call below sees both radii.
    layout.sphereRadiusUm = gLayoutSphereRadiusUm(layout, arm);
    // The pair and soft-target fixtures pass false and keep the default gap; the custom fixture
    // passes true for both of its arms.
    if (qCenterGap) layout.centerGapUm = gLayoutCenterGapUm(layout, arm);
    layout.offsetArmRiserHeightUm = arm.armType == TqArmType::OffsetArm ? arm.offsetArmRiserHeightUm : 0;
    return layout;
}

// Builds the base document of `input` from `layout`; a refusal leaves it empty.
void oBuildBase(TqUserEditTransactionInput& input, const TqLayoutResult& layout, const char* documentId,
                bool qSingleSpider) {
    TqUserEditBuildInput build;
    build.documentId = documentId;
    build.revision = 0;
    build.operationSequence = 0;
    build.qSingleSpider = qSingleSpider;
    // The document gets the same bindings as the transaction that will run on it, so an id named
    // by an operation means the same instance in both.
    build.runtimeBindings = input.runtimeBindings;
    const TqUserEditBuildResult built =
        gBuildTqUserEditDocument(build, layout, input.targetMolds, input.arm, input.rules);
    if (built.error == TqUserEditBuildError::None) input.baseDocument = built.document;
}

// The minimum may not exceed the target; the calls here use 0 and 0 where spacing must play no
// part.
void oSetClearance(TqLayoutRuleProfile& rules, std::int64_t minimumUm, std::int64_t targetUm) {
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = targetUm;
}

}  // namespace

// Each mold weighs 1 kg, so the base carries 2 kg and placing "edit-a" brings it to 3 kg; choose
// maximumLoadWeightKg against those two sums.
TqUserEditTransactionInput gUserEditTransactionFixture(double maximumLoadWeightKg, bool allowOverhang) {
    TqUserEditTransactionInput input;
    input.targetMolds = {gFixtureMold(100000), gFixtureMold(100000), gFixtureMold(100000)};
    // Neither sorted nor equal to the positions 0, 1 and 2, so code that takes a position for a
    // factory index gives a visibly different result.
    input.targetFactoryIndexes = {17, 4, 29};
    // The ids are out of alphabetical order on purpose of the checks: sorted they would run a, m,
    // z, while the list positions run z, a, m.
    input.runtimeBindings = {{"edit-z", "mold-copy", "physical-z", 1},
                             {"edit-a", "mold-copy", "physical-a", 2},
                             {"edit-m", "mold-copy", "physical-m", 3}};
    input.arm.armType = TqArmType::Straight;
    input.arm.maxLoadWeightKg = maximumLoadWeightKg;
    input.arm.rotationEnvelopeDiameterUm = 2400000;
    input.arm.straightSpiderDiameterUm = 2000000;
    input.arm.centerDeadHeightUm = 200000;
    input.rules.qAllowOverhangWithinEnvelope = allowOverhang;
    oSetClearance(input.rules, 50000, 100000);

    TqLayoutResult layout;
    // These figures are typed in and must agree with the arm above: 1000000 is half the spider
    // diameter of 2000000, 1200000 half the envelope of 2400000, and the gap equals the dead
    // height.
    layout.spiderRadiusUm = 1000000;
    layout.sphereRadiusUm = 1200000;
    layout.centerGapUm = 200000;
    layout.requestedCount = 3;
    layout.placedCount = 2;
    layout.upperPlacedCount = 2;
    layout.clearanceMetrics.solveClearance = 50000;
    // Position 1 is "edit-a". Two placed rects and this one make up the requested 3, so no mold is
    // left unaccounted for.
    layout.unplacedRectIndexes = {1};
    // The x values lie 600000 apart and each rect is 100000 wide, which leaves 500000 between
    // them, well over the target of 100000.
    layout.upperPlacedRects = {gPlacedRect(0, -300000, 100000, 100000), gPlacedRect(2, 300000, 100000, 100000)};
    // Called only after the upper rects are filled in; the custom fixture places nothing and goes
    // without it.
    oSyncDualPlacedRects(layout);

    oBuildBase(input, layout, "transaction-doc", false);
    return input;
}

TqUserEditTransactionInput gUserEditCustomTransactionFixture(bool offsetArm, bool lowerGridOrigin) {
    TqUserEditTransactionInput input;
    // 100.0 is in millimetres and the 100000 passed to the mold below in micrometres; the two must
    // describe the same edge.
    const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(100.0, 100.0, 100.0);
    // The grids are changed before the asset is bound to the mold, so whatever the binding takes
    // from the asset already reflects the lowered origin.
    if (lowerGridOrigin) {
        // One cell below the seat plane: a shape seated on the spider must not be refused for it.
        asset->voxelGrids.at(0).grid.originY = -1;
        asset->voxelGrids.at(1).grid.originY = -1;
    }
    input.targetMolds = {gAssetFixtureMold(100000, asset)};
    input.targetFactoryIndexes = {41};
    input.runtimeBindings = {{"edit-custom", "custom-mold", "custom-physical", 1}};
    input.arm = offsetArm ? gUserEditFixtureOffsetArm(0) : gUserEditFixtureArm();
    oSetClearance(input.rules, 0, 0);

    TqLayoutResult layout = gArmLayout(input.arm, true);
    layout.requestedCount = 1;
    layout.unplacedRectIndexes = {0};

    // The spider mode is asked of the arm because this fixture serves both kinds; the fixtures
    // tied to one arm pass a constant.
    oBuildBase(input, layout, offsetArm ? "custom-offset-transaction" : "custom-straight-transaction",
               input.arm.qSingleSpider());
    // The side has to suit the arm: Single on a straight arm is refused with InvalidPlaceSide
    // before any geometry matters.
    oSetUserEditPlaceOperation(input, "edit-custom", offsetArm ? TqUserEditSide::Single : TqUserEditSide::Upper, 0, 0, 0);
    return input;
}

TqUserEditTransactionInput gUserEditCustomPairTransactionFixture() {
    TqUserEditTransactionInput input;
    input.targetMolds = {gAssetFixtureMold(100000, gGeometryAssetFixture(100.0, 100.0, 100.0)),
                         gAssetFixtureMold(100000, gGeometryAssetFixture(100.0, 100.0, 100.0))};
    input.targetFactoryIndexes = {51, 73};
    input.runtimeBindings = {{"edit-custom-a", "custom-pair", "custom-pair-a", 1},
                             {"edit-custom-b", "custom-pair", "custom-pair-b", 2}};
    input.arm = gUserEditFixtureOffsetArm(0);
    oSetClearance(input.rules, 0, 0);

    TqLayoutResult layout = gArmLayout(input.arm, false);
    layout.requestedCount = 2;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.unplacedRectIndexes = {1};
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    // The rect takes the extents the mold itself reports, not a typed 100000, so the base layout
    // cannot disagree with the mold's geometry.
    oAuthorityExtentsAtZero(input.targetMolds[0], wUm, hUm);
    layout.upperPlacedRects = {gPlacedRect(0, 0, wUm, hUm)};
    oSyncDualPlacedRects(layout);

    oBuildBase(input, layout, "custom-pair-transaction", true);
    oSetUserEditPlaceOperation(input, "edit-custom-b", TqUserEditSide::Single, 0, 0, 0);
    return input;
}

TqUserEditTransactionInput gUserEditSoftTargetInconclusiveFixture() {
    TqUserEditTransactionInput input;
    // Each round makes its own asset. With one shared asset the second round would append a second
    // surplus word to the same grid.
    for (int i = 0; i < 2; ++i) {
        const std::shared_ptr<TqGeometryAsset> asset = gGeometryAssetFixture(30.0, 30.0, 30.0);
        // A word past what the cell counts need: the grid no longer reads as valid evidence.
        asset->voxelGrids.at(0).grid.words.push_back(0);
        input.targetMolds.push_back(gAssetFixtureMold(30000, asset));
    }
    input.targetFactoryIndexes = {81, 82};
    input.runtimeBindings = {{"edit-soft-a", "soft-target", "soft-a", 1}, {"edit-soft-b", "soft-target", "soft-b", 2}};
    input.arm = gUserEditFixtureOffsetArm(0);
    // The gap of 50000 proposed at the end lies between these two: 10000 above the minimum and
    // 50000 short of the target.
    oSetClearance(input.rules, 40000, 100000);

    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    oAuthorityExtentsAtZero(input.targetMolds[0], wUm, hUm);
    TqLayoutResult layout = gArmLayout(input.arm, false);
    layout.requestedCount = 2;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.unplacedRectIndexes = {1};
    layout.clearanceMetrics.solveClearance = 40000;
    layout.upperPlacedRects = {gPlacedRect(0, 0, wUm, hUm)};
    oSyncDualPlacedRects(layout);

    oBuildBase(input, layout, "soft-target-inconclusive", true);
    // Both molds share their extents, so the gap to "edit-soft-a" is exactly 50000.
    oSetUserEditPlaceOperation(input, "edit-soft-b", TqUserEditSide::Single, wUm + 50000, 0, 0);
    return input;
}

// The twelve stacked molds already form 12 * 11 / 2 = 66 overlapping pairs in the base; the
// thirteenth adds 12 more.
TqUserEditTransactionInput gUserEditLedgerCapTransactionFixture() {
    constexpr int kMolds = 13;
    TqUserEditTransactionInput input;
    input.targetMolds.assign(kMolds, TqMold{});
    TqLayoutResult layout;
    layout.spiderRadiusUm = 2000000;
    layout.sphereRadiusUm = 2500000;
    layout.centerGapUm = 200000;
    layout.requestedCount = kMolds;
    layout.placedCount = kMolds - 1;
    layout.upperPlacedCount = kMolds - 1;
    layout.unplacedRectIndexes = {kMolds - 1};
    for (int i = 0; i < kMolds; ++i) {
        input.targetMolds[static_cast<std::size_t>(i)] = gFixtureMold(100000);
        // Gives 100, 103 and so on up to 136, again never equal to the list position.
        input.targetFactoryIndexes.push_back(100 + 3 * i);
        const std::string number = std::to_string(i);
        input.runtimeBindings.push_back({"edit-cap-" + number, "cap-mold", "cap-physical-" + number, i + 1});
        // Position 12 gets no rect, in step with unplacedRectIndexes and the placed count of 12.
        if (i < kMolds - 1) layout.upperPlacedRects.push_back(gPlacedRect(i, 0, 100000, 100000));
    }
    oSyncDualPlacedRects(layout);
    input.arm.armType = TqArmType::Straight;
    input.arm.rotationEnvelopeDiameterUm = 5000000;
    input.arm.straightSpiderDiameterUm = 4000000;
    input.arm.centerDeadHeightUm = 200000;
    input.arm.maxLoadWeightKg = 0;
    oSetClearance(input.rules, 0, 0);

    oBuildBase(input, layout, "ledger-cap-transaction", false);
    oSetUserEditPlaceOperation(input, "edit-cap-12", TqUserEditSide::Upper, 0, 0, 0);
    return input;
}

// Replaces kind, id and pose and empties the arrangement, so an input that held another operation
// can be reused. An expected proposal fingerprint stays as it was; a caller that wants a new
// preview has to reset it.
void oSetUserEditPlaceOperation(TqUserEditTransactionInput& input, const std::string& editInstanceId,
                                TqUserEditSide side, std::int64_t xUm, std::int64_t zUm, std::int32_t angleMilliDeg) {
    input.operation.kind = TqUserEditOperationKind::PlaceInstance;
    input.operation.editInstanceId = editInstanceId;
    input.operation.pose = TqUserEditPose{side, xUm, zUm, angleMilliDeg};
    input.operation.arrangement.clear();
}

// An empty list gives false. The assessment's status is not looked at, so callers compare it
// separately.
bool qUserEditHasViolation(const TqUserEditStrictAssessment& assessment, TqUserEditViolationCode code) {
    return std::any_of(assessment.violations.begin(), assessment.violations.end(),
                       [code](const TqUserEditViolation& violation) { return violation.code == code; });
}

}  // namespace zarncli
