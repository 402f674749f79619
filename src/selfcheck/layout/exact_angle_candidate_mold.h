#pragma once
// The candidate mold of the exact-angle tests: a generated 300 by 900 by 400 mm box with an
// analytic descriptor whose catalogue offers only the twelve 30-degree headings, so that any
// other angle (65 degrees, say) needs a manual-angle or radial-fan authority. Each call makes a
// new mold over a new read-only asset; the identities depend only on the box.
#include "factory/mold.h"

namespace zarncli {

// "65-degree sleeve candidate", 900000 x 400000 x 300000, 20 kg, "generatedDefinition", bound to
// its asset (id = the box's definition digest, revision "exact-angle-value-case"). Mold id and
// instance id stay empty for the caller to set.
TqMold gExactAngleValueCaseCandidateMold();

}  // namespace zarncli
