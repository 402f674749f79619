/*
 * Places molds outside the main packing run: it seeds manually positioned molds, fits leftover
 * rects into bins that already hold some, and rebalances the two spiders of a straight arm.
 * Seeding takes a rect out of the pending list and adds it to its bin as locked; the rebalancing
 * then moves only the positions behind the locked ones. All three ask the same chooser for a
 * position, and its undecided answer ends the work and is reported through the optional deadline
 * flag. That flag has to be read together with the returned bool, because false alone can also
 * mean that nothing fitted or nothing improved.
 */
#include "layout/core/deferred_placement.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "factory/mold_orientation.h"
#include "layout/options/layout_options.h"
#include "layout/packing/bin_refinement.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/dual_balance.h"
#include "layout/packing/pack_orders.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/pack_thread_state.h"

namespace tqlayout {
namespace {

// The exchange search looks at this many movable rects of each spider at most.
constexpr std::size_t kExchangeCandidateLimit = 18;
// A new move must beat the best penalty by more than this.
constexpr double kImprovementMargin = 0.5;

struct TqText {
    std::wstring_view chinese;
    std::wstring_view english;
};

// The failure messages that differ between the two spiders of a straight arm and the single
// spider of an offset arm.
struct TqSeedTexts {
    // Used when the rect is larger than its fit circle and no geometry judges the pose.
    TqText envelope;
    // Used when the chooser ran to an answer and found no position.
    TqText noCandidate;
    // Used when a position is known but the final availability test turns it down.
    TqText position;
};

constexpr TqText kNoPendingRect{L"无法从待装模具中找到指定手动移动对象。",
                                L"Could not find the manually moved mold in the pending mold list."};
constexpr TqText kOrientationAbsent{L"手动精确指定的方向未包含在模具的方向表中。",
                                    L"The exact manually selected orientation is absent from the mold's orientation "
                                    L"table."};
constexpr TqText kWeight{L"手动指定的模具会超过工作臂最大承载重量。",
                         L"The manually placed mold would exceed the arm maximum load weight."};
constexpr TqText kNoExtents{L"手动精确指定的方向没有可用的形状边界。",
                            L"The exact manually selected orientation has no usable shape extents."};
constexpr TqText kDualEnvelope{L"手动指定的模具本身就不满足当前加热室回转空间约束。",
                               L"The manually selected mold does not fit the current rotation envelope."};

constexpr TqSeedTexts kUpperTexts{
    kDualEnvelope,
    {L"无法将手动移动的模具安排到上盘。", L"Could not place the manually moved mold on the upper spider."},
    {L"手动移动后的上盘位置不可用。", L"The moved upper-spider position is not available."}};
constexpr TqSeedTexts kLowerTexts{
    kDualEnvelope,
    {L"无法将手动移动的模具安排到下盘。", L"Could not place the manually moved mold on the lower spider."},
    {L"手动移动后的下盘位置不可用。", L"The moved lower-spider position is not available."}};
constexpr TqSeedTexts kSingleTexts{
    {L"手动指定的模具本身就不满足当前 OffsetArm 空间包络约束。",
     L"The manually selected mold does not fit the current Offset Arm envelope."},
    {L"无法将手动移动的模具安排到 OffsetArm 单盘。",
     L"Could not place the manually moved mold on the Offset Arm single spider."},
    {L"手动移动后的 OffsetArm 单盘位置不可用。", L"The moved Offset Arm single-spider position is not available."}};

// Returns false in every case so that a caller can set the message and leave in one statement.
bool qFail(std::wstring& message, const TqLayoutOptions& options, TqText text) {
    message = gSolverTx(options, text.chinese, text.english);
    return false;
}

// These modes bring their own coordinates, so the chooser is not asked for them.
bool qPositionedMode(std::int32_t mode) { return mode == kTqPlacementExact || mode == kTqPlacementExactAuthorized; }

// Adds the mode that fixes the angle but leaves the position to the chooser.
bool qAngleBoundMode(std::int32_t mode) { return qPositionedMode(mode) || mode == kTqPlacementFixedAngle; }

const TqMold* gMoldAt(const std::vector<TqMold>& molds, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < molds.size() ? &molds[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

// A rect whose mold index is out of range counts as not judged, so the plain rectangle tests still
// apply to it.
bool qPlacedRectJudgedByGeometry(const TqFootprintRect& rect, const std::vector<TqMold>& molds) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    return mold != nullptr && qPoseJudgedByGeometry(*mold, rect.angleMilliDeg);
}

// Both arm kinds seed the same way once the target bin, the weight already carried and the
// texts are settled. The rect has already been taken out of the pending list.
bool qSeedIntoBin(TqPackBin& target, double carriedKg, const TqPackRect& rect, const TqPlacementConstraint& constraint,
                  const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                  std::wstring& message, const TqLayoutOptions& options, bool* pDeadlineStop,
                  const TqSeedTexts& texts) {
    const TqMold* mold = gMoldAt(molds, constraint.moldIndex);
    const TqMoldOrient angle = constraint.angleMilliDeg;
    if (qAngleBoundMode(constraint.mode)) {
        // The exact mode accepts licensed orientations only; the other two angle-bound modes also
        // take an angle authorised by hand. A missing mold fails here too, so with those modes it
        // is reported as an absent orientation.
        const bool qAllowed =
            mold != nullptr &&
            (zarncli::qTqMoldOrientationLicensed(*mold, angle) ||
             (constraint.mode != kTqPlacementExact && zarncli::qTqMoldManualAngleAuthorized(*mold, angle)));
        if (!qAllowed) return qFail(message, options, kOrientationAbsent);
    }
    if (mold == nullptr) return qFail(message, options, kNoPendingRect);
    // Without a bound angle the final pose is still unknown, so a usable geometry asset is enough
    // to put off the fit circle test. It is repeated below once the candidate has its angle.
    const bool qJudged = qAngleBoundMode(constraint.mode) ? qPoseJudgedByGeometry(*mold, angle)
                                                          : zarncli::qTqMoldHasUsableGeometryAsset(*mold);
    if (!qJudged && !qPackRectWithinFitCircle(rect)) return qFail(message, options, texts.envelope);
    // The carried weight is the caller's figure for the whole arm, which for two spiders is the
    // sum of both bins and not just the target's share.
    if (!qWithinArmWeightCap(arm, carriedKg, rect.massKg)) return qFail(message, options, kWeight);

    TqPlacedCand cand;
    if (qPositionedMode(constraint.mode)) {
        cand.xUm = constraint.xUm;
        // The constraint's z coordinate is the y axis of the packing plane.
        cand.yUm = constraint.zUm;
        cand.angleMilliDeg = angle;
        cand.qCircle = rect.qCircle;
        // The size depends on the angle, so it is worked out again for the requested one. The
        // authorised mode goes through a separate lookup because its angle need not be a licensed
        // orientation.
        const bool qSized = constraint.mode == kTqPlacementExact
                                ? qPackRectDimensionsAtOrientation(rect, *mold, angle, cand.wUm, cand.hUm)
                                : qPackRectAuthorityDimensionsAtOrientation(rect, *mold, angle, cand.wUm, cand.hUm);
        if (!qSized) return qFail(message, options, kNoExtents);
    } else {
        const TqMoldOrient forced = angle;
        const std::int32_t outcome = qChooseBestCand(cand, rect, target.placed, molds, rect.fitRadiusUm, arm,
                                                     spiderRadiusUm, TqPackOrderMode::Tightness, target.qUpper,
                                                     constraint.mode == kTqPlacementFixedAngle ? &forced : nullptr);
        // No message is written here: an undecided chooser says nothing about the mold, so only
        // the flag tells the caller why the seed failed.
        if (outcome == kChooseUndecided) {
            if (pDeadlineStop != nullptr) *pDeadlineStop = true;
            return false;
        }
        if (outcome != kChooseChosen) return qFail(message, options, texts.noCandidate);
    }
    // The chooser may have picked an angle that geometry does not judge although the mold has an
    // asset. Such a pose has to pass the fit circle test that was skipped above.
    if (!qPoseJudgedByGeometry(*mold, cand.angleMilliDeg) && !qPackRectWithinFitCircle(rect)) {
        return qFail(message, options, texts.envelope);
    }
    // Runs for given and chosen positions alike, so both meet the same test before the rect is
    // locked.
    if (!qSeedPositionAvailable(cand, rect, target.placed, molds, arm, spiderRadiusUm)) {
        return qFail(message, options, texts.position);
    }
    oAddLockedPlacedRect(target, rect, cand);
    return true;
}

// Asks the chooser for one bin; nullopt on an undecided answer.
std::optional<std::optional<TqPlacedCand>> gAskBin(const TqPackRect& rect, const std::vector<TqFootprintRect>& placed,
                                                   const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                                   std::int64_t spiderRadiusUm, TqPackOrderMode mode, bool qUpper) {
    TqPlacedCand cand;
    // The two optional layers keep three answers apart: an empty outer value means undecided, an
    // empty inner value means the bin has no room, and a full inner value holds the candidate.
    // Callers must test the outer layer before they look into the inner one.
    const std::int32_t outcome =
        qChooseBestCand(cand, rect, placed, molds, rect.fitRadiusUm, arm, spiderRadiusUm, mode, qUpper, nullptr);
    if (outcome == kChooseUndecided) return std::nullopt;
    if (outcome == kChooseChosen) return std::optional<TqPlacedCand>(cand);
    return std::optional<TqPlacedCand>();
}

bool qUsablePackRect(const TqPackRect& rect) { return rect.wUm > 0 && rect.hUm > 0 && rect.fitRadiusUm > 0; }

// The movable positions of a bin, largest balance moment first.
std::vector<int> gMovablePositions(const TqPackBin& bin, const std::vector<TqPackRect>& packRects) {
    // Locked rects fill the front of the bin: with 2 locked of 5 placed, only positions 2, 3 and 4
    // are listed. The pack rects must run parallel to the placed ones, since one index serves
    // both. The stable sort keeps equal moments in placement order, so the scan order is
    // repeatable.
    std::vector<int> positions;
    for (int i = std::max(bin.lockedCount, 0); i < static_cast<int>(bin.placed.size()); ++i) positions.push_back(i);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return gPackRectBalanceMoment(packRects[static_cast<std::size_t>(a)]) >
               gPackRectBalanceMoment(packRects[static_cast<std::size_t>(b)]);
    });
    return positions;
}

std::vector<TqPackRect> gBinPackRects(const TqPackBin& bin, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                      std::int64_t spiderRadiusUm) {
    // Entry i belongs to placed rect i. Nothing may be skipped or reordered here, because the
    // search uses a bin position as an index into this list.
    std::vector<TqPackRect> rects;
    rects.reserve(bin.placed.size());
    for (const TqFootprintRect& placed : bin.placed) {
        rects.push_back(gPackRectFromMold(placed.moldIndex, molds, arm, spiderRadiusUm));
    }
    return rects;
}

// Records what to do, not the resulting bins, so the winner can be replayed on the real ones. A
// single move fills one position and one candidate, an exchange fills both pairs; a position left
// at -1 is unused.
struct TqAssignmentMove {
    bool qExchange = false;
    bool qFromUpper = true;  // single moves only
    int upperPos = -1;
    int lowerPos = -1;
    TqPlacedCand toUpper;  // the candidate of the rect that lands on the upper bin
    TqPlacedCand toLower;
};

// State shared by the three scans of one search. The molds and the arm are held by reference and
// must outlive it, and the rect lists describe the bins as they stood at the start, which is why
// no scan may alter the real bins.
struct TqAssignmentSearch {
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
    std::vector<TqPackRect> upperRects;
    std::vector<TqPackRect> lowerRects;
    // Starts at the penalty of the unchanged bins, so a move has to beat leaving everything in
    // place.
    double bestPenalty = 0;
    std::optional<TqAssignmentMove> best;
    bool qRepeatableAsks = false;
};

// True when the chooser's answer is a pure function of what it is asked: no counters
// installed and no mold that a gate judges (a gate may run out of time).
bool qRepeatableAsks(const std::vector<TqMold>& molds) {
    return !qPackCounting() && std::none_of(molds.begin(), molds.end(), [](const TqMold& mold) {
        return zarncli::qTqMoldHasUsableGeometryAsset(mold);
    });
}

// The chooser's answers for one unchanged bin, by the asked rect's mold. A bin's pack rects
// are built from their molds alone, so rects of one mold are asked the same question; where
// asking is repeatable the first answer serves them all.
class TqAskMemo {
public:
    std::optional<std::optional<TqPlacedCand>> gAsk(const TqAssignmentSearch& search, const TqPackRect& rect,
                                                    const std::vector<TqFootprintRect>& placed, bool qUpper) {
        // The key is the mold index alone, so a memo is valid for one bin content and one side.
        // Reusing it after the bin has changed would hand out positions that may be taken.
        if (search.qRepeatableAsks) {
            for (const auto& [moldIndex, answer] : answers_) {
                if (moldIndex == rect.moldIndex) return answer;
            }
        }
        const auto asked =
            gAskBin(rect, placed, search.molds, search.arm, search.spiderRadiusUm, TqPackOrderMode::Tightness, qUpper);
        // An answer of no room is stored as well, so a second rect of the same mold is turned down
        // without another call. Undecided is not stored, since it is no answer about the bin.
        if (search.qRepeatableAsks && asked) answers_.emplace_back(rect.moldIndex, *asked);
        return asked;
    }

private:
    std::vector<std::pair<std::int32_t, std::optional<TqPlacedCand>>> answers_;
};

void oConsider(TqAssignmentSearch& search, const TqPackBin& upper, const TqPackBin& lower,
               const TqAssignmentMove& move) {
    const double penalty = gDualStatePenalty(upper, lower, search.molds, search.arm, search.spiderRadiusUm);
    // With a best penalty of 10.0 a state at 9.5 is refused and one at 9.4 accepted; the next must
    // then be below 8.9. A slightly better move seen later can thus lose to an earlier one, so the
    // scan order matters, and tiny gains do not cause moves.
    if (penalty + kImprovementMargin < search.bestPenalty) {
        search.bestPenalty = penalty;
        search.best = move;
    }
}

// Single moves out of one bin; false on a deadline stop.
bool qScanDualMoves(TqAssignmentSearch& search, const TqPackBin& upper, const TqPackBin& lower, bool qFromUpper) {
    const TqPackBin& source = qFromUpper ? upper : lower;
    const TqPackBin& target = qFromUpper ? lower : upper;
    const std::vector<TqPackRect>& sourceRects = qFromUpper ? search.upperRects : search.lowerRects;
    // One memo serves the whole scan because the target stays unchanged; each trial works on
    // copies.
    TqAskMemo toTarget;
    for (int pos : gMovablePositions(source, sourceRects)) {
        if (qPackDeadlinePassed()) return false;
        const TqPackRect& rect = sourceRects[static_cast<std::size_t>(pos)];
        if (!qUsablePackRect(rect)) continue;
        const auto asked = toTarget.gAsk(search, rect, target.placed, target.qUpper);
        if (!asked) return false;
        if (!*asked) continue;
        // Each trial starts from fresh copies, so the listed positions stay valid and trials do
        // not build on one another. The weight cap is not tested again, because moving a rect
        // across leaves the sum of both bins as it was.
        TqPackBin sourceCopy = source;
        TqPackBin targetCopy = target;
        oErasePlacedRect(sourceCopy, pos, rect);
        oAddPlacedRect(targetCopy, rect, **asked);
        TqAssignmentMove move;
        move.qFromUpper = qFromUpper;
        (qFromUpper ? move.upperPos : move.lowerPos) = pos;
        (qFromUpper ? move.toLower : move.toUpper) = **asked;
        // The penalty takes the upper bin first, so the copies are put back in that order
        // whichever way the rect moved.
        oConsider(search, qFromUpper ? sourceCopy : targetCopy, qFromUpper ? targetCopy : sourceCopy, move);
    }
    return true;
}

// Exchanges of one upper and one lower rect; false on a deadline stop.
bool qScanDualExchanges(TqAssignmentSearch& search, const TqPackBin& upper, const TqPackBin& lower) {
    std::vector<int> ups = gMovablePositions(upper, search.upperRects);
    std::vector<int> lows = gMovablePositions(lower, search.lowerRects);
    // An exchange needs a movable rect on both sides. Having none is a finished scan, not a stop,
    // hence true.
    if (upper.placed.empty() || lower.placed.empty() || ups.empty() || lows.empty()) return true;
    // The lists are sorted by moment, so the cut keeps the rects with the largest: 25 movable
    // rects become 18, while 5 stay 5.
    ups.resize(std::min(ups.size(), kExchangeCandidateLimit));
    lows.resize(std::min(lows.size(), kExchangeCandidateLimit));
    // The upper bin without u is the same for every l, the lower bin without l the same for
    // every u: one memo per removed rect.
    std::vector<TqAskMemo> toLowerWithout(lows.size());
    for (int u : ups) {
        const TqPackRect& upRect = search.upperRects[static_cast<std::size_t>(u)];
        if (!qUsablePackRect(upRect)) continue;
        TqAskMemo toUpperWithout;
        for (std::size_t k = 0; k < lows.size(); ++k) {
            // Up to 18 × 18 exchanges, each with two chooser calls and a penalty: one search
            // can run far past a deadline, so it is polled per exchange.
            if (qPackDeadlinePassed()) return false;
            const int l = lows[k];
            const TqPackRect& lowRect = search.lowerRects[static_cast<std::size_t>(l)];
            if (!qUsablePackRect(lowRect)) continue;
            TqPackBin upperCopy = upper;
            TqPackBin lowerCopy = lower;
            // Both rects leave before either bin is asked, so each can take the space that the
            // other one frees.
            oErasePlacedRect(upperCopy, u, upRect);
            oErasePlacedRect(lowerCopy, l, lowRect);
            const auto toUpper = toUpperWithout.gAsk(search, lowRect, upperCopy.placed, true);
            if (!toUpper) return false;
            if (!*toUpper) continue;
            // The memo is picked by k, the place in the shortened list, and not by l, the position
            // in the bin. It lasts across the outer loop because the lower bin without this rect
            // is the same for each upper rect.
            const auto toLower = toLowerWithout[k].gAsk(search, upRect, lowerCopy.placed, false);
            if (!toLower) return false;
            if (!*toLower) continue;
            oAddPlacedRect(upperCopy, lowRect, **toUpper);
            oAddPlacedRect(lowerCopy, upRect, **toLower);
            oConsider(search, upperCopy, lowerCopy, {true, true, u, l, **toUpper, **toLower});
        }
    }
    return true;
}

}  // namespace

