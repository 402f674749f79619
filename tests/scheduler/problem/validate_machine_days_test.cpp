// Machine-day checks: key, duplicates, counts, windows against the next date, shift
// boundaries, nominal spans, arms and stations against the topology, the machine reference.
#include <gtest/gtest.h>

#include "scheduler/problem/validate_machine_days.h"

namespace validate_machine_days_test {
namespace {

// Passes lists of machine days to qValidateMachineDays and compares the codes, and in places the
// references and messages, that come back. gDay makes a day that passes when no topology is given,
// gWindowDay gives it a working window, and the tests then break single fields. gRun builds the
// problem around the days, and gCodes strips the findings to their codes in reported order. No
// machine is ever put in the factory, and a topology is present only on request.
TzMachineArm gArm(const wchar_t* armId) {
    TzMachineArm arm;
    arm.armId = armId;
    return arm;
}

// Slots and one arm are filled in because a day is available by default; the default machine is
// the one gRun's topology describes.
TzMachineDayConfig gDay(const wchar_t* date, const wchar_t* machineId = L"R1") {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    config.cycleSlotCount = 4;
    config.arms = {gArm(L"A1")};
    return config;
}

// Returns the findings and on each call also checks that the result is true exactly when there are
// none, so the tests need not repeat that.
std::vector<TzDiagnostic> gRun(std::vector<TzMachineDayConfig> configs, bool qTopology = false) {
    TzProblem problem;
    problem.machineDayConfigs = std::move(configs);
    if (qTopology) {
        TzMachineTopology topology;
        topology.machineId = L"R1";
        // The topology knows A2 but not the A1 that gDay lists, so a default day run with it gets
        // an arm finding.
        topology.carrierIds = {L"A2"};
        topology.stationInstances = {{L"S1", {TzStationCapability::Heat}, 1}};
        problem.machineTopologies.push_back(topology);
    }
    std::vector<TzDiagnostic> diagnostics;
    const bool qValid = qValidateMachineDays(problem, diagnostics);
    EXPECT_EQ(qValid, diagnostics.empty());
    return diagnostics;
}

std::vector<std::wstring> gCodes(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
    return codes;
}

TzMachineDayConfig gWindowDay(const wchar_t* date, std::int32_t start, std::int32_t end) {
    TzMachineDayConfig config = gDay(date);
    config.machineDayStartMinute = start;
    config.machineDayEndMinute = end;
    return config;
}

TEST(ValidateMachineDays, WindowsAgainstTheNextDate) {
    // The first window ends at 1800 - 1440 = 360 of the next day, just when the next one opens.
    // Touching windows are allowed.
    EXPECT_TRUE(gRun({gWindowDay(L"2024-03-04", 1320, 1800), gWindowDay(L"2024-03-05", 360, 1200)}).empty());
    // Opening at 300 overlaps the end at 360 by an hour. The finding belongs to the earlier day.
    const std::vector<TzDiagnostic> late =
        gRun({gWindowDay(L"2024-03-04", 1320, 1800), gWindowDay(L"2024-03-05", 300, 1200)});
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].code, L"MACHINE_DAY_WINDOW_INVALID");
    EXPECT_EQ(late[0].ref, L"2024-03-04|R1");
    EXPECT_EQ(late[0].message,
              L"R1's window on 2024-03-04 ends at 06:00 the next day, after its 2024-03-05 window opens at 05:00.");
    // Month and year ends step to the right date; no next configuration or an unwritten date: nothing.
    EXPECT_EQ(gRun({gWindowDay(L"2023-12-31", 1320, 1800), gWindowDay(L"2024-01-01", 300, 1200)}).size(), 1u);
    // The day directly after has no configuration; the one two days later is not compared.
    EXPECT_TRUE(gRun({gWindowDay(L"2024-03-04", 1320, 1800), gWindowDay(L"2024-03-06", 300, 1200)}).empty());
    EXPECT_TRUE(gRun({gWindowDay(L"day-one", 1320, 1800)}).empty());
}

