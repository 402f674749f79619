/*
 * Answers the geometric questions of packing: how far out a mold may sit on an arm, whether a
 * footprint fits its circle and clears its neighbours, and how good a position is. Coordinates
 * arrive as whole micrometres, with x and y at the footprint's centre, and are converted to
 * millimetres for the arithmetic. The fit functions turn arm and mold into a radius, the
 * feasibility tests check that radius before scanning placed rects, and the ray search finds the
 * farthest passing position on a heading. Clearance and overhang permission come from the pack
 * state rather than from parameters, so results depend on what is set there when a function is
 * called.
 */
#include "layout/packing/pack_primitives.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "foundation/micrometres.h"
#include "layout/packing/pack_thread_state.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

// Subtracted from the required distance, so footprints exactly one clearance apart do not count as
// overlapping after rounding.
constexpr double kOverlapSlackMm = 1e-9;
// Added to a squared radius, hence square millimetres: at a radius of 500 mm it allows about 1e-9
// mm of extra reach.
constexpr double kEnvelopeSlackMm2 = 1e-6;


double gClearanceMm() { return gMm(gPackClearanceUm()); }

// The sphere radius an arm's envelope has, before any mold enters: an offset arm's valid
// envelope, else the declared envelope diameter's half when larger than the spider.
std::int64_t gRawSphereRadiusUm(const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    // An offset arm whose geometry is not valid falls through to the declared diameter below.
    if (arm.armType == TqArmType::OffsetArm) {
        const TqOffsetArmGeometry g = arm.gOffsetArmGeometry(gMm(spiderRadiusUm));
        if (g.qValid()) return gRoundUm(g.sphereRadiusMm * 1000.0);
    }
    const std::int64_t d = arm.rotationEnvelopeDiameterUm;
    if (d < 1) return spiderRadiusUm;
    // A declared diameter of 1000000 with a spider radius of 400000 gives 500000; the result never
    // drops below the spider radius.
    return std::max(d / 2, spiderRadiusUm);
}

std::int64_t gSphereFitUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const std::int64_t s = gRawSphereRadiusUm(arm, spiderRadiusUm);
    if (s < 1) return spiderRadiusUm;
    const double r = gMm(s);
    const double gap = arm.qSingleSpider() ? 0.0 : gMm(std::max<std::int64_t>(arm.centerDeadHeightUm, 0));
    // The mold's top is its farthest level from the centre plane, so the sphere's cross-section
    // there limits the radius. Sphere 500 mm, gap 200 and mold height 200 put the top at 300,
    // leaving sqrt(250000 - 90000) = 400 mm.
    const double top = gap * 0.5 + gMm(std::max<std::int64_t>(mold.heightUm, 0));
    // A mold reaching the sphere's surface has no room at any radius; -1 reports that.
    if (top >= r - 1e-9) return -1;
    // Rounding down keeps the radius inside the sphere, and the tiny addition stops a root a hair
    // below a whole micrometre from losing that micrometre.
    return static_cast<std::int64_t>(std::floor((std::sqrt(std::max(r * r - top * top, 0.0)) + 1e-9) * 1000.0));
}

std::int64_t gOffsetArmFitUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const TqOffsetArmGeometry g = arm.gOffsetArmGeometry(gMm(spiderRadiusUm));
    if (g.qValid()) {
        const double base = g.spiderWorldHMm + gMm(std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0));
        const double f = g.gFitRadiusMm(base, base + gMm(std::max<std::int64_t>(mold.heightUm, 0)));
        // Written as a negation so that NaN is rejected along with zero and negative radii.
        if (!(f > 1e-6)) return -1;
        return static_cast<std::int64_t>(std::floor((f + 1e-9) * 1000.0));
    }
    // Without valid geometry the mold's height plays no part: the larger of half the envelope and
    // the spider radius applies.
    const std::int64_t d = arm.rotationEnvelopeDiameterUm;
    if (d >= 1 && spiderRadiusUm < d / 2) return d / 2;
    return spiderRadiusUm;
}

std::int64_t gOverhangClamp(std::int64_t radiusUm, std::int64_t spiderRadiusUm) {
    // Without overhang permission the spider's edge is the limit. A fit of -1 passes through the
    // minimum unchanged for a non-negative spider radius.
    return qPackOverhangAllowed() ? radiusUm : std::min(radiusUm, spiderRadiusUm);
}