bool qPackRectWithinFitCircle(const TqPackRect& rect) {
    // The radius is in micrometres and the half diagonal in millimetres: 250000 becomes 250.0, so
    // 250.0 fits and 250.1 does not. The tiny allowance absorbs rounding in the floating-point
    // values, and a radius below 1 never fits.
    return rect.fitRadiusUm >= 1 && rect.halfDiagMm <= static_cast<double>(rect.fitRadiusUm) / 1000.0 + 1e-9;
}

bool qExtractPackRectForMold(std::vector<TqPackRect>& rects, int moldIndex, TqPackRect& out) {
    // Takes the first match only and keeps the order of the rest, so of several rects with the
    // same mold index the others stay pending. The output is left alone when nothing matches.
    const auto it =
        std::find_if(rects.begin(), rects.end(), [&](const TqPackRect& rect) { return rect.moldIndex == moldIndex; });
    if (it == rects.end()) return false;
    out = *it;
    rects.erase(it);
    return true;
}

bool qPoseJudgedByGeometry(const TqMold& mold, TqMoldOrient angle) {
    // The usable-asset test comes first because the asset is dereferenced in the second one.
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold) &&
        zarncli::qTqGeometryOrientationEnabled(*mold.geometryAsset, angle)) {
        return true;
    }
    // An angle that is authorised by hand but not licensed counts as judged by geometry even when
    // the first test failed.
    return !zarncli::qTqMoldOrientationLicensed(mold, angle) && zarncli::qTqMoldManualAngleAuthorized(mold, angle);
}

