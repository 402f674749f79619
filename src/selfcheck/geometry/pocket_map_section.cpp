/*
 * Checks that the shape-aware placement finds the ring's cavity and that its probe budget adds up
 * across the steps inside it. The first two checks evaluate a hand-placed drop-in and then let the
 * engine place one. The third runs the contact slide, the no-fit map and the whole tail under
 * chosen budgets, each later budget computed from what earlier runs spent, and then tests the
 * relations between the recorded counts.
 */
#include "selfcheck/geometry/pocket_map_section.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"
#include "layout/shape/shape_slide_candidates.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/millimetre_text.h"
#include "selfcheck/geometry/pocket_fixtures.h"
#include "selfcheck/geometry/shape_probe_harness.h"

namespace zarncli {

namespace {

constexpr std::int64_t kSpiderRadiusUm = 1790000;

TqFootprintRect gDropInRect(std::int64_t xUm) {
    return {.moldIndex = 1, .xUm = xUm, .yUm = 0, .wUm = 300000, .hUm = 300000, .angleMilliDeg = 0};
}

void oCheckCertifiedCentre(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                           const TqLayoutRuleProfile& rules) {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.spiderRadiusUm = kSpiderRadiusUm;
    layout.sphereRadiusUm = kSpiderRadiusUm;
    // The cavity centre is the spot with equal room on all sides, so it is the clearest case for
    // the evaluation to accept.
    layout.upperPlacedRects = {gPocketRingRect(), gDropInRect(600000)};
    const TqGeometryEvaluation e =
        gEvaluateLayoutGeometry(layout, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
    if (!e.qCustomFeasible || e.pairConflictCount != 0 || e.envelopeConflictCount != 0) {
        errors.push_back(L"the drop-in at the cavity centre was not certified");
    }
}

void oCheckMapFindsPocket(std::vector<std::wstring>& errors, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                          const TqLayoutRuleProfile& rules) {
    tqlayout::TqPackBin bin;
    bin.qUpper = true;
    bin.placed = {gPocketRingRect()};
    std::vector<tqlayout::TqPackRect> rects = {gPocketDropInPackRect()};
    // Returning here keeps the position test below from reading the ring as the drop-in when
    // nothing was added.
    if (!tqlayout::qTryPlaceShapeAwareRectsSingle(bin, rects, molds, arm, kSpiderRadiusUm, rules, nullptr, nullptr) ||
        bin.placed.size() != 2) {
        errors.push_back(L"the drop-in was not placed - the map missed the pocket");
        return;
    }
    const TqFootprintRect& placed = bin.placed.back();
    // The limits are exclusive and lie 50 mm to each side of the cavity centre at (600, 0): x
    // 649.9 mm passes, 650 mm does not.
    if (!(placed.xUm > 550000 && placed.xUm < 650000 && placed.yUm > -50000 && placed.yUm < 50000)) {
        errors.push_back(L"the drop-in landed outside the cavity (x " + gSixDecimalMillimetres(placed.xUm) +
                         L" mm, z " + gSixDecimalMillimetres(placed.yUm) + L" mm)");
    }
}

// The contact slide of the pack rect beside the ring, alone, under a ledger of its own.
TqShapeProbeResult gContactSlideRun(const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                    const TqLayoutRuleProfile& rules, const tqlayout::TqPackRect& packRect) {
    TqShapeProbeResult run;
    // The allowance is meant to outlast the slide, and qHandOffReconciles insists that some of it
    // is left. The heading maps are not seeded here, which does no harm because this run is judged
    // by its totals and sums, never map against map.
    run.ledger.remainingProbes = 50000;
    const std::vector<TqFootprintRect> placed = {gPocketRingRect()};
    TqShapePlacementState state =
        TqShapePlacementState::gBuild(placed, true, molds, arm, kSpiderRadiusUm, rules, nullptr, nullptr, false);
    std::vector<tqlayout::TqPlacedCand> candidates;
    {
        const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> ledger(tqlayout::gpShapeProbeLedger,
                                                                                  &run.ledger);
        tqlayout::oPushContactSlideCands(candidates, packRect, placed, state, molds, rules, nullptr, nullptr,
                                         &run.qMapStopped);
    }
    run.candidateCount = static_cast<std::int32_t>(candidates.size());
    return run;
}

// Whether the ledger's per-heading maps add up to its totals.
bool qSumsAgree(const tqlayout::TqShapeProbeLedger& ledger) {
    // Headings at 3, 0, 2 and 0 agree with a total of 5. The same test is made for probes and for
    // budget stops, so a count booked in one place and not in the other fails it.
    return gHeadingCountTotal(ledger.probesByOrientation) == static_cast<std::int32_t>(ledger.probes) &&
           gHeadingCountTotal(ledger.budgetStopsByOrientation) == static_cast<std::int32_t>(ledger.budgetStops);
}

// Used on two runs with identical input and allowance, which must spend alike in total, by heading
// and in profiled candidates.
bool qSamePass(const TqShapeProbeResult& a, const TqShapeProbeResult& b) {
    return a.ledger.probes == b.ledger.probes && a.ledger.budgetStops == b.ledger.budgetStops &&
           !qHeadingCountsDiffer(a.ledger.probesByOrientation, b.ledger.probesByOrientation) &&
           !qHeadingCountsDiffer(a.ledger.budgetStopsByOrientation, b.ledger.budgetStopsByOrientation) &&
           a.profileCandidateCount == b.profileCandidateCount;
}

// A placement pass that stopped on its budget with nothing placed.
bool qStoppedEmpty(const TqShapeProbeResult& pass) {
    // The tail probe offers two copies, so 2 left means that neither was taken.
    return pass.qTailStopped && !pass.qTailPlaced && pass.rectsLeft == 2;
}

TqHeadingCounts gCombinedCounts(const TqHeadingCounts& a, const TqHeadingCounts& b) {
    TqHeadingCounts combined = a;
    for (const auto& [heading, count] : b) {
        // A heading found in b alone starts from the 0 that the map lookup inserts, and one found
        // in a alone keeps its count. For example 0:2, 90000:1 plus 0:3 gives 0:5, 90000:1.
        combined[heading] = static_cast<std::int32_t>(static_cast<std::int32_t>(combined[heading]) +
                                                      static_cast<std::int32_t>(count));
    }
    return combined;
}

// Passes that gHandOffPasses skips keep their default values, so n and the map's probe count have
// to be tested before pl3, pl4, nf2 and pl5 are read.
struct TqHandOffPasses {
    TqShapeProbeResult cs;
    TqShapeProbeResult nf;
    TqShapeProbeResult pl1;
    TqShapeProbeResult pl2;
    std::int32_t n = 0;
    TqShapeProbeResult pl3;
    TqShapeProbeResult pl4;
    TqShapeProbeResult nf2;
    TqShapeProbeResult pl5;
};

// The slide and the map run alone under b, whose minimum in this section equals the 300 mm target
// of a; the tail passes run under a. The slide and map runs come first because their spending sets
// the later allowances.
TqHandOffPasses gHandOffPasses(const std::vector<TqMold>& molds, const TqArmSpec& arm, const TqLayoutRuleProfile& a,
                               const TqLayoutRuleProfile& b) {
    const tqlayout::TqPackRect p = tqlayout::gPackRectFromMold(1, molds, arm, kSpiderRadiusUm);
    const std::vector<TqFootprintRect> placed = {gPocketRingRect()};
    TqHandOffPasses passes;
    passes.cs = gContactSlideRun(molds, arm, b, p);
    passes.nf = gNoFitMapProbe(placed, molds, arm, b, p, 50000);
    // The allowance is one probe more than the slide spent alone. If the slide took 40, the tail
    // gets 41 and is expected to run dry with nothing placed. The second call repeats the first to
    // show that the counts are reproducible.
    passes.pl1 = gShapeTailBudgetProbe(placed, p, molds, arm, a, passes.cs.ledger.probes + 1);
    passes.pl2 = gShapeTailBudgetProbe(placed, p, molds, arm, a, passes.cs.ledger.probes + 1);
    // This is the tail's expected spending outside the no-fit map: the candidates profiled in the
    // first pass plus the slide's probes. With 6 candidates and 40 probes it is 46.
    passes.n = passes.pl1.profileCandidateCount + passes.cs.ledger.probes;
    if (passes.n >= 1) {
        passes.pl3 = gShapeTailBudgetProbe(placed, p, molds, arm, a, passes.n);
        passes.pl4 = gShapeTailBudgetProbe(placed, p, molds, arm, a, passes.n);
    }
    if (passes.nf.ledger.probes >= 2) {
        // One probe short of what the map needs, so the map has to stop on its budget. If it spent
        // 100 alone it now gets 99, and the tail gets 99 + 46 = 145 to reach the same point. The
        // guard above keeps this allowance at 1 or more.
        const std::int32_t shortBudget = passes.nf.ledger.probes - 1;
        passes.nf2 = gNoFitMapProbe(placed, molds, arm, b, p, shortBudget);
        if (passes.n >= 1) passes.pl5 = gShapeTailBudgetProbe(placed, p, molds, arm, a, shortBudget + passes.n);
    }
    return passes;
}

// The relations between the passes, in order; false at the first that fails.
bool qHandOffReconciles(const TqHandOffPasses& x) {
    // The order of the tests is part of their meaning: n is tested before pl3 and pl5 are used,
    // and the map's probe count before nf2 is, so a skipped pass ends in false and its default
    // values are not compared.
    const tqlayout::TqShapeProbeLedger& cs = x.cs.ledger;
    const tqlayout::TqShapeProbeLedger& nf = x.nf.ledger;
    const tqlayout::TqShapeProbeLedger& pl1 = x.pl1.ledger;
    const tqlayout::TqShapeProbeLedger& pl3 = x.pl3.ledger;
    const tqlayout::TqShapeProbeLedger& nf2 = x.nf2.ledger;
    const tqlayout::TqShapeProbeLedger& pl5 = x.pl5.ledger;
    // The slide has to finish with budget to spare and offer no candidate beside the ring;
    // otherwise its probe count would not be a full cost to build the later allowances on.
    if (x.cs.candidateCount != 0 || x.cs.qMapStopped || cs.remainingProbes < 1 || !qSumsAgree(cs)) return false;
    // The map must find a place and finish within its budget, which makes its probe count the full
    // cost that the short run then undercuts by one.
    if (x.nf.candidateCount < 1 || nf.remainingProbes < 1 || x.nf.qMapStopped) return false;
    if (!qStoppedEmpty(x.pl1) || x.pl1.profileCandidateCount < 1) return false;
    if (!qSamePass(x.pl1, x.pl2)) return false;
    if (!qSumsAgree(pl1) || x.n < 1) return false;
    // Given exactly n, the tail must use all of it and still place nothing.
    if (!qStoppedEmpty(x.pl3) || pl3.probes != x.n) return false;
    if (!qSamePass(x.pl3, x.pl4)) return false;
    if (!qSumsAgree(pl3) || nf.probes < 2) return false;
    // The short map run must still offer a candidate, end at 0 remaining probes and record no more
    // than one budget stop for a heading.
    if (x.nf2.candidateCount < 1 || !x.nf2.qMapStopped || nf2.remainingProbes != 0 || !qSumsAgree(nf2) ||
        !qHeadingCountsAtMostOne(nf2.budgetStopsByOrientation)) {
        return false;
    }
    // The final pass must cost exactly what its two parts cost, in total and heading by heading:
    // with 46 and 99 probes it has to show 145. Its budget stops must equal those of the short map
    // run alone, so a stop booked a second time when the map hands back to the tail breaks the
    // equality.
    return qStoppedEmpty(x.pl5) &&
           static_cast<std::int32_t>(pl5.probes) ==
               gHeadingCountTotal(nf2.probesByOrientation) + gHeadingCountTotal(pl3.probesByOrientation) &&
           static_cast<std::int32_t>(pl5.budgetStops) == gHeadingCountTotal(nf2.budgetStopsByOrientation) &&
           !qHeadingCountsDiffer(pl5.probesByOrientation,
                                 gCombinedCounts(pl3.probesByOrientation, nf2.probesByOrientation)) &&
           !qHeadingCountsDiffer(pl5.budgetStopsByOrientation, nf2.budgetStopsByOrientation) && qSumsAgree(pl5) &&
           qHeadingCountsAtMostOne(pl5.budgetStopsByOrientation);
}

}  // namespace

TqCliLayoutTestResult gNoFitMapPocketSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the no-fit map settles the drop-in into the pocket";
    std::vector<std::wstring>& errors = result.errors;

