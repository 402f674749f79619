#pragma once
// The no-fit map and the pocket: a ring whose only free place is a square cavity off its centre
// fills the spider, and a small box can go nowhere but into that cavity. The evaluation certifies
// the box at the cavity centre, the shape-aware placement finds the cavity, and the probe budget
// is spent and stopped deterministically across the candidate stages of a placement pass, each
// heading's budget stop recorded once however the spent no-fit-map stage is handed on.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's default rule profile.
TqCliLayoutTestResult gNoFitMapPocketSection(TqGeometryContractRun& run);

}  // namespace zarncli
