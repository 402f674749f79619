// Runner entry: round custom shapes preserve protected rectangular seeds with unchanged exact geometry
#include "selfcheck/layout/round_tests.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace round_shape_proxy_suite_test {
namespace {

TEST(RoundShapeProxySuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(
        {gRoundShapeProxyTest()},
        {L"round custom shapes preserve protected rectangular seeds with unchanged exact geometry"});
}

}  // namespace
}  // namespace round_shape_proxy_suite_test
}  // namespace zarncli
