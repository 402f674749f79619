/*
 * Generates candidate positions for one pack rect by probing it in 3D against the placed molds.
 * The contact generator slides the rect towards each placed rect from four sides and adds diagonal
 * probes for some headings; the no-fit generator probes a grid around the spider centre, keeps
 * free cells that border blocked ones and slides the best few inwards. Both work on one
 * TqShapeSearch, which latches the deadline, remembers measured footprints and records which
 * angles reported a spent budget. Every 3D check runs through qPositionFree, whose false may also
 * mean that time or budget ran out, so callers test those before using the result. Only a run that
 * was not cut short is sure to leave its candidates deduplicated and ordered.
 */
#include "layout/shape/shape_slide_candidates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "factory/mold_orientation.h"
#include "geometry/imported_angle.h"
#include "layout/evaluation/geometry_policy.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/placement_candidates.h"
#include "layout/packing/shape_gates.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

constexpr std::int64_t kSlideStepUm = 50000;
// At 50 mm a step this reaches 10 m, and the 40 steps of a centre slide reach 2 m.
constexpr int kContactSlideSteps = 200;
constexpr int kCentreSlideSteps = 40;
// Bisection stops once the free and the blocked position are at most 1 mm apart on both axes.
constexpr std::int64_t kContactResolutionUm = 1000;
constexpr std::int64_t kNoFitCellUm = 50000;
constexpr std::size_t kCentreSlideCount = 4;

// The headings 180000 and 270000 answer false here, so a mold that proposes one of them counts as
// non-quarter throughout this file.
bool qQuarterPair(TqMoldOrient angle) { return angle == 0 || angle == 90000; }

struct TqShapeSearchDims {
    TqMoldOrient angle = 0;
    // A heading without a footprint is remembered as well, so a failed measurement is not
    // repeated.
    bool qPresent = false;
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
};

// What one call of a generator knows and has met so far.
struct TqShapeSearch {
    // The references are borrowed from the generator's arguments, so a search must not outlive
    // that call.
    const TqPackRect& packRect;
    const TqMold& mold;
    const std::vector<TqFootprintRect>& placed;
    TqShapePlacementState& state;
    const std::vector<TqMold>& molds;
    const TqSearchDeadline* deadline;
    bool* deadlineHit;
    bool* budgetHit;
    // Turns on budget reports, diagonal probes and the finer ordering of contact candidates.
    bool qNonQuarter = false;
    // Once set it stays set for the rest of the call, and no further probe is made.
    bool qStopped = false;
    std::vector<TqMoldOrient> reported;
    // The footprint at each heading probed so far: an asset-backed mold's comes from scanning its
    // voxel grids, and one call probes the same few headings thousands of times.
    std::vector<TqShapeSearchDims> dims;
};

// The pack rect's footprint at the heading, false when it has none there; worked out once per
// heading and call (nothing it reads changes during one call).
bool qDimensionsAt(TqShapeSearch& s, TqMoldOrient angle, std::int64_t& wUm, std::int64_t& hUm) {
    for (const TqShapeSearchDims& known : s.dims) {
        if (known.angle != angle) continue;
        wUm = known.wUm;
        hUm = known.hUm;
        return known.qPresent;
    }
    TqShapeSearchDims found{.angle = angle};
    found.qPresent = qPackRectDimensionsAtOrientation(s.packRect, s.mold, angle, found.wUm, found.hUm);
    s.dims.push_back(found);
    wUm = found.wUm;
    hUm = found.hUm;
    return found.qPresent;
}

// Reached from the deadline check and from an evaluation that expired midway; the latch keeps the
// profile count at one for both.
void oMarkStopped(TqShapeSearch& s) {
    if (s.qStopped) return;
    s.qStopped = true;
    if (gpLayoutProfile != nullptr)
        gpLayoutProfile->geometryDeadlineSkips = gWrappingSum(gpLayoutProfile->geometryDeadlineSkips, 1);
    if (s.deadlineHit != nullptr) *s.deadlineHit = true;
}

