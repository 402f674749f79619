/*
 * Bounds how far a placed solid reaches from the vertical axis and from a point on that axis, then
 * compares the bounds with cylinder, sphere and lowest-height limits. The public tests pass
 * through one worker, which checks the placement and heading, lets a builder merge the extreme
 * elements of the solid's kind into the caller's result, and reports failure if an element cannot
 * be bracketed. The squared brackets then go to one decision function, which tells Clear, Blocked
 * and Inconclusive apart. The height test skips this path and compares exact integers taken from
 * the solid's bounds.
 */
#include "geometry/envelope_fit.h"

#include <cmath>
#include <variant>

#include "foundation/micrometres.h"
#include "geometry/analytic_support.h"

namespace zarncli {
namespace {


// Accumulates extreme elements into the reach, taking the larger ends separately.
struct TqReachBuilder {
    // The builder holds references only, so the solid and the result must outlive it, and merges
    // write straight into the caller's result.
    const TqAnalyticPlacedSolid& solid;
    std::int64_t centreY;
    TqAnalyticSolidReach& out;

    // Spider height of a local height, relative to the centre height: exact integers.
    double gRelativeHeight(std::int64_t localY) const {
        return gD(solid.baseYUm2 + localY * solid.verticalSign - centreY);
    }

    // The first element replaces the default intervals instead of being compared with them, so
    // qAny must be false when a build starts.
    void oMerge(const TqInterval& radialSq, const TqInterval& centreSq) {
        if (!out.qAny) {
            out.radialSq = radialSq;
            out.centreSq = centreSq;
            out.qAny = true;
            return;
        }
        // The two maxima may come from different elements, because the point farthest from the
        // axis need not be the one farthest from the centre.
        out.radialSq = gTqIntervalMax(out.radialSq, radialSq);
        out.centreSq = gTqIntervalMax(out.centreSq, centreSq);
    }

    // The height difference is an exact integer, so it enters as an interval of zero width; only
    // the turned x and z carry uncertainty.
    void oPoint(const TqInterval& x, const TqInterval& z, std::int64_t localY) {
        const TqInterval radial = gTqIntervalAdd(gTqIntervalSquare(x), gTqIntervalSquare(z));
        const double dy = gRelativeHeight(localY);
        oMerge(radial, gTqIntervalAdd(radial, gTqIntervalSquare({dy, dy})));
    }

    // A rim circle of radius r: centre (cx, cz) at relative height cy; axis n; for a laid rim
    // the horizontal in-plane direction u.
    bool qRim(const TqInterval& cx, const TqInterval& cz, double cy, const TqIntervalBox3& n, bool qLaid,
              const TqIntervalBox3& u, double r) {
        // Written as a negation so that NaN is refused along with radii below 1.
        if (!(r >= 1.0)) return false;
        TqInterval radial;
        if (!qLaid) {
            // Seen from above, an upright rim is a full circle, so its farthest point lies r
            // beyond its centre: centre (30, 40) with r = 10 gives 50 + 10 = 60, squared 3600.
            radial = gTqIntervalSquare(gTqIntervalAdd(gTqIntervalNorm2(cx, cz), {r, r}));
        } else {
            // Seen from above, a laid rim collapses to the segment from c - r*u to c + r*u.
            // Distance from the axis is convex along a segment, so the larger of the two ends is
            // the maximum.
            const TqIntervalBox3 ru = gTqIntervalScaleBox3({r, r}, u);
            const TqInterval x1 = gTqIntervalAdd(cx, gTqIntervalX(ru));
            const TqInterval z1 = gTqIntervalAdd(cz, gTqIntervalZ(ru));
            const TqInterval x2 = gTqIntervalSub(cx, gTqIntervalX(ru));
            const TqInterval z2 = gTqIntervalSub(cz, gTqIntervalZ(ru));
            radial = gTqIntervalMax(gTqIntervalAdd(gTqIntervalSquare(x1), gTqIntervalSquare(z1)),
                                    gTqIntervalAdd(gTqIntervalSquare(x2), gTqIntervalSquare(z2)));
        }
        // Splits the vector from the centre to the rim's middle into a part h along the axis n and
        // a part w in the rim's plane. The farthest rim point lies r beyond w in that plane, so
        // the squared distance is h^2 + (|w| + r)^2. With v = (3, 4, 0), n = (0, 1, 0) and r = 2
        // this is 16 + 25 = 41.
        const TqIntervalBox3 v = gTqIntervalBox3(cx, {cy, cy}, cz);
        const TqInterval h = gTqIntervalDot3(v, n);
        const TqIntervalBox3 hn = gTqIntervalScaleBox3(h, n);
        const TqIntervalBox3 w = gTqIntervalBox3(gTqIntervalSub(gTqIntervalX(v), gTqIntervalX(hn)),
                                                 gTqIntervalSub(gTqIntervalY(v), gTqIntervalY(hn)),
                                                 gTqIntervalSub(gTqIntervalZ(v), gTqIntervalZ(hn)));
        const TqInterval centre =
            gTqIntervalAdd(gTqIntervalSquare(h), gTqIntervalSquare(gTqIntervalAdd(gTqIntervalNorm3(w), {r, r})));
        // Both brackets are checked before the merge, so a refused rim leaves the running maxima
        // unchanged.
        if (!qTqIntervalValid(radial) || !qTqIntervalValid(centre)) return false;
        oMerge(radial, centre);
        return true;
    }

