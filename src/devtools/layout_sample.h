#pragma once
// The built-in sample layout: one straight arm "Sample-2600" (2600 mm spider and rotation
// envelope, 420 mm centre dead height) and three box molds, "Box A" twice, "Box B" twice and
// "Box C" three times. `layout sample` and `layout bench` without a case solve it, and the
// solver's tests and benchmarks share it as their everyday load.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/mold.h"

namespace zarncli {

struct TqCliSampleLayout {
    TqArmSpec arm;
    std::vector<TqMold> molds;
    std::vector<std::int32_t> quantities;  // copies of each mold, in the same order
};

TqCliSampleLayout gSampleLayout();

// Clears the factory and fills it with the sample: its arm, a machine "SampleMachine" with one
// arm "A" on it, and one factory mold per copy. The request adds all seven copies in sample
// order to that empty arm, and refers to the factory as this left it.
TqLayoutRequest gSampleLayoutRequest(TqFactory& factory);
// The same in the process-wide factory.
TqLayoutRequest gSampleLayoutRequest();

// `layout sample`: solves the sample and writes the result as `layout check` does. Answers 0.
int oRunLayoutSample(int count, const wchar_t* const* words);

}  // namespace zarncli
