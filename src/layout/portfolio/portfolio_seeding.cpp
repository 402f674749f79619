/*
 * Turns the best layout so far into placement constraints for a further search, so that it keeps
 * what is already placed. Rects are matched one to one with the given constraints, and those left
 * over are pinned by new exact constraints, except for one free-angle rect that may stay open. The
 * same pass over the result reports whether there is work for such a search and whether it has a
 * radial need. Rect indices are shared between the helpers, so they must all work on the same
 * placed list.
 */
#include "layout/portfolio/portfolio_seeding.h"

#include <algorithm>

#include "factory/layout_geometry.h"
#include "layout/portfolio/imported_radial_fans.h"
#include "layout/portfolio/shape_search_lanes.h"

namespace tqlayout {

namespace {

// Points into the result's own lists and is valid only while those stay unchanged.
struct TqPlacedRect {
    const TqFootprintRect* rect;
    bool qUpper;
};

std::vector<TqPlacedRect> gPlacedRects(const TqLayoutResult& result) {
    std::vector<TqPlacedRect> placed;
    for (const TqFootprintRect& rect : gUpperPlacedRects(result)) placed.push_back({&rect, true});
    for (const TqFootprintRect& rect : gLowerPlacedRects(result)) placed.push_back({&rect, false});
    return placed;
}

bool qExactMode(std::int32_t mode) { return mode == kTqPlacementExact || mode == kTqPlacementExactAuthorized; }

// The constraint's z is the rect's y: both name the second axis of the spider plane. All values
// must be equal, without tolerance.
bool qSamePlace(const TqPlacementConstraint& constraint, const TqPlacedRect& placed) {
    return constraint.moldIndex == placed.rect->moldIndex && constraint.upper == placed.qUpper &&
           constraint.angleMilliDeg == placed.rect->angleMilliDeg && constraint.xUm == placed.rect->xUm &&
           constraint.zUm == placed.rect->yUm;
}

// The first unused exact constraint that the rect fulfils, marked used; -1 when none.
int giClaimExactConstraint(const std::vector<TqPlacementConstraint>& constraints, std::vector<bool>& used,
                           const TqPlacedRect& placed) {
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        if (!used[i] && qExactMode(constraints[i].mode) && qSamePlace(constraints[i], placed)) {
            used[i] = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first unused looser constraint of the rect's mold and spider that the rect fulfils: any
// angle for a free one, the same angle otherwise.
int giClaimLooseConstraint(const std::vector<TqPlacementConstraint>& constraints, std::vector<bool>& used,
                           const TqPlacedRect& placed) {
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const TqPlacementConstraint& c = constraints[i];
        // The position is not compared, so a loose constraint accounts for a rect of its mold
        // wherever it lies on that spider.
        if (used[i] || qExactMode(c.mode) || c.moldIndex != placed.rect->moldIndex || c.upper != placed.qUpper) {
            continue;
        }
        if (c.mode == 0 || c.mode == kTqPlacementFree || c.angleMilliDeg == placed.rect->angleMilliDeg) {
            used[i] = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The free-angle rect to leave open: the last one of a feasible layout, else the one nearest
// the spider centre. -1 when no rect qualifies.
int giRectToFree(const std::vector<TqPlacedRect>& placed, const std::vector<TqMold>& molds,
                 const std::vector<TqPlacementConstraint>& constraints, bool qFeasible) {
    std::vector<bool> used(constraints.size(), false);
    int chosen = -1;
    long double nearest = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const TqFootprintRect& rect = *placed[i].rect;
        if (!qValidMold(rect.moldIndex, molds)) continue;
        if (giClaimExactConstraint(constraints, used, placed[i]) >= 0) continue;
        if (!qFreeAngleMold(molds[rect.moldIndex])) continue;
        // Converting before multiplying keeps the squares out of integer arithmetic, where large
        // coordinates could overflow.
        const long double distance =
            static_cast<long double>(rect.xUm) * rect.xUm + static_cast<long double>(rect.yUm) * rect.yUm;
        // In a feasible layout every qualifying rect overwrites the choice, which leaves the last.
        // Otherwise the strict comparison keeps the earlier of two equally near ones: (300, 400)
        // with 250000 beats (0, 600) with 360000.
        if (qFeasible || chosen < 0 || distance < nearest) {
            chosen = static_cast<int>(i);
            nearest = distance;
        }
    }
    return chosen;
}

}  // namespace

TqExpansionSeed gExpansionSeed(const TqLayoutResult* pBest, const std::vector<TqMold>& molds,
                               const std::vector<int>& quantities,
                               const std::vector<TqPlacementConstraint>& constraints, bool qFreeManualConstraint,
                               bool qRadialWork) {
    TqExpansionSeed seed;
    seed.constraints = constraints;
    // The given constraints go back unchanged and the other fields keep their defaults.
    if (qFreeManualConstraint || pBest == nullptr) return seed;
    const TqLayoutResult& best = *pBest;
    const bool qUsable = qGoodGeometricStanding(best) && (best.feasible || !best.unplacedRectIndexes.empty());
    const std::vector<TqPlacedRect> placed = gPlacedRects(best);

    // The two lists may differ in length; only molds that have a quantity are examined.
    const std::size_t moldCount = std::min(molds.size(), quantities.size());
    std::vector<std::int64_t> placedCopies(molds.size(), 0);
    for (const TqPlacedRect& p : placed) {
        if (qValidMold(p.rect->moldIndex, molds)) ++placedCopies[p.rect->moldIndex];
    }
    bool qUnplacedFreeAngle = false;
    for (std::size_t i = 0; i < moldCount; ++i) {
        // A negative quantity counts as zero. With three requested and two placed, one copy is
        // still open.
        if (!qFreeAngleMold(molds[i]) || placedCopies[i] >= std::max(quantities[i], 0)) continue;
        qUnplacedFreeAngle = true;
        // Set before the usability test, so a radial need is reported even when the layout itself
        // cannot serve as a seed.
        if (qRadialWork && molds[i].footprintXUm != molds[i].footprintZUm) seed.qRadialNeed = true;
    }
    if (!qUsable) return seed;

    const int freed = giRectToFree(placed, molds, constraints, best.feasible);
    seed.qWorkFound = qUnplacedFreeAngle || freed >= 0;
    // Starts afresh, because giRectToFree marked its own list. Exact constraints are claimed
    // before loose ones, so a rect does not use up a loose constraint while an exact one fits it.
    std::vector<bool> used(constraints.size(), false);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const TqFootprintRect& rect = *placed[i].rect;
        if (!qValidMold(rect.moldIndex, molds)) continue;
        if (giClaimExactConstraint(constraints, used, placed[i]) >= 0) continue;
        if (giClaimLooseConstraint(constraints, used, placed[i]) >= 0) continue;
        if (static_cast<int>(i) == freed) continue;
        TqPlacementConstraint exact;
        exact.moldIndex = rect.moldIndex;
        exact.copyHandle = -1;
        exact.angleMilliDeg = rect.angleMilliDeg;
        exact.upper = placed[i].qUpper;
        exact.xUm = rect.xUm;
        exact.zUm = rect.yUm;
        exact.mode = kTqPlacementExact;
        // Appended to the seed's copy only; the claims keep reading the original list, whose
        // length `used` matches.
        seed.constraints.push_back(exact);
    }
    // Exact constraints move to the front and the order within each group stays: free, exact A,
    // exact B becomes exact A, exact B, free.
    std::stable_partition(seed.constraints.begin(), seed.constraints.end(),
                          [](const TqPlacementConstraint& c) { return qExactMode(c.mode); });
    return seed;
}

}  // namespace tqlayout
