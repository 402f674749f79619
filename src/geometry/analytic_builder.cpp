/*
 * Turns a shape definition into an analytic descriptor measured in half micrometres, with the base
 * at y = 0 and x and z centred on the origin. A span in micrometres is thus already the
 * half-extent, while heights and positions must be doubled. The profile comes first; its footprint
 * then feeds the ear clipping and the table of rotated vertices, while a levels shape gets
 * triangles and a convexity flag instead. All arithmetic is on integers, so no result depends on
 * floating-point rounding. The profile wraps on extreme input where the later derivations can
 * throw, so the descriptor builder validates before it calls them.
 */
#include "geometry/analytic_builder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "foundation/int128.h"
#include "geometry/plane_predicates.h"

namespace zarncli {
namespace {

// Footprint coordinates that the derivations accept. Footprints of valid definitions stay
// within +-1e8 Um2; anything beyond this bound is a caller's broken invariant. Up to it every
// numerator of the heading bounds (below 2^62) is exact in 64 bits.
constexpr std::int64_t kMaxDerivedCoordinate = std::int64_t{1} << 29;

// Half-extents of the curved kinds' carrier box are widened by this much on every side.
constexpr std::int64_t kCarrierWidening = 1000;
// Recorded in the profile only for the kinds whose carrier box is widened; the flat-faced kinds
// leave the profile's own default.
constexpr std::int64_t kCarrierMargin = 2000;

// The profile must stay free of undefined behaviour for any definition, valid or not;
// arithmetic is widened and wrapped back, which only matters for definitions that no
// validation accepts.
std::int64_t gWrapped(TqInt128 value) {
    // Going through the unsigned types keeps the low 64 bits: negating -2^63 gives 2^63 in 128
    // bits, which comes back as -2^63.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<TqUInt128>(value)));
}

// Takes spans in micrometres as half-extents, but the top already doubled: spans of 100 and 60
// with a height of 40 are passed as (100, 80, 60) and give x from -100 to 100, y from 0 to 80 and
// z from -60 to 60.
TqAnalyticBoxUm2 gSymmetricBox(std::int64_t halfX, std::int64_t topTwice, std::int64_t halfZ) {
    return TqAnalyticBoxUm2{gWrapped(-TqInt128{halfX}), 0, gWrapped(-TqInt128{halfZ}), halfX, topTwice, halfZ};
}

std::int64_t gTwice(std::int64_t value) { return gWrapped(TqInt128{value} * 2); }

// With `qKeepBase` the underside stays where it is, for a body that rests on a flat disk; a body
// that curves away from the ground is widened below y = 0 too.
TqAnalyticBoxUm2 gWidened(const TqAnalyticBoxUm2& box, bool qKeepBase) {
    return TqAnalyticBoxUm2{gWrapped(TqInt128{box.minX} - kCarrierWidening),
                            qKeepBase ? box.minY : gWrapped(TqInt128{box.minY} - kCarrierWidening),
                            gWrapped(TqInt128{box.minZ} - kCarrierWidening),
                            gWrapped(TqInt128{box.maxX} + kCarrierWidening),
                            gWrapped(TqInt128{box.maxY} + kCarrierWidening),
                            gWrapped(TqInt128{box.maxZ} + kCarrierWidening)};
}

// The corners run in the negative sense of the x-z plane (x to the right, z up), the same turn
// that gLPrismFootprint keeps for its ring.
std::vector<TqAnalyticPointUm2> gRectangleFootprint(std::int64_t halfX, std::int64_t halfZ) {
    const std::int64_t minusX = gWrapped(-TqInt128{halfX});
    const std::int64_t minusZ = gWrapped(-TqInt128{halfZ});
    return {{minusX, minusZ}, {minusX, halfZ}, {halfX, halfZ}, {halfX, minusZ}};
}

// A round body standing on its base disk or lying on its side, with diameter `d` in
// micrometres (d Um2 is its radius).
void oRoundProfile(TqAnalyticShapeProfile& profile, std::int64_t axisLength, std::int64_t d, TqShapeMount mount) {
    // The footprint is left empty in both mounts, so a round body gets no footprint triangles and
    // no heading vertices. For an axis of 300 and a diameter of 100, laid down gives x ±300, y 0
    // to 200, z ±100; standing gives x ±100, y 0 to 600, z ±100.
    if (mount == TqShapeMount::laidDown) {
        profile.boundsUm2 = gSymmetricBox(axisLength, gTwice(d), d);
        profile.carrierBoundsUm2 = gWidened(profile.boundsUm2, false);
        profile.qFullBaseFootprint = false;
    } else {
        profile.boundsUm2 = gSymmetricBox(d, gTwice(axisLength), d);
        profile.carrierBoundsUm2 = gWidened(profile.boundsUm2, true);
        profile.qFullBaseFootprint = true;
    }
    profile.carrierMarginUm2 = kCarrierMargin;
}

// The L ring for a notch at positive x and positive z; the other quadrants mirror it and
// reverse the order where a single mirror would turn the ring positively.
std::vector<TqAnalyticPointUm2> gLPrismFootprint(const TqLPrismDefinition& d) {
    const std::int64_t oX = d.outsideXSpanUm;
    const std::int64_t oZ = d.outsideZSpanUm;
    // The notch is a distance from the outer edge, so it counts double here while the outside span
    // does not: an outside span of 100 with a notch of 30 puts the inner edge at 100 - 60 = 40.
    const std::int64_t innerX = gWrapped(TqInt128{oX} - TqInt128{d.notchXSpanUm} * 2);
    const std::int64_t innerZ = gWrapped(TqInt128{oZ} - TqInt128{d.notchZSpanUm} * 2);
    const std::int64_t minusX = gWrapped(-TqInt128{oX});
    const std::int64_t minusZ = gWrapped(-TqInt128{oZ});
    std::vector<TqAnalyticPointUm2> ring{{minusX, minusZ}, {minusX, oZ}, {innerX, oZ},
                                         {innerX, innerZ}, {oX, innerZ}, {oX, minusZ}};
    const bool qMirrorX = d.notchQuadrant == TqNotchQuadrant::negativeXNegativeZ ||
                          d.notchQuadrant == TqNotchQuadrant::negativeXPositiveZ;
    const bool qMirrorZ = d.notchQuadrant == TqNotchQuadrant::negativeXNegativeZ ||
                          d.notchQuadrant == TqNotchQuadrant::positiveXNegativeZ;
    for (TqAnalyticPointUm2& point : ring) {
        if (qMirrorX) point.x = gWrapped(-TqInt128{point.x});
        if (qMirrorZ) point.z = gWrapped(-TqInt128{point.z});
    }
    // One mirror flips the turn of the ring and two cancel out, so only the quadrants with exactly
    // one negative side need reversing. The reversal also changes which corner comes first.
    if (qMirrorX != qMirrorZ) std::reverse(ring.begin(), ring.end());
    return ring;
}

// `start` is a floor as well as a running maximum: callers begin with 0, so an empty list gives 0,
// and the result of one level can be handed on to the next.
std::int64_t gLargestX(const std::vector<TqShapeVertexUm>& vertices, std::int64_t start) {
    for (const TqShapeVertexUm& v : vertices) start = std::max(start, v.xUm);
    return start;
}

std::int64_t gLargestZ(const std::vector<TqShapeVertexUm>& vertices, std::int64_t start) {
    for (const TqShapeVertexUm& v : vertices) start = std::max(start, v.zUm);
    return start;
}

// Guards the 64-bit products in gSurdBounds, so it has to run before any heading is derived. The
// bound itself, 2^29 on either side, is still accepted.
void oRequireDerivableFootprint(const std::vector<TqAnalyticPointUm2>& footprint) {
    for (const TqAnalyticPointUm2& p : footprint) {
        if (p.x > kMaxDerivedCoordinate || p.x < -kMaxDerivedCoordinate || p.z > kMaxDerivedCoordinate ||
            p.z < -kMaxDerivedCoordinate) {
            throw std::logic_error("analytic footprint coordinate outside the derivable range");
        }
    }
}

// Division rounding toward minus / plus infinity, for a positive denominator.
std::int64_t gFloorDiv(std::int64_t numerator, std::int64_t denominator) {
    // Integer division truncates toward zero, so only negative inexact quotients need the step
    // down: -7 / 2 truncates to -3 and becomes -4, while 7 / 2 stays 3.
    const std::int64_t q = numerator / denominator;
    return (numerator % denominator != 0 && numerator < 0) ? q - 1 : q;
}

std::int64_t gCeilDiv(std::int64_t numerator, std::int64_t denominator) {
    // The mirror case: 7 / 2 truncates to 3 and becomes 4, while -7 / 2 is already right at -3.
    const std::int64_t q = numerator / denominator;
    return (numerator % denominator != 0 && numerator > 0) ? q + 1 : q;
}

// cos h and sin h at the catalogue headings as (p + q * sqrt 3) / 2.
struct TqHeadingSurd {
    std::int64_t cosP;
    std::int64_t cosQ;
    std::int64_t sinP;
    std::int64_t sinQ;
};

// The row order must match gTqAnalyticCatalogueHeadingsDeg, because gTqAnalyticHeadingTable works
// out the heading from the row index alone. Row 30 reads as cos = sqrt 3 / 2 and sin = 1 / 2.
constexpr std::array<TqHeadingSurd, 12> kHeadingSurds{{
    {2, 0, 0, 0},    // 0
    {0, 1, 1, 0},    // 30
    {1, 0, 0, 1},    // 60
    {0, 0, 2, 0},    // 90
    {-1, 0, 0, 1},   // 120
    {0, -1, 1, 0},   // 150
    {-2, 0, 0, 0},   // 180
    {0, -1, -1, 0},  // 210
    {-1, 0, 0, -1},  // 240
    {0, 0, -2, 0},   // 270
    {1, 0, 0, -1},   // 300
    {0, 1, -1, 0},   // 330
}};

constexpr std::int64_t kScale = 1000000000;        // 10^9
// The true value lies strictly between this constant and the next, which is what makes the bounds
// of gSurdBounds certain rather than approximate.
constexpr std::int64_t kSqrt3Below = 1732050807;   // 10^9 * sqrt 3, rounded down
constexpr std::int64_t kSqrt3Above = 1732050808;   // 10^9 * sqrt 3, rounded up
constexpr std::int64_t kDenominator = 2000000000;  // 2 * 10^9

// Integer bounds of (r + s * sqrt 3 * 10^9) / (2 * 10^9).
std::pair<std::int64_t, std::int64_t> gSurdBounds(std::int64_t r, std::int64_t s) {
    // `r` arrives already multiplied by 10^9, `s` does not. A negative `s` swaps the two roots,
    // since the larger root then gives the smaller sum. For r = 0 and s = 1000 the quotient is
    // about 866.03, so the bounds are 866 and 867; with s = 0 and an r that divides evenly, both
    // bounds are the exact value.
    const std::int64_t lower = r + s * (s < 0 ? kSqrt3Above : kSqrt3Below);
    const std::int64_t upper = r + s * (s < 0 ? kSqrt3Below : kSqrt3Above);
    return {gFloorDiv(lower, kDenominator), gCeilDiv(upper, kDenominator)};
}

}  // namespace

const std::vector<std::int32_t>& gTqAnalyticCatalogueHeadingsDeg() {
    static const std::vector<std::int32_t> headings{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
    return headings;
}

TqAnalyticShapeProfile gTqAnalyticShapeProfile(const TqShapeDefinition& definition) {
    TqAnalyticShapeProfile profile;
    // The kind is the position in the variant plus one, so the alternatives of TqShapeDefinition
    // and the values of TqAnalyticShapeKind must stay in the same order. Inserting an alternative
    // in the middle of only one of them would mislabel shapes without any error here. A valueless
    // definition makes std::visit throw.
    profile.kind = static_cast<TqAnalyticShapeKind>(definition.index() + 1);
    std::visit(
        [&profile](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TqBoxDefinition>) {
                profile.boundsUm2 = gSymmetricBox(d.xSpanUm, gTwice(d.heightUm), d.zSpanUm);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                profile.footprintUm2 = gRectangleFootprint(d.xSpanUm, d.zSpanUm);
                profile.qFullBaseFootprint = true;
            } else if constexpr (std::is_same_v<T, TqCylinderDefinition>) {
                oRoundProfile(profile, d.axisLengthUm, d.diameterUm, d.mount);
            } else if constexpr (std::is_same_v<T, TqLPrismDefinition>) {
                profile.boundsUm2 = gSymmetricBox(d.outsideXSpanUm, gTwice(d.heightUm), d.outsideZSpanUm);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                profile.footprintUm2 = gLPrismFootprint(d);
                profile.qFullBaseFootprint = true;
            } else if constexpr (std::is_same_v<T, TqTriangularPrismDefinition>) {
                // The z bounds come from the base edge alone, so they enclose the point only while
                // twice its offset is no larger than the base span.
                profile.boundsUm2 = gSymmetricBox(d.pointXDepthUm, gTwice(d.heightUm), d.baseZSpanUm);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                const std::int64_t minusX = gWrapped(-TqInt128{d.pointXDepthUm});
                // The point's offset is a position measured from the centre line and is doubled,
                // unlike the spans. A depth of 50, a base of 40 and an offset of 10 give (-50,
                // -40), (-50, 40), (50, 20).
                profile.footprintUm2 = {{minusX, gWrapped(-TqInt128{d.baseZSpanUm})},
                                        {minusX, d.baseZSpanUm},
                                        {d.pointXDepthUm, gTwice(d.pointZOffsetUm)}};
                profile.qFullBaseFootprint = true;
            } else if constexpr (std::is_same_v<T, TqWedgeDefinition>) {
                profile.boundsUm2 = gSymmetricBox(d.xSpanUm, gTwice(d.highHeightUm), d.zSpanUm);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                profile.footprintUm2 = gRectangleFootprint(d.xSpanUm, d.zSpanUm);
                profile.qFullBaseFootprint = true;
            } else if constexpr (std::is_same_v<T, TqFrustumDefinition>) {
                // The large diameter sizes the box over the whole axis, so the taper does not show
                // in the profile.
                oRoundProfile(profile, d.axisLengthUm, d.largeDiameterUm, d.mount);
            } else if constexpr (std::is_same_v<T, TqPolygonPrismDefinition>) {
                const std::int64_t mx = gLargestX(d.vertices, 0);
                const std::int64_t mz = gLargestZ(d.vertices, 0);
                profile.boundsUm2 = gSymmetricBox(mx, gTwice(d.heightUm), mz);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                profile.footprintUm2.reserve(d.vertices.size());
                for (const TqShapeVertexUm& v : d.vertices) {
                    // Doubling and then subtracting the maximum centres the outline: with a
                    // largest x of 100, x = 0 becomes -100 and x = 100 becomes 100. This fits the
                    // symmetric box only if the smallest coordinate is 0. The order of the
                    // vertices is kept.
                    profile.footprintUm2.push_back(
                        {gWrapped(TqInt128{v.xUm} * 2 - mx), gWrapped(TqInt128{v.zUm} * 2 - mz)});
                }
                profile.qFullBaseFootprint = true;
            } else if constexpr (std::is_same_v<T, TqLevelsShapeDefinition>) {
                std::int64_t mx = 0;
                std::int64_t mz = 0;
                for (const TqLevelsShapeLevel& level : d.levels) {
                    mx = gLargestX(level.vertices, mx);
                    mz = gLargestZ(level.vertices, mz);
                }
                // The top is read from the last level and not searched for, so the levels have to
                // be listed from bottom to top.
                const std::int64_t top = d.levels.empty() ? 0 : d.levels.back().yUm;
                profile.boundsUm2 = gSymmetricBox(mx, gTwice(top), mz);
                profile.carrierBoundsUm2 = profile.boundsUm2;
                profile.qFullBaseFootprint = false;
            } else {
                // An alternative newly added to the variant without a branch above stops the build
                // here instead of being treated as a sphere.
                static_assert(std::is_same_v<T, TqSphereDefinition>);
                profile.boundsUm2 = gSymmetricBox(d.diameterUm, gTwice(d.diameterUm), d.diameterUm);
                profile.carrierBoundsUm2 = gWidened(profile.boundsUm2, false);
                profile.carrierMarginUm2 = kCarrierMargin;
                profile.qFullBaseFootprint = false;
            }
        },
        definition);
    return profile;
}

std::vector<std::vector<std::uint32_t>> gTqAnalyticFootprintTriangles(
    const std::vector<TqAnalyticPointUm2>& footprintUm2) {
    std::vector<std::vector<std::uint32_t>> triangles;
    if (footprintUm2.empty()) return triangles;
    // The range check comes before the size check, so even a footprint of one or two points throws
    // when a coordinate is too large.
    oRequireDerivableFootprint(footprintUm2);
    if (footprintUm2.size() < 3) return triangles;  // no ring to clip

    std::vector<TqPlanePoint> ring;
    ring.reserve(footprintUm2.size());
    for (const TqAnalyticPointUm2& p : footprintUm2) ring.push_back({p.x, p.z});
    std::vector<std::uint32_t> remaining(ring.size());
    // Clipping a ring of n points leaves n - 2 triangles; the subtraction cannot wrap because
    // rings of fewer than three points have already returned.
    triangles.reserve(ring.size() - 2);
    const bool qClipped = qTqClipEars(ring, remaining, [&](std::uint32_t prev, std::uint32_t cur, std::uint32_t next) {
        triangles.push_back({prev, cur, next});
    });
    // Triangles collected before the clipping failed are dropped, so a caller sees either a full
    // triangulation or none.
    if (!qClipped) return {};
    return triangles;
}

// Rotates each footprint point by x' = x cos h + z sin h and z' = z cos h - x sin h, and stores
// integer bounds on both. The point (1000, 0) at 30 degrees gives x from 866 to 867 and z exactly
// -500. An empty footprint still yields all twelve rows, each without vertices.
std::vector<TqAnalyticHeadingVertices> gTqAnalyticHeadingTable(const std::vector<TqAnalyticPointUm2>& footprintUm2) {
    oRequireDerivableFootprint(footprintUm2);
    std::vector<TqAnalyticHeadingVertices> rows(kHeadingSurds.size());
    for (std::size_t h = 0; h < kHeadingSurds.size(); ++h) {
        const TqHeadingSurd& t = kHeadingSurds[h];
        TqAnalyticHeadingVertices& row = rows[h];
        row.headingMilliDeg = static_cast<std::uint32_t>(h * 30000);
        row.vertices.reserve(footprintUm2.size());
        for (const TqAnalyticPointUm2& p : footprintUm2) {
            const std::int64_t x = p.x;
            const std::int64_t z = p.z;
            // The rational part is scaled by 10^9 here and the sqrt 3 part inside gSurdBounds, so
            // both end up over the same denominator.
            const auto [minX, maxX] = gSurdBounds(kScale * (t.cosP * x + t.sinP * z), t.cosQ * x + t.sinQ * z);
            const auto [minZ, maxZ] = gSurdBounds(kScale * (t.cosP * z - t.sinP * x), t.cosQ * z - t.sinQ * x);
            row.vertices.push_back({minX, maxX, minZ, maxZ});
        }
    }
    return rows;
}

void oTqAnalyticApexTriangles(const TqShapeDefinition& definition, std::vector<TqLevelsShapeTriangle>& triangles,
                              bool& qConvex) {
    // std::get_if answers null for a valueless variant too, so without this check it would pass
    // for a shape of another kind.
    if (definition.valueless_by_exception()) throw std::bad_variant_access();
    const auto* shape = std::get_if<TqLevelsShapeDefinition>(&definition);
    if (shape == nullptr) {
        triangles.clear();
        qConvex = false;
        return;
    }
    // Throws std::logic_error for a shape that fails its check; callers validate first.
    triangles = gTqLevelsShapeTriangles(*shape);

    struct TqPoint3 {
        std::int64_t x, y, z;
    };
    // Triangle indices count vertices through all levels in order, so this list must be flattened
    // in just that order.
    std::vector<TqPoint3> positions;
    for (const TqLevelsShapeLevel& level : shape->levels) {
        for (const TqShapeVertexUm& v : level.vertices) positions.push_back({v.xUm, level.yUm, v.zUm});
    }
    qConvex = true;
    for (const TqLevelsShapeTriangle& t : triangles) {
        const TqPoint3& p0 = positions.at(t.i0);
        const TqPoint3& p1 = positions.at(t.i1);
        const TqPoint3& p2 = positions.at(t.i2);
        const std::int64_t ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const std::int64_t bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
        // The cross product of the two edges is the face normal, and the convexity test relies on
        // it pointing outward. It is computed in 64 bits, which holds while coordinate differences
        // stay below 2^31 in size; the dot product below needs 128.
        const std::int64_t nx = ay * bz - az * by;
        const std::int64_t ny = az * bx - ax * bz;
        const std::int64_t nz = ax * by - ay * bx;
        for (const TqPoint3& v : positions) {
            const TqInt128 dot =
                TqInt128{nx} * (v.x - p0.x) + TqInt128{ny} * (v.y - p0.y) + TqInt128{nz} * (v.z - p0.z);
            // A vertex strictly on the outer side of a face proves the shape is not convex;
            // vertices in the plane of the face give 0 and are allowed. For the face (0,0,0),
            // (0,0,1), (1,0,0) the normal is (0,1,0), so a vertex at y = 5 gives 5 and ends the
            // search. The triangles stay filled in either case.
            if (dot > 0) {
                qConvex = false;
                return;
            }
        }
    }
}

TqAnalyticShapeDescriptor gBuildTqAnalyticShapeDescriptor(const TqShapeDefinition& definition,
                                                          const std::string& shapeDefinitionId,
                                                          const std::string& shapeDefinitionSha256,
                                                          const std::vector<std::int32_t>& orientationsDeg) {
    if (definition.valueless_by_exception()) throw std::bad_variant_access();
    // An invalid definition or any other list of headings, even the same ones reordered, gives a
    // default descriptor rather than an exception. Passing this check first also keeps shapes that
    // fail validation away from the derivations that throw.
    if (!qTqShapeDefinitionValid(definition) || orientationsDeg != gTqAnalyticCatalogueHeadingsDeg()) {
        return TqAnalyticShapeDescriptor{};
    }
    TqAnalyticShapeProfile profile = gTqAnalyticShapeProfile(definition);
    TqAnalyticShapeDescriptor descriptor;
    descriptor.kind = profile.kind;
    descriptor.boundsUm2 = profile.boundsUm2;
    descriptor.carrierBoundsUm2 = profile.carrierBoundsUm2;
    descriptor.carrierMarginUm2 = profile.carrierMarginUm2;
    descriptor.footprintUm2 = std::move(profile.footprintUm2);
    descriptor.qFullBaseFootprint = profile.qFullBaseFootprint;
    descriptor.definition = definition;
    // The id and the digest are stored as given; neither is compared with the definition here.
    descriptor.shapeDefinitionId = shapeDefinitionId;
    descriptor.shapeDefinitionSha256 = shapeDefinitionSha256;
    // Both calls read the footprint from the descriptor, since the one in the profile has been
    // moved out by now.
    descriptor.footprintTriangles = gTqAnalyticFootprintTriangles(descriptor.footprintUm2);
    descriptor.headingTable = gTqAnalyticHeadingTable(descriptor.footprintUm2);
    oTqAnalyticApexTriangles(definition, descriptor.apexTriangles, descriptor.qApexConvex);
    return descriptor;
}

}  // namespace zarncli
