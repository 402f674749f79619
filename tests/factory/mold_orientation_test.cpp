/*
 * Checks which angles a mold may be turned to and what box it then occupies, for molds given by
 * plain dimensions, by imported voxel grids and by generated analytic shapes. Two queries are
 * compared throughout: the effective extents, limited to the permitted orientation list, and the
 * authority extents, which can also answer other angles from an exact shape or a prepared imported
 * angle. Helpers build the molds and turn a refusal into one comparable value. Angles are
 * milli-degrees and lengths micrometres, except for shape bounds, which count half micrometres.
 */
#include "factory/mold_orientation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/archive_reader.h"
#include "geometry/certified_trig.h"
#include "geometry/imported_angle.h"
#include "geometry/shape_definition.h"
#include "layout_state/layout_thread_state.h"
#include "support/archive_builder.h"
#include "support/voxel_fixtures.h"

namespace mold_orientation_test {
namespace {

using namespace zarncli;
using Kind = TqMoldManualAngleCapabilityKind;
using Angles = std::vector<std::int32_t>;

// Leaves the asset id, revision and pointer unset, so these dimensions are the mold's whole
// geometry.
TqMold gNativeMold(std::int64_t x, std::int64_t z, std::int64_t h, bool qCircle = false) {
    TqMold mold;
    mold.footprintXUm = x;
    mold.footprintZUm = z;
    mold.heightUm = h;
    mold.qCircleFootprint = qCircle;
    return mold;
}

TqMold gAssetMold(const TqGeometryAsset& asset) {
    // The nominal metre on each axis differs from the extents of the assets used here, so an
    // answer taken from the mold's own fields instead of the asset would fail the comparisons.
    TqMold mold = gNativeMold(1000000, 1000000, 1000000);
    mold.geometryAssetId = asset.assetId;
    mold.geometryAssetRevision = asset.revision;
    // Stores a copy, so a test can go on editing its asset and build another mold without changing
    // this one. The id and revision are taken from the same asset because they must agree with it.
    mold.geometryAsset = std::make_shared<const TqGeometryAsset>(asset);
    return mold;
}

// A generated asset of one shape: its descriptor, the twelve catalogue headings, usable flags.
TqGeometryAsset gGeneratedAsset(const TqShapeDefinition& definition) {
    TqGeometryAsset asset;
    asset.assetId = zarntest::kTqFixtureAssetId;
    asset.revision = "g1";
    // Id, hash and descriptor all come from one definition. An asset with just one side of that
    // binding is treated differently, as HalfBoundAssetsAreNotUsableForManualAngles shows.
    asset.shapeDefinitionId = gTqGeneratedShapeDefinitionId(definition);
    asset.shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(definition);
    asset.analytic = gBuildTqAnalyticShapeDescriptor(definition, asset.shapeDefinitionId, asset.shapeDefinitionSha256,
                                                     gTqAnalyticCatalogueHeadingsDeg());
    for (std::int32_t deg : gTqAnalyticCatalogueHeadingsDeg()) {
        // The last field is the angle the grids are baked at, reduced to the first quarter: a
        // heading of 120 degrees gives 120000 % 90000 = 30000, and the remaining 90 degrees are a
        // quarter turn.
        asset.orientations.push_back({deg * 1000, "search", "refine", (deg * 1000) % 90000});
    }
    // The three flags are needed together; clearing a single one makes the asset unusable.
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

// The default value, not ok and all zeros, stands for a refusal, so tests can write TqExtents{} as
// the expected result.
struct TqExtents {
    bool ok = false;
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t h = 0;
    friend bool operator==(const TqExtents&, const TqExtents&) = default;
};

// GoogleTest picks this up to print readable extents when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TqExtents& e) {
    return out << (e.ok ? "ok " : "refused ") << e.x << " x " << e.z << " x " << e.h;
}

TqExtents gEffective(const TqMold& mold, std::int32_t angle) {
    TqExtents e;
    e.ok = qTqMoldEffectiveExtentsAtOrientation(mold, angle, e.x, e.z, e.h);
    // Discards whatever the call left in the outputs on refusal, so that comparing with
    // TqExtents{} depends on the returned flag alone.
    return e.ok ? e : TqExtents{};
}

// By default there is no registry and no permission to prepare, so an imported angle outside the
// list is answered only if a policy installed for the running stage supplies it.
TqExtents gAuthority(const TqMold& mold, std::int32_t angle, TqImportedAngleAuthorityRegistry* registry = nullptr,
                     bool qPrepare = false) {
    TqExtents e;
    e.ok = qTqMoldAuthorityExtentsAtOrientation(mold, angle, e.x, e.z, e.h, registry, qPrepare);
    return e.ok ? e : TqExtents{};
}

// The angle is relative to the way the grids are baked, not the mold's heading.
TqExtents gGridPair(const TqGeometryVoxelGrid& a, const TqGeometryVoxelGrid& b, std::int32_t relative) {
    TqExtents e;
    e.ok = qTqGridPairExtentsAtQuarterTurn(a, b, relative, e.x, e.z, e.h);
    return e.ok ? e : TqExtents{};
}

TEST(MoldOrientationNative, BoxMold) {
    const TqMold mold = gNativeMold(400000, 300000, 200000);
    EXPECT_EQ(gTqMoldLicensedOrientations(mold), (Angles{0, 90000}));
    EXPECT_FALSE(qTqMoldUsesNonLegacyOrientationTable(mold));
    EXPECT_FALSE(qTqMoldHasUsableGeometryAsset(mold));
    EXPECT_FALSE(qTqMoldAuthorityCircle(mold));
    EXPECT_EQ(gEffective(mold, 0), (TqExtents{true, 400000, 300000, 200000}));
    EXPECT_EQ(gEffective(mold, 90000), (TqExtents{true, 300000, 400000, 200000}));
    // A plain box lists just 0 and 90 degrees, so the effective query refuses 180 although the box
    // would look the same. The authority query below accepts it.
    EXPECT_EQ(gEffective(mold, 180000), TqExtents{});
    EXPECT_EQ(gAuthority(mold, 180000), (TqExtents{true, 400000, 300000, 200000}));
    EXPECT_EQ(gAuthority(mold, 270000), (TqExtents{true, 300000, 400000, 200000}));
    // Turned by 45 degrees the exact footprint is (400000 + 300000) / sqrt(2) on both axes; the
    // certified box never falls below it.
    const TqExtents turned = gAuthority(mold, 45000);
    // Stops the test here on refusal, since the bounds below would otherwise be checked against
    // zeros.
    ASSERT_TRUE(turned.ok);
    // About 494974.7 micrometres. The result may exceed this by at most 2, which allows for
    // outward rounding but not for a loose box.
    const double exact = 700000.0 / std::sqrt(2.0);
    EXPECT_GE(static_cast<double>(turned.x), exact);
    EXPECT_LE(static_cast<double>(turned.x), exact + 2.0);
    EXPECT_EQ(turned.x, turned.z);
    EXPECT_EQ(turned.h, 200000);

    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    EXPECT_EQ(capability.kind, Kind::AnalyticMilliDegree);
    EXPECT_EQ(capability.manualAngleResolutionMilliDeg, 1);
    EXPECT_FALSE(capability.importedAnglePreparationAvailable);
    EXPECT_EQ(capability.oracleVersion, "zarn.geometry.oracle.v2");
    EXPECT_EQ(capability.angleKernelVersion, gTqCertifiedAngleKernelVersion());
    EXPECT_TRUE(capability.diagnostic.empty());
    EXPECT_TRUE(qTqMoldHasAnalyticMilliDegreeAuthority(mold));

    TqAnalyticShapeDescriptor descriptor;
    ASSERT_TRUE(qTqMoldNativeAnalyticDescriptor(mold, descriptor));
    EXPECT_EQ(descriptor.kind, TqAnalyticShapeKind::box);
    // Bounds are minimum x, y, z and then maximum x, y, z in half micrometres. The width of 400000
    // is centred, so it runs from -400000 to 400000; the height of 200000 starts at 0 and ends at
    // 400000.
    EXPECT_EQ(descriptor.boundsUm2, (TqAnalyticBoxUm2{-400000, 0, -300000, 400000, 400000, 300000}));
}

TEST(MoldOrientationNative, RoundAndDegenerateMolds) {
    struct Case {
        TqMold mold;
        Kind kind;
        std::string_view diagnostic;
        TqExtents authorityAt37123;
    };
    // The round flag needs equal extents to give a usable shape: 500000 x 400000 is refused like a
    // box with a zero depth or height. The equal one needs no turning at all, since every angle
    // gives the same footprint.
    const Case cases[] = {
        {gNativeMold(500000, 500000, 250000, true),
         Kind::RotationHasNoGeometricEffect,
         "",
         {true, 500000, 500000, 250000}},
        {gNativeMold(500000, 400000, 250000, true), Kind::CatalogueOnly, "geometry_authority_unavailable", {}},
        {gNativeMold(400000, 0, 200000), Kind::CatalogueOnly, "geometry_authority_unavailable", {}},
        {gNativeMold(400000, 300000, 0), Kind::CatalogueOnly, "geometry_authority_unavailable", {}},
    };
    for (const Case& c : cases) {
        const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(c.mold);
        EXPECT_EQ(capability.kind, c.kind);
        EXPECT_EQ(capability.diagnostic, c.diagnostic);
        // A resolution of 0 goes with having no manual angles. A round mold still reports 1,
        // because each milli-degree is acceptable even though it changes nothing.
        EXPECT_EQ(capability.manualAngleResolutionMilliDeg, c.diagnostic.empty() ? 1 : 0);
        EXPECT_EQ(gAuthority(c.mold, 37123), c.authorityAt37123);
        EXPECT_EQ(qTqMoldManualAngleAuthorized(c.mold, 37123), c.diagnostic.empty());
        EXPECT_TRUE(qTqMoldManualAngleAuthorized(c.mold, 90000));  // permitted whatever the shape
        // Follows the flag even for the unequal extents that have no analytic shape, so a true
        // result does not prove that a cylinder is available.
        EXPECT_EQ(qTqMoldAuthorityCircle(c.mold), c.mold.qCircleFootprint);
    }
    const TqMold round = cases[0].mold;
    for (std::int32_t angle : {0, 90000, 180000, 359999}) {
        EXPECT_EQ(gAuthority(round, angle), (TqExtents{true, 500000, 500000, 250000})) << angle;
    }
    TqAnalyticShapeDescriptor descriptor;
    ASSERT_TRUE(qTqMoldNativeAnalyticDescriptor(round, descriptor));
    EXPECT_EQ(descriptor.kind, TqAnalyticShapeKind::cylinder);
    EXPECT_FALSE(qTqMoldNativeAnalyticDescriptor(cases[1].mold, descriptor));
    // A zero depth is refused even at angle 0, where no turning is involved.
    EXPECT_EQ(gEffective(cases[2].mold, 0), TqExtents{});
}

TEST(MoldOrientationAsset, UnusableAssetsHaveNoAuthority) {
    // Shared starting point; each mold below differs from a usable one in a single respect, and
    // the unchanged asset is confirmed usable after the loop.
    const TqGeometryAsset asset = zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3});
    std::vector<std::pair<std::string, TqMold>> molds;
    TqMold m = gAssetMold(asset);
    // The hex digits include upper-case letters, and such an id is expected to leave the mold
    // without a usable asset.
    m.geometryAssetId = "sha256:00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
    molds.emplace_back("upper-case id", m);
    m = gAssetMold(asset);
    m.geometryAssetRevision.clear();
    molds.emplace_back("empty revision", m);
    m = gAssetMold(asset);
    // The loaded asset still carries its own revision, so the mold names one that is not the one
    // in memory.
    m.geometryAssetRevision = "r2";
    molds.emplace_back("other revision loaded", m);
    m = gAssetMold(asset);
    m.geometryAsset.reset();
    molds.emplace_back("nothing loaded", m);
    // Pointers to members let one loop clear each flag in turn on a new copy, so no row has two
    // flags cleared.
    for (auto flag :
         {&TqGeometryAsset::qValidated, &TqGeometryAsset::qAuthoritative, &TqGeometryAsset::qConservativeSolid}) {
        TqGeometryAsset changed = asset;
        changed.*flag = false;
        molds.emplace_back("flag clear", gAssetMold(changed));
    }
    for (const auto& [name, mold] : molds) {
        EXPECT_FALSE(qTqMoldHasUsableGeometryAsset(mold)) << name;
        EXPECT_TRUE(gTqMoldLicensedOrientations(mold).empty()) << name;
        EXPECT_EQ(gEffective(mold, 0), TqExtents{}) << name;
        // Preparation is allowed here and still must not help: an unusable asset offers nothing to
        // prepare from.
        EXPECT_EQ(gAuthority(mold, 0, nullptr, true), TqExtents{}) << name;
        EXPECT_EQ(gTqMoldManualAngleCapability(mold).diagnostic, "geometry_authority_unavailable") << name;
        // Stricter than for a plain mold of unusable shape, where quarter turns stay authorised:
        // with an unusable asset even angle 0 is refused.
        EXPECT_FALSE(qTqMoldManualAngleAuthorized(mold, 0)) << name;
    }
    EXPECT_TRUE(qTqMoldHasUsableGeometryAsset(gAssetMold(asset)));
    // A validated asset that is unusable for other reasons still counts as a non-legacy table.
    EXPECT_TRUE(qTqMoldUsesNonLegacyOrientationTable(molds[2].second));
    EXPECT_FALSE(qTqMoldUsesNonLegacyOrientationTable(molds[3].second));
}

