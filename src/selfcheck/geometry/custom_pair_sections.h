#pragma once
// The sections on pairs that custom geometry decides. The mixed metrics section puts an
// asset-backed cube and two native twins on one spider: the geometry policy's certified custom
// distance must not hide the native pair's closer footprint distance in the clearance metrics.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's Cube asset and default rule profile.
TqCliLayoutTestResult gMixedClearanceMetricsSection(TqGeometryContractRun& run);

}  // namespace zarncli
