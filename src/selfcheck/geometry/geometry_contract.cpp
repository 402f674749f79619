// The run order of the geometry contract suite. Sections that land later take their places in
// the step list; the frame itself never changes.
#include "selfcheck/geometry/geometry_contract.h"

#include "selfcheck/geometry/active_shape_placement_section.h"
#include "selfcheck/geometry/active_shape_sections.h"
#include "selfcheck/geometry/analytic_distance_section.h"
#include "selfcheck/geometry/analytic_footprint_section.h"
#include "selfcheck/geometry/asset_archive_sections.h"
#include "selfcheck/geometry/band_edge_sections.h"
#include "selfcheck/geometry/boundary_suites.h"
#include "selfcheck/geometry/certified_metrics_section.h"
#include "selfcheck/geometry/certified_angle_section.h"
#include "selfcheck/geometry/codec_sections.h"
#include "selfcheck/geometry/custom_pair_sections.h"
#include "selfcheck/geometry/heading_licence_sections.h"
#include "selfcheck/geometry/heading_extent_sections.h"
#include "selfcheck/geometry/imported_angle_contract.h"
#include "selfcheck/geometry/manual_seed_section.h"
#include "selfcheck/geometry/mask_boundary_section.h"
#include "selfcheck/geometry/mask_deadline_section.h"
#include "selfcheck/geometry/native_noop_section.h"
#include "selfcheck/geometry/native_zero_clearance_section.h"
#include "selfcheck/geometry/orientation_carrier_section.h"
#include "selfcheck/geometry/probe_ledger_sections.h"
#include "selfcheck/geometry/pocket_map_section.h"
#include "selfcheck/geometry/prefilter_sections.h"
#include "selfcheck/geometry/prefilter_truth_table_section.h"
#include "selfcheck/geometry/realistic_mask_section.h"
#include "selfcheck/geometry/referenced_shape_section.h"
#include "selfcheck/geometry/search_clear_sections.h"
#include "selfcheck/geometry/shape_aware_contact_sections.h"
#include "selfcheck/geometry/sloped_slide_sections.h"
#include "selfcheck/geometry/span_envelope_sections.h"
#include "selfcheck/geometry/stage1_exact_shape_test.h"
#include "selfcheck/geometry/staircase_frame_sections.h"
#include "selfcheck/geometry/staircase_recovery_section.h"
#include "selfcheck/geometry/voxel_span_parity.h"

namespace zarncli {

// The order of the entries is part of the contract, because steps pass fixtures on through the
// run. gMaskAuthorityBoundarySection stands before the sections that read the default rule
// profile, and gStaircaseLNestSection before gIncrementalStateSweepSection,
// gEffectiveExtentsSection and gLicensedHalfTurnGateSection, which read the staircase fixtures. A
// reader moved above its maker would find members still in their initial state.
const std::vector<TqGeometryContractStep>& gGeometryContractSteps() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Sub-suites and sections that take no argument go through gStepWithoutRun, which gives
    // them the one pointer type the list can hold.
    static const std::vector<TqGeometryContractStep> steps = {
        gStepWithoutRun<gNativeGeometryNoOpTest>,
        gStepWithoutRun<gCertifiedAngleTableSection>,
        gStepWithoutRun<gStage1ExactShapeArmMatrixTest>,
        gStepWithoutRun<gImportedAnglePreparationContractTest>,
        gStepWithoutRun<gVoxelSpanParityTest>,
        gStepWithoutRun<gVoxelDilationBoundaryTest>,
        gStepWithoutRun<gOffsetArmEnvelopeConservatismTest>,
        gStepWithoutRun<gMeshCodecSection>,
        gStepWithoutRun<gVoxelCodecSection>,
        gStepWithoutRun<gAssetIdentitySection>,
        gStepWithoutRun<gArchiveLoadingSection>,
        gStepWithoutRun<gVersion3ArchiveSection>,
        gStepWithoutRun<gScalarAnalyticFootprintSection>,
        gStepWithoutRun<gBoundedAnalyticDistanceSection>,
        gStepWithoutRun<gNativeZeroClearanceSection>,
        gMaskAuthorityBoundarySection,
        gStepWithoutRun<gRealisticMaskBoundarySection>,
        gMaskAuthorityDeadlineSection,
        gMixedClearanceMetricsSection,
        gCustomPairMaskAuthoritySection,
        gReferencedShapeSection,
        gActiveShapeTimeBudgetSection,
        gSameSpiderPairSection,
        gNestedSolidSection,
        gStepWithoutRun<gShapeAwareLConcavitySection>,
        gStepWithoutRun<gShapeAwareTriangleSection>,
        gBandEdgeSection,
        gMixedPairBoundarySection,
        gSpiderTopTrimSection,
        gDeviationErosionSection,
        gStaircaseLNestSection,
        gRoundInFrameSection,
        gRoundInFrameFourHeadingSection,
        gQ4SquareAsymmetricMaskSection,
        gIncrementalStateSweepSection,
        gEffectiveExtentsSection,
        gStepWithoutRun<gGeneratedExtentsSection>,
        gSlopedTopSphereSection,
        gSymmetricPairSection,
        gContactSlideNestSection,
        gStarvedProbeLedgerSection,
        gQ4ExhaustedProbePassSection,
        gActiveShapePlacementSection,
        gNoFitMapPocketSection,
        gRasterPrefilterSection,
        gQ4PrefilterTruthTableSection,
        gSearchLevelClearSection,
        gOffLatticeMapSeedSection,
        gCertifiedClearanceMetricsSection,
        gManualAssetSeedSection,
        gQ4ExactSeedLicenceSection,
        gLicensedHalfTurnGateSection,
        gHalfTurnStaircaseRecoverySection,
        gStepWithoutRun<gOrientationCarrierSection>,
    };
    return steps;
}

// Takes the list as a parameter, so a caller may pass a shorter one, but that list must still hold
// the maker of each fixture ahead of its readers. Without the staircase L-nest section, for
// example, gEffectiveExtentsSection would dereference an empty asset pointer. An empty list gives
// an empty result.
std::vector<TqCliLayoutTestResult> gRunGeometryContractSteps(const std::vector<TqGeometryContractStep>& steps) {
    // A fresh run for each call, so nothing carries over from one call to the next. It lives on
    // this frame and must outlast the loop, since the steps receive it by reference.
    TqGeometryContractRun run;
    std::vector<TqCliLayoutTestResult> results;
    results.reserve(steps.size());
    // Each step adds exactly one record, so record i belongs to step i. The entries are called
    // without a null check and must all point at functions.
    for (const TqGeometryContractStep step : steps) results.push_back(step(run));
    return results;
}

// The whole suite: each call builds its own fixtures again, while the step list is reused.
std::vector<TqCliLayoutTestResult> gGeometryContractTests() {
    return gRunGeometryContractSteps(gGeometryContractSteps());
}

}  // namespace zarncli
