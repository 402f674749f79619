// Runner entry: rigid balance translation preserves spacing and respects native and shape envelopes
#include "selfcheck/layout/balance_translation_test.h"

#include <gtest/gtest.h>

#include "support/suite_records.h"

namespace zarncli {
namespace balance_translation_suite_test {
namespace {

TEST(BalanceTranslationSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(
        {gLayoutBalanceTranslationTest()},
        {L"rigid balance translation preserves spacing and respects native and shape envelopes"});
}

}  // namespace
}  // namespace balance_translation_suite_test
}  // namespace zarncli
