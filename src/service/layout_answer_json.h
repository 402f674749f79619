#pragma once
// The small JSON fragments that the layout answers share: integer micrometre lengths as
// millimetre numbers, doubles in millimetres rounded to whole micrometres first, one placed
// rectangle, the edit-metrics object of a layout result and a list of warnings. Each writer
// returns one complete compact JSON value (UTF-8, no white space outside strings) that the
// caller pastes into its answer; none of them refuses any input.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/layout_result.h"

namespace zarncli {

// 1500 µm → 1.5, 1 → 0.001, 250000 → 250: three decimals at most, trailing zeros dropped.
std::string gServeJsonMillimetres(std::int64_t micrometres);
// A double in millimetres rounded to whole micrometres (halves away from zero, saturating;
// NaN gives 0), then written as above: -0.0004 → 0, 0.0005 → 0.001.
std::string gServeJsonDerivedMillimetres(double millimetres);
std::string gServePlacedRectJson(const TqFootprintRect& rect);
std::string gServeEditMetricsJson(const TqLayoutResult& result);
std::string gServeWarningsJson(const std::vector<std::wstring>& warnings);

}  // namespace zarncli
