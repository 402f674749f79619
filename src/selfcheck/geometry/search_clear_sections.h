#pragma once
// Two decisions of shape-aware placement around molds whose voxel levels disagree. A Clear of
// the 50 mm search masks is final for a probe even where the 30 mm acceptance masks alone would
// reject it, and the raster prefilter never marks such a cell. And a no-fit-map seed on the
// raster lattice is released to the exact acceptance wall of a pocket that lies on neither voxel
// lattice, where the full evaluation certifies it.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the default rule profile of the mask boundary section.
TqCliLayoutTestResult gSearchLevelClearSection(TqGeometryContractRun& run);
// Reads the default rule profile of the mask boundary section.
TqCliLayoutTestResult gOffLatticeMapSeedSection(TqGeometryContractRun& run);

}  // namespace zarncli