// The deadline check every loop makes before each step; the first stop met is counted once.
bool qStop(TqShapeSearch& s) {
    if (!s.qStopped && qSearchExpired(s.deadline)) oMarkStopped(s);
    return s.qStopped;
}

// Without a ledger the number of probes is unlimited.
bool qBudgetExhausted() { return gpShapeProbeLedger != nullptr && gpShapeProbeLedger->remainingProbes <= 0; }

// Only molds with a non-quarter proposal report budget stops, once per angle and call; the
// refused probes of the others are counted by the ledger alone.
void oReportBudgetStop(TqShapeSearch& s, TqMoldOrient angle) {
    if (!s.qNonQuarter || s.qStopped || !qBudgetExhausted()) return;
    if (std::find(s.reported.begin(), s.reported.end(), angle) != s.reported.end()) return;
    // The dereference relies on the test above, since the budget counts as spent only when a
    // ledger exists.
    TqShapeProbeLedger& ledger = *gpShapeProbeLedger;
    ledger.budgetStops = gWrappingSum(ledger.budgetStops, 1);
    std::int32_t& count = ledger.budgetStopsByOrientation[angle];
    count = gWrappingSum(count, 1);
    s.reported.push_back(angle);
    if (s.budgetHit != nullptr) *s.budgetHit = true;
}

// Used when a generator ends early, so that the angles it will not reach are reported as well.
void oReportBudgetStopsFrom(TqShapeSearch& s, const std::vector<TqMoldOrient>& angles, std::size_t first) {
    for (std::size_t k = first; k < angles.size(); ++k) oReportBudgetStop(s, angles[k]);
}

// A heading of the mold with its footprint there, measured once per heading: measuring an
// asset-backed mold reads every cell of its grids, far more work than one probe.
struct TqSlidePose {
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    TqMoldOrient angle = 0;
};

// One 3D probe of the mold at (x, y) in the pose against the placed molds.
bool qPositionFree(TqShapeSearch& s, std::int64_t xUm, std::int64_t yUm, const TqSlidePose& pose) {
    // False means blocked, out of time or refused by the ledger. A caller that takes it for
    // blocked must check the stop flag and the budget before it keeps anything based on it.
    if (qStop(s)) return false;
    // The deadline is tested first, so an expired search takes no probe from the ledger. The probe
    // is charged before the evaluation, whatever its result.
    if (gpShapeProbeLedger != nullptr && !qTakeShapeProbe(*gpShapeProbeLedger, pose.angle)) return false;
    const TqFootprintRect footprint{s.packRect.moldIndex, xUm, yUm, pose.wUm, pose.hUm, pose.angle, s.packRect.qCircle};
    TqGeometryEvaluation evaluation;
    evaluation.qProfiling = gpLayoutProfile != nullptr;
    const bool qFree = s.state.qCandidateFeasible(footprint, s.placed, s.molds, evaluation);
    if (gpLayoutProfile != nullptr) oAccumulateTqGeometryEvaluationProfile(*gpLayoutProfile, evaluation);
    if (evaluation.qDeadlineExpired) {
        oMarkStopped(s);
        return false;
    }
    // An answer that arrives after the deadline is discarded, even if the position was free.
    if (qStop(s)) return false;
    return qFree;
}