TEST(ValidateMachineDays, Table) {
    struct Case {
        TzMachineDayConfig config;
        std::vector<std::wstring> codes;
    };
    std::vector<Case> cases;
    // With an empty machine the key is the only finding: the negative turns and the missing arm
    // are not judged.
    TzMachineDayConfig config = gDay(L"2024-03-04", L"");
    config.declaredTurnsPerArm = -1;
    config.arms.clear();
    cases.push_back({config, {L"MACHINE_DAY_KEY_EMPTY"}});
    config = gDay(L"2024-03-04");
    // An end of -1 spoils the window, and the checks that rest on it still run: 600 is not between
    // 480 and -1, and 4 slots of 10 minutes have no room.
    config.machineDayStartMinute = 480;
    config.machineDayEndMinute = -1;
    config.shiftBoundaryMinutes = {600};
    config.nominalCycleMinutes = 10;
    cases.push_back({config,
                     {L"MACHINE_DAY_WINDOW_INVALID", L"MACHINE_DAY_SHIFT_BOUNDARY_INVALID",
                      L"MACHINE_DAY_NOMINAL_CYCLES_EXCEED_WINDOW"}});
    // Three ways to fail without a stated window: a repeated boundary, one on the start at 480 and
    // one on the end at 1200.
    for (const std::vector<std::int32_t>& boundaries :
         {std::vector<std::int32_t>{600, 600}, std::vector<std::int32_t>{480}, std::vector<std::int32_t>{1200}}) {
        config = gDay(L"2024-03-04");
        config.shiftBoundaryMinutes = boundaries;
        cases.push_back({config, {L"MACHINE_DAY_SHIFT_BOUNDARY_INVALID"}});
    }
    // Continues with the day left by the last pass of the loop. One minute inside either end is
    // accepted.
    config.shiftBoundaryMinutes = {481, 1199};
    cases.push_back({config, {}});
    config = gDay(L"2024-03-04");
    config.qAvailable = false;
    // The window from 480 to 1200 holds 720 minutes, and 13 slots of 60 need 780. The span is
    // judged even though the machine is not available.
    config.cycleSlotCount = 13;
    config.nominalCycleMinutes = 60;
    config.arms.clear();
    cases.push_back({config, {L"MACHINE_DAY_NOMINAL_CYCLES_EXCEED_WINDOW"}});
    // 12 * 60 = 720 fills the window exactly and passes.
    config.cycleSlotCount = 12;
    cases.push_back({config, {}});
    // Zero slots bring no finding here because the day is still unavailable; the same zero is
    // refused for the available day below.
    config.cycleSlotCount = 0;
    config.nominalCycleMinutes = -1;
    config.declaredTurnsPerArm = -1;
    // The factory has no machines, so index 3 points at nothing.
    config.machineIndex = 3;
    cases.push_back({config,
                     {L"MACHINE_DAY_DECLARED_TURNS_INVALID", L"MACHINE_DAY_NOMINAL_CYCLE_INVALID",
                      L"MACHINE_DAY_MACHINE_REF_INVALID"}});
    config = gDay(L"2024-03-04");
    config.cycleSlotCount = 0;
    // The empty id and the second A1 are each reported, in list order. Without a topology the arms
    // are not compared with its carriers.
    config.arms = {gArm(L""), gArm(L"A1"), gArm(L"A1")};
    config.stationAvailability = {{L"S1", false}};
    cases.push_back({config,
                     {L"MACHINE_DAY_CYCLE_SLOTS_INVALID", L"ARM_ID_EMPTY", L"ARM_ID_DUPLICATE",
                      L"MACHINE_DAY_STATION_TOPOLOGY_MISSING"}});

    // A day holds at most 1440 slots, whether the machine runs or not; the bound is its own
    // finding, so the nominal span is still judged beside it.
    config = gDay(L"2024-03-04");
    config.cycleSlotCount = 1440;
    cases.push_back({config, {}});
    config.cycleSlotCount = 1441;
    // Remembers this case's position, so the message checks after the loop still hit it when cases
    // are added before it.
    const std::size_t slotCap = cases.size();
    cases.push_back({config, {L"MACHINE_DAY_CYCLE_SLOTS_INVALID"}});
    config.qAvailable = false;
    // The largest 32-bit value: the slot count must be refused without keeping the span from being
    // judged.
    config.cycleSlotCount = 2147483647;
    config.nominalCycleMinutes = 1;
    cases.push_back({config, {L"MACHINE_DAY_CYCLE_SLOTS_INVALID", L"MACHINE_DAY_NOMINAL_CYCLES_EXCEED_WINDOW"}});

    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names the case's index when a comparison fails, as the cases carry no names.
        SCOPED_TRACE(i);
        EXPECT_EQ(gCodes(gRun({cases[i].config})), cases[i].codes);
    }
    EXPECT_EQ(gRun({cases[slotCap].config})[0].message, L"Machine-day cycleSlotCount must be between 1 and 1440.");
    EXPECT_EQ(gRun({cases[slotCap + 1].config})[0].message, L"Machine-day cycleSlotCount must be between 1 and 1440.");
    config = gDay(L"2024-03-04");
    // A count below 1 on an available day has its own message, while the cases above 1440 get the
    // one with the range.
    config.cycleSlotCount = -5;
    EXPECT_EQ(gRun({config})[0].message, L"Available machine-day must define positive cycleSlotCount.");

    // Case 1 is the day with the end of -1, and its second message repeats that bound as it was
    // given.
    const std::vector<TzDiagnostic> shift = gRun({cases[1].config});
    EXPECT_EQ(shift[0].message,
              L"R1 on 2024-03-04 must state machineDayStartMinute and machineDayEndMinute together, the start from 0 "
              L"to 1439 and the end after it and at most 1440 minutes later.");
    EXPECT_EQ(shift[1].message,
              L"R1 on 2024-03-04 must list its shift boundaries in increasing order, strictly inside its working "
              L"window from minute 480 to minute -1.");
    // An empty date and an empty machine each spoil the key of their own day.
    EXPECT_EQ(gRun({gDay(L"", L"R1"), gDay(L"2024-03-04", L"")}).size(), 2u);
}

