// What the memo contract suite does not reach on the landed memo: the refusal check failing on
// a counter that moved once instead of twice, and the suite keeping its twelve entries when a
// test fails.
#include "selfcheck/layout/memo_refusal_tests.h"

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "selfcheck/layout/memo_contract_suite.h"

namespace zarncli {
namespace memo_refusal_tests_test {
namespace {

TEST(MemoRefusalCheck, FailsOnACounterThatMovedOnce) {
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    call.options.searchProfile.qProfile = true;
    TqCliLayoutTestResult result;
    // Two refused solves move refusedProfile by 2; half of it moves by exactly 1.
    oExpectLayoutMemoRefusal(result, gLayoutMemo(), L"half the profile refusals", call, kMemoRefusalProfile,
                             [](const TqLayoutMemoCounters& c) { return c.refusedProfile / 2; });
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(gUtf8FromWide(result.errors[0]), "half the profile refusals reached the memo");

    result.errors.clear();
    oExpectLayoutMemoRefusal(result, gLayoutMemo(), L"the profile refusals", call, kMemoRefusalProfile,
                             [](const TqLayoutMemoCounters& c) { return c.refusedProfile; });
    EXPECT_TRUE(result.errors.empty());
}

TEST(MemoContractSuiteList, StaysTwelveLongWhenOneTestFails) {
    // Armed before the suite, the hit-copy fault spoils the handle test's shifted hit; the
    // handle test's guard disarms it on the way out.
    gLayoutMemo().oInjectFaultForTest(kMemoFaultHitCopy);
    const std::vector<TqCliLayoutTestResult> records = gLayoutMemoContractTests();
    ASSERT_EQ(records.size(), 12u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].qPassed, i != 1) << i << " " << gUtf8FromWide(records[i].title);
    }
    ASSERT_FALSE(records[1].errors.empty());
    EXPECT_EQ(gUtf8FromWide(records[1].errors[0]), "the request with every handle shifted by one did not hit");
}

}  // namespace
}  // namespace memo_refusal_tests_test
}  // namespace zarncli
