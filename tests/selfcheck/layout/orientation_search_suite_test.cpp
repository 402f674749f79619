// Orientation wire entries of the heading search: each runs on the landed solver and must pass
// under its own title.
#include <gtest/gtest.h>

#include "selfcheck/layout/exact_radial_fan_test.h"
#include "selfcheck/layout/exact_radial_witness_test.h"
#include "selfcheck/layout/fifteen_degree_refinement_test.h"
#include "selfcheck/layout/thirty_degree_search_test.h"
#include "support/suite_records.h"

namespace zarncli {
namespace orientation_search_suite_test {
namespace {

// Each test runs one self-check, wraps its single record in a list and passes it to
// oExpectSuiteRecords beside a list with the one expected title. Keeping the checks in separate
// tests lets a failure show which search step broke, and lets each be run alone.
TEST(OrientationSearchSuite, ThirtyDegreeSearchPasses) {
    zarntest::oExpectSuiteRecords({gD4ThirtyDegreeSearchTest()}, {L"D4 bounded search recovers a baked 30-degree fit"});
}

// The expected title is a second copy of the one the check gives its record, so a reworded title
// has to be changed on both sides.
TEST(OrientationSearchSuite, FifteenDegreeRefinementPasses) {
    zarntest::oExpectSuiteRecords({gD4FifteenDegreeRefinementTest()},
                                  {L"D4 imported 15-degree headings refine only an under-filled 30-degree result"});
}

TEST(OrientationSearchSuite, ExactRadialFanProposalsPass) {
    zarntest::oExpectSuiteRecords({gExactRadialFanProposalContractTest()},
                                  {L"the exact/imported radial fans stay finite, asset-scoped, and union-bounded"});
}

TEST(OrientationSearchSuite, ExactRadialRetainedWitnessPasses) {
    zarntest::oExpectSuiteRecords(
        {gExactRadialRetainedManualWitnessTest()},
        {L"the exact radial lane keeps a strict-valid manual pose and rejects an invalid one"});
}

}  // namespace
}  // namespace orientation_search_suite_test
}  // namespace zarncli
