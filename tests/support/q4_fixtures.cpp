/*
 * Builds the layout problems used for timing heading tables and judges their answers. Each fixture
 * function assembles molds, quantities, an arm, one pin for its fixed mold and the shared options.
 * gQ4PerformanceTableMolds can then swap the molds' assets for two- or four-heading copies without
 * touching the originals. The result side offers a fingerprint for comparing answers and an exact
 * test for the recovery fixture's expected nesting.
 */
#include "support/q4_fixtures.h"

#include <memory>
#include <stdexcept>

#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace zarntest {
namespace {

// All four diameters get the same value, so no radius of the arm is tighter than another.
TqArmSpec gQ4Arm(const wchar_t* model, std::int64_t diameterUm) {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.model = model;
    arm.rotationEnvelopeDiameterUm = diameterUm;
    arm.spiderDiameterUm = diameterUm;
    arm.offsetArmSpiderDiameterUm = diameterUm;
    arm.offsetArmHorzDiameterUm = diameterUm;
    return arm;
}

TqPlacementConstraint gPinAt(std::int64_t xUm, std::int64_t zUm) {
    return {0, -1, 0, true, xUm, zUm, kTqPlacementExact};
}

// Returns a pointer into the given vector, valid only while that vector is unchanged, or null when
// the mold has no rect.
const TqFootprintRect* gFirstRectOf(const std::vector<TqFootprintRect>& rects, std::int32_t mold) {
    for (const TqFootprintRect& rect : rects) {
        if (rect.moldIndex == mold) return &rect;
    }
    return nullptr;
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
    // The target stays at 300 mm in both cases, so the wide setting makes minimum and target
    // equal, while the narrow one leaves 150 mm between them.
    rules.moldToMoldClearanceMinUm = qWideClearance ? 300000 : 150000;
    rules.moldToMoldClearanceTargetUm = 300000;
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::fast;
    search.timeBudgetMs = 10000;
    search.qTimeBudgetStated = true;
    search.maxSequenceVariants = 6;
    // A fixed seed together with the deterministic flag, and only the greedy search with exact
    // radial angles switched on, keeps repeated runs comparable.
    search.randomSeed = 1;
    search.qDeterministic = true;
    search.qProfile = true;
    search.qLoadOnly = false;
    search.qUseGreedy = true;
    search.qUseSequenceVns = false;
    search.qUseEvolutionaryDecoder = false;
    search.qUsePolarRings = false;
    search.qUseExactRadialAngles = true;
    search.qUseImportedRadialAngles = false;
    options.qCn = false;
    return options;
}

std::vector<TqMold> gQ4PerformanceTableMolds(const std::vector<TqMold>& molds, bool qFourHeadings) {
    // Keyed by the source asset's address, so molds that share an asset also share its copy, and
    // two equal assets held separately get one copy each.
    std::map<const zarncli::TqGeometryAsset*, std::shared_ptr<const zarncli::TqGeometryAsset>> copies;
    std::vector<TqMold> out = molds;
    for (TqMold& mold : out) {
        if (!mold.geometryAsset) continue;
        auto& copy = copies[mold.geometryAsset.get()];
        if (!copy) {
            const zarncli::TqGeometryAsset& source = *mold.geometryAsset;
            if (source.orientations.empty()) throw std::invalid_argument("heading table asset has no orientation");
            auto table = std::make_shared<zarncli::TqGeometryAsset>(source);
            // This refers into the source, not the copy, so clearing the copy's rows below leaves
            // it valid.
            const zarncli::TqGeometryOrientation& first = source.orientations.front();
            table->orientations.clear();
            // Angles are in thousandths of a degree: two headings give 0 and 90000, four add
            // 180000 and 270000. Each row reuses the same two grids.
            for (std::int32_t turn = 0; turn < (qFourHeadings ? 4 : 2); ++turn)
                table->orientations.push_back({turn * 90000, first.searchMember, first.refineMember, 0});
            table->qValidated = true;
            copy = std::move(table);
        }
        // Pointer, id and revision are replaced together so that the mold's own fields agree with
        // the asset it now holds. A mold without an asset was skipped above and stays as it came.
        mold.geometryAsset = copy;
        mold.geometryAssetId = copy->assetId;
        mold.geometryAssetRevision = copy->revision;
    }
    return out;
}

TqQ4PerformanceFixture gQ4OrdinarySelectorFixture() {
    // The columns that overlap the open plan rectangle of either box of the L.
    const zarncli::TqGeometryColumnPredicate qL = [](double x0, double x1, double z0, double z1) {
        // The boxes span x -500 to -401 with z -100 to 100, and x -400 to -300 with z -500 to 500.
        // The comparisons are strict, so a cell that only touches an edge stays out: x from -300
        // to -250 is empty, while x from -350 to -300 is filled for z between -500 and 500.
        return (x0 < -401 && x1 > -500 && z0 < 100 && z1 > -100) || (x0 < -300 && x1 > -400 && z0 < 500 && z1 > -500);
    };
    // 30 mm cells do not divide the 1000 mm span, so the refine grid runs to whole cells past it.
    zarncli::TqGeometryAsset asset = gImportedVoxelAsset(
        {{0, zarncli::gGeometryColumnMaskFixture(50, -500, 500, 100, qL),
          zarncli::gGeometryColumnMaskFixture(30, -510, 510, 100, qL)}});
    asset.assetId = "sha256:0ffce7e10ffce7e10ffce7e10ffce7e10ffce7e10ffce7e10ffce7e10ffce7e1";
    TqMold l = gAssetMold(std::make_shared<const zarncli::TqGeometryAsset>(std::move(asset)));
    l.name = L"Q4 performance off-centre L";
    // The extent of both boxes together: x from -500 to -300 is 200 mm and z from -500 to 500 is
    // 1000 mm.
    l.footprintXUm = 200000;
    l.footprintZUm = 1000000;
    l.heightUm = 100000;
    l.weightKg = 100.0;
    // Copied once the L is complete, so it shares the L's depth, height and weight. Dropping the
    // asset with its id and revision leaves a plain 10 mm by 1000 mm footprint.
    TqMold blocker = l;
    blocker.name = L"Q4 performance fixed legacy blocker";
    blocker.footprintXUm = 10000;
    blocker.geometryAsset.reset();
    blocker.geometryAssetId.clear();
    blocker.geometryAssetRevision.clear();

    TqQ4PerformanceFixture fixture;
    fixture.id = L"synthetic_offcentre_heading_gate";
    fixture.description = L"fixed full-height narrow blocker plus an off-centre L on one tight Offset Arm spider";
    fixture.molds = {blocker, l};
    fixture.quantities = {1, 1};
    fixture.arm = gQ4Arm(L"Q4 synthetic Offset 1400", 1400000);
    fixture.placementConstraints = {gPinAt(-411000, 0)};
    fixture.options = gQ4PerformanceOptions(true);
    return fixture;
}

TqQ4PerformanceFixture gQ4PerformanceRecoveryFixture() {
    const TqMold staircase = gStaircaseLMold(std::make_shared<const zarncli::TqGeometryAsset>(gStaircaseLAsset()));
    TqQ4PerformanceFixture fixture;
    fixture.id = L"staircase_l_recovery";
    fixture.description = L"fixed LWH mold at the origin plus one free staircase L on one roomy Offset Arm spider";
    // Both entries share one asset, so a heading table built from them holds a single copy.
    fixture.molds = {staircase, staircase};
    fixture.molds[0].name = fixture.molds[1].name = L"Q4 performance staircase L";
    fixture.quantities = {1, 1};
    fixture.arm = gQ4Arm(L"Q4 recovery Offset 5000", 5000000);
    fixture.placementConstraints = {gPinAt(0, 0)};
    fixture.options = gQ4PerformanceOptions(true);
    fixture.qExpectsExactRecovery = true;
    return fixture;
}

std::string gQ4PerformanceResultHash(const TqLayoutResult& result) {
    // Folds bytes by xor and then multiply, in the manner of FNV-1a, so the order of the fields
    // matters. Changing any field, its order or its width changes the fingerprints, and earlier
    // values can no longer be compared.
    std::uint64_t h = 0x14650fb0739d0383ull;
    const auto mix = [&h](std::uint64_t v) {
        // Bytes are taken from the low end by shifting, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    const auto mixSigned = [&mix](std::int64_t v) { mix(static_cast<std::uint64_t>(v)); };
    mix(result.feasible ? 1 : 0);
    mixSigned(static_cast<std::int32_t>(result.resultCode));
    mixSigned(result.requestedCount);
    mixSigned(result.placedCount);
    mixSigned(result.offsetArmRiserHeightUm);
    for (const wchar_t c : result.algorithm) mix(static_cast<std::uint64_t>(c) & 0xffffu);
    // The tag and the length keep the two lists apart: a rect that moves from the upper to the
    // lower spider changes the fingerprint. The order of rects within a list counts too.
    const auto mixList = [&](std::uint64_t tag, const std::vector<TqFootprintRect>& rects) {
        mix(tag);
        mix(rects.size());
        for (const TqFootprintRect& rect : rects) {
            mixSigned(rect.moldIndex);
            mixSigned(rect.xUm);
            mixSigned(rect.yUm);
            mixSigned(rect.wUm);
            mixSigned(rect.hUm);
            if (rect.angleMilliDeg % 90000 != 0) throw std::invalid_argument("mold angle is not a quarter turn");
            const std::int32_t q = rect.angleMilliDeg / 90000;
            // Catches whole quarter turns outside one revolution: -90000 gives -1 and 360000 gives
            // 4, although both pass the remainder test.
            if (q < 0 || q > 3) throw std::invalid_argument("invalid quarter-turn mold angle");
            mix(static_cast<std::uint64_t>(q));
        }
    };
    mixList(0, result.upperPlacedRects);
    mixList(1, result.lowerPlacedRects);
    static const char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Filled from the last digit backwards, so leading zeros are kept and the text is always 16
    // characters long.
    for (int i = 15; i >= 0; --i, h >>= 4) text[static_cast<std::size_t>(i)] = kHex[h & 0xfu];
    return text;
}

bool qQ4PerformanceExactRecovery(const TqLayoutResult& result) {
    if (!result.feasible || result.placedCount != 2) return false;
    if (result.upperPlacedRects.size() != 2 || !result.lowerPlacedRects.empty()) return false;
    // Looked up by mold index, so the order in which the solver listed the molds does not matter.
    // Positions are compared without tolerance: 719999 instead of 720000 is no recovery.
    const TqFootprintRect* pinned = gFirstRectOf(result.placedRects, 0);
    const TqFootprintRect* nested = gFirstRectOf(result.placedRects, 1);
    return pinned != nullptr && nested != nullptr && pinned->angleMilliDeg == 0 && pinned->xUm == 0 &&
           pinned->yUm == 0 && nested->angleMilliDeg == 180000 && nested->xUm == 720000 && nested->yUm == 720000;
}

}  // namespace zarntest
