#pragma once
// The bounded analytic distance section: the convex-distance reference on laid-down cylinders and
// frustums (plainly clear and blocked pairs, the exact gap never blocked, support bounds holding
// the exact box, a thin box, zero clearance left to topology), the boundary extremes of a triangle
// prism and a laid cylinder bracketed to a micrometre at every catalogue heading, and the
// authority that the layout evaluation gives to generated pairs, to an offset arm with a riser,
// to native neighbours and to generated/imported pairs through the convex shadow.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gBoundedAnalyticDistanceSection();

}  // namespace zarncli
