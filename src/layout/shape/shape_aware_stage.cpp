/*
 * Places leftover rects one at a time on one or two spiders, asking each for a candidate that
 * holds in 3D. Both entry points pack their bins into sides and share one walk: build the states,
 * skip rects over the weight cap, choose a candidate, commit it, erase the rect. The placement
 * states mirror each bin's placed list, so a rect has to reach the bin and the states together,
 * which oCommitShapeAwareCand does. Nothing is retried: a rect passed over early in the walk is
 * not looked at again after later ones are placed.
 */
#include "layout/shape/shape_aware_stage.h"

#include <algorithm>

#include "factory/mold_orientation.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/packing/dual_balance.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/shape_gates.h"
#include "layout/shape/shape_aware_choice.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// What one call knows of its spiders and the rules it judges them by.
struct TqShapeAwareCall {
    // Held by reference, as are the arm and the rules, so the caller's objects must outlive the
    // call.
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
    const TqLayoutRuleProfile& rules;
    // A copy, unlike the other members, because it is derived for this call and has no owner
    // elsewhere.
    TqLayoutRuleProfile contactRules;
    const TqSearchDeadline* deadline;
};

// One spider with its placement states; the contact state is empty unless some rect is shaped.
struct TqShapeAwareSide {
    // A reference to the caller's bin, so a commit shows up there at once and stays even when the
    // walk is stopped later.
    TqPackBin& bin;
    bool qUpper;
    TqShapePlacementState base;
    TqShapePlacementState contact;
};

// Raises both clearances to one value, so a minimum of 3000 and a target of 5000 become 5000 and
// 5000. The rest of the profile is carried over unchanged.
TqLayoutRuleProfile gContactRules(const TqLayoutRuleProfile& rules) {
    TqLayoutRuleProfile contact = rules;
    const std::int64_t clearance = gContactSlideClearanceUm(rules);
    contact.moldToMoldClearanceMinUm = clearance;
    contact.moldToMoldClearanceTargetUm = clearance;
    return contact;
}

TqShapePlacementState gBuildState(const TqShapeAwareCall& call, const TqShapeAwareSide& side,
                                  const TqLayoutRuleProfile& rules) {
    return TqShapePlacementState::gBuild(side.bin.placed, side.qUpper, call.molds, call.arm, call.spiderRadiusUm, rules,
                                         qGeometrySearchDeadlineExpired, call.deadline, false);
}

bool qAnyShapedRect(const std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds) {
    return std::any_of(rects.begin(), rects.end(), [&molds](const TqPackRect& r) {
        // The index test has to come first, since it guards the element access that follows it.
        return qMoldIndexValid(r.moldIndex, molds) &&
               zarncli::qTqMoldHasUsableGeometryAsset(molds[static_cast<std::size_t>(r.moldIndex)]);
    });
}

// Base states first, each spider's base evaluation counted, then the contact states.
void oBuildStates(const TqShapeAwareCall& call, std::vector<TqShapeAwareSide>& sides,
                  const std::vector<TqPackRect>& rects) {
    for (TqShapeAwareSide& side : sides) {
        side.base = gBuildState(call, side, call.rules);
        if (gpLayoutProfile != nullptr)
            oAccumulateTqGeometryEvaluationProfile(*gpLayoutProfile, side.base.gBaseEvaluation());
    }
    // Returning here leaves the contact states default-constructed, which gChoose and oCommit pass
    // on as null. One check at the start is enough because the walk removes rects and adds none.
    if (!qAnyShapedRect(rects, call.molds)) return;
    for (TqShapeAwareSide& side : sides) side.contact = gBuildState(call, side, call.contactRules);
}

int gChoose(const TqShapeAwareCall& call, TqShapeAwareSide& side, const TqPackRect& rect, TqPlacedCand& cand) {
    return qChooseShapeAwareCand(cand, rect, side.bin.placed, side.base,
                                 side.contact.qEmpty() ? nullptr : &side.contact, call.molds, call.arm,
                                 call.spiderRadiusUm, call.rules, call.contactRules, call.deadline);
}

// Every side has its own base state, so asking the other spider between the check and this commit
// does not change which candidate this state checked last.
void oCommit(const TqShapeAwareCall& call, TqShapeAwareSide& side, const TqPackRect& rect, const TqPlacedCand& cand) {
    oCommitShapeAwareCand(rect, call.molds, side.bin, side.base, side.contact.qEmpty() ? nullptr : &side.contact, cand);
}

// Sums over all sides, because the arm's weight cap applies to what both spiders carry together.
double gSidesWeightKg(const std::vector<TqShapeAwareSide>& sides) {
    double kg = 0.0;
    for (const TqShapeAwareSide& side : sides) kg += side.bin.weightKg;
    return kg;
}

