#pragma once
// The certified angle table section: the kernel identity, the refusal of angles outside one
// turn, and a sweep of all 360000 milli-degree angles comparing the floating and fixed forms
// with each other and with the platform's own cosine and sine.
#include "geometry/certified_trig.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// The certified operations the section asks; tests hand in tables of their own.
struct TqCertifiedAngleKernel {
    const char* (*version)() = gTqCertifiedAngleKernelVersion;
    bool (*trig)(int, TqCertifiedAngleTrig&) = qTqCertifiedAngleTrig;
    bool (*fixed)(int, TqCertifiedAngleFixedTrig&) = qTqCertifiedAngleFixedTrig;
};

// The identity the suite expects of the landed kernel.
extern const char* const kCertifiedAngleKernelIdentity;

TqCliLayoutTestResult gCertifiedAngleTableSection();
TqCliLayoutTestResult gCertifiedAngleTableSection(const TqCertifiedAngleKernel& kernel);

}  // namespace zarncli