// The envelope test of one footprint size against one circle, with the half sizes and the
// squared limit worked out once for searches that move the same footprint many times.
struct TqEnvelopeTest {
    double halfW;
    double halfH;
    double limitMm2;
    bool qCircle;

    TqEnvelopeTest(double w, double h, double r, bool qRound)
        : halfW(w * 0.5), halfH(h * 0.5), limitMm2(r * r + kEnvelopeSlackMm2), qCircle(qRound) {}

    bool qWithin(double x, double y) const {
        if (qCircle) {
            // A round footprint uses its width as the diameter and ignores its height; its
            // farthest rim point lies half a width beyond the centre.
            const double reach = std::sqrt(x * x + y * y) + halfW;
            return reach * reach <= limitMm2;
        }
        // Taking absolute values folds the position into one quadrant, so testing one corner
        // covers the farthest. A 60 by 80 mm footprint at the centre has its corner at (30, 40)
        // and just fits a radius of 50.
        const double cx = std::abs(x) + halfW;
        const double cy = std::abs(y) + halfH;
        return cx * cx + cy * cy <= limitMm2;
    }
};

bool qWithinEnvelopeMm(double x, double y, double w, double h, double r, bool qCircle) {
    return TqEnvelopeTest(w, h, r, qCircle).qWithin(x, y);
}

using TqMmBox = TqFootprintMm;

TqMmBox gBox(const TqFootprintRect& r) { return {gMm(r.xUm), gMm(r.yUm), gMm(r.wUm), gMm(r.hUm), r.qCircle}; }
TqMmBox gBox(const TqPlacedCand& c) { return {gMm(c.xUm), gMm(c.yUm), gMm(c.wUm), gMm(c.hUm), c.qCircle}; }

// Distance from a round box's centre to a rectangular box, 0 inside it.
double gCircleToBoxMm(const TqMmBox& k, const TqMmBox& q) {
    // Along an axis where the centre lies within the box's extent the distance is 0. For a 100 by
    // 100 mm box at the origin and a centre at (80, 90), the parts 30 and 40 give 50.
    const double dx = std::max(std::abs(k.x - q.x) - q.w * 0.5, 0.0);
    const double dy = std::max(std::abs(k.y - q.y) - q.h * 0.5, 0.0);
    return std::sqrt(dx * dx + dy * dy);
}

// `c` is the clearance in millimetres, read once by the caller.
bool qBoxesOverlap(const TqMmBox& a, const TqMmBox& b, double c) {
    if (!a.qCircle && !b.qCircle) {
        // Two rectangles conflict only when they are too close on both axes, so a full clearance
        // on one axis is enough. With widths of 100 and a clearance of 10, centres 110 apart pass.
        return std::abs(a.x - b.x) < (a.w + b.w) * 0.5 + c - kOverlapSlackMm &&
               std::abs(a.y - b.y) < (a.h + b.h) * 0.5 + c - kOverlapSlackMm;
    }
    if (a.qCircle && b.qCircle) {
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy) < (a.w + b.w) * 0.5 + c - kOverlapSlackMm;
    }
    const TqMmBox& k = a.qCircle ? a : b;
    const TqMmBox& q = a.qCircle ? b : a;
    return gCircleToBoxMm(k, q) < k.w * 0.5 + c - kOverlapSlackMm;
}

// The squared centre distance; the nearest-gap searches take one square root at the end,
// which gives the same value as the smallest root since the root is monotone.
double gCentreDistanceSquaredMm2(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    const double dx = gMm(ax - bx);
    const double dy = gMm(ay - by);
    return dx * dx + dy * dy;
}

// Overlap test against every placed rect but the one at `skip`, counting the tests made;
// `boxAt(i)` gives the i-th placed rect in millimetres.
template <class TBoxAt>
bool qClearOf(const TqMmBox& box, std::size_t count, int skip, TBoxAt boxAt) {
    const double c = gClearanceMm();
    // The work count takes the whole list up front, while overlapChecks below counts the tests
    // made before the first hit.
    oCountLayoutWork(count);
    std::int64_t checks = 0;
    bool qClear = true;
    for (std::size_t i = 0; i < count; ++i) {
        // A skip of -1 matches no index and tests the full list.
        if (static_cast<int>(i) == skip) continue;
        ++checks;
        if (qBoxesOverlap(box, boxAt(i), c)) {
            qClear = false;
            break;
        }
    }
    // One wrapping addition of the whole count lands where as many single steps would.
    oCountPack(TqPackCounter::overlapChecks, checks);
    if (!qClear) oCountPack(TqPackCounter::overlapRejects);
    return qClear;
}

