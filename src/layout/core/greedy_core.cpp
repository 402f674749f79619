/*
 * Solves one layout for an arm: it checks the input, seeds the manual constraints, places the
 * rects greedily in sorted order and then spends the remaining time on what was left over. All
 * stages share one run record, where rects move from the greedy list to a spider or to the
 * deferred list. A straight arm uses both bins, an offset arm the upper one alone. When a stage
 * stops or time runs out, the later stages are skipped, but the finish still writes out everything
 * placed so far. Rects must therefore be in a bin or in the deferred list by then, or the unplaced
 * summary would miss them.
 */
#include "layout/core/greedy_core.h"

#include <optional>
#include <string>

#include "layout/core/deferred_placement.h"
#include "layout/core/ejection_search.h"
#include "layout/core/polar_rings.h"
#include "layout/core/unplaced_summary.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/dual_balance.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/shape/shape_aware_stage.h"

namespace tqlayout {
namespace {

// The assignment improvement gives up after this many rounds.
constexpr int kImprovementRoundLimit = 10;

// One run's working state; discarded when the result is written.
struct TqCoreRun {
    // References to the caller's data, which must outlive the run.
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
    TqPackOrderMode mode;
    const TqLayoutOptions& options;
    const TqSearchDeadline* deadline;
    // Rects still waiting for the main pass, sorted by the order mode before seeding and placing
    // begin.
    std::vector<TqPackRect> greedy;
    // Rects without a place so far. The retry, ejection and shape-aware stages draw from this
    // list, and the unplaced summary reads it at the end.
    std::vector<TqPackRect> deferred;
    // Also serves as the single spider of an offset arm; lower then stays empty.
    TqPackBin upper;
    TqPackBin lower;
    // Raised when a chooser or a stage had to break off. Callers test it before they trust a
    // stage's answer, since a retry can report success and a stop together.
    bool qStop = false;
    bool qShapeAware = false;

