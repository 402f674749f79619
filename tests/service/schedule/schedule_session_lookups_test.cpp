// Finding a machine day and an arm schedule in a session's candidate: only a selected
// candidate answers machine days, the first match in stored order wins, and a machine listed
// twice is searched in both of its schedules.
#include <gtest/gtest.h>

#include <string>

#include "service/schedule/schedule_session_lookups.h"

namespace schedule_session_lookups_test {
namespace {

using namespace zarncli;

TzMachineDay gDay(const wchar_t* id, const wchar_t* date, const wchar_t* machineId) {
    TzMachineDay day;
    day.machineDayId = id;
    day.date = date;
    day.machineId = machineId;
    return day;
}

// Arms are stored in the order given, so a test can name the expected arm by its index; an arm
// carries the id of the machine it is listed under.
TzMachineSchedule gMachine(const wchar_t* machineId, std::initializer_list<const wchar_t*> armIds) {
    TzMachineSchedule machine;
    machine.machineId = machineId;
    for (const wchar_t* armId : armIds) {
        TzArmSchedule arm;
        arm.machineId = machineId;
        arm.armId = armId;
        machine.armSchedules.push_back(arm);
    }
    return machine;
}

// M1 twice among the machine days and in two machine schedules; M2 with an arm "C" only.
TqServeScheduleSession gSession(bool qSelected) {
    TqServeScheduleSession session;
    // The candidate below is filled whatever the flag says, so two sessions that differ in
    // qSelected show the effect of the flag alone.
    session.qSelected = qSelected;
    // The two M1 days share date and machine; just the machineDayId tells which of them a lookup
    // returned.
    session.selected.machineDays = {gDay(L"first", L"2026-09-07", L"M1"), gDay(L"other", L"2026-09-07", L"M2"),
                                    gDay(L"second", L"2026-09-07", L"M1")};
    // Arm A of M1 is in schedules 0 and 2, arm B of M1 in schedule 2 alone. A search that stopped
    // at the first M1 schedule would find A and miss B.
    session.selected.machineSchedules = {gMachine(L"M1", {L"A"}), gMachine(L"M2", {L"C", L"B"}),
                                         gMachine(L"M1", {L"B", L"A"})};
    return session;
}

// A config serves here as the search key: date and machine id are set and the other fields keep
// their defaults.
TzMachineDayConfig gConfig(const wchar_t* date, const wchar_t* machineId) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    return config;
}

TEST(ScheduleSessionLookups, MachineDaysComeOnlyFromASelectedCandidate) {
    // Both sessions are locals that outlive the cases, which hold pointers to them.
    const TqServeScheduleSession selected = gSession(true);
    const TqServeScheduleSession unselected = gSession(false);
    const struct {
        const char* name;
        const TqServeScheduleSession* session;
        TzMachineDayConfig config;
        const wchar_t* expectedId;  // null for no day
    } cases[] = {
        {"first of two for one pair", &selected, gConfig(L"2026-09-07", L"M1"), L"first"},
        {"the other machine", &selected, gConfig(L"2026-09-07", L"M2"), L"other"},
        {"date of another machine only", &selected, gConfig(L"2026-09-07", L"M3"), nullptr},
        {"another date", &selected, gConfig(L"2026-09-08", L"M1"), nullptr},
        {"id differing in case", &selected, gConfig(L"2026-09-07", L"m1"), nullptr},
        {"unselected candidate", &unselected, gConfig(L"2026-09-07", L"M1"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Date and machine id must both match exactly: M3 on a known date, M1 a day later and a
        // lower-case m1 find nothing.
        const TzMachineDay* day = gServeScheduleMachineDay(*c.session, c.config);
        if (c.expectedId == nullptr) {
            EXPECT_EQ(day, nullptr);
        } else {
            // The pointer is read on the next line, so a null has to end the test here instead of
            // being followed.
            ASSERT_NE(day, nullptr);
            EXPECT_EQ(day->machineDayId, c.expectedId);
            // A pointer into the session's own candidate, not a copy.
            EXPECT_GE(day, c.session->selected.machineDays.data());
            // Together with the line above this checks the half-open range from data() to data() +
            // size(), which a pointer to a copy would fall outside.
            EXPECT_LT(day, c.session->selected.machineDays.data() + c.session->selected.machineDays.size());
        }
    }
}

TEST(ScheduleSessionLookups, ArmSchedulesAreSearchedAcrossTheMachinesSchedules) {
    const TqServeScheduleSession selected = gSession(true);
    const TqServeScheduleSession unselected = gSession(false);
    // The expected values are addresses inside this session, so its schedules must not be changed
    // or moved once the cases are built.
    const auto& machines = selected.selected.machineSchedules;
    const struct {
        const char* name;
        const TqServeScheduleSession* session;
        const wchar_t* machineId;
        const wchar_t* armId;
        const TzArmSchedule* expected;
    } cases[] = {
        {"in the first schedule of the machine", &selected, L"M1", L"A", &machines[0].armSchedules[0]},
        {"only in the second schedule of the machine", &selected, L"M1", L"B", &machines[2].armSchedules[0]},
        {"arm only another machine has", &selected, L"M1", L"C", nullptr},
        {"arm of the other machine", &selected, L"M2", L"B", &machines[1].armSchedules[1]},
        {"unknown machine", &selected, L"M9", L"A", nullptr},
        {"unselected candidate is still searched", &unselected, L"M1", L"B",
         &unselected.selected.machineSchedules[2].armSchedules[0]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Addresses are compared, not contents. Arm A of M1 looks the same in schedules 0 and 2,
        // and just the address proves that the one in schedule 0 was returned. Unlike the machine
        // day lookup, this one answers for an unselected candidate too.
        EXPECT_EQ(gServeScheduleArmSchedule(*c.session, c.machineId, c.armId), c.expected);
    }
}

}  // namespace
}  // namespace schedule_session_lookups_test
