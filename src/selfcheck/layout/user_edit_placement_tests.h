#pragma once
// Two user-edit tests that re-solve a layout the user arranged by hand. The quantity checkpoint
// raises the need of a mold while one copy of it is mounted: the added copies must be placed
// around the mounted one without moving or turning it, copies the arm cannot carry stay
// unplaced in the order they were added, and the desktop's "placeAdded" edit action must do the
// same through the request handler. The make-room test turns a native mold to 45 degrees into
// its neighbour: the constraints must pin the target's exact pose and keep only the
// neighbour's side and angle, and the constrained solve must move the neighbour without turning
// it. Each builds its fixture afresh, returns one record and catches nothing.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "Need increase keeps mounted poses fixed and handles added copies in order".
TqCliLayoutTestResult gUserEditQuantityPlacementCheckpointTest();

// "exact-angle make-room moves neighbors without changing their angles".
TqCliLayoutTestResult gUserEditMakeRoomConstraintTest();

}  // namespace zarncli
