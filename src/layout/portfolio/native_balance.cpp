/*
 * Improves a finished layout by local search: each round tries single replacements, spider changes
 * and exchanges against one fixed base layout and keeps the best trial, which becomes the base of
 * the next round. A move is filtered from cheap to costly: first the height offset from
 * precomputed moments, then a lower bound on the 3D offset, and only then real positions, fresh
 * metrics and the shift towards the axis. The round's best offset sets the bar for all filters, so
 * each gain prunes later moves harder. The caller's result is overwritten only at the end, after
 * the acceptance test.
 */
#include "layout/portfolio/native_balance.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "foundation/micrometres.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/layout_shift_ops.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/portfolio/layout_translation.h"
#include "layout/portfolio/result_ranking.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

using Rects = std::vector<TqFootprintRect>;

// A move is worth building only when its estimate comes within this of the round's best.
constexpr double kReachSlackMm = 0.0001;
// A round yields at most one move, since every trial starts from the same base, so this also
// limits how many moves can be combined.
constexpr int kRoundLimit = 4;

// Either field being set is enough to make a mold non-native.
bool qNativeMold(const TqMold& mold) { return mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty(); }

// Exchanging such molds leaves the load as it was.
bool qInterchangeable(const TqMold& a, const TqMold& b) {
    // Width and depth are compared without swapping, so a 300 × 200 mold and a 200 × 300 one count
    // as different and their exchange is still tried.
    return a.footprintXUm == b.footprintXUm && a.footprintZUm == b.footprintZUm && a.heightUm == b.heightUm &&
           a.weightKg == b.weightKg && a.qCircleFootprint == b.qCircleFootprint;
}

double gFitRadiusMm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return static_cast<double>(gMoldFitRadiusUm(mold, arm, spiderRadiusUm)) / 1000.0;
}


// The placed mass and its first moments in the spider plane, kilograms and kg·mm.
struct TqPlanarMoments {
    // Dividing a moment by the mass gives the centre of gravity: 400 kg·mm over 20 kg puts it 20
    // mm off the axis. Users must handle zero mass before they divide.
    double massKg = 0;
    double xKgMm = 0;
    double yKgMm = 0;
};

TqPlanarMoments gPlanarMoments(const TqLayoutResult& layout, const std::vector<TqMold>& molds) {
    TqPlanarMoments sums;
    // Both spiders go into one sum, because only the common centre of gravity of the whole load
    // counts in the plane.
    for (const Rects* side : {&gUpperPlacedRects(layout), &gLowerPlacedRects(layout)}) {
        for (const TqFootprintRect& rect : *side) {
            const double m = gRectMass(rect, molds);
            sums.massKg += m;
            sums.xKgMm += m * gMm(rect.xUm);
            sums.yKgMm += m * gMm(rect.yUm);
        }
    }
    return sums;
}

Rects& gSide(TqLayoutResult& result, bool qUpper) { return qUpper ? result.upperPlacedRects : result.lowerPlacedRects; }
const Rects& gSide(const TqLayoutResult& result, bool qUpper) {
    return qUpper ? result.upperPlacedRects : result.lowerPlacedRects;
}

// Rebuilds the combined list from the two side lists, upper rects first. It has to follow a change
// to a side when code reading placedRects is to see that change.
void oSyncCombined(TqLayoutResult& result) {
    result.placedRects = result.upperPlacedRects;
    result.placedRects.insert(result.placedRects.end(), result.lowerPlacedRects.begin(), result.lowerPlacedRects.end());
}

// The layout with one rect of each named side taken away (index −1: none).
TqLayoutResult gWithout(const TqLayoutResult& layout, int upperIndex, int lowerIndex) {
    // Only the rect lists change here. Weights and centre of gravity in the copy still describe
    // the full layout, so oTrial recomputes the metrics once the new rects are in.
    TqLayoutResult out = layout;
    if (upperIndex >= 0) out.upperPlacedRects.erase(out.upperPlacedRects.begin() + upperIndex);
    if (lowerIndex >= 0) out.lowerPlacedRects.erase(out.lowerPlacedRects.begin() + lowerIndex);
    oSyncCombined(out);
    return out;
}

