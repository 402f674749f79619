/*
 * Chooses a position and orientation for one rect by pushing candidates through ever costlier
 * tests: size, envelope, clearance to the placed rects, score and, where needed, a gate. Both
 * short entry points forward to `qChooseCands`, which holds the whole decision. The traits it
 * builds first carry the orientation list; their gate flags mean nothing until `oLearnGates` has
 * run. Candidates collect in a buffer that lives as long as the thread and must be emptied at the
 * start of each generation. `out` is written only when the result is `kChooseChosen`.
 */
#include "layout/packing/candidate_choice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "foundation/micrometres.h"
#include "layout/options/layout_options.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/pack_thread_state.h"
#include "layout/packing/placement_candidates.h"
#include "layout/packing/shape_gates.h"
#include "layout/packing/stable_merge_sort.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {


// Disjoint intervals give a negative difference, which the clamp turns into 0: [0, 10] and [6, 20]
// overlap by 4, [0, 10] and [12, 20] by 0.
double gOverlapMm(double aLo, double aHi, double bLo, double bHi) {
    return std::max(std::min(aHi, bHi) - std::max(aLo, bLo), 0.0);
}

// What the chooser knows about the rect's mold for one decision. The orientations and the
// square-legacy flag size the candidates; the gate flags are needed only once a candidate
// stands, and are worked out then: asking them costs more than a copy that fits nowhere does.
struct TqChoiceTraits {
    // Guards the gate flags below. While it is false they hold defaults, not answers, so `qGated`
    // false does not yet mean ungated.
    bool qGateKnown = false;
    // Selects which gate is asked: the shape gate when set, otherwise the exact boundary gate.
    // `qGated` says whether either is needed.
    bool qUseShapeGate = false;
    bool qGated = false;
    bool qForcedGate = false;
    bool qPrefersHeading = false;
    // Unlike the gate flags, this one is settled in `gTraits`, because sizing the candidates
    // already depends on it.
    bool qSquareLegacy = false;
    TqMoldProposalOrientationSet orientations;
};

// The order counts too: angles are in thousandths of a degree, and a list of 90000 followed by 0
// does not match.
bool qLegacyPairList(const std::vector<TqMoldOrient>& list) {
    return list.size() == 2 && list[0] == 0 && list[1] == 90000;
}

// A forced angle becomes a list of one, so the later loops need no special case. It also switches
// the square-legacy rule off, so a square forced to 90000 is still tried rather than skipped as a
// repeat.
TqChoiceTraits gTraits(const TqMold& mold, const TqPackRect& rect, const TqMoldOrient* pForced) {
    TqChoiceTraits t;
    if (pForced != nullptr) {
        t.orientations.orientations = {*pForced};
    } else {
        t.orientations.orientations = gTqMoldProposalOrientations(mold);
    }
    // The proposal list decides whether the mold keeps the legacy table; it was just read.
    t.qSquareLegacy = pForced == nullptr && rect.wUm == rect.hUm && qLegacyPairList(t.orientations.orientations);
    return t;
}

// Must run before `qGated`, `qUseShapeGate`, `qForcedGate` or `qPrefersHeading` is read. One
// decision never changes `placed`, so the first answer holds for later calls.
void oLearnGates(TqChoiceTraits& t, const TqMold& mold, const std::vector<TqFootprintRect>& placed,
                 const std::vector<TqMold>& molds, const TqMoldOrient* pForced) {
    if (t.qGateKnown) return;
    t.qGateKnown = true;
    // Holds only for a forced angle that is not licensed for a mold with analytic authority;
    // without a forced angle it is false.
    const bool qExactAuthority = pForced != nullptr && !zarncli::qTqMoldOrientationLicensed(mold, *pForced) &&
                                 zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold);
    const bool qShapeRequired = qShapeCandidateGateRequired(mold);
    const bool qBoundaryRequired = qExactSpiderBoundaryCandidateGateRequired(mold);
    // The rect being placed is not in `placed` yet, so -1 leaves no index out. The balance search
    // passes the moved rect's own index here instead.
    const bool qPlacedGate = qPlacedRectsHaveShapeGate(placed, molds, -1);
    // One placed rect with a shape gate is enough to put an otherwise ungated mold through the
    // gate, since the two have to be judged together.
    t.qUseShapeGate = qShapeRequired || qExactAuthority || qPlacedGate;
    t.qGated = t.qUseShapeGate || qBoundaryRequired;
    // A mold's own shape requirement does not set this. It marks a gate asked because of the
    // forced angle or because of a placed neighbour.
    t.qForcedGate = qExactAuthority || (qPlacedGate && !qShapeRequired);
    t.qPrefersHeading = qTqMoldProposalPrefersHeading(mold);
}

