/*
 * Checks, normalises and triangulates a stack of horizontal rings in integer arithmetic. The
 * normaliser shifts, reverses and rotates a drawn shape without judging it; the check accepts only
 * that canonical form, and the triangulation runs the check itself before it builds anything. The
 * order of the rules matters: counts, heights and spans come first because they bound the
 * coordinates on which the later segment tests and 64-bit cross products rely. Vertex i of one
 * level is tied to vertex i of the next, so whatever reorders one ring must reorder them all.
 * Finished triangles are verified before they are returned.
 */
#include "geometry/levels_shape.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "foundation/int128.h"
#include "geometry/plane_predicates.h"

namespace zarncli {
namespace {

// The refusal messages spell these limits out as literals, so both must change together. At the
// largest, 8 levels of 256 vertices give 2048 points and 4092 triangles.
constexpr std::size_t kMinLevels = 2;
constexpr std::size_t kMaxLevels = 8;
constexpr std::size_t kMinVertices = 3;
constexpr std::size_t kMaxVertices = 256;
// 100 m in micrometres. The 64-bit arithmetic in gCross depends on it: two products of at most
// 1e16 each stay far below 9.2e18.
constexpr std::int64_t kMaxExtentUm = 100000000;
// Coordinates the exact segment test accepts: those of the exact plane predicates.
constexpr std::int64_t kSegmentCoordinateLimit = kTqPlaneCoordinateLimit;

int gSign(TqInt128 value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

TqPlanePoint gPlanePoint(const TqShapeVertexUm& v) { return {v.xUm, v.zUm}; }

// Orientation of P with respect to AB: sign of (B - A) x (P - A).
int gOrient(const TqShapeVertexUm& a, const TqShapeVertexUm& b, const TqShapeVertexUm& p) {
    return gTqOrientationSign(gPlanePoint(a), gPlanePoint(b), gPlanePoint(p));
}

// Tells whether P lies on segment AB, but only for a P already known to be collinear with it; for
// other points the box is larger than the segment.
bool qWithinBox(const TqShapeVertexUm& a, const TqShapeVertexUm& b, const TqShapeVertexUm& p) {
    return std::min(a.xUm, b.xUm) <= p.xUm && p.xUm <= std::max(a.xUm, b.xUm) && std::min(a.zUm, b.zUm) <= p.zUm &&
           p.zUm <= std::max(a.zUm, b.zUm);
}

bool qSegmentCoordinateOk(const TqShapeVertexUm& v) {
    return -kSegmentCoordinateLimit <= v.xUm && v.xUm <= kSegmentCoordinateLimit && -kSegmentCoordinateLimit <= v.zUm &&
           v.zUm <= kSegmentCoordinateLimit;
}

bool qLexLess(const TqShapeVertexUm& a, const TqShapeVertexUm& b) {
    return a.xUm != b.xUm ? a.xUm < b.xUm : a.zUm < b.zUm;
}

// The strict comparison keeps the first of equal vertices, and an empty ring gives 0. A checked
// ring has no repeats, so there the position is unique.
std::size_t gLexSmallestPosition(const std::vector<TqShapeVertexUm>& ring) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) {
        if (qLexLess(ring[i], ring[best])) best = i;
    }
    return best;
}

TqLevelsShapeCheck gFail(TqLevelsShapeIssue issue, std::string message) { return {false, issue, std::move(message)}; }

std::string gLevelText(std::size_t k) { return "level " + std::to_string(k); }

// Any two edges of the ring that are not neighbours intersect.
bool qRingHasNonNeighbourContact(const std::vector<TqShapeVertexUm>& ring) {
    // Neighbouring edges share a vertex and would always report contact, so they are left out. An
    // edge folded back over its neighbour is still caught from four vertices up, because the far
    // end of the shorter one lies on the longer one and the next edge there touches it. A folded
    // triangle is left to the zero-area rule. The cost is n(n - 3) / 2 tests, 32384 for 256
    // vertices.
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // closing edge neighbours edge 0
            if (qTqShapeSegmentsIntersect(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) {
                return true;
            }
        }
    }
    return false;
}

struct TqPoint3 {
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;
};

