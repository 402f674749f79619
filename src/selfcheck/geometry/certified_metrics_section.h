#pragma once
// Clearance metrics that the geometry policy certified are not overwritten by a later update from
// the declared footprint boxes: the staircase L-nest keeps its 300 mm through the update, a pair
// of generated cylinders at 45 degrees is measured once by its exact shape, also when a manual
// edit reassesses it, and a result whose distance is not certified does fall back to the boxes.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the default rule profile, the staircase L-nest molds and arm and the generated cylinder
// asset of the earlier sections.
TqCliLayoutTestResult gCertifiedClearanceMetricsSection(TqGeometryContractRun& run);

}  // namespace zarncli
