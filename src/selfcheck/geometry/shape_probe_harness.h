#pragma once
// Single shape-aware packing steps run under a probe ledger that the caller controls: a shape
// tail starved of probes on one spider or two, the no-fit-map proposer and the shape tail with a
// given allowance. Each probe installs what it needs in the calling thread's layout state
// (layout profile, clearance and overhang rule, gate profile and deadline, probe ledger) through
// scope guards, so that the caller's values come back in reverse order on every way out, an
// exception from the engine included. Also the small reckonings over per-heading counts that
// the sections judge the ledgers with.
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

// Heading in milli-degrees to a count, as the ledger and the layout profile keep them.
using TqHeadingCounts = std::map<std::int32_t, std::int32_t>;

// The four quarter-turn headings, each at 0.
TqHeadingCounts gQuarterTurnHeadingCounts();
// The sum of the counts, wrapping in 32 bits; 0 for an empty map.
std::int32_t gHeadingCountTotal(const TqHeadingCounts& counts);
// No heading counts 2 or more (true for an empty map).
bool qHeadingCountsAtMostOne(const TqHeadingCounts& counts);
// The maps differ in size, or in some heading or count walked together in key order.
bool qHeadingCountsDiffer(const TqHeadingCounts& a, const TqHeadingCounts& b);

// A ledger with every counter 0, both maps on the four quarter-turn headings at 0, and the
// given allowance.
tqlayout::TqShapeProbeLedger gFreshShapeProbeLedger(std::int32_t allowance);

// Two copies of the pack rect, copy numbers 0 and 1: what a shape tail is offered.
std::vector<tqlayout::TqPackRect> gTwoPackRectCopies(tqlayout::TqPackRect rect);

// What a starved shape tail left behind.
struct TqShapeTailProbeResult {
    bool qPlaced = false;
    bool qStopped = false;
    std::int32_t rectsLeft = 0;
    std::int32_t upperFootprints = 0;
    std::int32_t lowerFootprints = 0;
    std::int32_t deadlineSkips = 0;  // of the probe's own layout profile
    tqlayout::TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
};

// What a no-fit-map proposer or a budgeted shape tail left behind; each fills only its fields.
struct TqShapeProbeResult {
    std::int32_t candidateCount = 0;
    bool qMapStopped = false;
    bool qTailStopped = false;
    bool qTailPlaced = false;
    std::int32_t rectsLeft = 0;
    std::int32_t profileCandidateCount = 0;
    tqlayout::TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
};

// Mold 0's footprint (the seeded mold's size) stands at the centre of the first spider; two
// copies of mold 1 are offered to the shape tail, on that spider alone or on both spiders, with
// no probe left, under the rule profile's clearance, overhang and gate and the deadline (null:
// none). The molds list holds at least two molds.
TqShapeTailProbeResult gStarvedShapeTailProbe(const TqLayoutRuleProfile& ruleProfile, const std::vector<TqMold>& molds,
                                              const TqArmSpec& arm, const TqMold& seededMold, bool qDual,
                                              const tqlayout::TqSearchDeadline* deadline);

// The no-fit-map proposer for the pack rect beside the placed footprints on the upper spider,
// with `allowance` probes; the caller's profile and gate settings stay in force.
TqShapeProbeResult gNoFitMapProbe(const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, const TqLayoutRuleProfile& ruleProfile,
                                  const tqlayout::TqPackRect& packRect, std::int32_t allowance);

// The shape tail offering two copies of the pack rect beside the placed footprints on the upper
// spider, with `allowance` probes and a profile of its own; the caller's gate settings stay.
TqShapeProbeResult gShapeTailBudgetProbe(const std::vector<TqFootprintRect>& placed,
                                         const tqlayout::TqPackRect& packRect, const std::vector<TqMold>& molds,
                                         const TqArmSpec& arm, const TqLayoutRuleProfile& ruleProfile,
                                         std::int32_t allowance);

}  // namespace zarncli
