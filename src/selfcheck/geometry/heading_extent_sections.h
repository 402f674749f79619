#pragma once
// Quarter-turn headings told apart by masks alone, the incremental placement state against the
// full evaluation, and the extents a mold packs by. A square frame and an asymmetric L with square
// declared bounds clear one another at one heading only, the frame's own, and the shape-aware
// tail finds exactly that nest; the staircase L's placement state answers a diagonal sweep as the
// full evaluation does; a mask's extents come from its occupied cells whatever padding its grid
// carries; and a generated laid cylinder packs by its exact analytic box.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gQ4SquareAsymmetricMaskSection(TqGeometryContractRun& run);
// Both read the staircase fixtures that the staircase L-nest section leaves in the run.
TqCliLayoutTestResult gIncrementalStateSweepSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gEffectiveExtentsSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gGeneratedExtentsSection();

}  // namespace zarncli
