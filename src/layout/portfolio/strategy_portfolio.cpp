/*
 * Runs the greedy core over the nested product of lanes, risers, pack orders and polar variants,
 * and appends each result with its lane tag to the batch. gRunStrategyPortfolio obtains the lane
 * plan, fills the three lists and hands over to TqPortfolioRun, whose run methods each take one
 * level of the nesting. The levels share the batch, the profile and the stop flags, so what
 * earlier lanes found decides whether later ones run. The first lane that is not plain derives the
 * expansion seed from the best result at that moment, and later lanes reuse it. Refinement follows
 * the loop, and the profile is copied into the batch last.
 */
#include "layout/portfolio/strategy_portfolio.h"

#include <algorithm>
#include <optional>

#include "layout/core/greedy_core.h"
#include "layout/core/unplaced_summary.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/shape_gates.h"
#include "layout/portfolio/imported_radial_fans.h"
#include "layout/portfolio/layout_translation.h"
#include "layout/portfolio/native_balance.h"
#include "layout/portfolio/portfolio_seeding.h"
#include "layout/portfolio/result_ranking.h"
#include "layout/portfolio/shape_lane_records.h"
#include "layout/portfolio/shape_search_lanes.h"

namespace tqlayout {

namespace {

bool qRequestedWeightAboveLimit(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                const TqArmSpec& arm) {
    // A limit of zero or below means no limit. The size test keeps the loop from reading past the
    // end of a shorter quantity list.
    if (!(arm.maxLoadWeightKg > 0) || quantities.size() != molds.size()) return false;
    double totalKg = 0;
    // Negative quantities add nothing rather than lowering the total: 10 kg and 20 kg molds with
    // quantities 3 and -1 weigh 30 kg, which does not exceed a limit of 30.
    for (std::size_t i = 0; i < molds.size(); ++i) totalKg += molds[i].weightKg * std::max(quantities[i], 0);
    return totalKg > arm.maxLoadWeightKg;
}

// Whether the lane's id makes it a plain lane: request constraints and every distinct order.
bool qPlainLane(const TqShapeSearchPlan& plan, const TqShapeSearchLane& lane) {
    // Without a shape search every lane is plain, whatever its id.
    return !plan.qShapeSearch || lane.id == L"single" || lane.id == L"compatibility";
}

// Covers native and imported fans alike; oRunLanes lets these run even when the seed reports no
// radial need.
bool qFanLane(const TqShapeSearchLane& lane) {
    return qShapeProposalKindIs(lane.policy, TqShapeProposalKind::ExactRadialFan) || qImportedFanLane(lane);
}

bool qCompleteFeasible(const TqLayoutResult& result) {
    return result.feasible && result.placedCount >= result.requestedCount;
}

// Where the lane loop stands towards the refinement lanes and the seeding of expansion lanes.
enum class TqRefinementCheck { NotMade, Run, Skip };

// Everything one portfolio call works with; discarded when the call ends.
struct TqPortfolioRun {
    // The members up to `plan` are filled by position in gRunStrategyPortfolio, so their order
    // must match that list. The references reach the caller's objects and that function's locals,
    // so a run must not outlive the call.
    TqLayoutCandidateBatch& batch;
    const std::vector<TqMold>& molds;
    const std::vector<int>& quantities;
    const TqArmSpec& arm;
    const std::vector<TqPlacementConstraint>& constraints;
    const TqLayoutOptions& options;
    const TqSearchDeadline& deadline;
    TqLayoutProfile& profile;
    zarncli::TqImportedAngleAuthorityRegistry& registry;
    TqShapeSearchPlan plan;
    // These three lists are set after construction and before oRunLanes. `orders` must not be
    // empty because oRunRisers takes its front, and an empty riser or polar list would mean no
    // core run at all.
    std::vector<TqPackOrderMode> orders{};
    std::vector<std::int64_t> risers{};
    std::vector<bool> polarVariants{};
    bool qStop = false;
    // Once set it stays set: from then on the loop passes over every lane that is not an imported
    // fan.
    bool qImportedOnly = false;
    TqRefinementCheck refinementCheck = TqRefinementCheck::NotMade;
    std::optional<TqExpansionSeed> seed{};
    bool qImportedPrepared = false;

