#pragma once
// Clearance of two placed footprints (disks or polygons of certified vertex boxes) in the plane
// of the spider, decided in exact integer arithmetic.
#include <cstdint>
#include <vector>

#include "geometry/analytic_descriptor.h"

namespace zarncli {

// The answer of every analytic clearance and envelope test.
enum class TqAnalyticClearOutcome : std::uint32_t {
    Clear = 0,         // proved
    Blocked = 1,       // proved violated
    Inconclusive = 2,  // neither; callers treat it as not clear
};

// A disk (qRound) or a polygon of integer vertex boxes, in spider coordinates (Um2).
struct TqAnalyticPlacedFootprint {
    bool qRound = false;
    std::int64_t xUm2 = 0;  // disk centre; checked but unused for a polygon
    std::int64_t zUm2 = 0;
    std::int64_t radiusUm2 = 0;                    // 0 for a polygon
    std::vector<TqAnalyticVertexBoxUm2> vertices;  // ring order; empty for a disk
};

// Whether the two footprints keep at least gapUm2 between them. Symmetric in a and b.
// An oversize or negative gap, or a footprint that is not well-formed, is Inconclusive; so is
// a polygon that is not a simple ring when its box meets the other polygon's box, since its
// interior cannot be told. Polygons may be convex or not and turn either way.
TqAnalyticClearOutcome gTqAnalyticFootprintsClear(const TqAnalyticPlacedFootprint& a,
                                                  const TqAnalyticPlacedFootprint& b, std::int64_t gapUm2);

}  // namespace zarncli