TqPoint3 operator-(const TqPoint3& a, const TqPoint3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TqPoint3 operator+(const TqPoint3& a, const TqPoint3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Cross products of differences of valid shape points (|coordinate| <= 1e8) fit in 64 bits.
TqPoint3 gCross(const TqPoint3& u, const TqPoint3& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// Needs 128 bits: a normal component can reach 2e16 and a point difference 2e8, which gives 4e24
// for a single product.
TqInt128 gDot(const TqPoint3& u, const TqPoint3& v) {
    return TqInt128{u.x} * v.x + TqInt128{u.y} * v.y + TqInt128{u.z} * v.z;
}

// Ear clipping of one ring; triangles get `base` added and are written reversed on request.
void oClipEars(const std::vector<TqShapeVertexUm>& ring, std::uint32_t base, bool qReversed,
               std::vector<TqLevelsShapeTriangle>& out) {
    // Swapping the last two corners flips the winding but leaves the corner set alone; `base`
    // turns ring positions into indices of the whole shape.
    auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (qReversed) {
            out.push_back({a + base, c + base, b + base});
        } else {
            out.push_back({a + base, b + base, c + base});
        }
    };
    std::vector<TqPlanePoint> points;
    points.reserve(ring.size());
    for (const TqShapeVertexUm& v : ring) points.push_back(gPlanePoint(v));
    std::vector<std::uint32_t> remaining(points.size());
    // A ring that passed the check is simple, so failing to clip it counts as a broken invariant
    // and throws instead of becoming a shape issue.
    if (!qTqClipEars(points, remaining, emit)) throw std::logic_error("levels shape cap has no ear");
}

// Closed, consistently wound, outward-facing boundary; a failure is a broken invariant.
void oVerifyTriangles(const std::vector<TqPoint3>& points, const std::vector<TqLevelsShapeTriangle>& triangles) {
    // Counts each edge in the direction its triangle walks it. On a closed, consistently wound
    // surface two triangles share an edge and walk it in opposite directions, so (i, j) and (j, i)
    // must each occur exactly once.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    TqInt128 sixVolume = 0;
    for (const TqLevelsShapeTriangle& t : triangles) {
        if (t.i0 == t.i1 || t.i1 == t.i2 || t.i0 == t.i2) {
            throw std::logic_error("levels shape triangle repeats a vertex");
        }
        const TqPoint3& p0 = points.at(t.i0);
        const TqPoint3& p1 = points.at(t.i1);
        const TqPoint3& p2 = points.at(t.i2);
        const TqPoint3 normal = gCross(p1 - p0, p2 - p0);
        if (normal.x == 0 && normal.y == 0 && normal.z == 0) {
            throw std::logic_error("levels shape triangle is degenerate");
        }
        ++directed[{t.i0, t.i1}];
        ++directed[{t.i1, t.i2}];
        ++directed[{t.i2, t.i0}];
        // P0 . (P1 x P2) with the cross product widened: coordinates reach 1e8.
        const TqInt128 cx = TqInt128{p1.y} * p2.z - TqInt128{p1.z} * p2.y;
        const TqInt128 cy = TqInt128{p1.z} * p2.x - TqInt128{p1.x} * p2.z;
        const TqInt128 cz = TqInt128{p1.x} * p2.y - TqInt128{p1.y} * p2.x;
        // Six times the signed volume of the tetrahedron between the origin and this triangle.
        // Over a closed surface the terms add up to six times the enclosed volume, positive when
        // the faces point outwards.
        sixVolume += cx * p0.x + cy * p0.y + cz * p0.z;
    }
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) {
            throw std::logic_error("levels shape boundary is not closed");
        }
    }
    // The edge counts are the same for a surface turned wholly inside out; only the sign of the
    // volume tells the two apart.
    if (sixVolume <= 0) throw std::logic_error("levels shape boundary winds inwards");
}

}  // namespace

int gTqRingOrientationSign(const std::vector<TqShapeVertexUm>& ring) {
    // Each product of two 64-bit coordinates fits in 128 bits, but their sum may not: the
    // accumulator keeps the wrapped 128-bit value and counts its wraps.
    TqInt128 sum = 0;
    std::int64_t wraps = 0;
    auto add = [&](TqInt128 term) {
        TqInt128 result;
        if (__builtin_add_overflow(sum, term, &result)) wraps += term > 0 ? 1 : -1;
        sum = result;
    };
    // The terms add up to twice the signed area. For (0,0), (0,2), (2,2) the edges give 0, -4 and
    // 0, so the result is -1, the turn the check demands. An empty ring gives 0, as the loop never
    // reaches the modulo.
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TqShapeVertexUm& a = ring[i];
        const TqShapeVertexUm& b = ring[(i + 1) % n];
        add(TqInt128{a.xUm} * b.zUm);
        add(-(TqInt128{a.zUm} * b.xUm));
    }
    // The true sum is sum + wraps x 2^128. The kept value lies in -2^127..2^127 - 1, so a net wrap
    // outweighs it and decides the sign alone.
    if (wraps != 0) return wraps > 0 ? 1 : -1;
    return gSign(sum);
}

