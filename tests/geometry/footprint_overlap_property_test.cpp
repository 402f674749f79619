// Whether two touching footprints are Clear or Blocked at a gap of 0 is exactly whether their
// interiors overlap. Random simple, mostly non-convex polygons on a small grid (so that shared
// vertices, collinear edges and vertices on edges are common), some placed as quarter turns of
// the other, are judged against an independent exact reference: a sweep over vertical slabs
// in exact rationals that samples one point inside every face of the two boundaries' overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/int128.h"
#include "geometry/analytic_descriptor.h"
#include "geometry/footprint_clearance.h"

namespace footprint_overlap_property_test {
namespace {

using zarncli::TqAnalyticClearOutcome;
using zarncli::TqInt128;

struct TqGridPoint {
    std::int64_t x;
    std::int64_t z;
    friend bool operator==(const TqGridPoint&, const TqGridPoint&) = default;
};
using Polygon = std::vector<TqGridPoint>;

// An exact rational with a positive denominator, kept in lowest terms.
struct TqRational {
    TqInt128 num;
    TqInt128 den;
};

TqInt128 gGcd(TqInt128 a, TqInt128 b) {
    if (a < 0) a = -a;
    while (b != 0) {
        const TqInt128 t = a % b;
        a = b;
        b = t < 0 ? -t : t;
    }
    return a == 0 ? 1 : a;
}

TqRational gRational(TqInt128 num, TqInt128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const TqInt128 g = gGcd(num, den);
    return {num / g, den / g};
}

bool operator<(const TqRational& a, const TqRational& b) { return a.num * b.den < b.num * a.den; }
bool operator==(const TqRational& a, const TqRational& b) { return a.num == b.num && a.den == b.den; }
TqRational gMid(const TqRational& a, const TqRational& b) {
    return gRational(a.num * b.den + b.num * a.den, 2 * a.den * b.den);
}

struct TqEdge {
    TqGridPoint a;
    TqGridPoint b;
};

std::vector<TqEdge> gEdges(const Polygon& p) {
    std::vector<TqEdge> edges;
    for (std::size_t i = 0; i < p.size(); ++i) edges.push_back({p[i], p[(i + 1) % p.size()]});
    return edges;
}

// z of a non-vertical edge at abscissa x.
TqRational gZAt(const TqEdge& e, const TqRational& x) {
    // z = az + (bz - az) (x - ax) / (bx - ax)
    const TqInt128 dx = e.b.x - e.a.x;
    const TqInt128 dz = e.b.z - e.a.z;
    return gRational(e.a.z * x.den * dx + dz * (x.num - e.a.x * x.den), x.den * dx);
}

bool qSpans(const TqEdge& e, const TqRational& x) {
    const TqRational lo{std::min(e.a.x, e.b.x), 1};
    const TqRational hi{std::max(e.a.x, e.b.x), 1};
    return lo < x && x < hi;
}

// Strictly inside by the parity of the edges below (x, z); x meets no vertex and z no edge.
bool qInside(const std::vector<TqEdge>& edges, const TqRational& x, const TqRational& z) {
    bool qIn = false;
    for (const TqEdge& e : edges) {
        if (qSpans(e, x) && gZAt(e, x) < z) qIn = !qIn;
    }
    return qIn;
}

// Abscissae where something happens: every vertex and every meeting point of two edges.
std::vector<TqRational> gEventAbscissae(const std::vector<TqEdge>& edges) {
    std::vector<TqRational> xs;
    for (const TqEdge& e : edges) xs.push_back({e.a.x, 1});
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const TqEdge& p = edges[i];
            const TqEdge& q = edges[j];
            const TqInt128 rx = p.b.x - p.a.x, rz = p.b.z - p.a.z;
            const TqInt128 sx = q.b.x - q.a.x, sz = q.b.z - q.a.z;
            const TqInt128 den = rx * sz - rz * sx;
            if (den == 0) continue;  // parallel: any contact is at an endpoint, listed already
            const TqInt128 qpx = q.a.x - p.a.x, qpz = q.a.z - p.a.z;
            const TqInt128 t = qpx * sz - qpz * sx;  // p.a + (t / den) r
            const TqInt128 u = qpx * rz - qpz * rx;  // q.a + (u / den) s
            const bool qWithin =
                den > 0 ? (t >= 0 && t <= den && u >= 0 && u <= den) : (t <= 0 && t >= den && u <= 0 && u >= den);
            if (qWithin) xs.push_back(gRational(p.a.x * den + t * rx, den));
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

// Between two neighbouring abscissae no boundaries cross or end, so each gap between the
// edges met by the middle line lies in one face of the overlay; its middle point decides it.
bool qInteriorsOverlapReference(const Polygon& a, const Polygon& b) {
    const std::vector<TqEdge> ea = gEdges(a);
    const std::vector<TqEdge> eb = gEdges(b);
    std::vector<TqEdge> all = ea;
    all.insert(all.end(), eb.begin(), eb.end());
    const std::vector<TqRational> xs = gEventAbscissae(all);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const TqRational x = gMid(xs[i], xs[i + 1]);
        std::vector<TqRational> zs;
        for (const TqEdge& e : all) {
            if (qSpans(e, x)) zs.push_back(gZAt(e, x));
        }
        std::sort(zs.begin(), zs.end());
        zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
        for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
            const TqRational z = gMid(zs[k], zs[k + 1]);
            if (qInside(ea, x, z) && qInside(eb, x, z)) return true;
        }
    }
    return false;
}

// Points around a centre, in order of angle: a simple ring when no two share an angle.
Polygon gStarPolygon(std::mt19937_64& random, TqGridPoint centre, int reach) {
    std::uniform_int_distribution<int> count(3, 9);
    std::uniform_int_distribution<std::int64_t> offset(-reach, reach);
    std::vector<TqGridPoint> points;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        const TqGridPoint p{centre.x + offset(random), centre.z + offset(random)};
        if (p == centre) continue;
        points.push_back(p);
    }
    auto half = [&](const TqGridPoint& p) { return p.z > centre.z || (p.z == centre.z && p.x > centre.x); };
    auto cross = [&](const TqGridPoint& p, const TqGridPoint& q) {
        return (p.x - centre.x) * (q.z - centre.z) - (p.z - centre.z) * (q.x - centre.x);
    };
    std::sort(points.begin(), points.end(), [&](const TqGridPoint& p, const TqGridPoint& q) {
        if (half(p) != half(q)) return half(p);
        return cross(p, q) > 0;
    });
    Polygon ring;
    for (const TqGridPoint& p : points) {
        if (!ring.empty() && half(ring.back()) == half(p) && cross(ring.back(), p) == 0) continue;
        ring.push_back(p);
    }
    return ring;
}

