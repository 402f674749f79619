/*
 * Improves a finished placement by moving one rectangle at a time along rays from the centre.
 * Three separate passes share this scheme: scatter evens out the angles, balance seeks a smaller
 * centre-of-gravity offset, and separate widens the tightest gaps. A trial must pass the
 * feasibility test and beat the best score so far by a margin. Winners are written back at once,
 * so later rectangles are judged against the moved ones. The deadline is checked between
 * rectangles, so stopping early leaves a placement made of completed moves.
 */
#include "layout/packing/bin_refinement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_thread_state.h"
#include "layout/packing/stable_merge_sort.h"

namespace tqlayout {
namespace {

using Rects = std::vector<TqFootprintRect>;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
// The order of these tables matters: a later trial must beat an earlier one by a margin, so near
// ties go to the entry listed first, here the undeflected ray.
constexpr std::array<double, 7> kScatterDeg = {0, 10, -10, 20, -20, 30, -30};
constexpr std::array<double, 7> kBalanceDeg = {0, 6, -6, 10, -10, 15, -15};
// Without a zero entry, each trial turns the rectangle by at least 5 degrees from its present
// angle.
constexpr std::array<double, 6> kSeparateDeg = {5, -5, 7.5, -7.5, 10, -10};
constexpr std::array<double, 6> kScatterFractions = {1.0, 0.92, 0.84, 0.76, 0.68, 0.6};
constexpr std::array<std::int64_t, 4> kScatterPushUm = {240000, 120000, 60000, 30000};
// Negative offsets move towards the centre and positive ones outward.
constexpr std::array<std::int64_t, 9> kBalanceOffsetsUm = {0,       -30000, -60000, -90000, -120000,
                                                           -180000, 30000,  60000,  90000};
constexpr std::array<std::int64_t, 4> kSeparateStepsUm = {0, 40000, 80000, 120000};

std::int64_t gRayMaxUm(const TqFootprintRect& r, const TqRay& ray, std::int64_t fit) {
    return gMaxRadiusAlongRayUm(ray.cosPhi, ray.sinPhi, r.wUm, r.hUm, fit, r.qCircle);
}

// Positions 0 … n−1 ordered by a key, ties by lower position first.
template <class Before>
std::vector<int> gOrder(std::size_t n, Before before) {
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    oStableMergeSort(order, before);
    return order;
}

double gOffsetMm(const Rects& rects, const std::vector<TqMold>& molds) {
    double x = 0;
    double y = 0;
    return gCenterOfGravityOffsetMm(rects, molds, x, y);
}

}  // namespace

TqFootprintRect gRectOnRay(const TqFootprintRect& rect, double phi, std::int64_t rho) {
    return gRectOnRay(rect, gRay(phi), rho);
}

TqRay gRay(double phi) { return {std::cos(phi), std::sin(phi)}; }

// Changes the position alone; size, shape and the remaining fields are copied. A ray at 90 degrees
// with rho 200000 gives x 0 and y 200000. Taking a prepared ray lets one sine and cosine serve
// many radii.
TqFootprintRect gRectOnRay(const TqFootprintRect& rect, const TqRay& ray, std::int64_t rho) {
    TqFootprintRect moved = rect;
    const auto r = static_cast<double>(rho);
    moved.xUm = gRoundUm(ray.cosPhi * r);
    moved.yUm = gRoundUm(ray.sinPhi * r);
    return moved;
}

// Gives the rectangles evenly spaced target angles and tries to bring each nearer to its own. A
// radius below 1 or fewer than two rectangles leaves the list as it is.
void oLayoutRefineScatter(Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm) {
    if (spiderRadiusUm < 1 || rects.size() < 2) return;
    const std::size_t n = rects.size();
    const double step = 2.0 * kPi / static_cast<double>(n);
    // Each push distance is a full round that measures angles and distances again, so it builds on
    // the moves of the round before.
    for (std::int64_t push : kScatterPushUm) {
        std::vector<double> angles(n);
        std::vector<double> dist(n);
        for (std::size_t i = 0; i < n; ++i) {
            dist[i] = gCenterDistMm(rects[i]);
            // Within 1 mm of the centre a direction means little, so the rectangle takes an angle
            // from its list index, counted from -90 degrees.
            angles[i] =
                dist[i] <= 1.0 ? static_cast<double>(i) * step - kPi / 2 : gAngleRad(rects[i].xUm, rects[i].yUm);
        }
        const std::vector<int> byAngle = gOrder(n, [&](int a, int b) { return angles[a] < angles[b]; });
        std::vector<double> target(n);
        for (std::size_t j = 0; j < n; ++j) {
            // Targets follow the present angular order, so rectangles need not pass one another.
            // With four of them and a smallest angle of 10 degrees, the targets are 10, 100, 190
            // and 280.
            target[static_cast<std::size_t>(byAngle[j])] = angles[byAngle[0]] + static_cast<double>(j) * step;
        }
        // The outermost go first, by the distances measured at the start of the round.
        for (int i : gOrder(n, [&](int a, int b) { return dist[a] > dist[b]; })) {
            if (qPackDeadlinePassed()) return;
            const TqFootprintRect r = rects[i];
            const double t = target[static_cast<std::size_t>(i)];
            const std::int64_t f = gRectFitRadiusUm(r, molds, arm, spiderRadiusUm);
            const double c = gAngleRad(r.xUm, r.yUm);
            TqFootprintRect best = r;
            // Staying put sets the score to beat, so a rectangle moves only for a gain of more
            // than 1.
            double bestScore = gScatterScore(rects, i, r, t);
            const auto oTry = [&](const TqRay& ray, std::int64_t rho) {
                const TqFootprintRect trial = gRectOnRay(r, ray, rho);
                if (!qPlacedRectFeasible(trial, rects, f, arm, spiderRadiusUm, i)) return;
                const double score = gScatterScore(rects, i, trial, t);
                if (score > bestScore + 1.0) {
                    best = trial;
                    bestScore = score;
                }
            };
            if (f >= 1) {
                // Each ray's reach is worked out once; the fractions and the push reuse it.
                std::array<TqRay, kScatterDeg.size()> toTarget;
                std::array<TqRay, kScatterDeg.size()> fromCurrent;
                std::array<std::int64_t, kScatterDeg.size()> targetMax{};
                std::array<std::int64_t, kScatterDeg.size()> currentMax{};
                for (std::size_t k = 0; k < kScatterDeg.size(); ++k) {
                    toTarget[k] = gRay(t + kScatterDeg[k] * kDeg);
                    fromCurrent[k] = gRay(c + kScatterDeg[k] * kDeg);
                    targetMax[k] = gRayMaxUm(r, toTarget[k], f);
                    currentMax[k] = gRayMaxUm(r, fromCurrent[k], f);
                }
                for (std::size_t k = 0; k < kScatterDeg.size(); ++k) {
                    for (double g : kScatterFractions) {
                        // A reach of 500000 is tried at 500000, 460000, 420000, 380000, 340000 and
                        // 300000, both towards the target and around the present angle.
                        oTry(toTarget[k], gRoundUm(g * static_cast<double>(targetMax[k])));
                        oTry(fromCurrent[k], gRoundUm(g * static_cast<double>(currentMax[k])));
                    }
                }
                // The last trials step outward from the present distance: at 200000 with a push of
                // 120000 the radius is 320000, or the ray's reach if that is smaller.
                const std::int64_t r0 = gRoundUm(gCenterDistMm(r) * 1000.0);
                for (std::size_t k = 0; k < kScatterDeg.size(); ++k)
                    oTry(toTarget[k], std::min(r0 + push, targetMax[k]));
            }
            rects[static_cast<std::size_t>(i)] = best;
        }
    }
}

// Runs up to twelve rounds, moving the rectangles with most influence on the centre of gravity
// first. Fit radius and mass are taken once, since the rounds change positions alone.
void oLayoutRefineBalance(Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm) {
    if (spiderRadiusUm < 1 || rects.size() < 2) return;
    const std::size_t n = rects.size();
    std::vector<std::int64_t> fit(n);
    std::vector<double> mass(n);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        fit[i] = gRectFitRadiusUm(rects[i], molds, arm, spiderRadiusUm);
        mass[i] = gRectMass(rects[i], molds);
        total += mass[i];
    }
    // Without mass there is no centre of gravity to correct, and the mass share below would divide
    // by zero.
    if (total <= 0) return;
    for (int iteration = 0; iteration < 12; ++iteration) {
        double gx = 0;
        double gy = 0;
        const double offset = gCenterOfGravityOffsetMm(rects, molds, gx, gy);
        // An offset of 4 mm or less is accepted as balanced.
        if (offset <= 4.0) return;
        std::vector<double> leverage(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double pull = mass[i] * (static_cast<double>(rects[i].xUm) / 1000.0 * gx +
                                           static_cast<double>(rects[i].yUm) / 1000.0 * gy);
            // Ranks by the moment on the heavy side plus a smaller term for heavy rectangles near
            // the centre. Mass 10 at 200 mm along an offset of 6 mm gives 12000 + 20; on the
            // opposite side the first term is cut to 0 and 20 remains. The added 50 keeps the
            // divisor above zero at the centre.
            leverage[i] = std::max(pull, 0.0) + 500.0 * mass[i] / (gCenterDistMm(rects[i]) + 50.0);
        }
        // Points away from the heavy side. Scaling by 1000 before rounding keeps the direction of
        // offsets of a few millimetres.
        const double theta = gAngleRad(gRoundUm(-1000.0 * gx), gRoundUm(-1000.0 * gy));
        bool qMoved = false;
        for (int i : gOrder(n, [&](int a, int b) { return leverage[a] > leverage[b]; })) {
            if (qPackDeadlinePassed()) return;
            const auto ui = static_cast<std::size_t>(i);
            const TqFootprintRect r = rects[ui];
            const double c = gAngleRad(r.xUm, r.yUm);
            const double g0 = gNearestCenterGapMm(rects, i, r);
            const double d0 = gCenterDistMm(r);
            const std::int64_t r0 = gRoundUm(d0 * 1000.0);
            const double q = mass[ui] / total;
            double nx = 0;
            double ny = 0;
            // Read again for each rectangle, because earlier ones may have moved in this round.
            gCenterOfGravityOffsetMm(rects, molds, nx, ny);
            TqFootprintRect best = r;
            double bestScore = 0;
            double bestPredicted = offset;
            if (fit[ui] < 1) continue;
            for (double base : {c, theta}) {
                for (double deg : kBalanceDeg) {
                    const TqRay ray = gRay(base + deg * kDeg);
                    const std::int64_t rmax = gRayMaxUm(r, ray, fit[ui]);
                    const std::int64_t s = std::min(rmax, r0);
                    for (std::int64_t delta : kBalanceOffsetsUm) {
                        // Holds the radius between 0 and the ray's reach. From 100000 with a reach
                        // of 130000, an offset of 60000 gives 130000 and -120000 gives 0.
                        const std::int64_t rho = std::max<std::int64_t>(std::min(s + delta, rmax), 0);
                        const TqFootprintRect trial = gRectOnRay(r, ray, rho);
                        const double dx = static_cast<double>(trial.xUm - r.xUm) / 1000.0;
                        const double dy = static_cast<double>(trial.yUm - r.yUm) / 1000.0;
                        // Predicts the new centre of gravity without recomputing it: a rectangle
                        // with a quarter of the mass that moves 80 mm shifts it by 20 mm.
                        const double predicted = std::hypot(nx + q * dx, ny + q * dy);
                        const double gain = offset - predicted;
                        // This cheap test comes before the feasibility check, which has to look at
                        // the other rectangles.
                        if (gain <= 0.5) continue;
                        if (!qPlacedRectFeasible(trial, rects, fit[ui], arm, spiderRadiusUm, i)) continue;
                        // A later trial must improve the predicted offset by over 0.5 mm as well
                        // as the score, so a better gap alone cannot displace the best one.
                        if (!(predicted + 0.5 < bestPredicted)) continue;
                        const double g1 = gNearestCenterGapMm(rects, i, trial);
                        const double d1 = gCenterDistMm(trial);
                        // Lost gap, lost distance from the centre and travel are charged against
                        // the gain, but added gap or distance earns nothing. A gain of 3 mm with 8
                        // mm less gap, 20 mm less distance and 50 mm of travel scores 30 - 12 - 10
                        // - 2 = 6.
                        const double score = 10.0 * gain - 1.5 * std::max(g0 - g1, 0.0) - 0.5 * std::max(d0 - d1, 0.0) -
                                             0.04 * std::sqrt(dx * dx + dy * dy);
                        if (!(score > bestScore + 0.1)) continue;
                        best = trial;
                        bestScore = score;
                        bestPredicted = predicted;
                    }
                }
            }
            // True only when a trial was accepted, because bestPredicted starts at offset.
            if (bestPredicted + 0.5 < offset) {
                rects[ui] = best;
                qMoved = true;
            }
        }
        if (!qMoved) return;
    }
}

