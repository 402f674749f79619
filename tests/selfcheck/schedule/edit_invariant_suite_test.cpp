// Runner entry: the schedule edit-invariant suite with the shadow metadata stripped and with it
// put back, each list under the suite's titles with every record passed, and the two paired as
// `schedule test` reports them.
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"

#include <gtest/gtest.h>

#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "selfcheck/schedule/runner/schedule_test_command.h"
#include "support/edit_invariant_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace edit_invariant_suite_test {
namespace {

TEST(EditInvariantSuite, EverySectionPassesWithoutAndWithShadowMetadataAndThePairsSaySo) {
    const std::vector<TqCliScheduleTestResult> absent = gScheduleEditInvariantTests(gScheduleWithoutShadowMetadata);
    zarntest::oExpectSuiteRecords(absent, zarntest::kEditInvariantSuiteTitles);
    const std::vector<TqCliScheduleTestResult> present = gScheduleEditInvariantTests(gScheduleWithShadowMetadata);
    zarntest::oExpectSuiteRecords(present, zarntest::kEditInvariantSuiteTitles);

    std::vector<TqCliScheduleTestResult> paired = absent;
    oPairShadowResults(paired, present);
    zarntest::oExpectSuiteRecords(paired, zarntest::kEditInvariantSuiteTitles);
    for (const TqCliScheduleTestResult& result : paired) {
        EXPECT_EQ(result.shadowParity,
                  L"paired: invariant assertions with metadata absent/present on every dated problem")
            << result.errors.size();
    }
}

}  // namespace
}  // namespace edit_invariant_suite_test
}  // namespace zarncli