// Turned by quarter turns about the origin, then moved.
Polygon gPlaced(const Polygon& p, int quarters, TqGridPoint shift) {
    Polygon out;
    for (TqGridPoint v : p) {
        for (int q = 0; q < quarters; ++q) v = {-v.z, v.x};
        out.push_back({v.x + shift.x, v.z + shift.z});
    }
    return out;
}

// Scaled by four, so that the quarter points of its edges lie on the grid.
Polygon gScaled(const Polygon& p) {
    Polygon out;
    for (const TqGridPoint& v : p) out.push_back({4 * v.x, 4 * v.z});
    return out;
}

// A ring through every vertex and edge midpoint of a (scaled) polygon that spikes away from
// `centre` in between: around a star polygon it winds outside the polygon while touching it
// only at those points, the shape whose overlap no edge crossing and no tested point reveals.
Polygon gZigzagAround(const Polygon& p, TqGridPoint centre) {
    Polygon ring;
    auto spike = [&](const TqGridPoint& a, const TqGridPoint& b) {
        const TqGridPoint quarter{(a.x + b.x) / 2, (a.z + b.z) / 2};
        return TqGridPoint{2 * quarter.x - centre.x, 2 * quarter.z - centre.z};
    };
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TqGridPoint& a = p[i];
        const TqGridPoint& b = p[(i + 1) % p.size()];
        const TqGridPoint middle{(a.x + b.x) / 2, (a.z + b.z) / 2};
        ring.push_back(a);
        ring.push_back(spike(a, middle));
        ring.push_back(middle);
        ring.push_back(spike(middle, b));
    }
    return ring;
}

