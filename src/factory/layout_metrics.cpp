/*
 * Fills the measures of a layout result in place from its footprints, the molds and the arm.
 * oRecomputeLayoutMetrics first settles sizes, round flags and counts, then sends each upper and
 * lower footprint through oAccumulateRect, which adds area, weight and violations to the result
 * and weighted moments to a TqLoadSums, and last divides those moments into a centre of gravity.
 * oUpdateClearanceMetrics measures footprints whose round flags that pass rewrites, so it belongs
 * after it. gSuggestedBalanceWeightKg likewise needs the weights, gap and centre height the pass
 * leaves behind.
 */
#include "factory/layout_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "factory/layout_geometry.h"
#include "foundation/int128.h"
#include "foundation/micrometres.h"

namespace {


// Sphere radius from the arm when the result does not carry one yet.
std::int64_t gArmSphereRadiusUm(std::int64_t spiderRadiusUm, const TqArmSpec& arm) {
    const std::int64_t s = std::max<std::int64_t>(spiderRadiusUm, 0);
    if (arm.armType == TqArmType::OffsetArm) {
        const TqOffsetArmGeometry g = arm.gOffsetArmGeometry(static_cast<double>(s) / 1000.0);
        if (g.qValid()) return std::llround(g.sphereRadiusMm * 1000.0);
    }
    // Also reached by an offset arm whose geometry is not valid. The spider radius is the floor:
    // radius 900000 with envelope 2000000 gives 1000000, but with envelope 1500000 it stays
    // 900000.
    const std::int64_t e = arm.rotationEnvelopeDiameterUm;
    return e < 1 ? s : std::max(s, e / 2);
}

std::int64_t gArmCenterGapUm(const TqArmSpec& arm) {
    if (arm.qSingleSpider()) return 0;
    return std::max<std::int64_t>(arm.centerDeadHeightUm, 0);
}

// max(target - actual, 0) without overflow: a stored measured clearance may be any value.
std::int64_t gShortfallUm(std::int64_t target, std::int64_t actual) {
    // Target 0 against the lowest 64-bit value differs by 2^63, one more than the return type
    // holds, hence the wide subtraction and the cap.
    const zarncli::TqInt128 shortfall = zarncli::TqInt128{target} - actual;
    if (shortfall <= 0) return 0;
    const zarncli::TqInt128 most = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(shortfall < most ? shortfall : most);
}

// Totals over both spiders, each term multiplied by the mold's weight. The division by `w` waits
// until the end, where a zero total can be caught once.
struct TqLoadSums {
    double w = 0;
    double wx = 0;
    double wy = 0;
    double wh = 0;
    double wr2 = 0;
};

void oAccumulateRect(TqLayoutResult& result, const TqFootprintRect& rect, bool upper, const std::vector<TqMold>& molds,
                     const TqArmSpec& arm, TqLoadSums& sums) {
    const double w = gMm(rect.wUm);
    // A round footprint takes wUm as its diameter and ignores hUm: 400 mm gives 400 * 400 * pi /
    // 4, about 125664 mm2.
    const double area = w * (rect.qCircle ? w * std::numbers::pi / 4.0 : gMm(rect.hUm));
    (upper ? result.upperAreaMm2 : result.lowerAreaMm2) += area;

    double weight = 0;
    double height = 0;
    // A footprint that names no mold still adds its area and is checked against the envelope, as a
    // weightless body of zero height.
    if (rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < molds.size()) {
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        weight = std::max(mold.weightKg, 0.0);
        height = std::max(gMm(mold.heightUm), 0.0);
    }
    (upper ? result.upperWeightKg : result.lowerWeightKg) += weight;

    const bool offset = arm.armType == TqArmType::OffsetArm;
    const double gap = gMm(result.centerGapUm);
    double base = 0;
    // On an offset arm both lists build upwards from one base. On other arms molds grow away from
    // the centre: gap 200 and height 300 give 100 to 400 above and -400 to -100 below, so
    // mid-heights of 250 and -250.
    if (offset) {
        const double spiderRadiusMm = std::max(static_cast<double>(arm.gSpiderDiameterUm()) / 1000.0 * 0.5, 0.0);
        base = arm.gOffsetArmGeometry(spiderRadiusMm).spiderWorldHMm + gMm(arm.offsetArmRiserHeightUm);
    } else {
        base = upper ? gap / 2.0 : -gap / 2.0;
    }
    const double far = (upper || offset) ? base + height : base - height;
    const double low = std::min(base, far);
    const double high = std::max(base, far);
    const double hmid = (low + high) / 2.0;

    const double x = gMm(rect.xUm);
    const double y = gMm(rect.yUm);
    sums.w += weight;
    sums.wx += weight * x;
    sums.wy += weight * y;
    sums.wh += weight * hmid;
    sums.wr2 += weight * (x * x + y * y);

    if (!qRectWithinEnvelope3d(rect, upper, low, high, arm, gMm(result.sphereRadiusUm))) {
        ++result.geometryViolationCount;
    } else if (gap > 0) {
        const double a = upper ? gap / 2.0 : -gap / 2.0;
        const double b = upper ? a + height : a - height;
        if (std::min(a, b) < gap / 2.0 - 1e-6 && std::max(a, b) > 1e-6 - gap / 2.0) {
            ++result.geometryViolationCount;
        }
    }
}

}  // namespace