    const std::vector<TqMold> molds = {
        gNamedFixtureMold(L"Synthetic pocket ring", 2400000, 2400000, 400000, gPocketRingAsset()),
        gNamedFixtureMold(L"Synthetic pocket drop-in", 300000, 300000, 300000, gPocketDropInAsset())};
    const TqArmSpec arm = gPocketArm();
    TqLayoutRuleProfile rulesA = run.defaultRuleProfile;
    rulesA.moldToMoldClearanceMinUm = 150000;
    rulesA.moldToMoldClearanceTargetUm = 300000;
    // Copied after the target is set, so the two profiles differ in the minimum alone, 150 mm
    // against 300 mm.
    TqLayoutRuleProfile rulesB = rulesA;
    rulesB.moldToMoldClearanceMinUm = 300000;

    oCheckCertifiedCentre(errors, molds, arm, rulesA);
    oCheckMapFindsPocket(errors, molds, arm, rulesA);

    std::vector<TqMold> fresh = molds;
    // The hand-off runs use a copied mold list whose drop-in is bound again through another call
    // for its asset; the list used by the two checks above stays as it was.
    oBindGeometryAssetFixture(fresh[1], gPocketDropInAsset());
    // One message stands for the whole chain of relations, so finding the one that failed means
    // stepping through qHandOffReconciles.
    if (!qHandOffReconciles(gHandOffPasses(fresh, arm, rulesA, rulesB))) {
        errors.push_back(L"a spent no-fit-map handoff duplicated a four-heading budget stop");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
