#pragma once
// The geometry contract suite: the geometry sub-suites and the suite's titled sections, run in a
// fixed order on the caller's thread, one record each. Nothing is caught around a section: an
// exception that leaves one ends the run, and no partial list is returned.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gGeometryContractTests();

}  // namespace zarncli
