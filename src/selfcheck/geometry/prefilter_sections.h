#pragma once
// The raster prefilter is one-sided: every lattice cell it marks as certainly rejected is one the
// placement state's own probe rejects. Around a staircase L twin at two headings and around the
// pocket ring it must also earn its keep (a floor of marked cells) and build the same way twice;
// a native candidate over a native placed mold, which the probe does not judge, must not be
// marked at all.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the staircase fixtures of the staircase L-nest section and the default rule profile.
TqCliLayoutTestResult gRasterPrefilterSection(TqGeometryContractRun& run);

}  // namespace zarncli
