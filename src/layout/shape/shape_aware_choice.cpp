/*
 * Finds a place for one rect by testing candidate positions in sequence and taking the first that
 * passes. qChooseShapeAwareCand builds the candidates in up to two rounds: contact slides followed
 * by sampled point contacts, then no-fit map positions if the first round was refused entirely.
 * qChooseFirstFeasibleShapeCand tests both rounds against the probe ledger, the footprint rules
 * where they apply, and the 3D check. Its answer is chosen, none or undecided; undecided means
 * that the deadline or the probe budget cut the search short, so nothing is proven about the rect.
 * Ledger and profile are reached through global pointers that may be null.
 */
#include "layout/shape/shape_aware_choice.h"

#include <algorithm>
#include <chrono>

#include "factory/mold_orientation.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/pack_thread_state.h"
#include "layout/packing/placement_candidates.h"
#include "layout/packing/shape_gates.h"
#include "layout/shape/shape_sample_points.h"
#include "layout/shape/shape_slide_candidates.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// Bounds only the sampled point contacts; slide and map candidates are not cut by it.
constexpr std::size_t kKeptSamplingCands = 4096;

// A generator's own share of its wall time is what the evaluation's timings did not grow by.
double gGeometryCheckMs(const TqLayoutProfile& profile) {
    // These are running totals of the whole profile, so a caller needs the difference between two
    // readings.
    double sum = 0.0;
    for (const TqProfileTiming timing : kGeometryEvaluationTimings) sum += profile.*timing;
    return sum;
}

// Adds the time of a candidate construction to the installed profile when it ends, also when
// it ends by an exception; with `qNetOfChecks` the geometry checks made meanwhile are left out.
class TqConstructionTimer {
public:
    // The profile pointer is taken once, so the time goes to the profile installed at the start.
    // Without a profile the timer does nothing.
    explicit TqConstructionTimer(bool qNetOfChecks) : profile_(gpLayoutProfile), qNetOfChecks_(qNetOfChecks) {
        if (profile_ == nullptr) return;
        checksAtStartMs_ = gGeometryCheckMs(*profile_);
        start_ = std::chrono::steady_clock::now();
    }
    ~TqConstructionTimer() {
        if (profile_ == nullptr) return;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
        double ms = static_cast<double>(ns.count()) / 1000000.0;
        // If 12 ms pass while the check total grows from 3 to 8 ms, 7 ms are booked. The floor at
        // zero keeps a difference in the measurements from lowering the total.
        if (qNetOfChecks_) ms = std::max(0.0, ms - (gGeometryCheckMs(*profile_) - checksAtStartMs_));
        profile_->geometryCandidateConstructionMs += ms;
    }
    // A copy would book the same span a second time when it is destroyed.
    TqConstructionTimer(const TqConstructionTimer&) = delete;
    TqConstructionTimer& operator=(const TqConstructionTimer&) = delete;

private:
    TqLayoutProfile* profile_;
    bool qNetOfChecks_;
    double checksAtStartMs_ = 0.0;
    std::chrono::steady_clock::time_point start_{};
};

// Turns an invalid index into null so that callers need only one test. The pointer refers into
// `molds` and shares its lifetime.
const TqMold* gMoldOf(std::int32_t moldIndex, const std::vector<TqMold>& molds) {
    return qMoldIndexValid(moldIndex, molds) ? &molds[static_cast<std::size_t>(moldIndex)] : nullptr;
}

// A placed rect with an invalid mold index counts as not bound, so the rectangle overlap test
// still applies to it.
bool qPlacedGeometryBound(const TqFootprintRect& p, const std::vector<TqMold>& molds) {
    const TqMold* mold = gMoldOf(p.moldIndex, molds);
    return mold != nullptr && qMoldGeometryBoundAt(*mold, p.angleMilliDeg);
}

// Centre and the eight neighbours at the clearance; the centre alone when touching is allowed.
std::vector<TqShapeSamplePoint> gContactOffsets(const TqLayoutRuleProfile& ruleProfile) {
    // A negative clearance counts as 0. The corner offsets lie farther out than the clearance
    // itself: at 5000 they are about 7071 away.
    const std::int64_t c = std::max<std::int64_t>(ruleProfile.moldToMoldClearanceMinUm, 0);
    if (c == 0) return {{0, 0}};
    return {{0, 0}, {c, 0}, {-c, 0}, {0, c}, {0, -c}, {c, c}, {c, -c}, {-c, c}, {-c, -c}};
}

