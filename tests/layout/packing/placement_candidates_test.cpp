/*
 * Checks the generators that propose positions for the next rect, and the two steps that thin the
 * proposals out. Each generator appends to a shared candidate list without clearing it and without
 * testing for collisions, so one list can collect from several of them. Deduplication then sorts
 * the list and merges equal entries, while the envelope filter drops what leaves the fit circle
 * and keeps the order. The tests pin exact positions and their order as well as counts.
 */
#include "layout/packing/placement_candidates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/packing/pack_primitives.h"
#include "support/pack_fixtures.h"

namespace placement_candidates_test {
namespace {

using namespace tqlayout;
using zarntest::gRect;
using zarntest::TqPackStateScope;

struct TqXY {
    std::int64_t x;
    std::int64_t y;
    friend bool operator==(const TqXY&, const TqXY&) = default;
};

// Drops size, angle and score but keeps list order and duplicates, so a comparison also fixes the
// order of generation.
std::vector<TqXY> gPositions(const TqCands& cands) {
    std::vector<TqXY> out;
    for (const TqPlacedCand& c : cands) out.push_back({c.xUm, c.yUm});
    return out;
}

// Sides come first as left, right, below, above, then the corners with x as the outer step. The +
// 1 rounds an odd sum up: (90001 + 1) / 2 = 45001. Rounding down would leave the rects half a
// micrometre short of the clearance.
TEST(PlacementCandidates, TouchesInTheirStatedOrder) {
    TqPackStateScope scope(1000);
    const TqFootprintRect placed = gRect(0, 50000, -20000, 100000, 60000);
    TqCands cands;
    gPushSideTouchCands(cands, placed, 41000, 30001, 90000);
    gPushCornerTouchCands(cands, placed, 41000, 30001, 90000);
    // dx = 1000 + (41000 + 100000 + 1) / 2 = 71500; dy = 1000 + (30001 + 60000 + 1) / 2 = 46001.
    const std::vector<TqXY> expected = {{-21500, -20000}, {121500, -20000}, {50000, -66001},  {50000, 26001},
                                        {-21500, -66001}, {-21500, 26001},  {121500, -66001}, {121500, 26001}};
    EXPECT_EQ(gPositions(cands), expected);
    for (const TqPlacedCand& c : cands) {
        EXPECT_EQ(c.wUm, 41000);
        EXPECT_EQ(c.angleMilliDeg, 90000);
        EXPECT_FALSE(c.qCircle);
        EXPECT_EQ(c.score, 0.0);
    }
    TqCands around;
    gPushCircleTouchCands(around, gRect(0, 0, 0, 100000, 100000, true), 60000, 0);
    ASSERT_EQ(around.size(), 16u);
    // The fixed slots of the +x, +y and -x rays pin the order of the ray table, not just its
    // directions.
    EXPECT_EQ(around[0].xUm, 81000);  // 1000 + 80000 along the first ray
    EXPECT_EQ(around[7].yUm, 81000);
    EXPECT_EQ(around[15].xUm, -81000);
}

TEST(PlacementCandidates, RaysAndRings) {
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    TqCands edge;
    gPushCircleEdgeCands(edge, 200000, 100000, 0, 1000000, arm, 1000000, false);
    ASSERT_EQ(edge.size(), 16u);
    TqCands rings;
    gPushInnerRingCands(rings, 200000, 100000, 0, 1000000, arm, 1000000, false);
    ASSERT_EQ(rings.size(), 48u);
    for (std::size_t i = 0; i < 16; ++i) {
        const double theta = kCandidateRayAnglesRad[i];
        // Each ray has its own limit, because a 200 x 100 mm rect reaches the circle at a
        // different centre distance in each direction.
        const std::int64_t r = gMaxRadiusOnRayUm(theta, 200000, 100000, 1000000, arm, 1000000, false);
        EXPECT_EQ(edge[i].xUm, gRoundUm(std::cos(theta) * static_cast<double>(r)));
        // Every ray adds three consecutive ring candidates, and the middle one sits at 0.58 of the
        // limit. The radius is rounded before it is projected, so projecting the unrounded product
        // could differ by a micrometre.
        const auto rho = static_cast<double>(gRoundUm(static_cast<double>(r) * 0.58));
        EXPECT_EQ(rings[3 * i + 1].yUm, gRoundUm(std::sin(theta) * rho));
    }
    // A fit radius below 1: every ray has radius 0, so one candidate per orientation and size.
    TqCands centre;
    // Sixteen edge and 48 ring candidates coincide at the origin with angle 0, and 16 more follow
    // with the sides swapped at 90 degrees. Position alone does not make a duplicate, so two
    // remain.
    gPushCircleEdgeCands(centre, 200000, 100000, 0, 0, arm, 1000000, false);
    gPushInnerRingCands(centre, 200000, 100000, 0, 0, arm, 1000000, false);
    gPushCircleEdgeCands(centre, 100000, 200000, 90000, 0, arm, 1000000, false);
    oDedupeCands(centre);
    EXPECT_EQ(gPositions(centre), (std::vector<TqXY>{{0, 0}, {0, 0}}));
}

TEST(PlacementCandidates, PairCornerGrid) {
    TqPackStateScope scope(0);
    TqCands cands;
    // With nothing placed the grid shrinks to the spider centre.
    gPushPairCornerCands(cands, {}, 100000, 100000, 0);
    EXPECT_EQ(gPositions(cands), (std::vector<TqXY>{{0, 0}}));
    cands.clear();
    const std::vector<TqFootprintRect> placed = {gRect(0, 0, 0, 100000, 100000),
                                                 gRect(0, 300000, 500000, 50000, 50000)};
    // Each placed rect gives two touching lines per axis, and the origin gives one more. The
    // second rect adds 300 - 75 = 225 and 300 + 75 = 375 mm in x, so five values per axis make 25
    // points. Its own centre, 300, is not a line.
    gPushPairCornerCands(cands, placed, 100000, 100000, 0);
    ASSERT_EQ(cands.size(), 25u);
    // x: -100000, 0, 100000, 225000, 375000.
    EXPECT_EQ(cands.front().xUm, -100000);
    EXPECT_EQ(cands.front().yUm, -100000);
    // The list runs through all y values of one x before the next, so the second x starts at index
    // 5.
    EXPECT_EQ(cands[5].xUm, 0);
    EXPECT_EQ(cands.back().xUm, 375000);
    EXPECT_EQ(cands.back().yUm, 575000);
    EXPECT_TRUE(std::is_sorted(cands.begin(), cands.begin() + 5,
                               [](const TqPlacedCand& a, const TqPlacedCand& b) { return a.yUm < b.yUm; }));
}

TEST(PlacementCandidates, CircleDoubleContacts) {
    TqPackStateScope scope(0);
    // Two round molds of 100 mm whose touching circles (radius 100.002 mm for a 100 mm rect) are
    // tangent: the pair gives two candidates at one point, which deduplication merges.
    const std::vector<TqFootprintRect> tangent = {gRect(0, -100002, 0, 100000, 100000, true),
                                                  gRect(0, 100002, 0, 100000, 100000, true),
                                                  gRect(0, 0, 900000, 100000, 100000, false)};
    TqCands cands;
    // The centres are 200.004 mm apart, exactly twice the contact radius. The square in the list
    // gives no contact circle, and the fit radius of -1 leaves the envelope out.
    gPushCircleDoubleContactCands(cands, tangent, 100000, 0, -1);
    ASSERT_EQ(cands.size(), 2u);
    EXPECT_EQ(gPositions(cands), (std::vector<TqXY>{{0, 0}, {0, 0}}));
    EXPECT_TRUE(cands[0].qCircle);
    oDedupeCands(cands);
    EXPECT_EQ(cands.size(), 1u);
    cands.clear();
    const std::vector<TqFootprintRect> apart = {gRect(0, -100003, 0, 100000, 100000, true),
                                                gRect(0, 100003, 0, 100000, 100000, true)};
    // Two micrometres farther apart the contact circles no longer meet, so the pair gives nothing.
    gPushCircleDoubleContactCands(cands, apart, 100000, 0, -1);
    EXPECT_TRUE(cands.empty());
    // With the envelope: a placed mold at the centre and fit radius 400 mm give two boundary
    // contacts at the circle of 349.998 mm about the origin, 100.002 mm from the mold.
    gPushCircleDoubleContactCands(cands, {gRect(0, 0, 0, 100000, 100000, true)}, 100000, 0, 400000);
    EXPECT_TRUE(cands.empty());  // concentric circles do not meet
    // The boundary circle has radius 400 - 50 - 0.002 = 349.998 mm. With the mold on the x axis
    // the two crossings mirror each other, so their y values are opposite.
    gPushCircleDoubleContactCands(cands, {gRect(0, 300000, 0, 100000, 100000, true)}, 100000, 0, 400000);
    ASSERT_EQ(cands.size(), 2u);
    for (const TqPlacedCand& c : cands) {
        EXPECT_NEAR(std::hypot(c.xUm, c.yUm), 349998, 1.0);
        EXPECT_NEAR(std::hypot(c.xUm - 300000.0, static_cast<double>(c.yUm)), 100002, 1.0);
    }
    EXPECT_EQ(cands[0].yUm, -cands[1].yUm);
}

TEST(PlacementCandidates, DedupeSortsAndTheEnvelopeFilterKeepsOrder) {
    // The first two entries differ in score and circle flag only and count as one, so six
    // candidates become five. Sorting goes by x, then y, then width, with the angle deciding
    // between equal sizes.
    TqCands cands = {{5, 1, 10, 10, 0, 3.0, true},    {5, 1, 10, 10, 0, 1.0, false}, {-7, 2, 10, 10, 0, 0, false},
                     {5, 1, 10, 10, 90000, 0, false}, {5, 0, 10, 10, 0, 0, false},   {5, 1, 9, 10, 0, 0, false}};
    oDedupeCands(cands);
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int32_t>> expected = {
        {-7, 2, 10, 0}, {5, 0, 10, 0}, {5, 1, 9, 0}, {5, 1, 10, 0}, {5, 1, 10, 90000}};
    ASSERT_EQ(cands.size(), expected.size());
    for (std::size_t i = 0; i < cands.size(); ++i) {
        EXPECT_EQ(std::make_tuple(cands[i].xUm, cands[i].yUm, cands[i].wUm, cands[i].angleMilliDeg), expected[i]);
    }
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    // The box at 951 mm has its far corners at (1001, 50), outside the 1000 mm circle. The round
    // one at 949 mm reaches only 999 mm and stays, although a box there would have corners 1000.25
    // mm out.
    TqCands mixed = {{951000, 0, 100000, 100000, 0, 0, false},
                     {0, 0, 100000, 100000, 0, 0, false},
                     {960000, 0, 100000, 100000, 0, 0, false},
                     {-300000, 0, 100000, 100000, 0, 0, false},
                     {0, 949000, 100000, 100000, 0, 0, true}};
    oFilterEnvelopeCands(mixed, 1000000, arm, 1000000);
    EXPECT_EQ(gPositions(mixed), (std::vector<TqXY>{{0, 0}, {-300000, 0}, {0, 949000}}));
}

}  // namespace
}  // namespace placement_candidates_test
