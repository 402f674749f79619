/*
 * Builds quotients, dot products, scaling and norms from the header's outward-stepped operations,
 * so every intermediate result is widened as well.
 */
#include "geometry/analytic_interval.h"

namespace zarncli {

bool qTqIntervalBox3Valid(const TqIntervalBox3& b) {
    return qTqIntervalValid({b.xLo, b.xHi}) && qTqIntervalValid({b.yLo, b.yHi}) && qTqIntervalValid({b.zLo, b.zHi});
}

TqInterval gTqIntervalQuotient(double s, const TqInterval& a) {
    // The infinite result fails qTqIntervalValid, so a divisor that may reach zero is rejected by
    // that check.
    if (std::isnan(a.lo) || std::isnan(a.hi) || !(a.lo > 0.0)) {
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
    // The larger divisor gives the lower end: s = 6 over [2, 3] gives 2 and 3, each stepped
    // outward.
    return {gTqStepDown(s / a.hi), gTqStepUp(s / a.lo)};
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
    // Squaring keeps the radicand from going negative: [-1, 2] squares to about [0, 4], whereas
    // gTqIntervalMul of it with itself would start near -2.
    return gTqIntervalSqrt(gTqIntervalAdd(gTqIntervalSquare(a), gTqIntervalSquare(b)));
}

TqInterval gTqIntervalNorm3(const TqIntervalBox3& b) {
    const TqInterval s =
        gTqIntervalAdd(gTqIntervalAdd(gTqIntervalSquare(gTqIntervalX(b)), gTqIntervalSquare(gTqIntervalY(b))),
                       gTqIntervalSquare(gTqIntervalZ(b)));
    return gTqIntervalSqrt(s);
}

}  // namespace zarncli
