// Runner entry: the machine hand suite, its one record under its title.
#include "selfcheck/schedule/machines/machine_hand_suite.h"

#include <gtest/gtest.h>

#include "support/machine_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace machine_hand_suite_test {
namespace {

TEST(MachineHandSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleMachineHandTests(), zarntest::kMachineHandSuiteTitles);
}

}  // namespace
}  // namespace machine_hand_suite_test
}  // namespace zarncli