bool qClearOfPlaced(const TqMmBox& box, const std::vector<TqFootprintRect>& placed, int skip) {
    return qClearOf(box, placed.size(), skip, [&](std::size_t i) { return gBox(placed[i]); });
}

bool qBoxWithin(const TqMmBox& b, std::int64_t radiusUm) {
    return qWithinEnvelopeMm(b.x, b.y, b.w, b.h, gMm(radiusUm), b.qCircle);
}

// Where the footprint's far corner (or rim) meets the circle of radius r along the ray, in
// millimetres; 0 when it does not fit at the centre. Only a starting point for the exact search.
double gRayReachEstimateMm(double cosA, double sinA, double w, double h, double r, bool qCircle) {
    if (qCircle) return std::max(r - w * 0.5, 0.0);
    // Puts the far corner at (rho·|cos| + w/2, rho·|sin| + h/2) and solves rho² + b·rho + c = 0
    // for the circle. For w = 60, h = 80, r = 85 along the x axis, b = 60 and c = -4725, so the
    // root is (150 - 60) / 2 = 45.
    const double b = std::abs(cosA) * w + std::abs(sinA) * h;
    const double c = (w * w + h * h) * 0.25 - r * r;
    const double disc = b * b - 4.0 * c;
    if (c > 0 || !(disc >= 0)) return 0.0;
    return std::max((std::sqrt(disc) - b) * 0.5, 0.0);
}

}  // namespace

double gHalfDiagMm(std::int64_t wUm, std::int64_t hUm) {
    const double a = gMm(wUm) * 0.5;
    const double b = gMm(hUm) * 0.5;
    return std::sqrt(a * a + b * b);
}

double gFootprintHalfDiagMm(std::int64_t wUm, std::int64_t hUm, bool qCircle) {
    // A circle reaches equally far in all directions, so 100 mm across gives 50, where a 100 mm
    // square gives about 70.7.
    return qCircle ? gMm(std::max(wUm, hUm)) * 0.5 : gHalfDiagMm(wUm, hUm);
}

bool qWithinArmWeightCap(const TqArmSpec& arm, double placedKg, double addedKg) {
    // Zero or a negative limit means the arm has no cap. The 0.0001 kg below absorbs rounding in
    // summed weights.
    if (arm.maxLoadWeightKg <= 0) return true;
    return placedKg + addedKg <= arm.maxLoadWeightKg + 0.0001;
}

std::int64_t gSphereRadiusUm(const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return gRawSphereRadiusUm(arm, spiderRadiusUm);
}

std::int64_t gCenterGapUm(const TqArmSpec& arm) {
    if (arm.qSingleSpider() || arm.centerDeadHeightUm < 0) return 0;
    return arm.centerDeadHeightUm;
}

double gMoldMassKg(const TqMold& mold) { return mold.weightKg; }

double gMoldCenterHMm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const double h = gMm(std::max<std::int64_t>(mold.heightUm, 0));
    if (arm.armType != TqArmType::OffsetArm) {
        const double g = gMm(std::max<std::int64_t>(arm.centerDeadHeightUm, 0));
        return g * 0.5 + h * 0.5;
    }
    const TqOffsetArmGeometry geometry = arm.gOffsetArmGeometry(gMm(spiderRadiusUm));
    return h * 0.5 + (geometry.spiderWorldHMm + gMm(std::max<std::int64_t>(arm.offsetArmRiserHeightUm, 0)));
}

std::int64_t gMoldSphereFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return gOverhangClamp(gSphereFitUm(mold, arm, spiderRadiusUm), spiderRadiusUm);
}

std::int64_t gMoldOffsetArmFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const std::int64_t fit = gOffsetArmFitUm(mold, arm, spiderRadiusUm);
    // A fit below 1 means the mold has no room and is returned as it is; only real radii are
    // clamped.
    return fit < 1 ? fit : gOverhangClamp(fit, spiderRadiusUm);
}