TEST(MoldOrientationAsset, PermittedOrientationLists) {
    TqGeometryAsset asset = zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3});
    EXPECT_EQ(gTqMoldLicensedOrientations(gAssetMold(asset)), (Angles{0, 90000, 180000, 270000}));
    EXPECT_TRUE(qTqMoldUsesNonLegacyOrientationTable(gAssetMold(asset)));
    EXPECT_TRUE(qTqGeometryOrientationEnabled(asset, 180000));
    EXPECT_FALSE(qTqGeometryOrientationEnabled(asset, 45000));

    // Keeps the rows for 0 and 90 degrees. That is the same list a plain box has, so the table no
    // longer counts as non-legacy.
    asset.orientations.resize(2);
    EXPECT_EQ(gTqMoldLicensedOrientations(gAssetMold(asset)), (Angles{0, 90000}));
    EXPECT_FALSE(qTqMoldUsesNonLegacyOrientationTable(gAssetMold(asset)));
    // 400000 lies beyond a full turn. One such row empties the whole list, so even angle 0 stops
    // being permitted, rather than the row being skipped.
    asset.orientations.push_back({400000, asset.orientations[0].searchMember, asset.orientations[0].refineMember, 0});
    EXPECT_TRUE(gTqMoldLicensedOrientations(gAssetMold(asset)).empty());
    EXPECT_TRUE(qTqMoldUsesNonLegacyOrientationTable(gAssetMold(asset)));
    EXPECT_FALSE(qTqMoldOrientationLicensed(gAssetMold(asset), 0));
}

