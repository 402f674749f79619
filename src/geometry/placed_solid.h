#pragma once
// Analytic solids placed on a spider: a descriptor put at a position and turned by a heading.
// Bounds, part bounds, supports and footprints of placed solids are certified: an integer
// bound is never smaller than the exact extent, rounding always goes outward, and whatever
// cannot be computed within the coordinate range answers false instead of a tighter box.
#include <cstdint>

#include "geometry/analytic_descriptor.h"
#include "geometry/analytic_interval.h"
#include "geometry/analytic_support.h"
#include "geometry/certified_trig.h"
#include "geometry/footprint_clearance.h"

namespace zarncli {

struct TqAnalyticPlacedSolid {
    const TqAnalyticShapeDescriptor* descriptor = nullptr;  // not owned; null makes it invalid
    std::int64_t xUm2 = 0;                                  // spider X of the local origin
    std::int64_t zUm2 = 0;                                  // spider Z of the local origin
    std::int32_t headingMilliDeg = 0;                       // 0..359999
    std::int64_t baseYUm2 = 0;                              // height of the base
    std::int32_t verticalSign = 1;                          // +1 rises from its base (upper spider), -1 hangs (lower)
};

inline constexpr std::int64_t kTqAnalyticCoordLimitUm2 = 400000000;
inline constexpr std::int64_t kTqAnalyticGapLimitUm2 = 200000000;

inline bool qTqAnalyticCoordInRange(std::int64_t v) {
    return v >= -kTqAnalyticCoordLimitUm2 && v <= kTqAnalyticCoordLimitUm2;
}

// Certified cosine and sine of a heading; the twelve catalogue headings get exact values.
// False (out untouched) for a heading that, taken as unsigned, exceeds 359999.
bool qTqAnalyticHeadingTrig(std::int32_t headingMilliDeg, TqCertifiedAngleTrig& out);

// The placed solid's descriptor, position and base ranges, vertical sign and heading.
bool qTqAnalyticPlacedSolidValid(const TqAnalyticPlacedSolid& solid);

// Certified spider offsets of the local point (x, z) turned by the record's heading.
bool qTqAnalyticRotateLocalPoint(const TqCertifiedAngleTrig& trig, std::int64_t x, std::int64_t z, TqInterval& outX,
                                 TqInterval& outZ);

// Number of convex parts: one per footprint triangle (lPrism, polygonPrism), one per boundary
// triangle (non-convex apexShape), else one.
std::uint64_t gTqAnalyticPartCount(const TqAnalyticShapeDescriptor& descriptor);

// Integer box in the spider frame that contains the placed solid.
bool qTqAnalyticPlacedSolidBounds(const TqAnalyticPlacedSolid& solid, TqAnalyticBoxUm2& out);

// Integer box of one convex part of a placed solid.
bool qTqAnalyticPlacedPartBounds(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid,
                                 TqAnalyticBoxUm2& out);

// Certified support value of one placed part in the spider direction d.
bool qTqAnalyticPlacedPartSupport(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, double dx,
                                  double dy, double dz, TqInterval& out);

// Certified offsets of footprint point `index` turned by the heading (from the heading table
// when it has the heading).
bool qTqAnalyticFootprintVertexAtHeading(const TqAnalyticShapeDescriptor& descriptor, std::int32_t headingMilliDeg,
                                         std::uint64_t index, TqInterval& outX, TqInterval& outZ);

// The placed full base footprint (a disk or a polygon of vertex boxes); false when the solid
// has none.
bool qTqAnalyticPlacedFullBaseFootprint(const TqAnalyticPlacedSolid& solid, TqAnalyticPlacedFootprint& out);

}  // namespace zarncli