    bool qExpired() const { return qSearchExpired(deadline); }
    bool qNeedRefine() const { return qNeedRefineForLoad(options, deferred); }
};

// Moves the untried tail of the greedy list to the deferred list. With five rects and a break at
// index 3, rects 3 and 4 move; 0 to 2 were already placed or deferred by the pass, so copying them
// as well would count them twice.
void oDeferFrom(TqCoreRun& run, std::size_t first) {
    run.deferred.insert(run.deferred.end(), run.greedy.begin() + static_cast<std::ptrdiff_t>(first), run.greedy.end());
    run.greedy.clear();
}

// An empty answer means either "no place" or "undecided", so the caller must look at qUndecided
// first; otherwise a rect that was not fully examined would count as one that does not fit.
std::optional<TqPlacedCand> gAsk(TqCoreRun& run, const TqPackRect& rect, const TqPackBin& bin, bool& qUndecided) {
    TqPlacedCand cand;
    const std::int32_t outcome = qChooseBestCand(cand, rect, bin.placed, run.molds, rect.fitRadiusUm, run.arm,
                                                 run.spiderRadiusUm, run.mode, bin.qUpper, nullptr);
    qUndecided = outcome == kChooseUndecided;
    return outcome == kChooseChosen ? std::optional<TqPlacedCand>(cand) : std::nullopt;
}

// ---- straight arm: two spiders -----------------------------------------------------------

// False when the refinement stopped.
bool qRefineDual(TqCoreRun& run) {
    if (!run.qNeedRefine()) return true;
    oRefineDualBins(run.upper, run.lower, run.molds, run.arm, run.spiderRadiusUm, &run.qStop);
    return !run.qStop;
}

// Retries the deferred rects until a round places nothing or the deadline expires; false on a
// stop.
bool qPlaceDeferredDual(TqCoreRun& run) {
    // Each further round needs at least one placed rect, so the loop ends after at most one round
    // more than there are deferred rects. An expired deadline still yields true here; the
    // following stages check the clock themselves.
    while (!run.qExpired()) {
        const bool qPlaced = qTryPlaceDeferredRects(run.upper, run.lower, run.deferred, run.molds, run.arm,
                                                    run.spiderRadiusUm, run.mode, &run.qStop);
        if (run.qStop) return false;
        if (!qPlaced) break;
        if (!qRefineDual(run)) return false;
    }
    return true;
}

// Offers each rect to both spiders and gives it to the one with the better dual score. Afterwards
// each rect is in a bin or in the deferred list.
void oGreedyPlaceDual(TqCoreRun& run) {
    for (std::size_t i = 0; i < run.greedy.size(); ++i) {
        TqPackRect& rect = run.greedy[i];
        // The cap applies to both spiders together. A rect that is too heavy does not end the
        // pass, because a lighter one later in the order may still be within the cap.
        if (!qWithinArmWeightCap(run.arm, run.upper.weightKg + run.lower.weightKg, rect.massKg)) {
            // Set before the copy is made, so that the deferred rect carries the flag.
            rect.qWeightBlocked = true;
            run.deferred.push_back(rect);
            continue;
        }
        bool qUndecided = false;
        const std::optional<TqPlacedCand> up = gAsk(run, rect, run.upper, qUndecided);
        std::optional<TqPlacedCand> low;
        if (!qUndecided) low = gAsk(run, rect, run.lower, qUndecided);
        if (qUndecided) {
            run.qStop = true;
            // The undecided rect itself goes along with the tail, as it has not been placed.
            oDeferFrom(run, i);
            return;
        }
        // Each score rates the bins as if the rect went to that spider; equal scores favour the
        // upper one.
        if (up && low) {
            const bool qToUpper =
                gDualPlacementScore(run.upper, run.lower, true, rect, *up, run.molds, run.arm, run.spiderRadiusUm) >=
                gDualPlacementScore(run.upper, run.lower, false, rect, *low, run.molds, run.arm, run.spiderRadiusUm);
            oAddPlacedRect(qToUpper ? run.upper : run.lower, rect, qToUpper ? *up : *low);
        } else if (up) {
            oAddPlacedRect(run.upper, rect, *up);
        } else if (low) {
            oAddPlacedRect(run.lower, rect, *low);
        } else {
            run.deferred.push_back(rect);
        }
    }
    run.greedy.clear();
}

// False when the run must go to the finish.
bool qImproveAssignment(TqCoreRun& run) {
    // A round first tries to shift molds between the spiders, then retries the deferred rects,
    // since a shift may have opened room. Refinement follows a change only, and a round in which
    // neither step changed anything ends the loop early.
    for (int round = 0; round < kImprovementRoundLimit; ++round) {
        // Unlike the deferred retry, an expired deadline gives false here, which sends the run
        // straight to the finish without ejection or shape-aware placing.
        if (run.qExpired()) return false;
        if (!run.qNeedRefine()) return true;
        const bool qImproved =
            qTryImproveDualAssignment(run.upper, run.lower, run.molds, run.arm, run.spiderRadiusUm, &run.qStop);
        if (run.qStop) return false;
        if (qImproved && !qRefineDual(run)) return false;
        const bool qPlaced = qTryPlaceDeferredRects(run.upper, run.lower, run.deferred, run.molds, run.arm,
                                                    run.spiderRadiusUm, run.mode, &run.qStop);
        if (run.qStop) return false;
        if (qPlaced && !qRefineDual(run)) return false;
        if (!qImproved && !qPlaced) return true;
    }
    return true;
}

// Each pass brings in one leftover by ejection, then refines and retries the others, because the
// changed layout may now take them without ejecting.
bool qEjectDual(TqCoreRun& run) {
    if (run.qExpired() || !qUseEjectionSearch(run.options)) return true;
    const std::int32_t passLimit = gEjectionPassLimit(run.options);
    const std::int32_t trialLimit = gEjectionTrialLimit(run.options);
    for (std::int32_t pass = 0; pass < passLimit && !run.deferred.empty(); ++pass) {
        if (run.qExpired()) return false;
        if (!qTryAugmentDualByOneEjection(run.upper, run.lower, run.deferred, run.molds, run.arm, run.spiderRadiusUm,
                                          run.mode, trialLimit, run.deadline, &run.qStop)) {
            // Finding no exchange is not a stop: true lets the shape-aware stage try the remaining
            // rects.
            return !run.qStop;
        }
        if (!qRefineDual(run) || !qPlaceDeferredDual(run)) return false;
    }
    return true;
}

void oRunDual(TqCoreRun& run, const TqLayoutOptions& options) {
    if (options.searchProfile.qUsePolarRings) {
        // The rings draw on the greedy list before the main pass. Their return value is not
        // needed, because the greedy pass handles whatever is still in the list.
        qTryPlacePolarRingsDual(run.upper, run.lower, run.greedy, run.molds, run.arm, run.spiderRadiusUm, &run.qStop);
        if (run.qStop) {
            // The main pass will not run, so the waiting rects move to the deferred list, where
            // the unplaced summary finds them.
            oDeferFrom(run, 0);
            return;
        }
    }
    oGreedyPlaceDual(run);
    // The order matters: each stage works on the bins the previous one left, and the first false
    // skips the rest. The greedy pass reports through the stop flag, so that is tested first.
    if (run.qStop || !qRefineDual(run) || !qPlaceDeferredDual(run) || !qImproveAssignment(run) || !qEjectDual(run)) {
        return;
    }
    if (!run.qExpired()) {
        run.qShapeAware =
            qTryPlaceShapeAwareRectsDual(run.upper, run.lower, run.deferred, run.molds, run.arm, run.spiderRadiusUm,
                                         options.ruleProfile, run.deadline, &run.qStop);
    }
}

// ---- offset arm: one spider --------------------------------------------------------------

void oRefineSingle(TqCoreRun& run) {
    // The single-bin refinement takes no stop flag, so there is nothing for the caller to check.
    if (run.qNeedRefine()) oRefineBin(run.upper, run.molds, run.arm, run.spiderRadiusUm);
}

// Works like the dual retry, but without refining between rounds.
bool qPlaceDeferredSingle(TqCoreRun& run) {
    while (!run.qExpired()) {
        const bool qPlaced = qTryPlaceDeferredRectsSingle(run.upper, run.deferred, run.molds, run.arm,
                                                          run.spiderRadiusUm, run.mode, run.options, &run.qStop);
        if (run.qStop) return false;
        if (!qPlaced) break;
    }
    return true;
}

// Same pass as on the straight arm with one spider to ask, so no score is needed: a rect goes
// where the chooser puts it or is deferred.
void oGreedyPlaceSingle(TqCoreRun& run) {
    for (std::size_t i = 0; i < run.greedy.size(); ++i) {
        TqPackRect& rect = run.greedy[i];
        if (!qWithinArmWeightCap(run.arm, run.upper.weightKg, rect.massKg)) {
            rect.qWeightBlocked = true;
            run.deferred.push_back(rect);
            continue;
        }
        bool qUndecided = false;
        const std::optional<TqPlacedCand> cand = gAsk(run, rect, run.upper, qUndecided);
        if (qUndecided) {
            run.qStop = true;
            oDeferFrom(run, i);
            return;
        }
        if (cand) {
            oAddPlacedRect(run.upper, rect, *cand);
        } else {
            run.deferred.push_back(rect);
        }
    }
    run.greedy.clear();
}

bool qEjectSingle(TqCoreRun& run) {
    if (run.qExpired() || !qUseEjectionSearch(run.options)) return true;
    const std::int32_t passLimit = gEjectionPassLimit(run.options);
    const std::int32_t trialLimit = gEjectionTrialLimit(run.options);
    for (std::int32_t pass = 0; pass < passLimit && !run.deferred.empty(); ++pass) {
        if (run.qExpired()) return false;
        // The 0.0 stands for the other spider's load, as the bin here carries everything on the
        // arm.
        if (!qTryAugmentBinByOneEjection(run.upper, run.deferred, run.molds, run.arm, run.spiderRadiusUm, 0.0, run.mode,
                                         trialLimit, run.deadline, &run.qStop)) {
            return !run.qStop;
        }
        oRefineSingle(run);
        if (!qPlaceDeferredSingle(run)) return false;
    }
    return true;
}

// Runs the stages of the straight arm except the assignment improvement, which needs two spiders
// to move molds between.
void oRunSingle(TqCoreRun& run, const TqLayoutOptions& options) {
    if (options.searchProfile.qUsePolarRings) {
        qTryPlacePolarRingsSingle(run.upper, run.greedy, run.molds, run.arm, run.spiderRadiusUm, &run.qStop);
        if (run.qStop) {
            oDeferFrom(run, 0);
            return;
        }
    }
    oGreedyPlaceSingle(run);
    if (run.qStop) return;
    oRefineSingle(run);
    if (!qPlaceDeferredSingle(run) || !qEjectSingle(run)) return;
    if (!run.qExpired()) {
        run.qShapeAware =
            qTryPlaceShapeAwareRectsSingle(run.upper, run.deferred, run.molds, run.arm, run.spiderRadiusUm,
                                           options.ruleProfile, run.deadline, &run.qStop);
    }
}

// ---- the run --------------------------------------------------------------------------------

std::wstring gSolverTag(const TqArmSpec& arm, bool qConstrained, TqPackOrderMode mode, const TqLayoutOptions& options) {
    // Parts are joined in a fixed order, for example DualSphereGreedyV4Constrained, then the
    // search mode, the pack order and PolarRing, separated by slashes. The finish appends
    // ShapeAware, since that is not known until the stages have run.
    std::wstring tag = arm.qSingleSpider() ? L"SingleOffsetArmGreedyV1" : L"DualSphereGreedyV4";
    if (qConstrained) tag += L"Constrained";
    tag += L"/" + gSearchModeName(options) + L"/" + std::wstring(gPackOrderName(mode));
    if (options.searchProfile.qUsePolarRings) tag += L"/PolarRing";
    return tag;
}

// Seeds every constraint; the failure result, or nothing when all were seeded.
std::optional<TqLayoutResult> gSeedConstraints(TqCoreRun& run, const std::vector<TqPlacementConstraint>& constraints,
                                               const TqLayoutResult& result) {
    const bool qSingle = run.arm.qSingleSpider();
    // Constraints are seeded in list order, so a later one has to fit around the earlier ones. The
    // first that fails ends the run, and the result names its mold.
    for (const TqPlacementConstraint& constraint : constraints) {
        std::wstring message;
        bool qStopped = false;
        const bool qSeeded =
            qSingle ? qSeedPlacementConstraintSingle(run.upper, run.greedy, constraint, run.molds, run.arm,
                                                     run.spiderRadiusUm, message, run.options, &qStopped)
                    : qSeedPlacementConstraint(run.upper, run.lower, run.greedy, constraint, run.molds, run.arm,
                                               run.spiderRadiusUm, message, run.options, &qStopped);
        if (qSeeded) continue;
        // A deadline stop leaves the message empty, so a general text takes its place and the
        // failure still has a reason to show.
        if (message.empty()) {
            message = qSingle ? gSolverTx(run.options, L"OffsetArm 单盘手动移动约束无法满足。",
                                          L"Offset Arm single-spider manual move constraints could not be satisfied.")
                              : gSolverTx(run.options, L"手动移动约束无法满足。",
                                          L"Manual move constraints could not be satisfied.");
        }
        return gFailedLayoutResult(result, TqLayoutResultCode::ManualConstraintsUnsatisfied,
                                   TqLayoutDiagnosticCode::ManualConstraint, constraint.moldIndex, message);
    }
    return std::nullopt;
}

void oFinish(TqLayoutResult& result, TqCoreRun& run, bool qConstrained) {
    const bool qSingle = run.arm.qSingleSpider();
    result.upperPlacedRects = run.upper.placed;
    result.lowerPlacedRects = qSingle ? std::vector<TqFootprintRect>{} : run.lower.placed;
    // Works on the result's copies and comes before the two lists are joined, so that the combined
    // list holds the declared dimensions too.
    oRestoreDeclaredRectDims(result.upperPlacedRects, run.molds);
    oRestoreDeclaredRectDims(result.lowerPlacedRects, run.molds);
    // Upper rects come first, then lower ones; the statistics call below comes after this list is
    // complete.
    result.placedRects = result.upperPlacedRects;
    result.placedRects.insert(result.placedRects.end(), result.lowerPlacedRects.begin(), result.lowerPlacedRects.end());
    gFinalizeResultStats(result, &run.molds, &run.arm);
    result.upperPlacedCount = static_cast<std::int32_t>(result.upperPlacedRects.size());
    result.lowerPlacedCount = static_cast<std::int32_t>(result.lowerPlacedRects.size());
    // Reads the deferred list alone, which is why a broken-off pass has to empty the greedy list
    // into it.
    oSetLayoutUnplacedSummary(result, run.deferred, run.molds, run.options, qSingle);
    if (run.qShapeAware) result.algorithm += L"/ShapeAware";
    if (!qConstrained) return;
    result.notes.push_back(
        qSingle ? gSolverTx(run.options, L"手动编辑策略：先保留手动指定的 OffsetArm 单盘约束，再对其余模具重排。",
                            L"Manual edit strategy: keep the specified Offset Arm single-spider constraints, then "
                            L"repack the remaining molds.")
                : gSolverTx(run.options, L"手动编辑策略：先保留手动指定的上/下盘约束，再对其余模具重排。",
                            L"Manual edit strategy: keep the specified upper/lower spider constraints, then repack "
                            L"the remaining molds."));
}

}  // namespace

TqLayoutResult gSolveGreedyRoundPackCore(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                         const TqArmSpec& arm, const std::vector<TqPlacementConstraint>* constraints,
                                         TqPackOrderMode mode, const TqLayoutOptions& options,
                                         const TqSearchDeadline* deadline) {
    // A null pointer and an empty list both mean an unconstrained run.
    const bool qConstrained = constraints != nullptr && !constraints->empty();
    const bool qSingle = arm.qSingleSpider();
    // Integer division: an odd diameter of 500001 um gives a radius of 250000 um.
    const std::int64_t spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    TqLayoutResult result;
    // Filled in before the checks, so that failure results built from this one also carry the
    // geometry, search mode and solver tag.
    result.spiderRadiusUm = spiderRadiusUm;
    result.sphereRadiusUm = gSphereRadiusUm(arm, spiderRadiusUm);
    result.centerGapUm = gCenterGapUm(arm);
    result.offsetArmRiserHeightUm = qSingle && arm.offsetArmRiserHeightUm > 0 ? arm.offsetArmRiserHeightUm : 0;
    result.searchMode = gSearchModeName(options);
    result.algorithm = gSolverTag(arm, qConstrained, mode, options);

    if (arm.gSpiderDiameterUm() < 1) {
        return gFailedLayoutResult(
            result, TqLayoutResultCode::MissingArmGeometry, TqLayoutDiagnosticCode::InvalidInput, -1,
            gSolverTx(options, L"所选模盘缺少直径数据。", L"The selected arm is missing spider diameter data."));
    }
    // Quantities are matched to molds by position, so the lists must be equally long before any
    // rect is built.
    if (molds.size() != quantities.size()) {
        return gFailedLayoutResult(result, TqLayoutResultCode::InvalidRequestQuantities,
                                   TqLayoutDiagnosticCode::InvalidInput, -1,
                                   gSolverTx(options, L"模具列表与待装数量列表数量不一致。",
                                             L"The mold list and requested quantity list have different lengths."));
    }
    // A named local, so it lasts until the function returns and covers seeding and all stages; an
    // unnamed temporary would end at the semicolon.
    const TqCoreRunScope scope(options.ruleProfile, deadline);

    // The empty braces stand for greedy, deferred, upper and lower in field order; the two flags
    // keep their defaults. A field inserted before them would shift these values.
    TqCoreRun run{molds, arm, spiderRadiusUm, mode, options, deadline, {}, {}, {}, {}};
    // Handed to the chooser with each question, so it must be set before the first rect is placed.
    run.upper.qUpper = true;
    run.lower.qUpper = false;
    std::vector<TqPackRect> rects = gBuildPackRects(molds, quantities);
    // Counted before sorting out rects that exceed their fit circle, so those still count as
    // requested.
    result.requestedCount = static_cast<std::int32_t>(rects.size());
    if (rects.empty()) {
        // Nothing requested counts as a feasible layout with its own result code, not as a
        // failure.
        result.feasible = true;
        result.resultCode = TqLayoutResultCode::EmptyRequest;
        result.reason = gSolverTx(options, L"当前模盘为空。请设置产品待装数量。",
                                  L"The current arm is empty. Set product quantities.");
        gFinalizeResultStats(result, &molds, &arm);
        return result;
    }
    // One bad rect fails the whole request before anything is placed. Good ones are split: those
    // within their fit circle enter the main pass, the others go straight to the deferred list.
    for (TqPackRect& rect : rects) {
        if (rect.wUm < 1 || rect.hUm < 1) {
            return gFailedLayoutResult(
                result, TqLayoutResultCode::InvalidMoldFootprint, TqLayoutDiagnosticCode::InvalidInput, rect.moldIndex,
                gSolverTx(options, L"所选产品中有模具占地尺寸缺失或无效。",
                          L"One selected product has missing or invalid mold footprint dimensions."));
        }
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // weights.
        if (!(molds[static_cast<std::size_t>(rect.moldIndex)].weightKg > 0)) {
            return gFailedLayoutResult(result, TqLayoutResultCode::MissingMoldWeight,
                                       TqLayoutDiagnosticCode::InvalidInput, rect.moldIndex,
                                       gSolverTx(options, L"所选产品中有模具重量缺失或无效。",
                                                 L"One selected product has missing or invalid mold weight."));
        }
        // The radii and centre height of the mold as the packing engine sees it, so that
        // every later stage that rebuilds a pack rect from its mold finds the same values.
        const TqPackRect reference = gPackRectFromMold(rect.moldIndex, molds, arm, spiderRadiusUm);
        rect.envelopeFitRadiusUm = reference.envelopeFitRadiusUm;
        rect.fitRadiusUm = reference.fitRadiusUm;
        rect.centerHMm = reference.centerHMm;
        // Keeps the first positive half diagonal in build order, since sorting comes later.
        if (!(result.footprintRadiusMm > 0)) result.footprintRadiusMm = rect.halfDiagMm;
        (qPackRectWithinFitCircle(rect) ? run.greedy : run.deferred).push_back(rect);
    }
    oSortPackRects(run.greedy, mode);

    // Seeding has to come before the main pass, as the manual positions must still be free. It
    // takes its rects out of the sorted list, whose remaining order stays intact.
    if (qConstrained) {
        // A failed constraint returns directly, without the finish, so rects already seeded are
        // not written to the result.
        if (auto failure = gSeedConstraints(run, *constraints, result)) return *failure;
    }
    if (qSingle) {
        oRunSingle(run, options);
    } else {
        oRunDual(run, options);
    }
    // Also reached after a stop, so a partial layout is returned together with the list of what is
    // missing.
    oFinish(result, run, qConstrained);
    return result;
}

}  // namespace tqlayout