// The part of the balance lower bound that the layout alone decides: its placed mass and moments
// and how far it stays from centring. A move tries many molds against one layout, so this part is
// worked out once per layout and combined with each extra mold.
struct TqOffsetBoundBase {
    // Mass of the rects already placed, without the extra molds.
    double massKg = 0;
    // Smallest planar offset the placed rects force on their own; zero when the load can be
    // centred without any footprint leaving its fit circle.
    double stuckMm = 0;
};

TqOffsetBoundBase gOffsetBoundBase(const TqLayoutResult& result, const std::vector<TqMold>& molds,
                                   const TqArmSpec& arm) {
    const TqPlanarMoments sums = gPlanarMoments(result, molds);
    TqOffsetBoundBase base;
    base.massKg = sums.massKg;
    // With no mass there is no centre of gravity to divide out; gOffsetBound treats this case
    // separately.
    if (base.massKg == 0) return base;
    const double cx = sums.xKgMm / base.massKg;
    const double cy = sums.yKgMm / base.massKg;

    // How far the load stays from centring once a footprint touches its fit circle.
    double stuck = 0;
    // Centring moves every rect by (−cx, −cy). If a footprint then overshoots its circle by s, the
    // load must stop at least s short, because moving a point by d changes its distance from the
    // axis by at most d. The largest overshoot therefore bounds the whole load.
    for (const Rects* side : {&gUpperPlacedRects(result), &gLowerPlacedRects(result)}) {
        for (const TqFootprintRect& rect : *side) {
            if (!qValidMold(rect.moldIndex, molds)) continue;
            const double r = gFitRadiusMm(molds[static_cast<std::size_t>(rect.moldIndex)], arm, result.spiderRadiusUm);
            const double x = gMm(rect.xUm);
            const double y = gMm(rect.yUm);
            if (rect.qCircle) {
                // Example: centre of gravity at (10, 0), a disc of diameter 40 at (−80, 0) and a
                // fit radius of 100 give 20 + 90 − 100 = 10. The disc already touches its circle,
                // so the load stays 10 mm off.
                stuck = std::max(stuck, gMm(rect.wUm) / 2 + std::hypot(x - cx, y - cy) - r);
                continue;
            }
            const double halfW = gMm(rect.wUm) / 2;
            const double halfH = gMm(rect.hUm) / 2;
            // The farthest corner decides for a rectangle. The corners are taken parallel to the
            // axes and the rect's angle is not read, which fits the quarter turns that qNativeLoad
            // demands.
            for (const double dx : {halfW, -halfW}) {
                for (const double dy : {halfH, -halfH}) {
                    stuck = std::max(stuck, std::hypot(x + dx - cx, y + dy - cy) - r);
                }
            }
        }
    }
    base.stuckMm = stuck;
    return base;
}

// Combines the layout's own part with up to two extra molds at unknown positions. Each extra is
// credited with the strongest pull it could exert, its weight times the farthest its centre can
// lie from the axis, so the value stays a lower bound. Example with the small allowances left out:
// 90 kg stuck at 10 mm and an extra 10 kg with a reach of 50 mm give (900 − 500) / 100 = 4 mm;
// with 3 mm of height offset the bound is 5 mm.
double gOffsetBound(const TqOffsetBoundBase& base, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                    std::int64_t spiderRadiusUm, int extraA, int extraB, double verticalMm) {
    const double mass = base.massKg;
    // Without placed mass nothing holds the load off the axis in the plane, so only the height
    // part is left.
    if (mass == 0) return std::abs(verticalMm);
    double extraMass = 0;
    double extraMoment = 0;
    for (const int e : {extraA, extraB}) {
        if (e == -1 || !qValidMold(e, molds)) continue;
        const TqMold& mold = molds[static_cast<std::size_t>(e)];
        double reach = gFitRadiusMm(mold, arm, spiderRadiusUm);
        // A disc's centre stays half a diameter inside the fit circle. For a rectangle the full
        // radius is kept, which is more than it can reach and only loosens the bound.
        if (mold.qCircleFootprint) reach -= gMm(mold.footprintXUm) / 2;
        // One micrometre more reach here and one less stuck distance below both lower the bound,
        // so rounding does not prune a move that would just qualify.
        reach += 0.001;
        extraMass += mold.weightKg;
        extraMoment += mold.weightKg * reach;
    }
    // The extras may outweigh the stuck part; the outer maximum then gives zero, as an offset
    // cannot be negative.
    const double planar =
        std::max((mass * std::max(base.stuckMm - 0.001, 0.0) - extraMoment) / (mass + extraMass), 0.0);
    return std::hypot(verticalMm, planar);
}