// Moves from a free start in whole steps until blocked, then bisects the last step down to the
// contact resolution and appends the last free position.
void oSlide(TqShapeSearch& s, std::vector<TqPlacedCand>& out, std::int64_t x, std::int64_t y, std::int64_t dx,
            std::int64_t dy, int stepLimit, const TqSlidePose& pose) {
    if (qStop(s)) return;
    if (qBudgetExhausted()) {
        oReportBudgetStop(s, pose.angle);
        return;
    }
    // A blocked start ends the slide after one probe: there is no free position from which to
    // approach the contact.
    if (!qPositionFree(s, x, y, pose)) return;
    bool qBlocked = false;
    for (int step = 0; step < stepLimit; ++step) {
        if (qStop(s)) return;
        if (qBudgetExhausted()) {
            oReportBudgetStop(s, pose.angle);
            return;
        }
        // The next position is tested before moving, so (x, y) stays a position that was found
        // free.
        if (!qPositionFree(s, x + dx, y + dy, pose)) {
            qBlocked = true;
            break;
        }
        x += dx;
        y += dy;
    }
    // A slide that meets nothing within its limit has found no contact and adds no candidate.
    if (!qBlocked) return;
    // From here (x, y) is free and the blocked pair is one step further; each round moves one of
    // the two to the midpoint and keeps that relation.
    std::int64_t blockedX = x + dx;
    std::int64_t blockedY = y + dy;
    // A 50000 step shrinks to 25000, 12500, 6250, 3125, about 1562 and about 781, so six probes
    // settle it. A gap above 1000 puts the midpoint strictly between the two ends, so the loop
    // ends.
    while (std::llabs(blockedX - x) > kContactResolutionUm || std::llabs(blockedY - y) > kContactResolutionUm) {
        if (qStop(s) || qBudgetExhausted()) break;
        const std::int64_t midX = (x + blockedX) / 2;
        const std::int64_t midY = (y + blockedY) / 2;
        if (qPositionFree(s, midX, midY, pose)) {
            x = midX;
            y = midY;
        } else {
            blockedX = midX;
            blockedY = midY;
        }
    }
    // Budget must be left after the slide. This drops a slide whose blocked answer was really a
    // refused probe, and also one whose last probe used up the budget.
    if (!s.qStopped && !qBudgetExhausted()) {
        out.push_back({x, y, pose.wUm, pose.hUm, pose.angle, 0.0, s.packRect.qCircle});
    } else if (!qStop(s)) {
        oReportBudgetStop(s, pose.angle);
    }
}

// Distances from the placed rect centres: Chebyshev or Manhattan, the nearest one; the largest
// value when nothing is placed.
std::int64_t gNearestPlacedDistance(const TqPlacedCand& c, const std::vector<TqFootprintRect>& placed,
                                    bool qChebyshev) {
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const TqFootprintRect& p : placed) {
        const std::int64_t ax = std::llabs(c.xUm - p.xUm);
        const std::int64_t ay = std::llabs(c.yUm - p.yUm);
        // For offsets of 3000 and 4000 the Chebyshev distance is 4000 and the Manhattan distance
        // 7000.
        best = std::min(best, qChebyshev ? std::max(ax, ay) : ax + ay);
    }
    return best;
}

struct TqOrderedCand {
    std::int32_t rank = 0;
    std::int64_t distance = 0;
    TqPlacedCand cand;
};

// Stable order by proposal rank (when the heading is preferred), then nearest placed distance;
// with `qTieBreak` also by angle, x and y.
void oOrderCands(std::vector<TqPlacedCand>& cands, const std::vector<TqFootprintRect>& placed,
                 const std::vector<TqMoldOrient>& proposals, bool qPrefersHeading, bool qChebyshev, bool qTieBreak) {
    const TqMoldProposalOrientationSet set{proposals};
    std::vector<TqOrderedCand> keyed;
    keyed.reserve(cands.size());
    for (const TqPlacedCand& c : cands) {
        // Without a preferred heading all ranks are 0, so the distance decides first.
        keyed.push_back({qPrefersHeading ? gTqMoldProposalOrientationRank(set, c.angleMilliDeg) : 0,
                         gNearestPlacedDistance(c, placed, qChebyshev), c});
    }
    // Stability matters when the tie-break is off: candidates at equal distance then keep the
    // order in which they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [qTieBreak](const TqOrderedCand& a, const TqOrderedCand& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.distance != b.distance) return a.distance < b.distance;
        if (!qTieBreak) return false;
        if (a.cand.angleMilliDeg != b.cand.angleMilliDeg) return a.cand.angleMilliDeg < b.cand.angleMilliDeg;
        if (a.cand.xUm != b.cand.xUm) return a.cand.xUm < b.cand.xUm;
        return a.cand.yUm < b.cand.yUm;
    });
    for (std::size_t k = 0; k < keyed.size(); ++k) cands[k] = keyed[k].cand;
}

