#pragma once
// Where one pack rect goes on one spider: the placement scores of the three score modes and
// the chooser, which takes the centre of an empty spider, otherwise generates candidates for
// every proposed orientation, filters and scores them and picks the best — or, for molds
// whose placement needs a 3D gate, asks the gate in order of preference and takes the first
// it accepts.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

// Chooser outcomes. Undecided: a gate met its deadline or probe budget; callers treat it as a
// deadline stop.
inline constexpr std::int32_t kChooseChosen = 0;
inline constexpr std::int32_t kChooseNoneFits = 1;
inline constexpr std::int32_t kChooseUndecided = 2;

// Length along which the candidate touches placed rects, each box widened by half the
// clearance, millimetres.
double gContactLengthMm(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed);
// 90 when the candidate's farthest corner touches the fit circle, falling to 0 90 mm inside.
double gCircleBoundaryContactScore(const TqPlacedCand& cand, std::int64_t fitRadiusUm);
// Higher is better in every mode.
double gPlacementScore(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed, std::int64_t fitRadiusUm,
                       TqPlacementScoreMode mode);

// The chooser behind both entry points; `pSecond`, when given, receives the best edge-contact
// candidate of the best rank. Throws std::invalid_argument for a square legacy rect asked at
// an orientation that is not a quarter turn.
std::int32_t qChooseCands(TqPlacedCand& out, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                          const std::vector<TqMold>& molds, std::int64_t fitRadiusUm, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm, TqPackOrderMode mode, bool qUpper,
                          const TqMoldOrient* pForcedAngle, TqPlacedCand* pSecond);
std::int32_t qChooseBestCand(TqPlacedCand& out, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                             const std::vector<TqMold>& molds, std::int64_t fitRadiusUm, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm, TqPackOrderMode mode, bool qUpper,
                             const TqMoldOrient* pForcedAngle);
// The CompactTightness decision and, as `second`, the best edge-contact candidate.
std::int32_t qChooseNativeBalanceCands(TqPlacedCand& out, TqPlacedCand& second, const TqPackRect& rect,
                                       const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                       std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                       bool qUpper);

}  // namespace tqlayout
