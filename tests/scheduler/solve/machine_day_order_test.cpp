// The order in which a solve plans its machine days: the plan window, the value of the best job
// a machine day can serve on an empty arm (asked of the real layout solver, once per question
// in a call), the machine's size and the position in the problem.
#include "scheduler/solve/machine_day_order.h"

#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "support/scheduler_layout_fixtures.h"
#include "support/user_locale.h"

namespace machine_day_order_test {
namespace {

TzMachineArm gArm(const wchar_t* armId, bool qLayout, std::int64_t spiderMm = 1800, bool qAvailable = true) {
    TzMachineArm arm;
    arm.armId = armId;
    arm.qAvailable = qAvailable;
    arm.qLayoutCapable = qLayout;
    if (qLayout) arm.armSpec = zarntest::gBridgeArm(spiderMm);
    return arm;
}

TzMachineDayConfig& oAddDay(TzProblem& problem, const wchar_t* date, const wchar_t* machineId,
                            std::vector<TzMachineArm> arms, bool qAvailable = true) {
    TzMachineDayConfig& config = problem.machineDayConfigs.emplace_back();
    config.date = date;
    config.machineId = machineId;
    config.qAvailable = qAvailable;
    config.cycleSlotCount = 6;
    config.arms = std::move(arms);
    return config;
}

TzJob& oAddJob(TzProblem& problem, const wchar_t* jobId, const wchar_t* moldId, std::int32_t quantity,
               std::int32_t minimum = 0, std::int32_t priority = 0) {
    TzJob& job = problem.jobs.emplace_back();
    job.jobId = jobId;
    job.productId = std::wstring(L"P-") + jobId;
    job.moldId = moldId;
    job.targetToMakeGoodQty = quantity;
    job.maxToMakeGoodQty = quantity;
    job.minToMakeGoodQty = minimum;
    job.priority = priority;
    return job;
}

// B700 (four copies, two pieces a cycle): two fit an 1800 mm spider, three do not. B1900 fits
// no such arm at all.
TzProblem gProblem() {
    TzProblem problem = zarntest::gLayoutBridgeProblem();
    zarntest::oAddBoxMold(problem, L"B700", 700, 700, 4);
    zarntest::oAddBoxMold(problem, L"B1900", 1900, 1900, 2);
    for (TqMold& mold : problem.factory.moldManager.molds) mold.partsPerCycle = mold.name == L"B700" ? 2 : 1;
    return problem;
}

std::vector<std::wstring> gOrder(const TzProblem& problem) {
    std::vector<std::wstring> order;
    for (const TzMachineDayConfig& config : gMachineDaySolveOrder(problem)) {
        order.push_back(config.date + L" " + config.machineId);
    }
    return order;
}

TEST(MachineDayOrder, TheSignatureOfAFitQuestion) {
    TzMachineDayConfig config;
    config.date = L"2024-03-05";
    config.machineId = L"2600A";
    config.arms = {gArm(L"A1", true), gArm(L"A2", true, 1600, false), gArm(L"A3", false)};
    config.arms[0].armSpec.maxLoadWeightKg = 750.5;
    TqArmSpec& offset = config.arms[2].armSpec;
    offset.armType = TqArmType::OffsetArm;
    offset.offsetArmSpiderDiameterUm = 1500000;
    offset.offsetArmSpiderYOffsetUm = -120000;
    offset.offsetArmHorzDiameterUm = 2300000;
    offset.rotationEnvelopeDiameterUm = 2100000;
    offset.offsetArmVertDiameterUm = 2200000;  // not written
    offset.offsetArmRiserHeightsUm = {0, 100000};
    TzJob job;
    job.productId = L"P1";
    // A user's locale that groups digits and writes a decimal comma changes nothing.
    const TqTestNumberLocale userLocale;
    EXPECT_EQ(gEmptyArmFitSignature(config, job, L"M1", 3),
              L"2600A|arm:A1|layout:1|type:Straight|sd:1800000|cd:300000|od:0|oy:0|oh:0|rd:0|mw:750.500000|risers:"
              L"|arm:A3|layout:0|type:OffsetArm|sd:0|cd:0|od:1500000|oy:-120000|oh:2300000|rd:2100000|mw:0.000000"
              L"|risers:0,100000,|P1|M1|3");
    config.date = L"2024-03-06";
    EXPECT_EQ(gEmptyArmFitSignature(config, job, L"M1", -1).substr(0, 6), L"2600A|");
}

TEST(MachineDayOrder, MachineSizes) {
    const auto gSize = [](const wchar_t* machineId, std::vector<TzMachineArm> arms) {
        TzMachineDayConfig config;
        config.machineId = machineId;
        config.arms = std::move(arms);
        return gMachineSizeUm(config);
    };
    TzMachineArm large = gArm(L"A1", true, 1800);
    large.armSpec.rotationEnvelopeDiameterUm = 3000000;
    TzMachineArm small = gArm(L"A1", true, 1800);
    small.armSpec.rotationEnvelopeDiameterUm = 2000000;
    TzMachineArm unavailable = small;
    unavailable.qAvailable = false;
    TzMachineArm noGeometry = small;
    noGeometry.qLayoutCapable = false;
    EXPECT_EQ(gSize(L"2600A", {large}), 2600000);
    EXPECT_EQ(gSize(L"2600A", {large, small}), 2000000);
    EXPECT_EQ(gSize(L"2600A", {unavailable, noGeometry}), 2600000);
    EXPECT_EQ(gSize(L"M1", {large}), 3000000);
    EXPECT_EQ(gSize(L"M1", {}), 0);
    EXPECT_EQ(gSize(L"0012", {}), 12000);
    // Digit runs beyond 64 bits saturate, so a huge machine number still reads as large.
    EXPECT_EQ(gSize(L"99999999999999999999999", {}), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(gSize(L"10000000000000000", {small}), 2000000);
}

TEST(MachineDayOrder, DatesThenPriorityThenSizeThenPosition) {
    TzProblem problem = gProblem();
    // No job: date, then size (known sizes first, smaller first), then position.
    oAddDay(problem, L"2024-03-03", L"1800", {gArm(L"A1", false)});  // the day before the plan
    oAddDay(problem, L"2024-03-05", L"M1", {gArm(L"A1", false)});
    oAddDay(problem, L"2024-03-05", L"2600", {gArm(L"A1", false)});
    oAddDay(problem, L"2024-03-04", L"X9", {gArm(L"A1", false)});   // the plan's first date
    oAddDay(problem, L"2024-03-05", L"1800", {gArm(L"A1", false)});
    oAddDay(problem, L"2024-03-10", L"2600", {gArm(L"A1", false)});  // the plan's last date
    oAddDay(problem, L"2024-03-11", L"2600", {gArm(L"A1", false)});  // the day after
    oAddDay(problem, L"2024-03-05", L"M0", {gArm(L"A1", false)});
    oResolveSharingAttributes(problem);
    EXPECT_EQ(gOrder(problem), (std::vector<std::wstring>{L"2024-03-04 X9", L"2024-03-05 1800", L"2024-03-05 2600",
                                                          L"2024-03-05 M1", L"2024-03-05 M0", L"2024-03-10 2600"}));

    // A job that M0's arm can serve puts M0 first on its date; an unavailable day keeps 0 and
    // follows every machine day with a positive priority on its date.
    problem.machineDayConfigs[7].arms = {gArm(L"A1", true)};
    problem.machineDayConfigs[4].qAvailable = false;
    problem.machineDayConfigs[4].arms = {gArm(L"A1", true)};
    TzJob& job = oAddJob(problem, L"J1", L"B700", 5);
    job.qAllowedMachineIds = true;
    job.allowedMachineIds = {L"M0", L"1800"};
    oAddJob(problem, L"J0", L"B700", 0, 0, 900);  // nothing to make: raises nothing
    oResolveSharingAttributes(problem);
    const std::vector<TzMachineDayOrderEntry> entries = gMachineDayOrderEntries(problem);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[3].configIndex, 4);
    EXPECT_EQ(entries[3].priority, 0);
    EXPECT_GT(entries[5].priority, 0);  // M0
    EXPECT_EQ(gOrder(problem), (std::vector<std::wstring>{L"2024-03-04 X9", L"2024-03-05 M0", L"2024-03-05 1800",
                                                          L"2024-03-05 2600", L"2024-03-05 M1", L"2024-03-10 2600"}));
}

TEST(MachineDayOrder, JobValuesFromTheFitCount) {
    TzProblem problem = gProblem();
    oAddDay(problem, L"2024-03-05", L"R1", {gArm(L"A1", true)});
    oAddDay(problem, L"2024-03-05", L"R2", {gArm(L"A1", true)});
    oAddDay(problem, L"2024-03-05", L"R3", {gArm(L"A1", false, 0, false), gArm(L"A2", false)});
    // Four copies, two pieces a cycle, five pieces: three candidates, of which two fit.
    TzJob& minimum = oAddJob(problem, L"J1", L"B700", 5, 1, 1);
    minimum.qAllowedMachineIds = true;
    minimum.allowedMachineIds = {L"R1", L"R3"};
    TzJob& urgent = oAddJob(problem, L"J2", L"B700", 5, 0, 100);
    urgent.qAllowedMachineIds = true;
    urgent.allowedMachineIds = {L"R2"};
    oResolveSharingAttributes(problem);
    const zarntest::TqCountedLayoutSolves solves;
    const std::vector<TzMachineDayOrderEntry> entries = gMachineDayOrderEntries(problem);
    // Per copy that fits: min(700 * 700 / 10, 500000) + 1000 * 700.
    const std::int64_t perFit = 49000 + 700000;
    EXPECT_EQ(entries[0].priority, 2000000 + 100 + 5 + 2 * perFit);
    EXPECT_EQ(entries[1].priority, 100 * 100 + 5 + 2 * perFit);
    // An arm without layout geometry takes the whole candidate count without a layout solve.
    EXPECT_EQ(entries[2].priority, 2000000 + 100 + 5 + 3 * perFit);
    // Three copies and two copies asked on R1 and on R2 (whose arms and jobs differ).
    EXPECT_EQ(solves.gCount(), 4u);
}

TEST(MachineDayOrder, AFitCountAsksNoCountTheArmCannotHold) {
    TzProblem problem = zarntest::gLayoutBridgeProblem();
    zarntest::oAddBoxMold(problem, L"B700", 700, 700, 40);
    for (TqMold& mold : problem.factory.moldManager.molds) mold.partsPerCycle = 2;
    oAddDay(problem, L"2024-03-05", L"R1", {gArm(L"A1", true)});
    oAddJob(problem, L"J1", L"B700", 80);  // forty candidates
    oResolveSharingAttributes(problem);
    const zarntest::TqCountedLayoutSolves solves;
    const std::vector<TzMachineDayOrderEntry> entries = gMachineDayOrderEntries(problem);
    ASSERT_EQ(entries.size(), 1u);
    // Two fit, as with four copies; at most twelve 700 mm copies fit inside 1800 mm, so the
    // counts from twelve down to two are asked, not those from forty.
    EXPECT_EQ(entries[0].priority, 80 + 2 * (49000 + 700000));
    EXPECT_EQ(solves.gCount(), 11u);
}

TEST(MachineDayOrder, AFitQuestionIsAskedOncePerCall) {
    TzProblem problem = gProblem();
    for (const wchar_t* date : {L"2024-03-05", L"2024-03-06", L"2024-03-07"}) {
        oAddDay(problem, date, L"R1", {gArm(L"A1", true), gArm(L"A2", true)});
    }
    oAddJob(problem, L"J1", L"B1900", 1);  // fits no arm: its fit count 0 is kept too
    oAddJob(problem, L"J2", L"B700", 5);
    oResolveSharingAttributes(problem);
    const zarntest::TqCountedLayoutSolves solves;
    const std::vector<TzMachineDayOrderEntry> entries = gMachineDayOrderEntries(problem);
    // B1900 on neither arm: no copy of it fits inside 1800 mm at all. B700 three copies on both
    // arms, then two on A1.
    EXPECT_EQ(solves.gCount(), 3u);
    EXPECT_EQ(entries[0].priority, entries[2].priority);
    EXPECT_EQ(entries[0].priority, 5 + 2 * (49000 + 700000));
    // A later call asks again.
    gMachineDayOrderEntries(problem);
    EXPECT_EQ(solves.gCount(), 6u);
}

}  // namespace
}  // namespace machine_day_order_test
