/*
 * Checks that the search finds the nest of two staircase L's in which the second is turned by 180
 * degrees and shifted 720 mm on both axes. It first has the evaluator certify that pair, then asks
 * the candidate proposers for it, and last runs three constrained solves whose placements and
 * probe counters are examined. The L mold comes from the run, so the section that creates it must
 * have run before. Failures are collected and do not stop the later checks, so one fault may show
 * up at several stages.
 */
#include "selfcheck/geometry/staircase_recovery_section.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/decimal_text.h"
#include "layout/entry/tq_solver.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout/evaluation/shape_placement_state.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/face_to_face_probes.h"
#include "selfcheck/geometry/quarter_turn_counts.h"
#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {

namespace {

using tqlayout::TqPlacedCand;

constexpr std::int32_t kRecoveryHalfTurn = 180000;
constexpr std::int32_t kRecoveryThreeQuarterTurn = 270000;

// What the section works on: two 100 kg staircase L's, the 5000 mm offset arm and its spider
// radius, the rules the proposers judge under and the placed L at the spider centre.
struct TqRecoveryWorld {
    // Two entries of the same L rather than one with quantity two, so that the index tells the
    // copies apart: 0 is the placed one, 1 the one to be proposed.
    std::vector<TqMold> molds;
    TqArmSpec arm;
    std::int64_t spiderRadiusUm = 0;
    // A copy of the run's rules with both clearances raised to the larger; the evaluator and the
    // solver are given the run's own rules.
    TqLayoutRuleProfile proposerRules;
    std::vector<TqFootprintRect> placed;
};

TqArmSpec gFiveMetreOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = 5000000;
    arm.offsetArmSpiderDiameterUm = 5000000;
    arm.offsetArmHorzDiameterUm = 5000000;
    return arm;
}

TqFootprintRect gRecoveryLRect(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int32_t angle) {
    // Width and depth are those of the L at heading 0, and stay so for the half turn used here,
    // which does not swap the axes.
    return {.moldIndex = moldIndex, .xUm = xUm, .yUm = yUm, .wUm = 1400000, .hUm = 1800000, .angleMilliDeg = angle};
}

// The mold pinned at the position at heading 0 on the upper spider.
TqPlacementConstraint gRecoveryPin(std::int32_t moldIndex, std::int64_t xUm, std::int64_t zUm) {
    TqPlacementConstraint pin;
    pin.moldIndex = moldIndex;
    pin.copyHandle = -1;
    pin.upper = true;
    pin.xUm = xUm;
    pin.zUm = zUm;
    pin.mode = kTqPlacementExact;
    return pin;
}

TqLayoutOptions gRecoverySolveOptions(const TqLayoutRuleProfile& rules) {
    // Starts from the suite's common options and then overrides; the assignment of the rules
    // replaces the whole rule profile.
    TqLayoutOptions options = gGeometryTestLayoutOptions();
    options.qCn = false;
    options.ruleProfile = rules;
    // The limit is 10 seconds and marked as stated; the run is also made deterministic with a
    // single sequence variant, because the checks compare exact positions.
    options.searchProfile.timeBudgetMs = 10000;
    options.searchProfile.qTimeBudgetStated = true;
    options.searchProfile.qDeterministic = true;
    options.searchProfile.qProfile = true;
    options.searchProfile.maxSequenceVariants = 1;
    return options;
}

std::int32_t gRecoveryCountAt(const TqOrientationCounts& counts, std::int32_t heading) {
    // The heading in millidegrees is first turned into a quarter-turn index, so callers can pass
    // the constants above.
    return gHeadingCountAtQuarterTurn(counts, static_cast<std::uint64_t>(gQuarterTurnIndex(heading)));
}

enum class TqRecoveryProposer { ContactSlide, NoFitMap };

