#pragma once
// The continuity that the scheduler asks of an arm's next load: a mold that stays mounted keeps
// its position and heading as a placement constraint, and the layout solver must honour it. A
// certified 45-degree manual pose stays an exact manual pose, for a mold without geometry and
// for one whose asset prepares the angle; a 180-degree heading that the asset permits stays an
// exact pose and a begin state there is kept; a begin state wrong twice over is refused for its
// heading under the 0/90 rule, not for the mold it fails to name. Factories, requests and
// settings are local; the solves may use the layout memo like any solve.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Stage 1 scheduler continuity preserves a certified 45-degree manual pose". Catches standard
// exceptions only.
TqCliLayoutTestResult gQ34SchedulerContinuityOrientationTest();
// "Q4 synthetic begin state and scheduler continuity retain a licensed 180-degree heading".
// Catches standard exceptions only.
TqCliLayoutTestResult gQ4SchedulerLicensedContinuityTest();

}  // namespace zarncli
