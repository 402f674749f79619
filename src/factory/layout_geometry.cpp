#include "factory/layout_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>

#include "foundation/int128.h"
#include "foundation/micrometres.h"

namespace {

constexpr double kToleranceMm = 1e-6;

// x² + y² as the clearance measure forms it: one fused multiply-add over the rounded y².
double gSquareSum(double x, double y) { return std::fma(x, x, y * y); }

// x² + y² with every product rounded, as the containment and overlap tests form it.
double gPlainSquareSum(double x, double y) { return x * x + y * y; }

// A floor that never leaves the 64-bit range, so a wild double cannot make the cast undefined.
std::int64_t gFloorToInt64(double value) {
    const double f = std::floor(value);
    if (std::isnan(f)) return 0;
    if (f <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    if (f >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(f);
}

bool qOffsetArm(const TqArmSpec& arm) { return arm.armType == TqArmType::OffsetArm; }

// The offset-arm envelope at the spider radius, so that the sphere contains the spider.
TqOffsetArmGeometry gSpiderEnvelope(const TqArmSpec& arm) {
    const double spiderRadiusMm = std::max(static_cast<double>(arm.gSpiderDiameterUm()) / 1000.0 * 0.5, 0.0);
    return arm.gOffsetArmGeometry(spiderRadiusMm);
}

const TqMold* gMoldAt(const std::vector<TqMold>& molds, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= molds.size()) return nullptr;
    return &molds[static_cast<std::size_t>(index)];
}

// The horizontal circle of a sphere of radius r at height h, cut down to whole micrometres.
double gStraightSectionRadiusMm(double r, double h) {
    const double section = std::sqrt(std::max(r * r - h * h, 0.0));
    return static_cast<double>(gFloorToInt64((section + 1e-9) * 1000.0)) / 1000.0;
}

bool qCornersWithin(const TqFootprintRect& rect, double radiusMm) {
    const double x = gMm(rect.xUm);
    const double y = gMm(rect.yUm);
    const double hw = gMm(rect.wUm) / 2.0;
    const double hh = gMm(rect.hUm) / 2.0;
    const double limit = radiusMm * radiusMm + kToleranceMm;
    for (double cx : {x - hw, x + hw}) {
        for (double cy : {y - hh, y + hh}) {
            if (gPlainSquareSum(cx, cy) > limit) return false;
        }
    }
    return true;
}

bool qRectWithinStraightSection(const TqFootprintRect& rect, double sphereRadiusMm, double h) {
    const double r = gStraightSectionRadiusMm(sphereRadiusMm, h);
    if (r <= 0) return false;
    if (rect.qCircle) {
        const double d = std::sqrt(gPlainSquareSum(gMm(rect.xUm), gMm(rect.yUm))) + gMm(rect.wUm) / 2.0;
        return !(d * d > r * r + kToleranceMm);
    }
    return qCornersWithin(rect, r);
}

bool qRectWithinOffsetSection(const TqFootprintRect& rect, const TqOffsetArmGeometry& g, double h) {
    if (rect.qCircle) {
        // A height outside the envelope has no section at all; without this the reach test would
        // compare against the "outside" radius of -1 and pass a small circle.
        const double s = g.gSectionRadiusMm(h);
        if (!(s > 0)) return false;
        const double d = std::sqrt(gPlainSquareSum(gMm(rect.xUm), gMm(rect.yUm))) + gMm(rect.wUm) / 2.0;
        return !(d * d > s * s + kToleranceMm);
    }
    const double x = gMm(rect.xUm);
    const double y = gMm(rect.yUm);
    const double hw = gMm(rect.wUm) / 2.0;
    const double hh = gMm(rect.hUm) / 2.0;
    for (double cx : {x - hw, x + hw}) {
        for (double cy : {y - hh, y + hh}) {
            if (!g.qPointWithinEnvelope(cx, cy, h)) return false;
        }
    }
    return true;
}

}  // namespace

bool qHasDualPlacedRects(const TqLayoutResult& result) {
    return !result.upperPlacedRects.empty() || !result.lowerPlacedRects.empty();
}

const std::vector<TqFootprintRect>& gUpperPlacedRects(const TqLayoutResult& result) {
    return qHasDualPlacedRects(result) ? result.upperPlacedRects : result.placedRects;
}

const std::vector<TqFootprintRect>& gLowerPlacedRects(const TqLayoutResult& result) {
    return qHasDualPlacedRects(result) ? result.lowerPlacedRects : gEmptyPlacedRects();
}

const std::vector<TqFootprintRect>& gEmptyPlacedRects() {
    static const std::vector<TqFootprintRect> kEmpty;
    return kEmpty;
}

int gPlaced3dCount(const TqLayoutResult& result) {
    if (qHasDualPlacedRects(result)) {
        return static_cast<int>(result.upperPlacedRects.size() + result.lowerPlacedRects.size());
    }
    return static_cast<int>(result.placedRects.size());
}

void oSyncDualPlacedRects(TqLayoutResult& result) {
    if (result.upperPlacedRects.empty() && result.lowerPlacedRects.empty()) {
        result.upperPlacedRects = result.placedRects;
    }
    std::vector<TqFootprintRect> all = result.upperPlacedRects;
    all.insert(all.end(), result.lowerPlacedRects.begin(), result.lowerPlacedRects.end());
    result.placedRects = std::move(all);
}

void oAccumulateLoadedCounts(const TqLayoutResult& result, std::vector<std::int32_t>& counts) {
    const auto add = [&counts](const std::vector<TqFootprintRect>& rects) {
        for (const TqFootprintRect& rect : rects) {
            if (rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < counts.size()) {
                ++counts[static_cast<std::size_t>(rect.moldIndex)];
            }
        }
    };
    if (qHasDualPlacedRects(result)) {
        add(result.upperPlacedRects);
        add(result.lowerPlacedRects);
    } else {
        add(result.placedRects);
    }
}

double gPlacedRectWeightKg(const std::vector<TqMold>& molds, const TqFootprintRect& rect) {
    const TqMold* mold = gMoldAt(molds, rect.moldIndex);
    return mold == nullptr ? 0.0 : std::max(mold->weightKg, 0.0);
}

double gVisualHeightMm(const std::vector<TqMold>& molds, int index) {
    const TqMold* mold = gMoldAt(molds, index);
    if (mold == nullptr || mold->heightUm <= 0) return 260.0;
    return gMm(mold->heightUm);
}

double gFeasibilityHeightMm(const std::vector<TqMold>& molds, int index) {
    const TqMold* mold = gMoldAt(molds, index);
    return mold == nullptr ? 0.0 : std::max(gMm(mold->heightUm), 0.0);
}

double gSpiderMountHMm(bool upper, const TqArmSpec& arm, double gapMm) {
    if (qOffsetArm(arm)) return gSpiderEnvelope(arm).spiderWorldHMm;
    return upper ? gapMm / 2.0 : -gapMm / 2.0;
}

double gSpiderPlateBackHMm(bool upper, const TqArmSpec& arm, double gapMm, double plateMm) {
    const double mount = gSpiderMountHMm(upper, arm, gapMm);
    return (upper || qOffsetArm(arm)) ? mount - plateMm : mount + plateMm;
}

void oMoldHRangeMm(bool upper, const TqArmSpec& arm, double gapMm, double heightMm, double& low, double& high) {
    double base = 0;
    if (qOffsetArm(arm)) {
        base = gSpiderEnvelope(arm).spiderWorldHMm + gMm(std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0));
    } else {
        base = upper ? gapMm / 2.0 : -gapMm / 2.0;
    }
    const double far = (upper || qOffsetArm(arm)) ? base + heightMm : base - heightMm;
    low = std::min(base, far);
    high = std::max(base, far);
}

