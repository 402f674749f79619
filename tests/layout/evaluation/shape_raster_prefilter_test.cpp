// The shape raster prefilter: its kernel, its bounds, and that every certain reject is a
// position the placement state refuses.
#include "layout/evaluation/shape_raster_prefilter.h"

#include <gtest/gtest.h>

#include "layout/evaluation/shape_placement_state.h"
#include "support/layout_fixtures.h"
#include "support/voxel_fixtures.h"

namespace shape_raster_prefilter_test {
namespace {

using namespace zarntest;

TEST(ShapeRasterPrefilter, Kernel) {
    // With 50 mm cells, the farthest points of two cells one step apart are 50 * sqrt(5) = 111.8
    // mm from each other, under the 120 mm clearance. For diagonal neighbours it is 50 * sqrt(8) =
    // 141.4 mm, so the kernel is a cross of five cells.
    EXPECT_EQ(gShapeRasterKernel(120, 50), (std::vector<TqRasterOffset>{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
    // A single cell is already 70.7 mm across, more than 60 mm, so not even the cell itself is
    // certain and the kernel stays empty.
    EXPECT_TRUE(gShapeRasterKernel(60, 50).empty());
}

TEST(ShapeRasterPrefilter, DilationShiftsAcrossWords) {
    TqShapeRasterPrefilter source;
    oInitShapeRaster(source, 40);  // 81 columns, two words per row
    source.bits[static_cast<std::size_t>(40 * source.wordsPerRow)] = std::uint64_t{1} << 60;  // row 40, column 60
    TqShapeRasterPrefilter target;
    oInitShapeRaster(target, 40);
    // Offsets are column and row steps. 60 + 10 = 70 crosses from the first word into bit 6 of the
    // second, and 60 - 60 = 0 lands on the first column. 60 + 30 = 90 would still fit in the
    // second word but is past the last column, 80, so it must be dropped.
    oDilateShapeRaster(target.bits, source, {{10, -2}, {-60, 1}, {30, 0}});
    // Column 70 of row 38, column 0 of row 41; column 90 lies past the raster.
    EXPECT_TRUE(target.qCertainReject(70 - 40, 40 - 38));
    // The query counts steps from the centre cell with y upwards while rows count downwards, hence
    // column - 40 and 40 - row.
    EXPECT_TRUE(target.qCertainReject(0 - 40, 40 - 41));
    std::size_t set = 0;
    for (std::uint64_t w : target.bits) set += static_cast<std::size_t>(__builtin_popcountll(w));
    // Counting over whole words also catches a stray bit in the unused part behind column 80,
    // which no query would show.
    EXPECT_EQ(set, 2u);
}

// Minimum and target are equal, so no distance can meet the one and miss the other.
TqLayoutRuleProfile gRules(std::int64_t minimumUm) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = minimumUm;
    return rules;
}

TEST(ShapeRasterPrefilter, CertainRejectsAreRefusedByTheState) {
    const auto box = std::make_shared<const zarncli::TqGeometryAsset>(gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
    const auto l = std::make_shared<const zarncli::TqGeometryAsset>(gImportedLAsset());
    const std::vector<TqMold> molds = {gAssetMold(box), gAssetMold(l), gNativeBoxMold(200, 200, 100)};
    const TqArmSpec arm = gStraightArm(4000, 6000);
    const std::vector<TqFootprintRect> placed = {gRectAt(0, 0, 0, 300, 300), gRectAt(1, 600, 300, 120, 120, 90000)};
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, arm, 2000000, gRules(120000), nullptr, nullptr, false);

    // Without a raster nothing is rejected, so an empty prefilter leaves the decision to the full
    // check.
    EXPECT_FALSE(TqShapeRasterPrefilter{}.qCertainReject(0, 0));
    const TqFootprintRect candidate = gRectAt(1, 0, 0, 120, 120, 180000);
    // The step of 50.5 mm, the range of 0 and the range of 1025 each give an empty raster instead
    // of an exception. The same call with 50000 and 5 succeeds below, so these arguments are the
    // cause.
    EXPECT_TRUE(state.gBuildRasterPrefilter(candidate, molds, 50500, 5).bits.empty());
    EXPECT_TRUE(state.gBuildRasterPrefilter(candidate, molds, 50000, 0).bits.empty());
    EXPECT_TRUE(state.gBuildRasterPrefilter(candidate, molds, 50000, 1025).bits.empty());
    TqShapePlacementState noClearance =
        TqShapePlacementState::gBuild(placed, true, molds, arm, 2000000, gRules(0), nullptr, nullptr, false);
    EXPECT_TRUE(noClearance.gBuildRasterPrefilter(candidate, molds, 50000, 5).bits.empty());
    // Native against native is never rasterized.
    const std::vector<TqFootprintRect> natives = {gRectAt(2, 0, 0, 200, 200)};
    TqShapePlacementState plain =
        TqShapePlacementState::gBuild(natives, true, molds, arm, 2000000, gRules(120000), nullptr, nullptr, false);
    EXPECT_TRUE(plain.gBuildRasterPrefilter(gRectAt(2, 0, 0, 200, 200), molds, 50000, 5).bits.empty());

    // At 50 mm a raster cell is 70.7 mm across, so only clearances above that can be certain.
    const TqShapeRasterPrefilter small = state.gBuildRasterPrefilter(candidate, molds, 50000, 5);
    ASSERT_FALSE(small.bits.empty());
    EXPECT_TRUE(small.qCertainReject(0, 0));
    // Six steps lie outside the range of five. The answer there is false, as nothing is known, and
    // not a read past the raster.
    EXPECT_FALSE(small.qCertainReject(6, 0));
    EXPECT_FALSE(small.qCertainReject(0, -6));

    // Twenty steps of 50 mm reach from -1000 to 1000 mm, which makes 41 * 41 = 1681 positions for
    // each angle.
    const std::int32_t r = 20;
    for (const std::int32_t angle : {0, 90000, 180000, 270000}) {
        TqFootprintRect turned = candidate;
        turned.angleMilliDeg = angle;
        const TqShapeRasterPrefilter prefilter = state.gBuildRasterPrefilter(turned, molds, 50000, r);
        ASSERT_FALSE(prefilter.bits.empty());
        int rejects = 0;
        for (std::int32_t j = -r; j <= r; ++j) {
            for (std::int32_t i = -r; i <= r; ++i) {
                // The promise holds in one direction: a certain reject must be refused by the
                // state, while a position that is not rejected may still turn out infeasible and
                // is not tested.
                if (!prefilter.qCertainReject(i, j)) continue;
                ++rejects;
                TqFootprintRect at = turned;
                at.xUm = i * 50000;
                at.yUm = j * 50000;
                TqGeometryEvaluation e;
                EXPECT_FALSE(state.qCandidateFeasible(at, placed, molds, e)) << angle << ": " << i << ", " << j;
            }
        }
        // A prefilter that rejected nothing would pass the loop unnoticed, so a minimum number of
        // rejects is required at each angle.
        EXPECT_GT(rejects, 20);
    }
}

}  // namespace
}  // namespace shape_raster_prefilter_test
