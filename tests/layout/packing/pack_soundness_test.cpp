// Every placement the packing engine makes, and every position after its refinements, must
// lie inside the rect's fit circle and keep the minimum clearance from every other rect on
// the spider. Judged by the factory's own footprint geometry, not by the engine's tests, and
// with fit radii worked out here in closed form, not by the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace pack_soundness_test {
namespace {

using namespace tqlayout;
using Rects = std::vector<TqFootprintRect>;

// How far from the spider centre a native mold's footprint may reach: the radius of the
// rotation envelope's sphere where the mold reaches farthest from the sphere's centre, in long
// double and floored to micrometres; -1 when the mold does not fit under the sphere at all.
// A straight arm's sphere is centred on the axis, its radius the larger of the spider's and
// half the declared envelope, and a mold's top stands half the centre dead height plus its
// height above the axis. The test arms' offset sphere is centred the spider offset above the
// plate, its radius the larger of the spider's and half the envelope, and a mold spans its
// height above the plate. Without overhang the spider's own edge limits the radius too.
std::int64_t gClosedFormFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                    bool qOverhang, bool qIgnoreCentreGap = false) {
    const long double spider = static_cast<long double>(spiderRadiusUm) / 1000.0L;
    const long double height = static_cast<long double>(std::max<std::int64_t>(mold.heightUm, 0)) / 1000.0L;
    const long double envelope = static_cast<long double>(arm.rotationEnvelopeDiameterUm / 2) / 1000.0L;
    long double sphere = 0;
    long double reach = 0;  // the mold's farthest height from the sphere's centre
    if (arm.armType == TqArmType::OffsetArm) {
        sphere = std::max(spider, static_cast<long double>(arm.rotationEnvelopeDiameterUm) / 2000.0L);
        const long double centre = static_cast<long double>(std::max<std::int64_t>(arm.offsetArmSpiderYOffsetUm, 0)) /
                                   1000.0L;
        reach = std::max(std::fabs(0.0L - centre), std::fabs(height - centre));
    } else {
        sphere = arm.rotationEnvelopeDiameterUm < 1 ? spider : std::max(envelope, spider);
        const long double gap = qIgnoreCentreGap
                                    ? 0.0L
                                    : static_cast<long double>(std::max<std::int64_t>(arm.centerDeadHeightUm, 0)) /
                                          1000.0L;
        reach = gap / 2 + height;
    }
    if (reach >= sphere) return -1;
    const auto fit = static_cast<std::int64_t>(std::floor(std::sqrt(sphere * sphere - reach * reach) * 1000.0L));
    return qOverhang || fit < 1 ? fit : std::min(fit, spiderRadiusUm);
}

// The first breach in one spider's rects, or an empty text. The fit circle is the closed-form
// one and a micrometre wider, for the rounding of the engine's own radius.
std::string gBreach(const Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                    std::int64_t spiderRadiusUm, std::int64_t clearanceUm) {
    std::ostringstream out;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const std::int64_t fit = gClosedFormFitRadiusUm(molds[static_cast<std::size_t>(rects[i].moldIndex)], arm,
                                                        spiderRadiusUm, gAllowOverhangWithinEnvelope) +
                                 1;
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

// The engine's fit radius of every random load's molds is the closed-form section, to the
// micrometre of rounding; a section that forgot the centre dead height would not be.
TEST(PackSoundness, FitRadiiAreTheEnvelopeSectionsInClosedForm) {
    std::mt19937_64 rng(20261215);
    int compared = 0;
    bool qForgottenGapSeen = false;
    for (int round = 0; round < 400; ++round) {
        const zarntest::TqRandomLoad c = zarntest::gRandomLoad(rng);
        zarntest::TqPackStateScope scope(c.clearanceUm, c.qOverhang);
        for (std::size_t m = 0; m < c.molds.size(); ++m) {
            const std::int64_t engine =
                gPackRectFromMold(static_cast<int>(m), c.molds, c.arm, c.spiderRadiusUm).fitRadiusUm;
            const std::int64_t reference = gClosedFormFitRadiusUm(c.molds[m], c.arm, c.spiderRadiusUm, c.qOverhang);
            EXPECT_LE(std::abs(engine - reference), 1) << "round " << round << ", mold " << m;
            qForgottenGapSeen = qForgottenGapSeen ||
                                std::abs(engine - gClosedFormFitRadiusUm(c.molds[m], c.arm, c.spiderRadiusUm,
                                                                         c.qOverhang, true)) > 1;
            ++compared;
        }
    }
    EXPECT_GT(compared, 800);
    EXPECT_TRUE(qForgottenGapSeen);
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
}  // namespace pack_soundness_test