bool qTqShapeSegmentsIntersect(const TqShapeVertexUm& a, const TqShapeVertexUm& b, const TqShapeVertexUm& c,
                               const TqShapeVertexUm& d) {
    if (!qSegmentCoordinateOk(a) || !qSegmentCoordinateOk(b) || !qSegmentCoordinateOk(c) || !qSegmentCoordinateOk(d)) {
        throw std::logic_error("segment test coordinate out of range");
    }
    // Each end is placed relative to the line through the other segment. A proper crossing has
    // both pairs of ends strictly on opposite sides.
    const int oc = gOrient(a, b, c);
    const int od = gOrient(a, b, d);
    const int oa = gOrient(c, d, a);
    const int ob = gOrient(c, d, b);
    if (oc * od < 0 && oa * ob < 0) return true;
    // What remains is contact at an end: a zero orientation puts the end on the line, the box puts
    // it on the segment. Collinear but separate segments such as (0,0)-(2,0) and (3,0)-(5,0) have
    // four zeros, yet no end in a box, so they do not intersect.
    return (oc == 0 && qWithinBox(a, b, c)) || (od == 0 && qWithinBox(a, b, d)) || (oa == 0 && qWithinBox(c, d, a)) ||
           (ob == 0 && qWithinBox(c, d, b));
}

TqLevelsShapeCheck gTqCheckLevelsShape(const TqLevelsShapeDefinition& shape) {
    using Issue = TqLevelsShapeIssue;
    const auto& levels = shape.levels;
    const std::size_t levelCount = levels.size();
    if (levelCount < kMinLevels || levelCount > kMaxLevels) {
        return gFail(Issue::topology, "levels shape must contain 2..8 levels");
    }
    const std::size_t n = levels[0].vertices.size();
    const bool qCountOk =
        n >= kMinVertices && n <= kMaxVertices &&
        std::all_of(levels.begin(), levels.end(), [n](const TqLevelsShapeLevel& l) { return l.vertices.size() == n; });
    if (!qCountOk) {
        return gFail(Issue::topology, "levels shape levels must share one apex count of 3..256");
    }
    for (std::size_t k = 1; k < levelCount; ++k) {
        if (levels[k].yUm <= levels[k - 1].yUm) {
            return gFail(Issue::height, "levels shape levels must rise strictly from the plate");
        }
    }
    // Testing the top level is enough: heights rise strictly, and the seating rule below pins the
    // lowest one to 0.
    if (levels.back().yUm > kMaxExtentUm) {
        return gFail(Issue::height, "levels shape height must be between 1 and 100000000 micrometres");
    }
    for (std::size_t k = 0; k < levelCount; ++k) {
        const auto& ring = levels[k].vertices;
        // Tested ahead of the general duplicate search, which would also find it, so that a ring
        // drawn with a closing vertex gets its own message.
        if (ring.front() == ring.back()) {
            return gFail(Issue::polygon, gLevelText(k) +
                                             ": polygon must not repeat its first vertex as a "
                                             "closing vertex");
        }
        std::set<std::pair<std::int64_t, std::int64_t>> seen;
        for (const TqShapeVertexUm& v : ring) {
            if (!seen.insert({v.xUm, v.zUm}).second) {
                return gFail(Issue::polygon, gLevelText(k) + ": polygon contains a repeated vertex");
            }
        }
    }
    // The spans cover all levels together, so a single level need not touch x = 0 or z = 0 itself.
    std::int64_t minX = levels[0].vertices[0].xUm;
    std::int64_t maxX = minX;
    std::int64_t minZ = levels[0].vertices[0].zUm;
    std::int64_t maxZ = minZ;
    for (const TqLevelsShapeLevel& level : levels) {
        for (const TqShapeVertexUm& v : level.vertices) {
            minX = std::min(minX, v.xUm);
            maxX = std::max(maxX, v.xUm);
            minZ = std::min(minZ, v.zUm);
            maxZ = std::max(maxZ, v.zUm);
        }
    }
    const std::pair<const char*, std::pair<std::int64_t, std::int64_t>> spans[] = {{"X", {minX, maxX}},
                                                                                   {"Z", {minZ, maxZ}}};
    for (const auto& [axis, range] : spans) {
        // Coordinates are still unbounded here, and the difference of two 64-bit values may not
        // fit in 64 bits.
        const TqInt128 span = TqInt128{range.second} - range.first;
        if (span == 0) {
            return gFail(Issue::polygon, std::string("polygon ") + axis + " span must be positive");
        }
        if (span > kMaxExtentUm) {
            return gFail(Issue::polygon, std::string("polygon ") + axis + " span exceeds 100 m");
        }
    }
    if (levels[0].yUm != 0 || minX != 0 || minZ != 0) {
        return gFail(Issue::topology, "levels shape is not seated");
    }
    // From here every coordinate lies in 0..1e8 and every height in 0..1e8.
    std::vector<int> signs(levelCount);
    for (std::size_t k = 0; k < levelCount; ++k) {
        const auto& ring = levels[k].vertices;
        // Relies on the seating and span rules: with larger coordinates the segment test could
        // throw instead of returning a finding.
        if (qRingHasNonNeighbourContact(ring)) {
            return gFail(Issue::polygon,
                         gLevelText(k) + ": polygon has crossing, touching, or overlapping non-neighbour edges");
        }
        signs[k] = gTqRingOrientationSign(ring);
        if (signs[k] == 0) {
            return gFail(Issue::polygon, gLevelText(k) + ": polygon has zero area");
        }
    }
    for (std::size_t k = 1; k < levelCount; ++k) {
        // Zero was refused above, so this catches a positive turn. Level 0 is tested separately,
        // together with its starting vertex.
        if (signs[k] >= 0) return gFail(Issue::topology, gLevelText(k) + " turns the other way");
    }
    if (gLexSmallestPosition(levels[0].vertices) != 0 || signs[0] >= 0) {
        return gFail(Issue::topology, "level 0 is not in canonical order");
    }
    for (std::size_t k = 0; k + 1 < levelCount; ++k) {
        const auto& lower = levels[k].vertices;
        const auto& upper = levels[k + 1].vertices;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            // Seen from above, each tie is the segment from a lower vertex to its partner in the
            // next level, and neighbouring ties may not even touch. Under an upright wall the tie
            // shrinks to a point, which the segment test handles. The message counts ties from 1
            // but levels from 0.
            if (qTqShapeSegmentsIntersect(lower[i], upper[i], lower[j], upper[j])) {
                return gFail(Issue::topology, "ties " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                                                  " cross between levels " + std::to_string(k) + " and " +
                                                  std::to_string(k + 1));
            }
        }
    }
    return {};
}

