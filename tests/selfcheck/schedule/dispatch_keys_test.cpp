// The flat key maps by which the dispatch sections compare two schedules.
#include "selfcheck/schedule/quantity/dispatch_keys.h"

#include <gtest/gtest.h>

namespace zarncli {
namespace dispatch_keys_test {
namespace {

// Builds small schedules by hand and compares the flat maps made from them with literal maps, so a
// change in key format, day filter or repeated-key handling shows as a map difference. ArmLoad and
// Day assemble the nested machine days of the first test; the second fills one stored plan in
// place. Both also cover input that must give an empty map.
TzArmLoad ArmLoad(const std::wstring& armId, std::vector<TzMoldQty> molds, std::vector<TzLoadService> services) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(molds);
    load.services = std::move(services);
    return load;
}

TzMachineDay Day(const std::wstring& date, const std::wstring& machineId, std::vector<TzCycleSlot> slots) {
    TzMachineDay day;
    day.date = date;
    day.machineId = machineId;
    day.cycleSlots = std::move(slots);
    return day;
}

TEST(DispatchKeys, LineKeysReadOnlyTheDispatchedDayAndKeepTheLaterValue) {
    const TzCycleSlot first{1,
                            {ArmLoad(L"A1", {{L"M1", 2, {}, false}},
                                     {{L"J1", L"P1", L"M1", 3}, {L"J1", L"P1", L"M1", 5}, {L"J2", L"P2", L"M1", 1}})}};
    const TzCycleSlot second{2, {ArmLoad(L"A1", {{L"M2", 1, {}, false}}, {})}};
    const std::vector<TzMachineDay> days{
        Day(L"2026-06-25", L"2600A", {first, second}),
        Day(L"2026-06-26", L"2600A", {first}),
        Day(L"2026-06-25", L"1000B", {first}),
        Day(L"2026-06-25", L"2600A", {{3, {}}}),
    };
    // J1 has two services in cycle 1, 3 and then 5; the map must hold 5, not the sum 8.
    const std::map<std::wstring, std::int32_t> expected{
        {L"A1|1|mold|M1", 2}, {L"A1|1|job|J1", 5}, {L"A1|1|job|J2", 1}, {L"A1|2|mold|M2", 1}};
    EXPECT_EQ(gDispatchDayLineKeys(days), expected);
    // days[1] has another date and days[2] another machine; days[3] is the right day, but its
    // cycle 3 has no arm loads and so no keys.
    EXPECT_TRUE(gDispatchDayLineKeys(std::vector<TzMachineDay>{days[1], days[2], days[3]}).empty());
}

TEST(DispatchKeys, PlanKeysHoldMoldsStartsAndRemovals) {
    TzStoredPlan plan;
    EXPECT_TRUE(gStoredPlanKeys(plan).empty());
    plan.loads.push_back({L"2026-09-01", L"TQ-1", L"A1", 0, {{L"M1", 2, {}, false}}, {{L"P1", L"M1", 2}}});
    // The first four values equal those of the load before, so M1's 1 replaces its 2; the P1 key
    // stays, as this load has no services.
    plan.loads.push_back({L"2026-09-01", L"TQ-1", L"A1", 0, {{L"M1", 1, {}, false}}, {}});
    plan.crewReleases.push_back({L"2026-09-01", L"TQ-1", L"A1", L"M1-1", 0});
    // The date is part of a removal key, so copy M1-1 keeps one entry per day, and a value of 0 is
    // still an entry.
    plan.crewReleases.push_back({L"2026-09-02", L"TQ-1", L"A1", L"M1-1", 3});
    const std::map<std::wstring, std::int32_t> expected{
        {L"2026-09-01|TQ-1|A1|0|mold|M1", 1},
        {L"2026-09-01|TQ-1|A1|0|product|P1", 2},
        {L"removal|crew|2026-09-01|TQ-1|A1|M1-1", 0},
        {L"removal|crew|2026-09-02|TQ-1|A1|M1-1", 3},
    };
    EXPECT_EQ(gStoredPlanKeys(plan), expected);
}

}  // namespace
}  // namespace dispatch_keys_test
}  // namespace zarncli
