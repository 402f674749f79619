#pragma once
// Plan points that stand for a mold's occupied shape, and when the contact slides are worth
// running for a mold. Point contacts put a sample point of the mold to place onto one of a
// placed mold's; the points are the corners of the occupied extents and an even sample of the
// occupied cells of the mold's refine grid, at most 24 per footprint. A mold without a grid
// and without an asset-bound angle stands for its footprint corners.
#include <cstdint>
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

struct TqShapeSamplePoint {
    std::int64_t xUm = 0;
    std::int64_t yUm = 0;
    bool operator==(const TqShapeSamplePoint&) const = default;
    auto operator<=>(const TqShapeSamplePoint&) const = default;
};

// Relative to the footprint's centre, ascending by x then y, without repeats, at most 24.
// Throws std::invalid_argument when the grid is turned by other than a quarter turn.
std::vector<TqShapeSamplePoint> gShapeSamplePoints(const TqMold& mold, const TqFootprintRect& footprint);
// Keeps 24 of more points, evenly by position, the first and last included.
void oKeepShapeSamplePoints(std::vector<TqShapeSamplePoint>& points);

// The contact slides run for a mold with a usable asset, except a convex-like analytic shape at
// zero clearance, which a rectangle candidate already brings into contact.
bool qShapeContactSlidesApply(const TqMold& mold, const TqLayoutRuleProfile& ruleProfile);

}  // namespace tqlayout