// Holds rank and score computed once per candidate, so the sort does not work them out again at
// each comparison.
struct TqSamplingKey {
    std::int32_t rank = 0;
    double score = 0.0;
    TqPlacedCand cand;
};

// Expects deduplicated input. For a mold that prefers headings the orientation rank decides before
// the score; otherwise all ranks are 0 and the score leads. Of 5000 candidates the 4096 best are
// kept, and those are then tested in this order.
void oOrderAndCapSamplingCands(std::vector<TqPlacedCand>& cands, const TqMold& mold) {
    const bool qPrefersHeading = qTqMoldProposalPrefersHeading(mold);
    const TqMoldProposalOrientationSet set{gTqMoldProposalOrientations(mold)};
    std::vector<TqSamplingKey> keyed;
    keyed.reserve(cands.size());
    for (const TqPlacedCand& c : cands) {
        keyed.push_back({qPrefersHeading ? gTqMoldProposalOrientationRank(set, c.angleMilliDeg) : 0, gCandScore(c), c});
    }
    // Deduplicated candidates differ in angle or position, so the order is total.
    std::sort(keyed.begin(), keyed.end(), [](const TqSamplingKey& a, const TqSamplingKey& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.score != b.score) return a.score < b.score;
        if (a.cand.angleMilliDeg != b.cand.angleMilliDeg) return a.cand.angleMilliDeg < b.cand.angleMilliDeg;
        if (a.cand.xUm != b.cand.xUm) return a.cand.xUm < b.cand.xUm;
        return a.cand.yUm < b.cand.yUm;
    });
    const std::size_t kept = std::min(keyed.size(), kKeptSamplingCands);
    cands.resize(kept);
    for (std::size_t k = 0; k < kept; ++k) cands[k] = keyed[k].cand;
}

// Counts a budget stop for every angle of the later candidates that has not been met yet, so
// that the lane shows which orientations the budget cut off.
void oReportLaterBudgetStops(const std::vector<TqPlacedCand>& cands, std::size_t refused) {
    // The caller must have checked that a ledger is installed, and `refused` must be a valid
    // index.
    TqShapeProbeLedger& ledger = *gpShapeProbeLedger;
    // The refused candidate's own angle is listed from the start and gets no count here. If the
    // angles from it on are 0, 90000, 90000 and 45000, two stops are added, one each for 90000 and
    // 45000.
    std::vector<TqMoldOrient> listed{cands[refused].angleMilliDeg};
    for (std::size_t k = refused + 1; k < cands.size(); ++k) {
        const TqMoldOrient angle = cands[k].angleMilliDeg;
        if (std::find(listed.begin(), listed.end(), angle) != listed.end()) continue;
        listed.push_back(angle);
        ledger.budgetStops = gWrappingSum(ledger.budgetStops, 1);
        std::int32_t& count = ledger.budgetStopsByOrientation[angle];
        count = gWrappingSum(count, 1);
    }
}

// The footprint tests for a candidate whose own shape is not bound at its angle: inside the
// envelope and clear of every placed rect that is not shape-bound either (the 3D check judges
// the others).
bool qPassesRectangleTests(const TqPlacedCand& c, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                           const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    oCountPack(TqPackCounter::rectFeasibleChecks);
    if (!qRectWithinPackEnvelope(c.xUm, c.yUm, c.wUm, c.hUm, rect.fitRadiusUm, arm, spiderRadiusUm, c.qCircle)) {
        oCountPack(TqPackCounter::envelopeRejects);
        return false;
    }
    for (const TqFootprintRect& p : placed) {
        if (qPlacedGeometryBound(p, molds)) continue;
        oCountPack(TqPackCounter::overlapChecks);
        if (qRectsOverlap(p, c)) {
            oCountPack(TqPackCounter::overlapRejects);
            return false;
        }
    }
    return true;
}

// Joins the count and the return value so that every deadline exit of the choice does both.
int gShapeChoiceDeadlineSkip() {
    oCountInLayoutProfile(&TqLayoutProfile::geometryDeadlineSkips);
    return kShapeCandUndecided;
}

}  // namespace

// There are two ways to be bound: a usable asset that enables the angle, or an unlicensed angle
// backed by manual authority. A licensed angle the asset does not enable is therefore not bound
// and falls under the rectangle rules. The asset is dereferenced only after the usability test has
// passed.
bool qMoldGeometryBoundAt(const TqMold& mold, TqMoldOrient angleMilliDeg) {
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold) &&
        zarncli::qTqGeometryOrientationEnabled(*mold.geometryAsset, angleMilliDeg)) {
        return true;
    }
    return !zarncli::qTqMoldOrientationLicensed(mold, angleMilliDeg) &&
           zarncli::qTqMoldManualAngleAuthorized(mold, angleMilliDeg);
}

