#include "layout/packing/dual_balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "factory/mold_orientation.h"
#include "layout/packing/bin_refinement.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/pack_thread_state.h"
#include "layout/packing/shape_gates.h"
#include "layout/packing/stable_merge_sort.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

using Rects = std::vector<TqFootprintRect>;

constexpr double kBalancePi = std::numbers::pi;
constexpr std::array<double, 11> kTurnDeg = {0, 3, -3, 5, -5, 7.5, -7.5, 10, -10, 15, -15};
constexpr std::array<std::int64_t, 12> kRadialOffsetsUm = {0,      25000,  50000,  80000,  120000,  180000,
                                                           240000, -25000, -50000, -80000, -120000, -180000};

// The rects of one bin, with one position optionally replaced by a trial rect: trials are
// judged without copying the bins, summing in exactly the order of the copied bins.
struct TqBinView {
    const Rects* rects;
    int replaced = -1;
    const TqFootprintRect* replacement = nullptr;

    std::size_t size() const { return rects->size(); }
    const TqFootprintRect& operator[](std::size_t i) const {
        return static_cast<int>(i) == replaced ? *replacement : (*rects)[i];
    }
};

// The centre height of each placed rect is that of the pack rect its mold gives; only the
// placed rects' molds are asked, never the rest of the request, which may hold far more.
TqDualLayoutEval gEvaluate(const TqBinView& upper, double upperKg, const TqBinView& lower, double lowerKg,
                           const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    TqDualLayoutEval e;
    e.weightDiffKg = std::abs(upperKg - lowerKg);
    e.countDiff = static_cast<std::int32_t>(
        std::abs(static_cast<std::int64_t>(upper.size()) - static_cast<std::int64_t>(lower.size())));
    e.shieldingMm = gShieldingPenaltyOf(upper) + gShieldingPenaltyOf(lower);
    double m = 0;
    double sx = 0;
    double sy = 0;
    double v = 0;
    for (int side = 0; side < 2; ++side) {
        const TqBinView& bin = side == 0 ? upper : lower;
        for (std::size_t i = 0; i < bin.size(); ++i) {
            const TqFootprintRect& r = bin[i];
            const double mass = gRectMass(r, molds);
            const double h = gPackRectCenterHMm(r.moldIndex, molds, arm, spiderRadiusUm);
            m += mass;
            sx = std::fma(mass, static_cast<double>(r.xUm) / 1000.0, sx);
            sy = std::fma(mass, static_cast<double>(r.yUm) / 1000.0, sy);
            v = side == 0 ? std::fma(mass, h, v) : std::fma(-mass, h, v);
        }
    }
    if (m <= 0.0001) return e;
    e.cogXMm = sx / m;
    e.cogYMm = sy / m;
    e.radialOffsetMm = std::sqrt(e.cogXMm * e.cogXMm + e.cogYMm * e.cogYMm);
    e.verticalOffsetMm = v / m;
    e.totalOffsetMm = std::sqrt(e.radialOffsetMm * e.radialOffsetMm + e.verticalOffsetMm * e.verticalOffsetMm);
    const double halfGap = static_cast<double>(gCenterGapUm(arm)) / 1000.0 * 0.5;
    if (halfGap > 1e-6) e.tipKg = m * std::abs(e.verticalOffsetMm) / halfGap;
    return e;
}

// The footprint of a variant at an orientation; false skips the orientation.
bool qVariantSize(const TqMold& mold, const TqPackRect& p, TqMoldOrient o, bool qSquareLegacy, std::int64_t& w,
                  std::int64_t& h) {
    if (qSquareLegacy && o == 90000) return false;
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold)) {
        std::int64_t height = 0;
        if (qTqMoldProposalAllowsExactAngle(mold, o)) {
            return zarncli::qTqMoldAuthorityExtentsAtOrientation(mold, o, w, h, height, nullptr, false);
        }
        return zarncli::qTqMoldEffectiveExtentsAtOrientation(mold, o, w, h, height);
    }
    if (o % 90000 != 0) return false;
    const bool qSwap = o == 90000 || o == 270000;
    w = qSwap ? p.hUm : p.wUm;
    h = qSwap ? p.wUm : p.hUm;
    return true;
}

bool qSameRect(const TqFootprintRect& a, const TqFootprintRect& b) {
    return a.xUm == b.xUm && a.yUm == b.yUm && a.wUm == b.wUm && a.hUm == b.hUm && a.angleMilliDeg == b.angleMilliDeg;
}

