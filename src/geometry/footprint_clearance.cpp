#include "geometry/footprint_clearance.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "foundation/int128.h"
#include "geometry/plane_predicates.h"

namespace zarncli {
namespace {

constexpr std::int64_t kCoordLimit = 400000000;
constexpr std::int64_t kGapLimit = 200000000;
constexpr std::int64_t kRadiusLimit = 100000000;
constexpr std::size_t kMaxVertices = 256;

// Working frame: quarter-micrometres (twice Um2), where every vertex box has an integral
// centre. Coordinates stay within +-8e8, so differences fit 31 bits, their products and every
// orientation 63 bits, and squared radii are compared in 128 bits.
// No member initialisers: the 256-point arrays below are filled up to their count only.
using TqPoint = TqPlanePoint;

struct TqNormalFootprint {
    bool qRound = false;
    TqPoint centre{0, 0};
    std::int64_t radius = 0;
    std::int64_t uncertainty = 0;
    std::size_t count = 0;
    std::array<TqPoint, kMaxVertices> points;
};

bool qInCoordRange(std::int64_t v) { return v >= -kCoordLimit && v <= kCoordLimit; }

bool qNormalise(const TqAnalyticPlacedFootprint& f, TqNormalFootprint& out) {
    if (!qInCoordRange(f.xUm2) || !qInCoordRange(f.zUm2)) return false;
    out.qRound = f.qRound;
    out.count = 0;
    out.uncertainty = 0;
    if (f.qRound) {
        if (f.radiusUm2 < 1 || f.radiusUm2 > kRadiusLimit || !f.vertices.empty()) return false;
        out.centre = {2 * f.xUm2, 2 * f.zUm2};
        out.radius = 2 * f.radiusUm2;
        return true;
    }
    if (f.radiusUm2 != 0 || f.vertices.size() < 3 || f.vertices.size() > kMaxVertices) return false;
    for (const TqAnalyticVertexBoxUm2& v : f.vertices) {
        if (v.minX > v.maxX || v.minZ > v.maxZ) return false;
        if (!qInCoordRange(v.minX) || !qInCoordRange(v.maxX) || !qInCoordRange(v.minZ) || !qInCoordRange(v.maxZ)) {
            return false;
        }
        out.points[out.count++] = {v.minX + v.maxX, v.minZ + v.maxZ};
        const std::int64_t u = (v.maxX - v.minX) + (v.maxZ - v.minZ);
        if (u > out.uncertainty) out.uncertainty = u;
    }
    out.radius = 0;
    return true;
}

// (B - A) x (P - A), which the working frame keeps within 64 bits.
std::int64_t gOrient(const TqPoint& a, const TqPoint& b, const TqPoint& p) {
    return static_cast<std::int64_t>(gTqOrientation(a, b, p));
}

TqUInt128 gSquare(std::int64_t v) {
    const TqUInt128 m = static_cast<TqUInt128>(v < 0 ? -static_cast<TqInt128>(v) : static_cast<TqInt128>(v));
    return m * m;
}

TqUInt128 gPointDistanceSq(const TqPoint& p, const TqPoint& q) { return gSquare(p.x - q.x) + gSquare(p.z - q.z); }

// Whether the distance from P to segment AB is at least R (R >= 0).
bool qSegmentDistanceAtLeast(const TqPoint& p, const TqPoint& a, const TqPoint& b, std::int64_t r) {
    const TqUInt128 r2 = gSquare(r);
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dz = b.z - a.z;
    const std::int64_t t = dx * (p.x - a.x) + dz * (p.z - a.z);
    const std::int64_t l = dx * dx + dz * dz;
    if (l == 0 || t <= 0) return gPointDistanceSq(p, a) >= r2;
    if (t >= l) return gPointDistanceSq(p, b) >= r2;
    const std::int64_t cross = gOrient(a, b, p);
    return gSquare(cross) >= static_cast<TqUInt128>(l) * r2;
}

bool qOnSegment(const TqPoint& p, const TqPoint& a, const TqPoint& b) {
    const std::int64_t loX = a.x < b.x ? a.x : b.x;
    const std::int64_t hiX = a.x < b.x ? b.x : a.x;
    const std::int64_t loZ = a.z < b.z ? a.z : b.z;
    const std::int64_t hiZ = a.z < b.z ? b.z : a.z;
    if (p.x < loX || p.x > hiX || p.z < loZ || p.z > hiZ) return false;
    return gTqOrientationSign(a, b, p) == 0;
}

bool qOnBoundary(const TqPoint& p, const TqNormalFootprint& poly) {
    for (std::size_t i = 0; i < poly.count; ++i) {
        if (qOnSegment(p, poly.points[i], poly.points[(i + 1) % poly.count])) return true;
    }
    return false;
}

// Strictly inside: on no edge and a winding number other than zero.
bool qStrictlyInside(const TqPoint& p, const TqNormalFootprint& poly) {
    std::int64_t winding = 0;
    for (std::size_t i = 0; i < poly.count; ++i) {
        const TqPoint& a = poly.points[i];
        const TqPoint& b = poly.points[(i + 1) % poly.count];
        if (qOnSegment(p, a, b)) return false;
        const std::int64_t s = gOrient(a, b, p);
        if (a.z <= p.z && p.z < b.z && s >= 1) ++winding;
        if (b.z <= p.z && p.z < a.z && s < 0) --winding;
    }
    return winding != 0;
}

bool qOppositeSides(std::int64_t o1, std::int64_t o2) { return (o1 >= 1 && o2 < 0) || (o1 < 0 && o2 >= 1); }

bool qSomeMidpointInside(const TqNormalFootprint& a, const TqNormalFootprint& b) {
    for (std::size_t i = 0; i < a.count; ++i) {
        const TqPoint& p = a.points[i];
        const TqPoint& q = a.points[(i + 1) % a.count];
        const TqPoint mid{(p.x + q.x) / 2, (p.z + q.z) / 2};
        if (qOnBoundary(mid, b)) continue;
        if (qStrictlyInside(mid, b)) return true;
    }
    return false;
}

bool qEveryVertexOnBoundary(const TqNormalFootprint& a, const TqNormalFootprint& b) {
    for (std::size_t i = 0; i < a.count; ++i) {
        if (!qOnBoundary(a.points[i], b)) return false;
    }
    return true;
}

enum class TqOverlap { Apart, Overlap, Unknown };

// A polygon cut into ear triangles, each wound like a valid footprint (interior on the side
// where the orientation is negative), as positions in `ring`, its points in that winding.
// No member initialisers, as above.
struct TqTriangulation {
    std::size_t count;
    std::array<TqPoint, kMaxVertices> ring;
    std::array<std::array<std::uint16_t, 3>, kMaxVertices - 2> triangles;
};

// False when the polygon has no area or is not a simple ring, so no triangles can stand for it.
bool qTriangulate(const TqNormalFootprint& poly, TqTriangulation& out) {
    TqInt128 twiceArea = 0;
    for (std::size_t i = 1; i + 1 < poly.count; ++i) {
        twiceArea += gTqOrientation(poly.points[0], poly.points[i], poly.points[i + 1]);
    }
    if (twiceArea == 0) return false;
    const bool qReversed = twiceArea > 0;
    for (std::size_t i = 0; i < poly.count; ++i) out.ring[i] = poly.points[qReversed ? poly.count - 1 - i : i];
    std::array<std::uint32_t, kMaxVertices> remaining;
    out.count = 0;
    bool qWound = true;
    const bool qClipped =
        qTqClipEars(std::span<const TqPoint>(out.ring.data(), poly.count), remaining,
                    [&](std::uint32_t p, std::uint32_t c, std::uint32_t n) {
                        // Every ear turns the right way; the last triangle of a
                        // ring that is not simple may not.
                        if (gTqOrientationSign(out.ring[p], out.ring[c], out.ring[n]) >= 0) {
                            qWound = false;
                        }
                        out.triangles[out.count++] = {static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(c),
                                                      static_cast<std::uint16_t>(n)};
                    });
    return qClipped && qWound;
}

struct TqTriangle {
    TqPoint corner[3];
};

TqTriangle gTriangle(const TqTriangulation& t, std::size_t i) {
    const auto& k = t.triangles[i];
    return {{t.ring[k[0]], t.ring[k[1]], t.ring[k[2]]}};
}

// Every corner of `other` lies on the closed outer side of the edge e0 -> e1.
bool qEdgeSeparates(const TqPoint& e0, const TqPoint& e1, const TqTriangle& other) {
    for (const TqPoint& v : other.corner) {
        if (gTqOrientationSign(e0, e1, v) < 0) return false;
    }
    return true;
}

// Two convex pieces have disjoint interiors exactly when the line of some edge of one of them
// leaves the other wholly on its closed outer side; touching therefore separates.
bool qTriangleInteriorsOverlap(const TqTriangle& s, const TqTriangle& t) {
    for (int i = 0; i < 3; ++i) {
        if (qEdgeSeparates(s.corner[i], s.corner[(i + 1) % 3], t)) return false;
        if (qEdgeSeparates(t.corner[i], t.corner[(i + 1) % 3], s)) return false;
    }
    return true;
}

struct TqBox {
    std::int64_t minX, maxX, minZ, maxZ;
};

template <typename Points>
TqBox gBox(const Points& points, std::size_t count) {
    TqBox box{points[0].x, points[0].x, points[0].z, points[0].z};
    for (std::size_t i = 1; i < count; ++i) {
        box.minX = std::min(box.minX, points[i].x);
        box.maxX = std::max(box.maxX, points[i].x);
        box.minZ = std::min(box.minZ, points[i].z);
        box.maxZ = std::max(box.maxZ, points[i].z);
    }
    return box;
}

// Boxes that at most touch hold pieces whose interiors cannot meet.
bool qBoxInteriorsApart(const TqBox& a, const TqBox& b) {
    return a.maxX <= b.minX || b.maxX <= a.minX || a.maxZ <= b.minZ || b.maxZ <= a.minZ;
}

// The complete decision for simple polygons: their interiors meet exactly when the interiors
// of some ear triangle of each meet. The edge and point steps before it miss a polygon that
// winds around the other touching it only at vertices; this one does not.
TqOverlap gTriangleInteriorsOverlap(const TqNormalFootprint& a, const TqNormalFootprint& b) {
    if (qBoxInteriorsApart(gBox(a.points, a.count), gBox(b.points, b.count))) return TqOverlap::Apart;
    TqTriangulation ta;
    TqTriangulation tb;
    if (!qTriangulate(a, ta) || !qTriangulate(b, tb)) return TqOverlap::Unknown;
    for (std::size_t i = 0; i < ta.count; ++i) {
        const TqTriangle s = gTriangle(ta, i);
        const TqBox sBox = gBox(s.corner, 3);
        for (std::size_t j = 0; j < tb.count; ++j) {
            const TqTriangle t = gTriangle(tb, j);
            if (qBoxInteriorsApart(sBox, gBox(t.corner, 3))) continue;
            if (qTriangleInteriorsOverlap(s, t)) return TqOverlap::Overlap;
        }
    }
    return TqOverlap::Apart;
}

TqOverlap gPolygonsOverlap(const TqNormalFootprint& a, const TqNormalFootprint& b) {
    for (std::size_t i = 0; i < a.count; ++i) {
        const TqPoint& a0 = a.points[i];
        const TqPoint& a1 = a.points[(i + 1) % a.count];
        for (std::size_t j = 0; j < b.count; ++j) {
            const TqPoint& b0 = b.points[j];
            const TqPoint& b1 = b.points[(j + 1) % b.count];
            if (qOppositeSides(gOrient(a0, a1, b0), gOrient(a0, a1, b1)) &&
                qOppositeSides(gOrient(b0, b1, a0), gOrient(b0, b1, a1))) {
                return TqOverlap::Overlap;
            }
        }
    }
    if (qSomeMidpointInside(a, b) || qSomeMidpointInside(b, a)) return TqOverlap::Overlap;
    if (qStrictlyInside(a.points[0], b) || qStrictlyInside(b.points[0], a)) return TqOverlap::Overlap;
    if (qEveryVertexOnBoundary(a, b) && qEveryVertexOnBoundary(b, a)) return TqOverlap::Overlap;
    return gTriangleInteriorsOverlap(a, b);
}

// Tallies the point-to-edge distances of one point against a polygon: whether all reach rc and
// whether some falls below rb.
void oTallyDistances(const TqPoint& p, const TqNormalFootprint& poly, std::int64_t rc, std::int64_t rb, bool& qAllClear,
                     bool& qSomeBlocked) {
    for (std::size_t i = 0; i < poly.count; ++i) {
        const TqPoint& a = poly.points[i];
        const TqPoint& b = poly.points[(i + 1) % poly.count];
        if (qAllClear && !qSegmentDistanceAtLeast(p, a, b, rc)) qAllClear = false;
        if (!qSomeBlocked && rb >= 1 && !qSegmentDistanceAtLeast(p, a, b, rb)) qSomeBlocked = true;
    }
}

TqAnalyticClearOutcome gDecide(bool qAllClear, bool qSomeBlocked) {
    if (qAllClear) return TqAnalyticClearOutcome::Clear;
    if (qSomeBlocked) return TqAnalyticClearOutcome::Blocked;
    return TqAnalyticClearOutcome::Inconclusive;
}

TqAnalyticClearOutcome gDiskPolygon(const TqNormalFootprint& disk, const TqNormalFootprint& poly, std::int64_t g,
                                    std::int64_t u) {
    if (qStrictlyInside(disk.centre, poly)) {
        return u == 0 ? TqAnalyticClearOutcome::Blocked : TqAnalyticClearOutcome::Inconclusive;
    }
    const std::int64_t rc = disk.radius + g + u;
    const std::int64_t rb = disk.radius + g - u > 0 ? disk.radius + g - u : 0;
    bool qAllClear = true;
    bool qSomeBlocked = false;
    oTallyDistances(disk.centre, poly, rc, rb, qAllClear, qSomeBlocked);
    return gDecide(qAllClear, qSomeBlocked);
}

TqAnalyticClearOutcome gPolygonPolygon(const TqNormalFootprint& a, const TqNormalFootprint& b, std::int64_t g,
                                       std::int64_t u) {
    const TqOverlap overlap = gPolygonsOverlap(a, b);
    if (overlap == TqOverlap::Unknown) return TqAnalyticClearOutcome::Inconclusive;
    if (overlap == TqOverlap::Overlap) {
        return u == 0 ? TqAnalyticClearOutcome::Blocked : TqAnalyticClearOutcome::Inconclusive;
    }
    const std::int64_t rc = g + u;
    const std::int64_t rb = g - u > 0 ? g - u : 0;
    bool qAllClear = true;
    bool qSomeBlocked = false;
    for (std::size_t i = 0; i < a.count; ++i) oTallyDistances(a.points[i], b, rc, rb, qAllClear, qSomeBlocked);
    for (std::size_t i = 0; i < b.count; ++i) oTallyDistances(b.points[i], a, rc, rb, qAllClear, qSomeBlocked);
    return gDecide(qAllClear, qSomeBlocked);
}

}  // namespace

TqAnalyticClearOutcome gTqAnalyticFootprintsClear(const TqAnalyticPlacedFootprint& a,
                                                  const TqAnalyticPlacedFootprint& b, std::int64_t gapUm2) {
    if (static_cast<std::uint64_t>(gapUm2) > static_cast<std::uint64_t>(kGapLimit)) {
        return TqAnalyticClearOutcome::Inconclusive;
    }
    // Two normalised footprints of up to 256 points each live on the stack: the solver asks
    // this in its innermost loop and it must not allocate.
    TqNormalFootprint na;
    TqNormalFootprint nb;
    if (!qNormalise(a, na) || !qNormalise(b, nb)) return TqAnalyticClearOutcome::Inconclusive;
    const std::int64_t g = 2 * gapUm2;
    const std::int64_t u = na.uncertainty + nb.uncertainty;
    if (na.qRound && nb.qRound) {
        const std::int64_t r = na.radius + nb.radius + g;
        return gPointDistanceSq(na.centre, nb.centre) >= gSquare(r) ? TqAnalyticClearOutcome::Clear
                                                                    : TqAnalyticClearOutcome::Blocked;
    }
    if (na.qRound) return gDiskPolygon(na, nb, g, u);
    if (nb.qRound) return gDiskPolygon(nb, na, g, u);
    return gPolygonPolygon(na, nb, g, u);
}

}  // namespace zarncli