    bool qProfiling() const { return options.searchProfile.qProfile; }

    // The best result so far by the ordinary rank alone; null before the first result.
    const TqLayoutResult* gBestSoFar() const {
        // A later result replaces the best only by ranking above it, so ties keep the earlier one.
        // The returned pointer is good only until the next result is appended, which may move the
        // vector's storage.
        if (batch.results.empty()) return nullptr;
        std::size_t best = 0;
        for (std::size_t i = 1; i < batch.results.size(); ++i) {
            if (qResultRanksAbove(batch.results[i], batch.results[best])) best = i;
        }
        return &batch.results[best];
    }

    // A deadline that has come ends the lane, but never before the first result exists.
    bool qDeadlineStops(TqLaneOutcome& outcome) {
        // The emptiness test is what guarantees the first core run under an expired deadline. On
        // true the callers return at once, so one stop counts as one skip however many
        // combinations were left.
        if (batch.results.empty() || !qSearchExpired(&deadline)) return false;
        if (qProfiling()) ++profile.deadlineSkips;
        outcome.qOuterDeadlineSkip = true;
        qStop = true;
        return true;
    }

    void oRecordSkippedImportedLanes(const std::wstring& reason) {
        for (const TqShapeSearchLane& lane : plan.lanes) {
            if (qImportedFanLane(lane)) oRecordSkippedShapeLane(profile, lane.id, reason, qProfiling());
        }
    }

    void oRunCore(const TqArmSpec& riserArm, const std::vector<TqPlacementConstraint>& laneConstraints,
                  TqPackOrderMode order, bool qPolar, bool qImportedManualAngle, const std::wstring& tag) {
        if (qProfiling()) ++profile.orderVariantSolves;
        // The options are copied because only the polar switch differs between runs; the caller's
        // options stay unchanged.
        TqLayoutOptions runOptions = options;
        runOptions.searchProfile.qUsePolarRings = qPolar;
        TqLayoutResult result =
            gSolveGreedyRoundPackCore(molds, quantities, riserArm, &laneConstraints, order, runOptions, &deadline);
        const bool qShadow = options.searchProfile.qProfile && options.searchProfile.qDeterministic;
        // The policy judges the result on the same riser arm the core solved it for, not on the
        // arm as requested.
        oApplyLayoutGeometryPolicy(result, molds, riserArm, runOptions.ruleProfile, &quantities,
                                   qGeometrySearchDeadlineExpired, &deadline, qShadow, qImportedManualAngle);
        // Has to come before the move below, which gives the result's contents away.
        oAccumulateTqGeometryProfile(profile, result.profile);
        batch.results.push_back(std::move(result));
        // Results and tags are parallel lists: tag i names the lane of result i, so nothing may be
        // added to one without the other.
        batch.laneTags.push_back(tag);
    }

