/*
 * Both entry points leave their bins and rects untouched, clear the caller's stop flag when one is
 * given and return false, so the caller keeps all its leftovers and can read the flag without
 * setting it first.
 */
#include "layout/shape_aware_stage.h"

namespace tqlayout {

bool qTryPlaceShapeAwareRectsDual(TqPackBin&, TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&,
                                  const TqArmSpec&, std::int64_t, const TqLayoutRuleProfile&, const TqSearchDeadline*,
                                  bool* pStopped) {
    if (pStopped != nullptr) *pStopped = false;
    return false;
}

bool qTryPlaceShapeAwareRectsSingle(TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&, const TqArmSpec&,
                                    std::int64_t, const TqLayoutRuleProfile&, const TqSearchDeadline*, bool* pStopped) {
    if (pStopped != nullptr) *pStopped = false;
    return false;
}

}  // namespace tqlayout
