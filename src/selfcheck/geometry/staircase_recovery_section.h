#pragma once
// The half-turn search finds the staircase L-nest on an offset arm: the contact slide proposes
// the second L at (720 mm, 720 mm) turned half round; under a policy that targets half a turn
// the contact and map proposers list those headings first and others after them; the
// constrained solve places the second L there with an unstopped 180-degree probe and lanes that
// reconcile with its profile; two copies of one mold put the second at half a turn; and an
// oversized native mold left over costs no probe at the headings it does not have.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the staircase L mold and the default rule profile of the run.
TqCliLayoutTestResult gHalfTurnStaircaseRecoverySection(TqGeometryContractRun& run);

}  // namespace zarncli
