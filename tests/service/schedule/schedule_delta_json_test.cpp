// The delta between two sessions: its whole text for identical sessions, the load text of one
// arm cycle, which arm cycles count as changed (product starts alone are no load, a missing
// candidate or slot is null, only the first problem's configurations are visited) and the order
// of the changes (date, machine, arm as texts, cycle as a number), with escaped ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/schedule/schedule_delta_json.h"
#include "service/schedule/schedule_session.h"
#include "support/schedule_view_checks.h"

namespace schedule_delta_json_test {
namespace {

using namespace zarncli;

// Pairs of small sessions are compared through gServeScheduleDeltaJson, either as whole text or as
// short keys that show which arm cycles changed and in what order. gConfig states which slots and
// arms exist, gLoad makes the content of one arm cycle, and gSession places such loads in a
// selected candidate. gChangeKeys then reduces the answer to one line per change, so the table of
// cases can list its expectations as plain strings. The load text and the comparison of two
// changes are also tested directly.
const std::string& kZeroSummary = kServeScheduleZeroSummaryJson;

// The cycle count is taken as given, so a case can ask for 0 or -3 slots; both mean that no cycle
// of that day is visited.
TzMachineDayConfig gConfig(const std::wstring& date, const std::wstring& machineId, std::int32_t cycles,
                           const std::vector<std::wstring>& armIds) {
    TzMachineDayConfig config;
    config.date = date;
    config.machineId = machineId;
    config.cycleSlotCount = cycles;
    for (const std::wstring& armId : armIds) config.arms.emplace_back().armId = armId;
    return config;
}

// A load of one copy of `moldId` (named `moldId`-a) making one start of P1; with `qProductOnly`
// it holds the product start alone.
TzArmLoad gLoad(const std::wstring& armId, const std::wstring& moldId, bool qProductOnly = false) {
    TzArmLoad load;
    load.armId = armId;
    if (!qProductOnly) load.moldQtys.push_back({moldId, 1, {moldId + L"-a"}, false});
    // The product start is there in both forms, so a load with qProductOnly is not empty; it only
    // lacks molds and services.
    load.products.push_back({L"P1", moldId, 1});
    return load;
}

// The order of these in a list matters: loads with the same date, machine and cycle land in one
// slot in the order given.
struct TqPlacedLoad {
    std::wstring date;
    std::wstring machineId;
    std::int32_t cycleIndex;
    TzArmLoad load;
};

// A session with a selected candidate holding the loads, one machine day per date and machine.
TqServeScheduleSession gSession(const std::vector<TzMachineDayConfig>& configs, const std::vector<TqPlacedLoad>& loads,
                                bool qSelected = true) {
    TqServeScheduleSession session;
    session.documentId = "plan-A";
    session.problem.machineDayConfigs = configs;
    // The loads below go into the candidate even when this is false, so a case can show that the
    // flag, and not an empty candidate, makes a session read as having no machine days.
    session.qSelected = qSelected;
    for (const TqPlacedLoad& placed : loads) {
        std::vector<TzMachineDay>& days = session.selected.machineDays;
        auto day = std::find_if(days.begin(), days.end(), [&](const TzMachineDay& d) {
            return d.date == placed.date && d.machineId == placed.machineId;
        });
        if (day == days.end()) {
            // Emplacing can move the days, which invalidates the old iterator, so the one returned
            // for the new day has to replace it before the fields are set.
            day = days.emplace(days.end());
            day->date = placed.date;
            day->machineId = placed.machineId;
        }
        auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                 [&](const TzCycleSlot& s) { return s.cycleIndex == placed.cycleIndex; });
        // The same holds for slots: insert returns the place of the new slot. A slot that is
        // already there is reused, so a second load of the same cycle is appended behind the
        // first.
        if (slot == day->cycleSlots.end())
            slot = day->cycleSlots.insert(day->cycleSlots.end(), {placed.cycleIndex, {}});
        slot->armLoads.push_back(placed.load);
    }
    return session;
}

// Each change as "date machine arm cycle before-null after-null", in answer order.
std::vector<std::string> gChangeKeys(const std::string& delta) {
    const nlohmann::json parsed = nlohmann::json::parse(delta);
    std::vector<std::string> keys;
    // Each member is read with at(), so a missing one throws and fails the test. A load that
    // appears only in the second session gives, for instance, "2026-08-31 K1 A1 1 - A".
    for (const auto& change : parsed.at("changes"))
        keys.push_back(change.at("date").get<std::string>() + " " + change.at("machineId").get<std::string>() + " " +
                       change.at("armId").get<std::string>() + " " +
                       std::to_string(change.at("cycleIndex").get<int>()) +
                       (change.at("before").is_null() ? " -" : " B") + (change.at("after").is_null() ? " -" : " A"));
    return keys;
}

TEST(ScheduleDeltaJson, IdenticalSessionsHaveNoChangesAndEqualSides) {
    // The arm cycle holds a load on both sides, so the empty list of changes comes from equal
    // content and not from an empty schedule.
    const TqServeScheduleSession session =
        gSession({gConfig(L"2026-09-01", L"K1", 2, {L"A1"})}, {{L"2026-09-01", L"K1", 1, gLoad(L"A1", L"M1")}});
    oExpectViewJson(gServeScheduleDeltaJson(session, session),
                    "{\"summary\":{\"before\":" + kZeroSummary + ",\"after\":" + kZeroSummary +
                        R"(},"owners":{"before":[],"after":[]},"changes":[]})");
}

TEST(ScheduleDeltaJson, SummaryBeforeIsTheFirstSessionsAndAfterTheSeconds) {
    TqServeScheduleSession first = gSession({}, {});
    TqServeScheduleSession second = first;
    // The two counts differ so that swapped sides would show. Without configurations there are no
    // arm cycles to visit, which leaves the summary as the only difference.
    first.summary.jobCount = 1;
    second.summary.jobCount = 2;
    const nlohmann::json delta = nlohmann::json::parse(gServeScheduleDeltaJson(first, second));
    EXPECT_EQ(delta.at("summary").at("before").at("jobCount"), 1);
    EXPECT_EQ(delta.at("summary").at("after").at("jobCount"), 2);
}

TEST(ScheduleDeltaJson, LoadTextIsNullWithoutMoldsOrServices) {
    // A null pointer stands for an arm cycle without a load. It gives the same text as a load of
    // product starts alone, which is why the two later compare as equal.
    EXPECT_EQ(gServeScheduleLoadContentJson(nullptr), "null");
    const TzArmLoad productOnly = gLoad(L"A1", L"M1", true);
    EXPECT_EQ(gServeScheduleLoadContentJson(&productOnly), "null");
    // One service is enough to make the load count, and the product starts are then written too,
    // next to an empty list of molds.
    TzArmLoad servicesOnly = productOnly;
    servicesOnly.services.push_back({L"O\"1", L"P1", L"M1", 3});
    oExpectViewJson(gServeScheduleLoadContentJson(&servicesOnly),
                    R"({"molds":[],"products":[{"productId":"P1","moldId":"M1","startsQty":1}],)"
                    R"("services":[{"ownerId":"O\"1","productId":"P1","moldId":"M1","goodQty":3}]})");
    // The mold is written with its instance ids; its quantity of 2 does not appear as a member of
    // its own.
    servicesOnly.moldQtys.push_back({L"M1", 2, {L"a", L"b"}, false});
    oExpectViewJson(gServeScheduleLoadContentJson(&servicesOnly),
                    R"({"molds":[{"moldId":"M1","moldInstanceIds":["a","b"]}],)"
                    R"("products":[{"productId":"P1","moldId":"M1","startsQty":1}],)"
                    R"("services":[{"ownerId":"O\"1","productId":"P1","moldId":"M1","goodQty":3}]})");
}

