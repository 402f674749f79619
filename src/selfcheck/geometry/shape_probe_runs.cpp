#include "selfcheck/geometry/shape_probe_runs.h"

#include "layout/core/polar_rings.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/shape_probe_harness.h"

namespace zarncli {

namespace {

using TqProbeLedgerScope = tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*>;
using TqProbeProfileScope = tqlayout::TqThreadValueScope<TqLayoutProfile*>;

// The placed mold's footprint at the centre, heading 0.
TqFootprintRect gProbeRunFootprint(std::int64_t xUm, std::int64_t zUm) {
    return {.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = xUm, .hUm = zUm, .angleMilliDeg = 0};
}

TqShapePlacementState gProbeRunBaseState(const TqShapeProbeRunContext& context, const std::vector<TqFootprintRect>& placed,
                                 TqGeometryCancel predicate, const void* predicateContext) {
    return TqShapePlacementState::gBuild(placed, true, context.molds, context.arm, kShapeProbeRunRadiusUm,
                                         context.ruleProfile, predicate, predicateContext, false);
}

tqlayout::TqPackRect gProbeRunOfferedRect(const TqShapeProbeRunContext& context) {
    return tqlayout::gPackRectFromMold(1, context.molds, context.arm, kShapeProbeRunRadiusUm);
}

// The chosen proposer over the placed list; the candidates go to `out`.
void oRunProbeProposer(const TqShapeProbeRunContext& context, bool qContact, std::vector<tqlayout::TqPlacedCand>& out,
                  const std::vector<TqFootprintRect>& placed, TqShapePlacementState& state,
                  const tqlayout::TqSearchDeadline* deadline, bool* pFirstFlag) {
    const tqlayout::TqPackRect rect = gProbeRunOfferedRect(context);
    if (qContact) {
        tqlayout::oPushContactSlideCands(out, rect, placed, state, context.molds, context.ruleProfile, deadline,
                                         pFirstFlag, nullptr);
    } else {
        tqlayout::oPushNoFitMapCands(out, rect, placed, state, context.molds, kShapeProbeRunRadiusUm, deadline,
                                     pFirstFlag, nullptr);
    }
}

// Runs the proposer with one probe allowed and a layout profile of its own, the state's
// predicate armed by `oArm` once the state stands.
template <class Arm>
TqProposerProbeRun gSingleProbeProposerRun(const TqShapeProbeRunContext& context, bool qContact,
                                           TqGeometryCancel predicate, void* predicateContext,
                                           const tqlayout::TqSearchDeadline* deadline, Arm oArm) {
    const std::vector<TqFootprintRect> placed = gShapeProbeRunBasePlaced(context);
    TqShapePlacementState state = gProbeRunBaseState(context, placed, predicate, predicateContext);
    oArm();
    TqProposerProbeRun run;
    run.ledger = gFreshShapeProbeLedger(1);
    TqLayoutProfile profile;
    profile.qCollected = true;
    const TqProbeProfileScope profileScope(tqlayout::gpLayoutProfile, &profile);
    const TqProbeLedgerScope ledgerScope(tqlayout::gpShapeProbeLedger, &run.ledger);
    oRunProbeProposer(context, qContact, run.candidates, placed, state, deadline, &run.qStopped);
    run.geometryDeadlineSkips = profile.geometryDeadlineSkips;
    return run;
}

}  // namespace

std::vector<TqFootprintRect> gShapeProbeRunBasePlaced(const TqShapeProbeRunContext& context) {
    return {gProbeRunFootprint(context.probeMold.footprintXUm, context.probeMold.footprintZUm)};
}

TqStarvedLedgerTailOutcome gStarvedLedgerTailRun(const TqShapeProbeRunContext& context,
                                                 tqlayout::TqShapeProbeLedger& ledger) {
    ledger.remainingProbes = 10;
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = gShapeProbeRunBasePlaced(context);
    const TqMold& mold = context.probeMold;
    std::vector<tqlayout::TqPackRect> deferred = {{.moldIndex = 1,
                                                   .instanceOrdinal = 1,
                                                   .wUm = mold.footprintXUm,
                                                   .hUm = mold.footprintZUm,
                                                   .heightUm = mold.heightUm,
                                                   .fitRadiusUm = 4000000}};
    const TqProbeLedgerScope ledgerScope(tqlayout::gpShapeProbeLedger, &ledger);
    TqStarvedLedgerTailOutcome outcome;
    outcome.qPlaced = tqlayout::qTryPlaceShapeAwareRectsSingle(bin, deferred, context.molds, context.arm,
                                                               kShapeProbeRunRadiusUm, context.ruleProfile, nullptr,
                                                               nullptr);
    outcome.placed = bin.placed;
    return outcome;
}

tqlayout::TqShapeProbeLedger gExhaustedProposerLedger(const TqShapeProbeRunContext& context, bool qContact,
                                                      const tqlayout::TqSearchDeadline* deadline) {
    const std::vector<TqFootprintRect> placed = gShapeProbeRunBasePlaced(context);
    TqShapePlacementState state = gProbeRunBaseState(context, placed, nullptr, nullptr);
    tqlayout::TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
    const TqProbeLedgerScope ledgerScope(tqlayout::gpShapeProbeLedger, &ledger);
    std::vector<tqlayout::TqPlacedCand> candidates;
    oRunProbeProposer(context, qContact, candidates, placed, state, deadline, nullptr);
    return ledger;
}

tqlayout::TqShapeProbeLedger gExhaustedChooseBestLedger(const TqShapeProbeRunContext& context,
                                                        const tqlayout::TqSearchDeadline* deadline) {
    const tqlayout::TqCoreRunScope gateScope(context.ruleProfile, deadline);
    const tqlayout::TqPackRect rect = gProbeRunOfferedRect(context);
    const std::vector<TqFootprintRect> placed = {gProbeRunFootprint(rect.wUm, rect.hUm)};
    tqlayout::TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
    const TqProbeLedgerScope ledgerScope(tqlayout::gpShapeProbeLedger, &ledger);
    tqlayout::TqPlacedCand chosen;
    tqlayout::qChooseBestCand(chosen, rect, placed, context.molds, rect.fitRadiusUm, context.arm,
                              kShapeProbeRunRadiusUm, tqlayout::TqPackOrderMode::Tightness, true, nullptr);
    return ledger;
}

tqlayout::TqShapeProbeLedger gExhaustedPolarRingLedger(const TqShapeProbeRunContext& context,
                                                       const tqlayout::TqSearchDeadline* deadline,
                                                       bool& qRingCommitted) {
    qRingCommitted = false;
    const tqlayout::TqCoreRunScope gateScope(context.ruleProfile, deadline);
    TqMold roundMold = context.probeMold;
    roundMold.qCircleFootprint = true;
    const std::vector<TqMold> molds(3, roundMold);
    std::vector<tqlayout::TqPackRect> pending;
    for (std::int32_t i = 0; i < 3; ++i) {
        pending.push_back(tqlayout::gPackRectFromMold(i, molds, context.arm, kShapeProbeRunRadiusUm));
        pending.back().instanceOrdinal = i;
    }
    tqlayout::TqShapeProbeLedger ledger = gFreshShapeProbeLedger(0);
    const TqProbeLedgerScope ledgerScope(tqlayout::gpShapeProbeLedger, &ledger);
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    qRingCommitted =
        tqlayout::qTryPlacePolarRingsSingle(bin, pending, molds, context.arm, kShapeProbeRunRadiusUm, nullptr);
    return ledger;
}

TqProposerProbeRun gInProbeDeadlineProposerRun(const TqShapeProbeRunContext& context, bool qContact) {
    TqCandidateDeadlineProbe probe;
    TqProposerProbeRun run = gSingleProbeProposerRun(context, qContact, qGeometryDeadlineInsideCandidatePredicate,
                                                     &probe, nullptr, [&probe] {
                                                         probe.qArmed = true;
                                                         probe.remaining = 1;
                                                     });
    run.predicateCalls = probe.calls;
    return run;
}

TqProposerProbeRun gExternalDeadlineProposerRun(const TqShapeProbeRunContext& context, bool qContact) {
    tqlayout::TqSearchDeadline deadline{.qArmed = true, .expiresAtNs = tqlayout::gSteadyNowNs() + 30000000000};
    TqExternalDeadlineProbe probe{.deadline = &deadline};
    TqProposerProbeRun run = gSingleProbeProposerRun(context, qContact, qGeometryExpiresExternalDeadline, &probe,
                                                     &deadline, [&probe] { probe.qArmed = true; });
    run.predicateCalls = probe.calls;
    run.qDeadlinePassed = deadline.qArmed && tqlayout::gSteadyNowNs() >= deadline.expiresAtNs;
    return run;
}

}  // namespace zarncli
