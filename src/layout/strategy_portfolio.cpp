/*
 * Runs the greedy core over combinations of offset-arm riser, pack order and polar setting, and
 * appends each result with its lane tag to the caller's batch. The entry function builds the plan
 * and the lists of choices first, then hands them to one run object whose methods share the batch,
 * the profile and a stop flag. A lane takes the risers in turn, and within each the orders, and
 * within each order the polar variants. Since the deadline can cut this short, earlier entries in
 * each list are the likeliest to be tried.
 */
#include "layout/strategy_portfolio.h"

#include <algorithm>

#include "layout/geometry_policy.h"
#include "layout/greedy_core.h"
#include "layout/layout_options.h"
#include "layout/layout_profile.h"
#include "layout/layout_thread_scopes.h"
#include "layout/pack_orders.h"
#include "layout/result_ranking.h"
#include "layout/shape_gates.h"
#include "layout/shape_search_lanes.h"

namespace tqlayout {

namespace {

bool qRequestedWeightAboveLimit(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                const TqArmSpec& arm) {
    // Written as a negated comparison so that zero, negative and NaN limits all mean no limit. The
    // size check protects the indexing below.
    if (!(arm.maxLoadWeightKg > 0) || quantities.size() != molds.size()) return false;
    double totalKg = 0;
    for (std::size_t i = 0; i < molds.size(); ++i) totalKg += molds[i].weightKg * std::max(quantities[i], 0);
    return totalKg > arm.maxLoadWeightKg;
}

// Everything one portfolio call works with; discarded when the call ends.
struct TqPortfolioRun {
    // These references must outlive the run; the vectors below are its own and have to be filled
    // before a lane starts.
    TqLayoutCandidateBatch& batch;
    const std::vector<TqMold>& molds;
    const std::vector<int>& quantities;
    const TqArmSpec& arm;
    const std::vector<TqPlacementConstraint>& constraints;
    const TqLayoutOptions& options;
    const TqSearchDeadline& deadline;
    TqLayoutProfile& profile;
    std::vector<TqPackOrderMode> orders;
    std::vector<std::int64_t> risers;
    std::vector<bool> polarVariants;
    // Once set it stays set, so the outer loop skips the remaining lanes too.
    bool qStop = false;

    bool qProfiling() const { return options.searchProfile.qProfile; }

    // A deadline that has come ends the lane, but never before the first result exists.
    bool qDeadlineStops() {
        // Results the batch already held on entry count as well, so with a filled batch an expired
        // deadline stops the run before any solve.
        if (batch.results.empty() || !qSearchExpired(&deadline)) return false;
        if (qProfiling()) ++profile.deadlineSkips;
        qStop = true;
        return true;
    }

    void oRunCore(const TqArmSpec& riserArm, const std::vector<TqPlacementConstraint>& laneConstraints,
                  TqPackOrderMode order, bool qPolar, bool qImportedManualAngle, const std::wstring& tag) {
        if (qProfiling()) ++profile.orderVariantSolves;
        // A copy is needed because the polar flag changes from run to run while the shared options
        // stay const.
        TqLayoutOptions runOptions = options;
        runOptions.searchProfile.qUsePolarRings = qPolar;
        TqLayoutResult result =
            gSolveGreedyRoundPackCore(molds, quantities, riserArm, &laneConstraints, order, runOptions, &deadline);
        const bool qShadow = options.searchProfile.qProfile && options.searchProfile.qDeterministic;
        // The policy works on the result in place, so it has to come before the result is stored.
        // The riser's own arm is passed, matching the one the core solved with.
        oApplyLayoutGeometryPolicy(result, molds, riserArm, runOptions.ruleProfile, &quantities,
                                   qGeometrySearchDeadlineExpired, &deadline, qShadow, qImportedManualAngle);
        // Reads the result's profile before the move below gives the result away.
        oAccumulateTqGeometryProfile(profile, result.profile);
        batch.results.push_back(std::move(result));
        // Pushed together with the result, so that the same index finds both.
        batch.laneTags.push_back(tag);
    }