// |min x|, |max x|, |min z|, |max z| of the occupied cells in micrometres, positive ones only,
// ascending without repeats.
std::vector<std::int64_t> gDiagonalDistancesUm(const TqMold& mold, TqMoldOrient angle) {
    std::vector<std::int64_t> distances;
    const zarncli::TqGeometryVoxelGrid* grid = nullptr;
    std::int32_t residual = 0;
    // The residual turn is fetched but not needed, because a quarter turn only swaps or negates
    // the extents and leaves their absolute values the same.
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold) || !qTqMoldShapeSamplingGrid(mold, angle, grid, residual))
        return distances;
    const zarncli::TqGeometryExtents extents = zarncli::gTqGeometryEffectiveExtents(*grid);
    if (!extents.qOccupied) return distances;
    // Extents of -300, 300, -100 and 200 mm give 100000, 200000 and 300000, the two 300s merging
    // into one.
    for (const double mm : {extents.minX, extents.maxX, extents.minZ, extents.maxZ}) {
        const std::int64_t um = gRoundUm(std::fabs(mm) * 1000.0);
        if (um > 0) distances.push_back(um);
    }
    std::sort(distances.begin(), distances.end());
    distances.erase(std::unique(distances.begin(), distances.end()), distances.end());
    return distances;
}

bool qNonQuarterProposals(const std::vector<TqMoldOrient>& proposals) {
    return std::any_of(proposals.begin(), proposals.end(), [](TqMoldOrient a) { return !qQuarterPair(a); });
}

void oClearFlags(bool* deadlineHit, bool* budgetHit) {
    if (deadlineHit != nullptr) *deadlineHit = false;
    if (budgetHit != nullptr) *budgetHit = false;
}

// The checks made before each start or probe of the contact slide; false ends the generator,
// after reporting the angle and every later one when the budget ran dry.
bool qContactGoOn(TqShapeSearch& s, const std::vector<TqMoldOrient>& proposals, std::size_t angleIndex) {
    // The deadline comes before the budget, so a search that ran out of both reports no budget
    // stop.
    if (qStop(s)) return false;
    if (!qBudgetExhausted()) return true;
    oReportBudgetStopsFrom(s, proposals, angleIndex);
    return false;
}

// The axis slides beside one placed rect at one angle; false ends the generator.
bool qPushAxisSlides(TqShapeSearch& s, std::vector<TqPlacedCand>& out, const TqFootprintRect& p,
                     const std::vector<TqMoldOrient>& proposals, std::size_t angleIndex, const TqSlidePose& pose,
                     std::int64_t clearanceUm, std::int64_t spacingUm) {
    // Centre distance at which the two rectangles are exactly the clearance apart. Widths of
    // 600000 and 400000 with a clearance of 20000 give 520000.
    const std::int64_t dx = clearanceUm + (pose.wUm + p.wUm) / 2;
    const std::int64_t dy = clearanceUm + (pose.hUm + p.hUm) / 2;
    // The starts run from one side of the placed rect to the other, so corner contacts are tried
    // too. The far end +dy itself is a start only when the spacing divides 2 * dy.
    for (std::int64_t t = -dy; t <= dy; t += spacingUm) {
        if (!qContactGoOn(s, proposals, angleIndex)) return false;
        // One slide starts on the right and moves left, the other starts on the left and moves
        // right. The second loop does the same from above and below.
        oSlide(s, out, p.xUm + dx, p.yUm + t, -kSlideStepUm, 0, kContactSlideSteps, pose);
        oSlide(s, out, p.xUm - dx, p.yUm + t, kSlideStepUm, 0, kContactSlideSteps, pose);
    }
    for (std::int64_t t = -dx; t <= dx; t += spacingUm) {
        if (!qContactGoOn(s, proposals, angleIndex)) return false;
        oSlide(s, out, p.xUm + t, p.yUm + dy, 0, -kSlideStepUm, kContactSlideSteps, pose);
        oSlide(s, out, p.xUm + t, p.yUm - dy, 0, kSlideStepUm, kContactSlideSteps, pose);
    }
    return true;
}

