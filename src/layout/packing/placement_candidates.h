#pragma once
// The raw material of one placement decision: candidate centres for one pack rect at one
// orientation — on rays out to the envelope, on inner rings, touching a placed rect along a
// side or at a corner, around a placed round mold, on the grid of touching lines of all
// placed rects, and touching two round constraints at once — and the filters that drop
// duplicates and candidates outside the envelope. Generators append to the caller's vector.
#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

using TqCands = std::vector<TqPlacedCand>;

// The rays the edge, ring and circle-touch generators walk, in this order.
inline constexpr std::array<double, 16> kCandidateRayAnglesRad = {
    0.0,
    std::numbers::pi / 6,
    -std::numbers::pi / 6,
    std::numbers::pi / 4,
    -std::numbers::pi / 4,
    std::numbers::pi / 3,
    -std::numbers::pi / 3,
    std::numbers::pi / 2,
    -std::numbers::pi / 2,
    2 * std::numbers::pi / 3,
    -2 * std::numbers::pi / 3,
    3 * std::numbers::pi / 4,
    -3 * std::numbers::pi / 4,
    5 * std::numbers::pi / 6,
    -5 * std::numbers::pi / 6,
    std::numbers::pi,
};

void gPushSideTouchCands(TqCands& cands, const TqFootprintRect& placed, std::int64_t wUm, std::int64_t hUm,
                         TqMoldOrient angle);
void gPushCornerTouchCands(TqCands& cands, const TqFootprintRect& placed, std::int64_t wUm, std::int64_t hUm,
                           TqMoldOrient angle);
void gPushCircleEdgeCands(TqCands& cands, std::int64_t wUm, std::int64_t hUm, TqMoldOrient angle,
                          std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle);
void gPushInnerRingCands(TqCands& cands, std::int64_t wUm, std::int64_t hUm, TqMoldOrient angle,
                         std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool qCircle);
void gPushCircleTouchCands(TqCands& cands, const TqFootprintRect& placed, std::int64_t diameterUm, TqMoldOrient angle);
void gPushPairCornerCands(TqCands& cands, const std::vector<TqFootprintRect>& placed, std::int64_t wUm,
                          std::int64_t hUm, TqMoldOrient angle);
// Only placed rects with the round flag take part.
void gPushCircleDoubleContactCands(TqCands& cands, const std::vector<TqFootprintRect>& placed, std::int64_t diameterUm,
                                   TqMoldOrient angle, std::int64_t fitRadiusUm);
// Leaves the candidates in ascending (x, y, w, h, angle) order, one of each.
void oDedupeCands(TqCands& cands);
// Keeps the order of the survivors.
void oFilterEnvelopeCands(TqCands& cands, std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm);

}  // namespace tqlayout