bool qSeedPositionAvailable(const TqPlacedCand& cand, const TqPackRect& rect,
                            const std::vector<TqFootprintRect>& placed, const std::vector<TqMold>& molds,
                            const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    // The rectangle tests below do not apply to a pose that geometry judges, so it passes here at
    // once.
    if (mold != nullptr && qPoseJudgedByGeometry(*mold, cand.angleMilliDeg)) return true;
    const bool qAnyJudged = std::any_of(placed.begin(), placed.end(), [&](const TqFootprintRect& other) {
        return qPlacedRectJudgedByGeometry(other, molds);
    });
    // With plain rectangles all around, the ordinary feasibility test covers both the envelope and
    // the overlaps.
    if (!qAnyJudged) return qRectFeasible(cand, placed, rect.fitRadiusUm, arm, spiderRadiusUm);
    // The mixed case repeats that test by hand, so it also has to keep the counters itself.
    oCountPack(TqPackCounter::rectFeasibleChecks);
    if (!qRectWithinPackEnvelope(cand.xUm, cand.yUm, cand.wUm, cand.hUm, rect.fitRadiusUm, arm, spiderRadiusUm,
                                 cand.qCircle)) {
        oCountPack(TqPackCounter::envelopeRejects);
        return false;
    }
    for (const TqFootprintRect& other : placed) {
        // Only neighbours that are plain rectangles are compared; the bounding rectangle of a
        // geometry-judged neighbour does not rule the position out.
        if (qPlacedRectJudgedByGeometry(other, molds)) continue;
        oCountPack(TqPackCounter::overlapChecks);
        if (qRectsOverlap(other, cand)) {
            oCountPack(TqPackCounter::overlapRejects);
            return false;
        }
    }
    return true;
}