// Judges trials that replace one rect of one side against the unchanged rest of both bins,
// giving the penalty exactly as evaluating the two bins with the trial in place does. A trial
// keeps its mold, so the total mass, the vertical moment, the weight and count differences
// and the tip are those of the unchanged bins; only the horizontal moments and the trial
// side's shielding change. The horizontal sums are replayed from the stored running sums
// before the trial's position, and the shielding sum adds the stored pair terms in the same
// order with the trial's own terms worked out afresh.
class TqTrialJudge {
public:
    TqTrialJudge(const TqBinView& upper, const TqBinView& lower, bool qUpperSide, const TqDualLayoutEval& base,
                 const std::vector<TqMold>& molds)
        : side_(qUpperSide ? upper : lower), base_(base), qUpperSide_(qUpperSide) {
        otherShielding_ = gShieldingPenaltyOf(qUpperSide ? lower : upper);
        const std::size_t n = side_.size();
        pairTerms_.assign(n * n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) pairTerms_[i * n + j] = gPairTerm(side_[i], side_[j]);
        }
        for (int s = 0; s < 2; ++s) {
            const TqBinView& bin = s == 0 ? upper : lower;
            for (std::size_t i = 0; i < bin.size(); ++i) {
                if ((s == 0) == qUpperSide && i == 0) sideStart_ = sequence_.size();
                const TqFootprintRect& r = bin[i];
                sequence_.push_back({gRectMass(r, molds), r.xUm, r.yUm});
            }
        }
        mass_ = 0;
        prefix_.resize(sequence_.size() + 1);
        for (std::size_t k = 0; k < sequence_.size(); ++k) {
            mass_ += sequence_[k].massKg;
            prefix_[k + 1] = gStep(prefix_[k], sequence_[k].massKg, sequence_[k].xUm, sequence_[k].yUm);
        }
        trialTerms_.resize(n);
    }

    // The penalty without the trial side's own shielding, which is never negative: no trial
    // can do better than this.
    double gPenaltyBound(int index, const TqFootprintRect& trial) {
        const std::size_t k = sideStart_ + static_cast<std::size_t>(index);
        TqSums sums = gStep(prefix_[k], sequence_[k].massKg, trial.xUm, trial.yUm);
        for (std::size_t j = k + 1; j < sequence_.size(); ++j) {
            sums = gStep(sums, sequence_[j].massKg, sequence_[j].xUm, sequence_[j].yUm);
        }
        eval_ = base_;
        eval_.shieldingMm = qUpperSide_ ? 0.0 + otherShielding_ : otherShielding_ + 0.0;
        if (mass_ > 0.0001) {
            eval_.cogXMm = sums.x / mass_;
            eval_.cogYMm = sums.y / mass_;
            eval_.radialOffsetMm = std::sqrt(eval_.cogXMm * eval_.cogXMm + eval_.cogYMm * eval_.cogYMm);
        }
        return gDualPenalty(eval_);
    }

    // The exact penalty of the trial last bounded.
    double gPenalty(int index, const TqFootprintRect& trial) {
        const std::size_t n = side_.size();
        const auto own = static_cast<std::size_t>(index);
        for (std::size_t j = 0; j < n; ++j) {
            if (j != own) trialTerms_[j] = j < own ? gPairTerm(side_[j], trial) : gPairTerm(trial, side_[j]);
        }
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = i + 1; j < n; ++j) {
                sum += i == own ? trialTerms_[j] : j == own ? trialTerms_[i] : pairTerms_[i * n + j];
            }
        }
        eval_.shieldingMm = qUpperSide_ ? sum + otherShielding_ : otherShielding_ + sum;
        return gDualPenalty(eval_);
    }