double gMoldCenterHMm(bool upper, const TqArmSpec& arm, double gapMm, double heightMm) {
    double low = 0;
    double high = 0;
    oMoldHRangeMm(upper, arm, gapMm, heightMm, low, high);
    return (low + high) / 2.0;
}

bool qRectInsideCircle(const TqFootprintRect& rect, std::int64_t radiusUm) {
    const double r = gMm(radiusUm);
    if (rect.qCircle) {
        const double d = std::sqrt(gPlainSquareSum(gMm(rect.xUm), gMm(rect.yUm))) + gMm(rect.wUm) / 2.0;
        return d * d <= r * r + kToleranceMm;
    }
    return qCornersWithin(rect, r);
}

bool qRectsOverlap(const TqFootprintRect& a, const TqFootprintRect& b) {
    if (a.qCircle && b.qCircle) {
        const double reach = (gMm(a.wUm) + gMm(b.wUm)) / 2.0;
        const double dx = gMm(a.xUm) - gMm(b.xUm);
        const double dy = gMm(a.yUm) - gMm(b.yUm);
        return gPlainSquareSum(dx, dy) < reach * reach;
    }
    if (!a.qCircle && !b.qCircle) {
        using zarncli::TqInt128;
        const auto gAbs = [](TqInt128 v) { return v < 0 ? -v : v; };
        const TqInt128 dx = gAbs(TqInt128{a.xUm} - b.xUm);
        const TqInt128 dy = gAbs(TqInt128{a.yUm} - b.yUm);
        return 2 * dx < TqInt128{a.wUm} + b.wUm && 2 * dy < TqInt128{a.hUm} + b.hUm;
    }
    const TqFootprintRect& circle = a.qCircle ? a : b;
    const TqFootprintRect& rect = a.qCircle ? b : a;
    const double px = std::max(std::fabs(gMm(circle.xUm) - gMm(rect.xUm)) - gMm(rect.wUm) / 2.0, 0.0);
    const double py = std::max(std::fabs(gMm(circle.yUm) - gMm(rect.yUm)) - gMm(rect.hUm) / 2.0, 0.0);
    const double radius = gMm(circle.wUm) / 2.0;
    return gPlainSquareSum(px, py) < radius * radius;
}