std::vector<TqPlacedCand> gPointContactCands(const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                                             const std::vector<TqMold>& molds, const TqLayoutRuleProfile& ruleProfile) {
    std::vector<TqPlacedCand> cands;
    const TqMold* mold = gMoldOf(rect.moldIndex, molds);
    if (mold == nullptr) return cands;
    const bool qShaped = zarncli::qTqMoldHasUsableGeometryAsset(*mold);
    const bool qPlacedShaped = std::any_of(
        placed.begin(), placed.end(), [&molds](const TqFootprintRect& p) { return qPlacedGeometryBound(p, molds); });
    // If neither this mold nor any placed one has a shape, no candidates are made, not even the
    // one at 0, 0.
    if (!qShaped && !qPlacedShaped) return cands;

    // Computed once, because the placed points do not depend on the new mold's angle. A rect
    // without a valid mold gets an empty list, which keeps the indices in step with `placed`.
    std::vector<std::vector<TqShapeSamplePoint>> placedPoints;
    placedPoints.reserve(placed.size());
    for (const TqFootprintRect& p : placed) {
        const TqMold* placedMold = gMoldOf(p.moldIndex, molds);
        placedPoints.push_back(placedMold != nullptr ? gShapeSamplePoints(*placedMold, p)
                                                     : std::vector<TqShapeSamplePoint>{});
    }
    const std::vector<TqShapeSamplePoint> offsets = gContactOffsets(ruleProfile);
    for (const TqMoldOrient a : gTqMoldProposalOrientations(*mold)) {
        // A shaped mold is sampled only at angles where its shape is bound; a mold without one may
        // use any proposed angle that yields dimensions.
        if (qShaped && !qMoldGeometryBoundAt(*mold, a)) continue;
        std::int64_t w = 0;
        std::int64_t h = 0;
        if (!qPackRectDimensionsAtOrientation(rect, *mold, a, w, h)) continue;
        // One candidate per angle at 0, 0, so an empty layout still offers a shaped mold a place.
        cands.push_back({0, 0, w, h, a, 0.0, rect.qCircle});
        // Sampled with the rect at 0, 0, so the points are offsets from its own position.
        const std::vector<TqShapeSamplePoint> own =
            gShapeSamplePoints(*mold, TqFootprintRect{rect.moldIndex, 0, 0, w, h, a, rect.qCircle});
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (const TqShapeSamplePoint& p : placedPoints[i]) {
                for (const TqShapeSamplePoint& q : own) {
                    for (const TqShapeSamplePoint& o : offsets) {
                        // Moves the mold so that its point q lands on the placed point p, shifted
                        // by o. A rect at x 100000 with p 20000, q -15000 and o 5000 gives x
                        // 140000.
                        cands.push_back({placed[i].xUm + p.xUm - q.xUm + o.xUm, placed[i].yUm + p.yUm - q.yUm + o.yUm,
                                         w, h, a, 0.0, rect.qCircle});
                    }
                }
            }
        }
    }
    // Duplicates must go before the sort, whose comparison relies on distinct candidates, and
    // before the cap, where they would take places from others.
    oDedupeCands(cands);
    oOrderAndCapSamplingCands(cands, *mold);
    return cands;
}