// The side to place on, or the number of sides when none found a candidate. With both, the
// higher dual score wins and a tie goes to the upper spider.
std::size_t gChosenSide(const TqShapeAwareCall& call, const std::vector<TqShapeAwareSide>& sides,
                        const TqPackRect& rect, const std::vector<int>& outcomes,
                        const std::vector<TqPlacedCand>& cands) {
    // Outcomes, candidates and sides share one index. With a single side at most one entry is
    // found, so the code that reads sides[1] is not reached.
    std::vector<std::size_t> found;
    for (std::size_t s = 0; s < sides.size(); ++s) {
        if (outcomes[s] == kShapeCandChosen) found.push_back(s);
    }
    if (found.empty()) return sides.size();
    if (found.size() == 1) return found.front();
    const double upperScore = gDualPlacementScore(sides[0].bin, sides[1].bin, true, rect, cands[0], call.molds,
                                                  call.arm, call.spiderRadiusUm);
    const double lowerScore = gDualPlacementScore(sides[0].bin, sides[1].bin, false, rect, cands[1], call.molds,
                                                  call.arm, call.spiderRadiusUm);
    return lowerScore > upperScore ? 1 : 0;
}

// Walks the rects over one or two spiders. With two, a rect that fits both goes where the dual
// score is higher, to the upper spider on a tie; an undecided upper spider ends the walk before
// the lower one is asked.
bool qPlaceOnSides(const TqShapeAwareCall& call, std::vector<TqShapeAwareSide>& sides, std::vector<TqPackRect>& rects,
                   bool* pStopped) {
    // Cleared before any work, so a walk that runs to its end reports false whatever the caller's
    // variable held.
    if (pStopped != nullptr) *pStopped = false;
    oBuildStates(call, sides, rects);
    bool qPlaced = false;
    std::size_t i = 0;
    while (i < rects.size()) {
        const TqPackRect rect = rects[i];
        // The weight is summed again for every rect because earlier commits in this walk add to
        // it. A skipped rect stays in the list for the caller.
        if (rect.qWeightBlocked || !qWithinArmWeightCap(call.arm, gSidesWeightKg(sides), rect.massKg)) {
            ++i;
            continue;
        }
        std::vector<TqPlacedCand> cands(sides.size());
        std::vector<int> outcomes;
        for (std::size_t s = 0; s < sides.size(); ++s) {
            outcomes.push_back(gChoose(call, sides[s], rect, cands[s]));
            // Rects placed earlier stay placed, while the current one remains in the list. If the
            // upper spider found a candidate and the lower one is undecided, that candidate is
            // dropped too.
            if (outcomes.back() == kShapeCandUndecided) {
                if (pStopped != nullptr) *pStopped = true;
                return qPlaced;
            }
        }
        const std::size_t chosen = gChosenSide(call, sides, rect, outcomes, cands);
        if (chosen == sides.size()) {
            ++i;
            continue;
        }
        oCommit(call, sides[chosen], rect, cands[chosen]);
        // The index is not advanced, because the erase moves the next rect into this place. With
        // rects A, B, C and B placed at index 1, the next turn reads C at index 1.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        qPlaced = true;
    }
    return qPlaced;
}

}  // namespace

void oCommitShapeAwareCand(const TqPackRect& rect, const std::vector<TqMold>& molds, TqPackBin& bin,
                           TqShapePlacementState& baseState, TqShapePlacementState* contactState,
                           const TqPlacedCand& cand) {
    // Copied before the rect is added, since the contact state is given the list without the new
    // rect.
    const std::vector<TqFootprintRect> before = bin.placed;
    oAddPlacedRect(bin, rect, cand);
    // Both states read the rect from the back of the bin's list, so the bin has to be updated
    // first.
    baseState.oAppend(bin.placed.back());
    if (contactState != nullptr) contactState->oAppendDerived(bin.placed.back(), before, molds);
}

bool qTryPlaceShapeAwareRectsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                  const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline, bool* pStopped) {
    const TqShapeAwareCall call{molds, arm, spiderRadiusUm, rules, gContactRules(rules), deadline};
    std::vector<TqShapeAwareSide> sides;
    // Upper must be index 0 and lower index 1, as gChosenSide relies on these positions. The
    // states start empty and are filled by oBuildStates.
    sides.push_back({upper, true, {}, {}});
    sides.push_back({lower, false, {}, {}});
    return qPlaceOnSides(call, sides, rects, pStopped);
}

bool qTryPlaceShapeAwareRectsSingle(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, const TqLayoutRuleProfile& rules,
                                    const TqSearchDeadline* deadline, bool* pStopped) {
    const TqShapeAwareCall call{molds, arm, spiderRadiusUm, rules, gContactRules(rules), deadline};
    // The single spider of an offset arm is judged as an upper one.
    std::vector<TqShapeAwareSide> sides;
    sides.push_back({bin, true, {}, {}});
    return qPlaceOnSides(call, sides, rects, pStopped);
}

}  // namespace tqlayout