bool qRectWithinEnvelope3d(const TqFootprintRect& rect, bool upper, double lowMm, double highMm, const TqArmSpec& arm,
                           double sphereRadiusMm) {
    if (!(sphereRadiusMm > 0)) return true;  // no envelope known
    if (qOffsetArm(arm)) {
        if (!upper) return false;  // an offset arm has no lower spider
        const TqOffsetArmGeometry g = gSpiderEnvelope(arm);
        return qRectWithinOffsetSection(rect, g, lowMm) && qRectWithinOffsetSection(rect, g, highMm);
    }
    return qRectWithinStraightSection(rect, sphereRadiusMm, lowMm) &&
           qRectWithinStraightSection(rect, sphereRadiusMm, highMm);
}

bool qRectInvadesCenterGap(const TqFootprintRect& rect, bool upper, double gapMm, const std::vector<TqMold>& molds) {
    if (!(gapMm > 0)) return false;
    const double height = gFeasibilityHeightMm(molds, rect.moldIndex);
    const double a = upper ? gapMm / 2.0 : -gapMm / 2.0;
    const double b = upper ? a + height : a - height;
    return std::max(a, b) > kToleranceMm - gapMm / 2.0 && std::min(a, b) < gapMm / 2.0 - kToleranceMm;
}

TqClearanceShape gClearanceShape(const TqFootprintRect& rect) {
    return {gMm(rect.xUm), gMm(rect.yUm), gMm(rect.wUm), gMm(rect.hUm), rect.qCircle};
}

std::int64_t gPairClearanceUm(const TqClearanceShape& a, const TqClearanceShape& b) {
    double c = 0;
    if (a.qCircle && b.qCircle) {
        const double dx = a.xMm - b.xMm;
        const double dy = a.yMm - b.yMm;
        c = std::sqrt(gSquareSum(dx, dy)) - (a.wMm + b.wMm) / 2.0;
    } else if (!a.qCircle && !b.qCircle) {
        const double dx = a.xMm - b.xMm;
        const double dy = a.yMm - b.yMm;
        // The larger axis gap: rectangles apart on one axis are apart by that axis's gap.
        c = std::max(std::fabs(dx) - (a.wMm + b.wMm) / 2.0, std::fabs(dy) - (a.hMm + b.hMm) / 2.0);
    } else {
        const TqClearanceShape& circle = a.qCircle ? a : b;
        const TqClearanceShape& rect = a.qCircle ? b : a;
        const double px = std::max(std::fabs(circle.xMm - rect.xMm) - rect.wMm / 2.0, 0.0);
        const double py = std::max(std::fabs(circle.yMm - rect.yMm) - rect.hMm / 2.0, 0.0);
        c = std::sqrt(gSquareSum(px, py)) - circle.wMm / 2.0;
    }
    return gFloorToInt64((c + 1e-9) * 1000.0);
}