// The ring turned as a valid footprint turns, or empty when it is not a valid footprint.
Polygon gValidFootprint(Polygon p) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<zarncli::TqAnalyticPointUm2> points;
        for (const TqGridPoint& v : p) points.push_back({v.x, v.z});
        if (zarncli::qTqAnalyticFootprintPolygonValid(points)) return p;
        std::reverse(p.begin(), p.end());
    }
    return {};
}

zarncli::TqAnalyticPlacedFootprint gFootprint(const Polygon& p, bool qReversed) {
    zarncli::TqAnalyticPlacedFootprint f;
    for (const TqGridPoint& v : p) f.vertices.push_back({v.x, v.x, v.z, v.z});
    if (qReversed) std::reverse(f.vertices.begin(), f.vertices.end());
    return f;
}

std::string gText(const Polygon& p) {
    std::ostringstream out;
    for (const TqGridPoint& v : p) out << '(' << v.x << ',' << v.z << ')';
    return out.str();
}

TEST(FootprintOverlapProperty, TouchingFootprintsAreClearExactlyWhenTheirInteriorsAreApart) {
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<std::int64_t> coordinate(0, 8);
    std::uniform_int_distribution<int> quarters(0, 3);
    std::uniform_int_distribution<int> kind(0, 3);
    int overlapping = 0;
    int apartButTouching = 0;
    int pairs = 0;
    int zigzagsOverlapping = 0;
    for (int trial = 0; trial < 3000 && pairs < 1500; ++trial) {
        const TqGridPoint centre{coordinate(random), coordinate(random)};
        Polygon a = gValidFootprint(gStarPolygon(random, centre, 4));
        if (a.size() < 3) continue;
        Polygon b;
        const int chosen = kind(random);
        switch (chosen) {
            case 3:  // a zigzag ring around it, touching it at its vertices and edge midpoints
                a = gScaled(a);
                b = gZigzagAround(a, {4 * centre.x, 4 * centre.z});
                break;
            case 0:  // another star nearby
                b = gStarPolygon(random, {coordinate(random), coordinate(random)}, 4);
                break;
            case 1:  // a quarter turn of the first about a grid point
                b = gPlaced(a, quarters(random), {coordinate(random), coordinate(random)});
                break;
            default:  // the first moved by a small step, often along its own edges
                b = gPlaced(a, 0, {coordinate(random) - 4, coordinate(random) - 4});
                break;
        }
        b = gValidFootprint(b);
        if (b.size() < 3) continue;
        ++pairs;
        const bool qOverlap = qInteriorsOverlapReference(a, b);
        const TqAnalyticClearOutcome want = qOverlap ? TqAnalyticClearOutcome::Blocked : TqAnalyticClearOutcome::Clear;
        if (qOverlap) {
            ++overlapping;
            if (chosen == 3) ++zigzagsOverlapping;
        } else if (zarncli::gTqAnalyticFootprintsClear(gFootprint(a, false), gFootprint(b, false), 1) ==
                   TqAnalyticClearOutcome::Blocked) {
            ++apartButTouching;  // within one unit: touching or nearly
        }
        for (const bool qReversed : {false, true}) {
            const auto fa = gFootprint(a, qReversed);
            const auto fb = gFootprint(b, qReversed);
            ASSERT_EQ(zarncli::gTqAnalyticFootprintsClear(fa, fb, 0), want)
                << gText(a) << " / " << gText(b) << (qReversed ? " reversed" : "");
            ASSERT_EQ(zarncli::gTqAnalyticFootprintsClear(fb, fa, 0), want)
                << gText(b) << " / " << gText(a) << (qReversed ? " reversed" : "");
        }
    }
    // The mix exercises both answers and many contacts.
    EXPECT_GE(pairs, 1000);
    EXPECT_GE(overlapping, 200);
    EXPECT_GE(apartButTouching, 100);
    EXPECT_GE(zigzagsOverlapping, 100);
}

}  // namespace
}  // namespace footprint_overlap_property_test
