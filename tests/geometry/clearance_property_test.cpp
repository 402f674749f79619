// Certified clearance answers against an independent extended-precision reference.
//
// Every solid is also modelled here as a triangle surface in long double (round faces by
// inscribed polygons, so every modelled point is a point of the solid). The true distance of a
// placement is then bracketed: an upper bound from the nearest pair of modelled points (refined
// by alternating projections), a lower bound from the separating direction of that pair with
// the exact support functions of the solids' hulls. A Clear answer above the upper bound or a
// Blocked answer below the lower bound is a wrong certificate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <variant>
#include <vector>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_test_shapes.h"
#include "geometry/box_clearance.h"
#include "geometry/envelope_fit.h"
#include "geometry/footprint_clearance.h"
#include "geometry/solid_clearance.h"

namespace zarncli {
namespace clearance_property_test {
namespace {

using Real = long double;
using Outcome = TqAnalyticClearOutcome;

constexpr Real kPi = 3.14159265358979323846264338327950288L;
// Sets how closely the polygons follow a round edge. The middle of a polygon side lies r * (1 -
// cos(pi / 48)) inside the circle, about 321 units for r = 150000, so the upper bounds near round
// faces are loose by amounts of this order.
constexpr int kRimPoints = 48;

struct V3 {
    Real x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(Real s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
Real gDot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Real gLen(V3 a) { return std::sqrt(gDot(a, a)); }
V3 gCross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The corner order carries no meaning. gClosestOnTri and qRayCrosses accept either winding, so the
// code that builds faces need not turn them outward.
struct Tri {
    V3 a, b, c;
};

// A circle (centre, unit normal, radius): a round edge of a solid.
struct Circle {
    V3 c, n;
    Real r = 0;
};

// The reference model of a placed solid: its surface triangles, the points that span its hull
// (vertices and rim circles, or one sphere) and the largest rim radius.
struct Model {
    std::vector<Tri> tris;
    std::vector<V3> hullPoints;
    std::vector<Circle> circles;
    bool qSphere = false;
    V3 sphereCentre;
    Real sphereRadius = 0;
    // Stays 0 for solids without rims. The envelope test turns it into the allowance for points
    // between the modelled rim points.
    Real rimRadius = 0;
};

// Closest point of a triangle to p (Ericson, Real-Time Collision Detection 5.1.5).
V3 gClosestOnTri(V3 p, const Tri& t) {
    const V3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    // The dot products tell which region of the triangle p projects into: the three corners and
    // three edges are ruled out one after another, and what remains is the interior, solved by
    // barycentric weights at the end.
    const Real d1 = gDot(ab, ap), d2 = gDot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return t.a;
    const V3 bp = p - t.b;
    const Real d3 = gDot(ab, bp), d4 = gDot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return t.b;
    const Real vc = d1 * d4 - d3 * d2;
    // If a and b coincide, d1 and d3 are both 0 and this quotient is 0/0. The NaN travels to
    // gClosestOnModel, which drops the triangle.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + (d1 / (d1 - d3)) * ab;
    const V3 cp = p - t.c;
    const Real d5 = gDot(ab, cp), d6 = gDot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return t.c;
    const Real vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + (d2 / (d2 - d6)) * ac;
    const Real va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return t.b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (t.c - t.b);
    const Real denom = 1 / (va + vb + vc);
    return t.a + (vb * denom) * ab + (vc * denom) * ac;
}

// Searches the surface only, so a point deep inside the solid gets its distance to the skin and
// not 0; overlap is found separately by qOverlapSeen. The model must have at least one triangle.
V3 gClosestOnModel(V3 p, const Model& m) {
    V3 best = m.tris.front().a;
    Real bestD = -1;
    for (const Tri& t : m.tris) {
        const V3 q = gClosestOnTri(p, t);
        const Real d = gDot(q - p, q - p);
        // Written as a negated test because a NaN fails every comparison; d < 0 would let it
        // through.
        if (!(d >= 0)) continue;  // a degenerate triangle (sphere poles)
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

// Exact support of the model's hull (which contains the solid) in direction d.
Real gSupport(const Model& m, V3 d) {
    // The direction need not have unit length: the result grows with the length of d, and
    // gDistance divides it out at the end.
    if (m.qSphere) return gDot(d, m.sphereCentre) + m.sphereRadius * gLen(d);
    Real s = -INFINITY;
    for (const V3& p : m.hullPoints) s = std::max(s, gDot(d, p));
    for (const Circle& c : m.circles) {
        // The farthest rim point lies along the part of d in the circle's plane. For n = (0, 1, 0)
        // and d = (3, 5, 4) that part is (3, 0, 4) with length 5, so the rim adds 5r to the
        // centre's value. This needs n to have unit length.
        const V3 inPlane = d - gDot(d, c.n) * c.n;
        s = std::max(s, gDot(d, c.c) + c.r * gLen(inPlane));
    }
    return s;
}

// A turn about the vertical axis followed by a shift. With c = 0 and s = 1, the point (1, 0, 0)
// goes to (0, 0, -1) before the shift. gTurn leaves out the shift because it serves directions.
// Heights pass through unchanged, so a solid's base height and vertical sign are not applied here.
struct Placement {
    Real c = 1, s = 0, px = 0, pz = 0;
    V3 gApply(V3 p) const { return {p.x * c + p.z * s + px, p.y, -p.x * s + p.z * c + pz}; }
    V3 gTurn(V3 d) const { return {d.x * c + d.z * s, d.y, -d.x * s + d.z * c}; }
};

Placement gPlacement(const TqAnalyticPlacedSolid& solid) {
    Placement p;
    const int h = solid.headingMilliDeg;
    const Real a = h * kPi / 180000;
    p.c = std::cos(a);
    p.s = std::sin(a);
    // The cosine of a rounded pi/2 is tiny but not zero. Quarter turns are rounded to exact 0, 1
    // and -1 so that faces stay exactly aligned with the axes.
    if (h % 90000 == 0) {
        p.c = std::round(p.c);
        p.s = std::round(p.s);
    }
    p.px = solid.xUm2;
    p.pz = solid.zUm2;
    return p;
}

// Splits the quad along the line from a to c. The corners must run round its edge; given
// crosswise, the two triangles would not cover the face.
void oQuad(std::vector<Tri>& t, V3 a, V3 b, V3 c, V3 d) {
    t.push_back({a, b, c});
    t.push_back({a, c, d});
}

// A frustum-like round solid between two parallel circles (a cylinder when the radii agree).
void oRoundSolid(Model& m, const Placement& pl, V3 c0, Real r0, V3 c1, Real r1, bool qLaid) {
    // The rim lies in the y-z plane for a laid solid and in the x-z plane for an upright one, and
    // is placed in the world at once.
    auto rim = [&](V3 c, Real r, int i) {
        const Real t = 2 * kPi * i / kRimPoints;
        const V3 local = qLaid ? V3{c.x, c.y + r * std::cos(t), c.z + r * std::sin(t)}
                               : V3{c.x + r * std::cos(t), c.y, c.z + r * std::sin(t)};
        return pl.gApply(local);
    };
    const V3 axis = pl.gTurn(qLaid ? V3{1, 0, 0} : V3{0, 1, 0});
    // The exact circles feed gSupport while the polygons below feed the surface distance. A
    // support taken from the inscribed polygon would be too small and could push the lower bound
    // above the true distance.
    m.circles.push_back({pl.gApply(c0), axis, r0});
    m.circles.push_back({pl.gApply(c1), axis, r1});
    m.rimRadius = std::max({m.rimRadius, r0, r1});
    const V3 w0 = pl.gApply(c0), w1 = pl.gApply(c1);
    for (int i = 0; i < kRimPoints; ++i) {
        const V3 a0 = rim(c0, r0, i), b0 = rim(c0, r0, i + 1), a1 = rim(c1, r1, i), b1 = rim(c1, r1, i + 1);
        oQuad(m.tris, a0, b0, b1, a1);
        // Fans from the disc centres close both ends, so a point facing an end measures to the
        // disc and not to its rim.
        m.tris.push_back({w0, a0, b0});
        m.tris.push_back({w1, a1, b1});
    }
}

// Raises walls from y = 0 to a height per ring corner, which lets a wedge share the code with
// flat-topped prisms. The ring must keep the order of the descriptor's footprint, because
// footprintTriangles refers to corners by position.
void oPrism(Model& m, const Placement& pl, const std::vector<V3>& ring, const std::vector<Real>& tops,
            const TqAnalyticShapeDescriptor& d) {
    const std::size_t n = ring.size();
    auto at = [&](std::size_t i, bool qTop) { return pl.gApply({ring[i].x, qTop ? tops[i] : 0, ring[i].z}); };
    for (std::size_t i = 0; i < n; ++i) {
        oQuad(m.tris, at(i, false), at((i + 1) % n, false), at((i + 1) % n, true), at(i, true));
        m.hullPoints.push_back(at(i, false));
        m.hullPoints.push_back(at(i, true));
    }
    for (const auto& list : d.footprintTriangles) {
        m.tris.push_back({at(list[0], false), at(list[1], false), at(list[2], false)});
        m.tris.push_back({at(list[0], true), at(list[1], true), at(list[2], true)});
    }
}

// Coordinates count two units per micrometre, so heights are doubled. Lengths and diameters of
// round solids are used undoubled as half-lengths and radii: a diameter of 150000 um is a radius
// of 75000 um, or 150000 units. An unknown definition would leave the model without triangles,
// which gDistance cannot accept.
Model gModel(const TqAnalyticPlacedSolid& solid) {
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    const Placement pl = gPlacement(solid);
    Model m;
    std::vector<V3> ring;
    for (const auto& p : d.footprintUm2) ring.push_back({Real(p.x), 0, Real(p.z)});
    if (const auto* top = std::get_if<TqBoxDefinition>(&d.definition)) {
        oPrism(m, pl, ring, std::vector<Real>(ring.size(), 2 * top->heightUm), d);
    } else if (const auto* l = std::get_if<TqLPrismDefinition>(&d.definition)) {
        oPrism(m, pl, ring, std::vector<Real>(ring.size(), 2 * l->heightUm), d);
    } else if (const auto* t = std::get_if<TqTriangularPrismDefinition>(&d.definition)) {
        oPrism(m, pl, ring, std::vector<Real>(ring.size(), 2 * t->heightUm), d);
    } else if (const auto* p = std::get_if<TqPolygonPrismDefinition>(&d.definition)) {
        oPrism(m, pl, ring, std::vector<Real>(ring.size(), 2 * p->heightUm), d);
    } else if (const auto* w = std::get_if<TqWedgeDefinition>(&d.definition)) {
        std::vector<Real> tops;
        // The footprint is centred on x = 0, so the sign of x tells the high end from the low end.
        for (const V3& v : ring) tops.push_back(v.x < 0 ? 2 * w->highHeightUm : 2 * w->lowHeightUm);
        oPrism(m, pl, ring, tops, d);
    } else if (const auto* c = std::get_if<TqCylinderDefinition>(&d.definition)) {
        const Real a = c->axisLengthUm, r = c->diameterUm;
        if (c->mount == TqShapeMount::upright) {
            oRoundSolid(m, pl, {0, 0, 0}, r, {0, 2 * a, 0}, r, false);
        } else {
            oRoundSolid(m, pl, {-a, r, 0}, r, {a, r, 0}, r, true);
        }
    } else if (const auto* f = std::get_if<TqFrustumDefinition>(&d.definition)) {
        const Real a = f->axisLengthUm, rl = f->largeDiameterUm, rs = f->smallDiameterUm;
        if (f->mount == TqShapeMount::upright) {
            oRoundSolid(m, pl, {0, 0, 0}, rl, {0, 2 * a, 0}, rs, false);
        } else {
            // A laid frustum rests on its large end: the axis runs level at height rl, with the
            // large disc at -a and the small one at +a. The small end therefore hangs above the
            // floor.
            oRoundSolid(m, pl, {-a, rl, 0}, rl, {a, rl, 0}, rs, true);
        }
    } else if (const auto* s = std::get_if<TqSphereDefinition>(&d.definition)) {
        const Real r = s->diameterUm;
        // gSupport uses the centre and radius for a sphere, so no hull points are stored and the
        // lower bound is free of the mesh error.
        m.qSphere = true;
        m.sphereCentre = pl.gApply({0, r, 0});
        m.sphereRadius = r;
        const int rings = 16;
        // i runs from the top pole to the bottom one and j round the vertical axis. At a pole the
        // points of a ring fall together, which yields the degenerate triangles that
        // gClosestOnModel skips.
        auto pt = [&](int i, int j) {
            const Real th = kPi * i / rings, ph = 2 * kPi * j / kRimPoints;
            return m.sphereCentre + r * V3{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
        };
        for (int i = 0; i < rings; ++i) {
            for (int j = 0; j < kRimPoints; ++j) oQuad(m.tris, pt(i, j), pt(i, j + 1), pt(i + 1, j + 1), pt(i + 1, j));
        }
    } else if (const auto* shape = std::get_if<TqLevelsShapeDefinition>(&d.definition)) {
        std::vector<V3> vertices;
        for (const auto& level : shape->levels) {
            for (const auto& v : level.vertices) {
                // Doubles the micrometres and moves the footprint's middle to the origin: with
                // corners from 0 to 300000 and maxX = 300000, they become -300000 and 300000.
                // Vertices are appended level by level, the order in which apexTriangles counts
                // them.
                vertices.push_back(pl.gApply(
                    {Real(2 * v.xUm - d.boundsUm2.maxX), Real(2 * level.yUm), Real(2 * v.zUm - d.boundsUm2.maxZ)}));
            }
        }
        m.hullPoints = vertices;
        for (const auto& t : d.apexTriangles) m.tris.push_back({vertices[t.i0], vertices[t.i1], vertices[t.i2]});
    }
    return m;
}

// Whether the ray from o along d crosses the triangle (Moller-Trumbore).
bool qRayCrosses(V3 o, V3 d, const Tri& t) {
    const V3 e1 = t.b - t.a, e2 = t.c - t.a, p = gCross(d, e2);
    const Real det = gDot(e1, p);
    // A ray parallel to the triangle's plane, or a triangle without area, counts as no crossing;
    // going on would divide by almost zero.
    if (std::fabs(det) < 1e-30L) return false;
    const V3 s = o - t.a, q = gCross(s, e1);
    const Real u = gDot(s, p) / det, v = gDot(d, q) / det;
    // The last condition accepts hits ahead of o and not behind it, which the parity count in
    // qInside relies on.
    return u >= 0 && v >= 0 && u + v <= 1 && gDot(e2, q) / det > 0;
}

// Counts the edges crossed on one side of the point; an odd count means inside. Comparing both
// ends with the same strict > counts a corner shared by two edges once, and skips edges of
// constant z, which would divide by zero.
bool qInRing(const std::vector<TqAnalyticPointUm2>& ring, Real x, Real z) {
    bool qIn = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Real xi = ring[i].x, zi = ring[i].z, xj = ring[j].x, zj = ring[j].z;
        if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) qIn = !qIn;
    }
    return qIn;
}

// Whether p lies inside the placed solid, decided from its definition (a levels shape by ray
// parity over its closed surface). The surface distance cannot see one solid holding another;
// a point of one solid inside the other proves that their true distance is 0.
bool qInside(const TqAnalyticPlacedSolid& solid, const Model& model, V3 p) {
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    if (std::holds_alternative<TqLevelsShapeDefinition>(d.definition)) {
        // The slanted direction is not parallel to an axis, so it is unlikely to run along the
        // edges of these square-based shapes, where a crossing could be counted twice or missed.
        // Its length need not be exactly 1, as only the sign of the hit distance is used.
        const V3 ray{0.5773502691896258L, 0.0123456789L, 0.8164965809277260L};
        int crossings = 0;
        for (const Tri& t : model.tris) crossings += qRayCrosses(p, ray, t) ? 1 : 0;
        return crossings % 2 == 1;
    }
    const Placement pl = gPlacement(solid);
    const Real gx = p.x - pl.px, gz = p.z - pl.pz;
    // Undoes Placement::gApply: the shift was removed above, and this is the reverse turn. With c
    // = 0 and s = 1, (0, 0, -1) comes back as (1, 0, 0).
    const Real x = gx * pl.c - gz * pl.s, y = p.y, z = gx * pl.s + gz * pl.c;
    // Inside a round solid between end discs at axial positions -a..a (radii r0, r1).
    auto round = [](Real t, Real a, Real r0, Real r1, Real radialSq) {
        // The radius changes linearly along the axis. Between 150000 and 60000 it is 105000
        // halfway, at t = 0. The strict comparisons after it keep solids that merely touch from
        // counting as overlapping.
        const Real r = r0 + (r1 - r0) * (t + a) / (2 * a);
        return -a < t && t < a && radialSq < r * r;
    };
    if (const auto* c = std::get_if<TqCylinderDefinition>(&d.definition)) {
        const Real a = c->axisLengthUm, r = c->diameterUm;
        return c->mount == TqShapeMount::upright ? round(y - a, a, r, r, x * x + z * z)
                                                 : round(x, a, r, r, (y - r) * (y - r) + z * z);
    }
    if (const auto* f = std::get_if<TqFrustumDefinition>(&d.definition)) {
        const Real a = f->axisLengthUm, rl = f->largeDiameterUm, rs = f->smallDiameterUm;
        return f->mount == TqShapeMount::upright ? round(y - a, a, rl, rs, x * x + z * z)
                                                 : round(x, a, rl, rs, (y - rl) * (y - rl) + z * z);
    }
    if (const auto* s = std::get_if<TqSphereDefinition>(&d.definition)) {
        const Real r = s->diameterUm;
        return x * x + (y - r) * (y - r) + z * z < r * r;
    }
    Real top = 0;
    if (const auto* w = std::get_if<TqWedgeDefinition>(&d.definition)) {
        const Real span = w->xSpanUm;
        // The roof falls linearly from the high end at x = -span to the low end at x = span;
        // halfway the doubled heights average to highHeightUm + lowHeightUm.
        top = 2 * w->highHeightUm + (2 * w->lowHeightUm - 2 * w->highHeightUm) * (x + span) / (2 * span);
    } else {
        // The result is dereferenced without a test, so it must hold a value for the kinds that
        // get this far: box, L prism, triangular prism and polygon prism.
        top = static_cast<Real>(*gTqShapePrismTopUm2(d.definition));
    }
    return 0 < y && y < top && qInRing(d.footprintUm2, x, z);
}

// Whether some modelled point of one solid (each a point of that solid) lies inside the other.
template <class InsideA, class InsideB>
bool qOverlapSeen(const Model& a, InsideA&& insideA, const Model& b, InsideB&& insideB) {
    // Samples corners, so it can miss an overlap in which no corner lies inside the other solid.
    // That is harmless to the bracket: the upper bound then stays the length between two real
    // points, which is larger than needed but still true.
    for (const Tri& t : a.tris) {
        if (insideB(t.a) || insideB(t.b) || insideB(t.c)) return true;
    }
    for (const Tri& t : b.tris) {
        if (insideA(t.a) || insideA(t.b) || insideA(t.c)) return true;
    }
    return (a.qSphere && insideB(a.sphereCentre)) || (b.qSphere && insideA(b.sphereCentre));
}

// Upper and lower bound of the distance of two models.
struct Bracket {
    Real lower = 0, upper = 0;
};

Bracket gDistance(const Model& a, const Model& b) {
    // Start from the nearest pair of triangle corners, then project alternately.
    V3 pa = a.tris.front().a, pb = b.tris.front().a;
    Real best = -1;
    // Compares just the first corner of each triangle. A rough start is enough, since the length
    // between any two modelled points is a valid upper bound.
    for (const Tri& ta : a.tris) {
        for (const Tri& tb : b.tris) {
            const Real d = gDot(ta.a - tb.a, ta.a - tb.a);
            if (best < 0 || d < best) {
                best = d;
                pa = ta.a;
                pb = tb.a;
            }
        }
    }
    // Each projection picks the nearest point of the other surface, so the distance cannot grow
    // apart from rounding. For hollow shapes it may settle in a local minimum, and for that reason
    // the result is used as an upper bound and not as the distance.
    for (int i = 0; i < 12; ++i) {
        pb = gClosestOnModel(pa, b);
        pa = gClosestOnModel(pb, a);
    }
    Bracket r;
    r.upper = gLen(pa - pb);
    // Separating direction from B towards A; the centre direction as a second try.
    r.lower = -INFINITY;
    for (V3 v : {pa - pb, a.tris.front().a - b.tris.front().a}) {
        const Real n = gLen(v);
        // Touching or crossing surfaces can give pa == pb, which has no direction. If the second
        // try is zero too, the lower bound stays minus infinity and proves nothing.
        if (n == 0) continue;
        // The gap along v is the least value over A minus the greatest over B. With A from 5 to 6
        // and B from 0 to 2 along v = (1, 0, 0), the supports are -5 and 2, so the bound is 5 - 2
        // = 3. Overlapping hulls give a negative number.
        r.lower = std::max(r.lower, (-gSupport(a, Real(-1) * v) - gSupport(b, v)) / n);
    }
    return r;
}

using testing_shapes::gDescriptorOf;
using testing_shapes::gSquareLevel;

// The order matters: CatalogueIsValid refers to entries 9 and 10, the tapering and the waisted
// levels shape. A new shape belongs at the end, or those indexes must change too.
std::vector<TqAnalyticShapeDescriptor> gCatalogue() {
    const std::vector<TqShapeDefinition> defs = {
        TqBoxDefinition{150000, 200000, 120000},
        TqCylinderDefinition{150000, 120000, TqShapeMount::upright},
        TqCylinderDefinition{150000, 100000, TqShapeMount::laidDown},
        TqLPrismDefinition{100000, TqNotchQuadrant::negativeXPositiveZ, 80000, 60000, 200000, 150000},
        TqTriangularPrismDefinition{200000, 100000, 150000, 30000},
        TqWedgeDefinition{150000, 50000, 120000, 100000},
        TqFrustumDefinition{150000, 150000, TqShapeMount::upright, 60000},
        TqFrustumDefinition{150000, 120000, TqShapeMount::laidDown, 50000},
        TqPolygonPrismDefinition{
            100000, {{0, 0}, {0, 200000}, {100000, 200000}, {100000, 100000}, {200000, 100000}, {200000, 0}}},
        TqLevelsShapeDefinition{{gSquareLevel(0, 0, 300000), gSquareLevel(200000, 100000, 200000)}},
        TqLevelsShapeDefinition{
            {gSquareLevel(0, 0, 300000), gSquareLevel(150000, 100000, 200000), gSquareLevel(300000, 0, 300000)}},
        TqSphereDefinition{120000},
    };
    std::vector<TqAnalyticShapeDescriptor> out;
    for (const auto& d : defs) out.push_back(gDescriptorOf(d));
    return out;
}

// One third of the draws may be any heading, one third are multiples of 30 degrees, which include
// the exact quarter turns, and the rest are whole degrees. Uniform draws alone would hardly ever
// produce parallel faces.
std::int32_t gHeading(std::mt19937_64& rng) {
    switch (rng() % 3) {
        case 0: return static_cast<std::int32_t>(rng() % 360000);
        case 1: return static_cast<std::int32_t>(30000 * (rng() % 12));
        default: return static_cast<std::int32_t>(1000 * (rng() % 360));
    }
}

// Gaps around the reference bracket (where a wrong certificate would show) and at random.
std::vector<std::int64_t> gGaps(const Bracket& r, std::mt19937_64& rng) {
    std::vector<std::int64_t> gaps = {0, static_cast<std::int64_t>(rng() % 1000000)};
    // Just above the upper bound, where Clear would be false: 1000.5 gives 1001 + 2 = 1003. The
    // small factor and the 2 keep rounding in the reference from causing a false alarm. Values
    // beyond the gap limit are left out.
    const Real up = std::ceil(r.upper * (1 + 1e-9L)) + 2;
    if (up <= kTqAnalyticGapLimitUm2) gaps.push_back(static_cast<std::int64_t>(up));
    // Just below the lower bound, where Blocked would be false: 1000.5 gives 1000 - 2 = 998.
    // Overlapping or touching solids have no positive value here, so this gap is dropped.
    const Real low = std::floor(r.lower * (1 - 1e-9L)) - 2;
    if (low > 0) gaps.push_back(static_cast<std::int64_t>(low));
    return gaps;
}

struct Tally {
    int clear = 0, blocked = 0, inconclusive = 0;
    void oAdd(Outcome o) { (o == Outcome::Clear ? clear : o == Outcome::Blocked ? blocked : inconclusive)++; }
};

class ClearancePropertyTest : public ::testing::Test {
protected:
    const std::vector<TqAnalyticShapeDescriptor> shapes = gCatalogue();
    // A fixed seed makes each run draw the same placements, so a failure can be repeated.
    // GoogleTest builds a new fixture for each test, so the draws of one test do not shift those
    // of another.
    std::mt19937_64 rng{20261213};

    TqAnalyticPlacedSolid gRandomPlaced(const TqAnalyticShapeDescriptor& d, std::int64_t spread) {
        // Gives whole numbers from -spread to spread, both included: for 100000 the remainder runs
        // from 0 to 200000. A negative spread is not allowed.
        const auto coord = [&] { return static_cast<std::int64_t>(rng() % (2 * spread + 1)) - spread; };
        // Items in a braced list are evaluated from left to right, so the draws come in the fixed
        // order x, z, heading. Plain function arguments would not promise that.
        return {&d, coord(), coord(), gHeading(rng), 0, 1};
    }
};

TEST_F(ClearancePropertyTest, CatalogueIsValid) {
    for (const auto& d : shapes)
        EXPECT_EQ(gValidateTqAnalyticShapeDescriptor(d).code, TqAnalyticShapeDiagnosticCode::Ok);
    // The property tests need a levels shape of each sort, as convex and hollow solids have
    // different hulls and surfaces.
    EXPECT_TRUE(shapes[9].qApexConvex);
    EXPECT_FALSE(shapes[10].qApexConvex);
}

TEST_F(ClearancePropertyTest, SolidPairsNeverCertifyTheWrongSide) {
    Tally tally;
    Tally footprints;
    int overlaps = 0;
    for (const auto& da : shapes) {
        for (const auto& db : shapes) {
            for (int n = 0; n < 12; ++n) {
                const TqAnalyticPlacedSolid a = gRandomPlaced(da, 100000);
                // Mostly apart; the last placements of a pair often overlap or hold one another.
                const TqAnalyticPlacedSolid b = gRandomPlaced(db, n < 10 ? 700000 : 150000);
                const Model ma = gModel(a), mb = gModel(b);
                Bracket r = gDistance(ma, mb);
                if (qOverlapSeen(
                        ma, [&](V3 p) { return qInside(a, ma, p); }, mb, [&](V3 p) { return qInside(b, mb, p); })) {
                    // A shared point proves distance 0, whatever the surfaces say. Without this,
                    // one solid held inside another would look apart, and a correct Blocked would
                    // have to be judged against the wrong bound.
                    r.upper = 0;
                    ++overlaps;
                }
                // Checks the reference itself before it judges anything. Crossed bounds would mean
                // a mistake in the models, so the test stops here. The allowances cover long
                // double rounding, including the case upper = 0.
                ASSERT_LE(r.lower, r.upper * (1 + 1e-9L) + 1e-6L);
                // Solids standing on their full base are as far apart as their footprints.
                TqAnalyticPlacedFootprint fa, fb;
                // The && skips the second call when the first fails, leaving fb unfilled; both
                // footprints are read only when this is true.
                const bool qFootprints =
                    qTqAnalyticPlacedFullBaseFootprint(a, fa) && qTqAnalyticPlacedFullBaseFootprint(b, fb);
                ASSERT_EQ(qFootprints, da.qFullBaseFootprint && db.qFullBaseFootprint);
                for (std::int64_t gap : gGaps(r, rng)) {
                    if (qFootprints) {
                        const Outcome f = gTqAnalyticFootprintsClear(fa, fb, gap);
                        footprints.oAdd(f);
                        // An answer is wrong only when the whole bracket contradicts it. With
                        // bounds 990 and 1000, a gap of 995 passes with either certificate, while
                        // Clear at 1003 or Blocked at 988 fails.
                        EXPECT_FALSE(f == Outcome::Clear && r.upper < gap)
                            << "footprints " << int(da.kind) << "/" << int(db.kind) << " gap " << gap;
                        EXPECT_FALSE(f == Outcome::Blocked && r.lower > gap)
                            << "footprints " << int(da.kind) << "/" << int(db.kind) << " gap " << gap;
                    }
                    const Outcome o = gTqAnalyticSolidsClear(a, b, gap, nullptr);
                    tally.oAdd(o);
                    EXPECT_FALSE(o == Outcome::Clear && r.upper < gap)
                        << "kinds " << int(da.kind) << "/" << int(db.kind) << " gap " << gap << " upper "
                        << double(r.upper);
                    EXPECT_FALSE(o == Outcome::Blocked && r.lower > gap)
                        << "kinds " << int(da.kind) << "/" << int(db.kind) << " gap " << gap << " lower "
                        << double(r.lower);
                }
            }
        }
    }
    EXPECT_GT(overlaps, 0);
    // The certificates must also decide most questions, or this test would prove nothing.
    EXPECT_GT(tally.clear, (tally.clear + tally.blocked + tally.inconclusive) / 4);
    EXPECT_GT(tally.blocked, (tally.clear + tally.blocked + tally.inconclusive) / 4);
    // Footprints have their own tally, since counting them with the solids could hide a footprint
    // query that mostly answers Inconclusive.
    EXPECT_GT(footprints.clear, (footprints.clear + footprints.blocked + footprints.inconclusive) / 4);
    EXPECT_GT(footprints.blocked, (footprints.clear + footprints.blocked + footprints.inconclusive) / 4);
}

TEST_F(ClearancePropertyTest, SolidAndBoxNeverCertifyTheWrongSide) {
    Tally tally;
    for (const auto& d : shapes) {
        for (int n = 0; n < 60; ++n) {
            const TqAnalyticPlacedSolid a = gRandomPlaced(d, 100000);
            const auto coord = [&](std::int64_t spread) {
                return static_cast<std::int64_t>(rng() % (2 * spread + 1)) - spread;
            };
            const std::int64_t x = coord(600000), y = coord(300000) + 200000, z = coord(600000);
            // Each side is between 1 and 200001 units long, so the box is never flat or inverted,
            // which the query would refuse. Its lower face may lie below the floor at y = 0.
            const TqAnalyticBoxUm2 box{x,
                                       y,
                                       z,
                                       x + 1 + coord(100000) + 100000,
                                       y + 1 + coord(100000) + 100000,
                                       z + 1 + coord(100000) + 100000};
            Model m;
            m.hullPoints = {{Real(box.minX), Real(box.minY), Real(box.minZ)},
                            {Real(box.maxX), Real(box.maxY), Real(box.maxZ)}};
            // The bits of c choose the corner: 1 for max x, 2 for max y, 4 for max z, so c = 5 is
            // (maxX, minY, maxZ). Two corners are already in the list, which shifts corner c to
            // index c + 2; the repeats do not change the hull's support.
            for (int c = 0; c < 8; ++c) {
                m.hullPoints.push_back({Real(c & 1 ? box.maxX : box.minX), Real(c & 2 ? box.maxY : box.minY),
                                        Real(c & 4 ? box.maxZ : box.minZ)});
            }
            const auto& h = m.hullPoints;
            // The twelve triangles of the box surface (corner c at index c + 2).
            const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
            for (const auto& f : faces) oQuad(m.tris, h[f[0] + 2], h[f[1] + 2], h[f[2] + 2], h[f[3] + 2]);
            const Model ma = gModel(a);
            Bracket r = gDistance(ma, m);
            const auto inBox = [&](V3 p) {
                return box.minX < p.x && p.x < box.maxX && box.minY < p.y && p.y < box.maxY && box.minZ < p.z &&
                       p.z < box.maxZ;
            };
            if (qOverlapSeen(
                    ma, [&](V3 p) { return qInside(a, ma, p); }, m, inBox))
                r.upper = 0;
            ASSERT_LE(r.lower, r.upper * (1 + 1e-9L) + 1e-6L);
            for (std::int64_t gap : gGaps(r, rng)) {
                const Outcome o = gTqAnalyticSolidBoxClear(a, box, gap, nullptr);
                tally.oAdd(o);
                EXPECT_FALSE(o == Outcome::Clear && r.upper < gap) << "kind " << int(d.kind) << " gap " << gap;
                EXPECT_FALSE(o == Outcome::Blocked && r.lower > gap) << "kind " << int(d.kind) << " gap " << gap;
            }
        }
    }
    EXPECT_GT(tally.clear, (tally.clear + tally.blocked + tally.inconclusive) / 4);
    EXPECT_GT(tally.blocked, (tally.clear + tally.blocked + tally.inconclusive) / 5);
}

TEST_F(ClearancePropertyTest, EnvelopesNeverCertifyTheWrongSide) {
    Tally tally;
    for (const auto& d : shapes) {
        for (int n = 0; n < 60; ++n) {
            TqAnalyticPlacedSolid s = gRandomPlaced(d, 400000);
            // gModel ignores the base height and the vertical sign, so they are applied to the
            // points in take instead. A sign of -1 turns the solid upside down below its base.
            s.baseYUm2 = static_cast<std::int64_t>(rng() % 2000000);
            s.verticalSign = rng() % 2 ? 1 : -1;
            const std::int64_t centreY = static_cast<std::int64_t>(rng() % 2000000);
            const Model m = gModel(s);
            // Reach bracket: modelled points are points of the solid; every rim point lies within
            // an arc of pi r / kRimPoints of a modelled one; the sphere is exact.
            Real radial = 0, centre = 0;
            auto take = [&](V3 p) {
                // Height relative to the sphere's centre: a base of 1000, sign -1, p.y = 300 and
                // centreY = 200 give 1000 - 300 - 200 = 500. The radial measure ignores height, as
                // the cylinder is about the vertical axis through the origin.
                const Real y = s.baseYUm2 + s.verticalSign * p.y - centreY;
                radial = std::max(radial, std::sqrt(p.x * p.x + p.z * p.z));
                centre = std::max(centre, std::sqrt(p.x * p.x + y * y + p.z * p.z));
            };
            // Corners are enough: distance from a point or an axis is a convex function, so over a
            // flat triangle it is largest at a corner.
            for (const Tri& t : m.tris) {
                take(t.a);
                take(t.b);
                take(t.c);
            }
            // About 9817 units for a rim radius of 150000. Moving a point by some length changes
            // its distance by no more than that length, so the true reach is at most the sampled
            // reach plus this.
            Real slack = kPi * m.rimRadius / kRimPoints;
            if (m.qSphere) {
                const V3 c = m.sphereCentre;
                const Real y = s.baseYUm2 + s.verticalSign * c.y - centreY;
                // The farthest point of a sphere lies beyond its centre as seen from the axis or
                // point, so the reach is the centre's distance plus the radius, and the sampled
                // maximum is replaced.
                radial = std::sqrt(c.x * c.x + c.z * c.z) + m.sphereRadius;
                centre = std::sqrt(c.x * c.x + y * y + c.z * c.z) + m.sphereRadius;
                slack = 0;
            }
            // Tries radii on both sides of the sampled reach and of the reach with slack. Rounding
            // goes away from the reach: for 1000.4 the small steps give 1000, where Clear would be
            // false, and 1001. Past the slack, Blocked would be false; in between, neither
            // certificate is judged wrong.
            for (Real k : {Real(-1e-6), Real(-slack - 1e-3), Real(1e-6), Real(slack + 1e-3), Real(0)}) {
                const auto rr = static_cast<std::int64_t>(k < 0 ? std::floor(radial + k) : std::ceil(radial + k));
                const auto rc = static_cast<std::int64_t>(k < 0 ? std::floor(centre + k) : std::ceil(centre + k));
                const Outcome o1 = gTqAnalyticSolidWithinRadialCylinder(s, rr);
                const Outcome o2 = gTqAnalyticSolidWithinSphere(s, centreY, rc);
                tally.oAdd(o1);
                tally.oAdd(o2);
                EXPECT_FALSE(o1 == Outcome::Clear && rr < radial) << "kind " << int(d.kind);
                EXPECT_FALSE(o1 == Outcome::Blocked && rr > radial + slack) << "kind " << int(d.kind);
                EXPECT_FALSE(o2 == Outcome::Clear && rc < centre) << "kind " << int(d.kind);
                EXPECT_FALSE(o2 == Outcome::Blocked && rc > centre + slack) << "kind " << int(d.kind);
            }
        }
    }
    EXPECT_GT(tally.clear, (tally.clear + tally.blocked + tally.inconclusive) / 4);
    // As in the other property tests, a function that always answered Inconclusive would pass
    // every check above, so a quarter of the answers must be Blocked.
    EXPECT_GT(tally.blocked, (tally.clear + tally.blocked + tally.inconclusive) / 4);
}

}  // namespace
}  // namespace clearance_property_test
}  // namespace zarncli
