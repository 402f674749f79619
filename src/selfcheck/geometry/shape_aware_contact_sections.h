#pragma once
// The shape-aware contact sections: on a 1600 mm offset arm a second mold fits only inside the
// free space of the first, a 400 mm insert in the 600 mm concavity of a 1000 mm L and two
// triangles whose hypotenuses face each other. The default active-shape path and the shape-aware
// contact search under a 50 mm clearance must both fill them; native boxes in the shape-aware
// search stay judged by their declared boxes.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gShapeAwareLConcavitySection();
TqCliLayoutTestResult gShapeAwareTriangleSection();

}  // namespace zarncli
