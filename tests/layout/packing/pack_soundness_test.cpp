// Every placement the packing engine makes, and every position after its refinements, must
// lie inside the rect's fit circle and keep the minimum clearance from every other rect on
// the spider. Judged by the factory's own footprint geometry, not by the engine's tests.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/bin_refinement.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/dual_balance.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"
#include "support/random_pack_requests.h"

namespace {

using namespace tqlayout;
using Rects = std::vector<TqFootprintRect>;

// The first breach in one spider's rects, or an empty text.
std::string gBreach(const Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                    std::int64_t spiderRadiusUm, std::int64_t clearanceUm) {
    std::ostringstream out;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const std::int64_t fit = gPackRectFromMold(rects[i].moldIndex, molds, arm, spiderRadiusUm).fitRadiusUm;
        if (!qRectInsideCircle(rects[i], fit)) {
            out << "rect " << i << " at " << rects[i].xUm << "," << rects[i].yUm << " leaves its fit circle " << fit;
            return out.str();
        }
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const std::int64_t c = gPairClearanceUm(rects[i], rects[j]);
            if (c < clearanceUm) {
                out << "rects " << i << " and " << j << " keep " << c << " um of " << clearanceUm;
                return out.str();
            }
        }
    }
    return {};
}

TEST(PackSoundness, RandomNativeBinsStayInsideAndClear) {
    std::mt19937_64 rng(20261213);
    int placedTotal = 0;
    int movedTotal = 0;
    for (int round = 0; round < 1200; ++round) {
        const zarntest::TqRandomLoad c = zarntest::gRandomLoad(rng);
        zarntest::TqPackStateScope scope(c.clearanceUm, c.qOverhang);
        const std::vector<TqPackRect> rects = zarntest::gSortedLoadRects(c);
        TqPackBin upper;
        TqPackBin lower;
        lower.qUpper = false;
        const bool qDual = !c.arm.qSingleSpider();
        int next = 0;
        for (const TqPackRect& r : rects) {
            if (r.fitRadiusUm < 1) continue;
            TqPackBin& bin = qDual && (next++ % 2 == 1) ? lower : upper;
            if (!zarntest::qPlaceOnBin(bin, r, c)) continue;
            ++placedTotal;
            ASSERT_EQ(gBreach(bin.placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                << "round " << round << " after choosing";
        }
        const Rects before = upper.placed;
        // The upper bin pass by pass, the lower bin through the whole bin refinement.
        for (auto pass : {oLayoutRefineScatter, oLayoutRefineBalance, oLayoutRefineSeparate, oLayoutRefineBalance}) {
            pass(upper.placed, c.molds, c.arm, c.spiderRadiusUm);
            ASSERT_EQ(gBreach(upper.placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                << "round " << round << " after a refinement pass";
        }
        oRefineBin(lower, c.molds, c.arm, c.spiderRadiusUm);
        ASSERT_EQ(gBreach(lower.placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
            << "round " << round << " after refining the bin";
        // The dual balance is the costly part; every tenth load is enough to cover it.
        if (round % 10 == 0) {
            oRefineDualBins(upper, lower, c.molds, c.arm, c.spiderRadiusUm, nullptr);
            for (const TqPackBin* bin : {&upper, &lower}) {
                ASSERT_EQ(gBreach(bin->placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                    << "round " << round << " after the dual balance";
            }
        }
        movedTotal += upper.placed != before ? 1 : 0;
    }
    // The property must have had something to judge.
    EXPECT_GT(placedTotal, 2400);
    EXPECT_GT(movedTotal, 100);
}

// A deadline may pass anywhere in the refinement of a straight arm's bins: what the passes and
// the balance moved until then must be as sound as a finished refinement. The deadlines fall
// at fractions of the time an unbounded refinement of the same bins took, so most land mid-way.
TEST(PackSoundness, RefinementCutShortByItsDeadlineStaysInsideAndClear) {
    std::mt19937_64 rng(20261214);
    int cutShort = 0;
    for (int round = 0; round < 60; ++round) {
        const zarntest::TqRandomLoad c = zarntest::gRandomLoad(rng);
        if (c.arm.qSingleSpider()) continue;
        zarntest::TqPackStateScope scope(c.clearanceUm, c.qOverhang);
        const auto [upper, lower] = zarntest::gAlternatingLoadBins(c);
        TqPackBin fullUpper = upper;
        TqPackBin fullLower = lower;
        const std::int64_t startNs = gSteadyNowNs();
        oRefineDualBins(fullUpper, fullLower, c.molds, c.arm, c.spiderRadiusUm, nullptr);
        const std::int64_t spanNs = gSteadyNowNs() - startNs;
        for (int quarter = 1; quarter <= 3; ++quarter) {
            const TqSearchDeadline deadline{true, gSteadyNowNs() + spanNs * quarter / 4};
            const TqThreadValueScope<const TqSearchDeadline*> running(gpShapeCandidateGateDeadline, &deadline);
            TqPackBin cutUpper = upper;
            TqPackBin cutLower = lower;
            oRefineDualBins(cutUpper, cutLower, c.molds, c.arm, c.spiderRadiusUm, nullptr);
            cutShort += cutUpper.placed != fullUpper.placed || cutLower.placed != fullLower.placed ? 1 : 0;
            for (const TqPackBin* bin : {&cutUpper, &cutLower}) {
                ASSERT_EQ(gBreach(bin->placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                    << "round " << round << ", deadline at " << quarter << "/4 of the refinement";
            }
        }
    }
    // The deadlines must have cut refinements short for the property to judge anything.
    EXPECT_GT(cutShort, 10);
}

TEST(PackSoundness, TheJudgeCatchesABreach) {
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    const std::vector<TqMold> molds = {zarntest::gBoxMold(200000, 200000, 100000)};
    const Rects sound = {zarntest::gRect(0, 0, 0, 200000, 200000), zarntest::gRect(0, 250000, 0, 200000, 200000)};
    EXPECT_EQ(gBreach(sound, molds, arm, 1000000, 50000), "");
    Rects close = sound;
    close[1].xUm -= 1;
    EXPECT_NE(gBreach(close, molds, arm, 1000000, 50000), "");
    Rects outside = sound;
    outside[1].xUm = 900001;
    EXPECT_NE(gBreach(outside, molds, arm, 1000000, 0), "");
}

}  // namespace
