#pragma once
// Random native packing work shared by the property suites of the packing engine: whole core
// requests (boxes and round molds, both arm types, clearances, load limits, a manual
// constraint now and then) and single-spider loads placed greedily on alternate spiders, for
// the suites that drive the refinements directly. The same seed gives the same sequence.
#include <cstdint>
#include <random>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_rects.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"
#include "support/pack_fixtures.h"

namespace zarntest {

inline std::int64_t gUniformIn(std::mt19937_64& rng, std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
}

struct TqRandomRequest {
    std::vector<TqMold> molds;
    std::vector<int> quantities;
    TqArmSpec arm;
    TqLayoutOptions options;
    std::vector<TqPlacementConstraint> constraints;
};

inline TqRandomRequest gRandomRequest(std::mt19937_64& rng) {
    const auto gUniform = [&](std::int64_t lo, std::int64_t hi) { return gUniformIn(rng, lo, hi); };
    TqRandomRequest q;
    const std::int64_t spider = gUniform(600, 1400) * 1000;
    const bool qLimited = gUniform(0, 1) == 1;
    q.arm = gUniform(0, 1) == 0 ? gStraightArm(spider, spider * gUniform(22, 30) / 10, gUniform(0, 200) * 1000,
                                               qLimited ? static_cast<double>(gUniform(20, 200)) : 0.0)
                                : gOffsetArm(spider, spider * gUniform(22, 30) / 10, gUniform(0, 400) * 1000);
    if (qLimited) q.arm.maxLoadWeightKg = static_cast<double>(gUniform(20, 200));
    q.options.qCn = false;
    q.options.ruleProfile.moldToMoldClearanceMinUm = gUniform(0, 300) * 1000;
    q.options.searchProfile.mode = static_cast<TqSearchMode>(gUniform(0, 2));
    q.options.searchProfile.qUsePolarRings = gUniform(0, 1) == 1;
    const int kinds = static_cast<int>(gUniform(1, 3));
    for (int i = 0; i < kinds; ++i) {
        const double kg = static_cast<double>(gUniform(1, 40));
        q.molds.push_back(gUniform(0, 2) == 0 ? gRoundMold(gUniform(150, 700) * 1000, gUniform(100, 600) * 1000, kg)
                                              : gBoxMold(gUniform(150, 800) * 1000, gUniform(150, 800) * 1000,
                                                         gUniform(100, 600) * 1000, kg));
        q.quantities.push_back(static_cast<int>(gUniform(1, 30 / kinds)));
    }
    if (gUniform(0, 2) == 0) {
        TqPlacementConstraint c;
        c.moldIndex = 0;
        c.upper = q.arm.qSingleSpider() || gUniform(0, 1) == 1;
        c.mode = static_cast<std::int32_t>(gUniform(1, 4));
        c.angleMilliDeg = gUniform(0, 1) == 1 ? 90000 : 0;
        c.xUm = gUniform(-200, 200) * 1000;
        c.zUm = gUniform(-200, 200) * 1000;
        q.constraints.push_back(c);
    }
    return q;
}

// One load for the refinements: an arm, the clearance and overhang switch to install, molds
// and their copies, and the pack order to place them in.
struct TqRandomLoad {
    TqArmSpec arm;
    std::int64_t spiderRadiusUm = 0;
    std::int64_t clearanceUm = 0;
    bool qOverhang = false;
    std::vector<TqMold> molds;
    std::vector<int> quantities;
    tqlayout::TqPackOrderMode mode = tqlayout::TqPackOrderMode::Tightness;
};

inline TqRandomLoad gRandomLoad(std::mt19937_64& rng) {
    const auto gUniform = [&](std::int64_t lo, std::int64_t hi) { return gUniformIn(rng, lo, hi); };
    TqRandomLoad c;
    c.spiderRadiusUm = gUniform(400, 1200) * 1000;
    if (gUniform(0, 1) == 0) {
        c.arm = gStraightArm(c.spiderRadiusUm, gUniform(0, 1) ? gUniform(0, 2600) * 1000 : 0, gUniform(0, 800) * 1000);
    } else {
        c.arm = gOffsetArm(c.spiderRadiusUm, 2 * (c.spiderRadiusUm + gUniform(0, 300) * 1000), gUniform(0, 400) * 1000);
    }
    c.clearanceUm = gUniform(0, 300) * 1000 + gUniform(0, 999);
    c.qOverhang = gUniform(0, 3) == 0;
    const int moldCount = static_cast<int>(gUniform(1, 4));
    for (int i = 0; i < moldCount; ++i) {
        const std::int64_t w = gUniform(80000, 600000);
        const double kg = static_cast<double>(gUniform(1, 80));
        if (gUniform(0, 2) == 0) {
            c.molds.push_back(gRoundMold(w, gUniform(50000, 600000), kg));
        } else {
            c.molds.push_back(gBoxMold(w, gUniform(80000, 600000), gUniform(50000, 600000), kg));
        }
        c.quantities.push_back(static_cast<int>(gUniform(1, 3)));
    }
    c.mode = static_cast<tqlayout::TqPackOrderMode>(gUniform(0, 15));
    return c;
}

// The load's pack rects with their fit radii and centre heights, in its pack order. Call with
// the load's clearance installed.
inline std::vector<tqlayout::TqPackRect> gSortedLoadRects(const TqRandomLoad& c) {
    std::vector<tqlayout::TqPackRect> rects = tqlayout::gBuildPackRects(c.molds, c.quantities);
    for (tqlayout::TqPackRect& r : rects) {
        const tqlayout::TqPackRect full = tqlayout::gPackRectFromMold(r.moldIndex, c.molds, c.arm, c.spiderRadiusUm);
        r.fitRadiusUm = full.fitRadiusUm;
        r.envelopeFitRadiusUm = full.envelopeFitRadiusUm;
        r.centerHMm = full.centerHMm;
    }
    tqlayout::oSortPackRects(rects, c.mode);
    return rects;
}

// Places one rect on the bin at the chooser's best candidate; false when it has none.
inline bool qPlaceOnBin(tqlayout::TqPackBin& bin, const tqlayout::TqPackRect& r, const TqRandomLoad& c) {
    if (r.fitRadiusUm < 1) return false;
    tqlayout::TqPlacedCand cand;
    if (tqlayout::qChooseBestCand(cand, r, bin.placed, c.molds, r.fitRadiusUm, c.arm, c.spiderRadiusUm, c.mode,
                                  bin.qUpper, nullptr) != tqlayout::kChooseChosen) {
        return false;
    }
    tqlayout::oAddPlacedRect(bin, r, cand);
    return true;
}

// The load placed in its pack order on the two bins of a straight arm, the upper bin taking
// the first, third, … rect and the lower bin the others; rects without a candidate are left
// out. Call with the load's clearance installed.
struct TqLoadBins {
    tqlayout::TqPackBin upper{true, {}, 0, 0, 0};
    tqlayout::TqPackBin lower{false, {}, 0, 0, 0};
};
inline TqLoadBins gAlternatingLoadBins(const TqRandomLoad& c) {
    TqLoadBins bins;
    int next = 0;
    for (const tqlayout::TqPackRect& r : gSortedLoadRects(c))
        qPlaceOnBin(next++ % 2 == 0 ? bins.upper : bins.lower, r, c);
    return bins;
}

}  // namespace zarntest