TEST(MoldOrientationGrids, GridPairExtentsAtQuarterTurns) {
    // Search cells -100..100 mm on X (4 cells of 50), refine -90..120 mm (7 cells of 30).
    const TqGeometryVoxelGrid search = zarntest::gFullVoxelGrid(50, {-2, 0, -1}, {4, 3, 2});
    TqGeometryVoxelGrid refine = zarntest::gEmptyVoxelGrid(30, {-3, 1, -1}, {7, 2, 3});
    // Fills one bar of cells. With the origin at (-3, 1, -1), index 1 on Y is cell 2, from 60 to
    // 90 mm, and index 1 on Z is cell 0, from 0 to 30 mm.
    for (std::uint32_t x = 0; x < 7; ++x) zarntest::oSetVoxelCell(refine, x, 1, 1);
    // Z: search -50..50, refine 0..30; top: search 150, refine 90.
    struct Case {
        std::int32_t relative;
        TqExtents expected;
    };
    // The box encloses both grids: X from -100 to 120 gives 220 mm, Z from -50 to 50 gives 100 mm,
    // and the top is the higher 150 mm. Odd quarter turns swap X and Z. 360000 is refused rather
    // than wrapped to 0.
    for (const Case& c : {Case{0, {true, 220000, 100000, 150000}}, Case{180000, {true, 220000, 100000, 150000}},
                          Case{90000, {true, 100000, 220000, 150000}}, Case{270000, {true, 100000, 220000, 150000}},
                          Case{45000, {}}, Case{360000, {}}}) {
        EXPECT_EQ(gGridPair(search, refine, c.relative), c.expected) << c.relative;
    }
    const TqGeometryVoxelGrid empty = zarntest::gEmptyVoxelGrid(30, {0, 0, 0}, {2, 2, 2});
    // One grid without filled cells refuses the pair; the box of the other grid is not used alone.
    EXPECT_EQ(gGridPair(search, empty, 0), TqExtents{});
}

