#pragma once
// The fifteen-degree refinement of the heading search: a mold whose archive carries 24 headings
// is searched first on its 30-degree headings, and the 15-degree offsets are tried in a
// separate, bounded lane only when that result is under-filled. Checks the split of the heading
// table, the recovery of a constructed under-fill on a tight arm, the radial group's own offset
// lane, and that a full 30-degree result gets no refinement. Touches no file.
#include "factory/mold.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// A 300 by 250 by 100 mm, 10 kg mold bound to the fifteen-degree archive: "D4 protected
// 30-degree mold" over the narrow 30-degree base when asked, else "D4 15-degree-only mold".
TqMold gD4RefinementMold(bool qProtectedThirtyDegrees);

// "D4 imported 15-degree headings refine only an under-filled 30-degree result". Catches
// standard exceptions only.
TqCliLayoutTestResult gD4FifteenDegreeRefinementTest();

}  // namespace zarncli
