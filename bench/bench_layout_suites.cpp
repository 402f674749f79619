// The verification runs of the developer commands: every built-in entry of `layout test` once
// per iteration (the length suites, whose range record writes and reads 20000 lengths in both
// units; the geometry contract suite, its angle table sweep alone, its codec, asset, archive
// and mask boundary sections together, and its later sections one by one, each over the run
// fixtures of the sections before it; the orientation wire contract suite and each of its
// tests; the user-edit contract suite, its own five sections
// together and its checkpoint, edit-assessment, edit-transaction and make-room tests; the
// balance, exchange, candidate-pair and round tests; the orientation wire suite's 30- and 15-degree
// searches and its two radial fan tests; the memo contract suite and each of its
// twelve tests), the two report printers over 200 entries, and `layout batch-check` and
// `layout test` over the project's case folder,
// in process with standard output sent to a string stream. The memo is off outside the memo
// tests' own guards, so every other solve is a real one. The single tests run one iteration
// each; take medians over --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/layout_batch_check.h"
#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "selfcheck/geometry/active_shape_placement_section.h"
#include "selfcheck/geometry/active_shape_sections.h"
#include "selfcheck/geometry/analytic_distance_section.h"
#include "selfcheck/geometry/analytic_footprint_section.h"
#include "selfcheck/geometry/asset_archive_sections.h"
#include "selfcheck/geometry/band_edge_sections.h"
#include "selfcheck/geometry/certified_angle_section.h"
#include "selfcheck/geometry/certified_metrics_section.h"
#include "selfcheck/geometry/codec_sections.h"
#include "selfcheck/geometry/custom_pair_sections.h"
#include "selfcheck/geometry/heading_licence_sections.h"
#include "selfcheck/geometry/heading_extent_sections.h"
#include "selfcheck/geometry/geometry_contract.h"
#include "selfcheck/geometry/length_suites.h"
#include "selfcheck/geometry/manual_seed_section.h"
#include "selfcheck/geometry/mask_boundary_section.h"
#include "selfcheck/geometry/mask_deadline_section.h"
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
#include "selfcheck/geometry/staircase_frame_sections.h"
#include "selfcheck/geometry/staircase_recovery_section.h"
#include "selfcheck/layout/angle_carrier_tests.h"
#include "selfcheck/layout/balance_candidate_pair_test.h"
#include "selfcheck/layout/balance_translation_test.h"
#include "selfcheck/layout/carried_shapes_test.h"
#include "selfcheck/layout/exact_radial_fan_test.h"
#include "selfcheck/layout/exact_radial_witness_test.h"
#include "selfcheck/layout/fifteen_degree_refinement_test.h"
#include "selfcheck/layout/layout_doc_codec_test.h"
#include "selfcheck/layout/layout_test_runner.h"
#include "selfcheck/layout/layout_workbook_test.h"
#include "selfcheck/layout/masterdata_source_test.h"
#include "selfcheck/layout/memo_accounting_tests.h"
#include "selfcheck/layout/memo_batch_tests.h"
#include "selfcheck/layout/memo_contract_suite.h"
#include "selfcheck/layout/memo_fault_tests.h"
#include "selfcheck/layout/memo_fixture_rule_test.h"
#include "selfcheck/layout/memo_handle_test.h"
#include "selfcheck/layout/memo_key_test.h"
#include "selfcheck/layout/memo_refusal_tests.h"
#include "selfcheck/layout/native_balance_exchange_tests.h"
#include "selfcheck/layout/orientation_wire_suite.h"
#include "selfcheck/layout/q4_contract_tests.h"
#include "selfcheck/layout/q4_heading_gate_tests.h"
#include "selfcheck/layout/q4_selector_gate_test.h"
#include "selfcheck/layout/quarter_turn_guard_tests.h"
#include "selfcheck/layout/round_tests.h"
#include "selfcheck/layout/scheduler_continuity_tests.h"
#include "selfcheck/layout/serve_rotate_test.h"
#include "selfcheck/layout/thirty_degree_search_test.h"
#include "selfcheck/layout/user_edit_assess_rpc_test.h"
#include "selfcheck/layout/user_edit_authority_sections.h"
#include "selfcheck/layout/user_edit_contract_suite.h"
#include "selfcheck/layout/user_edit_fixtures.h"
#include "selfcheck/layout/user_edit_free_angle_test.h"
#include "selfcheck/layout/user_edit_identity_sections.h"
#include "selfcheck/layout/user_edit_placement_tests.h"
#include "selfcheck/layout/user_edit_transaction_contract_test.h"
#include "selfcheck/layout/user_edit_transaction_rpc_test.h"
#include "selfcheck/layout/user_edit_value_case_test.h"

