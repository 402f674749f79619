#pragma once
// Whether a placed analytic solid stays inside the space an arm sweeps: a vertical cylinder
// about the spider axis, a sphere about a point of the axis, or a sphere clipped by a lowest
// height and a horizontal radius. The farthest reach of a solid is attained at finitely many
// extreme elements of its analytic form (prism corners, rim circles, level vertices, the
// sphere), each bracketed by a certified interval; a decision is taken only when the bracket
// lies wholly on one side of the envelope's own bracket, so touching is Inconclusive.
#include <cstdint>

#include "geometry/analytic_interval.h"
#include "geometry/footprint_clearance.h"
#include "geometry/placed_solid.h"

namespace zarncli {

struct TqAnalyticSolidReach {
    bool qAny = false;    // at least one extreme element taken in
    TqInterval radialSq;  // largest X^2 + Z^2 over the solid
    TqInterval centreSq;  // largest X^2 + (Y - centreY)^2 + Z^2 over the solid
};

TqAnalyticClearOutcome gTqAnalyticSolidWithinRadialCylinder(const TqAnalyticPlacedSolid& solid, std::int64_t radiusUm2);
TqAnalyticClearOutcome gTqAnalyticSolidWithinSphere(const TqAnalyticPlacedSolid& solid, std::int64_t centreYUm2,
                                                    std::int64_t radiusUm2);
TqAnalyticClearOutcome gTqAnalyticSolidAtOrAboveHeight(const TqAnalyticPlacedSolid& solid, std::int64_t heightUm2);
TqAnalyticClearOutcome gTqAnalyticSolidWithinClippedSphere(const TqAnalyticPlacedSolid& solid, std::int64_t lowerYUm2,
                                                           std::int64_t cylinderRadiusUm2,
                                                           std::int64_t sphereCentreYUm2, std::int64_t sphereRadiusUm2);

// The shared worker: the reach brackets of the solid about the axis and about (0, centreY, 0).
bool qTqAnalyticSolidReach(const TqAnalyticPlacedSolid& solid, std::int64_t centreYUm2, TqAnalyticSolidReach& out);

}  // namespace zarncli
