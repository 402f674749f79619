/*
 * Runs the shape-aware placement passes with little or no probe budget, or with a deadline that
 * has passed, and checks what they book in their probe ledgers. Small predicates state what a
 * reconciled ledger looks like for each way of stopping, and the two sections feed them with runs
 * from the shared harness. A spent budget must show as budget stops under the headings that were
 * asked, and a passed deadline must not be booked as one. Ledgers, profile and rules reach the
 * placement code through scoped thread values, so a scope has to be open while the pass it serves
 * is running.
 */
#include "selfcheck/geometry/probe_ledger_sections.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/shape_probe_harness.h"
#include "selfcheck/geometry/shape_probe_runs.h"

namespace zarncli {

namespace {

using tqlayout::TqShapeProbeLedger;

// Every heading that counts, counts exactly once.
bool qEveryHeadingOnce(const TqHeadingCounts& counts) {
    // An empty table passes, so callers that need entries test for that as well; an entry with a
    // count of 0 fails.
    return std::all_of(counts.begin(), counts.end(), [](const auto& entry) { return entry.second == 1; });
}

// A heading that was never booked has no entry and counts as 0; the lookup does not add one.
std::int32_t gHeadingCountOf(const TqHeadingCounts& counts, std::int32_t heading) {
    const auto found = counts.find(heading);
    return found == counts.end() ? 0 : found->second;
}

// Four budget stops, one under each heading the pass asked, the added headings among them,
// and no probe.
bool qOneStopPerQuarterTurn(const TqShapeProbeLedger& ledger) {
    const TqHeadingCounts& stops = ledger.budgetStopsByOrientation;
    // The total and the per-heading test work together. Counts of 2, 1 and 1 also add up to 4 but
    // fail the once-only test, so passing takes four different headings, and 180000 and 270000
    // have to be among them.
    return ledger.probes == 0 && gHeadingCountTotal(ledger.probesByOrientation) == 0 && ledger.budgetStops == 4 &&
           !stops.empty() && gHeadingCountTotal(stops) == 4 && qEveryHeadingOnce(stops) && gHeadingCountOf(stops, 180000) == 1 &&
           gHeadingCountOf(stops, 270000) == 1;
}

// Expected after an expired deadline: the pass ended before a probe, and the budget was not the
// reason. The tables are checked beside the totals so that a booking in one place alone is
// noticed.
bool qNothingBooked(const TqShapeProbeLedger& ledger) {
    return ledger.probes == 0 && ledger.budgetStops == 0 && gHeadingCountTotal(ledger.probesByOrientation) == 0 &&
           gHeadingCountTotal(ledger.budgetStopsByOrientation) == 0;
}

// One probe under its heading, one deadline skip, no stop and no candidate.
bool qStoppedAfterOneProbe(const TqProposerProbeRun& run) {
    // The deadline skip is counted outside the ledger's budget stops, so a run cut short by time
    // shows 1 skip and 0 stops. The probe that was under way stays booked.
    return run.qStopped && run.ledger.probes == 1 && run.geometryDeadlineSkips == 1 && run.ledger.budgetStops == 0 &&
           !run.ledger.probesByOrientation.empty() && gHeadingCountTotal(run.ledger.probesByOrientation) == 1 &&
           gHeadingCountTotal(run.ledger.budgetStopsByOrientation) == 0 && run.candidates.empty();
}

// Both copies left, nothing placed beyond the base rect, stopped.
bool qTailStoppedAtFirstRect(const TqShapeTailProbeResult& tail, std::int32_t deadlineSkips) {
    // One upper footprint is the base rect itself, and no lower one means the other side was not
    // filled. The caller states the expected skips: 0 when the budget ran out, 1 when the deadline
    // had passed.
    return tail.rectsLeft == 2 && tail.upperFootprints == 1 && tail.lowerFootprints == 0 &&
           tail.deadlineSkips == deadlineSkips && tail.ledger.probes == 0 && tail.qStopped && !tail.qPlaced;
}

bool qSpentTailReconciles(const TqShapeTailProbeResult& tail) {
    // Four stops are one rect's four headings. Had the tail gone on to the second copy or the
    // other side and booked stops there, the total would pass 4 or a heading would count twice.
    return qTailStoppedAtFirstRect(tail, 0) && tail.ledger.budgetStops == 4 &&
           gHeadingCountTotal(tail.ledger.probesByOrientation) == 0 && !tail.ledger.budgetStopsByOrientation.empty() &&
           gHeadingCountTotal(tail.ledger.budgetStopsByOrientation) == 4 &&
           qEveryHeadingOnce(tail.ledger.budgetStopsByOrientation);
}

bool qExpiredTailReconciles(const TqShapeTailProbeResult& tail) {
    // Same early stop as for a spent budget, but told apart by its books: one deadline skip and no
    // budget stop under any heading.
    return qTailStoppedAtFirstRect(tail, 1) && tail.ledger.budgetStops == 0 &&
           gHeadingCountTotal(tail.ledger.probesByOrientation) == 0 &&
           gHeadingCountTotal(tail.ledger.budgetStopsByOrientation) == 0;
}

// A deadline that passed a millisecond before its making.
tqlayout::TqSearchDeadline gDeadlinePassedAMillisecondAgo() {
    return {.qArmed = true, .expiresAtNs = tqlayout::gSteadyNowNs() - 1000000};
}

// The ledgers of the four four-heading passes under the deadline, and whether the polar pass
// committed a ring.
std::vector<TqShapeProbeLedger> gFourPassLedgers(const TqShapeProbeRunContext& context,
                                                 const tqlayout::TqSearchDeadline* deadline, bool& qRing) {
    // With a null deadline the spent budget ends the passes; with an expired one the deadline has
    // to win and leave the ledgers empty. The polar pass runs last and is the one that reports
    // through qRing.
    std::vector<TqShapeProbeLedger> ledgers;
    ledgers.push_back(gExhaustedProposerLedger(context, true, deadline));
    ledgers.push_back(gExhaustedProposerLedger(context, false, deadline));
    ledgers.push_back(gExhaustedChooseBestLedger(context, deadline));
    ledgers.push_back(gExhaustedPolarRingLedger(context, deadline, qRing));
    return ledgers;
}

// Both ledgers start from the same allowance, which is what makes their counts comparable
// afterwards.
struct TqContactHandoff {
    std::int32_t contactCandidates = 0;
    TqShapeProbeLedger contact = gFreshShapeProbeLedger(1000);
    TqShapeProbeLedger tail = gFreshShapeProbeLedger(1000);
    bool qTailStopped = false;
    bool qTailPlaced = false;
    std::int32_t tailRectsLeft = 0;
};

// The contact slide alone under the contact clearance (minimum and target both the larger of
// the two), then the whole shape tail, each with a ledger of 1000 probes.
TqContactHandoff gContactHandoff(const TqShapeProbeRunContext& context) {
    TqContactHandoff handoff;
    const std::vector<TqFootprintRect> placed = gShapeProbeRunBasePlaced(context);
    // Packs mold 1 of the list, so the context must supply at least two molds.
    const tqlayout::TqPackRect rect =
        tqlayout::gPackRectFromMold(1, context.molds, context.arm, kShapeProbeRunRadiusUm);
    {
        // The rule scope and the contact ledger's scope end with this block, before the tail runs,
        // so the tail's probes cannot be booked in the contact ledger.
        const tqlayout::TqLayoutRuleScope rules(context.ruleProfile);
        TqLayoutRuleProfile contactRules = context.ruleProfile;
        contactRules.moldToMoldClearanceMinUm = tqlayout::gContactSlideClearanceUm(context.ruleProfile);
        contactRules.moldToMoldClearanceTargetUm = contactRules.moldToMoldClearanceMinUm;
        // The state is built from the contact rules, not from the context's profile, so the probes
        // judge with the same clearance the slide works with.
        TqShapePlacementState state = TqShapePlacementState::gBuild(
            placed, true, context.molds, context.arm, kShapeProbeRunRadiusUm, contactRules, nullptr, nullptr, false);
        const tqlayout::TqThreadValueScope<TqShapeProbeLedger*> ledger(tqlayout::gpShapeProbeLedger,
                                                                       &handoff.contact);
        std::vector<tqlayout::TqPlacedCand> candidates;
        tqlayout::oPushContactSlideCands(candidates, rect, placed, state, context.molds, contactRules, nullptr, nullptr,
                                         nullptr);
        // The count is all that is kept; the candidates themselves go away with the block.
        handoff.contactCandidates = static_cast<std::int32_t>(candidates.size());
    }
    // Declared ahead of the scope that publishes its address, so the scope is closed before the
    // profile is destroyed.
    TqLayoutProfile profile;
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
    const tqlayout::TqCoreRunScope gate(context.ruleProfile, nullptr);
    // Two copies make it visible whether the tail goes on to a later rect once the budget is
    // spent; the number left is read back after the call.
    std::vector<tqlayout::TqPackRect> rects = gTwoPackRectCopies(rect);
    const tqlayout::TqThreadValueScope<TqShapeProbeLedger*> ledger(tqlayout::gpShapeProbeLedger, &handoff.tail);
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = placed;
    // Placement and early stop are reported apart: the return value says whether something was
    // placed, the last argument whether the pass was cut short.
    handoff.qTailPlaced =
        tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, context.molds, context.arm, kShapeProbeRunRadiusUm,
                                                 context.ruleProfile, nullptr, &handoff.qTailStopped);
    handoff.tailRectsLeft = static_cast<std::int32_t>(rects.size());
    return handoff;
}

bool qHandoffReconciles(const TqContactHandoff& h) {
    const TqShapeProbeLedger& c = h.contact;
    const TqShapeProbeLedger& t = h.tail;
    // The contact slide has to find a candidate and still use up its allowance. The tail must then
    // show the same probes and stops, heading by heading: a later stage that booked the same
    // exhaustion again would raise the tail's stops above the contact's. At most one stop per
    // heading is asked, not exactly one, because a heading may have finished before the budget ran
    // out.
    return h.contactCandidates >= 1 && c.remainingProbes == 0 && c.budgetStops >= 1 &&
           gHeadingCountTotal(c.budgetStopsByOrientation) == c.budgetStops &&
           qHeadingCountsAtMostOne(c.budgetStopsByOrientation) && h.qTailStopped && !h.qTailPlaced &&
           h.tailRectsLeft == 2 && t.probes == c.probes && t.budgetStops == c.budgetStops &&
           !qHeadingCountsDiffer(t.probesByOrientation, c.probesByOrientation) &&
           !qHeadingCountsDiffer(t.budgetStopsByOrientation, c.budgetStopsByOrientation) &&
           gHeadingCountTotal(t.probesByOrientation) == t.probes &&
           gHeadingCountTotal(t.budgetStopsByOrientation) == t.budgetStops &&
           qHeadingCountsAtMostOne(t.budgetStopsByOrientation);
}

// The base set's own evaluation meets the deadline at its first consultation.
bool qBaseDeadlineReported(const TqShapeProbeRunContext& context) {
    // With nothing remaining, the first call of the predicate already reports the deadline. The
    // probe is declared before the state that is given its address, so it outlives that state.
    TqCandidateDeadlineProbe probe{.qArmed = true, .remaining = 0};
    const std::vector<TqFootprintRect> placed = gShapeProbeRunBasePlaced(context);
    const TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, context.molds, context.arm, kShapeProbeRunRadiusUm,
                                      context.ruleProfile, qGeometryDeadlineInsideCandidatePredicate, &probe, false);
    // An infeasible base alone could be a plain rejection. The expired flag tells the two apart,
    // and the call count shows that the predicate really was consulted.
    return probe.calls >= 1 && state.gBaseEvaluation().qDeadlineExpired && !state.qBaseFeasible();
}

}  // namespace