std::int64_t gMoldEnvelopeFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    // Leaves out the overhang clamp, unlike gMoldFitRadiusUm, so this radius may exceed the
    // spider's even when overhang is not allowed.
    return arm.armType == TqArmType::OffsetArm ? gOffsetArmFitUm(mold, arm, spiderRadiusUm)
                                               : gSphereFitUm(mold, arm, spiderRadiusUm);
}

std::int64_t gMoldFitRadiusUm(const TqMold& mold, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    return arm.armType == TqArmType::OffsetArm ? gMoldOffsetArmFitRadiusUm(mold, arm, spiderRadiusUm)
                                               : gMoldSphereFitRadiusUm(mold, arm, spiderRadiusUm);
}

std::int64_t gRectFitRadiusUm(const TqFootprintRect& rect, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                              std::int64_t spiderRadiusUm) {
    // A rect without a valid mold index falls back to the spider radius instead of reading outside
    // the list.
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return spiderRadiusUm;
    const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold)) return gMoldEnvelopeFitRadiusUm(mold, arm, spiderRadiusUm);
    return gMoldFitRadiusUm(mold, arm, spiderRadiusUm);
}

bool qRectWithinSphereEnvelope(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                               std::int64_t radiusUm, bool qCircle) {
    return qWithinEnvelopeMm(gMm(xUm), gMm(yUm), gMm(wUm), gMm(hUm), gMm(radiusUm), qCircle);
}

// The arm and spider radius are ignored here; whatever they imply must already be contained in
// radiusUm.
bool qRectWithinPackEnvelope(std::int64_t xUm, std::int64_t yUm, std::int64_t wUm, std::int64_t hUm,
                             std::int64_t radiusUm, const TqArmSpec&, std::int64_t, bool qCircle) {
    return qRectWithinSphereEnvelope(xUm, yUm, wUm, hUm, radiusUm, qCircle);
}

// Half the clearance goes to each neighbour: two 100 mm extents with a clearance of 10 give 55 +
// 55 = 110, the centre distance the overlap tests ask for.
double gClearanceHalfExtentMm(std::int64_t extentUm) { return gMm(extentUm) * 0.5 + gClearanceMm() * 0.5; }

bool qAxisOverlapWithClearance(std::int64_t offsetUm, std::int64_t aUm, std::int64_t bUm) {
    return std::abs(gMm(offsetUm)) < gMm(aUm + bUm) * 0.5 + gClearanceMm() - kOverlapSlackMm;
}

bool qRectsOverlap(const TqFootprintRect& rect, const TqPlacedCand& cand) {
    return qBoxesOverlap(gBox(rect), gBox(cand), gClearanceMm());
}

bool qRectsOverlap(const TqFootprintRect& a, const TqFootprintRect& b) {
    return qBoxesOverlap(gBox(a), gBox(b), gClearanceMm());
}

bool qRectFeasible(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed, std::int64_t fitRadiusUm,
                   const TqArmSpec&, std::int64_t) {
    oCountPack(TqPackCounter::rectFeasibleChecks);
    const TqMmBox box = gBox(cand);
    // The envelope test costs the same however many rects are placed, so it runs before the scan.
    // A rejected candidate is counted under either envelopeRejects or overlapRejects, not both.
    if (!qBoxWithin(box, fitRadiusUm)) {
        oCountPack(TqPackCounter::envelopeRejects);
        return false;
    }
    return qClearOfPlaced(box, placed, -1);
}

// The caller must already know that the candidate lies within its fit radius; only the clearance
// to placed rects is checked here.
bool qRectFeasibleKnownEnvelope(const TqPlacedCand& cand, const std::vector<TqFootprintRect>& placed) {
    oCountPack(TqPackCounter::rectFeasibleChecks);
    return qClearOfPlaced(gBox(cand), placed, -1);
}