// The rect's footprint size at an orientation; false skips the orientation.
bool qDimensions(const TqChoiceTraits& t, const TqPackRect& rect, const TqMold& mold, const TqMoldOrient* pForced,
                 TqMoldOrient o, std::int64_t& w, std::int64_t& h) {
    if (pForced != nullptr) return qPackRectAuthorityDimensionsAtOrientation(rect, mold, o, w, h);
    if (t.qSquareLegacy) {
        if (o % 90000 != 0) throw std::invalid_argument("axis swapping requires a quarter-turn mold angle");
        // A square covers the same footprint after a quarter turn, so 90 and 270 degrees would
        // only repeat the candidates of 0 and 180. Of the legacy pair only 0 is sized.
        if (o == 90000 || o == 270000) return false;
    }
    return qPackRectDimensionsAtOrientation(rect, mold, o, w, h);
}

// The angle and size come from the candidate, only the mold index from the rect; the score is
// dropped.
TqFootprintRect gFootprint(const TqPackRect& rect, const TqPlacedCand& c) {
    return {rect.moldIndex, c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg, c.qCircle};
}

// When the probe budget, not the deadline, left a gated decision undecided, the ledger learns
// which orientations of the later candidates went unprobed, each once.
void oRecordUnprobedOrientations(const TqCands& feasible, const std::vector<std::size_t>& order,
                                 std::size_t undecided) {
    TqShapeProbeLedger* ledger = gpShapeProbeLedger;
    if (ledger == nullptr || ledger->remainingProbes > 0 || qSearchExpired(gpShapeCandidateGateDeadline)) return;
    // Seeded with the angle of the candidate that stopped the search, so that angle is not counted
    // here. With remaining angles 0 (undecided), 90000, 0, 90000 the ledger gains a single stop,
    // for 90000.
    std::vector<TqMoldOrient> listed = {feasible[order[undecided]].angleMilliDeg};
    for (std::size_t k = undecided + 1; k < order.size(); ++k) {
        const TqMoldOrient angle = feasible[order[k]].angleMilliDeg;
        if (std::find(listed.begin(), listed.end(), angle) != listed.end()) continue;
        ++ledger->budgetStops;
        ++ledger->budgetStopsByOrientation[angle];
        listed.push_back(angle);
    }
}

}  // namespace

// Two boxes touch when opposite faces of their widened outlines lie within 0.5 mm; the contact is
// then their overlap along the other axis. With 10 mm clearance, two 100 mm squares on the same y
// with centres 110 mm apart meet at 55 mm from each centre and score 110, as the overlap is
// widened too. Round rects are measured by their boxes.
double gContactLengthMm(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed) {
    // The half clearance of the widened boxes, read once; the same sum as the half-extent primitive.
    const double halfC = gMm(gPackClearanceUm()) * 0.5;
    const auto gHalf = [halfC](std::int64_t extentUm) { return gMm(extentUm) * 0.5 + halfC; };
    const double cx = gMm(cand.xUm);
    const double cy = gMm(cand.yUm);
    const double chx = gHalf(cand.wUm);
    const double chy = gHalf(cand.hUm);
    double length = 0;
    for (const TqFootprintRect& p : placed) {
        const double px = gMm(p.xUm);
        const double py = gMm(p.yUm);
        const double phx = gHalf(p.wUm);
        const double phy = gHalf(p.hUm);
        if (std::abs((cx - chx) - (px + phx)) <= 0.5 || std::abs((cx + chx) - (px - phx)) <= 0.5) {
            length += gOverlapMm(cy - chy, cy + chy, py - phy, py + phy);
        }
        // Not an else: a candidate in a corner between neighbours earns contact on both axes. A
        // mere corner-to-corner touch passes both tests but adds at most 0.5 mm for each.
        if (std::abs((cy - chy) - (py + phy)) <= 0.5 || std::abs((cy + chy) - (py - phy)) <= 0.5) {
            length += gOverlapMm(cx - chx, cx + chx, px - phx, px + phx);
        }
    }
    return length;
}