// One rect of the round's base taken away, built on first need: every mold tried in its place
// meets the same layout and the same bound base.
struct TqRemoval {
    std::optional<TqLayoutResult> without;
    TqOffsetBoundBase bound;
};

// Lays aside the members of a result that the balance rounds neither read nor change: with a
// request of many copies the unplaced ones make them large, and the rounds copy layouts per
// trial. They are put back before the refined layout is judged.
struct TqLayoutBallast {
    std::vector<std::int32_t> unplacedRectIndexes;
    std::vector<std::wstring> notes;
    std::vector<TqLayoutDiagnostic> diagnostics;
};

// The ballast becomes the only holder of these lists until oPutBallast moves them back. Layouts
// compared inside a round all descend from the stripped one, so they are ranked on equal terms.
TqLayoutBallast gTakeBallast(TqLayoutResult& result) {
    TqLayoutBallast ballast;
    ballast.unplacedRectIndexes = std::move(result.unplacedRectIndexes);
    ballast.notes = std::move(result.notes);
    ballast.diagnostics = std::move(result.diagnostics);
    // A moved-from vector has an unspecified content, so the lists are emptied explicitly.
    result.unplacedRectIndexes.clear();
    result.notes.clear();
    result.diagnostics.clear();
    return ballast;
}

void oPutBallast(TqLayoutResult& result, TqLayoutBallast& ballast) {
    result.unplacedRectIndexes = std::move(ballast.unplacedRectIndexes);
    result.notes = std::move(ballast.notes);
    result.diagnostics = std::move(ballast.diagnostics);
}

// One round of the search: the best layout found so far in the round and what every move of
// the round measures against.
struct TqBalanceRound {
    // The reference members must outlive the round. In particular `base` refers to the caller's
    // best layout, which must not change while moves still index its rects.
    const std::vector<TqMold>& molds;
    const std::vector<int>& quantities;
    const TqArmSpec& arm;  // with the result's riser in force
    const TqLayoutRuleProfile& rules;
    const TqSearchDeadline* deadline;
    const TqLayoutResult& base;
    // Starts as a copy of the base and changes only through oTrial.
    TqLayoutResult best;
    // Placed copies per mold in the base. They stay fixed during the round because no move builds
    // on another.
    std::vector<int> counts;
    std::vector<double> moments;  // weight × centre height per mold
    double massKg = 0;
    // Signed: molds on the upper spider add their moment and molds on the lower one subtract it.
    // The move formulas rely on this sign.
    double verticalMomentKgMm = 0;

    // Checked inside the loops as well as between them, since a single trial can balance the load
    // and make the rest of the round pointless.
    bool qStopped() const { return qSearchExpired(deadline) || best.centerOfGravity3dOffsetMm <= kBalancedOffsetMm; }
    // The bar is the current best of the round, not the base, so it drops as trials succeed. The
    // slack lets near ties through to qResultBetter.
    bool qWithinReach(double offsetMm) const { return offsetMm <= best.centerOfGravity3dOffsetMm + kReachSlackMm; }
    double gWeight(int mold) const { return molds[static_cast<std::size_t>(mold)].weightKg; }
    double gMoment(int mold) const { return moments[static_cast<std::size_t>(mold)]; }
    const TqMold& gMold(int mold) const { return molds[static_cast<std::size_t>(mold)]; }
    Rects gCandidates(int mold, bool qUpper, const TqLayoutResult& layout, const TqFootprintRect& near) const {
        return gNativeBalanceCandidateRects(mold, qUpper, layout, near.xUm, near.yUm, molds, arm, deadline);
    }
};

