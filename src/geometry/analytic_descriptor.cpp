/*
 * Accepts a descriptor only if it equals what its own definition yields: the builder's derivations
 * run again and their results are compared exactly. The checks depend on their order, since
 * identity hashes, profile, triangles and headings are computed only once the definition has
 * passed its own check. The polygon rule stands apart as a pure integer test, which the validator
 * also applies to the footprint.
 */
#include "geometry/analytic_descriptor.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <variant>

#include "foundation/int128.h"
#include "geometry/analytic_builder.h"
#include "geometry/plane_predicates.h"

namespace zarncli {
namespace {

using AnalyticCode = TqAnalyticShapeDiagnosticCode;

// Points of a real footprint lie within +-1e8 (Um2 for footprints, micrometres for polygon-prism
// vertices), so a point beyond this bound cannot belong to a valid polygon; the orientation
// sum of a ring of such points fits in 128 bits.
constexpr std::int64_t kMaxPolygonCoordinate = std::int64_t{1} << 29;

// The length must be 7 + 64 = 71 characters before the prefix is skipped. Upper-case digits fail,
// so one hash has one spelling and identities can be compared as plain strings.
bool qCanonicalIdentity(std::string_view text) {
    constexpr std::string_view kPrefix = "sha256:";
    if (text.size() != kPrefix.size() + 64 || text.substr(0, kPrefix.size()) != kPrefix) {
        return false;
    }
    return std::all_of(text.begin() + kPrefix.size(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int gOrient(const TqAnalyticPointUm2& p, const TqAnalyticPointUm2& q, const TqAnalyticPointUm2& r) {
    return gTqOrientationSign({p.x, p.z}, {q.x, q.z}, {r.x, r.z});
}

bool qWithinClosedBox(const TqAnalyticPointUm2& p, const TqAnalyticPointUm2& a, const TqAnalyticPointUm2& b) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.z >= std::min(a.z, b.z) &&
           p.z <= std::max(a.z, b.z);
}

// A zero sign is opposite to nothing, so an end lying on the other edge's line is left to the
// closed-box tests in qEdgesMeet.
bool qStrictlyOpposite(int first, int second) { return (first >= 1 && second < 0) || (second >= 1 && first < 0); }

// Crossing, touching or collinear overlap of two edges.
bool qEdgesMeet(const TqAnalyticPointUm2& a, const TqAnalyticPointUm2& b, const TqAnalyticPointUm2& c,
                const TqAnalyticPointUm2& d) {
    // Edges whose closed bounding boxes are apart can neither cross nor touch; this only saves
    // the orientations of the many far-apart pairs of a large ring.
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.z, b.z) < std::min(c.z, d.z) || std::max(c.z, d.z) < std::min(a.z, b.z)) {
        return false;
    }
    const int abc = gOrient(a, b, c);
    const int abd = gOrient(a, b, d);
    const int cda = gOrient(c, d, a);
    const int cdb = gOrient(c, d, b);
    if (qStrictlyOpposite(abc, abd) && qStrictlyOpposite(cda, cdb)) return true;
    // A zero orientation only puts the point on the edge's infinite line; the box limits it to the
    // edge. With a = (0,0), b = (4,0), c = (6,0), abc is 0 but c.x is past 4, so c does not touch.
    return (abc == 0 && qWithinClosedBox(c, a, b)) || (abd == 0 && qWithinClosedBox(d, a, b)) ||
           (cda == 0 && qWithinClosedBox(a, c, d)) || (cdb == 0 && qWithinClosedBox(b, c, d));
}

TqAnalyticShapeDiagnostic gFinding(AnalyticCode code, const char* message) { return TqAnalyticShapeDiagnostic{code, message}; }

}  // namespace

bool qTqAnalyticFootprintPolygonValid(const std::vector<TqAnalyticPointUm2>& points) {
    const std::size_t n = points.size();
    // The upper limit also bounds the quadratic edge loop: 256 points give 256 * 253 / 2 = 32384
    // pairs.
    if (n < 3 || n > 256) return false;
    for (const TqAnalyticPointUm2& p : points) {
        if (p.x > kMaxPolygonCoordinate || p.x < -kMaxPolygonCoordinate || p.z > kMaxPolygonCoordinate ||
            p.z < -kMaxPolygonCoordinate) {
            return false;
        }
    }
    std::set<std::pair<std::int64_t, std::int64_t>> seen;
    for (const TqAnalyticPointUm2& p : points) {
        if (!seen.emplace(p.x, p.z).second) return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Neighbouring edges share an end, so they are not compared. With four or more points, an
        // edge folded back on its neighbour still touches a non-neighbouring edge; a triangle has
        // no pairs here, and a flat one fails on its zero sum.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // the closing edge neighbours the first
            if (qEdgesMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                return false;
            }
        }
    }
    // Each product is at most 2^58 in size and up to 512 are added, so the bound is 2^67, too wide
    // for 64 bits.
    TqInt128 orientationSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const TqAnalyticPointUm2& p = points[i];
        const TqAnalyticPointUm2& q = points[(i + 1) % n];
        orientationSum += TqInt128{p.x} * q.z - TqInt128{q.x} * p.z;
    }
    // The sum is twice the signed area. (0,0), (0,2), (2,2), (2,0) gives -8 and passes; the
    // reverse order gives 8 and is refused.
    return orientationSum < 0;
}

