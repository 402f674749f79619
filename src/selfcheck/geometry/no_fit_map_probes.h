#pragma once
// Two probes of the shape-aware placement's probe budget, each running one packing-engine step
// under a ledger of its own: the no-fit-map generator alone, and the shape-aware tail placement
// of two copies of one pack rect. The per-thread ledger (and, for the tail, a fresh layout
// profile) are installed only for the engine step and put back on every way out, an exception
// included. With them come the per-heading counter-map operations that compare what the runs
// spent heading by heading.
#include <cstdint>
#include <map>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/shape_probe_ledger.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

using TqHeadingCounts = std::map<std::int32_t, std::int32_t>;

// What a no-fit-map run or a tail run left behind; each fills only its own fields.
struct TqShapeProbeResult {
    std::int32_t candidateCount = 0;  // pushed by the no-fit map
    bool qMapStopped = false;
    bool qTailStopped = false;
    bool qTailPlaced = false;
    std::int32_t rectsLeft = 0;  // after the tail placement
    std::int32_t profileCandidateCount = 0;
    tqlayout::TqShapeProbeLedger ledger;
};

// A ledger with every count 0 and both maps holding the four quarter turns at 0.
tqlayout::TqShapeProbeLedger gQuarterTurnLedger(std::int32_t remainingProbes);
// The four quarter-turn headings at 0.
TqHeadingCounts gQuarterTurnHeadingCounts();
// The sum of the counts, wrapping modulo 2^32.
std::uint32_t gHeadingCountTotal(const TqHeadingCounts& counts);
bool qHeadingCountsAtMostOne(const TqHeadingCounts& counts);
bool qHeadingCountsDiffer(const TqHeadingCounts& a, const TqHeadingCounts& b);

// The no-fit map of the pack rect beside the placed footprints on the upper spider, its probes
// taken from a ledger with the allowance.
TqShapeProbeResult gNoFitMapProbe(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                  const tqlayout::TqPackRect& packRect, std::int32_t allowance);

// The shape-aware tail on an upper bin holding the placed footprints, for two copies of the pack
// rect (instances 0 and 1), its probes taken from a ledger with the allowance.
TqShapeProbeResult gShapeTailBudgetProbe(const std::vector<TqFootprintRect>& placed,
                                         const tqlayout::TqPackRect& packRect, const std::vector<TqMold>& molds,
                                         const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                                         std::int32_t allowance);

}  // namespace zarncli
