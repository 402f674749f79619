#pragma once
// The sphere check reads a mask's real heights, two equal molds stand exactly the clearance
// apart, and the contact slide nests a second staircase L into the first one's notch. A mold
// whose top slopes towards the rim fits the sphere outboard where its full-height box twin is
// one envelope conflict; two 840 mm molds at x -570 and 570 mm are certified with 300 mm between
// their faces; and the shape-aware tail places the second L with its centre inside the first
// L's declared box.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gSlopedTopSphereSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gSymmetricPairSection(TqGeometryContractRun& run);
// Reads the staircase fixtures that the staircase L-nest section leaves in the run.
TqCliLayoutTestResult gContactSlideNestSection(TqGeometryContractRun& run);

}  // namespace zarncli
