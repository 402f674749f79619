/*
 * Tries to fit a leftover rect by taking one movable mold off a spider, placing the leftover first
 * and then finding the taken-off mold a new place. The movable molds are ranked once, each
 * leftover is tried against that ranking on a fresh copy of the bin, and the first pair that
 * places ends the search. Running out of trials is a plain failure, while an expired deadline or
 * an undecided chooser also raises the stop flag. The straight-arm variant runs the same search on
 * the upper and then the lower spider.
 */
#include "layout/core/ejection_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "layout/options/layout_options.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/stable_merge_sort.h"

namespace tqlayout {
namespace {

// Differences up to this count as ties, for distances in mm and areas in mm2 alike: centres at
// 100.00000 and 100.00005 mm tie, so the larger area goes first.
constexpr double kOrderToleranceMm = 0.0001;

bool qDeepProfile(const TqLayoutOptions& options) {
    return options.searchProfile.mode == TqSearchMode::deep || options.searchProfile.qUseEvolutionaryDecoder;
}

// The movable rects of the bin, nearest the spider centre first, then larger footprint
// first, then lower index: central rects free the most room.
std::vector<int> gEjectionOrder(const TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                std::int64_t spiderRadiusUm) {
    struct TqEjectKey {
        int index;
        double distMm;
        double areaMm2;
    };
    std::vector<TqEjectKey> keys;
    // Locked rects fill the front of the list, so starting behind them keeps them from being
    // ejected. The key's index is the position in bin.placed.
    for (int i = std::max(bin.lockedCount, 0); i < static_cast<int>(bin.placed.size()); ++i) {
        const TqFootprintRect& r = bin.placed[static_cast<std::size_t>(i)];
        keys.push_back({i, gCenterDistMm(r), gPackRectFromMold(r.moldIndex, molds, arm, spiderRadiusUm).areaMm2});
    }
    oStableMergeSort(keys, [](const TqEjectKey& a, const TqEjectKey& b) {
        if (std::fabs(a.distMm - b.distMm) > kOrderToleranceMm) return a.distMm < b.distMm;
        if (std::fabs(a.areaMm2 - b.areaMm2) > kOrderToleranceMm) return a.areaMm2 > b.areaMm2;
        return a.index < b.index;
    });
    std::vector<int> order;
    order.reserve(keys.size());
    for (const TqEjectKey& k : keys) order.push_back(k.index);
    return order;
}

void oSetStopped(bool* pStopped, bool value) {
    if (pStopped != nullptr) *pStopped = value;
}

}  // namespace

bool qUseEjectionSearch(const TqLayoutOptions& options) {
    const TqLayoutSearchProfile& p = options.searchProfile;
    return p.mode == TqSearchMode::balanced || p.mode == TqSearchMode::deep || p.qUseSequenceVns ||
           p.qUseEvolutionaryDecoder;
}

// Both branches meet their floor without a jump. Deep: a budget of 100 gives 64, 128 gives 64, 200
// gives 100, and 320 or more gives 160. Otherwise: 30 gives 20, 60 gives 20, 90 gives 30, and 168
// or more gives 56. Sequence VNS alone enables ejection but stays in the smaller branch.
std::int32_t gEjectionTrialLimit(const TqLayoutOptions& options) {
    const std::int32_t b = options.searchProfile.timeBudgetMs;
    if (qDeepProfile(options)) return b < 128 ? 64 : std::min(b / 2, 160);
    return b < 60 ? 20 : std::min(b / 3, 56);
}

std::int32_t gEjectionPassLimit(const TqLayoutOptions& options) { return qDeepProfile(options) ? 6 : 3; }

bool qNeedRefineForLoad(const TqLayoutOptions& options, const std::vector<TqPackRect>& rects) {
    return !options.searchProfile.qLoadOnly || !rects.empty();
}

bool qTryAugmentBinByOneEjection(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                 const TqArmSpec& arm, std::int64_t spiderRadiusUm, double otherSpiderWeightKg,
                                 TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                 bool* pStopped) {
    oSetStopped(pStopped, false);
    if (rects.empty() || static_cast<std::int64_t>(bin.placed.size()) <= bin.lockedCount) return false;
    oSortPackRects(rects, orderMode);
    // These positions stay valid for the whole search because the trials erase from copies and bin
    // itself changes just before the successful return.
    const std::vector<int> order = gEjectionOrder(bin, molds, arm, spiderRadiusUm);
    std::int32_t trials = 0;
    for (std::size_t ri = 0; ri < rects.size(); ++ri) {
        TqPackRect& r = rects[ri];
        if (r.fitRadiusUm <= 0 || r.halfDiagMm > static_cast<double>(r.fitRadiusUm) / 1000.0 + 1e-9) continue;
        // The ejected mold has to come back, so its weight stays in the sum and the arm must carry
        // the leftover on top of everything. The assignment also clears a flag left from an
        // earlier, heavier state.
        r.qWeightBlocked = !qWithinArmWeightCap(arm, otherSpiderWeightKg + bin.weightKg, r.massKg);
        if (r.qWeightBlocked) continue;
        for (int e : order) {
            if (qSearchExpired(deadline)) {
                oSetStopped(pStopped, true);
                return false;
            }
            // The count runs across all leftovers: with a limit of 20 and 12 movable rects, the
            // first leftover can use 12 trials and the second the remaining 8. Reaching the limit
            // leaves the stop flag clear, so the caller may go on with other stages.
            if (trials >= trialLimit) return false;
            ++trials;
            const TqPackRect p =
                gPackRectFromMold(bin.placed[static_cast<std::size_t>(e)].moldIndex, molds, arm, spiderRadiusUm);
            if (p.fitRadiusUm <= 0 || p.wUm <= 0 || p.hUm <= 0) continue;
            TqPackBin copy = bin;
            oErasePlacedRect(copy, e, p);
            TqPlacedCand c1;
            // The leftover chooses first, while the ejected rect's room is free; the ejected rect
            // then has to fit around it.
            std::int32_t outcome = qChooseBestCand(c1, r, copy.placed, molds, r.fitRadiusUm, arm, spiderRadiusUm,
                                                   orderMode, copy.qUpper, nullptr);
            if (outcome == kChooseChosen) {
                oAddPlacedRect(copy, r, c1);
                TqPlacedCand c2;
                outcome = qChooseBestCand(c2, p, copy.placed, molds, p.fitRadiusUm, arm, spiderRadiusUm, orderMode,
                                          copy.qUpper, nullptr);
                if (outcome == kChooseChosen) {
                    oAddPlacedRect(copy, p, c2);
                    bin = std::move(copy);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(ri));
                    return true;
                }
            }
            // Covers both choosers, since the second overwrites the outcome of the first. A plain
            // "no place" falls through to the next rect to eject.
            if (outcome == kChooseUndecided) {
                oSetStopped(pStopped, true);
                return false;
            }
        }
    }
    return false;
}

bool qTryAugmentDualByOneEjection(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  TqPackOrderMode orderMode, std::int32_t trialLimit, const TqSearchDeadline* deadline,
                                  bool* pStopped) {
    oSetStopped(pStopped, false);
    // Each spider works on copies so that a failed search leaves the caller's bins and order.
    for (TqPackBin* target : {&upper, &lower}) {
        // The weight cap belongs to the arm, so the search on one spider has to count what the
        // other carries.
        const double otherKg = target == &upper ? lower.weightKg : upper.weightKg;
        TqPackBin bin = *target;
        std::vector<TqPackRect> left = rects;
        bool qOwnStop = false;
        if (qTryAugmentBinByOneEjection(bin, left, molds, arm, spiderRadiusUm, otherKg, orderMode, trialLimit, deadline,
                                        &qOwnStop)) {
            *target = std::move(bin);
            rects = std::move(left);
            return true;
        }
        // A stop on the upper spider ends the call before the lower one is tried; a plain failure
        // moves on to the lower.
        if (qOwnStop) {
            oSetStopped(pStopped, true);
            return false;
        }
    }
    return false;
}

}  // namespace tqlayout