// The proposer's candidates for mold 1 beside the placed L, from a freshly built state.
std::vector<TqPlacedCand> gRecoveryProposals(const TqRecoveryWorld& world, TqRecoveryProposer proposer) {
    // Built anew for every request from the one placed L, so the contact and the map proposer
    // cannot influence each other through it.
    TqShapePlacementState state = TqShapePlacementState::gBuild(
        world.placed, true, world.molds, world.arm, world.spiderRadiusUm, world.proposerRules, nullptr, nullptr, false);
    // Index 1 selects the second L, the one not yet standing in the world.
    const tqlayout::TqPackRect packRect = tqlayout::gPackRectFromMold(1, world.molds, world.arm, world.spiderRadiusUm);
    std::vector<TqPlacedCand> candidates;
    // Both proposers append to the same kind of list, which lets the callers judge them alike. The
    // slide takes the proposer rules directly, the map the spider radius.
    if (proposer == TqRecoveryProposer::ContactSlide) {
        tqlayout::oPushContactSlideCands(candidates, packRect, world.placed, state, world.molds, world.proposerRules,
                                         nullptr, nullptr, nullptr);
    } else {
        tqlayout::oPushNoFitMapCands(candidates, packRect, world.placed, state, world.molds, world.spiderRadiusUm,
                                     nullptr, nullptr, nullptr);
    }
    return candidates;
}

// The same under a ledger of 50000 probes of its own.
std::vector<TqPlacedCand> gLedgeredRecoveryProposals(const TqRecoveryWorld& world, TqRecoveryProposer proposer) {
    tqlayout::TqShapeProbeLedger ledger;
    // A new ledger for every call, so probes spent by the contact proposer do not reduce what the
    // map proposer may use.
    ledger.remainingProbes = 50000;
    // Declared after the ledger and therefore destroyed before it, so the scope ends while the
    // ledger it points to still exists. The proposals are computed before either goes.
    const tqlayout::TqThreadValueScope<tqlayout::TqShapeProbeLedger*> scope(tqlayout::gpShapeProbeLedger, &ledger);
    return gRecoveryProposals(world, proposer);
}

// A leading run at half a turn, then at least one candidate at another heading.
bool qHalfTurnFirst(const std::vector<TqPlacedCand>& candidates) {
    // The emptiness test protects front(), and an empty list is a failure in itself.
    if (candidates.empty() || candidates.front().angleMilliDeg != kRecoveryHalfTurn) return false;
    // Finds the first candidate at another heading. Headings 180, 180, 0 pass; 0, 180 fail at the
    // front test, and 180, 180 fail because no fallback follows.
    const auto fallback = std::find_if(candidates.begin(), candidates.end(),
                                       [](const TqPlacedCand& c) { return c.angleMilliDeg != kRecoveryHalfTurn; });
    return fallback != candidates.end();
}

void oCheckContactProposer(const TqRecoveryWorld& world, std::vector<std::wstring>& errors) {
    const std::vector<TqPlacedCand> candidates = gRecoveryProposals(world, TqRecoveryProposer::ContactSlide);
    // The match is exact to the micrometre, so a nest that is 1 um off is reported as missing.
    const bool qNest = std::any_of(candidates.begin(), candidates.end(), [](const TqPlacedCand& c) {
        return c.xUm == 720000 && c.yUm == 720000 && c.angleMilliDeg == kRecoveryHalfTurn;
    });
    if (qNest) return;
    std::wstring text = L"the licensed contact proposer did not emit the 720 mm 180-degree nest";
    // The message lists the positions in micrometres at which the half turn was proposed, which
    // separates a proposer that missed the spot from one that never tried the heading.
    for (const TqPlacedCand& c : candidates) {
        if (c.angleMilliDeg != kRecoveryHalfTurn) continue;
        text += L" [";
        oAppendDecimal(text, c.xUm);
        text += L',';
        oAppendDecimal(text, c.yUm);
        text += L']';
    }
    errors.push_back(std::move(text));
}

