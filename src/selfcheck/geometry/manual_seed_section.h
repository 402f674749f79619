#pragma once
// A manual exact placement of a mold with a usable asset is seeded without a veto from its
// declared box, both at the centre and where the box leaves the rotation envelope, and the 3D
// evaluation then judges its masks; native molds keep the seeding's own footprint refusal.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the default rule profile of the mask boundary section.
TqCliLayoutTestResult gManualAssetSeedSection(TqGeometryContractRun& run);

}  // namespace zarncli