    // Splits the lane's probe budget over the risers. With 16384 probes and 3 risers the share is
    // 5461 and 1 is left over: an expansion lane hands out 5462, 5461 and 5461, a plain lane 5461
    // three times.
    void oRunRisers(const TqShapeSearchLane& lane, bool qPlain,
                    const std::vector<TqPlacementConstraint>& laneConstraints, TqShapeProbeLedger& ledger,
                    TqLaneOutcome& outcome) {
        const bool qImportedManualAngle = qHasImportedManualAngleConstraint(laneConstraints, molds, true);
        // The minimum of one keeps the division below defined when there are no risers.
        const auto riserCount = static_cast<std::int32_t>(std::max<std::size_t>(risers.size(), 1));
        const std::int32_t share = lane.probeBudget / riserCount;
        const std::int32_t remainder = qPlain ? 0 : lane.probeBudget % riserCount;
        const std::vector<bool> laneVariants = lane.qPolarOnly ? std::vector<bool>{true} : polarVariants;
        for (std::size_t r = 0; r < risers.size(); ++r) {
            const std::int32_t granted = share + (static_cast<std::int32_t>(r) < remainder ? 1 : 0);
            // The share is added, not assigned, so probes an earlier riser left unspent remain
            // available. All orders and polar variants of one riser draw on the same pool.
            ledger.remainingProbes += granted;
            outcome.sharesHanded += granted;
            if (qDeadlineStops(outcome)) return;
            const TqArmSpec riserArm = arm.gWithOffsetArmRiser(risers[r]);
            // Lanes that are not plain run only the first order, which is Light for an overweight
            // request and Tightness otherwise.
            std::vector<TqPackOrderMode> laneOrders{orders.front()};
            // The filter is given the riser arm, so the distinct orders are worked out anew for
            // each riser.
            if (qPlain) laneOrders = gDistinctPackOrders(orders, molds, quantities, riserArm);
            const std::int32_t cap = options.searchProfile.maxSequenceVariants;
            // The cap cuts from the end, so the sequence built by gPortfolioPackOrders decides
            // what survives. A cap below 1 means no limit.
            if (cap >= 1 && laneOrders.size() > static_cast<std::size_t>(cap)) laneOrders.resize(cap);
            for (TqPackOrderMode order : laneOrders) {
                for (bool qPolar : laneVariants) {
                    if (qDeadlineStops(outcome)) return;
                    oRunCore(riserArm, laneConstraints, order, qPolar, qImportedManualAngle, outcome.tag);
                }
            }
        }
    }

    // Runs one lane under its ledger and policy and closes the ledger into its record.
    void oRunLane(const TqShapeSearchLane& lane, bool qPlain, const std::vector<TqPlacementConstraint>& laneConstraints,
                  const std::wstring& tag) {
        TqShapeProbeLedger ledger;
        // Declared after the ledger, so the scope is destroyed first and never outlasts it.
        const TqShapeLaneScope laneScope(ledger, lane.policy);
        TqLaneOutcome outcome;
        outcome.tag = tag;
        outcome.probeBudget = lane.probeBudget;
        // The profile counter runs on across lanes; this snapshot lets the record tell this lane's
        // skips from earlier ones.
        outcome.geometryDeadlineSkipsBefore = profile.geometryDeadlineSkips;
        oRunRisers(lane, qPlain, laneConstraints, ledger, outcome);
        oRecordShapeLane(profile, outcome, ledger, qProfiling());
    }

    // False when the lane must not run now: refinement lanes once a complete feasible result
    // stands well, other lanes once only imported lanes are left.
    bool qRefinementLaneRuns() {
        // The verdict is made once, at the first refinement lane, and holds for all later ones
        // even if better results arrive. With no result yet the lanes run.
        if (refinementCheck == TqRefinementCheck::NotMade) {
            const TqLayoutResult* best = gBestSoFar();
            const bool qDone = best != nullptr && qGoodGeometricStanding(*best) && qCompleteFeasible(*best);
            refinementCheck = qDone ? TqRefinementCheck::Skip : TqRefinementCheck::Run;
        }
        return refinementCheck == TqRefinementCheck::Run;
    }