private:
    struct TqSums {
        double x = 0;
        double y = 0;
    };
    struct TqMoment {
        double massKg;
        std::int64_t xUm;
        std::int64_t yUm;
    };

    static TqSums gStep(const TqSums& sums, double massKg, std::int64_t xUm, std::int64_t yUm) {
        return {std::fma(massKg, static_cast<double>(xUm) / 1000.0, sums.x),
                std::fma(massKg, static_cast<double>(yUm) / 1000.0, sums.y)};
    }

    // A pair's share of the shielding penalty; adding a zero leaves a sum of such shares as
    // it was, so skipped pairs may add one.
    static double gPairTerm(const TqFootprintRect& a, const TqFootprintRect& b) {
        const double desired = gDesiredCoolingGapMm(a, b);
        const double gap = gRectEdgeGapMm(a, b);
        return gap < desired ? desired - gap : 0.0;
    }

    TqBinView side_;
    TqDualLayoutEval base_;
    bool qUpperSide_;
    double otherShielding_ = 0;
    std::vector<double> pairTerms_;
    std::vector<double> trialTerms_;
    std::vector<TqMoment> sequence_;
    std::size_t sideStart_ = 0;
    double mass_ = 0;
    std::vector<TqSums> prefix_;
    TqDualLayoutEval eval_;
};

// The best move found so far over both sides.
struct TqBalanceSearch {
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
    TqDualLayoutEval base;
    double basePenalty = 0;
    double bestPenalty = 0;
    double bestSecondary = 0;
    bool qBestUpper = true;
    int bestIndex = -1;
    TqFootprintRect bestRect;
};