bool qSeedPlacementConstraint(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& pending,
                              const TqPlacementConstraint& constraint, const std::vector<TqMold>& molds,
                              const TqArmSpec& arm, std::int64_t spiderRadiusUm, std::wstring& message,
                              const TqLayoutOptions& options, bool* pDeadlineStop) {
    if (pDeadlineStop != nullptr) *pDeadlineStop = false;
    TqPackRect rect;
    // The rect leaves the pending list before any other check, and a later failure does not put it
    // back.
    if (!qExtractPackRectForMold(pending, constraint.moldIndex, rect)) return qFail(message, options, kNoPendingRect);
    TqPackBin& target = constraint.upper ? upper : lower;
    return qSeedIntoBin(target, upper.weightKg + lower.weightKg, rect, constraint, molds, arm, spiderRadiusUm, message,
                        options, pDeadlineStop, constraint.upper ? kUpperTexts : kLowerTexts);
}

bool qSeedPlacementConstraintSingle(TqPackBin& bin, std::vector<TqPackRect>& pending,
                                    const TqPlacementConstraint& constraint, const std::vector<TqMold>& molds,
                                    const TqArmSpec& arm, std::int64_t spiderRadiusUm, std::wstring& message,
                                    const TqLayoutOptions& options, bool* pDeadlineStop) {
    if (pDeadlineStop != nullptr) *pDeadlineStop = false;
    // Tested before the rect is extracted, so this refusal leaves the pending list untouched.
    if (!constraint.upper) {
        return qFail(message, options,
                     {L"OffsetArm 单盘模盘不支持把模具指定到下盘。",
                      L"Offset Arm single-spider mode does not support assigning a mold to the lower spider."});
    }
    TqPackRect rect;
    if (!qExtractPackRectForMold(pending, constraint.moldIndex, rect)) return qFail(message, options, kNoPendingRect);
    // The single bin carries the upper flag, so every chooser call asks as for the upper spider.
    return qSeedIntoBin(bin, bin.weightKg, rect, constraint, molds, arm, spiderRadiusUm, message, options,
                        pDeadlineStop, kSingleTexts);
}

