#pragma once
// Support questions of the convex parts of an analytic shape descriptor, in its local frame
// (Um2; X and Z centred on the descriptor's X/Z bounds, y = 0 at the base): the largest d.p
// over a part for a direction d, as a certified interval, and a point of the part where it is
// reached, with a certified box. The clearance tests drive their distance iterations with them.
#include <cstdint>
#include <optional>

#include "geometry/analytic_descriptor.h"
#include "geometry/analytic_interval.h"
#include "geometry/shape_definition.h"

namespace zarncli {

// One convex part of a descriptor (the descriptor is not owned).
struct TqAnalyticPartRef {
    const TqAnalyticShapeDescriptor* descriptor = nullptr;
    std::uint64_t partIndex = 0;
};

// A nominal support point and a certified box that contains the exact point.
struct TqAnalyticSupportPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    TqIntervalBox3 box;
};

struct TqAnalyticLocalSupportSample {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double supportLo = 0.0;
    double supportHi = 0.0;
};

// Top of a prism-like definition (box, lPrism, triangularPrism, polygonPrism): twice its
// heightUm; no top for the other alternatives.
std::optional<std::int64_t> gTqShapePrismTopUm2(const TqShapeDefinition& definition);

// Certified support of the part for every direction inside the interval direction.
bool qTqAnalyticLocalPartSupport(const TqAnalyticPartRef& part, const TqIntervalBox3& direction, TqInterval& out);

// A support point of the part for the nominal direction, with its certified box.
bool qTqAnalyticLocalPartSupportPoint(const TqAnalyticPartRef& part, double dx, double dy, double dz,
                                      TqAnalyticSupportPoint& out);

// The prism worker of qTqAnalyticLocalPartSupport (box, lPrism, triangularPrism, polygonPrism).
bool qTqAnalyticPrismPartSupport(const TqAnalyticPartRef& part, const TqIntervalBox3& direction, TqInterval& out);

// The rim worker of qTqAnalyticLocalPartSupportPoint: a support point on the rim of a disk of
// radius r. Upright (horizontal disk centred on the Y axis at height centreY) uses (dx, dz);
// laid (vertical disk at x = centreX, centre height centreY) uses (dy, dz).
TqAnalyticSupportPoint gTqAnalyticRimSupportPoint(bool qLaid, double centreX, double centreY, double r, double dx,
                                                  double dy, double dz);

// Support of an apexShape (over all its level vertices) or a sphere in an exact direction,
// with a support point. False with all fields 0 for every other kind.
bool qTqAnalyticLocalSupportSample(const TqAnalyticShapeDescriptor& descriptor, double dx, double dy, double dz,
                                   TqAnalyticLocalSupportSample& out);

}  // namespace zarncli
