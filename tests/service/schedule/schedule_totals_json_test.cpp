// The score and the result summary: only their named members, in their own order, every value
// written whole with its sign.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "service/schedule/schedule_totals_json.h"
#include "support/schedule_view_checks.h"
#include "support/user_locale.h"

namespace schedule_totals_json_test {
namespace {

using namespace zarncli;

// The negative case also fills totalDemandCoveredGoodQty, idleOvenMinutes and
// rejectedCandidateCount, none of which is in the expected text, so a score member that starts to
// be written shows up as a mismatch.
TEST(ScheduleTotalsJson, TheScoreWritesThreeFieldsAndNoOther) {
    // Stays alive until the test ends, so the numbers are written under the test locale; a grouped
    // 2147483647 would not be a JSON number.
    const TqTestNumberLocale locale;
    TzScore zero;
    zero.qOverHeatingKnown = false;
    TzScore negative;
    negative.scoreValue = -1500;
    negative.moldChangeoverCount = 12;
    // The largest 32-bit signed value, which has to come out with all ten digits.
    negative.setupPersistenceCount = 2147483647;
    negative.totalDemandCoveredGoodQty = 99;
    negative.idleOvenMinutes = 7;
    negative.rejectedCandidateCount = 4;
    const struct {
        const char* name;
        TzScore score;
        std::string expected;
    } cases[] = {
        {"zeros", zero, R"({"scoreValue":0,"moldChangeoverCount":0,"setupPersistenceCount":0})"},
        {"negative value, other fields set", negative,
         R"({"scoreValue":-1500,"moldChangeoverCount":12,"setupPersistenceCount":2147483647})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleScoreJson(c.score), c.expected);
    }
}

// Apart from the three set members that are not written, the large case gives the thirteen members
// thirteen different values, so two members swapped by the writer cannot cancel out.
TEST(ScheduleTotalsJson, TheSummaryWritesThirteenMembersInItsOwnOrder) {
    const TqTestNumberLocale locale;
    TzResultSummary large;
    large.machineTopologyCount = 5;  // not written
    large.factoryScheduleCandCount = 3;
    large.belowTargetGoodQty = 8;
    large.jobCount = -1;
    // One more than a 32-bit signed integer holds, so narrowing on the way to the text would
    // change it.
    large.targetToMakeGoodQty = 2147483648LL;
    // This is 2 to the 53 plus 1, which a double cannot hold: a writer that went through double
    // would print 9007199254740992.
    large.plannedGoodQty = 9007199254740993LL;
    large.plannedStartsQty = 3;
    large.fromStockGoodQty = 4;
    large.notPlacedGoodQty = -5;
    large.surplusGoodQty = 6;
    large.unmetRequiredGoodQty = 7;
    // The lowest 64-bit value has no positive counterpart, so a writer that negates first and then
    // prints digits would overflow here.
    large.lateRequiredGoodQty = INT64_MIN;
    large.lateRequiredPieceDays = INT64_MAX;
    large.wantedShortGoodQty = 10;
    large.openedMachineDayCount = 11;
    large.sharingRuleWarningCount = 12;
    const struct {
        const char* name;
        TzResultSummary summary;
        std::string expected;
    } cases[] = {
        {"all zeros", TzResultSummary{},
         R"({"jobCount":0,"targetToMakeGoodQty":0,"plannedGoodQty":0,"plannedStartsQty":0,"fromStockGoodQty":0,)"
         R"("notPlacedGoodQty":0,"surplusGoodQty":0,"unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,)"
         R"("lateRequiredPieceDays":0,"wantedShortGoodQty":0,"openedMachineDayCount":0,"sharingRuleWarningCount":0})"},
        {"whole 64-bit quantities", large,
         R"({"jobCount":-1,"targetToMakeGoodQty":2147483648,"plannedGoodQty":9007199254740993,"plannedStartsQty":3,)"
         R"("fromStockGoodQty":4,"notPlacedGoodQty":-5,"surplusGoodQty":6,"unmetRequiredGoodQty":7,)"
         R"("lateRequiredGoodQty":-9223372036854775808,"lateRequiredPieceDays":9223372036854775807,)"
         R"("wantedShortGoodQty":10,"openedMachineDayCount":11,"sharingRuleWarningCount":12})"},
    };
    // The trace puts the case name into a failure message, since both cases fail on the same line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleSummaryJson(c.summary), c.expected);
    }
}

}  // namespace
}  // namespace schedule_totals_json_test