TqAnalyticShapeDiagnostic gValidateTqAnalyticShapeDescriptor(const TqAnalyticShapeDescriptor& descriptor) {
    if (!qCanonicalIdentity(descriptor.shapeDefinitionId) || !qCanonicalIdentity(descriptor.shapeDefinitionSha256)) {
        return gFinding(AnalyticCode::IdentityMismatch, "shape definition identities are not canonical SHA-256");
    }
    if (!qTqShapeDefinitionValid(descriptor.definition)) {
        return gFinding(AnalyticCode::InvalidDefinition, "shape definition is invalid or noncanonical");
    }
    // Same code as the malformed case above, but another message: here the form is right and the
    // hash differs.
    if (descriptor.shapeDefinitionId != gTqGeneratedShapeDefinitionId(descriptor.definition) ||
        descriptor.shapeDefinitionSha256 != gTqGeneratedShapeDefinitionSha256(descriptor.definition)) {
        return gFinding(AnalyticCode::IdentityMismatch, "shape definition bytes and identities disagree");
    }
    const TqAnalyticShapeProfile profile = gTqAnalyticShapeProfile(descriptor.definition);
    if (descriptor.kind != profile.kind) {
        return gFinding(AnalyticCode::InvalidDefinition, "shape kind and definition disagree");
    }
    if (descriptor.boundsUm2 != profile.boundsUm2 || descriptor.carrierBoundsUm2 != profile.carrierBoundsUm2 ||
        descriptor.carrierMarginUm2 != profile.carrierMarginUm2) {
        return gFinding(AnalyticCode::BoundsMismatch, "shape bounds or legacy carrier certificate disagree");
    }
    // An empty footprint is accepted when the profile's is empty too; the polygon rule applies
    // only to a non-empty one.
    if (descriptor.qFullBaseFootprint != profile.qFullBaseFootprint ||
        descriptor.footprintUm2 != profile.footprintUm2 ||
        (!descriptor.footprintUm2.empty() && !qTqAnalyticFootprintPolygonValid(descriptor.footprintUm2))) {
        return gFinding(AnalyticCode::FootprintMismatch, "shape footprint does not match its definition");
    }
    // The polygon rule above has already held the points within 2^29, beyond which this derivation
    // throws.
    const auto triangles = gTqAnalyticFootprintTriangles(descriptor.footprintUm2);
    // If no ear is found, the derived list is empty and would equal an empty stored one, so that
    // case is refused separately.
    if (descriptor.footprintTriangles != triangles || (!descriptor.footprintUm2.empty() && triangles.empty())) {
        return gFinding(AnalyticCode::TriangulationMismatch, "convex decomposition is incomplete or noncanonical");
    }
    if (descriptor.headingTable != gTqAnalyticHeadingTable(descriptor.footprintUm2)) {
        return gFinding(AnalyticCode::HeadingTableMismatch, "heading table differs from the certified transform intervals");
    }
    // Ok does not cover apexTriangles and qApexConvex, which are not compared here.
    return TqAnalyticShapeDiagnostic{};
}

}  // namespace zarncli
