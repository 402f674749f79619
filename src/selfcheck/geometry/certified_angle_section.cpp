// The angle table is the root of every certified rotation: a wrong entry or a widened interval
// would let a clearance proof rest on a bound that does not hold, so every angle is swept.
#include "selfcheck/geometry/certified_angle_section.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace zarncli {

const char* const kCertifiedAngleKernelIdentity =
    "zarn.certified-angle-kernel.v1.sha256:"
    "587f2ac22d83c398364daef2cfb46c92110334447e3820c2ca20e3c8e667f097";

namespace {

constexpr int kFullTurn = 360000;

bool qOutOfRangeAccepted(const TqCertifiedAngleKernel& kernel) {
    TqCertifiedAngleTrig trig;
    TqCertifiedAngleFixedTrig fixed;
    return kernel.trig(-1, trig) || kernel.trig(kFullTurn, trig) || kernel.fixed(-1, fixed) ||
           kernel.fixed(kFullTurn, fixed);
}

// Whether the fixed bounds, scaled by 2^-47, are the floating bounds bit for bit.
bool qFixedMatchesFloating(const TqCertifiedAngleTrig& trig, const TqCertifiedAngleFixedTrig& fixed) {
    const auto scaled = [](std::int64_t value) { return std::ldexp(static_cast<double>(value), -47); };
    return scaled(fixed.cosLo) == trig.cosLo && scaled(fixed.cosHi) == trig.cosHi && scaled(fixed.sinLo) == trig.sinLo &&
           scaled(fixed.sinHi) == trig.sinHi;
}

bool qHoldsMidpoints(const TqCertifiedAngleTrig& trig) {
    return trig.cosLo <= trig.cos && trig.cos <= trig.cosHi && trig.sinLo <= trig.sin && trig.sin <= trig.sinHi;
}

// Sweeps every angle in rising order, stopping at the first one that fails; the widest
// interval of the angles that passed is returned through `widest`.
void oSweepAngles(const TqCertifiedAngleKernel& kernel, std::vector<std::wstring>& errors, double& widest) {
    const double tolerance = std::ldexp(1.0, -45);
    for (int angle = 0; angle < kFullTurn; ++angle) {
        TqCertifiedAngleTrig trig;
        TqCertifiedAngleFixedTrig fixed;
        if (!kernel.trig(angle, trig) || !kernel.fixed(angle, fixed)) {
            errors.push_back(L"a milli-degree has no certified angle");
            return;
        }
        const double theta = (static_cast<double>(angle) * std::numbers::pi) / 180000.0;
        const bool qClose = std::fabs(trig.cos - std::cos(theta)) <= tolerance &&
                            std::fabs(trig.sin - std::sin(theta)) <= tolerance;
        if (!qFixedMatchesFloating(trig, fixed) || !qHoldsMidpoints(trig) || !qClose) {
            errors.push_back(L"certified angle/reference mismatch at " + std::to_wstring(angle) + L" milli-degrees");
            return;
        }
        widest = std::max(widest, std::max(trig.cosHi - trig.cosLo, trig.sinHi - trig.sinLo));
    }
}

}  // namespace

TqCliLayoutTestResult gCertifiedAngleTableSection(const TqCertifiedAngleKernel& kernel) {
    TqCliLayoutTestResult result;
    result.title = L"certified milli-degree angle table is complete and tracks native references";
    if (std::string_view(kernel.version()) != kCertifiedAngleKernelIdentity) {
        result.errors.push_back(L"certified angle-kernel identity changed");
    }
    if (qOutOfRangeAccepted(kernel)) result.errors.push_back(L"an out-of-range certified angle was accepted");
    double widest = 0.0;
    oSweepAngles(kernel, result.errors, widest);
    if (widest > std::ldexp(1.0, -47)) result.errors.push_back(L"a certified angle interval widened");
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gCertifiedAngleTableSection() { return gCertifiedAngleTableSection(TqCertifiedAngleKernel{}); }

}  // namespace zarncli
