#pragma once
// The orientation wire contract suite: mold angles, held as whole milli-degrees, travel
// unchanged through every carrier of the layout side (the angle maker and the per-heading
// counters, version 3 cases and results, version 4 layout documents and layout workbooks,
// manual rotation and the serve edit action), the version 3 boundaries refuse malformed or
// unpermitted angles, the legacy quarter-turn behaviour stays as it was, layout workbooks carry
// the shapes they use, masterdata shape edits stay whole, the 30- and 15-degree searches and the
// exact radial fans propose and keep headings within their bounds, the scheduler's continuity
// keeps a carried mold's pose, and the Q4 heading gates and counter contracts hold. It runs its
// tests one after another and returns one record each, in a fixed order. It judges nothing
// itself and catches nothing: an exception leaves the suite and the records gathered so far
// with it.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gOrientationWireContractTests();

}  // namespace zarncli