// Diagonal probes at the occupied extents of the mold; false ends the generator.
bool qPushDiagonalProbes(TqShapeSearch& s, std::vector<TqPlacedCand>& out, const TqFootprintRect& p,
                         const std::vector<TqMoldOrient>& proposals, std::size_t angleIndex, const TqSlidePose& pose) {
    // The same distance is used on both axes, so the probes lie on the 45 degree diagonals. They
    // are single probes without a slide, at most 16 for a placed rect and angle.
    for (const std::int64_t d : gDiagonalDistancesUm(s.mold, pose.angle)) {
        for (const std::int64_t sign : {-1, 1}) {
            for (const std::int64_t y : {p.yUm - d, p.yUm + d}) {
                if (!qContactGoOn(s, proposals, angleIndex)) return false;
                const std::int64_t x = p.xUm + sign * d;
                if (qPositionFree(s, x, y, pose))
                    out.push_back({x, y, pose.wUm, pose.hUm, pose.angle, 0.0, s.packRect.qCircle});
            }
        }
    }
    return true;
}

// The no-fit map cells of one angle, row by row: 0 not judged, 1 free, 2 blocked. False when
// the deadline ended the map.
bool qFillNoFitMap(TqShapeSearch& s, std::vector<std::uint8_t>& map, std::int32_t n, std::int64_t radiusUm,
                   const TqSlidePose& pose) {
    // Placed at the origin, so that the prefilter can be asked by cell offsets from the spider
    // centre.
    const TqFootprintRect centred{s.packRect.moldIndex, 0, 0, pose.wUm, pose.hUm, pose.angle, s.packRect.qCircle};
    const TqShapeRasterPrefilter prefilter = s.state.gBuildRasterPrefilter(centred, s.molds, kNoFitCellUm, n);
    const std::int64_t side = 2 * static_cast<std::int64_t>(n) + 1;
    map.assign(static_cast<std::size_t>(side * side), 0);
    // Squared in 128 bits, so large distances in micrometres cannot overflow.
    const __int128 radiusSq = static_cast<__int128>(radiusUm) * radiusUm;
    for (std::int32_t j = -n; j <= n; ++j) {
        for (std::int32_t i = -n; i <= n; ++i) {
            if (qStop(s)) return false;
            // Returns true although the map is incomplete: the unreached cells stay 0, and the
            // border of the judged part is still used.
            if (qBudgetExhausted()) {
                oReportBudgetStop(s, pose.angle);
                return true;
            }
            const std::int64_t x = kNoFitCellUm * i;
            const std::int64_t y = kNoFitCellUm * j;
            // Cells outside the circle stay 0, which the border search counts as neither free nor
            // blocked.
            if (static_cast<__int128>(x) * x + static_cast<__int128>(y) * y > radiusSq) continue;
            // With n = 2 a row has 5 cells, so i = -1 and j = 1 land on (1 + 2) * 5 + 1 = 16.
            std::uint8_t& cell = map[static_cast<std::size_t>((j + n) * side + (i + n))];
            // A certain reject marks the cell blocked without spending a probe.
            if (prefilter.qCertainReject(i, j)) {
                cell = 2;
                if (gpShapeProbeLedger != nullptr)
                    gpShapeProbeLedger->prefilterSkips = gWrappingSum(gpShapeProbeLedger->prefilterSkips, 1);
            } else {
                cell = qPositionFree(s, x, y, pose) ? 1 : 2;
            }
        }
    }
    // Catches a stop raised while the last cell was probed, which no later loop check would see.
    return !s.qStopped;
}

