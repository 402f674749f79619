#pragma once
// Three small operations of the refinements that translate a finished layout or collect
// placements for one mold: whether a layout shifted as a whole stays inside the envelope (by
// footprint for native molds at quarter turns, by the 3D check of each moved mold alone for
// the others), one trial of a shift target, and collecting a feasible footprint once.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// What the shift test judges a shift against; the scratch result is for one-rect 3D checks.
struct TqLayoutShiftContext {
    const TqLayoutResult& result;
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    const TqLayoutRuleProfile& ruleProfile;
    const TqSearchDeadline* pDeadline;  // may be null
    TqLayoutResult& scratch;
    std::int64_t spiderRadiusUm;
};

// The shift wanted and the best accepted so far.
struct TqLayoutShiftSearch {
    double desiredXMm = 0;
    double desiredYMm = 0;
    double bestDistanceMm = 0;
    std::int64_t bestDxUm = 0;
    std::int64_t bestDyUm = 0;
};

// Where collected footprints of one pack rect go, and what they must be clear of.
struct TqFootprintCollector {
    std::int32_t moldIndex;
    const TqPackRect& rect;
    std::vector<TqFootprintRect>& footprints;
    const std::vector<TqFootprintRect>& placed;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
};

// Only the envelope is judged, not the clearances between the rects; false once the deadline
// has expired.
bool qShiftedLayoutWithinEnvelope(std::int64_t dxUm, std::int64_t dyUm, const TqLayoutShiftContext& context);
void oTryLayoutShiftTarget(double targetXMm, double targetYMm, TqLayoutShiftSearch& search,
                           const TqLayoutShiftContext& context);
void oCollectFeasibleFootprint(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                               TqMoldOrient angle, const TqFootprintCollector& collector);

}  // namespace tqlayout
