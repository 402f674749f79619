#pragma once
// The sections on pairs that custom geometry decides. The mixed metrics section puts an
// asset-backed cube and two native twins on one spider: the geometry policy's certified custom
// distance must not hide the native pair's closer footprint distance in the clearance metrics.
// The custom pair section pins who decides a pair of asset-backed cubes (only a certified
// coverage declaration makes the masks the authority, and masks metres apart clear on their
// bounds) and that every way the mask work can stop short (work budget, deadline, index bytes,
// an invalid grid, an empty mask) fails the pair closed with its cause.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's Cube asset and default rule profile.
TqCliLayoutTestResult gMixedClearanceMetricsSection(TqGeometryContractRun& run);
// Reads the run's default rule profile.
TqCliLayoutTestResult gCustomPairMaskAuthoritySection(TqGeometryContractRun& run);

}  // namespace zarncli
