// Runner entry: the machine checkpoint suite, its six records under their titles.
#include "selfcheck/schedule/machines/machine_checkpoint_suite.h"

#include <gtest/gtest.h>

#include "support/machine_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace machine_checkpoint_suite_test {
namespace {

TEST(MachineCheckpointSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gScheduleMachineCheckpointTests(), zarntest::kMachineCheckpointSuiteTitles);
}

}  // namespace
}  // namespace machine_checkpoint_suite_test
}  // namespace zarncli