// Free cells with a blocked neighbour to the left, right, above or below.
void oPushMapBorder(TqShapeSearch& s, std::vector<TqPlacedCand>& out, const std::vector<std::uint8_t>& map,
                    std::int32_t n, const TqSlidePose& pose) {
    const std::int32_t side = 2 * n + 1;
    const auto at = [&](std::int32_t col, std::int32_t row) {
        // Beyond the edge counts as not judged, so the rim of the grid alone does not make a cell
        // a border cell.
        if (col < 0 || row < 0 || col >= side || row >= side) return std::uint8_t{0};
        return map[static_cast<std::size_t>(row) * static_cast<std::size_t>(side) + static_cast<std::size_t>(col)];
    };
    for (std::int32_t row = 0; row < side; ++row) {
        for (std::int32_t col = 0; col < side; ++col) {
            if (at(col, row) != 1) continue;
            if (at(col - 1, row) == 2 || at(col + 1, row) == 2 || at(col, row - 1) == 2 || at(col, row + 1) == 2) {
                // Turns indices back into positions: with n = 2, column 1 and row 3 give (-50000,
                // 50000).
                out.push_back({kNoFitCellUm * (col - n), kNoFitCellUm * (row - n), pose.wUm, pose.hUm, pose.angle, 0.0,
                               s.packRect.qCircle});
            }
        }
    }
}

// The first few ordered map candidates slid towards the spider centre, first along x, then y.
// False when the deadline ended the slides.
bool qSlideTowardsCentre(TqShapeSearch& s, std::vector<TqPlacedCand>& out) {
    // Copied out because oSlide appends to the same vector, which may reallocate while the loop
    // runs.
    const std::vector<TqPlacedCand> best(
        out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(kCentreSlideCount, out.size())));
    for (const TqPlacedCand& c : best) {
        const TqSlidePose pose{c.wUm, c.hUm, c.angleMilliDeg};
        for (const bool qAlongX : {true, false}) {
            if (qStop(s)) return false;
            if (qBudgetExhausted()) {
                oReportBudgetStop(s, c.angleMilliDeg);
                // True although the budget is spent, so that the caller still removes repeats and
                // orders what was found.
                return true;
            }
            const std::int64_t from = qAlongX ? c.xUm : c.yUm;
            // Already on this axis, so there is no direction to slide in.
            if (from == 0) continue;
            const std::int64_t step = from > 0 ? -kSlideStepUm : kSlideStepUm;
            // Both slides start from the map candidate itself; the y slide does not continue where
            // the x slide ended. The slide does not stop at the centre and may find its contact
            // beyond it.
            oSlide(s, out, c.xUm, c.yUm, qAlongX ? step : 0, qAlongX ? 0 : step, kCentreSlideSteps, pose);
        }
    }
    return true;
}

}  // namespace

std::int64_t gContactSlideClearanceUm(const TqLayoutRuleProfile& ruleProfile) {
    // The zero keeps the result from going negative when both clearances are below it.
    return std::max<std::int64_t>(
        {ruleProfile.moldToMoldClearanceMinUm, ruleProfile.moldToMoldClearanceTargetUm, std::int64_t{0}});
}

std::int64_t gContactSlideSpacingUm(std::int64_t clearanceUm) {
    // Half the clearance, but at least one slide step: 120000 gives 60000, while 80000 would give
    // 40000 and is raised to 50000.
    return clearanceUm / 2 > kSlideStepUm ? clearanceUm / 2 : kSlideStepUm;
}

