#pragma once
// Version 2 user-edit documents carry manual angles that are not catalogue headings: a native
// mold turned by a SetPose to an exact milli-degree angle, and an imported-geometry mold placed
// at a whole degree that its asset can prepare, while a sub-degree angle of that mold is
// refused. Each accepted edit is previewed, applied with the preview's proposal fingerprint and
// recovered, and the three documents must agree. Builds its inputs from the transaction
// fixtures, returns one record and catches nothing.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "edit document v2 preserves an exact free-angle SetPose".
TqCliLayoutTestResult gUserEditFreeAngleV2ContractTest();

}  // namespace zarncli
