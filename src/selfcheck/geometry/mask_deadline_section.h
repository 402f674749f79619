#pragma once
// The mask deadline section: the evaluation of the run's Cube pair honours an expired, a
// counted-out and an in-mask deadline and fails closed, while a native pair never consults the
// deadline at all.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gMaskAuthorityDeadlineSection(TqGeometryContractRun& run);

}  // namespace zarncli