bool qTqMoldShapeSamplingGrid(const TqMold& mold, std::int32_t angleMilliDeg, const zarncli::TqGeometryVoxelGrid*& grid,
                              std::int32_t& residualMilliDeg) {
    // Reset first, so a false result caused by an unusable asset leaves a null grid and no turn.
    grid = nullptr;
    residualMilliDeg = 0;
    if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) return false;
    const zarncli::TqGeometryAsset& asset = *mold.geometryAsset;
    const auto residual = [angleMilliDeg](std::int32_t frame) {
        // Adding a full turn before the remainder keeps the result positive for a frame ahead of
        // the angle: angle 0 in a frame at 90000 gives 270000.
        return static_cast<std::int32_t>((static_cast<std::int64_t>(angleMilliDeg) + 360000 - frame) % 360000);
    };
    if (const zarncli::TqGeometryOrientation* row = zarncli::gTqGeometryOrientation(asset, angleMilliDeg)) {
        grid = zarncli::gTqGeometryVoxelGrid(asset, row->refineMember);
        residualMilliDeg = residual(row->gridAngleMilliDeg);
        // An orientation row decides alone: if its grid is missing, the imported angles below are
        // not tried.
        return grid != nullptr;
    }
    const TqShapeProposalPolicy* policy = gpShapeProposalPolicy;
    // The imported angles belong to one asset, so the policy is used only when its asset id
    // matches the mold's.
    if (policy == nullptr || !qShapeProposalKindIs(*policy, TqShapeProposalKind::ImportedRadialFan) ||
        policy->pImportedAngles == nullptr || policy->assetId != mold.geometryAssetId) {
        return false;
    }
    const auto prepared = policy->pImportedAngles->gFind(asset, angleMilliDeg);
    if (prepared == nullptr || prepared->status != zarncli::TqImportedAnglePreparationStatus::Ready) return false;
    // The registry keeps its preparations for the rest of the request.
    grid = &prepared->refine.derivedGrid;
    residualMilliDeg = residual(prepared->derivedGridAngleMilliDeg);
    return true;
}

void oPushContactSlideCands(std::vector<TqPlacedCand>& out, const TqPackRect& packRect,
                            const std::vector<TqFootprintRect>& placed, TqShapePlacementState& state,
                            const std::vector<TqMold>& molds, const TqLayoutRuleProfile& ruleProfile,
                            const TqSearchDeadline* deadline, bool* deadlineHit, bool* budgetHit) {
    // Cleared before the early returns, so the flags do not keep a value from an earlier call.
    oClearFlags(deadlineHit, budgetHit);
    const std::int64_t clearance = gContactSlideClearanceUm(ruleProfile);
    const std::int64_t spacing = gContactSlideSpacingUm(clearance);
    if (!qMoldIndexValid(packRect.moldIndex, molds)) return;
    const TqMold& mold = molds[static_cast<std::size_t>(packRect.moldIndex)];
    const std::vector<TqMoldOrient> proposals = gTqMoldProposalOrientations(mold);
    const bool qPrefersHeading = qTqMoldProposalPrefersHeading(mold);
    TqShapeSearch s{
        packRect, mold, placed, state, molds, deadline, deadlineHit, budgetHit, qNonQuarterProposals(proposals),
        false,    {},   {}};

    // All axis slides run before the first diagonal probe, so they have first call on the budget.
    // The diagonal pass skips the headings 0 and 90000.
    for (const bool qDiagonal : {false, true}) {
        if (qDiagonal && !s.qNonQuarter) break;
        for (const TqFootprintRect& p : placed) {
            for (std::size_t k = 0; k < proposals.size(); ++k) {
                const TqMoldOrient a = proposals[k];
                if (qDiagonal && qQuarterPair(a)) continue;
                if (!qDiagonal && qStop(s)) return;
                TqSlidePose pose{0, 0, a};
                if (!qDimensionsAt(s, a, pose.wUm, pose.hUm)) continue;
                const bool qGoOn = qDiagonal ? qPushDiagonalProbes(s, out, p, proposals, k, pose)
                                             : qPushAxisSlides(s, out, p, proposals, k, pose, clearance, spacing);
                // Ending here leaves the candidates found so far in `out`, neither deduplicated
                // nor ordered.
                if (!qGoOn) return;
            }
        }
    }
    if (s.qStopped) return;
    oDedupeCands(out);
    // A mold with only 0 and 90000 is ordered by Manhattan distance with ties left in place. The
    // others use Chebyshev distance and the tie-break, plus the proposal rank when the heading is
    // preferred.
    oOrderCands(out, placed, proposals, s.qNonQuarter && qPrefersHeading, s.qNonQuarter, s.qNonQuarter);
}

