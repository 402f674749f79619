#pragma once
// The layout options the geometry sections solve with unless they say otherwise: the default
// rule profile without mold-to-mold clearance or overhang, a fast deterministic greedy search of
// 25 ms (not stated by the caller) over six sequence variants from seed 1 with exact radial
// angles, and Chinese solver texts. Sections change what they need on their own copy.
#include "layout_state/solver_settings.h"

namespace zarncli {

TqLayoutOptions gGeometryTestLayoutOptions();

}  // namespace zarncli
