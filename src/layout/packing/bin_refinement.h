#pragma once
// Three local passes that move single placed rects within one spider after the greedy core
// has placed them: scatter spreads the molds evenly around the spider, balance pulls the
// load's centre of gravity towards the axis, separate opens up crowded neighbours. Every move
// changes only x and y of one rect and lands on a feasible position (inside its fit circle,
// clear of the others by the clearance), so a feasible bin stays feasible. A pass ends before
// its next rect once the running search's deadline has passed, keeping the moves it made.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"

namespace tqlayout {

void oLayoutRefineScatter(std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm);
void oLayoutRefineBalance(std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm);
void oLayoutRefineSeparate(std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                           std::int64_t spiderRadiusUm);

// A rect moved to radius `rho` on the ray at angle `phi`, rounded half away from zero.
TqFootprintRect gRectOnRay(const TqFootprintRect& rect, double phi, std::int64_t rho);
// A ray from the spider centre with its cosine and sine worked out once, for the searches that
// try many radii on one ray; moving along it gives the same rect as moving by the angle.
struct TqRay {
    double cosPhi = 1;
    double sinPhi = 0;
};
TqRay gRay(double phi);
TqFootprintRect gRectOnRay(const TqFootprintRect& rect, const TqRay& ray, std::int64_t rho);

}  // namespace tqlayout
