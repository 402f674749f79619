#pragma once
// The shape-aware stage of the greedy core: the last chance for leftover rects whose molds
// need a 3D judgement to sit close to their neighbours. Until 3D placement states exist the
// stage places nothing and reports no stop; the core already calls it where it belongs.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// True when the stage placed at least one rect.
bool qTryPlaceShapeAwareRectsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline, bool* pStopped);
bool qTryPlaceShapeAwareRectsSingle(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, const TqLayoutRuleProfile& rules,
                                    const TqSearchDeadline* deadline, bool* pStopped);

}  // namespace tqlayout
