#pragma once
// The candidate mold of the exact-angle tests: a generated 300 by 900 by 400 mm box with an
// analytic descriptor whose catalogue offers only the twelve 30-degree headings, so that any
// other angle (65 degrees, say) needs a manual-angle or radial-fan authority. Each call makes a
// new mold over a new read-only asset; the identities depend only on the box.
#include <cstdint>
#include <string>

#include "factory/mold.h"
#include "geometry/shape_definition.h"

namespace zarncli {

// A "generatedDefinition" mold of the given name, footprint, height and weight, bound to a new
// read-only "zarn.geometry.asset.v3" asset that describes `definition` analytically at the
// twelve 30-degree headings and publishes those twelve orientations without grids: asset id =
// the definition digest, provenance = the definition id and digest, all three readiness flags
// set. Mold id and instance id stay empty.
TqMold gTwelveHeadingGeneratedMold(const TqShapeDefinition& definition, const std::string& revision,
                                   const wchar_t* name, std::int64_t footprintXUm, std::int64_t footprintZUm,
                                   std::int64_t heightUm, double weightKg);

// "65-degree sleeve candidate", 900000 x 400000 x 300000, 20 kg, "generatedDefinition", bound to
// its asset (id = the box's definition digest, revision "exact-angle-value-case"). Mold id and
// instance id stay empty for the caller to set.
TqMold gExactAngleValueCaseCandidateMold();

}  // namespace zarncli
