#pragma once
// The active-shape sections over the run's Cube mold and wide arm. The time budget section
// solves a mold whose declared footprint fits an Offset Arm but whose active shape does not:
// it is never placed, deterministic search gives the same outcome at 1 ms and 100000 ms, and a
// timed 1 ms solve keeps that outcome with at most one deadline skip, diagnosing an expired
// geometry deadline and only then. The same-spider section pins that molds on opposite spiders
// never pair; the nested solid section that a solid wholly inside another is a collision found
// by the masks alone, and that every overlapping pair of a spider is decided once by each mask
// level.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's Cube mold and 600 mm profile.
TqCliLayoutTestResult gActiveShapeTimeBudgetSection(TqGeometryContractRun& run);
// Read the run's Cube mold, wide arm and default rule profile.
TqCliLayoutTestResult gSameSpiderPairSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gNestedSolidSection(TqGeometryContractRun& run);

}  // namespace zarncli
