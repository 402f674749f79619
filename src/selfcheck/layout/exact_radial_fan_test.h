#pragma once
// The radial fans of the shape search: an exact fan offers a finite, evenly spaced set of
// milli-degree headings only to the mold whose analytic asset it names, a fan whose step does
// not divide the circle adds nothing, and an imported mold gets fan headings only for angles
// prepared before the search. Then the portfolio's choice of imported fans (one asset group, at
// most three fans, at most sixteen angles between them) and the rule by which an imported
// radial result may replace the protected layout. Catches nothing; the caller's proposal
// policy is in force again after every section.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "the exact/imported radial fans stay finite, asset-scoped, and union-bounded".
TqCliLayoutTestResult gExactRadialFanProposalContractTest();

}  // namespace zarncli
