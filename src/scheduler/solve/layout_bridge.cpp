/*
 * Turns a scheduler load into a question for the layout solver and judges or reworks the answer.
 * Copies and counts are paired first, the problem's rules become solver settings, and the question
 * goes either to the solve entry or to the empty-arm check. Keeping earlier poses works by turning
 * placed rects into constraints and solving with those copies pinned. The constrained solve is
 * where the clearance retry lives, so the plain, partial-load and continuity paths share it, while
 * the empty-arm check goes without. No state is held between calls.
 */
#include "scheduler/solve/layout_bridge.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "layout/entry/layout_solver.h"

namespace {

// The minimum raised to 0, and the target at least that minimum.
TqClearanceConstraint gClampedClearance(const TqClearanceConstraint& clearance) {
    // A minimum of -5 with a target of -10 gives 0 and 0; a minimum of 3000 with a target of 2000
    // gives 3000 and 3000, so the target never lies below the minimum.
    const std::int64_t minimumUm = std::max<std::int64_t>(clearance.minAllowedUm, 0);
    return {minimumUm, std::max(minimumUm, clearance.targetUm)};
}

// Run before a count is read by index, since the loops go by the number of molds and a shorter
// count list would be read past its end.
void oCheckQuestionCounts(const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    if (counts.size() != molds.size()) throw std::logic_error("a layout question needs one count per mold");
}

// The question's copies as its own factory would list them: `counts[i]` copies of each mold i,
// grouped by mold, in list order. The layout solver answers them as it answers an add-only
// request over a factory holding only them.
TqLayoutMoldCopies gQuestionCopies(const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    oCheckQuestionCounts(molds, counts);
    return {molds, counts};
}

// "exact" for a permitted orientation, else "exactManualPose" for an angle the mold's geometry
// authorises; an angle neither permits stays "exact", which the solver then refuses.
std::int32_t gPoseMode(const TqMold& mold, TqMoldOrient angle) {
    // The permitted orientations are asked first, so an angle that both tests accept stays a plain
    // exact placement.
    if (zarncli::qTqMoldOrientationLicensed(mold, angle)) return kTqPlacementExact;
    if (zarncli::qTqMoldManualAngleAuthorized(mold, angle)) return kTqPlacementExactAuthorized;
    return kTqPlacementExact;
}

// Pins one copy to a rect's pose. The rect's y is the constraint's z, as the footprint lies flat
// on the spider. The angle is judged against the mold passed in, so a pose taken from an earlier
// load is tested on the new load's mold.
TqPlacementConstraint gPoseConstraint(std::int32_t moldIndex, const TqMold& mold, const TqFootprintRect& rect,
                                      bool qUpper) {
    TqPlacementConstraint constraint;
    constraint.moldIndex = moldIndex;
    constraint.copyHandle = -1;
    constraint.angleMilliDeg = rect.angleMilliDeg;
    constraint.upper = qUpper;
    constraint.xUm = rect.xUm;
    constraint.zUm = rect.yUm;
    constraint.mode = gPoseMode(mold, rect.angleMilliDeg);
    return constraint;
}

// Gives a reference into the problem's own mold manager. An unknown id throws rather than being
// skipped, since a load short of a mold would be answered as a different question.
const TqMold& gProblemMold(const TzProblem& problem, const std::wstring& moldId) {
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    if (mold == nullptr) throw std::logic_error("a load names a mold the problem does not hold");
    return *mold;
}

}  // namespace

void oBuildSchedulerLayoutRequest(TqFactory& factory, TqLayoutRequest& request, const TqArmSpec& armSpec,
                                  const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    // Checked before the first add, so a mismatch leaves the factory and the request as they were.
    oCheckQuestionCounts(molds, counts);
    // The order is bound by the indexes: the machine's arm needs the specification's index, and
    // the request needs the machine's.
    const int armSpecIndex = factory.armSpecMaster.oAdd(armSpec);
    TqMachine machine;
    machine.machineId = L"SchedulerLayoutMachine";
    machine.qAvailable = true;
    machine.arms.push_back(TqMachineArm{L"A", 0, armSpecIndex});
    const int machineIndex = factory.machineManager.oAdd(machine);

    request = TqLayoutRequest{};
    request.arm = TqArmRef{machineIndex, 0};
    // Each copy becomes a mold of its own in the factory: counts {2, 0, 1} add mold 0 twice and
    // mold 2 once. A count below 1 adds nothing.
    for (std::size_t i = 0; i < molds.size(); ++i) {
        for (std::int32_t copy = 0; copy < counts[i]; ++copy) {
            request.addITqMolds.push_back(factory.moldManager.oAdd(molds[i]));
        }
    }
}

