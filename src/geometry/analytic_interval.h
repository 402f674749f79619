#pragma once
// Certified interval arithmetic of the analytic geometry.
//
// An interval brackets an exact real value. Every operation here moves the lower end one
// representable double toward -inf and the upper end one toward +inf after it is computed,
// also when the operation happened to be exact, so the bracket survives any rounding of the
// platform. A NaN anywhere makes the result invalid (never a finite but wrong bracket), and
// the callers reject invalid intervals with qTqIntervalValid / qTqIntervalBox3Valid.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zarncli {

struct TqInterval {
    double lo = 0.0;
    double hi = 0.0;
};

struct TqIntervalBox3 {
    double xLo = 0.0;
    double xHi = 0.0;
    double yLo = 0.0;
    double yHi = 0.0;
    double zLo = 0.0;
    double zHi = 0.0;
};

// One representable double toward +inf / -inf: the same values as std::nextafter, but inline
// on the bit pattern, since every interval operation steps twice and the clearance iterations
// sit in the solver's innermost loop.
inline double gTqStepUp(double v) {
    if (!(v < std::numeric_limits<double>::infinity())) return v;  // NaN and +inf stay
    if (v == 0.0) return std::numeric_limits<double>::denorm_min();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    return std::bit_cast<double>(v > 0.0 ? bits + 1 : bits - 1);
}
inline double gTqStepDown(double v) {
    if (!(v > -std::numeric_limits<double>::infinity())) return v;  // NaN and -inf stay
    if (v == 0.0) return -std::numeric_limits<double>::denorm_min();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    return std::bit_cast<double>(v > 0.0 ? bits - 1 : bits + 1);
}

inline bool qTqIntervalValid(const TqInterval& a) { return std::isfinite(a.lo) && std::isfinite(a.hi) && a.lo <= a.hi; }
bool qTqIntervalBox3Valid(const TqIntervalBox3& b);

inline TqInterval gTqIntervalPoint(double v) { return {v, v}; }
inline TqInterval gTqIntervalX(const TqIntervalBox3& b) { return {b.xLo, b.xHi}; }
inline TqInterval gTqIntervalY(const TqIntervalBox3& b) { return {b.yLo, b.yHi}; }
inline TqInterval gTqIntervalZ(const TqIntervalBox3& b) { return {b.zLo, b.zHi}; }
inline TqIntervalBox3 gTqIntervalBox3(const TqInterval& x, const TqInterval& y, const TqInterval& z) {
    return {x.lo, x.hi, y.lo, y.hi, z.lo, z.hi};
}
inline TqIntervalBox3 gTqIntervalBox3Point(double x, double y, double z) { return {x, x, y, y, z, z}; }

// [lo, hi] stepped outward; the bracket of a value that was just rounded once.
inline TqInterval gTqIntervalOutward(double lo, double hi) { return {gTqStepDown(lo), gTqStepUp(hi)}; }
// The bracket of one rounded double result.
inline TqInterval gTqIntervalAround(double v) { return {gTqStepDown(v), gTqStepUp(v)}; }

namespace detail {
inline constexpr double kTqNaN = std::numeric_limits<double>::quiet_NaN();
inline bool qAnyNaN(double a, double b) { return std::isnan(a) || std::isnan(b); }
// Least and greatest of the products; a NaN product (0 * inf) poisons the result instead of
// being skipped by a comparison.
inline TqInterval gHull2(double p0, double p1) {
    if (qAnyNaN(p0, p1)) return {kTqNaN, kTqNaN};
    return p0 <= p1 ? TqInterval{p0, p1} : TqInterval{p1, p0};
}
inline TqInterval gHull4(double p0, double p1, double p2, double p3) {
    if (qAnyNaN(p0, p1) || qAnyNaN(p2, p3)) return {kTqNaN, kTqNaN};
    return {std::fmin(std::fmin(p0, p1), std::fmin(p2, p3)), std::fmax(std::fmax(p0, p1), std::fmax(p2, p3))};
}
}  // namespace detail

