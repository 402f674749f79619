// Runner entry: the geometry contract suite, its titles in run order (the angle table second,
// the mesh codec eighth), every record passed, and the calling thread's layout variables as the
// caller left them. An exception that leaves the suite is a failure of this entry, whatever its
// type.
#include "selfcheck/geometry/geometry_contract.h"

#include <gtest/gtest.h>

#include <exception>
#include <vector>

#include "factory/layout_result.h"
#include "layout_state/layout_thread_state.h"
#include "support/geometry_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace geometry_contract_suite_test {
namespace {

std::vector<TqCliLayoutTestResult> gRunSuite() {
    try {
        return gGeometryContractTests();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the geometry contract suite ended with: " << error.what();
    } catch (...) {
        ADD_FAILURE() << "an exception of no standard type left the geometry contract suite";
    }
    return {};
}

TEST(GeometryContractSuite, EveryRecordPassesUnderItsTitleAndTheThreadStateIsKept) {
    TqLayoutProfile callerProfile;
    tqlayout::gpLayoutProfile = &callerProfile;

    const std::vector<TqCliLayoutTestResult> records = gRunSuite();

    EXPECT_EQ(tqlayout::gpLayoutProfile, &callerProfile);
    tqlayout::gpLayoutProfile = nullptr;
    EXPECT_EQ(tqlayout::gMinimumMoldToMoldClearanceUm, 0);
    EXPECT_FALSE(tqlayout::gAllowOverhangWithinEnvelope);
    EXPECT_EQ(tqlayout::gpShapeProbeLedger, nullptr);
    EXPECT_EQ(tqlayout::gpShapeCandidateGateProfile, nullptr);
    EXPECT_EQ(tqlayout::gpShapeCandidateGateDeadline, nullptr);
    EXPECT_EQ(tqlayout::gpShapeProposalPolicy, nullptr);
    EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
    zarntest::oExpectSuiteRecords(records, zarntest::kGeometrySuiteTitles);
}

}  // namespace
}  // namespace geometry_contract_suite_test
}  // namespace zarncli