int qChooseFirstFeasibleShapeCand(const std::vector<TqPlacedCand>& cands, const TqPackRect& rect,
                                  const std::vector<TqMold>& molds, const TqSearchDeadline* deadline,
                                  const std::vector<TqFootprintRect>& placed, TqShapePlacementState& baseState,
                                  const TqArmSpec& arm, std::int64_t spiderRadiusUm, TqPlacedCand& out) {
    TqLayoutProfile* profile = gpLayoutProfile;
    if (profile != nullptr) {
        // Counts all candidates offered, including those an early return leaves untested.
        profile->geometryCandidateCount =
            gWrappingSum(profile->geometryCandidateCount, static_cast<std::int32_t>(cands.size()));
    }
    const TqMold* mold = gMoldOf(rect.moldIndex, molds);
    if (mold == nullptr) return kShapeCandNone;
    for (std::size_t k = 0; k < cands.size(); ++k) {
        const TqPlacedCand& c = cands[k];
        // Asked before the ledger, so an expired search does not spend another probe.
        if (qSearchExpired(deadline)) return gShapeChoiceDeadlineSkip();
        // Without a ledger there is no budget. With one, each candidate asks for a probe before
        // any test, so those the rectangle tests reject have used one too.
        if (gpShapeProbeLedger != nullptr && !qTakeShapeProbe(*gpShapeProbeLedger, c.angleMilliDeg)) {
            if (qTqMoldProposalUsesNonLegacyOrientationTable(*mold) && !qSearchExpired(deadline) &&
                gpShapeProbeLedger->remainingProbes <= 0) {
                oReportLaterBudgetStops(cands, k);
            }
            return kShapeCandUndecided;
        }
        // A bound candidate skips the rectangle tests and goes straight to the 3D check, because
        // its real shape may fit where its rectangle would not.
        if (!qMoldGeometryBoundAt(*mold, c.angleMilliDeg) &&
            !qPassesRectangleTests(c, rect, placed, molds, arm, spiderRadiusUm)) {
            // Repeated here because after the last candidate the loop does not reach its own
            // deadline test again, and the answer would be none.
            if (qSearchExpired(deadline)) return gShapeChoiceDeadlineSkip();
            continue;
        }
        TqGeometryEvaluation evaluation;
        evaluation.qProfiling = profile != nullptr;
        const TqFootprintRect footprint{rect.moldIndex, c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg, c.qCircle};
        const bool qFeasible = baseState.qCandidateFeasible(footprint, placed, molds, evaluation);
        // Booked before the verdict is used, so refused candidates show up in the profile as well.
        if (profile != nullptr) oAccumulateTqGeometryEvaluationProfile(*profile, evaluation);
        if (qFeasible) {
            // The output is written only on success; on any other outcome the caller's candidate
            // is unchanged.
            out = c;
            oCountInLayoutProfile(&TqLayoutProfile::geometryCandidateFeasibleCount);
            return kShapeCandChosen;
        }
        // A refusal under an expired deadline may come from an unfinished check, so it must not
        // count as a verdict. A feasible answer is accepted above even if time has run out
        // meanwhile.
        if (evaluation.qDeadlineExpired || qSearchExpired(deadline)) return gShapeChoiceDeadlineSkip();
    }
    return kShapeCandNone;
}

int qChooseShapeAwareCand(TqPlacedCand& cand, const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                          TqShapePlacementState& baseState, TqShapePlacementState* contactState,
                          const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                          const TqLayoutRuleProfile& ruleProfile, const TqLayoutRuleProfile& contactRuleProfile,
                          const TqSearchDeadline* deadline) {
    const TqMold* mold = gMoldOf(rect.moldIndex, molds);
    if (mold == nullptr) return kShapeCandNone;
    // A null contact state switches off the slides and, through this flag, the no-fit map round
    // too.
    const bool qSlides = contactState != nullptr && qShapeContactSlidesApply(*mold, ruleProfile);
    bool qDeadlineHit = false;
    bool qBudgetHit = false;
    std::vector<TqPlacedCand> cands;
    if (qSlides) {
        const TqConstructionTimer timer(true);
        oPushContactSlideCands(cands, rect, placed, *contactState, molds, contactRuleProfile, deadline, &qDeadlineHit,
                               &qBudgetHit);
    }
    // Slides gathered before the stop are dropped untested.
    if (qDeadlineHit || qBudgetHit) return kShapeCandUndecided;
    {
        // The inner block ends the timer before testing starts, so the choice itself is not booked
        // as construction.
        const TqConstructionTimer timer(false);
        const std::vector<TqPlacedCand> sampled = gPointContactCands(rect, placed, molds, ruleProfile);
        // Slides stay in front, so a feasible slide wins over any sampled contact.
        cands.insert(cands.end(), sampled.begin(), sampled.end());
    }
    const int outcome =
        qChooseFirstFeasibleShapeCand(cands, rect, molds, deadline, placed, baseState, arm, spiderRadiusUm, cand);
    // Only a plain none leads to the second round; chosen and undecided are final.
    if (outcome != kShapeCandNone || !qSlides) return outcome;

    // A fresh list, so the candidates refused in the first round do not cost probes again.
    std::vector<TqPlacedCand> mapCands;
    {
        const TqConstructionTimer timer(true);
        oPushNoFitMapCands(mapCands, rect, placed, *contactState, molds, gSphereRadiusUm(arm, spiderRadiusUm), deadline,
                           &qDeadlineHit, &qBudgetHit);
    }
    if (qDeadlineHit || qBudgetHit) return kShapeCandUndecided;
    return qChooseFirstFeasibleShapeCand(mapCands, rect, molds, deadline, placed, baseState, arm, spiderRadiusUm, cand);
}

}  // namespace tqlayout
