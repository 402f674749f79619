// The translation of a finished layout towards the arm's axis and the acceptance test that
// every result-level refinement passes.
#include "layout/portfolio/layout_translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "support/layout_fixtures.h"
#include "support/measured_layouts.h"
#include "support/pack_fixtures.h"
#include "support/voxel_fixtures.h"

namespace layout_translation_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gMeasuredLayout;
using zarntest::gRect;

constexpr std::int64_t kSpider = 1000000;

std::vector<std::pair<std::int64_t, std::int64_t>> gPositions(const TqLayoutResult& result) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const TqFootprintRect& rect : result.placedRects) out.emplace_back(rect.xUm, rect.yUm);
    return out;
}

struct TqTranslationCase {
    const char* name;
    std::vector<TqFootprintRect> upper;
    bool qExpired;
    std::int64_t expectedDxUm;  // every rect moves by this and the matching dy
    std::int64_t expectedDyUm;
};

TEST(LayoutTranslation, RoomyNativeLoadMovesByTheRoundedNegatedCentreOfGravity) {
    const TqArmSpec arm = zarntest::gStraightArm(kSpider, 4000000, 400000);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 10), gBoxMold(200000, 200000, 100000, 20)};
    const TqTranslationCase cases[] = {
        // Centre of gravity (100, 33.3333) mm: the shift is (-100, -33.333) mm.
        {"roomy", {gRect(0, 300000, 100000, 200000, 200000), gRect(1, 0, 0, 200000, 200000)}, false, -100000, -33333},
        // 1.2 µm off the axis is past the balanced limit: shifted by the rounded -1 µm.
        {"just past",
         {gRect(0, 3, 0, 200000, 200000), gRect(0, 300000, 0, 200000, 200000), gRect(0, -300000, 0, 200000, 200000),
          gRect(0, 3, 300000, 200000, 200000), gRect(0, 0, -300000, 200000, 200000)},
         false,
         -1,
         0},
        // 0.0005 mm from the axis counts as balanced.
        {"balanced", {gRect(1, 700, -700, 200000, 200000), gRect(1, -699, 700, 200000, 200000)}, false, 0, 0},
        {"expired", {gRect(0, 300000, 100000, 200000, 200000), gRect(1, 0, 0, 200000, 200000)}, true, 0, 0},
    };
    for (const TqTranslationCase& c : cases) {
        SCOPED_TRACE(c.name);
        TqLayoutResult result = gMeasuredLayout(arm, molds, c.upper);
        const auto before = gPositions(result);
        const TqSearchDeadline deadline{c.qExpired, 0};
        oLayoutRefineTranslation(result, molds, arm, TqLayoutRuleProfile{}, &deadline);
        const auto after = gPositions(result);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].first - before[i].first, c.expectedDxUm);
            EXPECT_EQ(after[i].second - before[i].second, c.expectedDyUm);
        }
        if (c.expectedDxUm != 0) {
            EXPECT_LE(result.centerOfGravityOffsetMm, 0.001);
        }
    }
}

TEST(LayoutTranslation, LoadAgainstTheEnvelopeMovesToTheEdgeOfItsFitCircle) {
    // The 30 kg box pulls the centre of gravity 350 mm right; the left box may move only until
    // its far corners touch its fit circle, which the disc stage finds to a few micrometres.
    const TqArmSpec arm = zarntest::gStraightArm(kSpider, 4000000, 400000);
    const std::vector<TqMold> molds = {gBoxMold(200000, 200000, 100000, 10), gBoxMold(200000, 200000, 100000, 30)};
    TqLayoutResult result =
        gMeasuredLayout(arm, molds, {gRect(0, -700000, 0, 200000, 200000), gRect(1, 700000, 0, 200000, 200000)});
    oLayoutRefineTranslation(result, molds, arm, TqLayoutRuleProfile{}, nullptr);
    const std::int64_t dx = result.placedRects[0].xUm + 700000;
    EXPECT_LT(dx, 0);
    EXPECT_GT(dx, -350000);
    EXPECT_EQ(result.placedRects[0].yUm, 0);
    const std::int64_t fit = gMoldFitRadiusUm(molds[0], arm, kSpider);
    const TqFootprintRect& left = result.placedRects[0];
    EXPECT_TRUE(qRectWithinPackEnvelope(left.xUm, left.yUm, left.wUm, left.hUm, fit, arm, kSpider, false));
    EXPECT_FALSE(qRectWithinPackEnvelope(left.xUm - 10, left.yUm, left.wUm, left.hUm, fit, arm, kSpider, false));
}

// Two imported boxes: the geometry policy judges them in 3D.
struct TqAcceptFixture {
    TqArmSpec arm = zarntest::gStraightArm(6000.0, 8000.0);
    std::vector<TqMold> molds;
    TqAcceptFixture() {
        const auto asset =
            std::make_shared<const zarncli::TqGeometryAsset>(zarntest::gImportedBoxAsset({6, 3, 6}, {10, 5, 10}));
        molds = {zarntest::gAssetMold(asset), zarntest::gAssetMold(asset)};
    }
    TqLayoutResult gAt(double x0Mm, double x1Mm) const {
        return gMeasuredLayout(arm, molds,
                               {zarntest::gRectAt(0, x0Mm, 0, 300, 300), zarntest::gRectAt(1, x1Mm, 0, 300, 300)});
    }
};

TEST(LayoutTranslation, AcceptedRefinementsPassTheGeometryPolicy) {
    const TqAcceptFixture f;
    const TqLayoutResult base = f.gAt(200, 800);  // centre of gravity 500 mm off the axis
    struct TqCase {
        const char* name;
        TqLayoutResult candidate;
        bool qExpired;
        bool qAccepted;
    };
    const TqCase cases[] = {
        {"clear and centred", f.gAt(-300, 300), false, true},
        {"overlapping solids", f.gAt(-50, 50), false, false},
        {"not better", f.gAt(300, 900), false, false},
        {"expired", f.gAt(-300, 300), true, false},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        TqLayoutResult candidate = c.candidate;
        const TqSearchDeadline deadline{c.qExpired, 0};
        EXPECT_EQ(qAcceptRefinedLayout(candidate, base, f.molds, f.arm, TqLayoutRuleProfile{}, &deadline), c.qAccepted);
        if (c.qAccepted) {
            EXPECT_TRUE(candidate.qCustomEvaluated);
            EXPECT_TRUE(candidate.qCustomFeasible);
        }
    }
    // The whole refinement keeps nothing the policy refuses: a translation of overlapping
    // solids leaves the result as it was.
    TqLayoutResult overlapping = f.gAt(150, 250);
    const auto before = gPositions(overlapping);
    oLayoutRefineTranslation(overlapping, f.molds, f.arm, TqLayoutRuleProfile{}, nullptr);
    EXPECT_EQ(gPositions(overlapping), before);
}

}  // namespace
}  // namespace layout_translation_test
