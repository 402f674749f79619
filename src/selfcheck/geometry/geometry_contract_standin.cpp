// The suite as far as its parts stand: the sub-suites that exist, in their run order, until the
// suite's own sections replace this file.
#include "selfcheck/geometry/boundary_suites.h"
#include "selfcheck/geometry/geometry_contract.h"
#include "selfcheck/geometry/imported_angle_contract.h"
#include "selfcheck/geometry/native_noop_section.h"
#include "selfcheck/geometry/stage1_exact_shape_test.h"
#include "selfcheck/geometry/voxel_span_parity.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gGeometryContractTests() {
    std::vector<TqCliLayoutTestResult> results;
    results.push_back(gNativeGeometryNoOpTest());
    results.push_back(gStage1ExactShapeArmMatrixTest());
    results.push_back(gImportedAnglePreparationContractTest());
    results.push_back(gVoxelSpanParityTest());
    results.push_back(gVoxelDilationBoundaryTest());
    results.push_back(gOffsetArmEnvelopeConservatismTest());
    return results;
}

}  // namespace zarncli
