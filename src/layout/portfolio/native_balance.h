#pragma once
// The native balance of a finished layout: for loads made only of native molds (no geometry
// asset) at quarter turns, a short local search replaces one placed mold by another requested
// one, moves a mold to the other spider, or exchanges two molds between the spiders, shifting
// every trial towards the axis, and keeps the best layout when it ranks better than the
// original and passes the 3D geometry policy. Also the pruning bound of those moves and the
// positions tried for one mold.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// True when the result was replaced. `quantities` are the requested copies per mold;
// `deadline` may be null.
bool qLayoutRefineNativeBalance(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                const std::vector<int>& quantities, const TqArmSpec& arm,
                                const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline);

// How close the centre of gravity of the result's placed rects, with up to two extra molds
// (−1 for none) and the vertical offset `verticalMm`, can at best come to the axis when the
// load is shifted as a whole, millimetres.
double gBalanceOffsetLowerBoundMm(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                  int extraA, int extraB, double verticalMm);

// Feasible positions for mold `moldIndex` on one spider of the result: the chooser's pick,
// the compact and edge-contact picks, and for each proposed orientation the spot at
// (x0Um, y0Um) and the spot that would put the centre of gravity on the axis.
std::vector<TqFootprintRect> gNativeBalanceCandidateRects(int moldIndex, bool qUpper, const TqLayoutResult& result,
                                                          std::int64_t x0Um, std::int64_t y0Um,
                                                          const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                          const TqSearchDeadline* deadline);

}  // namespace tqlayout