// The rule fields are copied one by one, so a field not named here keeps the solver's default
// whatever the problem says. The cache key is written from these settings too: a rule added here
// must also be written there, or questions with different rules would share a key.
TqSolverSettings gSchedulerLayoutSettings(const TzProblem& problem) {
    TqSolverSettings settings;
    TqLayoutRuleProfile& rules = settings.ruleProfile;
    const TqLayoutRuleProfile& given = problem.layoutRuleProfile;
    rules.id = given.id;
    rules.qRequireEnvelope = given.qRequireEnvelope;
    rules.qUseCenterDeadHeight = given.qUseCenterDeadHeight;
    rules.qAllowOverhangWithinEnvelope = given.qAllowOverhangWithinEnvelope;
    rules.qRespectPlacementConstraints = given.qRespectPlacementConstraints;
    rules.qUseOffsetArmRiser = given.qUseOffsetArmRiser;
    rules.qAllowInstalledMove = given.qAllowInstalledMove;
    rules.placedCountWeight = given.placedCountWeight;
    rules.spiderUtilizationWeight = given.spiderUtilizationWeight;
    rules.axisBalanceObjectiveWeight = given.axisBalanceObjectiveWeight;
    rules.balanceWeightPenaltyWeight = given.balanceWeightPenaltyWeight;
    rules.spacingWeight = given.spacingWeight;
    rules.geometryOracleVersion = given.geometryOracleVersion;
    // The clearance comes from the problem's own constraint; the clearance fields of its rule
    // profile are not read.
    const TqClearanceConstraint clearance = gClampedClearance(problem.moldToMoldClearance);
    rules.moldToMoldClearanceMinUm = clearance.minAllowedUm;
    rules.moldToMoldClearanceTargetUm = clearance.targetUm;
    settings.searchProfile = problem.layoutSearchProfile;
    return settings;
}

TqLayoutResult gSolveSchedulerLayoutConstrained(const TzProblem& problem, const TqArmSpec& armSpec,
                                                const std::vector<TqMold>& molds,
                                                const std::vector<std::int32_t>& counts,
                                                const std::vector<TqPlacementConstraint>& constraints) {
    const TqLayoutMoldCopies copies = gQuestionCopies(molds, counts);
    TqSolverSettings settings = gSchedulerLayoutSettings(problem);
    TqLayoutResult result = gSolveListedLoad(copies, armSpec, constraints, settings);
    // The same raised minimum as in the settings, so the comparison below is made on the values
    // the solver was given.
    const std::int64_t minimumUm = std::max<std::int64_t>(problem.moldToMoldClearance.minAllowedUm, 0);
    // With a minimum of 2000 and a target of 5000, a failed load is asked again at 2000 for both.
    // With a minimum of -5 and a target of 0 the raised minimum equals the target, and a second
    // solve would only repeat the first.
    if (!result.feasible && problem.moldToMoldClearance.targetUm > minimumUm) {
        // A load that misses the target may still run at the minimum clearance; the second
        // answer stands whatever it is.
        settings.ruleProfile.moldToMoldClearanceMinUm = minimumUm;
        settings.ruleProfile.moldToMoldClearanceTargetUm = minimumUm;
        result = gSolveListedLoad(copies, armSpec, constraints, settings);
        // The second solve knew only the lowered target, so the metrics are updated against the
        // problem's clearance as given. The continuity check reads qMeetsTarget from them.
        oUpdateClearanceMetrics(result, problem.moldToMoldClearance, minimumUm);
    }
    return result;
}

