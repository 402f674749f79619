// The fixture builders of the plan-follows-facts suite: their object and problem texts byte for
// byte, the problem they read to, and the taken-off and loads texts in which the suite compares
// plans.
#include "selfcheck/schedule/facts/plan_facts_builders.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zarncli {
namespace plan_facts_builders_test {
namespace {

// The builder's text is compared byte for byte, so spacing, key order and number format here are
// part of the expectation.
const std::string kArms =
    R"("arms":[{"armId":"A1","armIndex":1,"armType":"Straight","qAvailable":true,"straightSpiderDiameterMm":2600,)"
    R"("rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420},{"armId":"A2","armIndex":2,"armType":"Straight",)"
    R"("qAvailable":true,"straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420}])";

// Puts the expected text together by hand, apart from the builder under test. The three arguments
// are pasted between fixed brackets as they are, so an empty one gives an empty array and several
// entries must bring their own commas.
std::string gProblemText(const std::string& molds, const std::string& products, const std::string& orders) {
    return R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic","plan":{"schema":"zarn.schedule.plan.v3",)"
           R"("firstDate":"2026-06-25","lastDate":"2026-06-25","loads":[]},"moldTransferLagSlots":0,)"
           R"("moldToMoldClearance":{"minMm":150,"targetMm":300},"machineDayConfigs":[{"date":"2026-06-25",)"
           R"("machineId":"TQ-1","qAvailable":true,"cycleSlotCount":4,)" +
           kArms + R"(}],"molds":[)" + molds + R"(],"products":[)" + products + R"(],"netting":{"orders":[)" + orders +
           "]}}";
}

TEST(PlanFactsBuilders, MoldOrderAndProblemTextsStandAsTheTablesGiveThem) {
    // The one size argument fills both footprints, while height and weight stay fixed.
    const std::string mold = gPlanFactsMoldJson("M1", 500);
    EXPECT_EQ(mold, R"({"moldId":"M1","moldInstanceIds":["M1-1"],"partsPerCycle":2,"footprintXMm":500,)"
                    R"("footprintZMm":500,"heightMm":320,"weightKg":45,"material":"PE","paramMatch":"PE"})");
    // The order names the product, not the mold: M1 becomes P-M1, the same id that the problem
    // text gives the product it derives from that mold.
    const std::string order = gPlanFactsOrderJson("J1", "M1", 2);
    EXPECT_EQ(order, R"({"orderId":"J1","number":"J1","productId":"P-M1","orderedQty":2,"dueDate":"2026-06-25",)"
                     R"("priority":80})");

    const std::string y = gPlanFactsMoldJson("Y", 2300);
    // The caller passes no products. The builder derives one per mold, in the order of the molds
    // and joined by commas, so M1 and Y give P-M1 and P-Y even though just M1 has an order.
    EXPECT_EQ(gPlanFactsProblemText(mold + "," + y, order),
              gProblemText(mold + "," + y,
                           R"({"productId":"P-M1","name":"M1","heldSince":"2026-06-24","moldId":"M1"},)"
                           R"({"productId":"P-Y","name":"Y","heldSince":"2026-06-24","moldId":"Y"})",
                           order));
    EXPECT_EQ(gPlanFactsProblemText("", ""), gProblemText("", "", ""));
    // A mold object without an id still gets its product, named after nothing.
    EXPECT_EQ(gPlanFactsProblemText(R"({"partsPerCycle":2})", ""),
              gProblemText(R"({"partsPerCycle":2})", R"({"productId":"P-","name":"","heldSince":"2026-06-24","moldId":""})",
                           ""));
}

TEST(PlanFactsBuilders, TheProblemReadsToOneDayOfTwoArmsWithAProductPerMold) {
    // Two molds but one order, for M2. The single job expected below shows that a mold and its
    // product without an order create no job.
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500) + "," + gPlanFactsMoldJson("M2", 500),
                                                gPlanFactsOrderJson("J2", "M2", 2));
    ASSERT_EQ(problem.machineDayConfigs.size(), 1u);
    const TzMachineDayConfig& day = problem.machineDayConfigs.front();
    EXPECT_EQ(day.machineId, L"TQ-1");
    EXPECT_EQ(day.date, L"2026-06-25");
    EXPECT_EQ(day.cycleSlotCount, 4);
    // Asserted and not just expected, because the next check indexes the second arm.
    ASSERT_EQ(day.arms.size(), 2u);
    EXPECT_EQ(day.arms[1].armId, L"A2");
    EXPECT_EQ(problem.moldTransferLagSlots, 0);
    ASSERT_EQ(problem.jobs.size(), 1u);
    EXPECT_EQ(problem.jobs.front().productId, L"P-M2");
    EXPECT_EQ(problem.jobs.front().targetToMakeGoodQty, 2);
    // What the reader refuses passes through.
    EXPECT_ANY_THROW(gPlanFactsProblem("{\"moldId\":", ""));
}