    // Runs the lane loop; returns when it ends.
    void oRunLanes() {
        for (const TqShapeSearchLane& lane : plan.lanes) {
            if (qStop) {
                oRecordSkippedImportedLanes(L"deadline");
                return;
            }
            // Tested before the imported branch, so a refinement lane that is skipped never
            // triggers the preparation below.
            if (lane.qRefinementLane && !qRefinementLaneRuns()) continue;
            const bool qImported = qImportedFanLane(lane);
            if (qImportedOnly && !qImported) continue;
            std::wstring tag = lane.id;
            if (qImported) {
                // Preparation waits for the first imported lane that gets this far and then serves
                // them all. A non-empty reason means failure: every imported lane is recorded as
                // skipped and the loop ends.
                if (!qImportedPrepared) {
                    const std::wstring reason = gPrepareImportedFanLanes(plan.lanes, molds, registry, deadline);
                    if (!reason.empty()) {
                        oRecordSkippedImportedLanes(reason);
                        return;
                    }
                    qImportedPrepared = true;
                }
                tag = gImportedFanLaneTag(lane, molds, registry);
            }
            if (qPlainLane(plan, lane)) {
                oRunLane(lane, true, constraints, tag);
                continue;
            }
            if (!seed) {
                seed = gExpansionSeed(gBestSoFar(), molds, quantities, constraints, plan.qFreeManualConstraint,
                                      plan.qRadialWork);
            }
            // With no work found the loop ends, unless imported selections exist; then only
            // imported lanes go on, starting with the current one if it is imported.
            if (!seed->qWorkFound) {
                if (!plan.qHasImportedSelections) return;
                qImportedOnly = true;
                if (!qImported) continue;
            }
            if (lane.qRadialLane && !qFanLane(lane) && !seed->qRadialNeed) continue;
            // The full budget is booked before the run, so the reported limit does not depend on
            // how far the lane gets.
            profile.geometryShapeExpansionProbeLimit += lane.probeBudget;
            // Marks where this lane's results begin, so that a complete result of an earlier lane
            // cannot end the search below.
            const std::size_t firstNew = batch.results.size();
            oRunLane(lane, false, lane.qRadialLane ? constraints : seed->constraints, tag);
            if (!lane.qRadialLane) continue;
            const bool qComplete = std::any_of(batch.results.begin() + static_cast<std::ptrdiff_t>(firstNew),
                                               batch.results.end(), qCompleteFeasible);
            if (qComplete && !plan.qHasImportedSelections) return;
            if (qComplete) qImportedOnly = true;
        }
    }

    // Translation towards the axis and native balance of the best result, for a free request.
    void oRefineBest() {
        // A single constraint is enough to leave the best result as the core and the policy made
        // it.
        if (batch.results.empty() || !constraints.empty() || options.searchProfile.qLoadOnly) return;
        // This is a reference into the batch: the refinement changes the stored result in place
        // and its tag stays valid.
        TqLayoutResult& best = batch.results[gBestResultIndex(batch.results, batch.laneTags)];
        oLayoutRefineTranslation(best, molds, arm, options.ruleProfile, &deadline);
        if (qLayoutRefineNativeBalance(best, molds, quantities, arm, options.ruleProfile, &deadline)) {
            // Rebuilt only when balancing reports a change, because the summary describes the
            // layout from before it.
            oRebuildNativeUnplacedSummary(best, molds, quantities, arm, options);
        }
    }
};

}  // namespace

std::vector<std::int64_t> gOffsetArmRiserCands(const TqArmSpec& arm, const TqLayoutOptions& options) {
    if (!arm.qSingleSpider()) return {0};
    // A set height is used alone: neither 0 nor the arm's list is tried, and the rule switch is
    // not consulted.
    if (arm.offsetArmRiserHeightUm >= 1) return {arm.offsetArmRiserHeightUm};
    std::vector<std::int64_t> heights{0};
    if (!options.ruleProfile.qUseOffsetArmRiser) return heights;
    std::vector<std::int64_t> raised;
    for (std::int64_t height : arm.offsetArmRiserHeightsUm) {
        // Dropping 0 here avoids solving it twice, as it already leads the list. Heights 30000, 0,
        // 10000 and 30000 give 0, 10000, 30000.
        if (height >= 1) raised.push_back(height);
    }
    // Sorting must come first, since unique removes only neighbouring duplicates.
    std::sort(raised.begin(), raised.end());
    raised.erase(std::unique(raised.begin(), raised.end()), raised.end());
    heights.insert(heights.end(), raised.begin(), raised.end());
    return heights;
}

std::vector<TqPackOrderMode> gPortfolioPackOrders(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                                  const TqArmSpec& arm, const TqLayoutOptions& options) {
    using M = TqPackOrderMode;
    const TqLayoutSearchProfile& search = options.searchProfile;
    const bool qWide = search.mode == TqSearchMode::balanced || search.mode == TqSearchMode::deep;
    std::vector<M> orders{M::Tightness, M::Area, M::Balance, M::LongSide, M::SmallArea};
    // EdgeSeed appears in both branches but at different places. The list has 6 orders in the
    // narrow case, 12 in the balanced mode and 16 in the deep mode, before the weight rule.
    if (!qWide && !search.qUseSequenceVns) {
        orders.push_back(M::EdgeSeed);
    } else {
        orders.insert(orders.end(), {M::Loose, M::AlternatingArea, M::VnsTightSwap, M::CompactTightness, M::GridContact,
                                     M::EdgeSeed, M::VnsWindow3});
    }
    if (search.mode == TqSearchMode::deep || search.qUseEvolutionaryDecoder) {
        orders.insert(orders.end(), {M::Light, M::EvoSmallBias, M::VnsWindow5, M::VnsWindow7});
    }
    if (qRequestedWeightAboveLimit(molds, quantities, arm)) {
        // Erased before it is inserted so that Light is never listed twice. The front place
        // matters because it survives any cap and is the one order expansion lanes use.
        std::erase(orders, M::Light);
        orders.insert(orders.begin(), M::Light);
    }
    return orders;
}

std::vector<bool> gPortfolioPolarVariants(const TqLayoutOptions& options, std::int64_t rotationFreeCopies) {
    // The copy count overrides the option: 3 copies give true then false even with polar rings
    // switched off. The sequence counts because a deadline may cut off the second value.
    if (rotationFreeCopies > 2) return {true, false};
    if (options.searchProfile.qUsePolarRings) return {false, true};
    return {false};
}

}  // namespace tqlayout