TqLayoutResult gSolveSchedulerLayout(const TzProblem& problem, const TqArmSpec& armSpec,
                                     const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    // No constraints means no copy is pinned; the retry at the minimum clearance still applies.
    return gSolveSchedulerLayoutConstrained(problem, armSpec, molds, counts, {});
}

TqLayoutResult gCheckSchedulerEmptyArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                           const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    // One question at the clamped clearance, so a load refused here may still get a layout from
    // gSolveSchedulerLayout through its retry.
    return gCheckEmptyArmListedLoad(gQuestionCopies(molds, counts), armSpec, gSchedulerLayoutSettings(problem));
}

TqLayoutResult gCheckSchedulerSingleMoldPartialArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                                       const TqMold& mold, std::int32_t n,
                                                       const TqLayoutResult& previousLayout) {
    const std::size_t rectCount = previousLayout.upperPlacedRects.size() + previousLayout.lowerPlacedRects.size();
    // The stated count and the rects must both equal n, as each copy needs a pose: with n = 3, two
    // upper rects and one lower pass, while a placed count of 3 with two rects falls back. Testing
    // n < 1 first also keeps a negative n away from the cast.
    if (n < 1 || previousLayout.placedCount != n || rectCount != static_cast<std::size_t>(n)) {
        return gCheckSchedulerEmptyArmLoad(problem, armSpec, {mold}, {n});
    }
    std::vector<TqPlacementConstraint> constraints;
    constraints.reserve(rectCount);
    // Copies are numbered through both spiders by the size of the list so far: two upper rects
    // take copies 0 and 1, and one lower rect takes copy 2. The copies are of one mold, so it does
    // not matter which of them gets which pose.
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect : qUpper ? previousLayout.upperPlacedRects : previousLayout.lowerPlacedRects) {
            constraints.push_back(gPoseConstraint(static_cast<std::int32_t>(constraints.size()), mold, rect, qUpper));
        }
    }
    return gSolveSchedulerLayoutConstrained(problem, armSpec, {mold}, {n}, constraints);
}

// Copies are handed out in rect order, and the caller passes the same usage map for both spiders.
// If the new load has mold copies 0, 1 and 2 and the previous one had two on each spider, the
// upper rects take 0 and 1, the first lower rect takes 2 and the last is skipped.
void oAppendSchedulerContinuityConstraints(std::vector<TqPlacementConstraint>& constraints,
                                           const std::map<std::wstring, std::vector<std::int32_t>>& moldIndexesById,
                                           std::map<std::wstring, std::int32_t>& usedIndexCountById,
                                           const std::vector<TqMold>& molds,
                                           const std::vector<std::wstring>& previousLoadMoldIds,
                                           const std::vector<TqFootprintRect>& previousRects, bool qUpper) {
    for (const TqFootprintRect& rect : previousRects) {
        // A rect whose index names no copy of the previous load cannot be traced to a mold, so it
        // pins nothing.
        if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= previousLoadMoldIds.size()) continue;
        const std::wstring& moldId = previousLoadMoldIds[static_cast<std::size_t>(rect.moldIndex)];
        const auto indexes = moldIndexesById.find(moldId);
        if (indexes == moldIndexesById.end()) continue;
        // The first rect of a mold creates its entry at 0. This is a reference into the map, so
        // the increment below carries over to the next call.
        std::int32_t& used = usedIndexCountById[moldId];
        // More copies before than now: the later rects of the mold stay free.
        if (static_cast<std::size_t>(used) >= indexes->second.size()) continue;
        const std::int32_t moldIndex = indexes->second[static_cast<std::size_t>(used)];
        ++used;
        constraints.push_back(gPoseConstraint(moldIndex, molds.at(static_cast<std::size_t>(moldIndex)), rect, qUpper));
    }
}