std::int64_t gPairClearanceUm(const TqFootprintRect& a, const TqFootprintRect& b) {
    return gPairClearanceUm(gClearanceShape(a), gClearanceShape(b));
}

std::int64_t gLowestPairClearanceUm(const TqClearanceShape& a, const TqClearanceShape& b) {
    // The measure with every distance (an axis gap's |dx|, a centre distance, the nearest point's
    // offset) at zero, its least value, formed by the measure's own operations: each rounds a
    // value no larger than the measure rounds there, and rounding keeps that order.
    double c = 0;
    if (a.qCircle && b.qCircle) {
        c = 0.0 - (a.wMm + b.wMm) / 2.0;
    } else if (!a.qCircle && !b.qCircle) {
        c = std::max(0.0 - (a.wMm + b.wMm) / 2.0, 0.0 - (a.hMm + b.hMm) / 2.0);
    } else {
        c = 0.0 - (a.qCircle ? a : b).wMm / 2.0;
    }
    return gFloorToInt64((c + 1e-9) * 1000.0);
}

namespace {

// The footprints a sweep takes part: the listed ones, or every one.
std::vector<std::size_t> gMembers(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members) {
    if (members != nullptr) return *members;
    std::vector<std::size_t> order(rects.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
}

// The largest sizes of the rectangles and of the round footprints among the spans from one
// position of the sweep to its end: no footprint there measures below the lowest clearance of
// these sizes against the footprint being swept.
struct TqLargestSizes {
    TqClearanceShape rect{0, 0, -std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), false};
    TqClearanceShape circle{0, 0, -std::numeric_limits<double>::infinity(), 0, true};
    bool qRects = false;
    bool qCircles = false;

    void oTake(const TqClearanceShape& shape) {
        TqClearanceShape& largest = shape.qCircle ? circle : rect;
        largest.wMm = std::max(largest.wMm, shape.wMm);
        if (!shape.qCircle) largest.hMm = std::max(largest.hMm, shape.hMm);
        (shape.qCircle ? qCircles : qRects) = true;
    }
    std::int64_t gLowestClearanceAgainstUm(const TqClearanceShape& a) const {
        std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
        if (qRects) lowest = std::min(lowest, gLowestPairClearanceUm(a, rect));
        if (qCircles) lowest = std::min(lowest, gLowestPairClearanceUm(a, circle));
        return lowest;
    }
};

// The sweep behind oVisitClosePairs, with the limit and the visit inlined for the callers in this
// file that judge every pair of a crowded layout.
template <class TLimit, class TVisit>
void oSweepClosePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                      const TLimit& limitUm, const TVisit& visit) {
    using zarncli::TqInt128;
    std::vector<std::size_t> order = gMembers(rects, members);
    if (order.size() < 2) return;
    // Sweep along the axis on which the centres spread furthest, so that a row or a column of
    // footprints is not swept across.
    std::int64_t minX = std::numeric_limits<std::int64_t>::max();
    std::int64_t maxX = std::numeric_limits<std::int64_t>::min();
    std::int64_t minY = minX;
    std::int64_t maxY = maxX;
    for (const std::size_t i : order) {
        minX = std::min(minX, rects[i].xUm);
        maxX = std::max(maxX, rects[i].xUm);
        minY = std::min(minY, rects[i].yUm);
        maxY = std::max(maxY, rects[i].yUm);
    }
    const bool qAlongX = TqInt128{maxX} - minX >= TqInt128{maxY} - minY;
    // Each footprint's extents on the two axes in half micrometres: every clearance measure of
    // a pair (axis gaps of two rectangles, centre distance of round ones, nearest point of a
    // rectangle to a round one) is at least the larger of the gaps between these extents. A
    // round footprint's extent is its diameter on either axis.
    struct TqSpan {
        TqInt128 lo;  // on the sweep axis
        TqInt128 hi;
        TqInt128 crossLo;  // on the other axis
        TqInt128 crossHi;
        std::size_t index;
    };
    std::vector<TqSpan> spans;
    spans.reserve(order.size());
    for (const std::size_t i : order) {
        const TqFootprintRect& r = rects[i];
        const TqInt128 x = 2 * TqInt128{r.xUm};
        const TqInt128 y = 2 * TqInt128{r.yUm};
        const TqInt128 w = r.wUm;
        const TqInt128 h = r.qCircle ? r.wUm : r.hUm;
        spans.push_back(qAlongX ? TqSpan{x - w, x + w, y - h, y + h, i} : TqSpan{y - h, y + h, x - w, x + w, i});
    }
    std::sort(spans.begin(), spans.end(),
              [](const TqSpan& a, const TqSpan& b) { return a.lo != b.lo ? a.lo < b.lo : a.index < b.index; });
    const std::size_t n = spans.size();
    // Per position of the sweep: the footprint's sizes; once a footprint's lowest clearance can
    // reach the limit, also the largest sizes from there on and the next position whose
    // footprint differs in size (a lowest clearance depends on the two sizes alone, so a run of
    // one size is passed over whole).
    std::vector<TqClearanceShape> sizes(n);
    TqLargestSizes smallest;  // the smallest sizes of each kind, as the largest of their negations
    for (std::size_t at = 0; at < n; ++at) {
        const TqFootprintRect& r = rects[spans[at].index];
        sizes[at] = {0, 0, gMm(r.wUm), r.qCircle ? 0 : gMm(r.hUm), r.qCircle};
        smallest.oTake({0, 0, -sizes[at].wMm, -sizes[at].hMm, r.qCircle});
    }
    std::vector<TqLargestSizes> largestFrom;
    std::vector<std::size_t> nextSize;
    const auto oPrepareRuns = [&] {
        largestFrom.resize(n);
        nextSize.resize(n);
        for (std::size_t at = n; at-- > 0;) {
            if (at + 1 < n) largestFrom[at] = largestFrom[at + 1];
            largestFrom[at].oTake(sizes[at]);
            const bool qSameAsNext = at + 1 < n && sizes[at + 1].wMm == sizes[at].wMm &&
                                     sizes[at + 1].hMm == sizes[at].hMm && sizes[at + 1].qCircle == sizes[at].qCircle;
            nextSize[at] = qSameAsNext ? nextSize[at + 1] : at + 1;
        }
    };
    // The clearance is measured in floating point and floored to micrometres; a pair whose gap
    // exceeds the limit by this margin cannot measure below it.
    constexpr std::int64_t kMarginUm = 1000;
    for (std::size_t a = 0; a < n; ++a) {
        const TqSpan& p = spans[a];
        // No pair of this footprint has a lowest clearance above that against the smallest sizes.
        std::int64_t highestLowestUm = std::numeric_limits<std::int64_t>::min();
        for (const bool qCircle : {false, true}) {
            if (!(qCircle ? smallest.qCircles : smallest.qRects)) continue;
            const TqClearanceShape& negated = qCircle ? smallest.circle : smallest.rect;
            highestLowestUm = std::max(
                highestLowestUm, gLowestPairClearanceUm(sizes[a], {0, 0, -negated.wMm, -negated.hMm, qCircle}));
        }
        for (std::size_t b = a + 1; b < n;) {
            const std::int64_t limit = limitUm();
            const TqInt128 reach = 2 * (TqInt128{limit} + kMarginUm);
            const TqSpan& q = spans[b];
            // Later spans start no earlier, so once one starts beyond the reach, all do.
            if (q.lo - p.hi > reach) break;
            if (q.crossLo - p.crossHi > reach || p.crossLo - q.crossHi > reach) {
                ++b;
                continue;
            }
            if (highestLowestUm >= limit && gLowestPairClearanceUm(sizes[a], sizes[b]) >= limit) {
                // No footprint of this size can go below the limit: once none of any size left
                // can, this footprint's sweep ends; else the run of this size is passed over.
                if (largestFrom.empty()) oPrepareRuns();
                if (largestFrom[b].gLowestClearanceAgainstUm(sizes[a]) >= limit) break;
                b = nextSize[b];
                continue;
            }
            visit(std::min(p.index, q.index), std::max(p.index, q.index));
            ++b;
        }
    }
}

