#pragma once
// A manual layout that the scheduler must carry over: two copies of one mold turned by hand to
// 45 degrees about (offset, 0), one on each spider, as the scheduler's one-mold partial-load fit
// answers it for two copies. The edit-invariant suite's continuity section builds its saved and
// carried layouts from it.
#include <cstdint>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// The fit answer for two copies kept at the manual poses. Throws std::runtime_error "manual
// continuity fixture has no angle authority" when the mold has no extents at 45 degrees (before
// any layout is solved), and "manual continuity fixture is not feasible" unless the answer is
// feasible with both copies placed.
TqLayoutResult gManualContinuityFixture(const TqMold& mold, const TzProblem& problem, const TqArmSpec& armSpec,
                                        std::int32_t offsetMm);

}  // namespace zarncli
