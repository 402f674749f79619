#pragma once
// The voxel span parity section: the production clearance decision against the exhaustive
// oracle on random grids in the four test placements and on two hand-built grids whose rows
// cross word boundaries, then bounded work, deadlines, bad input and empty masks, which must end
// inconclusive with the right cause, the reuse of a placed grid's index, and the two span walkers.
#include <cstdint>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What the random part of one run did, for tests that must see that it really compared.
struct TqVoxelSpanParityRunCounts {
    std::uint32_t randomPasses = 0;
    std::uint32_t randomComparisons = 0;
};

// "voxel row spans match exhaustive cells and abandon bounded work safely".
TqCliLayoutTestResult gVoxelSpanParityTest();
// The same section, reporting its random passes and comparisons.
TqCliLayoutTestResult gVoxelSpanParityTest(TqVoxelSpanParityRunCounts& counts);

}  // namespace zarncli