// The expected changes use the key form of gChangeKeys and are compared as a whole list, so order
// and number matter as well as content.
struct TqDeltaCase {
    const char* name;
    TqServeScheduleSession first;
    TqServeScheduleSession second;
    std::vector<std::string> changes;
};

std::vector<TqDeltaCase> gDeltaCases() {
    // Twelve slots are needed for cycle 10 of the first case to be visited at all.
    const TzMachineDayConfig day1 = gConfig(L"2026-09-01", L"K1", 12, {L"A2", L"A10"});
    const TzMachineDayConfig day0 = gConfig(L"2026-08-31", L"K1", 1, {L"A1"});
    std::vector<TqDeltaCase> cases;
    // Configurations and loads are given with the later date first and cycle 10 before 2, so the
    // expected order must come from sorting. As text "A10" comes before "A2", because '1' is less
    // than '2', whereas cycle 2 comes before 10 as a number.
    cases.push_back(
        {"text order of arms, number order of cycles, earlier date first",
         gSession({day1, day0}, {}),
         gSession({day1, day0}, {{L"2026-09-01", L"K1", 10, gLoad(L"A2", L"M1")},
                                 {L"2026-09-01", L"K1", 2, gLoad(L"A2", L"M1")},
                                 {L"2026-09-01", L"K1", 10, gLoad(L"A10", L"M1")},
                                 {L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")}}),
         {"2026-08-31 K1 A1 1 - A", "2026-09-01 K1 A10 10 - A", "2026-09-01 K1 A2 2 - A", "2026-09-01 K1 A2 10 - A"}});
    // Before there is no load and after there is one without molds or services. Both read as null,
    // so nothing has changed.
    cases.push_back({"a load of product starts alone is no load",
                     gSession({day0}, {}),
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1", true)}}),
                     {}});
    cases.push_back({"a changed mold is a change with both sides",
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")}}),
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M2")}}),
                     {"2026-08-31 K1 A1 1 B A"}});
    // Both sessions hold the same load, but the first is not marked as selected, so its side is
    // null and the load counts as new.
    cases.push_back({"no selected candidate reads as no machine days",
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")}}, false),
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")}}),
                     {"2026-08-31 K1 A1 1 - A"}});
    // Each load misses for its own reason: cycle 2 is past the only slot, B1 is not a configured
    // arm, the next two days have 0 and -3 slots, and the last day is configured only in the
    // second problem.
    cases.push_back(
        {"loads outside the configured slots and arms are not visited",
         gSession({day0, gConfig(L"2026-09-02", L"K1", 0, {L"A1"}), gConfig(L"2026-09-03", L"K1", -3, {L"A1"})}, {}),
         gSession({day0, gConfig(L"2026-09-04", L"K1", 1, {L"A1"})}, {{L"2026-08-31", L"K1", 2, gLoad(L"A1", L"M1")},
                                                                      {L"2026-08-31", L"K1", 1, gLoad(L"B1", L"M1")},
                                                                      {L"2026-09-02", L"K1", 1, gLoad(L"A1", L"M1")},
                                                                      {L"2026-09-03", L"K1", 1, gLoad(L"A1", L"M1")},
                                                                      {L"2026-09-04", L"K1", 1, gLoad(L"A1", L"M1")}}),
         {}});
    // Both loads of A1 share a slot in the second session. The M1 load comes first and equals the
    // one before, so the M2 load behind it goes unnoticed.
    cases.push_back({"the first load of an arm in the first slot of a cycle counts",
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")}}),
                     gSession({day0}, {{L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M1")},
                                       {L"2026-08-31", L"K1", 1, gLoad(L"A1", L"M2")}}),
                     {}});
    return cases;
}

TEST(ScheduleDeltaJson, ChangedArmCyclesInTheirOrder) {
    for (const TqDeltaCase& c : gDeltaCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gChangeKeys(gServeScheduleDeltaJson(c.first, c.second)), c.changes);
    }
}

TEST(ScheduleDeltaJson, ChangeMembersAreEscapedAndInOrder) {
    // The three ids hold a quote, a line break and a backslash, so each one needs a different
    // escape.
    const TzMachineDayConfig config = gConfig(L"d\"1", L"K\n1", 1, {L"A\\1"});
    const TqServeScheduleSession first = gSession({config}, {});
    const TqServeScheduleSession second = gSession({config}, {{L"d\"1", L"K\n1", 1, gLoad(L"A\\1", L"M1")}});
    const std::string delta = gServeScheduleDeltaJson(first, second);
    // The comparison runs from this member to the end of the text, so it also fixes the order of
    // the members and the closing brackets.
    const std::string changes = delta.substr(delta.find(",\"changes\":"));
    EXPECT_EQ(changes, R"(,"changes":[{"date":"d\"1","machineId":"K\n1","armId":"A\\1","cycleIndex":1,"before":null,)"
                       R"("after":{"molds":[{"moldId":"M1","moldInstanceIds":["M1-a"]}],)"
                       R"("products":[{"productId":"P1","moldId":"M1","startsQty":1}],"services":[]}}]})");
    // The part before the changes is not compared here, so the whole text is at least checked to
    // be valid JSON.
    EXPECT_TRUE(nlohmann::json::accept(delta)) << delta;
}

TEST(ScheduleDeltaJson, OrderIsDateMachineArmAsTextsThenCycleAsNumber) {
    TqServeScheduleDeltaChange a{L"2026-09-01", L"K1", L"A2", 2, "", ""};
    TqServeScheduleDeltaChange b{L"2026-09-01", L"K1", L"A2", 10, "", ""};
    EXPECT_TRUE(qServeScheduleDeltaChangeLess(a, b));
    EXPECT_FALSE(qServeScheduleDeltaChangeLess(b, a));
    // The cycle of b is still 10 against 2 in a, so b can come first only if the arm is compared
    // before the cycle.
    b.armId = L"A10";
    EXPECT_TRUE(qServeScheduleDeltaChangeLess(b, a));
    b = a;
    // Equal changes must not be less than each other; sorting with the standard library relies on
    // this strict order.
    EXPECT_FALSE(qServeScheduleDeltaChangeLess(a, b));
    b.cycleIndex = -1;
    EXPECT_TRUE(qServeScheduleDeltaChangeLess(b, a));
    // With its cycle of -1, b came first a moment ago. Now the longer date puts it last, which
    // shows that the date outranks the cycle, and that a text sorts after its own prefix.
    b.date = L"2026-09-01x";
    EXPECT_TRUE(qServeScheduleDeltaChangeLess(a, b));
}

}  // namespace
}  // namespace schedule_delta_json_test
