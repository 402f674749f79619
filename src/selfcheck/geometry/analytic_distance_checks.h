#pragma once
// The two halves of the bounded analytic distance section: the checks of the analytic solid
// operations alone, and the checks through the layout geometry evaluation. Both append to the
// section's failure texts; the laid frustum F and the laid cylinder C are the section's.
#include <string>
#include <vector>

#include "geometry/analytic_descriptor.h"

namespace zarncli {

// All analytic lengths in half micrometres.
void oCheckAnalyticSolidReferences(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& frustum,
                                   const TqAnalyticShapeDescriptor& cylinder);
void oCheckAnalyticBoundaryExtrema(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& cylinder);
void oCheckLayoutAnalyticAuthority(std::vector<std::wstring>& errors, const TqAnalyticShapeDescriptor& frustum);

}  // namespace zarncli