// Runs the same starved tail twice, each time with its own ledger, so the second run inherits no
// counts from the first. Both runs must stay within the probe limit and book a stop, and then
// agree on the outcome.
TqCliLayoutTestResult gStarvedProbeLedgerSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"a starved probe ledger stops cleanly and deterministically";
    std::vector<std::wstring>& errors = result.errors;

    const TqShapeProbeRunContext context{run.staircaseLMold, run.staircaseMolds, run.staircaseArm,
                                         run.defaultRuleProfile};
    TqShapeProbeLedger ledgerA = gFreshShapeProbeLedger(0);
    TqShapeProbeLedger ledgerB = gFreshShapeProbeLedger(0);
    const TqStarvedLedgerTailOutcome a = gStarvedLedgerTailRun(context, ledgerA);
    const TqStarvedLedgerTailOutcome b = gStarvedLedgerTailRun(context, ledgerB);

    // The limit is inclusive: 10 probes pass, 11 do not.
    if (ledgerA.probes > 10 || ledgerB.probes > 10) errors.push_back(L"the search spent more probes than the allowance");
    if (ledgerA.budgetStops < 1 || ledgerB.budgetStops < 1) {
        errors.push_back(L"exhaustion was never recorded as a budget stop");
    }
    // The sizes are compared before the loop, and the loop runs only while qAgree holds, so
    // b.placed is not indexed past its end when the runs placed different numbers. Positions have
    // to match to the micrometre.
    bool qAgree = a.qPlaced == b.qPlaced && a.placed.size() == b.placed.size() && ledgerA.probes == ledgerB.probes;
    for (std::size_t i = 0; qAgree && i < a.placed.size(); ++i) {
        qAgree = a.placed[i].xUm == b.placed[i].xUm && a.placed[i].yUm == b.placed[i].yUm;
    }
    if (!qAgree) errors.push_back(L"two identically starved runs disagreed on the outcome");

    oFinishLayoutTestResult(result);
    return result;
}