TqBalanceRound gStartRound(const TqLayoutResult& base, const std::vector<TqMold>& molds,
                           const std::vector<int>& quantities, const TqArmSpec& arm, const TqLayoutRuleProfile& rules,
                           const TqSearchDeadline* deadline) {
    // The initialisers follow the member order: the first `base` binds the reference, the second
    // is copied into `best`.
    TqBalanceRound round{molds, quantities, arm, rules, deadline, base, base, {}, {}, 0, 0};
    round.counts.assign(molds.size(), 0);
    for (const TqFootprintRect& rect : base.placedRects) {
        if (qValidMold(rect.moldIndex, molds)) ++round.counts[static_cast<std::size_t>(rect.moldIndex)];
    }
    round.moments.reserve(molds.size());
    for (const TqMold& mold : molds) {
        // Each mold's lever is worked out once at the base's spider radius, so a move can find its
        // new height offset by a few additions.
        round.moments.push_back(mold.weightKg * gMoldCenterHMm(mold, arm, base.spiderRadiusUm));
    }
    round.massKg = base.upperWeightKg + base.lowerWeightKg;
    // Turns the stored height offset back into a moment, which needs the base's weights and centre
    // of gravity to be up to date.
    round.verticalMomentKgMm = base.centerOfGravityHMm * round.massKg;
    return round;
}

// Measures a candidate layout, shifts it towards the axis and keeps it when it is the round's
// best so far.
void oTrial(TqBalanceRound& round, TqLayoutResult candidate) {
    // Must come first, because the candidate still carries the figures of the layout it was copied
    // from.
    oRecomputeLayoutMetrics(candidate, round.molds, &round.arm);
    // A shift in the spider plane cannot change the height offset, so a candidate beyond reach
    // here cannot be rescued by shifting.
    if (!round.qWithinReach(std::abs(candidate.centerOfGravityHMm))) return;
    oShiftLayoutTowardsAxis(candidate, round.molds, round.arm, round.rules, round.deadline);
    if (qResultBetter(candidate, round.best)) round.best = std::move(candidate);
}

// Rect `index` of one side of the base gives way to mold `b`, on either spider.
void oReplaceRect(TqBalanceRound& round, bool qUpper, int index, int b, TqRemoval& removal) {
    // Tries the replacement on both spiders. `removal` must belong to this side and index, as the
    // layout and bound it holds are reused for every mold `b`.
    const TqFootprintRect& r = gSide(round.base, qUpper)[static_cast<std::size_t>(index)];
    const int a = r.moldIndex;
    const double mass = round.massKg - round.gWeight(a) + round.gWeight(b);
    // The cap on the whole load depends on the weights alone, so it is tested before any layout is
    // copied.
    if (!qWithinArmWeightCap(round.arm, 0, mass)) return;
    const double sigma = qUpper ? -1.0 : 1.0;
    std::optional<TqLayoutResult>& without = removal.without;
    for (const bool qToUpper : {true, false}) {
        if (round.qStopped()) return;
        // Putting the same mold back on its own spider is no move, while b == a on the other
        // spider is the spider change.
        if ((b == a && qToUpper == qUpper) || (!qToUpper && round.arm.qSingleSpider())) continue;
        const double sigmaTo = qToUpper ? 1.0 : -1.0;
        // Takes out the old moment and adds the new one. Example: a moment of 100 kg·mm at 50 kg,
        // with an upper mold of moment 60 moved to the lower spider, gives (100 − 60 − 60) / 50 =
        // −0.4 mm.
        const double vertical =
            (round.verticalMomentKgMm + sigma * round.gMoment(a) + sigmaTo * round.gMoment(b)) / mass;
        if (!round.qWithinReach(std::abs(vertical))) continue;
        // Copying the layout waits until some mold passes the height test; if none does, no copy
        // is made.
        if (!without) {
            without = gWithout(round.base, qUpper ? index : -1, qUpper ? -1 : index);
            removal.bound = gOffsetBoundBase(*without, round.molds, round.arm);
        }
        if (!round.qWithinReach(
                gOffsetBound(removal.bound, round.molds, round.arm, without->spiderRadiusUm, b, -1, vertical))) {
            continue;
        }
        // The old rect's centre is passed along as one of the spots to try.
        for (const TqFootprintRect& c : round.gCandidates(b, qToUpper, *without, r)) {
            if (round.qStopped()) return;
            TqLayoutResult trial = *without;
            gSide(trial, qToUpper).push_back(c);
            oTrial(round, std::move(trial));
        }
    }
}

