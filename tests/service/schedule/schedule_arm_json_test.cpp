// One arm's entry of a machine day: identity, cycle limit, blocks, the arm schedule's
// assignments and setup transitions of the date, the timeline members and the clock; from a
// hand-made session, then from a refreshed candidate of the ring machine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_arm_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_lookups.h"
#include "support/ring_timeline_fixture.h"
#include "support/schedule_view_checks.h"

namespace schedule_arm_json_test {
namespace {

using namespace zarncli;

// Date of the configuration, of the machine day and of the first two scheduled cycles; the third
// scheduled cycle lies on the next date and must not show up in the entries.
const std::wstring kDay = L"2026-09-07";

// Services come before products here, whereas a written block lists products before services.
TzArmLoad Load(const std::wstring& armId, std::vector<TzMoldQty> molds, std::vector<TzLoadService> services = {},
               std::vector<TzProductStarts> products = {}) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(molds);
    load.services = std::move(services);
    load.products = std::move(products);
    return load;
}

TzArmCycleBound Bound(const std::wstring& armId, std::int32_t cycleLimit) {
    TzArmCycleBound bound;
    bound.armId = armId;
    bound.cycleLimit = cycleLimit;
    return bound;
}

TzArmCycleLoad CycleLoad(const std::wstring& date, std::int32_t cycle, TzArmLoad load) {
    return {date, cycle, std::move(load), L""};
}

// The arm type is left at its default, which the entries show as "Straight".
TzMachineArm Arm(const std::wstring& armId, bool qAvailable = true) {
    TzMachineArm arm;
    arm.armId = armId;
    arm.qAvailable = qAvailable;
    return arm;
}

// Machine M1 on kDay: arm A runs MA in cycle 1 and MB in cycle 2, then MA on the next date.
struct TzArmFixture {
    TqServeScheduleSession session;
    TzMachineDayConfig config;
    TzMachineDay day;
    TzArmClock clock;

