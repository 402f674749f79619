#include "layout/portfolio/portfolio_seeding.h"

#include <gtest/gtest.h>

#include "support/pack_fixtures.h"

namespace portfolio_seeding_test {
namespace {

using namespace tqlayout;

TqMold gFreeAngleBox() {
    TqMold mold =
        zarntest::gAssetMold(zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300000, 200000, 100000}, {0, 90, 45}));
    mold.footprintXUm = 300000;
    mold.footprintZUm = 200000;
    return mold;
}

TqPlacementConstraint gConstraint(std::int32_t mold, std::int32_t mode, bool qUpper, std::int64_t x = 0,
                                  std::int64_t z = 0, std::int32_t angle = 0) {
    TqPlacementConstraint c;
    c.moldIndex = mold;
    c.mode = mode;
    c.upper = qUpper;
    c.xUm = x;
    c.zUm = z;
    c.angleMilliDeg = angle;
    return c;
}

TEST(PortfolioSeeding, SeedsTheBestLayoutLessOneFreeAngleMold) {
    const std::vector<TqMold> molds{gFreeAngleBox(), zarntest::gBoxMold(200000, 200000, 100000)};
    TqLayoutResult best;
    best.feasible = true;
    best.upperPlacedRects = {zarntest::gRect(0, -300000, 0, 300000, 200000),
                             zarntest::gRect(1, 300000, 0, 200000, 200000),
                             zarntest::gRect(0, 0, 300000, 200000, 300000, false, 90000)};
    best.lowerPlacedRects = {zarntest::gRect(0, 500000, 0, 300000, 200000)};
    TqLayoutResult open = best;
    open.feasible = false;
    open.unplacedRectIndexes = {4};
    TqLayoutResult failedGeometry = open;
    failedGeometry.qCustomEvaluated = true;
    failedGeometry.qCustomFeasible = false;

    // The exact constraint holds the third upper rect, the free one the native rect.
    const TqPlacementConstraint exact = gConstraint(0, kTqPlacementExact, true, 0, 300000, 90000);
    const TqPlacementConstraint loose = gConstraint(1, kTqPlacementFree, true);
    const std::vector<TqPlacementConstraint> request{loose, exact};
    const TqPlacementConstraint seedFirst = gConstraint(0, kTqPlacementExact, true, -300000, 0);
    const TqPlacementConstraint seedLower = gConstraint(0, kTqPlacementExact, false, 500000, 0);
    struct TqCase {
        const char* name;
        const TqLayoutResult* best;
        std::vector<int> quantities;
        std::vector<TqPlacementConstraint> constraints;
        bool qWorkFound;
        bool qRadialNeed;
    };
    const std::vector<TqCase> cases = {
        // Feasible: the last free-angle rect goes free, the first is seeded; exact ones lead.
        {"feasible", &best, {3, 1}, {exact, seedFirst, loose}, true, false},
        // Not feasible: the free-angle rect nearest the centre goes free.
        {"open", &open, {3, 1}, {exact, seedLower, loose}, true, false},
        // An unplaced non-square free-angle copy makes radial need.
        {"copy missing", &open, {4, 1}, {exact, seedLower, loose}, true, true},
        // Failed geometry: nothing is seeded, but work and need still stand.
        {"unusable", &failedGeometry, {4, 1}, request, true, true},
        {"no result yet", nullptr, {4, 1}, request, true, false},
    };
    for (const TqCase& c : cases) {
        const TqExpansionSeed seed = gExpansionSeed(c.best, molds, c.quantities, request, false, true);
        EXPECT_EQ(seed.constraints, c.constraints) << c.name;
        EXPECT_EQ(seed.qWorkFound, c.qWorkFound) << c.name;
        EXPECT_EQ(seed.qRadialNeed, c.qRadialNeed) << c.name;
    }

    // A free manual constraint leaves the request alone.
    const TqPlacementConstraint odd = gConstraint(0, kTqPlacementExact, true, 0, 0, 45000);
    const TqExpansionSeed kept = gExpansionSeed(&best, molds, {3, 1}, {odd}, true, true);
    EXPECT_EQ(kept.constraints, std::vector<TqPlacementConstraint>{odd});

    // Without a free-angle rect to free and every copy placed there is no work.
    const std::vector<TqMold> natives{zarntest::gBoxMold(300000, 200000, 100000), molds[1]};
    const TqExpansionSeed none = gExpansionSeed(&best, natives, {3, 1}, {}, false, true);
    EXPECT_FALSE(none.qWorkFound);
    EXPECT_EQ(none.constraints.size(), 4u);
}

}  // namespace
}  // namespace portfolio_seeding_test