void oPushNoFitMapCands(std::vector<TqPlacedCand>& out, const TqPackRect& packRect,
                        const std::vector<TqFootprintRect>& placed, TqShapePlacementState& state,
                        const std::vector<TqMold>& molds, std::int64_t radiusUm, const TqSearchDeadline* deadline,
                        bool* deadlineHit, bool* budgetHit) {
    oClearFlags(deadlineHit, budgetHit);
    if (radiusUm <= 0 || !qMoldIndexValid(packRect.moldIndex, molds)) return;
    const TqMold& mold = molds[static_cast<std::size_t>(packRect.moldIndex)];
    const bool qLegacyTable = !qTqMoldProposalUsesNonLegacyOrientationTable(mold);
    const std::vector<TqMoldOrient> proposals = gTqMoldProposalOrientations(mold);
    const bool qPrefersHeading = qTqMoldProposalPrefersHeading(mold);
    TqShapeSearch s{
        packRect, mold, placed, state, molds, deadline, deadlineHit, budgetHit, qNonQuarterProposals(proposals),
        false,    {},   {}};

    // Shared by all angles to reuse its memory; qFillNoFitMap resets it for each.
    std::vector<std::uint8_t> map;
    for (const TqMoldOrient a : proposals) {
        if (qStop(s)) return;
        if (qBudgetExhausted()) {
            oReportBudgetStop(s, a);
            // Continues instead of returning, so that the remaining angles are reported in their
            // turn.
            continue;
        }
        TqSlidePose pose{0, 0, a};
        if (!qDimensionsAt(s, a, pose.wUm, pose.hUm)) continue;
        // A square legacy mold turned a quarter repeats its footprint at 0.
        if (a == 90000 && qLegacyTable && packRect.wUm == packRect.hUm) continue;
        // Half the width in millimetres, hence the division by 2000.
        const double halfW = static_cast<double>(pose.wUm) / 2000.0;
        const double halfH = static_cast<double>(pose.hUm) / 2000.0;
        // A centre further out than the radius plus the half diagonal leaves the whole rectangle
        // outside the circle. A 600000 by 800000 rect has a half diagonal of 500000; with a radius
        // of 1000000 the reach is 1500000, n is 30 and the map has 61 by 61 cells.
        const std::int64_t reachUm = gRoundUm(std::sqrt(halfW * halfW + halfH * halfH) * 1000.0) + radiusUm;
        const auto n = static_cast<std::int32_t>(reachUm / kNoFitCellUm);
        if (!qFillNoFitMap(s, map, n, reachUm, pose)) return;
        oPushMapBorder(s, out, map, n, pose);
    }
    oDedupeCands(out);
    // Needed before the slides, because they take the first four candidates of this order.
    oOrderCands(out, placed, proposals, qPrefersHeading, false, false);

    if (!qSlideTowardsCentre(s, out)) return;
    // The slides appended new candidates at the end, so repeats are removed and the order is made
    // once more. After a stop this is skipped and they remain at the end.
    oDedupeCands(out);
    oOrderCands(out, placed, proposals, qPrefersHeading, false, false);
}

}  // namespace tqlayout
