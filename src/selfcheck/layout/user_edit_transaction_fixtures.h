#pragma once
// The small worlds the edit-transaction checks run the engine's transaction on: each fixture is a
// whole transaction input (molds, factory indexes, arm, rules, runtime bindings) whose base
// document is already built from a hand-made layout. Four of them also carry a PlaceInstance, so
// a caller can preview at once; the first leaves the operation to the caller. A refused build
// leaves the base document empty and says nothing: the caller notices the empty fingerprint.
// Every fixture reads no state and makes a new value, fresh assets included, on each call.
#include <cstdint>
#include <string>

#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_strict.h"

namespace zarncli {

// Three 100 mm, 1 kg molds on a straight arm (envelope 2400000, spider 2000000, dead height
// 200000, clearance minimum 50000 and target 100000): "edit-z" (factory index 17) and "edit-m"
// (29) on the upper spider at x -300000 and 300000, "edit-a" (4) staged by the solver.
TqUserEditTransactionInput gUserEditTransactionFixture(double maximumLoadWeightKg, bool allowOverhang);

// One 100 mm mold with a fixture box asset, staged, about to be placed at the spider centre of
// the fixture offset arm (Single) or the fixture straight arm (Upper). With `lowerGridOrigin` its
// two voxel grids start one cell below the seat plane.
TqUserEditTransactionInput gUserEditCustomTransactionFixture(bool offsetArm, bool lowerGridOrigin);

// Two 100 mm molds with their own box assets on the fixture offset arm: "edit-custom-a" placed at
// the centre, "edit-custom-b" about to be placed on the same spot.
TqUserEditTransactionInput gUserEditCustomPairTransactionFixture();

// Two 30 mm molds whose first voxel grids carry one word too many, so their evidence cannot be
// read: "edit-soft-a" at the centre, "edit-soft-b" about to be placed 50000 beside it (clearance
// minimum 40000, target 100000).
TqUserEditTransactionInput gUserEditSoftTargetInconclusiveFixture();

// Thirteen 100 mm molds, twelve stacked at the centre of a wide straight arm, "edit-cap-12"
// about to be placed on the same spot: 78 overlapping pairs.
TqUserEditTransactionInput gUserEditLedgerCapTransactionFixture();

// Sets the input's operation to a PlaceInstance of `editInstanceId` at the pose.
void oSetUserEditPlaceOperation(TqUserEditTransactionInput& input, const std::string& editInstanceId,
                                TqUserEditSide side, std::int64_t xUm, std::int64_t zUm, std::int32_t angleMilliDeg);

// Whether any entry of the assessment's violations has `code`.
bool qUserEditHasViolation(const TqUserEditStrictAssessment& assessment, TqUserEditViolationCode code);

}  // namespace zarncli
