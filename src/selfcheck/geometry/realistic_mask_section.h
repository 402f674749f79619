#pragma once
// The realistic mask section: two 2100 mm molds of two 600 mm cubes each, interlocked so that
// their footprints overlap and only the masks can decide them, are refined and rejected at
// 299 mm and proved clear by one 50 mm check at 300 and 301 mm, on either spider, turned or not,
// on a straight or an offset arm.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gRealisticMaskBoundarySection();

}  // namespace zarncli
