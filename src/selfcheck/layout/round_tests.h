#pragma once
// Round molds under the thread's shape proposal policy: a round footprint proposes the single
// heading 0 of its equivalent headings, but keeps the protected pair 0 and 90000 under a
// legacy-pair policy; a mold whose asset is an analytic sphere packs as its round proxy only
// without that policy, and either way the exact 3D check judges sphere clearance alike.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "round automatic headings collapse without changing the protected proposal pair".
TqCliLayoutTestResult gRoundMoldProposalTest();

// "round custom shapes preserve protected rectangular seeds with unchanged exact geometry".
TqCliLayoutTestResult gRoundShapeProxyTest();

// Both point the thread's proposal policy at a record of their own for a while and always put
// the previous pointer back.

}  // namespace zarncli
