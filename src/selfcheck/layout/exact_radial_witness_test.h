#pragma once
// The exact-radial lane end to end on a large generated triangular prism: an automatic solve
// with exact radial angles must place the mold at least once at an off-catalogue angle through
// that lane; the placement, handed back as an exact manual constraint, must come back exactly;
// and the same pose moved out to the spider's edge must be refused by the geometry check.
// Catches nothing.
#include "factory/mold.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "exact radial retained-witness triangle": a 1800 by 1300 by 420 mm, 50 kg generated prism
// whose catalogue offers only the twelve 30-degree headings (revision
// "exact-radial-retained-witness").
TqMold gExactRadialRetainedWitnessMold();

// "the exact radial lane keeps a strict-valid manual pose and rejects an invalid one".
TqCliLayoutTestResult gExactRadialRetainedManualWitnessTest();

}  // namespace zarncli
