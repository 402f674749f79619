// Every placement the packing engine makes, and every position after its refinements, must
// lie inside the rect's fit circle and keep the minimum clearance from every other rect on
// the spider. Judged by the factory's own footprint geometry, not by the engine's tests.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "layout/bin_refinement.h"
#include "layout/candidate_choice.h"
#include "layout/dual_balance.h"
#include "layout/pack_orders.h"
#include "layout/pack_primitives.h"
#include "layout/pack_rects.h"
#include "support/pack_fixtures.h"

namespace {

using namespace tqlayout;
using Rects = std::vector<TqFootprintRect>;

// The first breach in one spider's rects, or an empty text.
std::string gBreach(const Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                    std::int64_t spiderRadiusUm, std::int64_t clearanceUm) {
    std::ostringstream out;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // Looked up for each rect through its moldIndex, because one spider can carry molds with
        // different fit radii.
        const std::int64_t fit = gPackRectFromMold(rects[i].moldIndex, molds, arm, spiderRadiusUm).fitRadiusUm;
        if (!qRectInsideCircle(rects[i], fit)) {
            out << "rect " << i << " at " << rects[i].xUm << "," << rects[i].yUm << " leaves its fit circle " << fit;
            return out.str();
        }
        // Starting at i + 1 measures each pair once and never a rect against itself.
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const std::int64_t c = gPairClearanceUm(rects[i], rects[j]);
            // A pair that keeps exactly the minimum is sound; one micrometre less is a breach.
            if (c < clearanceUm) {
                out << "rects " << i << " and " << j << " keep " << c << " um of " << clearanceUm;
                return out.str();
            }
        }
    }
    // Callers compare the returned text instead of a flag, so a failed assertion prints the rects
    // concerned and their measures.
    return {};
}

struct TqRandomCase {
    TqArmSpec arm;
    std::int64_t spiderRadiusUm = 0;
    std::int64_t clearanceUm = 0;
    bool qOverhang = false;
    std::vector<TqMold> molds;
    std::vector<int> quantities;
    TqPackOrderMode mode = TqPackOrderMode::Tightness;
};

// All draws share one generator, so adding, removing or reordering a draw changes every case that
// follows it.
TqRandomCase gRandomCase(std::mt19937_64& rng) {
    const auto gUniform = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    TqRandomCase c;
    // Lengths are in micrometres; this draws whole millimetres from 400 to 1200.
    c.spiderRadiusUm = gUniform(400, 1200) * 1000;
    if (gUniform(0, 1) == 0) {
        c.arm = zarntest::gStraightArm(c.spiderRadiusUm, gUniform(0, 1) ? gUniform(0, 2600) * 1000 : 0,
                                       gUniform(0, 800) * 1000);
    } else {
        // For a spider radius of 500000 and a draw of 100, the second argument is 2 * (500000 +
        // 100000) = 1200000.
        c.arm = zarntest::gOffsetArm(c.spiderRadiusUm, 2 * (c.spiderRadiusUm + gUniform(0, 300) * 1000),
                                     gUniform(0, 400) * 1000);
    }
    // The extra 0 to 999 micrometres make most clearances uneven, so an engine that rounded them
    // down to whole millimetres could be caught.
    c.clearanceUm = gUniform(0, 300) * 1000 + gUniform(0, 999);
    c.qOverhang = gUniform(0, 3) == 0;
    const int moldCount = static_cast<int>(gUniform(1, 4));
    for (int i = 0; i < moldCount; ++i) {
        const std::int64_t w = gUniform(80000, 600000);
        const double kg = static_cast<double>(gUniform(1, 80));
        if (gUniform(0, 2) == 0) {
            c.molds.push_back(zarntest::gRoundMold(w, gUniform(50000, 600000), kg));
        } else {
            c.molds.push_back(zarntest::gBoxMold(w, gUniform(80000, 600000), gUniform(50000, 600000), kg));
        }
        // Pushed once per mold, which keeps quantities and molds aligned by index. With at most
        // four molds of three pieces, a case asks for up to 12 rects.
        c.quantities.push_back(static_cast<int>(gUniform(1, 3)));
    }
    // The number is cast straight to the enum, so this range has to follow any change in its
    // enumerators.
    c.mode = static_cast<TqPackOrderMode>(gUniform(0, 15));
    return c;
}