bool qPlacedRectFeasible(const TqFootprintRect& rect, const std::vector<TqFootprintRect>& placed,
                         std::int64_t fitRadiusUm, const TqArmSpec&, std::int64_t, int ownIndex) {
    oCountPack(TqPackCounter::placedRectFeasibleChecks);
    const TqMmBox box = gBox(rect);
    if (!qBoxWithin(box, fitRadiusUm)) {
        oCountPack(TqPackCounter::envelopeRejects);
        return false;
    }
    // ownIndex is the rect's own slot in placed. Without skipping it, a rect tested where it
    // stands would collide with itself.
    return qClearOfPlaced(box, placed, ownIndex);
}

// Converting once spares repeated scans the unit conversion. Positions match those of rects, and
// the copy goes stale when a rect moves, so it must be refreshed before the next test.
std::vector<TqFootprintMm> gFootprintsMm(const std::vector<TqFootprintRect>& rects) {
    std::vector<TqFootprintMm> boxes;
    boxes.reserve(rects.size());
    for (const TqFootprintRect& r : rects) boxes.push_back(gBox(r));
    return boxes;
}

bool qPlacedRectFeasible(const TqFootprintRect& rect, const std::vector<TqFootprintMm>& placed,
                         std::int64_t fitRadiusUm, int ownIndex) {
    oCountPack(TqPackCounter::placedRectFeasibleChecks);
    const TqMmBox box = gBox(rect);
    if (!qBoxWithin(box, fitRadiusUm)) {
        oCountPack(TqPackCounter::envelopeRejects);
        return false;
    }
    return qClearOf(box, placed.size(), ownIndex, [&](std::size_t i) { return placed[i]; });
}

double gCandScore(const TqPlacedCand& cand) {
    const double x = gMm(cand.xUm);
    const double y = gMm(cand.yUm);
    const double w = gMm(cand.wUm);
    const double h = gMm(cand.hUm);
    // Squared centre distance dominates, raised slightly by footprint area, and the axis distances
    // are added in millimetres. A 100 by 100 mm candidate at (100, 0) scores 10000 · 1.01 + 100 =
    // 10200; at the centre the score is 0 for any size.
    return (x * x + y * y) * (1.0 + w * 1e-6 * h) + gMm(std::abs(cand.xUm) + std::abs(cand.yUm));
}

double gAngleRad(std::int64_t xUm, std::int64_t yUm) {
    // The centre has no heading, so it is given 0.
    if (xUm == 0 && yUm == 0) return 0.0;
    return std::atan2(static_cast<double>(yUm), static_cast<double>(xUm));
}

double gAngleDiff(double a, double b) {
    constexpr double kPi = std::numbers::pi;
    // fmod keeps the sign of its first argument, so d lies between -2π and 2π and one correction
    // brings it to the shorter way round. Angles 3 and -3 differ by 6, which folds to about 0.28.
    const double d = std::fmod(a - b, 2.0 * kPi);
    if (d < -kPi) return std::abs(d + 2.0 * kPi);
    if (d <= kPi) return std::abs(d);
    return std::abs(d - 2.0 * kPi);
}

double gCenterDistMm(const TqFootprintRect& rect) {
    const double x = gMm(rect.xUm);
    const double y = gMm(rect.yUm);
    return std::sqrt(x * x + y * y);
}

double gRectMass(const TqFootprintRect& rect, const std::vector<TqMold>& molds) {
    // A rect without a valid mold weighs nothing, so it has no pull on the centre of gravity.
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return 0.0;
    return molds[static_cast<std::size_t>(rect.moldIndex)].weightKg;
}

double gCenterOfGravityOffsetMm(const std::vector<TqFootprintRect>& rects, const std::vector<TqMold>& molds,
                                double& xMm, double& yMm) {
    double m = 0;
    double sx = 0;
    double sy = 0;
    for (const TqFootprintRect& r : rects) {
        const double mass = gRectMass(r, molds);
        m += mass;
        // fma rounds once per step; a separate multiply and add could change the last bits of the
        // sum.
        sx = std::fma(mass, gMm(r.xUm), sx);
        sy = std::fma(mass, gMm(r.yUm), sy);
    }
    // With next to no mass the division below would be meaningless, so the offset is set to zero.
    // Otherwise 2 kg at x = 100 and 1 kg at x = -50 give x = 50.
    if (rects.empty() || m <= 0.0001) {
        xMm = 0;
        yMm = 0;
        return 0;
    }
    xMm = sx / m;
    yMm = sy / m;
    return std::sqrt(xMm * xMm + yMm * yMm);
}