TqArmSpec gLayoutActiveArm(const TqLayoutResult& result, const TqArmSpec& arm) {
    return arm.gWithOffsetArmRiser(result.offsetArmRiserHeightUm);
}

// The fallback reads the spider radius as it stands in the result, whereas oRecomputeLayoutMetrics
// first sets that radius from the arm.
std::int64_t gLayoutSphereRadiusUm(const TqLayoutResult& result, const TqArmSpec& arm) {
    if (result.sphereRadiusUm > 0) return result.sphereRadiusUm;
    return gArmSphereRadiusUm(result.spiderRadiusUm, arm);
}

std::int64_t gLayoutCenterGapUm(const TqLayoutResult& result, const TqArmSpec& arm) {
    if (result.centerGapUm > 0) return result.centerGapUm;
    return gArmCenterGapUm(arm);
}

double gSuggestedBalanceWeightKg(const TqLayoutResult& result, bool& qBelowCenter) {
    qBelowCenter = false;
    const double w = result.upperWeightKg + result.lowerWeightKg;
    if (!(w > 0)) return 0;
    const double h = result.centerOfGravityHMm;
    if (!(std::fabs(h) > 0.5)) return 0;
    // Set before the gap is looked at, so it can be true while the returned weight is 0.
    qBelowCenter = h < 0;
    if (result.centerGapUm < 1) return 0;
    const double half = gMm(result.centerGapUm) / 2.0;
    if (half <= 1e-6) return 0;
    // Balances moments about the centre, with the added weight at half the gap: 100 kg at -20 mm
    // and a 400 mm gap give 100 * 20 / 200 = 10 kg.
    return w * std::fabs(h) / half;
}

void oUpdateClearanceMetrics(TqLayoutResult& result, const TqClearanceConstraint& constraint,
                             std::int64_t solveClearanceUm) {
    TqClearanceMetrics& metrics = result.clearanceMetrics;
    metrics.minAllowed = std::max<std::int64_t>(constraint.minAllowedUm, 0);
    // Raised to the minimum, so a layout that meets the target also meets the hard minimum.
    metrics.target = std::max(constraint.targetUm, metrics.minAllowed);
    metrics.solveClearance = std::max<std::int64_t>(solveClearanceUm, 0);
    std::int64_t m = 0;
    if (result.qMinimumSurfaceDistanceCertified && result.qCustomEvaluated) {
        // The 3D check has measured the clearance already; its pair count stands.
        m = metrics.minimumActual;
        metrics.worstTargetShortfall = gShortfallUm(metrics.target, m);
    } else {
        // At least the target, so a result that yields only this fallback passes both tests and
        // shows no shortfall.
        const std::int64_t fallback = std::max(metrics.solveClearance, metrics.target);
        m = gSameSpiderMinimumClearanceUm(result, fallback);
        // Only the stored figure is clamped. The flags below test the raw `m`, so a clearance of
        // -500 is stored as 0 yet still fails a minimum of 0.
        metrics.minimumActual = std::max<std::int64_t>(m, 0);
        metrics.worstTargetShortfall = std::max<std::int64_t>(metrics.target - metrics.minimumActual, 0);
        // Each spider's count stops at the 32-bit end, and so does their sum.
        const std::int64_t relaxed = std::int64_t{gRelaxedPairCount(gUpperPlacedRects(result), metrics.target)} +
                                     gRelaxedPairCount(gLowerPlacedRects(result), metrics.target);
        metrics.relaxedPairCount = static_cast<std::int32_t>(
            std::min<std::int64_t>(relaxed, std::numeric_limits<std::int32_t>::max()));
    }
    metrics.qMeetsHardMinimum = m >= metrics.minAllowed;
    metrics.qMeetsTarget = m >= metrics.target;
}