TEST(MoldOrientationImported, ExtentsCapabilityAndManualAngles) {
    const TqGeometryAsset asset = zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3});
    const TqMold mold = gAssetMold(asset);
    // Search X -100..100, Z -50..50; refine X -90..90, Z -30..60; top 150.
    EXPECT_EQ(gEffective(mold, 0), (TqExtents{true, 200000, 110000, 150000}));
    EXPECT_EQ(gEffective(mold, 90000), (TqExtents{true, 110000, 200000, 150000}));
    EXPECT_EQ(gEffective(mold, 37000), TqExtents{});

    const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
    EXPECT_EQ(capability.kind, Kind::ImportedAnglePreparation);
    // Imported shapes work in whole degrees, 1000 milli-degrees, whereas analytic ones accept
    // single milli-degrees.
    EXPECT_EQ(capability.manualAngleResolutionMilliDeg, 1000);
    EXPECT_TRUE(capability.importedAnglePreparationAvailable);
    EXPECT_FALSE(qTqMoldHasAnalyticMilliDegreeAuthority(mold));
    struct Case {
        std::int32_t angle;
        bool authorised;
    };
    // 45000 is not in the orientation list but is a whole degree that could be prepared, so it is
    // authorised. 45500 and 1 are fractions of a degree and are refused.
    for (const Case c : {Case{45500, false}, Case{45000, true}, Case{90000, true}, Case{1, false}}) {
        EXPECT_EQ(qTqMoldManualAngleAuthorized(mold, c.angle), c.authorised) << c.angle;
    }

    // A permitted angle whose row is baked 45 degrees away is not a quarter turn.
    TqGeometryAsset skewed = asset;
    skewed.orientations[1].gridAngleMilliDeg = 45000;
    EXPECT_EQ(gEffective(gAssetMold(skewed), 90000), TqExtents{});
}