// Searches one bin; false when a gate or the running search ran out of time.
bool qSearchSide(TqBalanceSearch& s, const TqPackBin& bin, const TqPackBin& other, bool qUpperSide) {
    const Rects& placed = bin.placed;
    const std::size_t n = placed.size();
    const auto locked = static_cast<std::size_t>(std::max(bin.lockedCount, 0));
    if (locked >= n) return true;
    std::vector<int> movable;
    std::vector<double> leverage(n, 0.0);
    for (std::size_t i = locked; i < n; ++i) {
        const double m = gRectMass(placed[i], s.molds);
        const double pull = m * (static_cast<double>(placed[i].xUm) / 1000.0 * s.base.cogXMm +
                                 static_cast<double>(placed[i].yUm) / 1000.0 * s.base.cogYMm);
        leverage[i] = std::max(pull, 0.0) + 900.0 * m / (gCenterDistMm(placed[i]) + 80.0);
        movable.push_back(static_cast<int>(i));
    }
    oStableMergeSort(movable, [&](int a, int b) { return leverage[a] > leverage[b]; });
    const double thetaC = gAngleRad(gRoundUm(-1000.0 * s.base.cogXMm), gRoundUm(-1000.0 * s.base.cogYMm));
    const TqBinView sideView{&placed};
    const TqBinView otherView{&other.placed};
    const std::vector<TqFootprintMm> placedMm = gFootprintsMm(placed);
    const bool qCounting = qPackCounting();
    TqTrialJudge judge(qUpperSide ? sideView : otherView, qUpperSide ? otherView : sideView, qUpperSide, s.base,
                       s.molds);

    for (int i : movable) {
        const TqFootprintRect& r = placed[static_cast<std::size_t>(i)];
        const std::int64_t f = gRectFitRadiusUm(r, s.molds, s.arm, s.spiderRadiusUm);
        if (f < 1) continue;
        const double a0 = gAngleRad(r.xUm, r.yUm);
        const double d0 = gCenterDistMm(r);
        const double g0 = gNearestCenterGapMm(placed, i, r);
        if (r.moldIndex < 0 || static_cast<std::size_t>(r.moldIndex) >= s.molds.size()) continue;
        const TqMold& mold = s.molds[static_cast<std::size_t>(r.moldIndex)];
        const bool qShapeGate = qShapeCandidateGateRequired(mold);
        const bool qExactGate = qExactSpiderBoundaryCandidateGateRequired(mold);
        const bool qPlacedGate = qPlacedRectsHaveShapeGate(placed, s.molds, i);
        // Radii clamped to the same reach repeat a trial at once. A repeat cannot pass where
        // its twin failed, nor become a contender after its twin won, so it is skipped where
        // nothing observes it: no counters installed and no gate to ask.
        const bool qSkipRepeats = !qCounting && !(qShapeGate || qPlacedGate || qExactGate);
        const TqPackRect p = gPackRectFromMold(r.moldIndex, s.molds, s.arm, s.spiderRadiusUm);
        const bool qSquareLegacy = p.wUm == p.hUm && !qTqMoldProposalUsesNonLegacyOrientationTable(mold);
        Rects variants;
        for (TqMoldOrient o : gRefinementOrientationOrder(mold, r.angleMilliDeg)) {
            std::int64_t w = 0;
            std::int64_t h = 0;
            if (!qVariantSize(mold, p, o, qSquareLegacy, w, h)) continue;
            TqFootprintRect v = r;
            v.wUm = w;
            v.hUm = h;
            v.angleMilliDeg = o;
            variants.push_back(v);
        }
        if (variants.empty()) continue;
        const std::int64_t r0 = gRoundUm(d0 * 1000.0);
        for (double beta : {thetaC, thetaC + kBalancePi / 2, thetaC - kBalancePi / 2, a0}) {
            for (double deg : kTurnDeg) {
                // A deadline that has passed ends the search as a gate out of time does, with
                // nothing applied. It is polled once per ray: a ray's dozen radii per variant
                // are a few microseconds of work, a rect with many variants far more.
                if (qPackDeadlinePassed()) return false;
                const TqRay ray = gRay(beta + deg * kBalancePi / 180.0);
                for (const TqFootprintRect& v : variants) {
                    const std::int64_t rmax = gMaxRadiusAlongRayUm(ray.cosPhi, ray.sinPhi, v.wUm, v.hUm, f, v.qCircle);
                    const std::int64_t start = std::min(rmax, r0);
                    std::int64_t previousRho = -1;
                    for (std::int64_t delta : kRadialOffsetsUm) {
                        const std::int64_t rho = std::max<std::int64_t>(std::min(start + delta, rmax), 0);
                        if (qSkipRepeats && rho == previousRho) continue;
                        previousRho = rho;
                        const TqFootprintRect t = gRectOnRay(v, ray, rho);
                        if (qSameRect(t, r)) continue;
                        if (!qPlacedRectFeasible(t, placedMm, f, i)) continue;
                        if (qCountLayoutWorkToCap((n * n + other.placed.size() * other.placed.size()) / 2))
                            return false;
                        // The penalty only grows with the shielding left out of the bound, and
                        // rounding keeps that order: a bound too weak to gain, or out of reach
                        // of the best, rules the trial out before its shielding is summed.
                        const double bound = judge.gPenaltyBound(i, t);
                        if (s.basePenalty - bound <= 0.2) continue;
                        if (bound + 0.2 >= s.bestPenalty && bound - s.bestPenalty > 0.2) continue;
                        const double penalty = judge.gPenalty(i, t);
                        const double gain = s.basePenalty - penalty;
                        if (gain <= 0.2) continue;
                        const double g1 = gNearestCenterGapMm(placed, i, t);
                        const double d1 = gCenterDistMm(t);
                        const double mx = static_cast<double>(t.xUm - r.xUm) / 1000.0;
                        const double my = static_cast<double>(t.yUm - r.yUm) / 1000.0;
                        const double secondary = 12.0 * gain + 0.08 * (g1 - g0) - 0.06 * std::max(d1 - d0, 0.0) -
                                                 0.01 * std::sqrt(mx * mx + my * my) -
                                                 (t.angleMilliDeg != r.angleMilliDeg ? 2.0 : 0.0);
                        const bool qContender =
                            penalty + 0.2 < s.bestPenalty ||
                            (std::abs(penalty - s.bestPenalty) <= 0.2 && secondary > s.bestSecondary + 0.1);
                        if (!qContender) continue;
                        if (qShapeGate || qPlacedGate || qExactGate) {
                            const std::int32_t decision =
                                qShapeGate || qPlacedGate
                                    ? gShapeCandidateDecision(t, placed, i, qUpperSide, s.molds, s.arm,
                                                              s.spiderRadiusUm, qPlacedGate && !qShapeGate)
                                    : gExactSpiderBoundaryCandidateDecision(t, qUpperSide, s.molds, s.arm,
                                                                            s.spiderRadiusUm);
                            if (decision == kShapeGateUndecided) return false;
                            if (decision != kShapeGateAccept) continue;
                        }
                        s.bestPenalty = penalty;
                        s.bestSecondary = secondary;
                        s.qBestUpper = qUpperSide;
                        s.bestIndex = i;
                        s.bestRect = t;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

TqDualLayoutEval gEvaluateDualLayout(const TqPackBin& upper, const TqPackBin& lower, const std::vector<TqMold>& molds,
                                     const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return gEvaluate(TqBinView{&upper.placed}, upper.weightKg, TqBinView{&lower.placed}, lower.weightKg, molds, arm,
                     spiderRadiusUm);
}

double gDualPenalty(const TqDualLayoutEval& e) {
    double p = std::fma(12.0, std::abs(e.verticalOffsetMm), 6.0 * e.radialOffsetMm);
    p = std::fma(3.2, e.shieldingMm, p);
    p = std::fma(2.5, e.tipKg, p);
    p = std::fma(8.0, e.weightDiffKg, p);
    return std::fma(18.0, static_cast<double>(e.countDiff), p);
}

double gDualStatePenalty(const TqPackBin& upper, const TqPackBin& lower, const std::vector<TqMold>& molds,
                         const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return gDualPenalty(gEvaluateDualLayout(upper, lower, molds, arm, spiderRadiusUm));
}

double gDualPlacementScore(const TqPackBin& upper, const TqPackBin& lower, bool qUpper, const TqPackRect& rect,
                           const TqPlacedCand& cand, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                           std::int64_t spiderRadiusUm) {
    TqPackBin u = upper;
    TqPackBin l = lower;
    oAddPlacedRect(qUpper ? u : l, rect, cand);
    return 0.02 * cand.score - gDualStatePenalty(u, l, molds, arm, spiderRadiusUm);
}

void oRefineBin(TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    if (bin.lockedCount > 0) return;
    if (gPackGateRuleProfile() != nullptr) {
        for (const TqFootprintRect& r : bin.placed) {
            if (r.moldIndex < 0 || static_cast<std::size_t>(r.moldIndex) >= molds.size()) continue;
            const TqMold& mold = molds[static_cast<std::size_t>(r.moldIndex)];
            if (qShapeCandidateGateRequired(mold) || qExactSpiderBoundaryCandidateGateRequired(mold)) return;
        }
    }
    oLayoutRefineScatter(bin.placed, molds, arm, spiderRadiusUm);
    oLayoutRefineBalance(bin.placed, molds, arm, spiderRadiusUm);
    oLayoutRefineSeparate(bin.placed, molds, arm, spiderRadiusUm);
    oLayoutRefineBalance(bin.placed, molds, arm, spiderRadiusUm);
}

std::vector<TqMoldOrient> gRefinementOrientationOrder(const TqMold& mold, TqMoldOrient current) {
    const std::vector<TqMoldOrient> proposals = gTqMoldProposalOrientations(mold);
    std::vector<TqMoldOrient> out;
    if (proposals.empty()) return out;
    const bool qLegacyPair = proposals.size() == 2 && proposals[0] == 0 && proposals[1] == 90000;
    if (qLegacyPair && (current == 0 || current == 90000)) out.push_back(current);
    for (TqMoldOrient o : proposals) {
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    }
    return out;
}

bool qTryImproveDualPositionBalance(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pGateStop) {
    if (pGateStop != nullptr) *pGateStop = false;
    TqBalanceSearch s{molds, arm, spiderRadiusUm, {}, 0, 0, 0, true, -1, {}};
    s.base = gEvaluate(TqBinView{&upper.placed}, upper.weightKg, TqBinView{&lower.placed}, lower.weightKg, molds, arm,
                       spiderRadiusUm);
    if (s.base.radialOffsetMm <= 2.0 && s.base.shieldingMm <= 6.0) return false;
    s.basePenalty = gDualPenalty(s.base);
    s.bestPenalty = s.basePenalty;
    for (bool qUpperSide : {true, false}) {
        if (!qSearchSide(s, qUpperSide ? upper : lower, qUpperSide ? lower : upper, qUpperSide)) {
            if (pGateStop != nullptr) *pGateStop = true;
            return false;
        }
    }
    if (s.bestIndex < 0) return false;
    (s.qBestUpper ? upper : lower).placed[static_cast<std::size_t>(s.bestIndex)] = s.bestRect;
    return true;
}

void oRefineDualBins(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                     std::int64_t spiderRadiusUm, bool* pGateStop) {
    if (pGateStop != nullptr) *pGateStop = false;
    oRefineBin(upper, molds, arm, spiderRadiusUm);
    oRefineBin(lower, molds, arm, spiderRadiusUm);
    for (int move = 0; move < 16; ++move) {
        bool qGateStop = false;
        if (qTryImproveDualPositionBalance(upper, lower, molds, arm, spiderRadiusUm, &qGateStop)) continue;
        if (qGateStop && pGateStop != nullptr) *pGateStop = true;
        return;
    }
}

}  // namespace tqlayout
