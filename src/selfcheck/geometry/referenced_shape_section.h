#pragma once
// The referenced-shape section: a mold that names a geometry asset is judged by that asset or
// not at all. A round mold bound to a generated cylinder leaves the native circle handling and
// takes the asset's twelve headings; a named asset that is not loaded fails the layout closed,
// leaves its clearance metrics alone and revives no native handling; the policy fails closed at
// its deadline; an unsupported geometry oracle is refused. Manual edits follow the active shapes
// (a move that the declared footprints allow is refused where masks cannot certify the pair, and
// every edit is refused once its deadline has passed), and the rotation envelope stays a hard
// limit for asset-backed molds whatever the rule profile says of the envelope.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's Cube asset and default rule profile; leaves the Cube mold, the generated
// cylinder asset, the wide arm and the 600 mm profile in the run for the sections after it.
TqCliLayoutTestResult gReferencedShapeSection(TqGeometryContractRun& run);

}  // namespace zarncli