bool qTryPlaceDeferredRects(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& rects,
                            const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                            TqPackOrderMode mode, bool* pDeadlineStop) {
    if (pDeadlineStop != nullptr) *pDeadlineStop = false;
    if (rects.empty()) return false;
    // Sorts the caller's own list, so its order changes even if nothing is placed.
    oSortPackRects(rects, mode);
    bool qPlaced = false;
    std::size_t i = 0;
    while (i < rects.size()) {
        TqPackRect& rect = rects[i];
        if (!qPackRectWithinFitCircle(rect)) {
            ++i;
            continue;
        }
        // A blocked rect does not end the pass, because a lighter one further down may still fit
        // under the cap. The flag records that weight, not space, held it back.
        if (!qWithinArmWeightCap(arm, upper.weightKg + lower.weightKg, rect.massKg)) {
            rect.qWeightBlocked = true;
            ++i;
            continue;
        }
        // Clears a mark left by an earlier pass, so a rect that now fails for lack of room is not
        // reported as too heavy.
        rect.qWeightBlocked = false;
        const auto up = gAskBin(rect, upper.placed, molds, arm, spiderRadiusUm, mode, true);
        // The lower bin is not asked once the upper answer is undecided.
        const auto low = up ? gAskBin(rect, lower.placed, molds, arm, spiderRadiusUm, mode, false) : std::nullopt;
        if (!up || !low) {
            if (pDeadlineStop != nullptr) *pDeadlineStop = true;
            // Rects placed before the stop stay placed and are already out of the list, so true
            // can come together with a set flag.
            return qPlaced;
        }
        if (!*up && !*low) {
            ++i;
            continue;
        }
        bool qToUpper = up->has_value();
        if (*up && *low) {
            // When both bins have room the higher score wins, and a tie goes to the upper one.
            qToUpper = gDualPlacementScore(upper, lower, true, rect, **up, molds, arm, spiderRadiusUm) >=
                       gDualPlacementScore(upper, lower, false, rect, **low, molds, arm, spiderRadiusUm);
        }
        oAddPlacedRect(qToUpper ? upper : lower, rect, qToUpper ? **up : **low);
        // The index is not advanced, because the erase slides the next rect into this place. The
        // reference taken above is no longer valid for this rect from here on.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
        qPlaced = true;
    }
    return qPlaced;
}

