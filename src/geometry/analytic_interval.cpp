#include "geometry/analytic_interval.h"

#include <algorithm>

namespace zarncli {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Least and greatest of four products; a NaN product (0 * inf) poisons the result instead of
// being skipped by a comparison.
TqInterval gHull4(double p0, double p1, double p2, double p3) {
    if (std::isnan(p0) || std::isnan(p1) || std::isnan(p2) || std::isnan(p3)) return {kNaN, kNaN};
    return {std::min(std::min(p0, p1), std::min(p2, p3)), std::max(std::max(p0, p1), std::max(p2, p3))};
}

TqInterval gHull2(double p0, double p1) {
    if (std::isnan(p0) || std::isnan(p1)) return {kNaN, kNaN};
    return {std::min(p0, p1), std::max(p0, p1)};
}

}  // namespace

bool qTqIntervalBox3Valid(const TqIntervalBox3& b) {
    return qTqIntervalValid({b.xLo, b.xHi}) && qTqIntervalValid({b.yLo, b.yHi}) &&
           qTqIntervalValid({b.zLo, b.zHi});
}

TqInterval gTqIntervalAdd(const TqInterval& a, const TqInterval& b) {
    return gTqIntervalOutward(a.lo + b.lo, a.hi + b.hi);
}

TqInterval gTqIntervalSub(const TqInterval& a, const TqInterval& b) {
    return gTqIntervalOutward(a.lo - b.hi, a.hi - b.lo);
}

TqInterval gTqIntervalNeg(const TqInterval& a) { return {-a.hi, -a.lo}; }

TqInterval gTqIntervalScale(double s, const TqInterval& a) {
    const TqInterval h = gHull2(s * a.lo, s * a.hi);
    return gTqIntervalOutward(h.lo, h.hi);
}

TqInterval gTqIntervalMul(const TqInterval& a, const TqInterval& b) {
    const TqInterval h = gHull4(a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi);
    return gTqIntervalOutward(h.lo, h.hi);
}

TqInterval gTqIntervalSquare(const TqInterval& a) {
    if (std::isnan(a.lo) || std::isnan(a.hi)) return {kNaN, kNaN};
    const double l2 = a.lo * a.lo;
    const double h2 = a.hi * a.hi;
    if (a.lo <= 0.0 && 0.0 <= a.hi) return {0.0, gTqStepUp(std::max(l2, h2))};
    const double lo = std::min(l2, h2);
    // A square is never negative: a lower end that rounded to 0 stays 0.
    return {lo == 0.0 ? 0.0 : gTqStepDown(lo), gTqStepUp(std::max(l2, h2))};
}

TqInterval gTqIntervalSqrt(const TqInterval& a) {
    if (std::isnan(a.lo) || std::isnan(a.hi)) return {kNaN, kNaN};
    const double lo = a.lo > 0.0 ? gTqStepDown(std::sqrt(a.lo)) : 0.0;
    const double hi = gTqStepUp(std::sqrt(std::max(a.hi, 0.0)));
    return {lo, hi};
}

TqInterval gTqIntervalMax(const TqInterval& a, const TqInterval& b) {
    if (std::isnan(a.lo) || std::isnan(a.hi) || std::isnan(b.lo) || std::isnan(b.hi)) return {kNaN, kNaN};
    return {std::max(a.lo, b.lo), std::max(a.hi, b.hi)};
}

TqInterval gTqIntervalQuotient(double s, const TqInterval& a) {
    if (std::isnan(a.lo) || std::isnan(a.hi) || !(a.lo > 0.0)) {
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
    return {gTqStepDown(s / a.hi), gTqStepUp(s / a.lo)};
}

TqInterval gTqIntervalDotPoint(double x, double y, double z, const TqIntervalBox3& d) {
    const TqInterval px = gTqIntervalScale(x, gTqIntervalX(d));
    const TqInterval py = gTqIntervalScale(y, gTqIntervalY(d));
    const TqInterval pz = gTqIntervalScale(z, gTqIntervalZ(d));
    return gTqIntervalAdd(gTqIntervalAdd(px, py), pz);
}

TqInterval gTqIntervalDot3(const TqIntervalBox3& a, const TqIntervalBox3& b) {
    const TqInterval px = gTqIntervalMul(gTqIntervalX(a), gTqIntervalX(b));
    const TqInterval py = gTqIntervalMul(gTqIntervalY(a), gTqIntervalY(b));
    const TqInterval pz = gTqIntervalMul(gTqIntervalZ(a), gTqIntervalZ(b));
    return gTqIntervalAdd(gTqIntervalAdd(px, py), pz);
}

TqIntervalBox3 gTqIntervalScaleBox3(const TqInterval& s, const TqIntervalBox3& b) {
    return gTqIntervalBox3(gTqIntervalMul(s, gTqIntervalX(b)), gTqIntervalMul(s, gTqIntervalY(b)),
                           gTqIntervalMul(s, gTqIntervalZ(b)));
}

TqInterval gTqIntervalNorm2(const TqInterval& a, const TqInterval& b) {
    return gTqIntervalSqrt(gTqIntervalAdd(gTqIntervalSquare(a), gTqIntervalSquare(b)));
}

TqInterval gTqIntervalNorm3(const TqIntervalBox3& b) {
    const TqInterval s = gTqIntervalAdd(gTqIntervalAdd(gTqIntervalSquare(gTqIntervalX(b)), gTqIntervalSquare(gTqIntervalY(b))),
                                        gTqIntervalSquare(gTqIntervalZ(b)));
    return gTqIntervalSqrt(s);
}

}  // namespace zarncli