// Covers the ways a four-heading pass can end early: budget spent, deadline passed beforehand,
// deadline met during a probe or after it, and a budget used up by the contact stage. The groups
// are independent, so one error does not hide another group's.
TqCliLayoutTestResult gQ4ExhaustedProbePassSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 exhausted probe passes report every skipped licensed heading";
    std::vector<std::wstring>& errors = result.errors;

    // A separate copy of the staircase asset, bound to a copy of the staircase mold.
    TqMold moldQ = run.staircaseLMold;
    // Dereferences the run's staircase asset, so that asset has to be set before this section
    // runs. The run's own mold is left alone, since moldQ is a copy.
    oBindGeometryAssetFixture(moldQ, std::make_shared<TqGeometryAsset>(*run.staircaseLAsset));
    const std::vector<TqMold> qMolds = {moldQ, moldQ};
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;
    const TqShapeProbeRunContext context{moldQ, qMolds, run.staircaseArm, rules};

    bool qRing = false;
    // The four passes have finished before the loop body first runs, so qRing is final even if the
    // loop breaks. The break keeps it to one error for the group.
    for (const TqShapeProbeLedger& ledger : gFourPassLedgers(context, nullptr, qRing)) {
        if (!qOneStopPerQuarterTurn(ledger)) {
            errors.push_back(L"an exhausted four-heading pass did not reconcile added-heading stops");
            break;
        }
    }
    if (qRing) errors.push_back(L"an exhausted four-heading polar pass committed a ring");

    // The same four passes as above, now with time as the reason to stop, so the expected books
    // turn from four stops to none.
    const tqlayout::TqSearchDeadline expired = gDeadlinePassedAMillisecondAgo();
    bool qExpiredRing = false;
    for (const TqShapeProbeLedger& ledger : gFourPassLedgers(context, &expired, qExpiredRing)) {
        if (!qNothingBooked(ledger)) {
            errors.push_back(L"an expired four-heading pass misattributed deadline skips as budget stops");
            break;
        }
    }
    if (qExpiredRing) errors.push_back(L"an expired four-heading polar pass committed a ring");

    for (const bool qContact : {true, false}) {
        const TqProposerProbeRun inProbe = gInProbeDeadlineProposerRun(context, qContact);
        // Two predicate calls or more show that the deadline was consulted again after a first
        // call, and the single booked probe shows that the proposer did not go on to another
        // heading.
        if (inProbe.predicateCalls < 2 || !qStoppedAfterOneProbe(inProbe)) {
            errors.push_back(L"an in-probe geometry deadline continued a four-heading proposer");
            break;
        }
    }
    for (const bool qContact : {true, false}) {
        const TqProposerProbeRun external = gExternalDeadlineProposerRun(context, qContact);
        // Here one predicate call is enough, but the run must confirm that the deadline did pass;
        // otherwise an early stop would have some other cause.
        if (external.predicateCalls < 1 || !external.qDeadlinePassed || !qStoppedAfterOneProbe(external)) {
            errors.push_back(L"a post-probe external deadline continued a four-heading proposer");
            break;
        }
    }

    // The flag selects the single tail (false) or the dual tail (true). Without a deadline both
    // must book the first rect's four stops and leave both copies unplaced.
    if (!qSpentTailReconciles(gStarvedShapeTailProbe(rules, qMolds, run.staircaseArm, moldQ, false, nullptr))) {
        errors.push_back(L"a stopped single shape tail visited a later mold");
    }
    if (!qSpentTailReconciles(gStarvedShapeTailProbe(rules, qMolds, run.staircaseArm, moldQ, true, nullptr))) {
        errors.push_back(L"a stopped dual shape tail visited another side or mold");
    }
    const tqlayout::TqSearchDeadline expiredTail = gDeadlinePassedAMillisecondAgo();
    // The tails run again with the budget still starved and a passed deadline on top; the deadline
    // has to be the one that is reported, as 1 skip and 0 stops.
    if (!qExpiredTailReconciles(gStarvedShapeTailProbe(rules, qMolds, run.staircaseArm, moldQ, false, &expiredTail))) {
        errors.push_back(L"an external deadline let the single shape tail visit a later mold");
    }
    if (!qExpiredTailReconciles(gStarvedShapeTailProbe(rules, qMolds, run.staircaseArm, moldQ, true, &expiredTail))) {
        errors.push_back(L"an external deadline let the dual shape tail visit another side or mold");
    }

    if (!qHandoffReconciles(gContactHandoff(context))) {
        errors.push_back(L"a spent contact handoff duplicated a four-heading budget stop");
    }
    if (!qBaseDeadlineReported(context)) {
        errors.push_back(L"a base-set geometry deadline was not distinguishable from a rejection");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
