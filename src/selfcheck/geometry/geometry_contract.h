#pragma once
// The geometry contract suite: the geometry sub-suites and the suite's titled sections, run in a
// fixed order on the caller's thread, one record each. Nothing is caught around a section: an
// exception that leaves one ends the run, and no partial list is returned.
#include <vector>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// One step of the run: a sub-suite or a section, returning its one record.
using TqGeometryContractStep = TqCliLayoutTestResult (*)();

// The steps of the run in their order: the native no-op sub-suite, the angle table, the five
// further sub-suites, then the sections in their numbered order.
const std::vector<TqGeometryContractStep>& gGeometryContractSteps();

// Runs the steps in order and returns their records. An exception from a step leaves at once
// and takes the records gathered so far with it.
std::vector<TqCliLayoutTestResult> gRunGeometryContractSteps(const std::vector<TqGeometryContractStep>& steps);

std::vector<TqCliLayoutTestResult> gGeometryContractTests();

}  // namespace zarncli