void oCheckTargetFirstLanes(const TqRecoveryWorld& world, std::vector<std::wstring>& errors) {
    tqlayout::TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(tqlayout::TqShapeProposalKind::PreferredHeading);
    policy.headingMilliDeg = kRecoveryHalfTurn;
    // The policy stays installed for both calls below and is declared before its scope, so it
    // outlives the use of its address.
    const tqlayout::TqThreadValueScope<const tqlayout::TqShapeProposalPolicy*> scope(tqlayout::gpShapeProposalPolicy,
                                                                                     &policy);
    // Both proposers are run before either verdict is looked at, so the map is exercised even if
    // the contact lane fails.
    const bool qContact = qHalfTurnFirst(gLedgeredRecoveryProposals(world, TqRecoveryProposer::ContactSlide));
    const bool qMap = qHalfTurnFirst(gLedgeredRecoveryProposals(world, TqRecoveryProposer::NoFitMap));
    if (!qContact || !qMap) {
        errors.push_back(
            L"the Q6 180-degree lane did not keep contact and map candidates target-first before fallback headings");
    }
}

// The first placed rect of the mold, or null.
const TqFootprintRect* gFirstRecoveryRectOf(const TqLayoutResult& solve, std::int32_t moldIndex) {
    const auto found = std::find_if(solve.placedRects.begin(), solve.placedRects.end(),
                                    [moldIndex](const TqFootprintRect& r) { return r.moldIndex == moldIndex; });
    // The pointer leads into the solve's own list, so it may be used only while that result exists
    // and its list is unchanged.
    return found == solve.placedRects.end() ? nullptr : &*found;
}

bool qRecoveryRectAt(const TqFootprintRect* rect, std::int64_t xUm, std::int64_t yUm, std::int32_t angle) {
    // A mold that was not placed arrives as null and counts as a mismatch, so callers need no test
    // of their own.
    return rect != nullptr && rect->xUm == xUm && rect->yUm == yUm && rect->angleMilliDeg == angle;
}

bool qFoundTheNest(const TqLayoutResult& solve) {
    // The counts come first and rule out extra or lower rects. Mold 0 must still be at its pin,
    // and mold 1 must stand at 720000, 720000 with the half turn.
    return solve.feasible && solve.placedCount == 2 && solve.upperPlacedRects.size() == 2 &&
           solve.lowerPlacedRects.empty() && qRecoveryRectAt(gFirstRecoveryRectOf(solve, 0), 0, 0, 0) &&
           qRecoveryRectAt(gFirstRecoveryRectOf(solve, 1), 720000, 720000, kRecoveryHalfTurn);
}

void oAddLaneHeadingCounts(TqOrientationCounts& into, const TqOrientationCounts& counts) {
    // The subscript creates a heading the target does not hold yet with a count of 0, so lanes
    // with differing sets of headings can be added up.
    for (const auto& [heading, count] : counts) into[heading] += count;
}

// Each lane spent from its own grant, and the profile's totals are the sums over its lanes.
void oCheckLaneReconciliation(const TqLayoutProfile& profile, std::vector<std::wstring>& errors) {
    // Kept in 64 bits, like the widened operands below, so that adding lanes together does not run
    // into a narrower limit.
    std::int64_t budgets = 0;
    std::int64_t probes = 0;
    std::int64_t stops = 0;
    std::int64_t skips = 0;
    // The sums start as the profile's own maps do, on the four quarter turns at 0, so that a
    // heading no lane counted compares as the profile keeps it.
    TqOrientationCounts probesByHeading = gDefaultOrientationCounts();
    TqOrientationCounts stopsByHeading = gDefaultOrientationCounts();
    for (const TqShapeLaneProfile& lane : profile.geometryShapeLanes) {
        // What a lane was granted must equal what it spent plus what it has left: of 50000
        // granted, 49000 probes must leave 1000. A probe charged to another lane breaks this.
        if (static_cast<std::int64_t>(lane.probeBudget) != std::int64_t{lane.probes} + lane.remainingProbes) {
            errors.push_back(L"a Q6 search lane did not reconcile its granted probe budget");
        }
        budgets += lane.probeBudget;
        probes += lane.probes;
        stops += lane.budgetStops;
        skips += lane.prefilterSkips;
        oAddLaneHeadingCounts(probesByHeading, lane.probesByOrientation);
        oAddLaneHeadingCounts(stopsByHeading, lane.budgetStopsByOrientation);
    }
    // The map comparisons look at the keys as well as the counts, so probes booked under the wrong
    // heading are caught even when the total is right. The selected lane has to be named too.
    const bool qTotals = profile.geometryShapeTotalProbeLimit == budgets && profile.geometryShapeProbes == probes &&
                         profile.geometryShapeBudgetStops == stops && profile.geometryShapePrefilterSkips == skips &&
                         probesByHeading == profile.geometryShapeProbesByOrientation &&
                         stopsByHeading == profile.geometryShapeBudgetStopsByOrientation &&
                         !profile.geometryShapeSelectedLane.empty();
    if (!qTotals) errors.push_back(L"the Q6 recovery lanes did not reconcile with the solve profile");
}