std::vector<TqClearanceShape> gClearanceShapes(const std::vector<TqFootprintRect>& rects) {
    std::vector<TqClearanceShape> shapes;
    shapes.reserve(rects.size());
    for (const TqFootprintRect& rect : rects) shapes.push_back(gClearanceShape(rect));
    return shapes;
}

// oSweepClosePairs over piles: footprints that stand exactly alike (one centre, size and kind)
// measure alike against every footprint, so the first of each such pile is swept for all of
// them, and its pairs are handed over with the number of footprint pairs they stand for.
template <class TLimit, class TVisit>
void oSweepAlikePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                      const TLimit& limitUm, const TVisit& visit) {
    const auto gStanding = [&rects](std::size_t i) {
        const TqFootprintRect& r = rects[i];
        return std::make_tuple(r.xUm, r.yUm, r.wUm, r.qCircle ? r.wUm : r.hUm, r.qCircle);
    };
    std::vector<std::size_t> order = gMembers(rects, members);
    std::sort(order.begin(), order.end(), [&gStanding](std::size_t a, std::size_t b) {
        return gStanding(a) != gStanding(b) ? gStanding(a) < gStanding(b) : a < b;
    });
    std::vector<std::size_t> distinct;
    std::vector<std::int64_t> copies(rects.size(), 0);
    for (std::size_t at = 0; at < order.size();) {
        std::size_t end = at + 1;
        while (end < order.size() && gStanding(order[end]) == gStanding(order[at])) ++end;
        const std::size_t first = order[at];
        const auto alike = static_cast<std::int64_t>(end - at);
        distinct.push_back(first);
        copies[first] = alike;
        if (alike > 1) visit(first, first, alike * (alike - 1) / 2);
        at = end;
    }
    oSweepClosePairs(rects, &distinct, limitUm,
                     [&](std::size_t i, std::size_t j) { visit(i, j, copies[i] * copies[j]); });
}

}  // namespace

void oVisitClosePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                      const std::function<std::int64_t()>& limitUm,
                      const std::function<void(std::size_t, std::size_t)>& visit) {
    oSweepClosePairs(rects, members, limitUm, visit);
}

void oVisitCloseAlikePairs(const std::vector<TqFootprintRect>& rects, const std::vector<std::size_t>* members,
                           const std::function<std::int64_t()>& limitUm,
                           const std::function<void(std::size_t, std::size_t, std::int64_t)>& visit) {
    oSweepAlikePairs(rects, members, limitUm, visit);
}

std::int64_t gMinimumClearanceUm(const std::vector<TqFootprintRect>& rects, std::int64_t fallback) {
    if (rects.size() < 2) return fallback;
    const std::vector<TqClearanceShape> shapes = gClearanceShapes(rects);
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    oSweepClosePairs(
        rects, nullptr, [&best] { return best; },
        [&](std::size_t i, std::size_t j) { best = std::min(best, gPairClearanceUm(shapes[i], shapes[j])); });
    return best;
}

std::int64_t gSameSpiderMinimumClearanceUm(const TqLayoutResult& result, std::int64_t fallback) {
    const std::vector<TqFootprintRect>& first = gUpperPlacedRects(result);
    const std::vector<TqFootprintRect>& second = gLowerPlacedRects(result);
    const std::int64_t a = gMinimumClearanceUm(first, fallback);
    const std::int64_t b = gMinimumClearanceUm(second, fallback);
    if (first.size() < 2) return b;
    if (second.size() >= 2) return std::min(a, b);
    return a;
}

std::int32_t gRelaxedPairCount(const std::vector<TqFootprintRect>& rects, std::int64_t thresholdUm) {
    const std::vector<TqClearanceShape> shapes = gClearanceShapes(rects);
    std::int64_t count = 0;
    oSweepAlikePairs(rects, nullptr, [thresholdUm] { return thresholdUm; },
                     [&](std::size_t i, std::size_t j, std::int64_t pairs) {
                         if (gPairClearanceUm(shapes[i], shapes[j]) < thresholdUm) count += pairs;
                     });
    return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}