// Installs a proposal policy for one block and puts the previous pointer back on leaving it,
// including when an assertion returns early. Without this the global pointer would go on referring
// to a policy local to the test. The policy itself is not owned and must outlive the scope.
// Copying is disabled because a second destructor would restore the pointer again at the wrong
// time.
class TqPolicyScope {
public:
    explicit TqPolicyScope(const tqlayout::TqShapeProposalPolicy* policy) : saved_(tqlayout::gpShapeProposalPolicy) {
        tqlayout::gpShapeProposalPolicy = policy;
    }
    ~TqPolicyScope() { tqlayout::gpShapeProposalPolicy = saved_; }
    TqPolicyScope(const TqPolicyScope&) = delete;
    TqPolicyScope& operator=(const TqPolicyScope&) = delete;

private:
    const tqlayout::TqShapeProposalPolicy* saved_;
};

TEST(MoldOrientationImported, AuthorityExtentsThroughPreparation) {
    const TqGeometryAsset asset = zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3});
    const TqMold mold = gAssetMold(asset);
    // Prepares the angle directly, outside the queries under test, to obtain an independent
    // expected value.
    const TqImportedAnglePreparation prepared = gPrepareTqImportedAngle(asset, 127000, -1, {});
    ASSERT_EQ(prepared.status, TqImportedAnglePreparationStatus::Ready);
    // 127 degrees is the derived grids' base (37 degrees) plus one quarter turn.
    const TqExtents expected = gGridPair(prepared.search.derivedGrid, prepared.refine.derivedGrid, 90000);
    ASSERT_TRUE(expected.ok);

    // Three calls at one angle: without permission to prepare it is refused, with permission it
    // succeeds even without a registry, and with a registry the same answer is also recorded
    // there.
    EXPECT_EQ(gAuthority(mold, 127000), TqExtents{});
    EXPECT_EQ(gAuthority(mold, 127000, nullptr, true), expected);
    TqImportedAngleAuthorityRegistry registry;
    EXPECT_EQ(gAuthority(mold, 127000, &registry, true), expected);
    EXPECT_EQ(registry.gPreparedAngleCount(), 1u);
    EXPECT_EQ(gAuthority(mold, 127500, &registry, true), TqExtents{});  // not a whole degree
    EXPECT_EQ(gAuthority(mold, 0, &registry, true), gEffective(mold, 0));
    // Neither the refused 127500 nor the listed angle 0 adds an entry; the latter is answered by
    // the asset's own orientations.
    EXPECT_EQ(registry.gPreparedAngleCount(), 1u);

    // The running stage's registry answers without preparing; another asset's or kind's policy
    // does not.
    tqlayout::TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(tqlayout::TqShapeProposalKind::ImportedRadialFan);
    policy.assetId = asset.assetId;
    // A plain pointer to the local registry, which is declared earlier and so outlives the policy.
    // It already holds 127 degrees from the calls above.
    policy.pImportedAngles = &registry;
    {
        TqPolicyScope scope(&policy);
        EXPECT_EQ(gAuthority(mold, 127000), expected);
        // 128 degrees was not prepared before, and the query does not prepare it now, since a
        // policy by itself gives no permission to do so.
        EXPECT_EQ(gAuthority(mold, 128000), TqExtents{});
    }
    // Each copy changes one field and keeps the filled registry, so a refusal shows that the
    // changed field is checked.
    tqlayout::TqShapeProposalPolicy otherKind = policy;
    otherKind.kind = 7;
    tqlayout::TqShapeProposalPolicy otherAsset = policy;
    otherAsset.assetId = "sha256:" + std::string(64, 'f');
    for (const auto* p : {&otherKind, &otherAsset}) {
        TqPolicyScope scope(p);
        EXPECT_EQ(gAuthority(mold, 127000), TqExtents{});
    }
    // Confirms that the scopes restored the pointer. The check expects that no policy was
    // installed when the test began.
    EXPECT_EQ(tqlayout::gpShapeProposalPolicy, nullptr);
}

