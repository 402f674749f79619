/*
 * Follows imported fan lanes from preparation to their record in the layout profile. Preparation
 * fills an angle registry, or stops with a reason text, and the lane tag is then built from what
 * that registry holds. After a run, a probe ledger and a lane outcome are merged into the profile,
 * where the detailed lane records depend on the profiling flag. Since the registry and the profile
 * gather state over several calls, the tests use a fresh one wherever earlier entries would change
 * the outcome.
 */
#include "layout/portfolio/shape_lane_records.h"

#include <gtest/gtest.h>

#include "support/pack_fixtures.h"
#include "support/voxel_fixtures.h"

namespace shape_lane_records_test {
namespace {

using namespace tqlayout;

TqMold gImportedMold() {
    TqMold mold = zarntest::gAssetMold(zarntest::gImportedBoxAsset({6, 2, 4}, {10, 3, 7}));
    mold.footprintXUm = 300000;
    mold.footprintZUm = 200000;
    return mold;
}

// The kind set in the policy is what makes this an imported fan; the mold index and the angles
// then tell preparation which asset to turn and how far.
TqShapeSearchLane gFanLane(std::wstring id, std::int32_t moldIndex, std::vector<std::int32_t> angles) {
    TqShapeSearchLane lane;
    lane.id = std::move(id);
    lane.policy.kind = static_cast<std::uint32_t>(TqShapeProposalKind::ImportedRadialFan);
    lane.fanMoldIndex = moldIndex;
    lane.fanAngles = std::move(angles);
    return lane;
}

TEST(ShapeLaneRecords, PreparationFailureReasons) {
    const std::vector<TqMold> molds{gImportedMold(), zarntest::gBoxMold(100000, 100000, 100000)};
    // With room for no prepared angle at all, even a single valid request has to end in the
    // resource limit.
    zarncli::TqImportedAngleAuthorityRegistryLimits full = gPortfolioImportedAngleLimits();
    full.maxPreparedAngles = 0;
    TqShapeSearchLane plain;
    plain.id = L"compatibility";
    struct TqCase {
        const char* name;
        std::vector<TqShapeSearchLane> lanes;
        zarncli::TqImportedAngleAuthorityRegistryLimits limits;
        TqSearchDeadline deadline;
        std::wstring reason;
    };
    // An empty reason means success. The plain lane in the first row is no imported fan and does
    // not disturb the preparation. With two molds, index 2 is the first one past the end, and the
    // deadline {true, 1} has already passed.
    const std::vector<TqCase> cases = {
        {"ready", {plain, gFanLane(L"a", 0, {10000, 20000})}, gPortfolioImportedAngleLimits(), {}, L""},
        // The second lane's mold has no asset: the first reason ends the preparation.
        {"no asset",
         {gFanLane(L"a", 0, {10000}), gFanLane(L"b", 1, {10000})},
         gPortfolioImportedAngleLimits(),
         {},
         L"invalid-source"},
        {"index outside", {gFanLane(L"a", 2, {10000})}, gPortfolioImportedAngleLimits(), {}, L"invalid-source"},
        {"deadline", {gFanLane(L"a", 0, {10000})}, gPortfolioImportedAngleLimits(), {true, 1}, L"deadline"},
        {"registry full", {gFanLane(L"a", 0, {10000})}, full, {}, L"resource-limit"},
    };
    // A new registry for each case keeps angles prepared in one row from counting against the
    // limit of another.
    for (const TqCase& c : cases) {
        zarncli::TqImportedAngleAuthorityRegistry registry(c.limits);
        EXPECT_EQ(gPrepareImportedFanLanes(c.lanes, molds, registry, c.deadline), c.reason) << c.name;
    }
}

TEST(ShapeLaneRecords, PreparedLaneTagCarriesEachAngleAuthority) {
    const std::vector<TqMold> molds{gImportedMold()};
    const TqShapeSearchLane lane = gFanLane(L"imported-radial-fan-x", 0, {10000, 20000, 30000});
    zarncli::TqImportedAngleAuthorityRegistry registry(gPortfolioImportedAngleLimits());
    // The angles are prepared under a lane with another id. The tag still finds them, because the
    // registry is searched by asset and angle and not by lane.
    ASSERT_EQ(gPrepareImportedFanLanes({gFanLane(L"first", 0, {10000, 20000})}, molds, registry, {}), L"");
    std::wstring expected = lane.id;
    // The tag appends the angles in the lane's order, so this list has to keep that order too.
    for (std::int32_t angle : {10000, 20000}) {  // 30000 was never prepared and adds nothing
        const auto prepared = registry.gFind(*molds[0].geometryAsset, angle);
        ASSERT_NE(prepared, nullptr);
        expected += L"-angle-" + std::to_wstring(angle) + L"-transform-" +
                    gWidenBytes(zarncli::kTqImportedAngleTransformerVersion) + L"-kernel-" +
                    gWidenBytes(prepared->angleKernelVersion) + L"-search-" +
                    gWidenBytes(prepared->search.derivedContentMember) + L"-refine-" +
                    gWidenBytes(prepared->refine.derivedContentMember) + L"-auth-" +
                    gWidenBytes(prepared->authorityFingerprint);
    }
    EXPECT_EQ(gImportedFanLaneTag(lane, molds, registry), expected);
}

// One ledger and one outcome are recorded into a quiet and a profiled profile, so that differences
// come from the flag alone.
TEST(ShapeLaneRecords, RecordsOnlyWhenProfilingPrefilterSkipsAlways) {
    TqShapeProbeLedger ledger;
    ledger.remainingProbes = 30;  // of 100 handed over
    ledger.probes = 70;
    ledger.budgetStops = 2;
    ledger.prefilterSkips = 5;
    ledger.probesByOrientation = {{0, 40}, {45000, 30}};
    ledger.budgetStopsByOrientation = {{45000, 2}};
    TqLaneOutcome outcome;
    outcome.tag = L"lane";
    outcome.probeBudget = 101;  // one probe of the budget was never handed over
    outcome.sharesHanded = 100;
    outcome.qOuterDeadlineSkip = true;
    // The profile's counter stands at 4 when the lane is recorded, so this lane accounts for 4 - 3
    // = 1 geometry deadline skip.
    outcome.geometryDeadlineSkipsBefore = 3;

    TqLayoutProfile quiet;
    quiet.geometryDeadlineSkips = 4;
    oRecordShapeLane(quiet, outcome, ledger, false);
    oRecordSkippedShapeLane(quiet, L"imported", L"deadline", false);
    EXPECT_TRUE(quiet.geometryShapeLanes.empty());
    // Prefilter skips are added even without profiling, while the lane list and the probe counts
    // stay as they were.
    EXPECT_EQ(quiet.geometryShapePrefilterSkips, 5);
    EXPECT_EQ(quiet.geometryShapeProbesByOrientation, gDefaultOrientationCounts());

    TqLayoutProfile profiled;
    profiled.geometryDeadlineSkips = 4;
    oRecordShapeLane(profiled, outcome, ledger, true);
    // An empty reason is written as internal-error, so the record still says that the lane was
    // skipped.
    oRecordSkippedShapeLane(profiled, L"imported", L"", true);
    ASSERT_EQ(profiled.geometryShapeLanes.size(), 2u);
    const TqShapeLaneProfile& record = profiled.geometryShapeLanes[0];
    // The remaining probes are the 30 left in the ledger plus the 101 - 100 that were not handed
    // over, which gives 31. Together with the 70 used they make up the budget of 101.
    const TqShapeLaneProfile expected{L"lane", 101, 70, 31, 2, 1, 1, 5, {{0, 40}, {45000, 30}}, {{45000, 2}}};
    EXPECT_EQ(record, expected);
    // Apart from its id, a skipped lane keeps the default values, so it adds nothing to the
    // counts.
    TqShapeLaneProfile skipped;
    skipped.id = L"imported-skipped-internal-error";
    EXPECT_EQ(profiled.geometryShapeLanes[1], skipped);
    EXPECT_EQ(profiled.geometryShapeProbesByOrientation.at(45000), 30);
    EXPECT_EQ(profiled.geometryShapeBudgetStopsByOrientation.at(45000), 2);
    EXPECT_EQ(profiled.geometryShapePrefilterSkips, 5);
    EXPECT_EQ(quiet.geometryShapeProbes, 0);
    EXPECT_EQ(quiet.geometryShapeBudgetStops, 0);

    // The totals sum every lane, as the maps do, and stop at the counter's limit.
    oRecordShapeLane(profiled, outcome, ledger, true);
    EXPECT_EQ(profiled.geometryShapeProbes, 140);
    EXPECT_EQ(profiled.geometryShapeBudgetStops, 4);
    EXPECT_EQ(profiled.geometryShapeProbesByOrientation.at(0) + profiled.geometryShapeProbesByOrientation.at(45000),
              140);
    EXPECT_FALSE(profiled.qGeometryProfileCounterOverflow);
    // Only 47 more fit below the limit, so the next 70 probes make the counter stop at 2147483647
    // and raise the overflow flag. The budget stops have room and go on from 4 to 6.
    profiled.geometryShapeProbes = 2147483600;
    oRecordShapeLane(profiled, outcome, ledger, true);
    EXPECT_EQ(profiled.geometryShapeProbes, 2147483647);
    EXPECT_EQ(profiled.geometryShapeBudgetStops, 6);
    EXPECT_TRUE(profiled.qGeometryProfileCounterOverflow);
}

}  // namespace
}  // namespace shape_lane_records_test