double gRectEdgeGapMm(const TqFootprintRect& ra, const TqFootprintRect& rb) {
    const TqMmBox a = gBox(ra);
    const TqMmBox b = gBox(rb);
    if (a.qCircle && b.qCircle) {
        const double dx = a.x - b.x;
        const double dy = a.y - b.y;
        // Touching or overlapping footprints have a gap of 0, and the pack clearance is not taken
        // off.
        return std::max(std::sqrt(dx * dx + dy * dy) - (a.w + b.w) * 0.5, 0.0);
    }
    if (!a.qCircle && !b.qCircle) {
        const double gx = std::max(std::abs(a.x - b.x) - (a.w + b.w) * 0.5, 0.0);
        const double gy = std::max(std::abs(a.y - b.y) - (a.h + b.h) * 0.5, 0.0);
        return std::sqrt(gx * gx + gy * gy);
    }
    const TqMmBox& k = a.qCircle ? a : b;
    const TqMmBox& q = a.qCircle ? b : a;
    return std::max(gCircleToBoxMm(k, q) - k.w * 0.5, 0.0);
}

// Serves both as the upper clamp of the desired gap and as the reach of the pair sweep. If the
// clamp grew without the sweep, pairs that still owe a penalty would be missed.
constexpr double kLargestCoolingGapMm = 140.0;

double gDesiredCoolingGapMm(const TqFootprintRect& a, const TqFootprintRect& b) {
    const std::int64_t smallest = std::min({a.wUm, a.hUm, b.wUm, b.hUm});
    // Takes 18 percent of the shortest side among both rects within fixed bounds: 300 mm gives 54,
    // raised to 60; 500 gives 90; 1000 gives 180, cut to 140.
    return std::clamp(gMm(smallest) * 0.18, 60.0, kLargestCoolingGapMm);
}

double gBinShieldingPenaltyMm(const std::vector<TqFootprintRect>& rects) {
    // The edge gap of a pair is at least the gap of its clearance measure, so pairs beyond the
    // largest cooling gap add nothing: the sweep of the pairs within it gives every term. They
    // are summed in pair order, as judging every pair would add them.
    const std::size_t n = rects.size();
    if (n < kShieldingSweptFrom) return gShieldingPenaltyOfEveryPair(rects);
    std::vector<std::pair<std::size_t, std::size_t>> near;
    // The sweep reports pairs in no order relied on here, so they are collected first and summed
    // later.
    oVisitClosePairs(
        rects, nullptr, [] { return static_cast<std::int64_t>(kLargestCoolingGapMm * 1000.0); },
        [&near](std::size_t i, std::size_t j) { near.emplace_back(i, j); });
    // Pair order by buckets of the first rect, each bucket sorted by the second.
    std::vector<std::size_t> start(n + 1, 0);
    // Counts go one slot to the right so that the running sum turns them into bucket starts. First
    // indices 0, 0 and 2 among three rects give 0 2 2 3.
    for (const auto& pair : near) ++start[pair.first + 1];
    for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<std::size_t> second(near.size());
    // Filling advances these copies, while start keeps the bucket bounds for the loop below.
    std::vector<std::size_t> cursor(start.begin(), start.end() - 1);
    for (const auto& [i, j] : near) second[cursor[i]++] = j;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto first = second.begin() + static_cast<std::ptrdiff_t>(start[i]);
        const auto last = second.begin() + static_cast<std::ptrdiff_t>(start[i + 1]);
        std::sort(first, last);
        for (auto j = first; j != last; ++j) {
            const double desired = gDesiredCoolingGapMm(rects[i], rects[*j]);
            const double gap = gRectEdgeGapMm(rects[i], rects[*j]);
            // Just the shortfall counts: a desired gap of 90 with 50 present adds 40.
            if (gap < desired) sum += desired - gap;
        }
    }
    return sum;
}

double gNearestCenterGapMm(const std::vector<TqFootprintRect>& rects, int ownIndex, const TqFootprintRect& rect) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) == ownIndex) continue;
        best = std::min(best, gCentreDistanceSquaredMm2(rect.xUm, rect.yUm, rects[i].xUm, rects[i].yUm));
    }
    // Infinity survives only when there was no other rect to measure, and is reported as 0.
    return std::isinf(best) ? 0.0 : std::sqrt(best);
}

