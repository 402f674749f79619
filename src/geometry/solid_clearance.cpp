/*
 * Decides whether two placed solids keep a minimum gap by testing pairs of their convex parts.
 * gTqAnalyticSolidsClear turns away bad input, settles far-apart triangle pairs by integer boxes
 * where a non-convex solid is involved, and gives the remaining pairs to gRunPair. That hands the
 * shared distance iteration two callbacks, one for support points of the difference A - B and one
 * for a lower bound along a direction, and the iteration calls qTqAnalyticSimplexClosestPoint to
 * shrink its simplex. Plain doubles choose directions, weights and points; the interval values
 * computed beside them carry the proof.
 */
#include "geometry/solid_clearance.h"

#include <vector>

namespace zarncli {
namespace {

struct TqVec {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

TqVec gSub(const TqVec& a, const TqVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double gDot(const TqVec& a, const TqVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TqVec gCross(const TqVec& a, const TqVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
TqVec gPoint(const TqAnalyticSupportPoint& p) { return {p.x, p.y, p.z}; }

// Zero passes because a clamped edge produces it. A negative, infinite or NaN weight fails; a
// negative one means that the projection of the origin lies outside the face being tried.
bool qWeightUsable(double w) { return w == 0.0 || (w > 0.0 && std::isfinite(w)); }

// A weighting of simplex points (indices and weights) that the closest-point search tries.
struct TqCandidate {
    std::uint32_t count = 0;
    std::uint32_t index[4] = {0, 0, 0, 0};
    double weight[4] = {0.0, 0.0, 0.0, 0.0};
};

// The shortest candidate so far; until qAny is set, the other fields hold no result.
struct TqBest {
    bool qAny = false;
    double lengthSq = 0.0;
    TqVec point;
    TqCandidate candidate;
};

// Forms the weighted point of one candidate and keeps it if it is strictly nearer the origin than
// the best so far, so on a tie the candidate tried first stays. One unusable weight drops the
// whole candidate, which is how projections outside a face are discarded.
void oTry(const TqAnalyticSimplex& s, const TqCandidate& c, TqBest& best) {
    double sum = 0.0;
    for (std::uint32_t i = 0; i < c.count; ++i) {
        if (!qWeightUsable(c.weight[i])) return;
        sum += c.weight[i];
    }
    if (!(sum > 0.0) || !std::isfinite(sum)) return;
    TqVec p;
    for (std::uint32_t i = 0; i < c.count; ++i) {
        const TqAnalyticSupportPoint& q = s.points[c.index[i]];
        p.x += c.weight[i] * q.x;
        p.y += c.weight[i] * q.y;
        p.z += c.weight[i] * q.z;
    }
    // Rounded weights need not add up to exactly 1, so dividing by their sum keeps the point on
    // the hull.
    p = {p.x / sum, p.y / sum, p.z / sum};
    const double l = gDot(p, p);
    if (!best.qAny || l < best.lengthSq) {
        best.qAny = true;
        best.lengthSq = l;
        best.point = p;
        best.candidate = c;
    }
}

void oTryEdge(const TqAnalyticSimplex& s, std::uint32_t i, std::uint32_t j, TqBest& best) {
    const TqVec pi = gPoint(s.points[i]);
    const TqVec e = gSub(gPoint(s.points[j]), pi);
    const double l = gDot(e, e);
    // Coincident end points leave no line to project on, and both are tried as single vertices
    // anyway. The negated form also turns away NaN.
    if (!(l > 0.0)) return;
    // Projects the origin on the line and clamps to the segment. With pi = (3,4,0) and pj =
    // (-1,4,0), e = (-4,0,0), l = 16 and t = 12/16 = 0.75, which gives the point (0,4,0). A
    // clamped t leaves one end with weight 0, and that end is later dropped from the simplex.
    double t = -gDot(pi, e) / l;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    oTry(s, {2, {i, j, 0, 0}, {1.0 - t, t, 0.0, 0.0}}, best);
}

// Projects the origin on the triangle's plane by solving the two normal equations for the weights
// of j and k. If the projection falls outside, a weight turns negative and oTry rejects it; the
// nearest point is then on an edge, which is tried separately.
void oTryTriangle(const TqAnalyticSimplex& s, std::uint32_t i, std::uint32_t j, std::uint32_t k, TqBest& best) {
    const TqVec pi = gPoint(s.points[i]);
    const TqVec e1 = gSub(gPoint(s.points[j]), pi);
    const TqVec e2 = gSub(gPoint(s.points[k]), pi);
    const TqVec n = gCross(e1, e2);
    // The squared length of the normal equals the determinant of the normal equations,
    // (e1.e1)(e2.e2) - (e1.e2)^2, so it serves as the divisor below and is zero for collinear
    // points.
    const double nn = gDot(n, n);
    if (!(nn > 0.0)) return;
    const double e1e2 = gDot(e1, e2);
    const double e2p = gDot(e2, pi);
    const double e1p = gDot(e1, pi);
    const double sj = (e1e2 * e2p - gDot(e2, e2) * e1p) / nn;
    const double sk = (e1p * e1e2 - gDot(e1, e1) * e2p) / nn;
    oTry(s, {3, {i, j, k, 0}, {1.0 - sj - sk, sj, sk, 0.0}}, best);
}

// All four weights are non-negative when the origin lies inside the tetrahedron, and the weighted
// point is then zero up to rounding. Outside it a weight is negative and the faces supply the
// answer.
void oTryTetrahedron(const TqAnalyticSimplex& s, TqBest& best) {
    const TqVec p0 = gPoint(s.points[0]);
    const TqVec a = gSub(gPoint(s.points[1]), p0);
    const TqVec b = gSub(gPoint(s.points[2]), p0);
    const TqVec c = gSub(gPoint(s.points[3]), p0);
    const double det = gDot(a, gCross(b, c));
    // A flat tetrahedron has no unique weights, and its faces already cover it. A NaN determinant
    // gets past this test but yields weights that oTry refuses.
    if (det == 0.0) return;
    // Cramer's rule for l1 a + l2 b + l3 c = -p0.
    const TqVec r{-p0.x, -p0.y, -p0.z};
    const double l1 = gDot(r, gCross(b, c)) / det;
    const double l2 = gDot(a, gCross(r, c)) / det;
    const double l3 = gDot(a, gCross(b, r)) / det;
    oTry(s, {4, {0, 1, 2, 3}, {1.0 - l1 - l2 - l3, l1, l2, l3}}, best);
}

}  // namespace

// Tries every vertex, edge, triangle and the tetrahedron, 15 candidates for four points, and keeps
// the shortest. The arguments stay untouched on a false return, except when the final box check
// fails: by then the simplex, v and vBox have been overwritten.
bool qTqAnalyticSimplexClosestPoint(TqAnalyticSimplex& simplex, double& vx, double& vy, double& vz,
                                    TqIntervalBox3& vBox) {
    const std::uint32_t k = simplex.count;
    if (k < 1 || k > 4) return false;
    TqBest best;
    for (std::uint32_t i = 0; i < k; ++i) {
        oTry(simplex, {1, {i, 0, 0, 0}, {1.0, 0.0, 0.0, 0.0}}, best);
        for (std::uint32_t j = i + 1; j < k; ++j) {
            oTryEdge(simplex, i, j, best);
            for (std::uint32_t m = j + 1; m < k; ++m) oTryTriangle(simplex, i, j, m, best);
        }
    }
    if (k == 4) oTryTetrahedron(simplex, best);
    if (!best.qAny) return false;
    // The exact convex combination of the exact points, divided by the certified weight sum.
    TqAnalyticSimplex reduced;
    TqIntervalBox3 sum;
    TqInterval weightSum;
    for (std::uint32_t n = 0; n < best.candidate.count; ++n) {
        const double w = best.candidate.weight[n];
        // Points of weight zero do not carry the result. Dropping them frees places for the next
        // support point; the distance iteration gives up on a simplex that still holds four.
        if (!(w > 0.0)) continue;
        const TqAnalyticSupportPoint& p = simplex.points[best.candidate.index[n]];
        const TqIntervalBox3 term = gTqIntervalScaleBox3({w, w}, p.box);
        // The first term starts both sums, so the result does not rest on the default value of an
        // interval.
        if (reduced.count == 0) {
            sum = term;
            weightSum = {w, w};
        } else {
            sum = gTqIntervalBox3(gTqIntervalAdd(gTqIntervalX(sum), gTqIntervalX(term)),
                                  gTqIntervalAdd(gTqIntervalY(sum), gTqIntervalY(term)),
                                  gTqIntervalAdd(gTqIntervalZ(sum), gTqIntervalZ(term)));
            weightSum = gTqIntervalAdd(weightSum, {w, w});
        }
        reduced.points[reduced.count++] = p;
    }
    if (reduced.count == 0) return false;
    simplex = reduced;
    vx = best.point.x;
    vy = best.point.y;
    vz = best.point.z;
    // Repeats the division of oTry in intervals. Since the weights are not negative, the exact
    // quotient is a point of the hull even if rounding made it slightly other than the nearest
    // one, so its length may be used to prove Blocked.
    vBox = gTqIntervalScaleBox3(gTqIntervalQuotient(1.0, weightSum), sum);
    return qTqIntervalBox3Valid(vBox);
}

bool qTqAnalyticPlacedPartSupportPoint(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, double dx,
                                       double dy, double dz, TqAnalyticSupportPoint& out) {
    TqCertifiedAngleTrig trig;
    // The heading must have usable trigonometry even for a sphere, which does not use it.
    if (part.descriptor == nullptr || !qTqAnalyticHeadingTrig(solid.headingMilliDeg, trig)) return false;
    const double px = static_cast<double>(solid.xUm2);
    const double pz = static_cast<double>(solid.zUm2);
    TqAnalyticSupportPoint local;
    if (part.descriptor->kind == TqAnalyticShapeKind::sphere) {
        // A sphere is not turned.
        if (!qTqAnalyticLocalPartSupportPoint(part, dx, dy, dz, local)) return false;
        out.x = local.x + px;
        out.y = local.y;
        out.z = local.z + pz;
        out.box = gTqIntervalBox3(gTqIntervalAdd(gTqIntervalX(local.box), {px, px}), gTqIntervalY(local.box),
                                  gTqIntervalAdd(gTqIntervalZ(local.box), {pz, pz}));
        return qTqIntervalBox3Valid(out.box);
    }
    const double c = trig.cos;
    const double s = trig.sin;
    // The direction is turned back into the part's own frame, the support point found there, and
    // the point turned forward again below. With cos 0 and sin 1, direction (1,0,0) becomes
    // (0,0,1), and a local point (0,0,5) lands at x = px + 5, z = pz. The signs of both rotations
    // must stay opposite.
    if (!qTqAnalyticLocalPartSupportPoint(part, dx * c - dz * s, dy, dx * s + dz * c, local)) return false;
    out.x = px + local.x * c + local.z * s;
    out.y = local.y;
    out.z = pz - local.x * s + local.z * c;
    // The nominal sine and cosine serve for the plain coordinates; the box uses their lower and
    // upper bounds so that the error of the angle functions is included.
    const TqInterval cosI{trig.cosLo, trig.cosHi};
    const TqInterval sinI{trig.sinLo, trig.sinHi};
    const TqInterval lx = gTqIntervalX(local.box);
    const TqInterval lz = gTqIntervalZ(local.box);
    const TqInterval sx = gTqIntervalAdd(gTqIntervalAdd(gTqIntervalMul(cosI, lx), gTqIntervalMul(sinI, lz)), {px, px});
    const TqInterval sz =
        gTqIntervalAdd(gTqIntervalAdd(gTqIntervalMul(gTqIntervalNeg(sinI), lx), gTqIntervalMul(cosI, lz)), {pz, pz});
    out.box = gTqIntervalBox3(sx, gTqIntervalY(local.box), sz);
    return qTqIntervalBox3Valid(out.box);
}

// The farthest point of A - B along -v is A's farthest point along -v minus B's farthest point
// along v, hence the opposite signs. On failure, out is left as it was.
bool qTqAnalyticPairSupportPoint(const TqAnalyticPairContext& pair, double vx, double vy, double vz,
                                 TqAnalyticSupportPoint& out) {
    TqAnalyticSupportPoint pa;
    TqAnalyticSupportPoint pb;
    if (pair.solidA == nullptr || pair.solidB == nullptr ||
        !qTqAnalyticPlacedPartSupportPoint(pair.partA, *pair.solidA, -vx, -vy, -vz, pa) ||
        !qTqAnalyticPlacedPartSupportPoint(pair.partB, *pair.solidB, vx, vy, vz, pb)) {
        return false;
    }
    out.x = pa.x - pb.x;
    out.y = pa.y - pb.y;
    out.z = pa.z - pb.z;
    out.box = gTqIntervalBox3(gTqIntervalSub(gTqIntervalX(pa.box), gTqIntervalX(pb.box)),
                              gTqIntervalSub(gTqIntervalY(pa.box), gTqIntervalY(pb.box)),
                              gTqIntervalSub(gTqIntervalZ(pa.box), gTqIntervalZ(pb.box)));
    return true;
}

namespace {

// Reads the descriptor without a null test, so it is called after both solids have passed
// qTqAnalyticPlacedSolidValid.
bool qNonConvexApex(const TqAnalyticPlacedSolid& s) {
    return s.descriptor->kind == TqAnalyticShapeKind::apexShape && !s.descriptor->qApexConvex;
}

bool qBoxInside(const TqAnalyticBoxUm2& inner, const TqAnalyticBoxUm2& outer) {
    return outer.minX <= inner.minX && outer.minY <= inner.minY && outer.minZ <= inner.minZ &&
           inner.maxX <= outer.maxX && inner.maxY <= outer.maxY && inner.maxZ <= outer.maxZ;
}

// Replaces the caller's counters instead of adding to them; a call rejected before the pair loop
// reports zeros.
TqAnalyticClearOutcome gFinish(TqAnalyticClearOutcome outcome, const TqAnalyticConvexDistanceStats& work,
                               TqAnalyticConvexDistanceStats* stats) {
    if (stats != nullptr) *stats = work;
    return outcome;
}

TqAnalyticRunResult gRunPair(const TqAnalyticPairContext& pair, std::int64_t gapUm2,
                             TqAnalyticConvexDistanceStats& work) {
    // The offset between the positions is just a first search direction. Equal positions give a
    // zero vector, which the iteration replaces by the x axis.
    const double dx = static_cast<double>(pair.solidA->xUm2 - pair.solidB->xUm2);
    const double dz = static_cast<double>(pair.solidA->zUm2 - pair.solidB->zUm2);
    auto support = [&](double vx, double vy, double vz, TqAnalyticSupportPoint& out) {
        return qTqAnalyticPairSupportPoint(pair, vx, vy, vz, out);
    };
    auto separation = [&](double vx, double vy, double vz, double& s) {
        TqInterval sa;
        TqInterval sb;
        if (!qTqAnalyticPlacedPartSupport(pair.partA, *pair.solidA, -vx, -vy, -vz, sa) ||
            !qTqAnalyticPlacedPartSupport(pair.partB, *pair.solidB, vx, vy, vz, sb)) {
            return false;
        }
        // The minimum of v.(a - b) is -support(A, -v) - support(B, v), so upper bounds of the
        // supports give a lower bound, and the step down covers the rounding of the subtraction.
        // With A on x 10..12, B on 0..3 and v = (1,0,0), this is 10 - 3 = 7, just under.
        s = gTqStepDown(-sa.hi - sb.hi);
        return true;
    };
    return gTqAnalyticConvexDistanceRun(dx, 0.0, dz, gapUm2, work, support, separation);
}

}  // namespace

// Separation of two integer boxes: squared length of the per-axis gaps (0 where they overlap).
std::uint64_t gTqAnalyticBoxSeparationSq(const TqAnalyticBoxUm2& a, const TqAnalyticBoxUm2& b) {
    // Touching or overlapping ranges give 0. Ranges 0..10 and 15..20 give a gap of 5, thus 25;
    // with a gap of 12 on another axis the sum is 169.
    auto axis = [](std::int64_t aMin, std::int64_t aMax, std::int64_t bMin, std::int64_t bMax) -> std::uint64_t {
        std::int64_t s = 0;
        if (aMin - bMax > 0) {
            s = aMin - bMax;
        } else if (bMin - aMax > 0) {
            s = bMin - aMax;
        }
        return static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(s);
    };
    return axis(a.minX, a.maxX, b.minX, b.maxX) + axis(a.minY, a.maxY, b.minY, b.maxY) +
           axis(a.minZ, a.maxZ, b.minZ, b.maxZ);
}

bool qTqAnalyticBoxesKeepGap(const TqAnalyticBoxUm2& a, const TqAnalyticBoxUm2& b, std::int64_t gapUm2) {
    const std::uint64_t d = gTqAnalyticBoxSeparationSq(a, b);
    const std::uint64_t g = static_cast<std::uint64_t>(gapUm2);
    // At gap 0, touching boxes prove nothing, so the distance must be non-zero; for a positive
    // gap, equality is enough, as with a distance of 5 against a gap of 5.
    return gapUm2 == 0 ? d != 0 : d >= g * g;
}

TqAnalyticClearOutcome gTqAnalyticSolidsClear(const TqAnalyticPlacedSolid& a, const TqAnalyticPlacedSolid& b,
                                              std::int64_t gapUm2, TqAnalyticConvexDistanceStats* stats) {
    const TqAnalyticConvexDistanceStats none;
    if (gapUm2 < 0 || gapUm2 > kTqAnalyticGapLimitUm2 || !qTqAnalyticPlacedSolidValid(a) ||
        !qTqAnalyticPlacedSolidValid(b)) {
        return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
    }
    // Boundary triangles cannot see a solid lying wholly inside a non-convex apexShape.
    const bool qGuard = qNonConvexApex(a) || qNonConvexApex(b);
    if (qGuard) {
        TqAnalyticBoxUm2 boundsA;
        TqAnalyticBoxUm2 boundsB;
        if (!qTqAnalyticPlacedSolidBounds(a, boundsA) || !qTqAnalyticPlacedSolidBounds(b, boundsB) ||
            (qNonConvexApex(a) && qBoxInside(boundsB, boundsA)) ||
            (qNonConvexApex(b) && qBoxInside(boundsA, boundsB))) {
            return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
        }
    }
    const std::uint64_t nA = gTqAnalyticPartCount(*a.descriptor);
    const std::uint64_t nB = gTqAnalyticPartCount(*b.descriptor);
    if (nA == 0 || nB == 0) return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
    // Part boxes only when boundary triangles are involved: they settle far-apart pairs of
    // triangles without a run. This is the only allocation of the test.
    std::vector<TqAnalyticBoxUm2> boxesA;
    std::vector<TqAnalyticBoxUm2> boxesB;
    if (qGuard) {
        boxesA.resize(nA);
        boxesB.resize(nB);
        for (std::uint64_t i = 0; i < nA; ++i) {
            if (!qTqAnalyticPlacedPartBounds({a.descriptor, i}, a, boxesA[i])) {
                return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
            }
        }
        for (std::uint64_t j = 0; j < nB; ++j) {
            if (!qTqAnalyticPlacedPartBounds({b.descriptor, j}, b, boxesB[j])) {
                return gFinish(TqAnalyticClearOutcome::Inconclusive, none, stats);
            }
        }
    }
    TqAnalyticConvexDistanceStats work;
    // One unproved pair rules out Clear, but the loop goes on because a later pair may still prove
    // Blocked. At gap 0 the iteration cannot report Blocked, so overlapping solids end as
    // Inconclusive.
    bool qAllClear = true;
    for (std::uint64_t i = 0; i < nA; ++i) {
        for (std::uint64_t j = 0; j < nB; ++j) {
            if (qGuard && qTqAnalyticBoxesKeepGap(boxesA[i], boxesB[j], gapUm2)) {
                ++work.boxSeparatedPairs;
                continue;
            }
            const TqAnalyticPairContext pair{{a.descriptor, i}, {b.descriptor, j}, &a, &b};
            const TqAnalyticRunResult r = gRunPair(pair, gapUm2, work);
            if (r == TqAnalyticRunResult::Blocked) return gFinish(TqAnalyticClearOutcome::Blocked, work, stats);
            if (r == TqAnalyticRunResult::NotProved) qAllClear = false;
        }
    }
    return gFinish(qAllClear ? TqAnalyticClearOutcome::Clear : TqAnalyticClearOutcome::Inconclusive, work, stats);
}

}  // namespace zarncli