    void oRunLane(const TqShapeSearchLane& lane, const std::vector<TqPlacementConstraint>& laneConstraints,
                  const std::wstring& tag) {
        TqShapeProbeLedger ledger;
        // Declared after the ledger, so it is destroyed first and never outlasts the ledger it
        // refers to.
        const TqShapeLaneScope laneScope(ledger, lane.policy);
        const bool qImportedManualAngle = qHasImportedManualAngleConstraint(laneConstraints, molds, true);
        // Raised to at least 1 so that an empty riser list can't cause a division by zero.
        const std::int64_t riserCount = std::max<std::int64_t>(static_cast<std::int64_t>(risers.size()), 1);
        // Integer division drops the remainder: a budget of 1000 over 3 risers gives 333 each, and
        // 1 probe is not handed out.
        const std::int32_t share = static_cast<std::int32_t>(lane.probeBudget / riserCount);
        for (std::int64_t riser : risers) {
            // Added rather than assigned, so probes left over from one riser carry on to the next.
            ledger.remainingProbes += share;
            if (qDeadlineStops()) return;
            const TqArmSpec riserArm = arm.gWithOffsetArmRiser(riser);
            std::vector<TqPackOrderMode> laneOrders = gDistinctPackOrders(orders, molds, quantities, riserArm);
            const std::int32_t cap = options.searchProfile.maxSequenceVariants;
            // The cut comes after duplicates are dropped, so they don't use up the cap, and it
            // removes orders from the end. A cap below 1 means no cut.
            if (cap >= 1 && laneOrders.size() > static_cast<std::size_t>(cap)) laneOrders.resize(cap);
            for (TqPackOrderMode order : laneOrders) {
                for (bool qPolar : polarVariants) {
                    if (qDeadlineStops()) return;
                    oRunCore(riserArm, laneConstraints, order, qPolar, qImportedManualAngle, tag);
                }
            }
        }
    }
};

}  // namespace

std::vector<std::int64_t> gOffsetArmRiserCands(const TqArmSpec& arm, const TqLayoutOptions& options) {
    // Other arms get the single height 0, so the lane still runs once.
    if (!arm.qSingleSpider()) return {0};
    // A height fixed on the arm is the only candidate, whatever the rule profile says.
    if (arm.offsetArmRiserHeightUm >= 1) return {arm.offsetArmRiserHeightUm};
    std::vector<std::int64_t> heights{0};
    if (!options.ruleProfile.qUseOffsetArmRiser) return heights;
    std::vector<std::int64_t> raised;
    for (std::int64_t height : arm.offsetArmRiserHeightsUm) {
        if (height >= 1) raised.push_back(height);
    }
    std::sort(raised.begin(), raised.end());
    // std::unique drops only neighbouring duplicates, hence the sort. Heights {300, 0, 200, 300}
    // end up as {0, 200, 300}, with the unraised arm first.
    raised.erase(std::unique(raised.begin(), raised.end()), raised.end());
    heights.insert(heights.end(), raised.begin(), raised.end());
    return heights;
}

// Position in this list is priority, because oRunLane cuts from the end. The list has 6 orders in
// the narrow case, 12 when wide and 16 in deep mode.
std::vector<TqPackOrderMode> gPortfolioPackOrders(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                                  const TqArmSpec& arm, const TqLayoutOptions& options) {
    using M = TqPackOrderMode;
    const TqLayoutSearchProfile& search = options.searchProfile;
    const bool qWide = search.mode == TqSearchMode::balanced || search.mode == TqSearchMode::deep;
    std::vector<M> orders{M::Tightness, M::Area, M::Balance, M::LongSide, M::SmallArea};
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
        // Erased first so that Light appears once, whether or not the branch above added it.
        // Moving it to the front favours it when not everything asked for can be carried.
        std::erase(orders, M::Light);
        orders.insert(orders.begin(), M::Light);
    }
    return orders;
}

std::vector<bool> gPortfolioPolarVariants(const TqLayoutOptions& options, std::int64_t rotationFreeCopies) {
    // More than 2 rotation-free copies put polar first even if the option is off; otherwise polar
    // comes second, and only on request.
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
    // Stays alive until the function returns, so every lane runs inside it.
    const TqPortfolioScope scope(options, profile);

    const TqShapeSearchPlan plan = gShapeSearchPlan(molds, quantities, arm, constraints, options, nullptr);
    // The three empty lists are filled just below. The profile is held by reference, so later
    // changes to it here and in the run meet in one object.
    TqPortfolioRun run{batch, molds, quantities, arm, constraints, options, deadline, profile, {}, {}, {}};
    run.orders = gPortfolioPackOrders(molds, quantities, arm, options);
    run.risers = gOffsetArmRiserCands(arm, options);
    run.polarVariants = gPortfolioPolarVariants(options, plan.rotationFreeCopies);
    profile.geometryShapeTotalProbeLimit = plan.totalProbeLimit;

    for (const TqShapeSearchLane& lane : plan.lanes) {
        if (run.qStop) break;
        run.oRunLane(lane, constraints, lane.id);
    }

    if (options.searchProfile.qProfile) {
        // Equal sizes guarantee that the best result's index also fits the tags; a batch that
        // arrived with untagged results gets no selected lane.
        if (!batch.results.empty() && batch.laneTags.size() == batch.results.size()) {
            profile.geometryShapeSelectedLane = batch.laneTags[gBestResultIndex(batch.results, batch.laneTags)];
        }
        // Nanoseconds to milliseconds: 2500000 ns gives 2.5.
        profile.elapsedMs = static_cast<double>(gSteadyNowNs() - startNs) / 1000000.0;
    }
    // Copied last, once the runs and the lines above have finished writing to it.
    batch.profile = profile;
}