TqLevelsShapeDefinition gTqNormalizedLevelsShape(const TqLevelsShapeDefinition& shape) {
    TqLevelsShapeDefinition result = shape;
    auto& levels = result.levels;
    if (levels.empty()) return result;

    const std::int64_t baseY = levels[0].yUm;
    std::int64_t scratch = 0;
    // All or nothing: if one height would overflow, none is moved, so the levels keep their
    // relative heights. The x-z shift below follows the same rule.
    const bool qHeightsOverflow = std::any_of(levels.begin(), levels.end(), [&](const auto& level) {
        return __builtin_sub_overflow(level.yUm, baseY, &scratch);
    });
    if (!qHeightsOverflow) {
        for (auto& level : levels) level.yUm -= baseY;
    }

    bool qAny = false;
    std::int64_t minX = 0;
    std::int64_t minZ = 0;
    for (const auto& level : levels) {
        for (const TqShapeVertexUm& v : level.vertices) {
            minX = qAny ? std::min(minX, v.xUm) : v.xUm;
            minZ = qAny ? std::min(minZ, v.zUm) : v.zUm;
            qAny = true;
        }
    }
    if (qAny) {
        bool qOverflow = false;
        for (const auto& level : levels) {
            for (const TqShapeVertexUm& v : level.vertices) {
                qOverflow = qOverflow || __builtin_sub_overflow(v.xUm, minX, &scratch) ||
                            __builtin_sub_overflow(v.zUm, minZ, &scratch);
            }
        }
        if (!qOverflow) {
            for (auto& level : levels) {
                for (TqShapeVertexUm& v : level.vertices) {
                    v.xUm -= minX;
                    v.zUm -= minZ;
                }
            }
        }
    }

    const std::size_t n = levels[0].vertices.size();
    // Every ring is reversed together, on the turn of level 0 alone, so that ties keep their
    // partners. Levels with another vertex count stay as drawn; the check refuses such a shape
    // anyway.
    if (gTqRingOrientationSign(levels[0].vertices) > 0) {
        for (auto& level : levels) {
            if (level.vertices.size() == n) std::reverse(level.vertices.begin(), level.vertices.end());
        }
    }
    if (n > 0) {
        // Must follow the reversal, which moves the smallest vertex. The ring (0,0), (2,0), (2,2)
        // turns positive and is reversed to (2,2), (2,0), (0,0); the smallest is now at 2, and
        // rotating gives (0,0), (2,2), (2,0).
        const std::size_t p = gLexSmallestPosition(levels[0].vertices);
        for (auto& level : levels) {
            if (level.vertices.size() == n) {
                std::rotate(level.vertices.begin(), level.vertices.begin() + static_cast<std::ptrdiff_t>(p),
                            level.vertices.end());
            }
        }
    }
    return result;
}

