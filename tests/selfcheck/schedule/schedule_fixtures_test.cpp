// The fixtures the schedule suites share: the mold-copy log edits with their copy locations
// worked out at once, the instance-id arrays, and the sharing test problem, its text byte for
// byte and what the reader makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/plans/mold_copy_locations.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"

namespace zarncli {
namespace schedule_fixtures_test {
namespace {

// One mold with two copies, so a copy list can name one or both. The byte-for-byte test inserts
// this same constant, so its spacing may change, but the ids M1, M1-1 and M1-2 are named by the
// tests below.
const std::string kOneMold =
    R"([{"moldId":"M1","moldInstanceIds":["M1-1","M1-2"],"partsPerCycle":1,"footprintXMm":600,"footprintZMm":600,)"
    R"("heightMm":300,"weightKg":40}])";

// The sharing test problem with one more day, so that copy lines can name two dates: every
// reading goes through the problem reader, as the suites' problems do.
TzProblem gTwoDayProblem() {
    TzProblem problem = gSharingTestProblem(kOneMold, "", "", "", "", "M1");
    // A copy by value, since push_back may move the vector's elements. It carries over TQ-1 and
    // its arms, and the tests rely on front() staying the 25th and back() being the 26th.
    TzMachineDayConfig next = problem.machineDayConfigs.front();
    next.date = L"2026-06-26";
    problem.machineDayConfigs.push_back(next);
    // The problem text ends on the 25th, so the last date has to move with the added day.
    problem.lastDate = L"2026-06-26";
    // A log line of another kind, there before any copy line. Writing and forgetting copies must
    // leave it alone, so count-1 heads each expected id list.
    TzProductionLogLine count;
    count.lineId = L"count-1";
    count.kind = L"count";
    problem.productionLog.push_back(count);
    return problem;
}

std::vector<std::wstring> gCopyLineIds(const TzProblem& problem) {
    std::vector<std::wstring> ids;
    for (const TzProductionLogLine& line : problem.productionLog) ids.push_back(line.lineId);
    return ids;
}

TEST(MoldCopyFixtures, SeenCopiesWriteOneLinePerArmAndDay) {
    TzProblem problem = gTwoDayProblem();
    const TzMachineDayConfig day = problem.machineDayConfigs.front();
    oTestSeenCopies(problem, day, L"A1", {L"M1-1"});
    // The copy is on the arm from the start of the day's window, at once.
    EXPECT_EQ(problem.moldCopyLocations, gResolveMoldCopyLocations(problem));
    EXPECT_EQ(problem.moldCopyLocations.copyLocations.at(L"M1-1").machineId, L"TQ-1");
    // The same date, machine and arm again: the earlier line is replaced, not joined by a second
    // one.
    oTestSeenCopies(problem, day, L"A1", {L"M1-2", L"M1-1"});
    // The id is built as seen|date|machine|arm, so a repeated key gives the same id. ASSERT stops
    // the test here because back() below is taken to be the copy line.
    ASSERT_EQ(gCopyLineIds(problem), (std::vector<std::wstring>{L"count-1", L"seen|2026-06-25|TQ-1|A1"}));
    const TzProductionLogLine& line = problem.productionLog.back();
    EXPECT_EQ(line.kind, L"moldCopies");
    EXPECT_EQ(line.event, L"seen");
    EXPECT_EQ(line.date, L"2026-06-25");
    EXPECT_EQ(line.enteredAt.date, L"2026-06-25");
    // The first day's text states no window of its own, so the edit policy's start minute is
    // expected.
    EXPECT_EQ(line.enteredAt.minuteOfDay, problem.editPolicy.machineDayStartMinute);
    EXPECT_EQ(line.minuteOfDay, problem.editPolicy.machineDayStartMinute);
    EXPECT_EQ(line.machineId, L"TQ-1");
    EXPECT_EQ(line.armId, L"A1");
    EXPECT_EQ(line.moldInstanceIds, (std::vector<std::wstring>{L"M1-2", L"M1-1"}));
    EXPECT_EQ(problem.moldCopyLocations.copyLocations.at(L"M1-2").armId, L"A1");
    // Another arm, or another day, is a line of its own; the day's own window gives its minute.
    TzMachineDayConfig next = problem.machineDayConfigs.back();
    // `next` is a copy and the stored day keeps its window, so the 360 (06:00) expected below
    // shows that the config passed in is read, not the stored one.
    next.machineDayStartMinute = 360;
    next.machineDayEndMinute = 1320;
    // An empty copy list still writes a line for its arm and day.
    oTestSeenCopies(problem, next, L"A1", {});
    EXPECT_EQ(problem.productionLog.back().lineId, L"seen|2026-06-26|TQ-1|A1");
    EXPECT_EQ(problem.productionLog.back().minuteOfDay, 360);
}

struct TqForgetRow {
    const char* name;
    std::wstring date;
    std::wstring machine;
    std::wstring arm;
    std::vector<std::wstring> left;
};

TEST(MoldCopyFixtures, ForgetCopiesByFilter) {
    // Every row starts from count-1, a seen line for the 25th on A1 and one for the 26th on A2.
    // The copy lines share their machine but differ in date and arm, so a machine key takes both
    // or neither, while a date or an arm key picks out one.
    const TqForgetRow rows[] = {
        {"three empty keys remove every copy line", L"", L"", L"", {L"count-1"}},
        {"a machine key alone, on every date and arm", L"", L"TQ-1", L"", {L"count-1"}},
        {"another machine", L"", L"TQ-2", L"", {L"count-1", L"seen|2026-06-25|TQ-1|A1", L"seen|2026-06-26|TQ-1|A2"}},
        {"a date", L"2026-06-26", L"", L"", {L"count-1", L"seen|2026-06-25|TQ-1|A1"}},
        {"an arm", L"", L"", L"A1", {L"count-1", L"seen|2026-06-26|TQ-1|A2"}},
    };
    for (const TqForgetRow& row : rows) {
        // Built anew for each row, since forgetting edits the log in place.
        TzProblem problem = gTwoDayProblem();
        oTestSeenCopies(problem, problem.machineDayConfigs.front(), L"A1", {L"M1-1"});
        oTestSeenCopies(problem, problem.machineDayConfigs.back(), L"A2", {L"M1-2"});
        oTestForgetCopies(problem, row.date, row.machine, row.arm);
        EXPECT_EQ(gCopyLineIds(problem), row.left) << row.name;
        // Forgetting has to work the locations out again too; after a removal, a map kept from
        // before would differ from this fresh resolve.
        EXPECT_EQ(problem.moldCopyLocations, gResolveMoldCopyLocations(problem)) << row.name;
    }
}

TEST(MoldCopyFixtures, InstanceIdArrays) {
    EXPECT_EQ(gTestMoldInstanceIds("M1", 2), R"(["M1-1","M1-2"])");
    EXPECT_EQ(gTestMoldInstanceIds("M1", 1), R"(["M1-1"])");
    // A count of zero or below gives an empty array, not an error.
    EXPECT_EQ(gTestMoldInstanceIds("M1", 0), "[]");
    EXPECT_EQ(gTestMoldInstanceIds("M1", -3), "[]");
}

TEST(SharingTestProblem, TheTextOfTheDefaultsPieceByPiece) {
    // The text is cut where an argument is spliced in, so the mold list and the product id are
    // pieces of their own. The "}" closes netting, and "}}" closes the rule profile and the
    // problem.
    const std::string pieces[] = {
        R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic","plan":{"schema":"zarn.schedule.plan.v3",)"
        R"("firstDate":"2026-06-25","lastDate":"2026-06-25","loads":[]},"moldTransferLagSlots":1,)"
        R"("moldToMoldClearance":{"minMm":150,"targetMm":300},)",
        R"("machineDayConfigs":[{"date":"2026-06-25","machineId":"TQ-1","qAvailable":true,"cycleSlotCount":1,)"
        R"("arms":[{"armId":"A1","armIndex":1,"armType":"Straight","qAvailable":true,"straightSpiderDiameterMm":2600,)"
        R"("rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420}]}],"molds":)",
        kOneMold,
        R"(,"products":[{"productId":")",
        "M1",
        R"(","name":")",
        "M1",
        R"(","heldSince":"2026-06-24","moldId":"M1"}],"netting":{"orders":)",
        R"([{"orderId":"J1","number":"J1","productId":"M1","orderedQty":1,"dueDate":"2026-06-25","priority":80}])",
        "}",
        R"(,"scheduleRuleProfile":{"id":"k2-inline")",
        "}}",
    };
    std::string expected;
    for (const std::string& piece : pieces) expected += piece;
    EXPECT_EQ(gSharingTestProblemText(kOneMold, "", "", "", "", "M1"), expected);

    // Every argument given: the pairs before the machine days with a comma, the strategy quoted.
    const std::string full = gSharingTestProblemText("[]", "[R]", "[O]", "hybrid", "[H]", "P9");
    // [R], [O] and [H] are not valid JSON. The builder splices them in without parsing, so they
    // can mark where each argument lands, but this text could not go through the reader.
    EXPECT_NE(full.find(R"("moldToMoldClearance":{"minMm":150,"targetMm":300},"historicalCompatibilityPairs":[H],)"
                        R"("machineDayConfigs":)"),
              std::string::npos);
    EXPECT_NE(full.find(R"("productId":"P9","name":"P9",)"), std::string::npos);
    EXPECT_TRUE(full.ends_with(R"("netting":{"orders":[O]},"scheduleRuleProfile":{"id":"k2-inline",)"
                               R"("compatibilityStrategy":"hybrid","sharingRules":[R]}})"))
        << full;
    // Without pairs the member is left out, name included; the reader test below then finds an
    // empty list.
    EXPECT_EQ(gSharingTestProblemText("[]", "", "", "", "", "M1").find("historicalCompatibilityPairs"),
              std::string::npos);
}

