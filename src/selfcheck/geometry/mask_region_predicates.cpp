/*
 * Decides from a column's footprint whether a synthetic mask is solid there. Most regions are one
 * or two open rectangles tested for shared interior, the discs compare a squared nearest distance,
 * and the triangles test a single corner. The functions keep no state, so a grid may ask its
 * columns in any order.
 */
#include "selfcheck/geometry/mask_region_predicates.h"

#include <algorithm>

namespace zarncli {

namespace {

// The regions fill this by position, so the member order is part of every braced list below.
struct TqOpenRect {
    double xLow, xHigh, zLow, zHigh;
};

struct TqColumn {
    double xMin, xMax, zMin, zMax;

    // Strict on all four sides: a column x -100..-50 misses the rectangle x -500..-100, because
    // -100 < -100 is false.
    bool qOverlaps(const TqOpenRect& r) const {
        return xMin < r.xHigh && xMax > r.xLow && zMin < r.zHigh && zMax > r.zLow;
    }

    // Squared distance from the origin to the column's nearest point.
    double gNearestDistanceSq() const {
        const double x = gNearestToZero(xMin, xMax);
        const double z = gNearestToZero(zMin, zMax);
        return x * x + z * z;
    }

    // Gives the point of the interval closest to 0: 50..100 gives 50, -100..-50 gives -50, and
    // -50..50 gives 0.
    static double gNearestToZero(double low, double high) { return low > 0 ? low : std::min(high, 0.0); }
};

}  // namespace

bool qLAssemblyColumn(double xMin, double xMax, double zMin, double zMax) {
    const TqColumn c{xMin, xMax, zMin, zMax};
    return c.qOverlaps({-500, -100, -500, 500}) || c.qOverlaps({-100, 500, -500, -100});
}

// Tests the column's lowest corner, so a column the line cuts through is solid.
bool qLowerTriangleColumn(double xMin, double, double zMin, double) { return xMin + zMin <= 0; }

// The mirror case tests the highest corner: a column 50..100 on both axes gives 200 and is solid.
bool qUpperTriangleColumn(double, double xMax, double, double zMax) { return xMax + zMax >= 200; }

bool qStaircaseLColumn(double xMin, double xMax, double zMin, double zMax) {
    return zMax > -900 && xMax > -700 && ((zMin < -400 && xMin < 700) || (zMin < 900 && xMin < -200));
}

// A 50 mm grid hides the gap: column x -450..-400 meets the foot and -400..-350 meets the bar.
bool qOffCentreLColumn(double xMin, double xMax, double zMin, double zMax) {
    const TqColumn c{xMin, xMax, zMin, zMax};
    return c.qOverlaps({-500, -401, -100, 100}) || c.qOverlaps({-400, -300, -500, 500});
}

// The bar is thinner than a cell, so on a 50 mm grid it thickens to the whole row z 0..50, while
// row -50..0 only touches it and stays empty.
bool qOffCentreBarColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-450, -350, 0, 10});
}

bool qRoundInFrameColumn(double xMin, double xMax, double zMin, double zMax) {
    const TqColumn c{xMin, xMax, zMin, zMax};
    const TqOpenRect walls[] = {
        {-550, -490, -550, 550}, {490, 550, -550, 550}, {-550, 550, -550, -490}, {-550, 550, 490, 550}};
    for (const TqOpenRect& wall : walls) {
        if (c.qOverlaps(wall)) return true;
    }
    return c.gNearestDistanceSq() <= 240100;  // 490 squared: the disc's rim is solid
}

double gSlopedTopHeight(double xMin, double xMax, double zMin, double zMax) {
    if (!TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-500, 600, -550, 550})) return 0;
    // The clamp gives a column cut by the -x edge the full height. For xMin 50, t is 550 / 1100 =
    // 0.5 and the height is 800.
    const double t = (std::max(xMin, -500.0) + 500) / 1100;
    if (t < 0) return 1200;
    return 1200 - 800 * std::min(t, 1.0);
}

bool qBoxTwinColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-550, 550, -550, 550});
}

// On a 50 mm grid the cut columns widen this to x -450..450 by z -350..350.
bool qSymmetricPairColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-420, 420, -330, 330});
}

bool qActiveCylinderColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.gNearestDistanceSq() < 160000;  // 400 squared, rim excluded
}

bool qPocketRingColumn(double xMin, double xMax, double zMin, double zMax) {
    const bool qInsidePocket = xMin > 100 && xMax < 1100 && zMin > -500 && zMax < 500;
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-1200, 1200, -1200, 1200}) && !qInsidePocket;
}

bool qDropInColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-150, 150, -150, 150});
}

bool qZeroOnlyCandidateColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({-200, 200, -150, 150});
}

bool qAsymmetricLColumn(double xMin, double xMax, double zMin, double zMax) {
    const TqColumn c{xMin, xMax, zMin, zMax};
    return c.qOverlaps({-50, 0, -50, 50}) || c.qOverlaps({0, 50, -50, 0});
}

bool qSpillSearchColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({0, 300, -300, 300});
}

// Reaches 30 mm further on +x than the search mask, which on a 30 mm grid is exactly one more line
// of columns, x 300..330.
bool qSpillAcceptanceColumn(double xMin, double xMax, double zMin, double zMax) {
    return TqColumn{xMin, xMax, zMin, zMax}.qOverlaps({0, 330, -300, 300});
}

}  // namespace zarncli
