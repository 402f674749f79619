/*
 * Decides whether a placed analytic solid keeps a gap from an axis-aligned box by running a convex
 * distance iteration for each part of the solid. The iteration works on differences, solid point
 * minus box point, and is fed by two callbacks: one yields a support point of that difference, the
 * other a lower bound of the separation along a direction. One blocked part settles the answer, an
 * unproved part rules out Clear, and unusable input gives Inconclusive. Work counters are shared
 * by all parts of a call.
 */
#include "geometry/box_clearance.h"

#include <vector>

#include "foundation/micrometres.h"

namespace zarncli {
namespace {


// Converts before subtracting, so the integer sum lo + hi, which could overflow, is never formed
// and halves are kept: -3 and 4 give 0.5.
double gCentre(std::int64_t lo, std::int64_t hi) { return gD(lo) + (gD(hi) - gD(lo)) * 0.5; }

// The box corner for a direction; a zero component takes the maximum.
void oCorner(const TqAnalyticBoxUm2& b, double vx, double vy, double vz, double& x, double& y, double& z) {
    // Picks the corner with the largest dot product: direction (1, 0, -2) gives maxX, maxY, minZ.
    // A zero component adds nothing to the product, so either side would be right there.
    x = gD(vx >= 0.0 ? b.maxX : b.minX);
    y = gD(vy >= 0.0 ? b.maxY : b.minY);
    z = gD(vz >= 0.0 ? b.maxZ : b.minZ);
}

TqAnalyticClearOutcome gFinish(TqAnalyticClearOutcome outcome, const TqAnalyticConvexDistanceStats& work,
                               TqAnalyticConvexDistanceStats* stats) {
    // Counters are written on every outcome when the caller asks for them; refused input reports
    // the default ones.
    if (stats != nullptr) *stats = work;
    return outcome;
}

TqAnalyticRunResult gRunPart(const TqAnalyticPartBoxContext& context, std::int64_t gapUm2,
                             TqAnalyticConvexDistanceStats& work) {
    const TqAnalyticPlacedSolid& solid = *context.solid;
    const TqAnalyticBoxUm2& box = context.box;
    const TqAnalyticBoxUm2& local = solid.descriptor->boundsUm2;
    // The starting direction runs from the box centre to the solid. In X and Z the placement is
    // the solid's centre, as the local frame is centred there; in Y the local base is at 0, so the
    // middle of the bounds is used.
    const double dx = gD(solid.xUm2) - gCentre(box.minX, box.maxX);
    const double dy = gCentre(local.minY, local.maxY) - gCentre(box.minY, box.maxY);
    const double dz = gD(solid.zUm2) - gCentre(box.minZ, box.maxZ);
    auto support = [&](double vx, double vy, double vz, TqAnalyticSupportPoint& out) {
        return qTqAnalyticPartBoxSupportPoint(context, vx, vy, vz, out);
    };
    // The least v.a over the part equals minus its support along -v, and the box contributes its
    // largest v.b. If the part starts at x = 10 and the box ends at x = 4, direction (1, 0, 0)
    // gives 10 - 4 = 6. Using both upper ends and stepping down keeps rounding from overstating
    // the separation.
    auto separation = [&](double vx, double vy, double vz, double& s) {
        TqInterval sa;
        if (!qTqAnalyticPlacedPartSupport(context.part, solid, -vx, -vy, -vz, sa)) return false;
        double cx, cy, cz;
        oCorner(box, vx, vy, vz, cx, cy, cz);
        const TqInterval sb = gTqIntervalDot3(gTqIntervalBox3Point(cx, cy, cz), gTqIntervalBox3Point(vx, vy, vz));
        if (!std::isfinite(sb.lo) || !std::isfinite(sb.hi)) return false;
        s = gTqStepDown(-sa.hi - sb.hi);
        return true;
    };
    return gTqAnalyticConvexDistanceRun(dx, dy, dz, gapUm2, work, support, separation);
}

}  // namespace

bool qTqAnalyticBoxUsable(const TqAnalyticBoxUm2& b) {
    // The strict comparisons refuse a box that is flat or inverted on some axis.
    return b.minX < b.maxX && b.minY < b.maxY && b.minZ < b.maxZ && qTqAnalyticCoordInRange(b.minX) &&
           qTqAnalyticCoordInRange(b.minY) && qTqAnalyticCoordInRange(b.minZ) && qTqAnalyticCoordInRange(b.maxX) &&
           qTqAnalyticCoordInRange(b.maxY) && qTqAnalyticCoordInRange(b.maxZ);
}

bool qTqAnalyticPartBoxSupportPoint(const TqAnalyticPartBoxContext& context, double vx, double vy, double vz,
                                    TqAnalyticSupportPoint& out) {
    // Takes the solid's support point along -v and the box corner along v; their difference is the
    // point of solid minus box that lies least far along v. On failure out is left untouched.
    TqAnalyticSupportPoint p;
    if (context.solid == nullptr || !qTqAnalyticBoxUsable(context.box) ||
        !qTqAnalyticPlacedPartSupportPoint(context.part, *context.solid, -vx, -vy, -vz, p)) {
        return false;
    }
    double cx, cy, cz;
    oCorner(context.box, vx, vy, vz, cx, cy, cz);
    out.x = p.x - cx;
    out.y = p.y - cy;
    out.z = p.z - cz;
    // Each lower end is stepped down and each upper end up after the subtraction, so that the box
    // still encloses the exact difference despite rounding.
    out.box = {gTqStepDown(p.box.xLo - cx), gTqStepUp(p.box.xHi - cx),   gTqStepDown(p.box.yLo - cy),
               gTqStepUp(p.box.yHi - cy),   gTqStepDown(p.box.zLo - cz), gTqStepUp(p.box.zHi - cz)};
    return true;
}

TqAnalyticClearOutcome gTqAnalyticSolidBoxClear(const TqAnalyticPlacedSolid& solid, const TqAnalyticBoxUm2& box,
                                                std::int64_t gapUm2, TqAnalyticConvexDistanceStats* stats) {
    const TqAnalyticConvexDistanceStats none;
    if (gapUm2 < 0 || gapUm2 > kTqAnalyticGapLimitUm2 || !qTqAnalyticPlacedSolidValid(solid) ||
        !qTqAnalyticBoxUsable(box)) {
        return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
    }
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    // Boundary triangles cannot see a box lying wholly inside a non-convex apexShape; a solid
    // inside the box needs no guard, since the box is solid and convex.
    const bool qTriangles = d.kind == TqAnalyticShapeKind::apexShape && !d.qApexConvex;
    if (qTriangles) {
        TqAnalyticBoxUm2 bounds;
        // Touching faces count as inside because the comparisons include equality. Bounds that
        // cannot be computed end in the same undecided result.
        if (!qTqAnalyticPlacedSolidBounds(solid, bounds) ||
            (bounds.minX <= box.minX && bounds.minY <= box.minY && bounds.minZ <= box.minZ && box.maxX <= bounds.maxX &&
             box.maxY <= bounds.maxY && box.maxZ <= bounds.maxZ)) {
            return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
        }
    }
    const std::uint64_t n = gTqAnalyticPartCount(d);
    if (n == 0) return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
    std::vector<TqAnalyticBoxUm2> partBoxes;
    // All part bounds are computed before the first run, so a failure here is reported before any
    // part could return Blocked.
    if (qTriangles) {
        partBoxes.resize(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            if (!qTqAnalyticPlacedPartBounds({&d, i}, solid, partBoxes[i])) {
                return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
            }
        }
    }
    TqAnalyticConvexDistanceStats work;
    bool qAllClear = true;
    for (std::uint64_t i = 0; i < n; ++i) {
        // A triangle whose own bounds already keep the gap counts as clear without a run, leaving
        // qAllClear as it is.
        if (qTriangles && qTqAnalyticBoxesKeepGap(partBoxes[i], box, gapUm2)) {
            ++work.boxSeparatedPairs;
            continue;
        }
        const TqAnalyticRunResult r = gRunPart({{&d, i}, &solid, box}, gapUm2, work);
        // An unproved part does not stop the loop, because a later part may still be blocked:
        // NotProved then Blocked gives Blocked, while NotProved with every other part clear gives
        // Inconclusive.
        if (r == TqAnalyticRunResult::Blocked) return gFinish(TqAnalyticClearOutcome::Blocked, work, stats);
        if (r == TqAnalyticRunResult::NotProved) qAllClear = false;
    }
    return gFinish(qAllClear ? TqAnalyticClearOutcome::Clear : TqAnalyticClearOutcome::Inconclusive, work, stats);
}

}  // namespace zarncli