TEST(MoldOrientationGenerated, CapabilityFollowsTheShape) {
    struct Case {
        const char* name;
        TqShapeDefinition definition;
        Kind kind;
    };
    // Turning is about the vertical axis, so a cylinder or frustum standing upright and a sphere
    // do not change, while a cylinder lying down does. The mount therefore decides the kind, not
    // just the shape.
    const Case cases[] = {
        {"box", TqBoxDefinition{1000, 1001, 3000}, Kind::AnalyticMilliDegree},
        {"cylinderUpright", TqCylinderDefinition{500, 800, TqShapeMount::upright}, Kind::RotationHasNoGeometricEffect},
        {"cylinderLaidDown", TqCylinderDefinition{500, 800, TqShapeMount::laidDown}, Kind::AnalyticMilliDegree},
        {"frustumUpright", TqFrustumDefinition{1000, 800, TqShapeMount::upright, 300},
         Kind::RotationHasNoGeometricEffect},
        {"sphere", TqSphereDefinition{1000}, Kind::RotationHasNoGeometricEffect},
    };
    for (const Case& c : cases) {
        const TqGeometryAsset asset = gGeneratedAsset(c.definition);
        const TqMold mold = gAssetMold(asset);
        const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
        EXPECT_EQ(capability.kind, c.kind) << c.name;
        EXPECT_EQ(capability.manualAngleResolutionMilliDeg, 1) << c.name;
        // 12.345 degrees is in no catalogue and is not a whole degree; the analytic shape permits
        // it directly.
        EXPECT_TRUE(qTqMoldManualAngleAuthorized(mold, 12345)) << c.name;
        EXPECT_EQ(gTqMoldLicensedOrientations(mold).size(), 12u) << c.name;
        // Every authority agrees with the published extents at the catalogue headings.
        for (std::int32_t angle : gTqMoldLicensedOrientations(mold)) {
            const TqExtents effective = gEffective(mold, angle);
            EXPECT_TRUE(effective.ok) << c.name << " " << angle;
            EXPECT_EQ(gAuthority(mold, angle), effective);
        }
        // No registry and no permission to prepare are passed: an analytic shape needs neither.
        EXPECT_TRUE(gAuthority(mold, 12345).ok) << c.name;
    }
    // Half-micrometre spans: X bounds -1001..1001 give (2002 + 1) / 2 = 1001 micrometres.
    const TqMold box = gAssetMold(gGeneratedAsset(TqBoxDefinition{1000, 1001, 3000}));
    // The definition lists height, X and Z, so 1000 comes back as the height. The odd 1001 checks
    // that halving the doubled bounds loses nothing.
    EXPECT_EQ(gEffective(box, 0), (TqExtents{true, 1001, 3000, 1000}));
    EXPECT_EQ(gEffective(box, 270000), (TqExtents{true, 3000, 1001, 1000}));
    // At 30 degrees the heading table row bounds the turned footprint.
    const TqExtents turned = gEffective(box, 30000);
    const double c30 = std::sqrt(3.0) / 2.0;
    // The exact X extent is 1001 x 0.8660 + 3000 x 0.5, about 2366.9. The result must not be
    // smaller and may be at most 2 micrometres larger.
    EXPECT_GE(static_cast<double>(turned.x), 1001 * c30 + 3000 * 0.5);
    EXPECT_LE(static_cast<double>(turned.x), 1001 * c30 + 3000 * 0.5 + 2.0);
    EXPECT_GE(static_cast<double>(turned.z), 1001 * 0.5 + 3000 * c30);
    // Round shapes keep their unturned spans at every heading.
    const TqMold sphere = gAssetMold(gGeneratedAsset(TqSphereDefinition{1000}));
    // Turning the enclosing square instead would give about 1366 on each axis, so this separates a
    // true round shape from its box.
    EXPECT_EQ(gEffective(sphere, 30000), (TqExtents{true, 1000, 1000, 1000}));
}