double gNearestCenterGapMm(const std::vector<TqFootprintRect>& rects, const TqPlacedCand& cand) {
    double best = std::numeric_limits<double>::infinity();
    for (const TqFootprintRect& r : rects) {
        best = std::min(best, gCentreDistanceSquaredMm2(cand.xUm, cand.yUm, r.xUm, r.yUm));
    }
    return std::isinf(best) ? 0.0 : std::sqrt(best);
}

std::int64_t gMaxRadiusOnRayUm(double angleRad, std::int64_t wUm, std::int64_t hUm, std::int64_t radiusUm,
                               const TqArmSpec&, std::int64_t, bool qCircle) {
    if (radiusUm < 1) return 0;
    return gMaxRadiusAlongRayUm(std::cos(angleRad), std::sin(angleRad), wUm, hUm, radiusUm, qCircle);
}

std::int64_t gMaxRadiusAlongRayUm(double cosA, double sinA, std::int64_t wUm, std::int64_t hUm, std::int64_t radiusUm,
                                  bool qCircle) {
    if (radiusUm < 1) return 0;
    const TqEnvelopeTest envelope(gMm(wUm), gMm(hUm), gMm(radiusUm), qCircle);
    // Tests the position after rounding to whole micrometres, so the radius found holds for the
    // coordinates a rect can actually store.
    const auto qFits = [&](std::int64_t rho) {
        const auto r = static_cast<double>(rho);
        return envelope.qWithin(gMm(gRoundUm(cosA * r)), gMm(gRoundUm(sinA * r)));
    };
    std::int64_t lo = 0;
    std::int64_t hi = radiusUm;
    // With non-negative sizes the test only ever turns from pass to fail as the radius grows:
    // the rounded coordinates grow in magnitude with it, and every step of the test keeps that
    // order. So the answer is the last passing radius, and bracketing it around the
    // closed-form estimate before bisecting finds the same radius as bisecting [0, radius].
    if (wUm >= 0 && hUm >= 0) {
        const std::int64_t guess = std::clamp<std::int64_t>(
            gRoundUm(gRayReachEstimateMm(cosA, sinA, gMm(wUm), gMm(hUm), gMm(radiusUm), qCircle) * 1000.0), 0,
            radiusUm);
        // Doubling steps bracket the answer in few tests. If guess + 1 and guess + 3 pass and
        // guess + 7 fails, guess + 3 to guess + 6 remains for the bisection.
        std::int64_t step = 1;
        // Radius 0 is accepted untested as the lower bound, so a result of 0 does not prove that
        // the footprint fits at the centre.
        if (guess == 0 || qFits(guess)) {
            lo = guess;
            while (lo < hi) {
                const std::int64_t probe = std::min(lo + step, hi);
                if (!qFits(probe)) {
                    hi = probe - 1;
                    break;
                }
                lo = probe;
                step *= 2;
            }
        } else {
            // The estimate itself failed, so the same doubling search runs towards the centre,
            // lowering hi past each failed probe.
            hi = guess - 1;
            while (lo < hi) {
                const std::int64_t probe = hi - step + 1;
                if (probe <= lo) break;
                if (qFits(probe)) {
                    lo = probe;
                    break;
                }
                hi = probe - 1;
                step *= 2;
            }
        }
    }
    while (lo < hi) {
        // Rounding up guarantees progress: with lo = 4 and hi = 5, mid is 5, whereas rounding down
        // would give 4 and repeat forever on a pass.
        const std::int64_t mid = lo + (hi - lo + 1) / 2;
        if (qFits(mid)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo;
}

double gScatterScore(const std::vector<TqFootprintRect>& rects, int ownIndex, const TqFootprintRect& rect,
                     double targetRad) {
    // Rewards distance from the centre and from the nearest neighbour, and costs 160 per radian
    // away from the target heading. Distance 300, gap 200 and 0.5 radians off give 300 + 90 - 80 =
    // 310.
    return gCenterDistMm(rect) + 0.45 * gNearestCenterGapMm(rects, ownIndex, rect) -
           160.0 * gAngleDiff(gAngleRad(rect.xUm, rect.yUm), targetRad);
}

}  // namespace tqlayout
