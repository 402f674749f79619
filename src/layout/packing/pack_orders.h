#pragma once
// The sixteen fixed pack orders: how each turns the copies of a request into the sequence
// the greedy core offers them in, the reshaping operations some orders apply after their
// base sort, the hash that shuffles windows reproducibly, which candidate generators and
// score mode each order uses, and the filter that drops orders which would repeat an
// earlier order's run exactly.
#include <cstdint>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

// Values outside 1 to 15 are named and ordered as Tightness.
std::wstring_view gPackOrderName(TqPackOrderMode mode);
void oSortPackRects(std::vector<TqPackRect>& rects, TqPackOrderMode mode);
void oInterleaveLargeSmall(std::vector<TqPackRect>& rects);
void oSwapNearRankPairs(std::vector<TqPackRect>& rects);
void oSmallBiasOrder(std::vector<TqPackRect>& rects);
std::uint32_t gRectShakeHash(const TqPackRect& rect, std::uint32_t seed);
void oHashWindowShuffle(std::vector<TqPackRect>& rects, std::int32_t window, std::uint32_t seed);
std::vector<TqPackOrderMode> gDistinctPackOrders(const std::vector<TqPackOrderMode>& modes,
                                                 const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                                 const TqArmSpec& arm);
TqPlacementScoreMode gPlacementScoreMode(TqPackOrderMode mode);
bool qOrderUsesPairCornerCands(TqPackOrderMode mode);
bool qOrderUsesEdgeSeed(TqPackOrderMode mode);
bool qOrderUsesCircleDoubleContactCands(TqPackOrderMode mode);

}  // namespace tqlayout