TEST(SharingTestProblem, TheReaderHoldsTheDefaultOrderAndProduct) {
    const TzProblem problem = gSharingTestProblem(kOneMold, "", "", "", "", "M1");
    ASSERT_EQ(problem.orders.size(), 1u);
    EXPECT_EQ(problem.orders[0].orderId, L"J1");
    EXPECT_EQ(problem.orders[0].productId, L"M1");
    EXPECT_EQ(problem.orders[0].orderedQty, 1);
    EXPECT_EQ(problem.orders[0].dueDate, L"2026-06-25");
    EXPECT_EQ(problem.orders[0].priority, 80);
    ASSERT_EQ(problem.products.size(), 1u);
    EXPECT_EQ(problem.products[0].productId, L"M1");
    EXPECT_EQ(problem.products[0].heldSince, L"2026-06-24");
    EXPECT_EQ(problem.products[0].moldId, L"M1");
    ASSERT_EQ(problem.machineDayConfigs.size(), 1u);
    EXPECT_EQ(problem.machineDayConfigs[0].arms.size(), 1u);
    EXPECT_TRUE(problem.historicalCompatibilityPairs.empty());
    // Only the profile's id is stated: the reader's default strategy and neutral rules apply.
    EXPECT_EQ(problem.scheduleRuleProfile.id, L"k2-inline");
    // Compared with a default-constructed problem, so the test follows a changed default and holds
    // only that the reader leaves it in place.
    EXPECT_EQ(problem.scheduleRuleProfile.compatibilityStrategy, TzProblem().scheduleRuleProfile.compatibilityStrategy);
    EXPECT_EQ(problem.scheduleRuleProfile.sharingRules, TzProblem().scheduleRuleProfile.sharingRules);
}

}  // namespace
}  // namespace schedule_fixtures_test
}  // namespace zarncli
