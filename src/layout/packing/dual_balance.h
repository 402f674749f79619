#pragma once
// The pair of bins of a straight arm judged as one load — how far the centre of gravity of
// all placed molds lies from the axis, how unequal the spiders are in weight and count, how
// much the molds crowd each other — the per-bin refinement that runs the local passes on one
// bin, and the dual position balance, which moves single molds within their spider to bring
// the centre of gravity back towards the axis.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"

namespace tqlayout {

struct TqDualLayoutEval {
    double cogXMm = 0;
    double cogYMm = 0;
    double radialOffsetMm = 0;
    double verticalOffsetMm = 0;
    double totalOffsetMm = 0;
    double shieldingMm = 0;
    double tipKg = 0;
    double weightDiffKg = 0;
    std::int32_t countDiff = 0;
};

TqDualLayoutEval gEvaluateDualLayout(const TqPackBin& upper, const TqPackBin& lower, const std::vector<TqMold>& molds,
                                     const TqArmSpec& arm, std::int64_t spiderRadiusUm);
double gDualPenalty(const TqDualLayoutEval& eval);
double gDualStatePenalty(const TqPackBin& upper, const TqPackBin& lower, const std::vector<TqMold>& molds,
                         const TqArmSpec& arm, std::int64_t spiderRadiusUm);
// Higher is better; the bins are not changed.
double gDualPlacementScore(const TqPackBin& upper, const TqPackBin& lower, bool qUpper, const TqPackRect& rect,
                           const TqPlacedCand& cand, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                           std::int64_t spiderRadiusUm);
// Scatter, balance, separate, balance; nothing for a bin with locked rects or one whose molds
// need a 3D gate while a gate is installed. The passes stop once the running search's
// deadline has passed, keeping the moves made so far.
void oRefineBin(TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm);
std::vector<TqMoldOrient> gRefinementOrientationOrder(const TqMold& mold, TqMoldOrient current);
// Moves at most one rect; true when it moved one. `pGateStop` (may be null) is set when a
// gate, or the running search's deadline or work cap, ran out: nothing is moved then.
bool qTryImproveDualPositionBalance(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pGateStop);
void oRefineDualBins(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                     std::int64_t spiderRadiusUm, bool* pGateStop);

}  // namespace tqlayout