bool qTryPlaceDeferredRectsSingle(TqPackBin& bin, std::vector<TqPackRect>& rects, const std::vector<TqMold>& molds,
                                  const TqArmSpec& arm, std::int64_t spiderRadiusUm, TqPackOrderMode mode,
                                  const TqLayoutOptions& options, bool* pDeadlineStop) {
    if (pDeadlineStop != nullptr) *pDeadlineStop = false;
    // Collects what is not placed, in the given order; unlike the two-bin pass, this one does not
    // sort.
    std::vector<TqPackRect> pending;
    bool qPlaced = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        TqPackRect& rect = rects[i];
        if (!qWithinArmWeightCap(arm, bin.weightKg, rect.massKg)) {
            rect.qWeightBlocked = true;
            pending.push_back(rect);
            continue;
        }
        rect.qWeightBlocked = false;
        const auto asked = gAskBin(rect, bin.placed, molds, arm, spiderRadiusUm, mode, bin.qUpper);
        if (!asked) {
            // Keeps the undecided rect and those behind it. If rect 0 was placed, rect 1 had no
            // room and rect 2 was undecided, a list of five ends as 1, 2, 3, 4. This exit also
            // leaves out the refinement below.
            pending.insert(pending.end(), rects.begin() + static_cast<std::ptrdiff_t>(i), rects.end());
            rects = std::move(pending);
            if (pDeadlineStop != nullptr) *pDeadlineStop = true;
            return qPlaced;
        }
        if (*asked) {
            oAddPlacedRect(bin, rect, **asked);
            qPlaced = true;
        } else {
            pending.push_back(rect);
        }
    }
    rects = std::move(pending);
    if (!qPlaced) return false;
    // Refinement is left out only when the profile asks for loading alone and nothing is left to
    // load; with rects still waiting it runs in that profile too.
    if (!(options.searchProfile.qLoadOnly && rects.empty())) oRefineBin(bin, molds, arm, spiderRadiusUm);
    return true;
}