// Runs up to four rounds, tightest gap first, turning rectangles aside and outward while limiting
// the harm to balance.
void oLayoutRefineSeparate(Rects& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                           std::int64_t spiderRadiusUm) {
    if (spiderRadiusUm < 1 || rects.size() < 2) return;
    const std::size_t n = rects.size();
    for (int iteration = 0; iteration < 4; ++iteration) {
        const double d0Offset = gOffsetMm(rects, molds);
        // The allowance is counted from the start of each round, so four rounds may together add
        // up to 20 mm of offset.
        const double limit = d0Offset + 5.0;
        std::vector<double> gaps(n);
        for (std::size_t i = 0; i < n; ++i) gaps[i] = gNearestCenterGapMm(rects, static_cast<int>(i), rects[i]);
        bool qMoved = false;
        for (int i : gOrder(n, [&](int a, int b) { return gaps[a] < gaps[b]; })) {
            if (qPackDeadlinePassed()) return;
            const auto ui = static_cast<std::size_t>(i);
            const TqFootprintRect r = rects[ui];
            const std::int64_t f = gRectFitRadiusUm(r, molds, arm, spiderRadiusUm);
            const double g0 = gNearestCenterGapMm(rects, i, r);
            const double c = gAngleRad(r.xUm, r.yUm);
            const std::int64_t r0 = gRoundUm(gCenterDistMm(r) * 1000.0);
            TqFootprintRect best = r;
            double bestScore = 0;
            if (f >= 1) {
                for (double deg : kSeparateDeg) {
                    const TqRay ray = gRay(c + deg * kDeg);
                    const std::int64_t rmax = gRayMaxUm(r, ray, f);
                    for (std::int64_t step : kSeparateStepsUm) {
                        // From 150000 with a reach of 180000, the four steps give 150000 and then
                        // 180000 three times. A reach below the present distance pulls the
                        // rectangle inward.
                        const TqFootprintRect trial = gRectOnRay(r, ray, std::min(r0 + step, rmax));
                        if (!qPlacedRectFeasible(trial, rects, f, arm, spiderRadiusUm, i)) continue;
                        // The trial is put in the list just long enough to measure the true
                        // offset. The original must be back before any exit from this step, since
                        // the gap and later feasibility tests read the same list.
                        rects[ui] = trial;
                        const double d1Offset = gOffsetMm(rects, molds);
                        rects[ui] = r;
                        if (d1Offset > limit) continue;
                        const double g1 = gNearestCenterGapMm(rects, i, trial);
                        const double d1 = gCenterDistMm(trial);
                        // A gap wider by 10 mm, 40 mm more distance and 2 mm more offset score 10
                        // + 4.8 - 0.7 = 14.1. A smaller offset earns nothing.
                        const double score = (g1 - g0) + 0.12 * (d1 - static_cast<double>(r0) / 1000.0) -
                                             0.35 * std::max(d1Offset - d0Offset, 0.0);
                        // The first accepted trial must score above 6, and after one of 14.1 the
                        // next needs more than 20.1, so small gains cause no movement.
                        if (score > bestScore + 6.0) {
                            best = trial;
                            bestScore = score;
                        }
                    }
                }
            }
            if (bestScore > 0) {
                rects[ui] = best;
                qMoved = true;
            }
        }
        // A round without a move would repeat itself unchanged, so the pass ends here.
        if (!qMoved) return;
    }
}

}  // namespace tqlayout
