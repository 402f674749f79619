#pragma once
// Clearance of a placed analytic solid from an axis-aligned box in the spider frame (an
// occupied span of an imported voxel grid): the distance iteration of the solid-to-solid test
// with the second solid replaced by the box, whose support is the corner in the asked direction.
#include <cstdint>

#include "geometry/analytic_descriptor.h"
#include "geometry/analytic_support.h"
#include "geometry/footprint_clearance.h"
#include "geometry/placed_solid.h"
#include "geometry/solid_clearance.h"

namespace zarncli {

// One placed part and the box (the solid is not owned).
struct TqAnalyticPartBoxContext {
    TqAnalyticPartRef part;
    const TqAnalyticPlacedSolid* solid = nullptr;
    TqAnalyticBoxUm2 box;
};

// minX < maxX, minY < maxY, minZ < maxZ and all six values within the coordinate range.
bool qTqAnalyticBoxUsable(const TqAnalyticBoxUm2& box);

TqAnalyticClearOutcome gTqAnalyticSolidBoxClear(const TqAnalyticPlacedSolid& solid, const TqAnalyticBoxUm2& box,
                                                std::int64_t gapUm2, TqAnalyticConvexDistanceStats* stats);

// Support point of (part - box) in the direction -v: the part's support point for -v minus the
// box corner for +v.
bool qTqAnalyticPartBoxSupportPoint(const TqAnalyticPartBoxContext& context, double vx, double vy, double vz,
                                    TqAnalyticSupportPoint& out);

}  // namespace zarncli
