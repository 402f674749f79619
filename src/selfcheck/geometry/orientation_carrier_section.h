#pragma once
// The quarter-turn heading of a placement travels in each placed footprint's angle and each
// candidate's heading. The generation hash of a footprint list tells 0 from 180 degrees and 90
// from 270, and gives one value for equal lists on every call; candidates that differ only in
// heading are both kept by deduplication, heading 0 first. No solve and no geometry.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gOrientationCarrierSection();

}  // namespace zarncli
