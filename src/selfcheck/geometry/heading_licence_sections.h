#pragma once
// Exact headings by each mold's licence table. A mold licenses the headings its asset's table
// lists only while that asset is usable; a pinned exact placement at half a turn is seeded at
// exactly that heading into a straight arm's bins and an offset arm's single bin, and a solve
// with it keeps the heading without a compatibility lane. The staircase L nests with a
// half-turned copy 720 mm along both axes: the two-level voxel clearance certifies it there and
// refuses it 10 mm tighter, and the full evaluation accepts the licensed 180-degree pair.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the default rule profile of the run.
TqCliLayoutTestResult gQ4ExactSeedLicenceSection(TqGeometryContractRun& run);
// Reads the staircase fixtures that the staircase L-nest section leaves in the run.
TqCliLayoutTestResult gLicensedHalfTurnGateSection(TqGeometryContractRun& run);

}  // namespace zarncli