bool qTryImproveDualAssignment(TqPackBin& upper, TqPackBin& lower, const std::vector<TqMold>& molds,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pDeadlineStop) {
    if (pDeadlineStop != nullptr) *pDeadlineStop = false;
    TqAssignmentSearch search{molds,
                              arm,
                              spiderRadiusUm,
                              gBinPackRects(upper, molds, arm, spiderRadiusUm),
                              gBinPackRects(lower, molds, arm, spiderRadiusUm),
                              gDualStatePenalty(upper, lower, molds, arm, spiderRadiusUm),
                              std::nullopt,
                              qRepeatableAsks(molds)};
    // The scans run from left to right and the first stop skips the rest. They share one best
    // move, so an exchange must beat the best single move by the margin as well.
    const bool qFinished = qScanDualMoves(search, upper, lower, true) && qScanDualMoves(search, upper, lower, false) &&
                           qScanDualExchanges(search, upper, lower);
    // A stop discards even a better move already found. The bins have not been touched yet, so the
    // caller keeps the assignment it came with.
    if (!qFinished) {
        if (pDeadlineStop != nullptr) *pDeadlineStop = true;
        return false;
    }
    if (!search.best) return false;
    // One call carries out one move at most; a further improvement needs another call, which
    // rebuilds the rect lists for the changed bins.
    const TqAssignmentMove& move = *search.best;
    if (move.qExchange) {
        const TqPackRect upRect = search.upperRects[static_cast<std::size_t>(move.upperPos)];
        const TqPackRect lowRect = search.lowerRects[static_cast<std::size_t>(move.lowerPos)];
        // Both rects are removed before either is added, as in the trial: the stored candidates
        // were found for bins without them, and the stored positions refer to the bins before any
        // change.
        oErasePlacedRect(upper, move.upperPos, upRect);
        oErasePlacedRect(lower, move.lowerPos, lowRect);
        oAddPlacedRect(upper, lowRect, move.toUpper);
        oAddPlacedRect(lower, upRect, move.toLower);
    } else if (move.qFromUpper) {
        const TqPackRect rect = search.upperRects[static_cast<std::size_t>(move.upperPos)];
        oErasePlacedRect(upper, move.upperPos, rect);
        oAddPlacedRect(lower, rect, move.toLower);
    } else {
        const TqPackRect rect = search.lowerRects[static_cast<std::size_t>(move.lowerPos)];
        oErasePlacedRect(lower, move.lowerPos, rect);
        oAddPlacedRect(upper, rect, move.toUpper);
    }
    return true;
}

}  // namespace tqlayout