void oReplacementMoves(TqBalanceRound& round) {
    for (const bool qUpper : {true, false}) {
        const Rects& side = gSide(round.base, qUpper);
        for (std::size_t i = 0; i < side.size(); ++i) {
            const int a = side[i].moldIndex;
            if (!qValidMold(a, round.molds)) continue;
            TqRemoval removal;
            oCountLayoutWork(round.molds.size());
            for (int b = 0; b < static_cast<int>(round.molds.size()); ++b) {
                if (round.qStopped()) return;
                // Another mold needs a requested copy that is not placed yet. For b == a no spare
                // is needed, because the copy just removed is the one placed again.
                if (b != a) {
                    const auto ub = static_cast<std::size_t>(b);
                    if (ub >= round.quantities.size() || round.counts[ub] >= round.quantities[ub]) continue;
                    if (qInterchangeable(round.gMold(a), round.gMold(b))) continue;
                }
                oReplaceRect(round, qUpper, static_cast<int>(i), b, removal);
            }
        }
    }
}

// Swaps one upper and one lower mold. No copy count or total weight check is needed, since the
// same molds stay in the load.
void oExchangeMoves(TqBalanceRound& round) {
    const Rects& upper = round.base.upperPlacedRects;
    const Rects& lower = round.base.lowerPlacedRects;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        for (std::size_t j = 0; j < lower.size(); ++j) {
            if (round.qStopped()) return;
            const TqFootprintRect& p = upper[i];
            const TqFootprintRect& q = lower[j];
            const int a = p.moldIndex;
            const int b = q.moldIndex;
            if (!qValidMold(a, round.molds) || !qValidMold(b, round.molds)) continue;
            if (qInterchangeable(round.gMold(a), round.gMold(b))) continue;
            // Each mold changes sign, hence the factor two. Example: a moment of 30 kg·mm at 50
            // kg, with an upper mold of 60 and a lower one of 40, gives (30 + 2 · (40 − 60)) / 50
            // = −0.2 mm.
            const double vertical =
                (round.verticalMomentKgMm + 2 * (round.gMoment(b) - round.gMoment(a))) / round.massKg;
            if (!round.qWithinReach(std::abs(vertical))) continue;
            oCountLayoutWork(upper.size() + lower.size());  // the layout without p and q, and its bound
            // Every pair leaves a different layout, so the bound base cannot be shared as it is
            // for replacements.
            const TqLayoutResult without = gWithout(round.base, static_cast<int>(i), static_cast<int>(j));
            if (!round.qWithinReach(gBalanceOffsetLowerBoundMm(without, round.molds, round.arm, b, a, vertical))) {
                continue;
            }
            // `without` lacks both molds, so the spot that balances the load is worked out for
            // each mold as if it were added alone. The shift in oTrial then works on the completed
            // pair.
            const Rects ups = round.gCandidates(b, true, without, p);
            if (ups.empty()) continue;
            const Rects lows = round.gCandidates(a, false, without, q);
            for (const TqFootprintRect& u : ups) {
                for (const TqFootprintRect& l : lows) {
                    if (round.qStopped()) return;
                    TqLayoutResult trial = without;
                    trial.upperPlacedRects.push_back(u);
                    trial.lowerPlacedRects.push_back(l);
                    oTrial(round, std::move(trial));
                }
            }
        }
    }
}

// All requested molds must be native, placed or not, because a replacement may bring in any of
// them.
bool qNativeLoad(const TqLayoutResult& result, const std::vector<TqMold>& molds) {
    return std::all_of(molds.begin(), molds.end(), qNativeMold) &&
           std::all_of(result.placedRects.begin(), result.placedRects.end(),
                       [](const TqFootprintRect& rect) { return rect.angleMilliDeg % 90000 == 0; });
}

}  // namespace