TEST(MoldOrientationGenerated, HalfBoundAssetsAreNotUsableForManualAngles) {
    TqGeometryAsset descriptorOnly = gGeneratedAsset(TqBoxDefinition{1000, 2000, 3000});
    // Leaves an analytic descriptor with no definition id; the second asset is the opposite, an id
    // with no descriptor. Both are expected to behave alike.
    descriptorOnly.shapeDefinitionId.clear();
    TqGeometryAsset idOnly = zarntest::gImportedBoxAsset({2, 2, 2}, {3, 3, 3});
    idOnly.shapeDefinitionId = zarntest::kTqFixtureAssetId;
    for (const TqGeometryAsset* asset : {&descriptorOnly, &idOnly}) {
        const TqMold mold = gAssetMold(*asset);
        const TqMoldManualAngleCapability capability = gTqMoldManualAngleCapability(mold);
        EXPECT_EQ(capability.kind, Kind::CatalogueOnly);
        // Differs from the diagnostic of an unusable asset: quarter turns stay authorised, but
        // angles between them are refused even when preparation is allowed.
        EXPECT_EQ(capability.diagnostic, "imported_angle_preparation_not_available");
        EXPECT_FALSE(qTqMoldManualAngleAuthorized(mold, 45000));
        EXPECT_TRUE(qTqMoldManualAngleAuthorized(mold, 90000));
        EXPECT_EQ(gAuthority(mold, 45000, nullptr, true), TqExtents{});
    }
}

// Goes through the package bytes and the loader instead of filling an asset by hand, so id,
// revision and flags are those the reader sets. The mold shares the loaded object rather than
// copying it.
TqMold gArchiveMold(const zarntest::TqGeometryArchiveParts& parts) {
    const std::shared_ptr<const TqGeometryAsset> asset =
        gLoadGeometryPackageBytes(zarntest::gGeometryArchiveBytes(parts));
    TqMold mold = gNativeMold(1000000, 1000000, 1000000);
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.geometryAsset = asset;
    return mold;
}

// Assets as the archive reader hands them to molds.
TEST(MoldOrientationArchives, ImportedAndGeneratedArchives) {
    const TqMold imported = gArchiveMold(zarntest::gImportedArchiveParts());
    ASSERT_TRUE(qTqMoldHasUsableGeometryAsset(imported));
    EXPECT_EQ(gTqMoldLicensedOrientations(imported), (Angles{0, 90000, 180000, 270000}));
    EXPECT_EQ(gTqMoldManualAngleCapability(imported).kind, Kind::ImportedAnglePreparation);
    // Search cells -50..50 mm, refine cells -30..60 mm on X and Z; tops 100 and 90 mm.
    EXPECT_EQ(gEffective(imported, 270000), (TqExtents{true, 110000, 110000, 100000}));
    const TqExtents prepared = gAuthority(imported, 37000, nullptr, true);
    ASSERT_TRUE(prepared.ok);
    // Checked as a lower bound only, since the exact width depends on the prepared grids. The
    // height is exact because turning about the vertical axis does not alter it.
    EXPECT_GE(prepared.x, 110000);
    EXPECT_EQ(prepared.h, 100000);

    const TqMold generated = gArchiveMold(zarntest::gGeneratedArchiveParts());
    ASSERT_TRUE(qTqMoldHasUsableGeometryAsset(generated));
    EXPECT_EQ(gTqMoldLicensedOrientations(generated).size(), 12u);
    EXPECT_TRUE(qTqMoldHasAnalyticMilliDegreeAuthority(generated));
    EXPECT_TRUE(gEffective(generated, 30000).ok);
    EXPECT_TRUE(gAuthority(generated, 12345).ok);
}

