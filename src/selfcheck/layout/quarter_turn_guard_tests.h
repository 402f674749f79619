#pragma once
// Four tests of the orientation wire suite that keep the quarter-turn world as it was while
// exact angles arrive: a 180- or 270-degree begin state of a mold without geometry is read and
// then refused by the solver's 0/90 licence; the solver left to itself proposes only 0 and 90
// degrees; manual rotation steps through exactly the orientations a mold permits (four quarter
// turns, the legacy two states, twelve baked 30-degree headings); and the report markers tell
// the four quarter turns apart and refuse every other angle.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gQ31BlockedSolveTest();
TqCliLayoutTestResult gQ31SolverProposalTest();
TqCliLayoutTestResult gQ32RotateSuccessorTest();
TqCliLayoutTestResult gQ32MarkerAssignmentTest();

}  // namespace zarncli