void oRecomputeLayoutMetrics(TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec* arm) {
    if (arm != nullptr) {
        // The spider radius is replaced on each call, but a positive sphere radius or gap already
        // in the result is kept, even when another arm is passed.
        result.spiderRadiusUm = arm->gSpiderDiameterUm() / 2;
        if (result.sphereRadiusUm <= 0) {
            result.sphereRadiusUm = gArmSphereRadiusUm(result.spiderRadiusUm, *arm);
        }
        if (result.centerGapUm <= 0) result.centerGapUm = gArmCenterGapUm(*arm);
    } else {
        result.sphereRadiusUm = std::max<std::int64_t>(result.sphereRadiusUm, 0);
        result.centerGapUm = std::max<std::int64_t>(result.centerGapUm, 0);
    }

    // A mold with geometry is never treated as round.
    for (auto* rects : {&result.upperPlacedRects, &result.lowerPlacedRects, &result.placedRects}) {
        // Must run before the areas are summed, because oAccumulateRect chooses its area formula
        // by qCircle.
        for (TqFootprintRect& rect : *rects) {
            if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) continue;
            const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
            rect.qCircle = mold.qCircleFootprint && mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty();
        }
    }

    oSyncDualPlacedRects(result);
    result.upperPlacedCount = static_cast<std::int32_t>(result.upperPlacedRects.size());
    result.lowerPlacedCount = static_cast<std::int32_t>(result.lowerPlacedRects.size());
    result.placedCount = gPlaced3dCount(result);

    // oAccumulateRect only adds to these totals, so without the reset a second call would count
    // the layout twice.
    result.geometryViolationCount = 0;
    result.usedAreaMm2 = 0;
    result.upperAreaMm2 = 0;
    result.lowerAreaMm2 = 0;
    result.centerOfGravityHMm = 0;
    result.centerOfGravity3dOffsetMm = 0;
    result.upperWeightKg = 0;
    result.lowerWeightKg = 0;

    const double spiderRadiusMm = gMm(result.spiderRadiusUm);
    result.spiderAreaMm2 = std::numbers::pi * (spiderRadiusMm * spiderRadiusMm);

    const TqArmSpec working = arm != nullptr ? gLayoutActiveArm(result, *arm) : TqArmSpec{};
    TqLoadSums sums;
    for (const TqFootprintRect& rect : result.upperPlacedRects) {
        oAccumulateRect(result, rect, true, molds, working, sums);
    }
    for (const TqFootprintRect& rect : result.lowerPlacedRects) {
        oAccumulateRect(result, rect, false, molds, working, sums);
    }

    result.usedAreaMm2 = result.upperAreaMm2 + result.lowerAreaMm2;
    const double spiders = working.qSingleSpider() ? 1.0 : 2.0;
    const double denominator = spiders * result.spiderAreaMm2;
    result.spiderUtilization = denominator > 0 ? result.usedAreaMm2 / denominator : 0.0;
    result.inertiaKgMm2 = sums.wr2;
    if (sums.w > 0) {
        result.centerOfGravityXMm = sums.wx / sums.w;
        result.centerOfGravityYMm = sums.wy / sums.w;
        result.centerOfGravityHMm = sums.wh / sums.w;
        const double x = result.centerOfGravityXMm;
        const double y = result.centerOfGravityYMm;
        result.centerOfGravityOffsetMm = std::sqrt(x * x + y * y);
        const double h = result.centerOfGravityHMm;
        const double offset = result.centerOfGravityOffsetMm;
        // Offsets of 3 and 4 mm in the plane give 5, and with a height of 12 mm the distance is
        // 13.
        result.centerOfGravity3dOffsetMm = std::sqrt(offset * offset + h * h);
    } else {
        result.centerOfGravityXMm = 0;
        result.centerOfGravityYMm = 0;
        result.centerOfGravityHMm = 0;
        result.centerOfGravityOffsetMm = 0;
        result.centerOfGravity3dOffsetMm = 0;
    }
}