bool qListsUnplaced(const TqLayoutResult& solve, std::int32_t index) {
    return std::find(solve.unplacedRectIndexes.begin(), solve.unplacedRectIndexes.end(), index) !=
           solve.unplacedRectIndexes.end();
}

// The L mold turned into a native 6 m square: licensed for two headings and too large to place.
TqMold gOversizedNativeMold(const TqMold& lMold) {
    TqMold mold = lMold;
    mold.name = L"Q6 oversized two-heading control";
    mold.footprintXUm = 6000000;
    mold.footprintZUm = 6000000;
    // The asset and both its identifiers are dropped together, so that the copy does not keep
    // naming a shape it no longer has.
    mold.geometryAssetId.clear();
    mold.geometryAssetRevision.clear();
    mold.geometryAsset.reset();
    return mold;
}

bool qFastPathKeptToItsHeadings(const TqLayoutResult& solve) {
    const TqLayoutProfile& profile = solve.profile;
    // Index 2 is the oversized mold. It has to be left out while the two pinned L's stay placed
    // and certified, since a failed pair would make the probe counters meaningless.
    return qListsUnplaced(solve, 2) && solve.placedCount == 2 && solve.qCustomEvaluated && solve.qCustomFeasible &&
           profile.geometryShapeExpansionProbeLimit == 0 && profile.geometryShapeTotalProbeLimit == 50000 &&
           profile.geometryShapeLanes.size() == 1 &&
           gRecoveryCountAt(profile.geometryShapeProbesByOrientation, kRecoveryHalfTurn) == 0 &&
           gRecoveryCountAt(profile.geometryShapeProbesByOrientation, kRecoveryThreeQuarterTurn) == 0;
}

}  // namespace

