#pragma once
// The band edge and mixed-pair sections over the run's Cube asset. Under a 150 mm hard minimum
// and a 300 mm target a pair of cubes reads its minimum surface distance at a band edge, not at
// the measured gap, and a judged layout reads as a traffic light (green, yellow, red). A cube
// beside its native twin, box or cylinder, is decided at the 300 mm boundary by masks alone.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gBandEdgeSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gMixedPairBoundarySection(TqGeometryContractRun& run);

}  // namespace zarncli
