#pragma once
// Polar rings: several alike pending copies placed at equal angular spacing on one circle
// about the spider centre, before the greedy placement works on what is left. Two ways of
// building a ring exist: heading fans, whose members turn by one step each as the polar angle
// advances (for shape-gated molds with an oblong footprint), and plain rings, whose members
// share one orientation. Rings go on the single spider of an offset arm or on the upper and
// lower spiders of a straight arm; a ring is committed only when every member has passed.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

// Ring placement outcomes.
inline constexpr std::int32_t kRingNotPlaced = 0;
inline constexpr std::int32_t kRingPlaced = 1;
inline constexpr std::int32_t kRingUndecided = 2;  // a shape gate met its deadline or probe budget

// Same w, h, height, fit radius and round flag, masses within 0.0001 kg; molds may differ.
bool qRingTwins(const TqPackRect& a, const TqPackRect& b);

// The mold's proposal orientations, with the legacy pair [0, 90000] narrowed to [0].
std::vector<TqMoldOrient> gPolarRingOrientationOrder(const TqMold& mold);

// Places one ring of at most `memberLimit` twins of `rect` (shrinking down to 3 members) on
// the bin and takes its members out of `pending`; `existingWeightKg` is what the arm already
// carries. Bin and pending rects are unchanged unless the outcome is kRingPlaced.
std::int32_t gPlacePolarRing(TqPackBin& bin, std::vector<TqPackRect>& pending, const TqPackRect& rect,
                             std::int32_t memberLimit, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm, double existingWeightKg);

// True when at least one ring was placed. `pStopped`, when given, is cleared on entry and set
// when a ring placement was undecided, which ends the operation.
bool qTryPlacePolarRingsSingle(TqPackBin& bin, std::vector<TqPackRect>& pending, const std::vector<TqMold>& molds,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pStopped);
bool qTryPlacePolarRingsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& pending,
                             const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                             bool* pStopped);

}  // namespace tqlayout
