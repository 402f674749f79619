#pragma once
// One generated box, 400 by 200 mm and 300 mm tall, turned to 45 degrees: its placed bounds must
// enclose its true extent, its base footprint must be the four-cornered turned rectangle, the
// footprint clearance against a twin 300 mm away must turn from clear to not clear within a few
// micrometres of that gap, and the radial cylinder test must flip within a few micrometres of
// the true corner radius.
#include <string>
#include <vector>

namespace zarncli {

// Appends "the 45-degree exact box primitive was geometry=..." when any of it fails, else
// nothing. Exceptions of the shape functions pass to the caller.
void oCheckArbitraryAnalyticPrimitive(std::vector<std::wstring>& errors);

}  // namespace zarncli
