#pragma once
// Two heading gates on custom geometry. On the synthetic square frame, the asymmetric L nests
// only turned half a turn into the frame's baked-180 cavity: both masks must cover the cycle's
// solids, and the four-heading public solve must commit and probe that heading at the frame's
// origin, geometry-feasibly, as its candidate batches must probe it. On the polar-ring path,
// three round molds whose off-centre bars collide at the upright ring heading between three
// pinned blockers, though the rectangles clear, must form the exact ring at 270 degrees and
// phase zero; with a single blocker the upright ring stays clear. The polar test sets six
// per-thread layout variables for its run and restores them on every way out.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Q4 performance square-frame fixture pins LWH180 at the shared origin". Catches standard
// exceptions only.
TqCliLayoutTestResult gQ4PerformanceSyntheticHeadingGateTest();
// "Q4 polar ring skips rectangle-valid custom collisions for WLH270". Catches standard
// exceptions only.
TqCliLayoutTestResult gQ4PolarProductionGeometryGateTest();

}  // namespace zarncli
