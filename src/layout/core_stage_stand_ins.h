#pragma once
// STAND-IN, to be deleted when the polar-ring and ejection stages land: the declarations the
// greedy core calls, with bodies that place nothing, so the core builds and runs end to end
// meanwhile. The signatures are those of the real stages.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

bool qTryPlacePolarRingsSingle(TqPackBin& bin, std::vector<TqPackRect>& pending, const std::vector<TqMold>& molds,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pStopped);
bool qTryPlacePolarRingsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& pending,
                             const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                             bool* pStopped);

bool qUseEjectionSearch(const TqLayoutOptions& options);
std::int32_t gEjectionTrialLimit(const TqLayoutOptions& options);
std::int32_t gEjectionPassLimit(const TqLayoutOptions& options);
bool qNeedRefineForLoad(const TqLayoutOptions& options, const std::vector<TqPackRect>& rects);

bool qTryAugmentBinByOneEjection(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                 const TqArmSpec& arm, std::int64_t spiderRadiusUm, double otherSpiderWeightKg,
                                 TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                 bool* pStopped);
bool qTryAugmentDualByOneEjection(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                  bool* pStopped);

}  // namespace tqlayout