// Folding the centre into one quadrant with the absolute values makes the farthest corner the sum
// of offset and half size. A 200 by 300 mm box centred at (200, 250) has it at (300, 400), 500 mm
// out: a 500 mm fit radius scores 90, 530 scores 60, and 600 gives -10, clamped to 0. Round rects
// use the box corner as well.
double gCircleBoundaryContactScore(const TqPlacedCand& cand, std::int64_t fitRadiusUm) {
    const double fx = std::abs(gMm(cand.xUm)) + gMm(cand.wUm) * 0.5;
    const double fy = std::abs(gMm(cand.yUm)) + gMm(cand.hUm) * 0.5;
    return std::clamp(std::sqrt(fx * fx + fy * fy) - gMm(fitRadiusUm) + 90.0, 0.0, 90.0);
}

// The sign of the distance `d` sets the character of a mode: compact pulls towards the centre, the
// others push outwards. Compact with 200 mm of contact, 100 mm from the centre and a gap of 50
// gives 110 - 100 + 4 = 14. Scores of different modes are not on one scale.
double gPlacementScore(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed, std::int64_t fitRadiusUm,
                       TqPlacementScoreMode mode) {
    const double x = gMm(cand.xUm);
    const double y = gMm(cand.yUm);
    const double d = std::sqrt(x * x + y * y);
    const double g = gNearestCenterGapMm(placed, cand);
    switch (mode) {
        case TqPlacementScoreMode::kCompact: return 0.55 * gContactLengthMm(cand, placed) - d + 0.08 * g;
        case TqPlacementScoreMode::kEdgeContact:
            return 0.75 * gCircleBoundaryContactScore(cand, fitRadiusUm) + 1.55 * gContactLengthMm(cand, placed) +
                   0.18 * d + 0.05 * g;
        // Contact earns nothing here, so distance from the centre and from the neighbours decides.
        default: return 0.9 * d + 0.6 * g;
    }
}