    // The sign of the axis does not alter the result, since h is squared and h*n keeps its value
    // when n flips. The empty u is not read for an upright rim.
    bool qUprightRim(std::int64_t localY, double r) {
        const double px = gD(solid.xUm2);
        const double pz = gD(solid.zUm2);
        const double s = gD(solid.verticalSign);
        return qRim({px, px}, {pz, pz}, gRelativeHeight(localY), gTqIntervalBox3Point(0.0, s, 0.0), false, {}, r);
    }

    // Places the rim centre localX along the turned axis. At a heading of 90 degrees n is (0, 0,
    // -1), so localX = 10 moves the centre to pz - 10. Negating the sine swaps its bounds, which
    // keeps the lower end first.
    bool qLaidRim(const TqCertifiedAngleTrig& t, double localX, std::int64_t localY, double r) {
        // The turned local X axis and the turned local Z axis.
        const TqIntervalBox3 n{t.cosLo, t.cosHi, 0.0, 0.0, -t.sinHi, -t.sinLo};
        const TqIntervalBox3 u{t.sinLo, t.sinHi, 0.0, 0.0, t.cosLo, t.cosHi};
        const double px = gD(solid.xUm2);
        const double pz = gD(solid.zUm2);
        const TqInterval cx = gTqIntervalAdd({px, px}, gTqIntervalScale(localX, gTqIntervalX(n)));
        const TqInterval cz = gTqIntervalAdd({pz, pz}, gTqIntervalScale(localX, gTqIntervalZ(n)));
        return qRim(cx, cz, gRelativeHeight(localY), n, true, u, r);
    }
};

// Turns the vertex about the solid's own origin first and adds the position afterwards; the other
// order would swing the position around the axis too.
bool qPlacedFootprintPoint(const TqAnalyticPlacedSolid& solid, std::uint64_t index, TqInterval& x, TqInterval& z) {
    if (!qTqAnalyticFootprintVertexAtHeading(*solid.descriptor, solid.headingMilliDeg, index, x, z)) return false;
    const double px = gD(solid.xUm2);
    const double pz = gD(solid.zUm2);
    x = gTqIntervalAdd(x, {px, px});
    z = gTqIntervalAdd(z, {pz, pz});
    return true;
}

// A false return can leave some elements already merged, so the caller must discard the reach.
bool qTakeInKind(TqReachBuilder& b, const TqCertifiedAngleTrig& t) {
    const TqAnalyticPlacedSolid& solid = b.solid;
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    switch (d.kind) {
        case TqAnalyticShapeKind::box:
        case TqAnalyticShapeKind::lPrism:
        case TqAnalyticShapeKind::triangularPrism:
        case TqAnalyticShapeKind::polygonPrism: {
            const std::optional<std::int64_t> top = gTqShapePrismTopUm2(d.definition);
            if (!top || d.footprintUm2.empty()) return false;
            for (std::uint64_t i = 0; i < d.footprintUm2.size(); ++i) {
                TqInterval x, z;
                if (!qPlacedFootprintPoint(solid, i, x, z)) return false;
                b.oPoint(x, z, 0);
                b.oPoint(x, z, *top);
            }
            return true;
        }
        // The height is chosen by the sign of the local x before turning, so the high side stays
        // with the same vertices at any heading. With highHeightUm 30 and lowHeightUm 10, a vertex
        // at x = -50 gets 60 and one at x = 50 gets 20.
        case TqAnalyticShapeKind::wedge: {
            const auto* w = std::get_if<TqWedgeDefinition>(&d.definition);
            if (w == nullptr || d.footprintUm2.empty()) return false;
            for (std::uint64_t i = 0; i < d.footprintUm2.size(); ++i) {
                TqInterval x, z;
                if (!qPlacedFootprintPoint(solid, i, x, z)) return false;
                b.oPoint(x, z, 0);
                b.oPoint(x, z, d.footprintUm2[i].x < 0 ? 2 * w->highHeightUm : 2 * w->lowHeightUm);
            }
            return true;
        }
        case TqAnalyticShapeKind::cylinder: {
            const auto* c = std::get_if<TqCylinderDefinition>(&d.definition);
            if (c == nullptr) return false;
            // Coordinates are in half-micrometres, so a diameter in micrometres is already the
            // radius in working units: 20 um across is a radius of 10 um, or 20 units. Likewise
            // the full axis length is twice axisLengthUm, and a laid solid's ends lie at plus and
            // minus axisLengthUm.
            const double r = gD(c->diameterUm);
            if (c->mount == TqShapeMount::upright) {
                return b.qUprightRim(0, r) && b.qUprightRim(2 * c->axisLengthUm, r);
            }
            if (c->mount != TqShapeMount::laidDown) return false;
            return b.qLaidRim(t, -gD(c->axisLengthUm), c->diameterUm, r) &&
                   b.qLaidRim(t, gD(c->axisLengthUm), c->diameterUm, r);
        }
        case TqAnalyticShapeKind::frustum: {
            const auto* f = std::get_if<TqFrustumDefinition>(&d.definition);
            if (f == nullptr) return false;
            const double rl = gD(f->largeDiameterUm);
            const double rs = gD(f->smallDiameterUm);
            if (f->mount == TqShapeMount::upright) {
                return b.qUprightRim(0, rl) && b.qUprightRim(2 * f->axisLengthUm, rs);
            }
            if (f->mount != TqShapeMount::laidDown) return false;
            // Both rims are centred at the height of the large radius, so the axis stays level and
            // the small end does not drop to the base.
            return b.qLaidRim(t, -gD(f->axisLengthUm), f->largeDiameterUm, rl) &&
                   b.qLaidRim(t, gD(f->axisLengthUm), f->largeDiameterUm, rs);
        }
        case TqAnalyticShapeKind::sphere: {
            const auto* s = std::get_if<TqSphereDefinition>(&d.definition);
            if (s == nullptr) return false;
            const double r = gD(s->diameterUm);
            const double cx = gD(solid.xUm2);
            const double cz = gD(solid.zUm2);
            // The centre sits one radius from the base along the vertical sign. The heading plays
            // no part, as turning a sphere about its own vertical line changes nothing.
            const double cy = b.gRelativeHeight(s->diameterUm);
            const TqInterval radial = gTqIntervalSquare(gTqIntervalAdd(gTqIntervalNorm2({cx, cx}, {cz, cz}), {r, r}));
            const TqInterval centre =
                gTqIntervalSquare(gTqIntervalAdd(gTqIntervalNorm3(gTqIntervalBox3Point(cx, cy, cz)), {r, r}));
            if (!qTqIntervalValid(radial) || !qTqIntervalValid(centre)) return false;
            b.oMerge(radial, centre);
            return true;
        }
        case TqAnalyticShapeKind::apexShape: {
            const auto* shape = std::get_if<TqLevelsShapeDefinition>(&d.definition);
            if (shape == nullptr || shape->levels.empty()) return false;
            const double px = gD(solid.xUm2);
            const double pz = gD(solid.zUm2);
            for (const TqLevelsShapeLevel& level : shape->levels) {
                for (const TqShapeVertexUm& v : level.vertices) {
                    TqInterval x, z;
                    // Doubling converts to half-micrometres and subtracting the upper bound
                    // recentres the shape: with maxX = 40, a vertex at 0 um becomes -40 and one at
                    // 40 um becomes 40.
                    if (!qTqAnalyticRotateLocalPoint(t, 2 * v.xUm - d.boundsUm2.maxX, 2 * v.zUm - d.boundsUm2.maxZ, x,
                                                     z)) {
                        return false;
                    }
                    b.oPoint(gTqIntervalAdd(x, {px, px}), gTqIntervalAdd(z, {pz, pz}), 2 * level.yUm);
                }
            }
            return true;
        }
    }
    // Reached only by a kind value outside the cases above.
    return false;
}

// Decision of a reach bracket against a radius: touching the envelope is Inconclusive.
TqAnalyticClearOutcome gDecide(const TqInterval& b, std::int64_t radiusUm2) {
    if (radiusUm2 < 0) return TqAnalyticClearOutcome::Inconclusive;
    // The product may round, so it is widened one step each way. A reach of exactly 100 against
    // radius 100 is then neither below sLo nor above sHi. For radius 0 the lower end stays 0, so a
    // bracket of exactly [0, 0] is still Clear.
    const double r = gD(radiusUm2);
    const double s = r * r;
    const double sLo = radiusUm2 == 0 ? 0.0 : gTqStepDown(s);
    const double sHi = gTqStepUp(s);
    if (!qTqIntervalValid(b)) return TqAnalyticClearOutcome::Inconclusive;
    if (b.hi <= sLo) return TqAnalyticClearOutcome::Clear;
    if (b.lo > sHi) return TqAnalyticClearOutcome::Blocked;
    return TqAnalyticClearOutcome::Inconclusive;
}

// With a sign other than 1 the solid extends downwards from its base, so its local top is lowest:
// base 1000 and maxY 300 give 700. The validity check must come before the descriptor is read.
bool qLowestPoint(const TqAnalyticPlacedSolid& solid, std::int64_t& lowest) {
    if (!qTqAnalyticPlacedSolidValid(solid)) return false;
    const TqAnalyticBoxUm2& b = solid.descriptor->boundsUm2;
    lowest = solid.verticalSign == 1 ? solid.baseYUm2 + b.minY : solid.baseYUm2 - b.maxY;
    return true;
}

}  // namespace

bool qTqAnalyticSolidReach(const TqAnalyticPlacedSolid& solid, std::int64_t centreYUm2, TqAnalyticSolidReach& out) {
    out = {};
    TqCertifiedAngleTrig t;
    if (!qTqAnalyticPlacedSolidValid(solid) || !qTqAnalyticCoordInRange(centreYUm2) ||
        !qTqAnalyticHeadingTrig(solid.headingMilliDeg, t)) {
        return false;
    }
    TqReachBuilder builder{solid, centreYUm2, out};
    // Testing qAny turns a shape whose levels hold no vertices into a failure instead of a reach
    // of default intervals.
    return qTakeInKind(builder, t) && out.qAny;
}

TqAnalyticClearOutcome gTqAnalyticSolidWithinRadialCylinder(const TqAnalyticPlacedSolid& solid,
                                                            std::int64_t radiusUm2) {
    TqAnalyticSolidReach reach;
    // The horizontal reach does not depend on the centre height, so 0 serves here.
    if (!qTqAnalyticSolidReach(solid, 0, reach)) return TqAnalyticClearOutcome::Inconclusive;
    return gDecide(reach.radialSq, radiusUm2);
}

TqAnalyticClearOutcome gTqAnalyticSolidWithinSphere(const TqAnalyticPlacedSolid& solid, std::int64_t centreYUm2,
                                                    std::int64_t radiusUm2) {
    TqAnalyticSolidReach reach;
    if (!qTqAnalyticSolidReach(solid, centreYUm2, reach)) return TqAnalyticClearOutcome::Inconclusive;
    return gDecide(reach.centreSq, radiusUm2);
}

TqAnalyticClearOutcome gTqAnalyticSolidAtOrAboveHeight(const TqAnalyticPlacedSolid& solid, std::int64_t heightUm2) {
    std::int64_t lowest = 0;
    if (!qTqAnalyticCoordInRange(heightUm2) || !qLowestPoint(solid, lowest)) {
        return TqAnalyticClearOutcome::Inconclusive;
    }
    // Both heights are exact integers, so a solid resting exactly on the limit is Clear, unlike a
    // touch in the radius tests.
    return lowest < heightUm2 ? TqAnalyticClearOutcome::Blocked : TqAnalyticClearOutcome::Clear;
}

TqAnalyticClearOutcome gTqAnalyticSolidWithinClippedSphere(const TqAnalyticPlacedSolid& solid, std::int64_t lowerYUm2,
                                                           std::int64_t cylinderRadiusUm2,
                                                           std::int64_t sphereCentreYUm2,
                                                           std::int64_t sphereRadiusUm2) {
    const TqAnalyticClearOutcome height = gTqAnalyticSolidAtOrAboveHeight(solid, lowerYUm2);
    // A solid below the floor is settled here, before the costlier reach is built.
    if (height == TqAnalyticClearOutcome::Blocked) return TqAnalyticClearOutcome::Blocked;
    TqAnalyticSolidReach reach;
    if (!qTqAnalyticSolidReach(solid, sphereCentreYUm2, reach)) return TqAnalyticClearOutcome::Inconclusive;
    const TqAnalyticClearOutcome r1 = gDecide(reach.radialSq, cylinderRadiusUm2);
    const TqAnalyticClearOutcome r2 = gDecide(reach.centreSq, sphereRadiusUm2);
    // The envelope is an intersection, so one proven violation is enough, even when another test,
    // the height included, is Inconclusive. Clear needs all three.
    if (r1 == TqAnalyticClearOutcome::Blocked || r2 == TqAnalyticClearOutcome::Blocked) {
        return TqAnalyticClearOutcome::Blocked;
    }
    if (r1 == TqAnalyticClearOutcome::Clear && r2 == TqAnalyticClearOutcome::Clear &&
        height == TqAnalyticClearOutcome::Clear) {
        return TqAnalyticClearOutcome::Clear;
    }
    return TqAnalyticClearOutcome::Inconclusive;
}

}  // namespace zarncli
