#pragma once
// The geometry gate of the packing engine's ordinary candidate selector. An off-centre L added
// beside a pinned blocker without geometry: its upright seed is clear as a rectangle but
// collides in the L's own geometry, so the selector must skip it and commit the clear side-touch
// turned half a turn, having probed that heading, and the public constrained solve must commit
// the same without its shape-aware or polar stages. Mirrored, with the L pinned, the blocker's
// left side-touch is the rectangle-clear collision and its right one must be chosen. Sets six
// per-thread layout variables for its run and restores them on every way out.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Q4 ordinary selector skips a rectangle-valid custom collision for LWH180". Catches standard
// exceptions only.
TqCliLayoutTestResult gQ4OrdinarySelectorGeometryGateTest();

}  // namespace zarncli