namespace {

// The layout of `load` with the copies it shares with `previousLoad` at their previous poses, when
// it may replace `layout` (qApplySchedulerContinuityLayout); none otherwise.
std::optional<TqLayoutResult> gContinuedSchedulerLayout(const TqLayoutResult& layout, const TzProblem& problem,
                                                        const TqArmSpec& armSpec, const std::vector<TzMoldQty>& load,
                                                        const TqLayoutResult& previousLayout,
                                                        const std::vector<TzMoldQty>& previousLoad) {
    // Tested before the molds are copied: a previous layout that failed or left copies out is no
    // pattern to continue.
    if (!previousLayout.feasible || previousLayout.placedCount != previousLayout.requestedCount) return std::nullopt;
    // One id per copy, in load order, because a rect's mold index counts copies and not load
    // entries: two of A and one of B give A, A, B, so index 2 is B.
    std::vector<std::wstring> previousLoadMoldIds;
    for (const TzMoldQty& entry : previousLoad) {
        for (std::int32_t copy = 0; copy < entry.qty; ++copy) previousLoadMoldIds.push_back(entry.moldId);
    }
    std::vector<TqMold> molds;
    std::map<std::wstring, std::vector<std::int32_t>> moldIndexesById;
    // The new load is spread out the same way: one of B and two of A give B the index 0 and A the
    // indexes 1 and 2.
    for (const TzMoldQty& entry : load) {
        for (std::int32_t copy = 0; copy < entry.qty; ++copy) {
            moldIndexesById[entry.moldId].push_back(static_cast<std::int32_t>(molds.size()));
            molds.push_back(gProblemMold(problem, entry.moldId));
        }
    }
    std::vector<TqPlacementConstraint> constraints;
    std::map<std::wstring, std::int32_t> usedIndexCountById;
    oAppendSchedulerContinuityConstraints(constraints, moldIndexesById, usedIndexCountById, molds, previousLoadMoldIds,
                                          previousLayout.upperPlacedRects, true);
    oAppendSchedulerContinuityConstraints(constraints, moldIndexesById, usedIndexCountById, molds, previousLoadMoldIds,
                                          previousLayout.lowerPlacedRects, false);
    // With no mold in common there is nothing to continue, and the solve is spared.
    if (constraints.empty()) return std::nullopt;

    // The list already holds one entry per copy, so counts of 1 keep the constraint indexes equal
    // to the copy positions.
    const std::vector<std::int32_t> counts(molds.size(), 1);
    TqLayoutResult continued = gSolveSchedulerLayoutConstrained(problem, armSpec, molds, counts, constraints);
    // Poses were taken from an arm with the previous riser height, so an answer at another height
    // is not accepted as a continuation.
    const bool qUsable = continued.feasible && continued.placedCount == continued.requestedCount &&
                         continued.offsetArmRiserHeightUm == previousLayout.offsetArmRiserHeightUm;
    // The constrained solve may have fallen back to the minimum clearance. That is refused when
    // the layout at hand already meets its target, and accepted when that layout is infeasible or
    // misses it too.
    const bool qKeepsTarget =
        !(layout.feasible && layout.clearanceMetrics.qMeetsTarget) || continued.clearanceMetrics.qMeetsTarget;
    if (!qUsable || !qKeepsTarget) return std::nullopt;
    return continued;
}

}  // namespace

bool qApplySchedulerContinuityLayout(TqLayoutResult& layout, const TzProblem& problem, const TqArmSpec& armSpec,
                                     const std::vector<TzMoldQty>& load, const TqLayoutResult& previousLayout,
                                     const std::vector<TzMoldQty>& previousLoad) {
    std::optional<TqLayoutResult> continued =
        gContinuedSchedulerLayout(layout, problem, armSpec, load, previousLayout, previousLoad);
    if (!continued) return false;
    // Reached only with an accepted answer; on false the caller's layout is untouched.
    layout = std::move(*continued);
    return true;
}

bool qApplySchedulerContinuityLayout(TzSharedValue<TqLayoutResult>& layout, const TzProblem& problem,
                                     const TqArmSpec& armSpec, const std::vector<TzMoldQty>& load,
                                     const TqLayoutResult& previousLayout, const std::vector<TzMoldQty>& previousLoad) {
    std::optional<TqLayoutResult> continued =
        gContinuedSchedulerLayout(*layout, problem, armSpec, load, previousLayout, previousLoad);
    if (!continued) return false;
    // Assigned to the holder itself and not through `*layout`, which other holders may be reading.
    layout = std::move(*continued);
    return true;
}