std::int32_t qChooseCands(TqPlacedCand& out, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                          const std::vector<TqMold>& molds, std::int64_t fitRadiusUm, const TqArmSpec& arm,
                          std::int64_t spiderRadiusUm, TqPackOrderMode mode, bool qUpper, const TqMoldOrient* pForced,
                          TqPlacedCand* pSecond) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. A
    // rect without a valid mold counts as fitting nowhere.
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return kChooseNoneFits;
    oCountPack(TqPackCounter::candidateSearchCalls);
    const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
    TqChoiceTraits t = gTraits(mold, rect, pForced);
    const std::vector<TqMoldOrient>& orientations = t.orientations.orientations;
    // Call only after `oLearnGates`, as it picks the gate from `qUseShapeGate`.
    const auto gGate = [&](const TqPlacedCand& c) {
        const TqFootprintRect footprint = gFootprint(rect, c);
        if (t.qUseShapeGate) {
            return gShapeCandidateDecision(footprint, placed, -1, qUpper, molds, arm, spiderRadiusUm, t.qForcedGate);
        }
        return gExactSpiderBoundaryCandidateDecision(footprint, qUpper, molds, arm, spiderRadiusUm);
    };
    const bool qEdgeSeed = qOrderUsesEdgeSeed(mode);

    // On an empty spider the first orientation that stands at the centre wins without scoring, so
    // the order of the proposal list is the preference. Edge-seed orders skip this and let the
    // centre compete on score.
    if (!qEdgeSeed && placed.empty()) {
        for (TqMoldOrient o : orientations) {
            std::int64_t w = 0;
            std::int64_t h = 0;
            if (!qDimensions(t, rect, mold, pForced, o, w, h)) continue;
            const TqPlacedCand centre{0, 0, w, h, o, 0.0, rect.qCircle};
            if (!qRectFeasible(centre, placed, fitRadiusUm, arm, spiderRadiusUm)) continue;
            oLearnGates(t, mold, placed, molds, pForced);
            if (t.qGated) {
                const std::int32_t decision = gGate(centre);
                // Going on would let a later orientation win over a preferred one that was never
                // judged.
                if (decision == kShapeGateUndecided) return kChooseUndecided;
                if (decision != kShapeGateAccept) continue;
            }
            out = centre;
            if (pSecond != nullptr) *pSecond = centre;
            return kChooseChosen;
        }
    }

    // One buffer per thread keeps its capacity from decision to decision.
    thread_local TqCands cands;
    // The buffer still holds the previous decision's candidates. Since it is shared by all calls
    // on the thread, a nested call of the chooser would empty it under the outer one.
    cands.clear();
    // Every candidate of an orientation has that orientation's size, and the envelope test only
    // gets harder away from the centre: a size that misses the envelope at the centre leaves
    // none of its candidates standing. Such sizes are not generated, unless the profile counts
    // the envelope rejects. A copy that fits nowhere then costs one test per orientation, which
    // matters where many such copies are asked in turn.
    const bool qSkipOutsizes = !qPackCounting();
    for (TqMoldOrient o : orientations) {
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (!qDimensions(t, rect, mold, pForced, o, w, h)) continue;
        if (qSkipOutsizes && !qRectWithinPackEnvelope(0, 0, w, h, fitRadiusUm, arm, spiderRadiusUm, rect.qCircle)) {
            continue;
        }
        if (qEdgeSeed || !placed.empty()) {
            gPushCircleEdgeCands(cands, w, h, o, fitRadiusUm, arm, spiderRadiusUm, rect.qCircle);
            gPushInnerRingCands(cands, w, h, o, fitRadiusUm, arm, spiderRadiusUm, rect.qCircle);
        }
        for (const TqFootprintRect& p : placed) {
            gPushSideTouchCands(cands, p, w, h, o);
            gPushCornerTouchCands(cands, p, w, h, o);
            if (rect.qCircle && p.qCircle) gPushCircleTouchCands(cands, p, w, o);
        }
        if (qOrderUsesPairCornerCands(mode)) gPushPairCornerCands(cands, placed, w, h, o);
        if (qOrderUsesCircleDoubleContactCands(mode) && rect.qCircle) {
            gPushCircleDoubleContactCands(cands, placed, w, o, fitRadiusUm);
        }
        // Edge-seed orders passed over the centre shortcut, so the centre joins the list here as
        // an ordinary candidate.
        if (qEdgeSeed && placed.empty()) cands.push_back({0, 0, w, h, o, 0.0, false});
    }
    // The side and corner generators are not told whether the rect is round, and the centre above
    // is pushed as not round. The flag has to be right before the filter, and it later travels
    // into the footprint the gate sees.
    for (TqPlacedCand& c : cands) c.qCircle = rect.qCircle;
    // Has to come before the scans below: their `qRectFeasibleKnownEnvelope` takes the envelope as
    // already checked and looks only at the placed rects.
    oFilterEnvelopeCands(cands, fitRadiusUm, arm, spiderRadiusUm);
    oDedupeCands(cands);
    oCountPack(TqPackCounter::candidateCount, static_cast<std::int64_t>(cands.size()));
    // Past the work cap the decision is left open, exactly as a gate at its deadline leaves it.
    if (qCountLayoutWorkToCap(cands.size())) return kChooseUndecided;
    // Without a candidate, gated or not, nothing is chosen.
    if (cands.empty()) return kChooseNoneFits;
    oLearnGates(t, mold, placed, molds, pForced);
    const TqPlacementScoreMode scoreMode = gPlacementScoreMode(mode);
    // Unless the mold prefers a heading every candidate has rank 0 and the score alone decides.
    // Otherwise a lower rank beats any score.
    const auto gRank = [&](const TqPlacedCand& c) {
        return t.qPrefersHeading ? gTqMoldProposalOrientationRank(t.orientations, c.angleMilliDeg) : 0;
    };

    if (!t.qGated) {
        bool qFound = false;
        auto bestRank = static_cast<std::int32_t>(orientations.size());
        for (TqPlacedCand c : cands) {
            if (!qRectFeasibleKnownEnvelope(c, placed)) continue;
            oCountPack(TqPackCounter::candidateFeasibleCount);
            c.score = gPlacementScore(c, placed, fitRadiusUm, scoreMode);
            const std::int32_t rank = gRank(c);
            // Must stay ahead of the update of `bestRank`. When a candidate of a better rank
            // arrives, both results have to restart from it; with `bestRank` already lowered, the
            // second would be compared with a score left over from the worse rank and might keep
            // it.
            if (pSecond != nullptr) {
                const double s2 = gPlacementScore(c, placed, fitRadiusUm, TqPlacementScoreMode::kEdgeContact);
                if (!qFound || rank < bestRank || (rank == bestRank && s2 > pSecond->score)) {
                    *pSecond = c;
                    pSecond->score = s2;
                }
            }
            // The strict comparison keeps the earliest candidate on equal scores, so the order of
            // generation breaks ties. `out.score` is read only once `qFound` is set, never as the
            // caller passed it in.
            if (!qFound || rank < bestRank || (rank == bestRank && c.score > out.score)) {
                out = c;
                bestRank = rank;
                qFound = true;
            }
        }
        return qFound ? kChooseChosen : kChooseNoneFits;
    }

    // With a gate, everything feasible is scored first, so that the gate is asked about the best
    // candidates first and no more often than needed.
    TqCands feasible;
    for (TqPlacedCand c : cands) {
        if (!qRectFeasibleKnownEnvelope(c, placed)) continue;
        oCountPack(TqPackCounter::candidateFeasibleCount);
        c.score = gPlacementScore(c, placed, fitRadiusUm, scoreMode);
        feasible.push_back(c);
    }
    std::vector<std::size_t> order(feasible.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices and leaves the candidates in place. Ranks 1, 0, 0 with scores 50, 10, 30 give
    // the order 2, 1, 0. Being stable, it breaks ties by generation order, as the ungated scan
    // does.
    oStableMergeSort(order, [&](std::size_t a, std::size_t b) {
        const std::int32_t ra = gRank(feasible[a]);
        const std::int32_t rb = gRank(feasible[b]);
        if (ra != rb) return ra < rb;
        return feasible[a].score > feasible[b].score;
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int32_t decision = gGate(feasible[order[k]]);
        if (decision == kShapeGateAccept) {
            out = feasible[order[k]];
            return kChooseChosen;
        }
        // A rejection moves on to the next candidate, but an open answer stops: accepting a later
        // one would pass over a better candidate that might have stood.
        if (decision == kShapeGateUndecided) {
            oRecordUnprobedOrientations(feasible, order, k);
            return kChooseUndecided;
        }
    }
    // Reached when the gate rejected every feasible candidate, and also when none was feasible.
    return kChooseNoneFits;
}

// The null second result spares the extra edge-contact scoring of each candidate.
std::int32_t qChooseBestCand(TqPlacedCand& out, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                             const std::vector<TqMold>& molds, std::int64_t fitRadiusUm, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm, TqPackOrderMode mode, bool qUpper,
                             const TqMoldOrient* pForced) {
    return qChooseCands(out, rect, placed, molds, fitRadiusUm, arm, spiderRadiusUm, mode, qUpper, pForced, nullptr);
}

// On a spider with placed rects, `out.score` follows the compact order's mode while `second.score`
// is an edge-contact score, so the two must not be compared. On an empty spider settled by the
// centre shortcut, both are the same candidate.
std::int32_t qChooseNativeBalanceCands(TqPlacedCand& out, TqPlacedCand& second, const TqPackRect& rect,
                                       const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                                       std::int64_t fitRadiusUm, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                                       bool qUpper) {
    return qChooseCands(out, rect, placed, molds, fitRadiusUm, arm, spiderRadiusUm, TqPackOrderMode::CompactTightness,
                        qUpper, nullptr, &second);
}

}  // namespace tqlayout