TEST(PackSoundness, RandomNativeBinsStayInsideAndClear) {
    std::mt19937_64 rng(20261213);
    int placedTotal = 0;
    int movedTotal = 0;
    for (int round = 0; round < 1200; ++round) {
        const TqRandomCase c = gRandomCase(rng);
        // Installs the round's clearance and overhang setting for the engine; it has to stay alive
        // until the last refinement, since gBreach judges by the same clearance.
        zarntest::TqPackStateScope scope(c.clearanceUm, c.qOverhang);
        std::vector<TqPackRect> rects = gBuildPackRects(c.molds, c.quantities);
        for (TqPackRect& r : rects) {
            // gBuildPackRects is given neither arm nor spider radius, so the values that depend on
            // them are filled in here, before the rects are sorted and placed.
            const TqPackRect full = gPackRectFromMold(r.moldIndex, c.molds, c.arm, c.spiderRadiusUm);
            r.fitRadiusUm = full.fitRadiusUm;
            r.envelopeFitRadiusUm = full.envelopeFitRadiusUm;
            r.centerHMm = full.centerHMm;
        }
        oSortPackRects(rects, c.mode);
        TqPackBin upper;
        TqPackBin lower;
        lower.qUpper = false;
        const bool qDual = !c.arm.qSingleSpider();
        int next = 0;
        for (const TqPackRect& r : rects) {
            // A mold without a usable fit radius is skipped before the turn counter moves, so it
            // does not use up a bin's turn.
            if (r.fitRadiusUm < 1) continue;
            // With two spiders the rects alternate, the first going to the upper bin and the
            // second to the lower. With one spider the counter is not touched and everything goes
            // to the upper bin.
            TqPackBin& bin = qDual && (next++ % 2 == 1) ? lower : upper;
            TqPlacedCand cand;
            // A refused rect is no failure, since a crowded spider may have no room left; the
            // totals at the end guard against refusing too much.
            if (qChooseBestCand(cand, r, bin.placed, c.molds, r.fitRadiusUm, c.arm, c.spiderRadiusUm, c.mode,
                                bin.qUpper, nullptr) != kChooseChosen) {
                continue;
            }
            oAddPlacedRect(bin, r, cand);
            ++placedTotal;
            // Checking after each addition ties a failure to the placement that caused it.
            ASSERT_EQ(gBreach(bin.placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                << "round " << round << " after choosing";
        }
        // Copied after placing and before refining, to tell later whether the refinements moved
        // anything.
        const Rects before = upper.placed;
        // The upper bin pass by pass, the lower bin through the whole bin refinement.
        for (auto pass : {oLayoutRefineScatter, oLayoutRefineBalance, oLayoutRefineSeparate, oLayoutRefineBalance}) {
            // Passes work in place, so each starts from the positions the previous one left.
            pass(upper.placed, c.molds, c.arm, c.spiderRadiusUm);
            ASSERT_EQ(gBreach(upper.placed, c.molds, c.arm, c.spiderRadiusUm, c.clearanceUm), "")
                << "round " << round << " after a refinement pass";
        }
        // On a single spider this bin is empty, so the refinement must also accept a bin with no
        // rects.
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
        // Counts rounds whose upper bin changed, not single rects, so it grows by at most one per
        // round.
        movedTotal += upper.placed != before ? 1 : 0;
    }
    // The property must have had something to judge.
    EXPECT_GT(placedTotal, 2400);
    // Over 1200 rounds the floors ask for more than two placements a round on average, and for a
    // change in more than one round in twelve.
    EXPECT_GT(movedTotal, 100);
}

TEST(PackSoundness, TheJudgeCatchesABreach) {
    const TqArmSpec arm = zarntest::gStraightArm(1000000);
    const std::vector<TqMold> molds = {zarntest::gBoxMold(200000, 200000, 100000)};
    // Two 200 mm squares with centres 250 mm apart leave a gap of 50000, exactly the clearance
    // demanded below.
    const Rects sound = {zarntest::gRect(0, 0, 0, 200000, 200000), zarntest::gRect(0, 250000, 0, 200000, 200000)};
    EXPECT_EQ(gBreach(sound, molds, arm, 1000000, 50000), "");
    Rects close = sound;
    // One micrometre closer leaves 49999, the smallest possible breach.
    close[1].xUm -= 1;
    EXPECT_NE(gBreach(close, molds, arm, 1000000, 50000), "");
    Rects outside = sound;
    // Half the width is 100000, so the right edge reaches 1000001, just past the spider radius.
    // The clearance is 0 here, so only the circle check can object.
    outside[1].xUm = 900001;
    EXPECT_NE(gBreach(outside, molds, arm, 1000000, 0), "");
}

}  // namespace
