// Runner entry: shared native balance candidates retain both independent stable winners
#include "selfcheck/layout/balance_candidate_pair_test.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace balance_candidate_pair_suite_test {
namespace {

TEST(BalanceCandidatePairSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords({gNativeBalanceCandidatePairTest()},
                                  {L"shared native balance candidates retain both independent stable winners"});
}

}  // namespace
}  // namespace balance_candidate_pair_suite_test
}  // namespace zarncli
