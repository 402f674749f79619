#pragma once
// The mask authority section at the clearance boundary: two imported 100 mm cubes under a 300 mm
// clearance are one pair conflict at 299 mm and clear at 300 and 301 mm, certified at exactly
// 300 mm; a distance error the grids declare is taken off the gap, a deviation only the
// collision mesh declares is not. It makes the suite's default rule profile and Cube asset,
// which later sections read from the run.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gMaskAuthorityBoundarySection(TqGeometryContractRun& run);

}  // namespace zarncli
