#pragma once
// The raster prefilter at the four quarter-turn headings, on both spiders of a straight arm and
// on an offset arm with a riser: every cell it marks around an asymmetric L is one the state's
// own probe rejects, the L's four heading maps all differ, and between two 100 mm boxes the
// probe rejects a 299 mm gap and accepts 300 and 301 mm, which a 1 mm lattice never marks.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the default rule profile of the mask boundary section.
TqCliLayoutTestResult gQ4PrefilterTruthTableSection(TqGeometryContractRun& run);

}  // namespace zarncli