TEST(ValidateMachineDays, DuplicatesAndTopology) {
    TzMachineDayConfig config = gDay(L"2024-03-04");
    config.arms = {gArm(L"A1"), gArm(L"A1")};
    // The empty id is reported as unknown and as empty, S1 is known, and its repeat is a
    // duplicate.
    config.stationAvailability = {{L"", true}, {L"S1", true}, {L"S1", true}};
    const std::vector<TzDiagnostic> found = gRun({config, config}, true);
    const std::vector<std::wstring> expected = {L"MACHINE_DAY_ARM_NOT_IN_TOPOLOGY", L"ARM_ID_DUPLICATE",
                                                L"MACHINE_DAY_ARM_NOT_IN_TOPOLOGY", L"MACHINE_DAY_STATION_UNKNOWN",
                                                L"MACHINE_DAY_STATION_ID_EMPTY",    L"MACHINE_DAY_STATION_DUPLICATE"};
    std::vector<std::wstring> twice = expected;
    // The second day's duplicate finding comes before its own findings and does not suppress them,
    // so the six codes appear again after it.
    twice.push_back(L"MACHINE_DAY_DUPLICATE");
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(gCodes(found), twice);
    EXPECT_EQ(found[0].ref, L"2024-03-04|R1|A1");
    EXPECT_EQ(found[3].ref, L"2024-03-04|R1|");
    // The six findings of the first day take indexes 0 to 5, so 6 is the duplicate; it refers to
    // the whole day, with no arm or station.
    EXPECT_EQ(found[6].ref, L"2024-03-04|R1");
}

}  // namespace
}  // namespace validate_machine_days_test
