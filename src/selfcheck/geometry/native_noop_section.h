#pragma once
// The native no-op section: ordinary native placements at angle 0 must cost the 3D layout check
// nothing, while a native mold at a manual free angle is still judged by exact geometry, and
// missing or invalid assets and a reference to a mold that does not exist are still counted.
#include "selfcheck/geometry/layout_geometry_evaluator.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "native geometry no-op preserves manual-angle checks and asset availability diagnostics". The
// calling thread's layout profile pointer points at the section's own profile while it runs and
// is put back on every way out.
TqCliLayoutTestResult gNativeGeometryNoOpTest();
// The same section over another evaluation.
TqCliLayoutTestResult gNativeGeometryNoOpTest(TqLayoutGeometryEvaluator evaluate);

}  // namespace zarncli
