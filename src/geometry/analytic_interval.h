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

inline bool qTqIntervalValid(const TqInterval& a) {
    return std::isfinite(a.lo) && std::isfinite(a.hi) && a.lo <= a.hi;
}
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

// Basic certified operations.
TqInterval gTqIntervalAdd(const TqInterval& a, const TqInterval& b);
TqInterval gTqIntervalSub(const TqInterval& a, const TqInterval& b);
TqInterval gTqIntervalNeg(const TqInterval& a);  // exact, not stepped
TqInterval gTqIntervalScale(double s, const TqInterval& a);  // exact number times interval
TqInterval gTqIntervalMul(const TqInterval& a, const TqInterval& b);
TqInterval gTqIntervalSquare(const TqInterval& a);
TqInterval gTqIntervalSqrt(const TqInterval& a);
TqInterval gTqIntervalMax(const TqInterval& a, const TqInterval& b);
// [s / hi, s / lo] for s >= 0 and a positive bracket; infinite when lo is not positive.
TqInterval gTqIntervalQuotient(double s, const TqInterval& a);

// Certified x*[dx] + y*[dy] + z*[dz] for an exact point.
TqInterval gTqIntervalDotPoint(double x, double y, double z, const TqIntervalBox3& d);
// Certified a.b.
TqInterval gTqIntervalDot3(const TqIntervalBox3& a, const TqIntervalBox3& b);
// Certified s * b, component by component.
TqIntervalBox3 gTqIntervalScaleBox3(const TqInterval& s, const TqIntervalBox3& b);
// Certified sqrt(a^2 + b^2) and sqrt(x^2 + y^2 + z^2).
TqInterval gTqIntervalNorm2(const TqInterval& a, const TqInterval& b);
TqInterval gTqIntervalNorm3(const TqIntervalBox3& b);

}  // namespace zarncli
