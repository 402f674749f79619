#pragma once
// The staircase L-nest and round-in-frame sections: concave and framed shapes whose voxel masks,
// not their declared boxes, decide a pair. Two staircase L's whose boxes overlap nest exactly
// 300 mm apart; a disk inside a square frame gains nothing over its plain box twin, and a greedy
// solve of two of them never turns one by half a turn or three quarters. The staircase fixtures
// stay in the run for the later sections, the round-in-frame mold and arm until the solve.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gStaircaseLNestSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gRoundInFrameSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gRoundInFrameFourHeadingSection(TqGeometryContractRun& run);

}  // namespace zarncli
