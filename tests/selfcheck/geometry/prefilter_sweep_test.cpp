// The prefilter soundness sweep over hand-marked prefilters: only marked cells inside the window
// count, the skipped count starts again from 0, and marked cells that the probe accepts give one
// text with their total. The probe is the real placement state: an empty spider accepts a 300 mm
// box anywhere near the centre, and beside the pocket ring only at the cavity centre.
#include "selfcheck/geometry/prefilter_sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "selfcheck/geometry/pocket_fixtures.h"

namespace zarncli {
namespace prefilter_sweep_test {
namespace {

TqShapeRasterPrefilter gMarked(std::int32_t radius, const std::vector<std::pair<std::int32_t, std::int32_t>>& cells) {
    TqShapeRasterPrefilter prefilter;
    oInitShapeRaster(prefilter, radius);
    for (const auto& [i, j] : cells) {
        const std::int32_t row = radius - j;
        const std::int32_t column = radius + i;
        prefilter.bits[static_cast<std::size_t>(row) * static_cast<std::size_t>(prefilter.wordsPerRow) +
                       static_cast<std::size_t>(column / 64)] |= std::uint64_t{1} << (column % 64);
    }
    return prefilter;
}

struct TqPocketWorld {
    std::vector<TqMold> molds = {gNamedFixtureMold(L"ring", 2400000, 2400000, 400000, gPocketRingAsset()),
                                 gNamedFixtureMold(L"drop-in", 300000, 300000, 300000, gPocketDropInAsset())};
    TqFootprintRect candidate{.moldIndex = 1, .wUm = 300000, .hUm = 300000};
};

TEST(RasterPrefilterSweep, CountsMarkedCellsInTheWindowAndReportsAcceptedOnesOnce) {
    TqPocketWorld world;
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 300000;
    rules.moldToMoldClearanceTargetUm = 300000;
    const std::vector<TqFootprintRect> ring = {gPocketRingRect()};
    const std::vector<TqFootprintRect> empty;
    TqShapePlacementState ringState =
        TqShapePlacementState::gBuild(ring, true, world.molds, gPocketArm(), 1790000, rules, nullptr, nullptr, false);
    TqShapePlacementState emptyState =
        TqShapePlacementState::gBuild(empty, true, world.molds, gPocketArm(), 1790000, rules, nullptr, nullptr, false);

    const struct {
        const char* name;
        bool qRing;
        std::vector<std::pair<std::int32_t, std::int32_t>> marked;
        std::uint32_t radius;
        std::uint32_t skipped;
        std::vector<std::wstring> errors;
    } cases[] = {
        {"nothing marked", true, {}, 13, 0, {}},
        {"ring cells rejected", true, {{-12, 0}, {0, 0}, {-3, 5}}, 13, 3, {}},
        {"the cavity centre", true, {{12, 0}, {-12, 0}}, 13, 2,
         {L"pocket: 1 skipped cells were accepted by the probe"}},
        {"radius 0 asks the origin only", true, {{0, 0}, {1, 0}, {12, 0}}, 0, 1, {}},
        {"outside the window", true, {{12, 0}}, 11, 0, {}},
        {"three free cells", false, {{0, 0}, {1, 0}, {0, -1}}, 2, 3,
         {L"pocket: 3 skipped cells were accepted by the probe"}},
    };
    for (const auto& row : cases) {
        TqCliLayoutTestResult result;
        std::uint32_t skipped = 99;
        oCheckRasterPrefilterSweep(result, L"pocket", row.qRing ? ringState : emptyState, gMarked(13, row.marked),
                                   row.qRing ? ring : empty, world.molds, world.candidate, row.radius, skipped);
        EXPECT_EQ(skipped, row.skipped) << row.name;
        EXPECT_EQ(result.errors, row.errors) << row.name;
        EXPECT_FALSE(result.qPassed) << row.name;
    }
}

}  // namespace
}  // namespace prefilter_sweep_test
}  // namespace zarncli