TEST(MoldOrientationKeys, CapabilityKindKeys) {
    const char* expected[] = {
        "Unknown", "CatalogueOnly", "AnalyticMilliDegree", "ImportedAnglePreparation", "RotationHasNoGeometricEffect",
        "Unknown"};
    // Fixes the numeric order of the kinds as well as their texts. 5 lies just past the last named
    // kind and must give the same "Unknown" as 0.
    for (std::uint8_t i = 0; i <= 5; ++i) {
        EXPECT_EQ(gTqMoldManualAngleCapabilityKey(static_cast<Kind>(i)), expected[i]);
    }
    // Passes a negative angle through unchanged; refusing it is left to gTqCheckedMoldOrient.
    EXPECT_EQ(gOrientationMilliDeg(-5), -5);
}

// The checked maker, the quarter-turn index and the report marker refuse exactly what lies
// outside their domain, with their own texts; nothing is rounded to a neighbouring angle.
TEST(MoldOrientationChecked, MakerIndexAndMarkerRefuseOutsideTheirDomain) {
    const std::string kRange = "mold angle must be in [0, 360000) milli-degrees";
    for (const std::int64_t angle : {0LL, 1LL, 30000LL, 359999LL}) EXPECT_EQ(gTqCheckedMoldOrient(angle), angle);
    // A full turn is refused, not reduced to 0. 4294967296 is 2 to the power of 32 and would
    // become 0 if it were narrowed to 32 bits before the range check.
    for (const std::int64_t angle : {-1LL, 360000LL, -360000LL, 4294967296LL}) {
        try {
            gTqCheckedMoldOrient(angle);
            // Reached when nothing was thrown. It records a failure without stopping, so the
            // remaining angles are still tried. The try block is used because the message is
            // checked too, not just the exception type.
            ADD_FAILURE() << angle << " was accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), kRange) << angle;
        }
    }

    struct TqRow {
        std::int32_t angle;
        std::int32_t index;  // -1 when refused
        const char* message;
    };
    // Two messages separate the refusals: an angle inside the full turn that is no multiple of
    // 90000, and one outside it. -90000 is a multiple and still gets the second, so the range
    // counts first.
    const TqRow rows[] = {{0, 0, ""},
                          {90000, 1, ""},
                          {180000, 2, ""},
                          {270000, 3, ""},
                          {45000, -1, "mold angle is not a quarter turn"},
                          {359999, -1, "mold angle is not a quarter turn"},
                          {-90000, -1, "invalid quarter-turn mold angle"},
                          {360000, -1, "invalid quarter-turn mold angle"}};
    for (const TqRow& row : rows) {
        if (row.index >= 0) {
            EXPECT_EQ(gTqMoldOrientQuarterTurnIndex(row.angle), row.index);
            continue;
        }
        try {
            gTqMoldOrientQuarterTurnIndex(row.angle);
            ADD_FAILURE() << row.angle << " has an index";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), row.message) << row.angle;
        }
    }

    // The first two fields swap at each quarter turn, and the last is set for 180 and 270 degrees,
    // so the four headings stay distinguishable.
    EXPECT_EQ(gTqOrientMarkerAssignment(0), (TqOrientMarker{1, 0, false}));
    EXPECT_EQ(gTqOrientMarkerAssignment(90000), (TqOrientMarker{0, 1, false}));
    EXPECT_EQ(gTqOrientMarkerAssignment(180000), (TqOrientMarker{1, 0, true}));
    EXPECT_EQ(gTqOrientMarkerAssignment(270000), (TqOrientMarker{0, 1, true}));
    // Unlike the index function, the marker uses one message for angles between quarter turns and
    // for angles out of range. 90001 shows that a near miss is not rounded.
    for (const std::int32_t angle : {99, 30000, 90001, 359999, -90000, 360000}) {
        try {
            gTqOrientMarkerAssignment(angle);
            ADD_FAILURE() << angle << " has a marker";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "v2 report marker requires a quarter-turn mold angle") << angle;
        }
    }
}

}  // namespace
}  // namespace mold_orientation_test