std::vector<TqLevelsShapeTriangle> gTqLevelsShapeTriangles(const TqLevelsShapeDefinition& shape) {
    const TqLevelsShapeCheck check = gTqCheckLevelsShape(shape);
    if (!check.qValid) {
        throw std::logic_error("levels shape triangulation needs a valid shape: " + check.message);
    }
    const auto& levels = shape.levels;
    const std::size_t levelCount = levels.size();
    const std::size_t n = levels[0].vertices.size();

    std::vector<TqPoint3> points;
    points.reserve(levelCount * n);
    for (const TqLevelsShapeLevel& level : levels) {
        for (const TqShapeVertexUm& v : level.vertices) points.push_back({v.xUm, level.yUm, v.zUm});
    }

    std::vector<TqLevelsShapeTriangle> triangles;
    // Each cap has n - 2 triangles and each of the levelCount - 1 bands 2n. With n = 4 and 3
    // levels that is 2 + 2 + 16 = 20 = 2 x 4 x 3 - 4.
    triangles.reserve(2 * n * levelCount - 4);
    // A triangle with the ring's negative x-z turn has an upward normal, so the top cap keeps the
    // order and the bottom cap is reversed to face down.
    oClipEars(levels[0].vertices, 0, true, triangles);
    oClipEars(levels[levelCount - 1].vertices, static_cast<std::uint32_t>((levelCount - 1) * n), false, triangles);

    for (std::size_t k = 0; k + 1 < levelCount; ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto a = static_cast<std::uint32_t>(k * n + i);
            const auto b = static_cast<std::uint32_t>(k * n + (i + 1) % n);
            const auto c = static_cast<std::uint32_t>((k + 1) * n + i);
            const auto d = static_cast<std::uint32_t>((k + 1) * n + (i + 1) % n);
            const TqPoint3& pa = points[a];
            const TqPoint3& pb = points[b];
            const TqPoint3& pc = points[c];
            const TqPoint3& pd = points[d];
            // The four corners of a side face need not be coplanar, so the choice of diagonal
            // changes the solid. This vector is perpendicular to both diagonals, a-d and b-c.
            TqPoint3 normal = gCross(pd - pa, pc - pb);
            bool qSplitAd = true;
            if (normal.x != 0 || normal.y != 0 || normal.z != 0) {
                // Dots the normal with the horizontal outward direction of the face, which for a
                // negative turn is (-dz, dx) of the edge direction; a negative result means the
                // normal points inwards and is flipped. At zero no side can be told, and a-d
                // stays.
                const TqInt128 s1 = TqInt128{normal.x} * ((pa.z + pc.z) - (pb.z + pd.z)) +
                                    TqInt128{normal.z} * ((pb.x + pd.x) - (pa.x + pc.x));
                if (s1 != 0) {
                    if (s1 < 0) normal = {-normal.x, -normal.y, -normal.z};
                    // Takes the diagonal whose midpoint lies further out; a flat face ties and
                    // takes a-d. For a = (0,0,0), b = (0,0,10), c = (0,10,0), d = (2,10,10) the
                    // normal is (-200,20,20) and the midpoint term (2,0,0), so the dot is -400 and
                    // b-c is used.
                    qSplitAd = gDot(normal, (pa + pd) - (pb + pc)) >= 0;
                }
            }
            if (qSplitAd) {
                // Both splits walk the lower edge from a to b and the upper one from d to c,
                // opposite to the caps, whichever diagonal was chosen.
                triangles.push_back({a, b, d});
                triangles.push_back({a, d, c});
            } else {
                triangles.push_back({a, b, c});
                triangles.push_back({b, d, c});
            }
        }
    }
    if (triangles.size() != 2 * n * levelCount - 4) {
        throw std::logic_error("levels shape triangle count is wrong");
    }
    oVerifyTriangles(points, triangles);
    return triangles;
}

}  // namespace zarncli