TqCliLayoutTestResult gHalfTurnStaircaseRecoverySection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"Q4 table-licensed 180-degree search recovers the staircase L-nest";
    std::vector<std::wstring>& errors = result.errors;

    TqMold lMold = run.staircaseLMold;
    // The solver refuses a mold without a weight, so the copy gets one before it enters any mold
    // list.
    lMold.weightKg = 100.0;
    TqRecoveryWorld world;
    world.molds = {lMold, lMold};
    world.arm = gFiveMetreOffsetArm();
    world.spiderRadiusUm = world.arm.gSpiderDiameterUm() / 2;
    world.proposerRules = run.defaultRuleProfile;
    // The larger value goes into both fields, so it no longer matters which of them a proposer
    // reads. A minimum of 50 mm and a target of 300 mm, for example, would give 300 mm for both.
    const std::int64_t clearanceUm =
        std::max(world.proposerRules.moldToMoldClearanceMinUm, world.proposerRules.moldToMoldClearanceTargetUm);
    world.proposerRules.moldToMoldClearanceMinUm = clearanceUm;
    world.proposerRules.moldToMoldClearanceTargetUm = clearanceUm;
    // The same centre position and heading that centrePin later forces on mold 0, so proposers and
    // solver work beside the same obstacle.
    world.placed = {gRecoveryLRect(0, 0, 0, 0)};

    TqLayoutResult nest;
    nest.feasible = true;
    nest.resultCode = TqLayoutResultCode::Feasible;
    nest.spiderRadiusUm = world.spiderRadiusUm;
    nest.sphereRadiusUm = world.spiderRadiusUm;
    // The boxes of this pair overlap by 1400 - 720 = 680 mm and 1800 - 720 = 1080 mm, so only the
    // shapes can make it legal.
    nest.upperPlacedRects = {gRecoveryLRect(0, 0, 0, 0), gRecoveryLRect(1, 720000, 720000, kRecoveryHalfTurn)};
    // Establishes the premise first: if the evaluator itself refuses the pair, the misses reported
    // further down do not speak against the search.
    if (!gEvaluateLayoutGeometry(nest, world.molds, world.arm, run.defaultRuleProfile, nullptr, nullptr, nullptr, false,
                                 false)
             .qCustomFeasible) {
        errors.push_back(L"the recovery fixture no longer certifies its 720 mm 180-degree pair");
    }

    oCheckContactProposer(world, errors);
    oCheckTargetFirstLanes(world, errors);

    const TqLayoutOptions options = gRecoverySolveOptions(run.defaultRuleProfile);
    const TqPlacementConstraint centrePin = gRecoveryPin(0, 0, 0);
    // Only mold 0 is pinned; position and heading of mold 1 are left for the solver to find.
    const TqLayoutResult recovery =
        TqSolver::gSolveGreedyRoundPackConstrained(world.molds, {1, 1}, world.arm, {centrePin}, options);
    if (!qFoundTheNest(recovery)) {
        errors.push_back(L"the four-heading solver did not find the 720 mm 180-degree nest" +
                         gLayoutProbeStatsLine(recovery));
    }
    const TqLayoutProfile& profile = recovery.profile;
    // A probe at 180 degrees must have happened, and no budget stop may be recorded there. The
    // probe count alone would also accept a heading that was cut short.
    if (!profile.qShapeProbeProfile ||
        gRecoveryCountAt(profile.geometryShapeProbesByOrientation, kRecoveryHalfTurn) < 1 ||
        gRecoveryCountAt(profile.geometryShapeBudgetStopsByOrientation, kRecoveryHalfTurn) != 0) {
        errors.push_back(L"the recovery did not record a non-starved 180-degree probe");
    }
    oCheckLaneReconciliation(profile, errors);

    // One mold entry with quantity two: the second copy now has instance 1 but mold index 0, so
    // mixing up the two numbers, which the two-entry solve could hide, shows here.
    const TqLayoutResult twoCopies =
        TqSolver::gSolveGreedyRoundPackConstrained({lMold}, {2}, world.arm, {centrePin}, options);
    const bool qHalfTurnCopy =
        std::any_of(twoCopies.placedRects.begin(), twoCopies.placedRects.end(),
                    [](const TqFootprintRect& r) { return r.angleMilliDeg == kRecoveryHalfTurn; });
    // The position is left open; what matters is that both copies are placed and at least one of
    // them took the half turn.
    if (!qHalfTurnCopy || twoCopies.placedCount != 2) {
        errors.push_back(L"the Q6 quantity-two recovery mistook an unplaced instance id for a mold id");
    }

    // Both L's are pinned at heading 0, 800 mm apart on each axis, the step that the staircase
    // section certifies. That leaves the 6000 mm square as the only mold to search for, and it
    // cannot fit an arm of 5000 mm.
    const TqLayoutResult fastPath =
        TqSolver::gSolveGreedyRoundPackConstrained({lMold, lMold, gOversizedNativeMold(lMold)}, {1, 1, 1}, world.arm,
                                                   {centrePin, gRecoveryPin(1, -800000, -800000)}, options);
    if (!qFastPathKeptToItsHeadings(fastPath)) {
        errors.push_back(L"the Q6 fast path searched irrelevant added headings for an unplaced two-heading mold");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
