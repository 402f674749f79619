#pragma once
// Shape-probe runs: one packing-engine step of the shape-aware placement (the shape tail, the
// contact slide or no-fit-map proposer, the best-candidate choice, the polar rings) run against
// one placed mold at the centre of a wide straight spider, under a probe ledger that the run
// controls — starved to 10 probes, spent, or holding a single probe with a deadline that passes
// inside or just after it. Each run installs its ledger (and where it says so a layout profile
// of its own and the gate settings of the rule profile) through scope guards, so the caller's
// per-thread values come back in reverse order on every way out, an exception included, and
// hands back what the step left for the calling section to judge.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/shape_probe_ledger.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The spider radius of every run.
inline constexpr std::int64_t kShapeProbeRunRadiusUm = 5000000;

// The mold already placed (its footprint gives the placed rect's size), the mold list whose
// mold 1 is offered, the arm and the rules.
struct TqShapeProbeRunContext {
    const TqMold& probeMold;
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    const TqLayoutRuleProfile& ruleProfile;
};

// The placed list every run but the polar rings starts from: the probe mold's footprint at the
// centre, mold 0, heading 0.
std::vector<TqFootprintRect> gShapeProbeRunBasePlaced(const TqShapeProbeRunContext& context);

struct TqStarvedLedgerTailOutcome {
    bool qPlaced = false;
    std::vector<TqFootprintRect> placed;  // the bin's rects after the step
};

// What a proposer run under a deadline left: its ledger first.
struct TqProposerProbeRun {
    tqlayout::TqShapeProbeLedger ledger;
    std::vector<tqlayout::TqPlacedCand> candidates;
    std::int32_t predicateCalls = 0;
    std::int32_t geometryDeadlineSkips = 0;  // of the run's own layout profile
    bool qStopped = false;
    bool qDeadlinePassed = false;
};

// A second copy of the probe mold (mold 1, copy 1, fit radius 4000 mm) offered to the single
// shape tail beside the placed mold on the wide straight arm, the caller's ledger installed with
// its allowance set to 10 and no deadline.
TqStarvedLedgerTailOutcome gStarvedLedgerTailRun(const TqShapeProbeRunContext& context,
                                                 tqlayout::TqShapeProbeLedger& ledger);

// The contact slide (`qContact`) or the no-fit map proposes mold 1 beside the placed mold under
// a spent ledger and the deadline (null: none); the ledger afterwards.
tqlayout::TqShapeProbeLedger gExhaustedProposerLedger(const TqShapeProbeRunContext& context, bool qContact,
                                                      const tqlayout::TqSearchDeadline* deadline);

// The best-candidate choice for mold 1 beside a rect of its own size at the centre, under a
// spent ledger and the rule profile's gate settings with the deadline as gate deadline.
tqlayout::TqShapeProbeLedger gExhaustedChooseBestLedger(const TqShapeProbeRunContext& context,
                                                        const tqlayout::TqSearchDeadline* deadline);

// Polar rings of three round copies of the probe mold on an empty upper spider under a spent
// ledger and the gate settings; `qRingCommitted` tells whether a ring was placed.
tqlayout::TqShapeProbeLedger gExhaustedPolarRingLedger(const TqShapeProbeRunContext& context,
                                                       const tqlayout::TqSearchDeadline* deadline,
                                                       bool& qRingCommitted);

// The proposer with one probe allowed, its placement state's deadline predicate passing from its
// second consultation after the state was built, and a layout profile of its own.
TqProposerProbeRun gInProbeDeadlineProposerRun(const TqShapeProbeRunContext& context, bool qContact);

// The same with a 30-second search deadline that every consultation of the state's predicate
// moves a millisecond into the past.
TqProposerProbeRun gExternalDeadlineProposerRun(const TqShapeProbeRunContext& context, bool qContact);

}  // namespace zarncli
