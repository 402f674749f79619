#pragma once
// The active-shape sections over the run's Cube mold. The time budget section solves a mold
// whose declared footprint fits an Offset Arm but whose active shape does not: it is never
// placed, deterministic search gives the same outcome at 1 ms and 100000 ms, and a timed 1 ms
// solve keeps that outcome with at most one deadline skip, diagnosing an expired geometry
// deadline and only then.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's Cube mold and 600 mm profile.
TqCliLayoutTestResult gActiveShapeTimeBudgetSection(TqGeometryContractRun& run);

}  // namespace zarncli
