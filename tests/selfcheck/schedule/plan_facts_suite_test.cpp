// Runner entry: the schedule plan-follows-facts suite, its twelve records under their titles.
#include "selfcheck/schedule/facts/plan_facts_suite.h"

#include <gtest/gtest.h>

#include "support/plan_facts_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace plan_facts_suite_test {
namespace {

TEST(PlanFactsSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gSchedulePlanFollowsFactsTests(), zarntest::kPlanFactsSuiteTitles);
}

}  // namespace
}  // namespace plan_facts_suite_test
}  // namespace zarncli
