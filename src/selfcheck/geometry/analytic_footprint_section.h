#pragma once
// The exact footprint clearance section: squares, disks and an L-notch keep their clearance
// boundary to the micrometre, a vertex interval across the boundary stays open, touching
// footprints are clear at a zero minimum while overlap, containment and identity are not, and
// exact arithmetic holds where floating point would round a near miss the wrong way.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gScalarAnalyticFootprintSection();

}  // namespace zarncli
