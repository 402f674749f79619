// Shape sample points and when contact slides run.
#include "layout/shape/shape_sample_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/geometry_asset.h"
#include "support/layout_fixtures.h"

namespace shape_sample_points_test {
namespace {

using namespace tqlayout;

// The expected values follow from spreading 24 picks over indices 0 to 99 and truncating k * 99 /
// 23: k = 1 gives 4, k = 4 gives 17, k = 22 gives 94 and k = 23 gives 99, so both ends survive.
TEST(ShapeSamplePoints, KeepsTwentyFourEvenlyByPosition) {
    std::vector<TqShapeSamplePoint> hundred;
    // Each x equals its index, so the kept x values show directly which positions were picked.
    for (int i = 0; i < 100; ++i) hundred.push_back({i, 0});
    oKeepShapeSamplePoints(hundred);
    std::vector<std::int64_t> kept;
    for (const TqShapeSamplePoint& p : hundred) kept.push_back(p.xUm);
    EXPECT_EQ(kept, (std::vector<std::int64_t>{0,  4,  8,  12, 17, 21, 25, 30, 34, 38, 43, 47,
                                               51, 55, 60, 64, 68, 73, 77, 81, 86, 90, 94, 99}));
    std::vector<TqShapeSamplePoint> few(hundred.begin(), hundred.end());
    oKeepShapeSamplePoints(few);
    EXPECT_EQ(few, hundred);  // 24 points stay as they are
}

TEST(ShapeSamplePoints, FootprintCornersOrOccupiedShape) {
    // Without an asset: the footprint corners, halves truncated, in x then y order.
    const TqMold native = zarntest::gNativeBoxMold(301, 200, 100);
    // The points are offsets from the rect's centre, so 500000 appears nowhere in them. Their size
    // comes from the rect in micrometres, not from the mold's millimetres: 301 / 2 gives 150 and
    // 201 / 2 gives 100.
    EXPECT_EQ(gShapeSamplePoints(native, TqFootprintRect{0, 500000, 500000, 301, 201, 0, false}),
              (std::vector<TqShapeSamplePoint>{{-150, -100}, {-150, 100}, {150, -100}, {150, 100}}));

    // The imported L: its occupied extents' corners among at most 24 sorted points.
    const auto asset = std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedLAsset());
    const TqMold l = zarntest::gAssetMold(asset);
    const std::vector<TqShapeSamplePoint> points = gShapeSamplePoints(l, zarntest::gRectAt(0, 0, 0, 120, 120));
    ASSERT_FALSE(points.empty());
    EXPECT_LE(points.size(), 24u);
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));
    // Comparing neighbours finds every duplicate only because the points are sorted.
    EXPECT_EQ(std::adjacent_find(points.begin(), points.end()), points.end());
    const zarncli::TqGeometryOrientation* row = zarncli::gTqGeometryOrientation(*asset, 0);
    const zarncli::TqGeometryExtents e =
        zarncli::gTqGeometryEffectiveExtents(*zarncli::gTqGeometryVoxelGrid(*asset, row->refineMember));
    // Asset x and z in millimetres become the point's x and y in micrometres. The search below
    // needs exact equality, so the product is rounded; truncation could land one micrometre off.
    for (const auto& [x, z] : {std::pair{e.minX, e.minZ}, std::pair{e.maxX, e.maxZ}}) {
        const TqShapeSamplePoint corner{std::llround(x * 1000), std::llround(z * 1000)};
        EXPECT_NE(std::find(points.begin(), points.end(), corner), points.end()) << x << " " << z;
    }
}

TEST(ShapeSamplePoints, ContactSlidesSkipConvexLikeShapesAtZeroClearance) {
    TqLayoutRuleProfile touching;
    TqLayoutRuleProfile apart;
    // One micrometre is the smallest target above zero, and it alone turns the answer for the
    // generated box from false to true.
    apart.moldToMoldClearanceTargetUm = 1;
    const auto generated = [](const zarncli::TqShapeDefinition& definition) {
        return zarntest::gAssetMold(
            std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gGeneratedAsset(definition)));
    };
    const TqMold box = generated(zarncli::TqBoxDefinition{120000, 260000, 140000});
    const TqMold l = generated(zarncli::TqLPrismDefinition{100000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 120000,
                                                           90000, 280000, 200000});
    EXPECT_FALSE(qShapeContactSlidesApply(box, touching));
    EXPECT_TRUE(qShapeContactSlidesApply(box, apart));
    EXPECT_TRUE(qShapeContactSlidesApply(l, touching));
    // A positive clearance is not enough by itself: the native box has no asset, so slides stay
    // off even here.
    EXPECT_FALSE(qShapeContactSlidesApply(zarntest::gNativeBoxMold(100, 100, 100), apart));
}

}  // namespace
}  // namespace shape_sample_points_test