void gRunStrategyPortfolio(TqLayoutCandidateBatch& batch, const std::vector<TqMold>& molds,
                           const std::vector<int>& quantities, const TqArmSpec& arm,
                           const std::vector<TqPlacementConstraint>& constraints, const TqLayoutOptions& options,
                           const tqlayout::TqSearchDeadline& deadline) {
    using namespace tqlayout;
    const std::int64_t startNs = gSteadyNowNs();
    TqLayoutProfile profile;
    profile.qCollected = options.searchProfile.qProfile;
    profile.qShapeProbeProfile = options.searchProfile.qProfile;
    profile.timeBudgetMs = options.searchProfile.timeBudgetMs;
    profile.geometryShapePortfolioPolicy = L"single";
    const TqPortfolioScope scope(options, profile);

    // The imported fan lanes carry the registry's address: it outlives them.
    zarncli::TqImportedAngleAuthorityRegistry registry(gPortfolioImportedAngleLimits());
    TqShapeSearchPlan plan = gShapeSearchPlan(molds, quantities, arm, constraints, options, &registry);
    TqPortfolioRun run{batch,   molds,    quantities, arm,      constraints,
                       options, deadline, profile,    registry, std::move(plan)};
    run.orders = gPortfolioPackOrders(molds, quantities, arm, options);
    run.risers = gOffsetArmRiserCands(arm, options);
    // Reads the plan through `run`, because the local one was moved from above.
    run.polarVariants = gPortfolioPolarVariants(options, run.plan.rotationFreeCopies);
    if (run.plan.qShapeSearch) {
        profile.geometryShapePortfolioPolicy = run.plan.schemaId;
        profile.geometryShapeCompatibilityProbeLimit = run.plan.compatibilityProbeLimit;
    } else {
        profile.geometryShapeTotalProbeLimit = run.plan.totalProbeLimit;
    }

    run.oRunLanes();

    if (run.plan.qShapeSearch) {
        // Known only now, since each expansion lane added its budget during the loop: 50000 for
        // compatibility and two lanes of 16384 make 82768.
        profile.geometryShapeTotalProbeLimit =
            profile.geometryShapeCompatibilityProbeLimit + profile.geometryShapeExpansionProbeLimit;
    }
    run.oRefineBest();
    if (options.searchProfile.qProfile) {
        // The selected lane is looked up after the refinement, which can change how the results
        // rank.
        if (!batch.results.empty() && batch.laneTags.size() == batch.results.size()) {
            profile.geometryShapeSelectedLane = batch.laneTags[gBestResultIndex(batch.results, batch.laneTags)];
        }
        profile.elapsedMs = static_cast<double>(gSteadyNowNs() - startNs) / 1000000.0;
    }
    batch.profile = profile;
}
