#pragma once
// Ejection search: when copies are left over after the greedy placement, one of them may still
// fit if a mold already on the spider makes room. A trial takes one movable placed rect off a
// copy of the bin, places the leftover rect and then places the taken-off mold again with the
// ordinary candidate chooser; the bin keeps the copy only when both found a place. Also the
// switch that enables the search, its trial and pass limits by search profile, and the test
// whether a bin still needs refining after a success.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// Balanced or deep, or a search with sequence VNS or the evolutionary decoder; a plain fast
// search never ejects.
bool qUseEjectionSearch(const TqLayoutOptions& options);
std::int32_t gEjectionTrialLimit(const TqLayoutOptions& options);
std::int32_t gEjectionPassLimit(const TqLayoutOptions& options);
// False only for a load-only search with no rect left over.
bool qNeedRefineForLoad(const TqLayoutOptions& options, const std::vector<TqPackRect>& rects);

// Adds one leftover rect to the bin (removing it from `rects`) by ejecting and re-placing one
// movable rect; true on success. `otherSpiderWeightKg` is what the other spider of a straight
// arm carries, 0 for a single spider. `rects` is left sorted by the order mode whatever the
// answer; on false the bin is unchanged. `pStopped`, when given, is cleared on entry and set
// when the deadline or an undecided gate ended the search.
bool qTryAugmentBinByOneEjection(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                 const TqArmSpec& arm, std::int64_t spiderRadiusUm, double otherSpiderWeightKg,
                                 TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                 bool* pStopped);
// The same on a straight arm, upper spider first, each spider with the full trial limit. On
// false both bins and `rects` are unchanged.
bool qTryAugmentDualByOneEjection(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                  bool* pStopped);

}  // namespace tqlayout
