/*
 * Gathers the orientation and wire contract tests from their separate headers into one table and
 * runs them one after another on the calling thread, returning one result per test in table order.
 */
#include "selfcheck/layout/orientation_wire_suite.h"

#include "selfcheck/layout/angle_carrier_tests.h"
#include "selfcheck/layout/carried_shapes_test.h"
#include "selfcheck/layout/exact_radial_fan_test.h"
#include "selfcheck/layout/exact_radial_witness_test.h"
#include "selfcheck/layout/fifteen_degree_refinement_test.h"
#include "selfcheck/layout/layout_doc_codec_test.h"
#include "selfcheck/layout/layout_workbook_test.h"
#include "selfcheck/layout/masterdata_source_test.h"
#include "selfcheck/layout/q4_contract_tests.h"
#include "selfcheck/layout/q4_heading_gate_tests.h"
#include "selfcheck/layout/q4_selector_gate_test.h"
#include "selfcheck/layout/quarter_turn_guard_tests.h"
#include "selfcheck/layout/scheduler_continuity_tests.h"
#include "selfcheck/layout/serve_rotate_test.h"
#include "selfcheck/layout/thirty_degree_search_test.h"

namespace zarncli {

std::vector<TqCliLayoutTestResult> gOrientationWireContractTests() {
    using TqTest = TqCliLayoutTestResult (*)();
    // A test takes part only through its entry here; including its header is not enough. Entries
    // must be functions without parameters that return a layout test result, and their order is
    // the order of the returned results.
    static constexpr TqTest kTests[] = {
        gD1GeneralAngleCarrierTest,
        gD2V3AngleBoundaryTest,
        gQ31BlockedSolveTest,
        gQ31SolverProposalTest,
        gQ32RotateSuccessorTest,
        gQ32MarkerAssignmentTest,
        gQ32LayoutDocCodecTest,
        gQ32WorkbookTest,
        gLayoutCarriesShapesTest,
        gMasterdataSourceTest,
        gQ32ServeRotateTest,
        gD4ThirtyDegreeSearchTest,
        gD4FifteenDegreeRefinementTest,
        gExactRadialFanProposalContractTest,
        gExactRadialRetainedManualWitnessTest,
        gQ34SchedulerContinuityOrientationTest,
        gQ4SchedulerLicensedContinuityTest,
        gQ4OrdinarySelectorGeometryGateTest,
        gQ4PerformanceSyntheticHeadingGateTest,
        gQ4PolarProductionGeometryGateTest,
        gQ4ProfileCounterContractTest,
        gQ4PerformanceReproducibilityContractTest,
    };
    std::vector<TqCliLayoutTestResult> results;
    // Failures travel inside the returned results, so a failed test does not stop the ones after
    // it. Nothing is caught here: an exception from a test would end the loop and discard the
    // results gathered so far.
    for (const TqTest test : kTests) results.push_back(test());
    return results;
}

}  // namespace zarncli
