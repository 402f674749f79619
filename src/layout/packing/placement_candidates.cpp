/*
 * Proposes centres for a footprint and trims the list ahead of the feasibility tests. The gPush
 * functions append to the caller's list, taking positions from contact with placed rects, from
 * rays out to the envelope limit, or from intersections of two circles; they test no overlap with
 * the bin, so a proposal may still collide. oDedupeCands and oFilterEnvelopeCands then shrink the
 * list in place. Contact distances use the clearance in force on the thread, so it must not change
 * before the overlap tests.
 */
#include "layout/packing/placement_candidates.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_thread_state.h"
#include "layout/packing/stable_merge_sort.h"

namespace tqlayout {
namespace {

TqPlacedCand gCand(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, TqMoldOrient angle,
                   bool qCircle = false) {
    return {x, y, w, h, angle, 0.0, qCircle};
}

// The distance at which two extents touch with the clearance kept.
std::int64_t gTouchUm(std::int64_t c, std::int64_t a, std::int64_t b) { return c + (a + b + 1) / 2; }

// Both intersections of the circle of radius ra about A with that of radius rb about B.
void oPushIntersections(TqCands& cands, double ax, double ay, double ra, double bx, double by, double rb,
                        std::int64_t d, TqMoldOrient angle) {
    const double vx = bx - ax;
    const double vy = by - ay;
    const double s2 = vx * vx + vy * vy;
    // Circles about one centre meet nowhere or everywhere; leaving here also keeps the divisions
    // by s below away from zero.
    if (s2 <= 0) return;
    const double s = std::sqrt(s2);
    if (s > ra + rb || s < std::abs(ra - rb)) return;
    // a is the distance from A towards B at which the chord through both points crosses, k half
    // that chord. Radii 5 and 5 about (0, 0) and (6, 0) give a = 36 / 12 = 3, k = 4 and the points
    // (3, −4) and (3, 4). When the circles just touch, k is 0 and one point is pushed twice, for
    // oDedupeCands to remove.
    const double a = (ra * ra - rb * rb + s2) / (2 * s);
    const double k2 = ra * ra - a * a;
    if (k2 < 0) return;
    const double k = std::sqrt(k2);
    const double mx = ax + vx * a / s;
    const double my = ay + vy * a / s;
    cands.push_back(gCand(gRoundUm(mx + k * vy / s), gRoundUm(my - k * vx / s), d, d, angle, true));
    cands.push_back(gCand(gRoundUm(mx - k * vy / s), gRoundUm(my + k * vx / s), d, d, angle, true));
}

void oSortUnique(std::vector<std::int64_t>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

void gPushSideTouchCands(TqCands& cands, const TqFootprintRect& p, std::int64_t w, std::int64_t h, TqMoldOrient angle) {
    const std::int64_t c = gPackClearanceUm();
    // The half sum is rounded up so that the gap does not fall under the clearance: widths 100001
    // and 200000 with clearance 5000 give 5000 + 300002 / 2 = 155001.
    const std::int64_t dx = gTouchUm(c, w, p.wUm);
    const std::int64_t dy = gTouchUm(c, h, p.hUm);
    cands.push_back(gCand(p.xUm - dx, p.yUm, w, h, angle));
    cands.push_back(gCand(p.xUm + dx, p.yUm, w, h, angle));
    cands.push_back(gCand(p.xUm, p.yUm - dy, w, h, angle));
    cands.push_back(gCand(p.xUm, p.yUm + dy, w, h, angle));
}

void gPushCornerTouchCands(TqCands& cands, const TqFootprintRect& p, std::int64_t w, std::int64_t h,
                           TqMoldOrient angle) {
    const std::int64_t c = gPackClearanceUm();
    const std::int64_t dx = gTouchUm(c, w, p.wUm);
    const std::int64_t dy = gTouchUm(c, h, p.hUm);
    cands.push_back(gCand(p.xUm - dx, p.yUm - dy, w, h, angle));
    cands.push_back(gCand(p.xUm - dx, p.yUm + dy, w, h, angle));
    cands.push_back(gCand(p.xUm + dx, p.yUm - dy, w, h, angle));
    cands.push_back(gCand(p.xUm + dx, p.yUm + dy, w, h, angle));
}

void gPushCircleEdgeCands(TqCands& cands, std::int64_t w, std::int64_t h, TqMoldOrient angle, std::int64_t fitRadiusUm,
                          const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle) {
    for (double theta : kCandidateRayAnglesRad) {
        const auto r = static_cast<double>(gMaxRadiusOnRayUm(theta, w, h, fitRadiusUm, arm, spiderRadiusUm, qCircle));
        cands.push_back(gCand(gRoundUm(std::cos(theta) * r), gRoundUm(std::sin(theta) * r), w, h, angle));
    }
}

void gPushInnerRingCands(TqCands& cands, std::int64_t w, std::int64_t h, TqMoldOrient angle, std::int64_t fitRadiusUm,
                         const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle) {
    for (double theta : kCandidateRayAnglesRad) {
        const auto r = static_cast<double>(gMaxRadiusOnRayUm(theta, w, h, fitRadiusUm, arm, spiderRadiusUm, qCircle));
        // Fractions of the ray's own limit, so the rings follow the envelope: a limit of 100000
        // gives 78000, 58000 and 38000.
        for (double fraction : {0.78, 0.58, 0.38}) {
            const auto rho = static_cast<double>(gRoundUm(r * fraction));
            cands.push_back(gCand(gRoundUm(std::cos(theta) * rho), gRoundUm(std::sin(theta) * rho), w, h, angle));
        }
    }
}

void gPushCircleTouchCands(TqCands& cands, const TqFootprintRect& p, std::int64_t diameterUm, TqMoldOrient angle) {
    // Takes the width of p as a diameter, so the distance is a true contact in every direction
    // just for a round p.
    const auto d = static_cast<double>(gTouchUm(gPackClearanceUm(), diameterUm, p.wUm));
    for (double theta : kCandidateRayAnglesRad) {
        cands.push_back(gCand(p.xUm + gRoundUm(std::cos(theta) * d), p.yUm + gRoundUm(std::sin(theta) * d), diameterUm,
                              diameterUm, angle));
    }
}

void gPushPairCornerCands(TqCands& cands, const std::vector<TqFootprintRect>& placed, std::int64_t w, std::int64_t h,
                          TqMoldOrient angle) {
    const std::int64_t c = gPackClearanceUm();
    // The zeros add the spider's centre lines, so an empty bin still yields the candidate at the
    // origin.
    std::vector<std::int64_t> xs = {0};
    std::vector<std::int64_t> ys = {0};
    xs.reserve(2 * placed.size() + 1);
    ys.reserve(2 * placed.size() + 1);
    for (const TqFootprintRect& p : placed) {
        const std::int64_t dx = c + (w + 1 + p.wUm) / 2;
        const std::int64_t dy = c + (h + 1 + p.hUm) / 2;
        xs.push_back(p.xUm - dx);
        xs.push_back(p.xUm + dx);
        ys.push_back(p.yUm - dy);
        ys.push_back(p.yUm + dy);
    }
    oSortUnique(xs);
    oSortUnique(ys);
    cands.reserve(cands.size() + xs.size() * ys.size());
    // Each x meets each y, so a proposal can touch one rect along x and another along y. Three
    // placed rects give at most 7 × 7 = 49 positions: the list grows with the square of the bin.
    for (std::int64_t x : xs) {
        for (std::int64_t y : ys) cands.push_back(gCand(x, y, w, h, angle));
    }
}

void gPushCircleDoubleContactCands(TqCands& cands, const std::vector<TqFootprintRect>& placed, std::int64_t diameterUm,
                                   TqMoldOrient angle, std::int64_t fitRadiusUm) {
    const auto c = static_cast<double>(gPackClearanceUm());
    const auto dia = static_cast<double>(diameterUm);
    // The radius on which the centre keeps the footprint inside the fit circle, less 2 µm: 250000
    // with diameter 100000 gives 199998. gTouch adds 2 µm outwards. Rounding a centre to whole
    // micrometres moves it by at most about 0.71 µm, which these margins absorb.
    const double r0 = static_cast<double>(fitRadiusUm) - dia / 2 - 2;
    const auto gTouch = [&](const TqFootprintRect& p) { return (static_cast<double>(p.wUm) + dia) / 2 + c + 2; };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const TqFootprintRect& pi = placed[i];
        if (!pi.qCircle) continue;
        const double di = gTouch(pi);
        const auto xi = static_cast<double>(pi.xUm);
        const auto yi = static_cast<double>(pi.yUm);
        // A negative r0 means the footprint is too large for the fit circle, which then has no
        // contact to offer.
        if (r0 >= 0) oPushIntersections(cands, xi, yi, di, 0.0, 0.0, r0, diameterUm, angle);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const TqFootprintRect& pj = placed[j];
            if (!pj.qCircle) continue;
            oPushIntersections(cands, xi, yi, di, static_cast<double>(pj.xUm), static_cast<double>(pj.yUm), gTouch(pj),
                               diameterUm, angle);
        }
    }
}

void oDedupeCands(TqCands& cands) {
    // Score and round flag are outside the key. The sort is stable, so among equal keys the
    // candidate pushed first survives.
    const auto gKey = [](const TqPlacedCand& c) { return std::tie(c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg); };
    oStableMergeSort(cands, [&](const TqPlacedCand& a, const TqPlacedCand& b) { return gKey(a) < gKey(b); });
    cands.erase(std::unique(cands.begin(), cands.end(),
                            [&](const TqPlacedCand& a, const TqPlacedCand& b) { return gKey(a) == gKey(b); }),
                cands.end());
}

void oFilterEnvelopeCands(TqCands& cands, std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const std::size_t before = cands.size();
    // Survivors keep their order, and each candidate is judged by its own round flag.
    cands.erase(std::remove_if(cands.begin(), cands.end(),
                               [&](const TqPlacedCand& c) {
                                   return !qRectWithinPackEnvelope(c.xUm, c.yUm, c.wUm, c.hUm, fitRadiusUm, arm,
                                                                   spiderRadiusUm, c.qCircle);
                               }),
                cands.end());
    if (cands.size() != before) {
        oCountPack(TqPackCounter::envelopeRejects, static_cast<std::int64_t>(before - cands.size()));
    }
}

}  // namespace tqlayout
