#pragma once
// Two contracts that the Q4 performance run relies on when it reports counters and compares
// samples: a geometry counter of the layout profile that would pass 2147483647 stops there and
// the profile says so in its overflow flag; and the fingerprint of a layout result is the same
// text every time it is taken and always exactly 16 lower-case hexadecimal digits. Neither test
// touches shared state, and neither catches anything.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Q4 profile counters report their saturation".
TqCliLayoutTestResult gQ4ProfileCounterContractTest();
// "Q4 performance result hashes are canonical".
TqCliLayoutTestResult gQ4PerformanceReproducibilityContractTest();

}  // namespace zarncli