TEST(PlanFactsBuilders, TheTakeOffOpenKeepsAPlanOrSaysItLeftNone) {
    const TzProblem problem = gPlanFactsProblem(gPlanFactsMoldJson("M1", 500), gPlanFactsOrderJson("J1", "M1", 2));
    TzStoredPlan plan;
    plan.firstDate = plan.lastDate = L"2026-06-25";
    // The numbers match: one copy of M1 at 2 parts per cycle makes the 2 pieces this load serves,
    // which is also the whole order. The stored load names its product, while the opened plan's
    // text shows J1:2, so opening has tied the quantity to the order.
    plan.loads.push_back({L"2026-06-25", L"TQ-1", L"A1", 1, {{L"M1", 1, {}, false}}, {{L"P-M1", L"M1", 2}}});
    const TzResult opened = gPlanFactsTakeOffOpen(problem, plan);
    ASSERT_EQ(opened.factoryScheduleCands.size(), 1u);
    EXPECT_EQ(gPlanFactsLoadsText(opened.factoryScheduleCands.front().machineDays), L"2026-06-25|TQ-1|A1|1: M1x1 J1:2");

    // An invalid problem opens to no candidate.
    TzProblem invalid = problem;
    // Only the slot count differs from the case above. The same plan is used again, so the failure
    // comes from the problem and not from the stored loads.
    invalid.machineDayConfigs.front().cycleSlotCount = -1;
    try {
        gPlanFactsTakeOffOpen(invalid, plan);
        // Reached only when no exception was thrown, so an open that wrongly succeeds is reported.
        ADD_FAILURE() << "a plan was opened on an invalid problem";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the take-off open left no plan");
    }
}

TEST(PlanFactsBuilders, TakenOffAndLoadsTextsJoinTheirEntries) {
    EXPECT_EQ(gPlanFactsTakenOffText({}), L"");
    TzTakenOffEntry capacity;
    capacity.armId = L"A2";
    capacity.cycleIndex = 1;
    capacity.reasonCode = L"mold_capacity_exceeded";
    capacity.message = L"No free copy of M1 on 2026-06-25, cycle 1.";
    capacity.molds = {{L"M1", 1, {}, false}};
    // No cycle and no molds are set. The entry is written with cycle 0, and its text ends right at
    // the colon with no blank after it.
    TzTakenOffEntry release;
    release.armId = L"B";
    release.reasonCode = L"stored_crew_release_dropped";
    release.message = L"Dropped.";
    // Entries keep the order they are passed in and are joined by a semicolon and a blank, with
    // none after the last.
    EXPECT_EQ(gPlanFactsTakenOffText({capacity, release}),
              L"A2|1 mold_capacity_exceeded (No free copy of M1 on 2026-06-25, cycle 1.): M1x1; "
              L"B|0 stored_crew_release_dropped (Dropped.):");

    EXPECT_EQ(gPlanFactsLoadsText({}), L"");
    TzMachineDay day;
    day.date = L"2026-06-25";
    day.machineId = L"TQ-1";
    TzArmLoad shared;
    shared.armId = L"A1";
    // Two molds share one arm load and only M2 has a service. The text lists the molds first, then
    // the service as job and quantity, J2:2.
    shared.moldQtys = {{L"M1", 1, {}, false}, {L"M2", 1, {}, false}};
    shared.services = {{L"J2", L"P-M2", L"M2", 2}};
    TzArmLoad bare;
    bare.armId = L"A2";
    bare.moldQtys = {{L"M3", 2, {}, false}};
    // The slots are given as 1 and then 0 on purpose: the text follows the order of the list and
    // does not sort by cycle. The second load has no services, so its entry ends after the molds.
    day.cycleSlots = {{1, {shared}}, {0, {bare}}};
    EXPECT_EQ(gPlanFactsLoadsText({day}), L"2026-06-25|TQ-1|A1|1: M1x1 M2x1 J2:2; 2026-06-25|TQ-1|A2|0: M3x2");
}

}  // namespace
}  // namespace plan_facts_builders_test
}  // namespace zarncli
