// Runner entry: round automatic headings collapse without changing the protected proposal pair
#include "selfcheck/layout/round_tests.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace round_proposal_suite_test {
namespace {

TEST(RoundProposalSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords({gRoundMoldProposalTest()},
                                  {L"round automatic headings collapse without changing the protected proposal pair"});
}

}  // namespace
}  // namespace round_proposal_suite_test
}  // namespace zarncli