// Basic certified operations (inline: they are the inner loop of every support question).
inline TqInterval gTqIntervalAdd(const TqInterval& a, const TqInterval& b) {
    return gTqIntervalOutward(a.lo + b.lo, a.hi + b.hi);
}
inline TqInterval gTqIntervalSub(const TqInterval& a, const TqInterval& b) {
    return gTqIntervalOutward(a.lo - b.hi, a.hi - b.lo);
}
// Exact, not stepped.
inline TqInterval gTqIntervalNeg(const TqInterval& a) { return {-a.hi, -a.lo}; }
// An exact number times an interval.
inline TqInterval gTqIntervalScale(double s, const TqInterval& a) {
    const TqInterval h = detail::gHull2(s * a.lo, s * a.hi);
    return gTqIntervalOutward(h.lo, h.hi);
}
inline TqInterval gTqIntervalMul(const TqInterval& a, const TqInterval& b) {
    const TqInterval h = detail::gHull4(a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi);
    return gTqIntervalOutward(h.lo, h.hi);
}
inline TqInterval gTqIntervalSquare(const TqInterval& a) {
    if (detail::qAnyNaN(a.lo, a.hi)) return {detail::kTqNaN, detail::kTqNaN};
    const double l2 = a.lo * a.lo;
    const double h2 = a.hi * a.hi;
    const double top = l2 < h2 ? h2 : l2;
    if (a.lo <= 0.0 && 0.0 <= a.hi) return {0.0, gTqStepUp(top)};
    const double low = l2 < h2 ? l2 : h2;
    // A square is never negative: a lower end that rounded to 0 stays 0.
    return {low == 0.0 ? 0.0 : gTqStepDown(low), gTqStepUp(top)};
}
inline TqInterval gTqIntervalSqrt(const TqInterval& a) {
    if (detail::qAnyNaN(a.lo, a.hi)) return {detail::kTqNaN, detail::kTqNaN};
    const double lo = a.lo > 0.0 ? gTqStepDown(std::sqrt(a.lo)) : 0.0;
    const double hi = gTqStepUp(std::sqrt(a.hi > 0.0 ? a.hi : 0.0));
    return {lo, hi};
}
// The greater lower ends and the greater upper ends.
inline TqInterval gTqIntervalMax(const TqInterval& a, const TqInterval& b) {
    if (detail::qAnyNaN(a.lo, a.hi) || detail::qAnyNaN(b.lo, b.hi)) return {detail::kTqNaN, detail::kTqNaN};
    return {a.lo < b.lo ? b.lo : a.lo, a.hi < b.hi ? b.hi : a.hi};
}
// [s / hi, s / lo] for s >= 0 and a positive bracket; infinite when lo is not positive.
TqInterval gTqIntervalQuotient(double s, const TqInterval& a);

// Certified x*[dx] + y*[dy] + z*[dz] for an exact point.
inline TqInterval gTqIntervalDotPoint(double x, double y, double z, const TqIntervalBox3& d) {
    const TqInterval px = gTqIntervalScale(x, {d.xLo, d.xHi});
    const TqInterval py = gTqIntervalScale(y, {d.yLo, d.yHi});
    const TqInterval pz = gTqIntervalScale(z, {d.zLo, d.zHi});
    return gTqIntervalAdd(gTqIntervalAdd(px, py), pz);
}
// Certified a.b.
TqInterval gTqIntervalDot3(const TqIntervalBox3& a, const TqIntervalBox3& b);
// Certified s * b, component by component.
TqIntervalBox3 gTqIntervalScaleBox3(const TqInterval& s, const TqIntervalBox3& b);
// Certified sqrt(a^2 + b^2) and sqrt(x^2 + y^2 + z^2).
TqInterval gTqIntervalNorm2(const TqInterval& a, const TqInterval& b);
TqInterval gTqIntervalNorm3(const TqIntervalBox3& b);

}  // namespace zarncli
