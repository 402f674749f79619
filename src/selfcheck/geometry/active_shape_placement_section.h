#pragma once
// Active-shape placement: an asset-backed mold is judged by the voxel masks of its asset, not by
// its declared box, and one switch of the rule profile, overhang within the envelope, decides the
// spider-edge verdict for asset-backed and native molds alike. A 400 mm cylinder in an 1100 mm
// box crosses a 1000 mm spider by 100 mm: the evaluation flips only that verdict with the switch,
// edit reassessment keeps exactly one spider-edge diagnostic for it and drops it at the centre; a
// native 1600 mm square follows the same switch in the centre fit; the cylinder fits a 1400 mm
// spider its box corners do not, two of them mount on a 2500 mm offset-arm spider, and that solve
// repeats itself exactly.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

// Reads the run's default rule profile.
TqCliLayoutTestResult gActiveShapePlacementSection(TqGeometryContractRun& run);

}  // namespace zarncli