namespace {

void BM_LengthContractSuite(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gLengthContractTests();
        if (!results.back().qPassed) state.SkipWithError("the range record failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_LengthContractSuite)->Unit(benchmark::kMillisecond);

void BM_LengthGuardSuite(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gLengthGuardTests();
        if (!results.back().qPassed) state.SkipWithError("a guard record failed");
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_LengthGuardSuite)->Unit(benchmark::kMillisecond);

// A failed record stops its benchmark with the record's first failure text.
void oSkipWithFirstFailure(benchmark::State& state, const zarncli::TqCliLayoutTestResult& result) {
    const std::string text = result.errors.empty() ? "the test failed" : gUtf8FromWide(result.errors.front());
    state.SkipWithError(text.c_str());
}

// One single test of the runner per iteration, with the memo off as in the suite adapters.
template <zarncli::TqCliLayoutTestResult (*Test)()>
void BM_SingleTest(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        const zarncli::TqCliLayoutTestResult result = Test();
        if (!result.qPassed) oSkipWithFirstFailure(state, result);
        benchmark::DoNotOptimize(result.errors.data());
    }
}
BENCHMARK(BM_SingleTest<zarncli::gLayoutBalanceTranslationTest>)
    ->Name("BM_BalanceTranslationTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gNativeBalanceExchangeTest>)
    ->Name("BM_NativeBalanceExchangeTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gNativeLargeBalanceExchangeTest>)
    ->Name("BM_NativeLargeBalanceExchangeTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gNativeBalanceCandidatePairTest>)
    ->Name("BM_NativeBalanceCandidatePairTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gRoundMoldProposalTest>)
    ->Name("BM_RoundMoldProposalTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gRoundShapeProxyTest>)
    ->Name("BM_RoundShapeProxyTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditQuantityPlacementCheckpointTest>)
    ->Name("BM_UserEditQuantityCheckpointTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditAssessRpcTest>)
    ->Name("BM_UserEditAssessRpcTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditTransactionRpcTest>)
    ->Name("BM_UserEditTransactionRpcTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditTransactionContractTest>)
    ->Name("BM_UserEditTransactionContractTest")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditMakeRoomConstraintTest>)
    ->Name("BM_UserEditMakeRoomTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditFreeAngleV2ContractTest>)
    ->Name("BM_UserEditFreeAngleV2Test")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gUserEditExactAngleValueCaseTest>)
    ->Name("BM_UserEditExactAngleValueCaseTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gD4ThirtyDegreeSearchTest>)
    ->Name("BM_D4ThirtyDegreeSearchTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gD4FifteenDegreeRefinementTest>)
    ->Name("BM_D4FifteenDegreeRefinementTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gExactRadialFanProposalContractTest>)
    ->Name("BM_ExactRadialFanProposalTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gExactRadialRetainedManualWitnessTest>)
    ->Name("BM_ExactRadialRetainedWitnessTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoKeyTest>)
    ->Name("BM_MemoKeyTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoHandleTest>)
    ->Name("BM_MemoHandleTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoNeverStoreTest>)
    ->Name("BM_MemoNeverStoreTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoAskFailureCounterTest>)
    ->Name("BM_MemoAskFailureCounterTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoAccountingTest>)
    ->Name("BM_MemoAccountingTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoLruTest>)
    ->Name("BM_MemoLruTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoLookupConstructionTest>)
    ->Name("BM_MemoLookupConstructionTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoFaultTest>)
    ->Name("BM_MemoFaultTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoOversizeTest>)
    ->Name("BM_MemoOversizeTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoBatchTest>)
    ->Name("BM_MemoBatchTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoImportedBatchTest>)
    ->Name("BM_MemoImportedBatchTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutMemoFixtureRuleTest>)
    ->Name("BM_MemoFixtureRuleTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The geometry contract suite: the angle table sweep alone, the codec, asset, archive and mask
// boundary sections together (one run record for all of them), and the whole suite.
BENCHMARK(BM_SingleTest<zarncli::gCertifiedAngleTableSection>)
    ->Name("BM_CertifiedAngleTableSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_GeometryCodecArchiveAndMaskSections(benchmark::State& state) {
    for (auto _ : state) {
        zarncli::TqGeometryContractRun run;
        const zarncli::TqCliLayoutTestResult results[] = {
            zarncli::gMeshCodecSection(),        zarncli::gVoxelCodecSection(),
            zarncli::gAssetIdentitySection(),    zarncli::gArchiveLoadingSection(),
            zarncli::gVersion3ArchiveSection(),  zarncli::gMaskAuthorityBoundarySection(run),
        };
        for (const zarncli::TqCliLayoutTestResult& result : results) {
            if (!result.qPassed) state.SkipWithError("a section failed");
        }
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_GeometryCodecArchiveAndMaskSections)->Iterations(1)->Unit(benchmark::kMillisecond);

// The footprint, bounded analytic distance, native edit clearance and realistic mask sections
// alone, and the deadline
// section over the run fixtures that the mask boundary section makes outside the timing.
BENCHMARK(BM_SingleTest<zarncli::gScalarAnalyticFootprintSection>)
    ->Name("BM_ScalarAnalyticFootprintSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gBoundedAnalyticDistanceSection>)
    ->Name("BM_BoundedAnalyticDistanceSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gNativeZeroClearanceSection>)
    ->Name("BM_NativeZeroClearanceSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gRealisticMaskBoundarySection>)
    ->Name("BM_RealisticMaskBoundarySection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_MaskAuthorityDeadlineSection(benchmark::State& state) {
    zarncli::TqGeometryContractRun run;
    if (!zarncli::gMaskAuthorityBoundarySection(run).qPassed) state.SkipWithError("the mask boundary section failed");
    for (auto _ : state) {
        const zarncli::TqCliLayoutTestResult result = zarncli::gMaskAuthorityDeadlineSection(run);
        if (!result.qPassed) state.SkipWithError("the deadline section failed");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_MaskAuthorityDeadlineSection)->Iterations(1)->Unit(benchmark::kMillisecond);

// The shape-aware contact sections, four and two greedy solves on a 1600 mm offset arm.
BENCHMARK(BM_SingleTest<zarncli::gShapeAwareLConcavitySection>)
    ->Name("BM_ShapeAwareLConcavitySection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gShapeAwareTriangleSection>)
    ->Name("BM_ShapeAwareTriangleSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A section over the run fixtures that the earlier sections it names make outside the timing
// (the mask boundary section's rule profile and Cube asset always): the mixed metrics, custom
// pair, referenced-shape, time budget, same-spider, nested solid, band edge, mixed pair, span
// envelope, staircase, round-in-frame, quarter-turn mask, state sweep, effective extents, sloped top,
// symmetric pair, contact slide and probe ledger sections.
template <zarncli::TqCliLayoutTestResult (*Section)(zarncli::TqGeometryContractRun&),
          zarncli::TqCliLayoutTestResult (*... Earlier)(zarncli::TqGeometryContractRun&)>
void BM_RunSection(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    zarncli::TqGeometryContractRun run;
    if (!zarncli::gMaskAuthorityBoundarySection(run).qPassed) state.SkipWithError("the mask boundary section failed");
    if (!(Earlier(run).qPassed && ...)) state.SkipWithError("an earlier section failed");
    for (auto _ : state) {
        const zarncli::TqCliLayoutTestResult result = Section(run);
        if (!result.qPassed) oSkipWithFirstFailure(state, result);
        benchmark::DoNotOptimize(result.errors.data());
    }
}
BENCHMARK(BM_RunSection<zarncli::gMixedClearanceMetricsSection>)
    ->Name("BM_MixedClearanceMetricsSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gCustomPairMaskAuthoritySection>)
    ->Name("BM_CustomPairMaskAuthoritySection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gReferencedShapeSection>)
    ->Name("BM_ReferencedShapeSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gActiveShapeTimeBudgetSection, zarncli::gReferencedShapeSection>)
    ->Name("BM_ActiveShapeTimeBudgetSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gSameSpiderPairSection, zarncli::gReferencedShapeSection>)
    ->Name("BM_SameSpiderPairSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gNestedSolidSection, zarncli::gReferencedShapeSection>)
    ->Name("BM_NestedSolidSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gBandEdgeSection>)
    ->Name("BM_BandEdgeSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gMixedPairBoundarySection>)
    ->Name("BM_MixedPairBoundarySection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gSpiderTopTrimSection>)
    ->Name("BM_SpiderTopTrimSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gDeviationErosionSection>)
    ->Name("BM_DeviationErosionSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gStaircaseLNestSection>)
    ->Name("BM_StaircaseLNestSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gRoundInFrameSection>)
    ->Name("BM_RoundInFrameSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gRoundInFrameFourHeadingSection, zarncli::gRoundInFrameSection>)
    ->Name("BM_RoundInFrameFourHeadingSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The quarter-turn mask section (sixteen evaluations and four shape-aware tails), the
// incremental state sweep and the effective extents over the staircase fixtures, and the
// generated extents of a freshly loaded cylinder archive.
BENCHMARK(BM_RunSection<zarncli::gQ4SquareAsymmetricMaskSection>)
    ->Name("BM_Q4SquareAsymmetricMaskSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gIncrementalStateSweepSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_IncrementalStateSweepSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gEffectiveExtentsSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_EffectiveExtentsSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gGeneratedExtentsSection>)
    ->Name("BM_GeneratedExtentsSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The sloped top and symmetric pair evaluations, the contact slide of a second staircase L, the
// two starved tails and the section of exhausted four-heading passes.
BENCHMARK(BM_RunSection<zarncli::gSlopedTopSphereSection>)
    ->Name("BM_SlopedTopSphereSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gSymmetricPairSection>)
    ->Name("BM_SymmetricPairSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gContactSlideNestSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_ContactSlideNestSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gStarvedProbeLedgerSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_StarvedProbeLedgerSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gQ4ExhaustedProbePassSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_Q4ExhaustedProbePassSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Active-shape placement (two evaluations, three reassessments, two centre fits and three greedy
// solves), the no-fit-map pocket (a placement and the probe passes of the budget hand-off) and
// the raster prefilter sweeps over the staircase, pocket and judged-gate scenarios.
BENCHMARK(BM_RunSection<zarncli::gActiveShapePlacementSection>)
    ->Name("BM_ActiveShapePlacementSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gNoFitMapPocketSection>)
    ->Name("BM_NoFitMapPocketSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gRasterPrefilterSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_RasterPrefilterSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The exact half-turn seeds and their solve, the face-to-face clearance and pair evaluation of
// the staircase L, its half-turn recovery on an offset arm (three constrained solves), and the
// orientation carrier's hashes and candidate order.
BENCHMARK(BM_RunSection<zarncli::gQ4ExactSeedLicenceSection>)
    ->Name("BM_Q4ExactSeedLicenceSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gLicensedHalfTurnGateSection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_LicensedHalfTurnGateSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gHalfTurnStaircaseRecoverySection, zarncli::gStaircaseLNestSection>)
    ->Name("BM_HalfTurnStaircaseRecoverySection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gOrientationCarrierSection>)
    ->Name("BM_OrientationCarrierSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The four-heading prefilter truth table (three arm cases, each with four 50 mm L sweeps and four
// 1 mm box lattices), the search-level Clear with its 89 by 89 sweep, the off-lattice drop-in
// placement, the certified metrics over the staircase nest and the generated cylinders, and the
// manual seeds with their evaluations.
BENCHMARK(BM_RunSection<zarncli::gQ4PrefilterTruthTableSection>)
    ->Name("BM_Q4PrefilterTruthTableSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gSearchLevelClearSection>)
    ->Name("BM_SearchLevelClearSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gOffLatticeMapSeedSection>)
    ->Name("BM_OffLatticeMapSeedSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gCertifiedClearanceMetricsSection, zarncli::gReferencedShapeSection,
                        zarncli::gStaircaseLNestSection>)
    ->Name("BM_CertifiedClearanceMetricsSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSection<zarncli::gManualAssetSeedSection>)
    ->Name("BM_ManualAssetSeedSection")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_GeometryContractSuite(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gGeometryContractTests();
        for (const zarncli::TqCliLayoutTestResult& result : results) {
            if (!result.qPassed) state.SkipWithError("a record failed");
        }
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_GeometryContractSuite)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoContractSuite(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gLayoutMemoContractTests();
        for (const zarncli::TqCliLayoutTestResult& result : results) {
            if (!result.qPassed) state.SkipWithError("a memo test failed");
        }
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_MemoContractSuite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The suite's own five sections over one fixture world, as the suite runs them.
void BM_UserEditOwnSections(benchmark::State& state) {
    for (auto _ : state) {
        const zarncli::TqUserEditBuildInput input = zarncli::gUserEditFixtureInput();
        const TqLayoutResult layout = zarncli::gUserEditFixtureLayout();
        zarncli::TqUserEditBuildResult base;
        bool qPassed = zarncli::gUserEditStableIdentitySection(input, layout, base).qPassed;
        qPassed = zarncli::gUserEditIdentityRefusalSection(input, layout).qPassed && qPassed;
        qPassed = zarncli::gUserEditOwnershipRefusalSection(input, layout).qPassed && qPassed;
        qPassed = zarncli::gUserEditAuthorityContextSection(base, input, layout).qPassed && qPassed;
        qPassed = zarncli::gUserEditFingerprintSection(base, input, layout).qPassed && qPassed;
        if (!qPassed) state.SkipWithError("a section failed");
    }
}
BENCHMARK(BM_UserEditOwnSections)->Unit(benchmark::kMillisecond);

void BM_UserEditContractSuite(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gUserEditContractTests();
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_UserEditContractSuite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The orientation wire contract suite: each of its tests alone, then the whole suite.
BENCHMARK(BM_SingleTest<zarncli::gD1GeneralAngleCarrierTest>)
    ->Name("BM_D1GeneralAngleCarrierTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gD2V3AngleBoundaryTest>)
    ->Name("BM_D2V3AngleBoundaryTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ31BlockedSolveTest>)
    ->Name("BM_Q31BlockedSolveTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ31SolverProposalTest>)
    ->Name("BM_Q31SolverProposalTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ32RotateSuccessorTest>)
    ->Name("BM_Q32RotateSuccessorTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ32MarkerAssignmentTest>)
    ->Name("BM_Q32MarkerAssignmentTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ32LayoutDocCodecTest>)
    ->Name("BM_Q32LayoutDocCodecTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ32WorkbookTest>)
    ->Name("BM_Q32WorkbookTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gLayoutCarriesShapesTest>)
    ->Name("BM_LayoutCarriesShapesTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gMasterdataSourceTest>)
    ->Name("BM_MasterdataSourceTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ32ServeRotateTest>)
    ->Name("BM_Q32ServeRotateTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ34SchedulerContinuityOrientationTest>)
    ->Name("BM_Q34SchedulerContinuityOrientationTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4SchedulerLicensedContinuityTest>)
    ->Name("BM_Q4SchedulerLicensedContinuityTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4OrdinarySelectorGeometryGateTest>)
    ->Name("BM_Q4OrdinarySelectorGeometryGateTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4PerformanceSyntheticHeadingGateTest>)
    ->Name("BM_Q4PerformanceSyntheticHeadingGateTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4PolarProductionGeometryGateTest>)
    ->Name("BM_Q4PolarProductionGeometryGateTest")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4ProfileCounterContractTest>)
    ->Name("BM_Q4ProfileCounterContractTest")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SingleTest<zarncli::gQ4PerformanceReproducibilityContractTest>)
    ->Name("BM_Q4PerformanceReproducibilityContractTest")
    ->Unit(benchmark::kMicrosecond);

void BM_OrientationWireContractSuite(benchmark::State& state) {
    oSetLayoutMemoBudget(0, 4);
    for (auto _ : state) {
        const std::vector<zarncli::TqCliLayoutTestResult> results = zarncli::gOrientationWireContractTests();
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_OrientationWireContractSuite)->Iterations(1)->Unit(benchmark::kMillisecond);

// 200 entries, every fifth failed with two texts that need escaping.
std::vector<zarncli::TqCliLayoutTestResult> gReportEntries() {
    std::vector<zarncli::TqCliLayoutTestResult> entries(200);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].title = L"entry " + std::to_wstring(i) + L" of a layout suite with a title of ordinary length";
        if (i % 5 == 0) entries[i].errors = {L"placedCount: expected 7, got 6", L"a \"quoted\"\ttext"};
        zarncli::oFinishLayoutTestResult(entries[i]);
    }
    return entries;
}

template <void (*Printer)(std::wostream&, const std::vector<zarncli::TqCliLayoutTestResult>&)>
void BM_Printer(benchmark::State& state) {
    const std::vector<zarncli::TqCliLayoutTestResult> entries = gReportEntries();
    std::wostringstream out;
    for (auto _ : state) {
        out.str(L"");
        Printer(out, entries);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_Printer<zarncli::oPrintLayoutTestText>)->Name("BM_PrintLayoutTestText200")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Printer<zarncli::oPrintLayoutTestJson>)->Name("BM_PrintLayoutTestJson200")->Unit(benchmark::kMicrosecond);

using TqCommand = int (*)(int, const wchar_t* const*);

// One command over the case folder per iteration; `expected` is its exit status.
void oRunCasesCommand(benchmark::State& state, TqCommand command, const wchar_t* commandWord, int expected) {
    oSetLayoutMemoBudget(0, 4);
    const std::wstring cases = gWideFromUtf8(std::string(ZARN_SOURCE_DIR) + "/cli/cases");
    const std::vector<const wchar_t*> words = {L"zarn-dev", L"layout", commandWord, cases.c_str()};
    std::wostringstream sink;
    std::wstreambuf* const previous = std::wcout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        sink.str(L"");
        if (command(static_cast<int>(words.size()), words.data()) != expected) state.SkipWithError("unexpected status");
    }
    std::wcout.rdbuf(previous);
}

void BM_LayoutBatchCheckCases(benchmark::State& state) {
    oRunCasesCommand(state, zarncli::oRunLayoutBatchCheck, L"batch-check", 0);
}
BENCHMARK(BM_LayoutBatchCheckCases)->Unit(benchmark::kMillisecond);

void BM_LayoutTestCases(benchmark::State& state) { oRunCasesCommand(state, zarncli::oRunLayoutTests, L"test", 0); }
BENCHMARK(BM_LayoutTestCases)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
