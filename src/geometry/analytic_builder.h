#pragma once
// Builds the analytic shape descriptor of a generated shape definition. Every derived value is
// a pure function of the definition, so that validation can repeat the derivation and compare
// exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/analytic_descriptor.h"
#include "geometry/levels_shape.h"
#include "geometry/shape_definition.h"

namespace zarncli {

// The kind-dependent part of a descriptor.
struct TqAnalyticShapeProfile {
    TqAnalyticShapeKind kind = TqAnalyticShapeKind::box;
    TqAnalyticBoxUm2 boundsUm2;
    TqAnalyticBoxUm2 carrierBoundsUm2;
    std::int64_t carrierMarginUm2 = 0;
    std::vector<TqAnalyticPointUm2> footprintUm2;
    bool qFullBaseFootprint = false;
    friend bool operator==(const TqAnalyticShapeProfile&, const TqAnalyticShapeProfile&) = default;
};

// The descriptor of a definition. Refuses (answers the empty descriptor, which fails every
// validation) an invalid definition or an orientation list other than exactly the twelve
// catalogue headings 0, 30 ... 330 in order. The identities are copied, not checked.
// Throws std::bad_variant_access for a definition holding no alternative.
TqAnalyticShapeDescriptor gBuildTqAnalyticShapeDescriptor(const TqShapeDefinition& definition,
                                                          const std::string& shapeDefinitionId,
                                                          const std::string& shapeDefinitionSha256,
                                                          const std::vector<std::int32_t>& orientationsDeg);

// Kind, bounds, carrier box and margin, footprint and full-base flag of a definition. Meant
// for valid definitions (their lengths are bounded, so no value overflows).
TqAnalyticShapeProfile gTqAnalyticShapeProfile(const TqShapeDefinition& definition);

// Ear-clipping triangles of a negatively turning footprint, each as three footprint indices;
// empty for an empty footprint, for fewer than three points or when some pass finds no ear.
// Both derivations take footprints within +-2^29 Um2 (valid ones stay within +-1e8) and throw
// std::logic_error beyond.
std::vector<std::vector<std::uint32_t>> gTqAnalyticFootprintTriangles(
    const std::vector<TqAnalyticPointUm2>& footprintUm2);

// Twelve rows for the headings 0, 30 ... 330 degrees: each footprint point turned, with integer
// bounds that contain the exactly turned point.
std::vector<TqAnalyticHeadingVertices> gTqAnalyticHeadingTable(const std::vector<TqAnalyticPointUm2>& footprintUm2);

// Boundary triangles of an apexShape and whether it is convex; empty and false for every other
// kind. An apexShape must pass its check first (else std::logic_error).
void oTqAnalyticApexTriangles(const TqShapeDefinition& definition, std::vector<TqLevelsShapeTriangle>& triangles,
                              bool& qConvex);

// The twelve catalogue headings in whole degrees, in order.
const std::vector<std::int32_t>& gTqAnalyticCatalogueHeadingsDeg();

}  // namespace zarncli