bool qLayoutRefineNativeBalance(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                const std::vector<int>& quantities, const TqArmSpec& arm,
                                const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline) {
    if (result.placedCount < 1 || qSearchExpired(deadline) || !qNativeLoad(result, molds)) return false;
    const TqCoreRunScope scope(rules, deadline);
    // Has to live as long as the rounds, which keep references to it.
    const TqArmSpec active = gLayoutActiveArm(result, arm);

    TqLayoutResult best = result;
    // The moves read the upper and lower lists directly, so these must be in step before the first
    // round.
    oSyncDualPlacedRects(best);
    if (best.centerOfGravity3dOffsetMm > kBalancedOffsetMm) {
        TqLayoutBallast ballast = gTakeBallast(best);
        for (int rounds = 0; rounds < kRoundLimit && !qSearchExpired(deadline);) {
            TqBalanceRound round = gStartRound(best, molds, quantities, active, rules, deadline);
            oReplacementMoves(round);
            oExchangeMoves(round);
            // A round without gain ends the search: the next one would start from the same base
            // and try the same moves.
            if (!qResultBetter(round.best, best)) break;
            // Overwrites the layout that round.base refers to, so the round must not be used after
            // this line.
            best = std::move(round.best);
            ++rounds;
            if (best.centerOfGravity3dOffsetMm <= kBalancedOffsetMm) break;
        }
        oPutBallast(best, ballast);
    }
    // Compares with the untouched original, not with the last round's base. On refusal the
    // caller's result has not been changed.
    if (!qAcceptRefinedLayout(best, result, molds, active, rules, deadline)) return false;
    result = std::move(best);
    return true;
}

double gBalanceOffsetLowerBoundMm(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                  int extraA, int extraB, double verticalMm) {
    return gOffsetBound(gOffsetBoundBase(result, molds, arm), molds, arm, result.spiderRadiusUm, extraA, extraB,
                        verticalMm);
}

// Expects a result from which the replaced rects are already gone. Obstacles come from the chosen
// spider only, while the balance spot takes in the mass on both. If time runs out, the positions
// found so far are returned.
std::vector<TqFootprintRect> gNativeBalanceCandidateRects(int moldIndex, bool qUpper, const TqLayoutResult& result,
                                                          std::int64_t x0Um, std::int64_t y0Um,
                                                          const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                          const TqSearchDeadline* deadline) {
    Rects out;
    if (!qValidMold(moldIndex, molds)) return out;
    const std::int64_t spiderRadiusUm = result.spiderRadiusUm;
    const TqPackRect p = gPackRectFromMold(moldIndex, molds, arm, spiderRadiusUm);
    if (p.fitRadiusUm < 1 || qSearchExpired(deadline)) return out;
    const Rects& placed = qUpper ? gUpperPlacedRects(result) : gLowerPlacedRects(result);
    // The collector works on `out`, so every call that receives it can add to the returned list.
    const TqFootprintCollector collector{moldIndex, p, out, placed, arm, spiderRadiusUm};
    const auto offer = [&collector](const TqPlacedCand& c) {
        oCollectFeasibleFootprint(c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg, collector);
    };

    TqPlacedCand chosen;
    if (qChooseBestCand(chosen, p, placed, molds, p.fitRadiusUm, arm, spiderRadiusUm, TqPackOrderMode::Tightness,
                        qUpper, nullptr) == kChooseChosen) {
        offer(chosen);
    }
    if (qSearchExpired(deadline)) return out;
    TqPlacedCand first;
    TqPlacedCand second;
    if (qChooseNativeBalanceCands(first, second, p, placed, molds, p.fitRadiusUm, arm, spiderRadiusUm, qUpper) ==
        kChooseChosen) {
        offer(first);
        offer(second);
    }
    if (qSearchExpired(deadline)) return out;

    const TqPlanarMoments sums = gPlanarMoments(result, molds);
    // Solves mass · b + moments = 0 for the mold's centre. Example: a moment of 400 kg·mm and a
    // mold of 20 kg ask for x = −20 mm.
    const double bx = -sums.xKgMm / p.massKg;
    const double by = -sums.yKgMm / p.massKg;
    const double reachMm = gMm(p.fitRadiusUm);
    // A coarse square test that drops spots far outside the fit circle before they are rounded to
    // integers; oCollectFeasibleFootprint judges the rest. With zero mass the quotient is infinite
    // or not a number and fails the comparison.
    const bool qBalancePoint = std::abs(bx) <= reachMm && std::abs(by) <= reachMm;

    const TqMold& mold = molds[static_cast<std::size_t>(moldIndex)];
    for (const TqMoldOrient o : gTqMoldProposalOrientations(mold)) {
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (!qPackRectDimensionsAtOrientation(p, mold, o, w, h)) continue;
        oCollectFeasibleFootprint(x0Um, y0Um, w, h, o, collector);
        if (qBalancePoint) oCollectFeasibleFootprint(gRoundUm(bx * 1000.0), gRoundUm(by * 1000.0), w, h, o, collector);
    }
    return out;
}

}  // namespace tqlayout
