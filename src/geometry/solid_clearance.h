#pragma once
// Clearance of two placed analytic solids: every pair of convex parts is decided by a
// Gilbert-Johnson-Keerthi distance iteration on the difference of the two parts, driven by
// certified supports. A pair ends early on a separating direction whose certified gap reaches
// the minimum (clear) or on a point of the difference whose certified length is below it
// (blocked); anything else is not proved and the answer is Inconclusive.
#include <array>
#include <cmath>
#include <cstdint>

#include "geometry/analytic_interval.h"
#include "geometry/analytic_support.h"
#include "geometry/footprint_clearance.h"
#include "geometry/placed_solid.h"

namespace zarncli {

// Work counters; they wrap silently at 2^32.
struct TqAnalyticConvexDistanceStats {
    std::uint32_t distanceRuns = 0;        // runs started (pairs not decided by their boxes)
    std::uint32_t boxSeparatedPairs = 0;   // pairs proved clear by their integer boxes alone
    std::uint32_t iterations = 0;          // iterations of all runs together
    std::uint32_t iterationLimitRuns = 0;  // runs that used every iteration without a decision
};

// Up to four points of the difference of two parts.
struct TqAnalyticSimplex {
    std::array<TqAnalyticSupportPoint, 4> points;
    std::uint32_t count = 0;
};

// The two parts under test and their placed solids (not owned).
struct TqAnalyticPairContext {
    TqAnalyticPartRef partA;
    TqAnalyticPartRef partB;
    const TqAnalyticPlacedSolid* solidA = nullptr;
    const TqAnalyticPlacedSolid* solidB = nullptr;
};

inline constexpr int kTqAnalyticRunIterationLimit = 96;

TqAnalyticClearOutcome gTqAnalyticSolidsClear(const TqAnalyticPlacedSolid& a, const TqAnalyticPlacedSolid& b,
                                              std::int64_t gapUm2, TqAnalyticConvexDistanceStats* stats);

// A support point of one placed part for the nominal spider direction, with its certified box
// in the spider frame.
bool qTqAnalyticPlacedPartSupportPoint(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, double dx,
                                       double dy, double dz, TqAnalyticSupportPoint& out);

// Support point of A - B in the direction -v.
bool qTqAnalyticPairSupportPoint(const TqAnalyticPairContext& pair, double vx, double vy, double vz,
                                 TqAnalyticSupportPoint& out);

// The point of the simplex's hull nearest the origin (v), its certified box, and the simplex
// reduced to the points that carry it.
bool qTqAnalyticSimplexClosestPoint(TqAnalyticSimplex& simplex, double& vx, double& vy, double& vz,
                                    TqIntervalBox3& vBox);

// Squared length of the per-axis separations of two integer boxes (0 on an axis where they
// overlap), and whether that proves the gap: D != 0 for gap 0, else D >= gap^2.
std::uint64_t gTqAnalyticBoxSeparationSq(const TqAnalyticBoxUm2& a, const TqAnalyticBoxUm2& b);
bool qTqAnalyticBoxesKeepGap(const TqAnalyticBoxUm2& a, const TqAnalyticBoxUm2& b, std::int64_t gapUm2);

// Outcome of one distance run.
enum class TqAnalyticRunResult { Clear, Blocked, NotProved };

// One distance run on a convex difference. support(vx, vy, vz, out) gives the support point of
// the difference in the direction -v; separation(vx, vy, vz, s) gives a certified lower bound s
// of min over the difference of v.w (false when it cannot be formed). Shared by the
// solid-to-solid and solid-to-box tests; everything lives on the caller's stack.
template <class Support, class Separation>
TqAnalyticRunResult gTqAnalyticConvexDistanceRun(double dx, double dy, double dz, std::int64_t gapUm2,
                                                 TqAnalyticConvexDistanceStats& stats, Support&& support,
                                                 Separation&& separation) {
    if (dx * dx + dy * dy + dz * dz == 0.0) {
        dx = 1.0;
        dy = 0.0;
        dz = 0.0;
    }
    TqAnalyticSimplex simplex;
    ++stats.distanceRuns;
    if (!support(dx, dy, dz, simplex.points[0])) return TqAnalyticRunResult::NotProved;
    simplex.count = 1;
    double vx = simplex.points[0].x;
    double vy = simplex.points[0].y;
    double vz = simplex.points[0].z;
    TqIntervalBox3 vBox = simplex.points[0].box;
    const double gap = static_cast<double>(gapUm2);
    for (int iteration = 0; iteration < kTqAnalyticRunIterationLimit; ++iteration) {
        ++stats.iterations;
        const double u = qTqIntervalBox3Valid(vBox) ? gTqIntervalNorm3(vBox).hi : INFINITY;
        // A point of the difference closer than the gap; at gap 0 this can never hold.
        if (std::isfinite(u) && u < gap) return TqAnalyticRunResult::Blocked;
        const double vv = vx * vx + vy * vy + vz * vz;
        if (!(vv > 0.0) || std::isinf(std::sqrt(vv))) return TqAnalyticRunResult::NotProved;
        double s = 0.0;
        if (!separation(vx, vy, vz, s)) return TqAnalyticRunResult::NotProved;
        const TqInterval n = gTqIntervalNorm3(gTqIntervalBox3Point(vx, vy, vz));
        if (s > 0.0 && n.hi > 0.0) {
            const double lower = gTqStepDown(s / n.hi);
            if ((gapUm2 == 0 && lower > 0.0) || (gapUm2 > 0 && lower >= gap)) return TqAnalyticRunResult::Clear;
        }
        TqAnalyticSupportPoint w;
        if (!support(vx, vy, vz, w)) return TqAnalyticRunResult::NotProved;
        if (simplex.count == 4) return TqAnalyticRunResult::NotProved;
        for (std::uint32_t i = 0; i < simplex.count; ++i) {
            const TqAnalyticSupportPoint& p = simplex.points[i];
            const double ex = w.x - p.x;
            const double ey = w.y - p.y;
            const double ez = w.z - p.z;
            if (ex * ex + ey * ey + ez * ez == 0.0) return TqAnalyticRunResult::NotProved;  // no progress
        }
        simplex.points[simplex.count++] = w;
        if (!qTqAnalyticSimplexClosestPoint(simplex, vx, vy, vz, vBox)) return TqAnalyticRunResult::NotProved;
    }
    ++stats.iterationLimitRuns;
    return TqAnalyticRunResult::NotProved;
}

}  // namespace zarncli
