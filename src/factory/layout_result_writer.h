#pragma once
// Writes a layout result as the JSON document "zarn.layout.result.v3" on a wide stream.
// Lengths are millimetres under keys ending in Mm; inch mode adds a "display" object.
// The stream is switched to the classic locale first, and the fixed notation and precision
// set for doubles stay set afterwards.

#include <cstdint>
#include <ostream>
#include <vector>

#include "factory/layout_result.h"
#include "foundation/length_text.h"

namespace zarncli {

void oPrintJsonResult(std::wostream& stream, const TqLayoutResult& result, TqLengthUnit unit);
void oPrintJsonRects(std::wostream& stream, const std::vector<TqFootprintRect>& rects);
void oPrintJsonMoldPlacements(std::wostream& stream, const std::vector<TqMoldPlacement>& placements);
void oPrintJsonIntArray(std::wostream& stream, const std::vector<std::int32_t>& values);
void oPrintJsonDiagnostics(std::wostream& stream, const std::vector<TqLayoutDiagnostic>& diagnostics);
void oPrintJsonClearanceMetrics(std::wostream& stream, const TqClearanceMetrics& metrics);
void oPrintJsonProfile(std::wostream& stream, const TqLayoutProfile& profile);
void oPrintJsonOrientationCounts(std::wostream& stream, const TqOrientationCounts& counts);
void oPrintJsonInchRects(std::wostream& stream, const std::vector<TqFootprintRect>& rects);
void oPrintJsonInchDisplay(std::wostream& stream, const TqLayoutResult& result);

}  // namespace zarncli
