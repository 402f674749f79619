#pragma once
// The analytic shape descriptor: a generated shape definition together with everything the
// clearance decisions derive from it (bounds, base footprint, its triangles and the footprint
// turned to the twelve catalogue headings), all in half-micrometres (Um2) in the local frame
// (origin at the centre of the X/Z bounds, Y up from the base at 0).
//
// A descriptor is trusted only after gValidateTqAnalyticShapeDescriptor accepted it: the
// validation re-derives every stored field from the definition and compares exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/levels_shape.h"
#include "geometry/shape_definition.h"

namespace zarncli {

// Axis-aligned box in Um2; the placed-solid operations use the same record.
struct TqAnalyticBoxUm2 {
    std::int64_t minX = 0;
    std::int64_t minY = 0;
    std::int64_t minZ = 0;
    std::int64_t maxX = 0;
    std::int64_t maxY = 0;
    std::int64_t maxZ = 0;
    friend bool operator==(const TqAnalyticBoxUm2&, const TqAnalyticBoxUm2&) = default;
};

// The definition's alternative index plus one. Stored values outside 1..9 can occur in a
// descriptor read from bytes; validation refuses them.
enum class TqAnalyticShapeKind : std::uint32_t {
    box = 1,
    cylinder = 2,
    lPrism = 3,
    triangularPrism = 4,
    wedge = 5,
    frustum = 6,
    polygonPrism = 7,
    apexShape = 8,
    sphere = 9,
};

// A footprint point in the local frame, Um2.
struct TqAnalyticPointUm2 {
    std::int64_t x = 0;
    std::int64_t z = 0;
    friend bool operator==(const TqAnalyticPointUm2&, const TqAnalyticPointUm2&) = default;
};

// Integer bounds of one footprint point after turning; the exact turned point lies inside.
struct TqAnalyticVertexBoxUm2 {
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    std::int64_t minZ = 0;
    std::int64_t maxZ = 0;
    friend bool operator==(const TqAnalyticVertexBoxUm2&, const TqAnalyticVertexBoxUm2&) = default;
};

// The footprint turned by one heading: one box per footprint point, in footprint order.
struct TqAnalyticHeadingVertices {
    std::uint32_t headingMilliDeg = 0;
    std::vector<TqAnalyticVertexBoxUm2> vertices;
    friend bool operator==(const TqAnalyticHeadingVertices&, const TqAnalyticHeadingVertices&) = default;
};

struct TqAnalyticShapeDescriptor {
    TqAnalyticShapeKind kind = TqAnalyticShapeKind::box;
    TqShapeDefinition definition;
    std::string shapeDefinitionId;                               // "sha256:" + 64 lower-case hex digits
    std::string shapeDefinitionSha256;                           // the same form
    TqAnalyticBoxUm2 boundsUm2;                                  // (-a, 0, -c) to (a, top, c)
    TqAnalyticBoxUm2 carrierBoundsUm2;                           // legacy carrier certificate box
    std::int64_t carrierMarginUm2 = 0;                           // legacy carrier certificate margin
    std::vector<TqAnalyticPointUm2> footprintUm2;                // empty unless prism-like
    std::vector<std::vector<std::uint32_t>> footprintTriangles;  // indices into footprintUm2
    std::vector<TqAnalyticHeadingVertices> headingTable;         // headings 0, 30000 ... 330000
    std::vector<TqLevelsShapeTriangle> apexTriangles;            // apexShape only; derived, never stored
    bool qApexConvex = false;                                    // apexShape only; derived, never stored
    bool qFullBaseFootprint = false;
    friend bool operator==(const TqAnalyticShapeDescriptor&, const TqAnalyticShapeDescriptor&) = default;
};

// Outcome of validation and of decoding the binary member. 1..4 and 11 arise only while
// decoding; 5..10 in validation and, for malformed lists, in decoding.
enum class TqAnalyticShapeDiagnosticCode : std::uint32_t {
    Ok = 0,
    TooLarge = 1,
    Truncated = 2,
    TrailingBytes = 3,
    UnsupportedVersion = 4,
    IdentityMismatch = 5,
    InvalidDefinition = 6,
    BoundsMismatch = 7,
    FootprintMismatch = 8,
    TriangulationMismatch = 9,
    HeadingTableMismatch = 10,
    NonCanonicalEncoding = 11,
};

struct TqAnalyticShapeDiagnostic {
    TqAnalyticShapeDiagnosticCode code = TqAnalyticShapeDiagnosticCode::Ok;
    std::string message;  // UTF-8, empty for Ok
    friend bool operator==(const TqAnalyticShapeDiagnostic&, const TqAnalyticShapeDiagnostic&) = default;
};

// Ok with an empty message when the descriptor is exactly what its definition implies,
// otherwise the first failing rule with its code and fixed message. Pure; never throws for a
// bad descriptor (a definition holding no alternative throws std::bad_variant_access).
TqAnalyticShapeDiagnostic gValidateTqAnalyticShapeDescriptor(const TqAnalyticShapeDescriptor& descriptor);

// The footprint polygon rule: 3..256 distinct points, no contact between non-neighbouring
// edges, negative orientation sum. Also serves polygon-prism vertices in micrometres.
bool qTqAnalyticFootprintPolygonValid(const std::vector<TqAnalyticPointUm2>& points);

}  // namespace zarncli