    // The records disagree on purpose: 6 cycle slots in the configuration, 5 in the day, and
    // bounds of 4 and 3 for arm A. The cycleLimit in an entry thus tells which record it was taken
    // from.
    TzArmFixture() {
        session.qSelected = true;
        // This reference and the one to the arm schedule point into vectors, so they hold only as
        // long as no further element is added there.
        TzMachineSchedule& machine = session.selected.machineSchedules.emplace_back();
        machine.machineId = L"M1";
        TzArmSchedule& schedule = machine.armSchedules.emplace_back();
        schedule.machineId = L"M1";
        schedule.armId = L"A";
        // MA gives way to MB within kDay, which makes two assignments and one setup transition for
        // that date. Only the first cycle carries a service, so only the MA assignment has one.
        schedule.cycleLoadSeq = {
            CycleLoad(kDay, 1, Load(L"A", {{L"MA", 1, {L"a1"}, false}}, {{L"J1", L"P1", L"MA", 8}})),
            CycleLoad(kDay, 2, Load(L"A", {{L"MB", 1, {L"b1"}, false}})),
            CycleLoad(L"2026-09-08", 1, Load(L"A", {{L"MA", 1, {L"a1"}, false}})),
        };
        config.date = kDay;
        config.machineId = L"M1";
        config.cycleSlotCount = 6;
        config.arms = {Arm(L"A"), Arm(L"B")};
        day.date = kDay;
        day.machineId = L"M1";
        day.cycleSlotCount = 5;
        // The bound of B comes first and A has two, so the expected 4 requires both matching the
        // arm id and stopping at the first match.
        day.armCycleBounds = {Bound(L"B", 2), Bound(L"A", 4), Bound(L"A", 3)};
        clock.armId = L"A";
        // A pitch of 0 rather than none, hence the closing 0 instead of null in kClock.
        clock.steadyPitchMinutes = 0;
    }
};

// Both lists come from the arm schedule, not from the cycle slots of the day, so the same text is
// expected whatever blocks a test sets up. It has no comma at either end: the blocks before it
// bring one, and the timeline and clock members that follow start with their own.
const char* const kAssignmentsAndSetups =
    R"("assignments":[{"moldId":"MA","beginCycleIndex":1,"cycleCount":1,"copyCount":1,)"
    R"("services":[{"ownerId":"J1","productId":"P1","moldId":"MA","goodQty":8}],"products":[]},)"
    R"({"moldId":"MB","beginCycleIndex":2,"cycleCount":1,"copyCount":1,"services":[],"products":[]}],)"
    R"("setupTransitions":[{"fromMolds":[{"moldId":"MA","moldCount":1}],"toDate":"2026-09-07","toCycleIndex":2,)"
    R"("toMolds":[{"moldId":"MB","moldCount":1}]}])";

const char* const kClock =
    R"(,"clockCycles":[],"cyclesWithinWindow":0,"projectedShotCount":0,"completedShotsWithinWindow":0,)"
    R"("steadyPitchMinutes":0)";

// Slot 1 lists B first and A twice, and only A's first load, with MA, is written. Slot 2 has
// nothing but product starts and gives no block. In slot 3 A's first load is empty, and the loaded
// second one is not used in its place. Slot 12 has no molds, but its service is enough for a
// block, even with a goodQty of 0.
TEST(ScheduleArmJson, TheEntryHoldsTheFirstLoadOfTheArmInEachSlotThatCarriesMoldsOrServices) {
    TzArmFixture f;
    // Each slot is filled before the next is added, because growing the vector may move its
    // elements and leave earlier references dangling.
    TzCycleSlot& first = f.day.cycleSlots.emplace_back();
    first.cycleIndex = 1;
    first.armLoads = {Load(L"B", {{L"MB", 1, {L"b2"}, false}}), Load(L"A", {{L"MA", 1, {L"a1"}, false}}),
                      Load(L"A", {{L"MB", 1, {L"b3"}, false}})};
    TzCycleSlot& startsOnly = f.day.cycleSlots.emplace_back();
    startsOnly.cycleIndex = 2;
    startsOnly.armLoads = {Load(L"A", {}, {}, {{L"P1", L"MA", 3}})};
    TzCycleSlot& emptyFirst = f.day.cycleSlots.emplace_back();
    emptyFirst.cycleIndex = 3;
    emptyFirst.armLoads = {Load(L"A", {}), Load(L"A", {{L"MA", 1, {L"a1"}, false}})};
    TzCycleSlot& servicesOnly = f.day.cycleSlots.emplace_back();
    // The fourth slot has index 12, which shows that the block takes its cycle from the slot's own
    // index and not from its position in the list.
    servicesOnly.cycleIndex = 12;
    servicesOnly.armLoads = {Load(L"A", {}, {{L"J2", L"P2", L"MB", 0}}, {{L"P2", L"MB", 1}})};

    oExpectViewJson(
        gServeScheduleArmJson(f.session, f.config, f.config.arms[0], &f.day, nullptr, f.clock),
        std::string(R"({"armId":"A","armType":"Straight","qAvailable":true,"cycleLimit":4,"blocks":[)") +
            R"({"blockId":"2026-09-07|M1|A|1","cycleIndex":1,"molds":[{"moldId":"MA","moldInstanceIds":["a1"]}],)"
            R"("products":[],"services":[]},)"
            R"({"blockId":"2026-09-07|M1|A|12","cycleIndex":12,"molds":[],)"
            R"("products":[{"productId":"P2","moldId":"MB","startsQty":1}],)"
            R"("services":[{"ownerId":"J2","productId":"P2","moldId":"MB","goodQty":0}]}],)" +
            kAssignmentsAndSetups + kClock + "}");
}

TEST(ScheduleArmJson, TheCycleLimitComesFromTheFirstBoundOfTheArmElseFromTheDayElseFromTheConfiguration) {
    TzArmFixture f;
    TzMachineDay unbounded = f.day;
    // Arm ids are compared with case: the bound for "a" does not apply to "A", so the limit falls
    // back to the day's 5 slots.
    unbounded.armCycleBounds = {Bound(L"a", 1), Bound(L"B", 2)};
    const struct {
        const char* name;
        const TzMachineDay* day;
        std::int32_t cycleLimit;
    } cases[] = {{"no machine day", nullptr, 6}, {"no bound of the arm", &unbounded, 5}, {"two bounds", &f.day, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json entry = nlohmann::json::parse(
            gServeScheduleArmJson(f.session, f.config, f.config.arms[0], c.day, nullptr, f.clock));
        EXPECT_EQ(entry["cycleLimit"], c.cycleLimit);
        // The day holds no slots here and may even be null; in both cases the blocks are an empty
        // list, while the assignments and setups remain, since they do not depend on the day.
        EXPECT_EQ(entry["blocks"], nlohmann::json::array());
        EXPECT_EQ(entry["assignments"].size(), 2U);
        EXPECT_EQ(entry["setupTransitions"].size(), 1U);
    }
}

TEST(ScheduleArmJson, AnArmWithoutScheduleOrAvailabilityIsWrittenLikeAnyOther) {
    TzArmFixture f;
    f.session.qSelected = false;  // the arm schedule is still looked up in the candidate held
    // Machine ids are matched exactly as well. With "m1" no arm schedule is found for M1, and both
    // lists come out empty instead of being left out.
    f.session.selected.machineSchedules[0].machineId = L"m1";
    // An unavailable arm differs only in its flag; no member is dropped for it.
    const TzMachineArm unavailable = Arm(L"A", false);
    oExpectViewJson(gServeScheduleArmJson(f.session, f.config, unavailable, nullptr, nullptr, f.clock),
                    std::string(R"({"armId":"A","armType":"Straight","qAvailable":false,"cycleLimit":6,"blocks":[],)") +
                        R"("assignments":[],"setupTransitions":[])" + kClock + "}");
}

TEST(ScheduleArmJson, TheTimelineMembersComeBetweenTheSetupsAndTheClock) {
    TzArmFixture f;
    TzMachineTimeline timeline;
    // The lane belongs to the arm through its carrierId. An empty lane still yields all four
    // timeline members as empty lists, whereas a null timeline, as in the tests above, leaves
    // these members out.
    timeline.lanes.emplace_back().carrierId = L"A";
    oExpectViewJson(gServeScheduleArmJson(f.session, f.config, f.config.arms[0], nullptr, &timeline, f.clock),
                    std::string(R"({"armId":"A","armType":"Straight","qAvailable":true,"cycleLimit":6,"blocks":[],)") +
                        kAssignmentsAndSetups + R"(,"intervals":[],"cycleSpans":[],"openingSpans":[],"slotPasses":[])" +
                        kClock + "}");
}

// A refreshed candidate of the ring: every arm's entry, written as the machine day lists them,
// is one JSON array whose entries agree with the records they come from.
TEST(ScheduleArmJson, TheArmsOfAProjectedRingDayAgreeWithTheirRecords) {
    using ring_fixture::AnyOf;
    ring_fixture::TzRingFixture ring(4, 4, 6);
    // K1 runs MA in cycles 1 to 3 and MB in cycle 4, K2 runs MB in cycle 2 only, and the two other
    // arms stay empty. The counts checked at the end follow from this.
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) ring.Load(L"K1", cycle, {AnyOf(L"MA", 1)});
    ring.Load(L"K1", 4, {AnyOf(L"MB", 1)});
    ring.Load(L"K2", 2, {AnyOf(L"MB", 2)});
    // The views must be refreshed after the last load and before the candidate is copied into the
    // session; the copy would not see a later refresh.
    oRefreshScheduleViews(ring.candidate, ring.problem);
    TqServeScheduleSession session;
    session.selected = ring.candidate;
    session.qSelected = true;
    // These stop the test on failure, because the next lines index element 0 without a check.
    ASSERT_EQ(session.selected.timelines.size(), 1U);
    ASSERT_EQ(session.selected.clocks.size(), 1U);
    const TzMachineTimeline& timeline = session.selected.timelines[0];
    const TzMachineDayClock& dayClock = session.selected.clocks[0];
    const TzMachineDayConfig& config = ring.Config();
    const TzMachineDay* day = gServeScheduleMachineDay(session, config);
    ASSERT_NE(day, nullptr);

    std::string entries = "[";
    // Arms and arm clocks are paired by position, not by id. With at() a list of clocks that is
    // too short throws instead of reading out of bounds.
    for (std::size_t i = 0; i < config.arms.size(); ++i) {
        if (i > 0) entries += ',';
        entries += gServeScheduleArmJson(session, config, config.arms[i], day, &timeline, dayClock.armClocks.at(i));
    }
    entries += ']';
    // The ordered variant keeps members as written; plain nlohmann::json sorts its keys and would
    // make the order check below meaningless.
    const nlohmann::ordered_json arms = nlohmann::ordered_json::parse(entries);
    ASSERT_EQ(arms.size(), 4U);

    // Arms without any load must list the same members in the same order as loaded ones.
    const std::vector<std::string> keys = {"armId",
                                           "armType",
                                           "qAvailable",
                                           "cycleLimit",
                                           "blocks",
                                           "assignments",
                                           "setupTransitions",
                                           "intervals",
                                           "cycleSpans",
                                           "openingSpans",
                                           "slotPasses",
                                           "clockCycles",
                                           "cyclesWithinWindow",
                                           "projectedShotCount",
                                           "completedShotsWithinWindow",
                                           "steadyPitchMinutes"};
    // One block for each loaded cycle, in the order of the arms. The assertion of 4 arms above
    // keeps the index within this array.
    const std::size_t expectedBlocks[] = {4, 1, 0, 0};
    for (std::size_t i = 0; i < arms.size(); ++i) {
        const nlohmann::ordered_json& arm = arms[i];
        SCOPED_TRACE(arm.dump());
        std::vector<std::string> written;
        for (const auto& member : arm.items()) written.push_back(member.key());
        EXPECT_EQ(written, keys);
        EXPECT_EQ(arm["blocks"].size(), expectedBlocks[i]);
        EXPECT_EQ(arm["clockCycles"].size(), dayClock.armClocks[i].clockCycles.size());
        // Every interval belongs to a shot whose span the entry lists.
        std::set<std::string> spanShots;
        // Shots of cycles and of the opening are listed apart, so both lists are gathered before
        // the intervals are looked up.
        for (const auto& span : arm["cycleSpans"]) spanShots.insert(span["shotId"].get<std::string>());
        for (const auto& span : arm["openingSpans"]) spanShots.insert(span["shotId"].get<std::string>());
        for (const auto& interval : arm["intervals"]) {
            EXPECT_EQ(spanShots.count(interval["shotId"].get<std::string>()), 1U) << interval.dump();
            // An interval has a cycleIndex exactly when it is not part of the opening, which
            // belongs to no cycle of the day.
            EXPECT_EQ(interval.contains("cycleIndex"), !interval["opening"].get<bool>());
        }
    }
    // The three MA cycles merge into one assignment and MB makes the second, with one plate change
    // between them. The spans are not merged: four loaded cycles give four.
    EXPECT_EQ(arms[0]["assignments"].size(), 2U);
    EXPECT_EQ(arms[0]["setupTransitions"].size(), 1U);
    EXPECT_EQ(arms[0]["cycleSpans"].size(), 4U);
    EXPECT_FALSE(arms[0]["intervals"].empty());
    // The first block of K2 is that of cycle 2, as an empty cycle 1 leaves no block behind.
    EXPECT_EQ(arms[1]["blocks"][0]["blockId"], "2026-09-01|M1|K2|2");
}

}  // namespace
}  // namespace schedule_arm_json_test
