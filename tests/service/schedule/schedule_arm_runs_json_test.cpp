// What one arm does on one date: the runs that begin on the date with their copies per cycle,
// the plate changes of its setup walk that take effect on the date, and one cycle's block with
// its identity. A null arm schedule gives [] for runs and plate changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_arm_runs_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_arm_runs_json_test {
namespace {

using namespace zarncli;

const std::wstring kDay1 = L"2026-09-07";
const std::wstring kDay2 = L"2026-09-08";

// Every cycle belongs to arm A, and a cycle given without services or products gets empty lists.
TzArmCycleLoad gCycle(const std::wstring& date, std::int32_t cycleIndex, std::vector<TzMoldQty> moldQtys,
                      std::vector<TzLoadService> services = {}, std::vector<TzProductStarts> products = {}) {
    TzArmCycleLoad cycle;
    cycle.date = date;
    cycle.cycleIndex = cycleIndex;
    cycle.armLoad.armId = L"A";
    cycle.armLoad.moldQtys = std::move(moldQtys);
    cycle.armLoad.services = std::move(services);
    cycle.armLoad.products = std::move(products);
    return cycle;
}

// The quantity alone counts in these tests, so no mold instance ids are given.
TzMoldQty gMold(const wchar_t* moldId, std::int32_t qty) { return {moldId, qty, {}, false}; }

// Arm A of M1: MA x2 in cycles 1-3 of day 1 with services and starts, MB x1 in cycle 4 and MA
// x2 again in cycle 5; day 2 MB x1 in cycles 1-2, then MA x2.
TzArmSchedule gSchedule() {
    TzArmSchedule schedule;
    schedule.machineId = L"M1";
    schedule.armId = L"A";
    // Carried by cycles 1 and 2 of day 1 only. The run of cycles 1 to 3 therefore sums to 4 + 4 =
    // 8 good pieces and 2 + 2 = 4 starts.
    const TzLoadService service{L"J1", L"PJ1", L"MA", 4};
    const TzProductStarts starts{L"PJ1", L"MA", 2};
    schedule.cycleLoadSeq = {gCycle(kDay1, 1, {gMold(L"MA", 2)}, {service}, {starts}),
                             gCycle(kDay1, 2, {gMold(L"MA", 2)}, {service}, {starts}),
                             gCycle(kDay1, 3, {gMold(L"MA", 2)}),
                             gCycle(kDay1, 4, {gMold(L"MB", 1)}),
                             gCycle(kDay1, 5, {gMold(L"MA", 2)}),
                             gCycle(kDay2, 1, {gMold(L"MB", 1)}),
                             gCycle(kDay2, 2, {gMold(L"MB", 1)}),
                             gCycle(kDay2, 3, {gMold(L"MA", 2)})};
    return schedule;
}

// Successive cycles with the same mold form one run. A run ends when the mold changes, so MA in
// cycle 5 starts a second MA run rather than joining the first. Cycle 3 has no services or starts
// and still extends the run. The copies are per cycle: 2 + 2 + 2 = 6 over 3 cycles gives 2.
TEST(ScheduleArmRunsJson, AssignmentsThatBeginOnTheDateInSequenceOrder) {
    const TzArmSchedule schedule = gSchedule();
    oExpectViewJson(gServeScheduleAssignmentsJson(&schedule, kDay1),
                    R"([{"moldId":"MA","beginCycleIndex":1,"cycleCount":3,"copyCount":2,)"
                    R"("services":[{"ownerId":"J1","productId":"PJ1","moldId":"MA","goodQty":8}],)"
                    R"("products":[{"productId":"PJ1","moldId":"MA","startsQty":4}]},)"
                    R"({"moldId":"MB","beginCycleIndex":4,"cycleCount":1,"copyCount":1,"services":[],"products":[]},)"
                    R"({"moldId":"MA","beginCycleIndex":5,"cycleCount":1,"copyCount":2,"services":[],"products":[]}])");
    // The cycle indexes start over on the second date, and a run is listed only under the date it
    // begins on.
    oExpectViewJson(gServeScheduleAssignmentsJson(&schedule, kDay2),
                    R"([{"moldId":"MB","beginCycleIndex":1,"cycleCount":2,"copyCount":1,"services":[],"products":[]},)"
                    R"({"moldId":"MA","beginCycleIndex":3,"cycleCount":1,"copyCount":2,"services":[],"products":[]}])");
    EXPECT_EQ(gServeScheduleAssignmentsJson(&schedule, L"2026-09-09"), "[]");
    EXPECT_EQ(gServeScheduleAssignmentsJson(nullptr, kDay1), "[]");
}

// The assignment holds the quantity summed over the run, and the copies are that sum divided by
// the cycle count. Integer division cuts towards zero: 7 / 3 gives 2, 2 / 3 gives 0 and -7 / 2
// gives -3, not -4. A cycle count of 0 must give 0, since dividing by it is undefined.
TEST(ScheduleArmRunsJson, CopyCountIsTheTruncatedQuotient) {
    const struct {
        std::int32_t summed;
        std::int32_t cycleCount;
        const char* copyCount;
    } cases[] = {{6, 3, "2"}, {7, 3, "2"}, {2, 3, "0"}, {-7, 2, "-3"}, {5, 0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summed);
        TzAssignment assignment;
        // The range is its first cycle, here cycle 2 of day 1, followed by the number of cycles.
        assignment.armRange.cycleRange = {{kDay1, 2}, c.cycleCount};
        // The quote in the mold id checks that ids are escaped on their way into the text.
        assignment.moldQty = gMold(L"M\"1", c.summed);
        oExpectViewJson(gServeScheduleAssignmentJson(assignment),
                        R"({"moldId":"M\"1","beginCycleIndex":2,"cycleCount":)" + std::to_string(c.cycleCount) +
                            R"(,"copyCount":)" + c.copyCount + R"(,"services":[],"products":[]})");
    }
}

// A transition is written where a cycle's plate differs from the one before it on the same date.
// On day 1 that is MA to MB at cycle 4 and back at cycle 5; cycles 2 and 3 repeat the plate and
// add nothing. The moldCount is the quantity in one cycle, not the sum of the run.
TEST(ScheduleArmRunsJson, SetupTransitionsOfTheDate) {
    const TzArmSchedule schedule = gSchedule();
    // No timeline: each date opens with an unknown plate, so its first loaded cycle changes
    // nothing that is known.
    oExpectViewJson(gServeScheduleSetupTransitionsJson(&schedule, kDay1, {}),
                    R"([{"fromMolds":[{"moldId":"MA","moldCount":2}],"toDate":"2026-09-07","toCycleIndex":4,)"
                    R"("toMolds":[{"moldId":"MB","moldCount":1}]},)"
                    R"({"fromMolds":[{"moldId":"MB","moldCount":1}],"toDate":"2026-09-07","toCycleIndex":5,)"
                    R"("toMolds":[{"moldId":"MA","moldCount":2}]}])");
    // Day 1 ended with MA and day 2 starts with MB, yet no change is listed for cycle 1, as the
    // walk does not carry the plate over from the previous date. Only the step from MB to MA at
    // cycle 3 remains.
    oExpectViewJson(gServeScheduleSetupTransitionsJson(&schedule, kDay2, {}),
                    R"([{"fromMolds":[{"moldId":"MB","moldCount":1}],"toDate":"2026-09-08","toCycleIndex":3,)"
                    R"("toMolds":[{"moldId":"MA","moldCount":2}]}])");
    EXPECT_EQ(gServeScheduleSetupTransitionsJson(&schedule, L"2026-09-09", {}), "[]");
    EXPECT_EQ(gServeScheduleSetupTransitionsJson(nullptr, kDay1, {}), "[]");
}

// A block id joins four parts with bars: date and machine from the configuration, the arm from the
// load and the cycle from the slot. Nothing is padded or left out, so an empty arm id gives two
// bars in a row and a negative cycle keeps its sign. A quote in the arm id is escaped in the JSON
// text.
TEST(ScheduleArmRunsJson, BlockIdentityAndLists) {
    TzMachineDayConfig config;
    config.date = kDay1;
    config.machineId = L"M1";
    TzArmLoad load;
    load.armId = L"B";
    const struct {
        const char* name;
        std::wstring armId;
        std::int32_t cycleIndex;
        std::string head;
    } cases[] = {
        {"cycle 12 of arm B", L"B", 12, R"({"blockId":"2026-09-07|M1|B|12","cycleIndex":12,)"},
        {"an empty arm id", L"", 3, R"({"blockId":"2026-09-07|M1||3","cycleIndex":3,)"},
        {"a negative cycle", L"B\"", -1, R"({"blockId":"2026-09-07|M1|B\"|-1","cycleIndex":-1,)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load.armId = c.armId;
        oExpectViewJson(gServeScheduleBlockJson(config, {c.cycleIndex, {}}, load),
                        c.head + R"("molds":[],"products":[],"services":[]})");
    }
    // The loop left the load with the arm id of its last case, so it is set again before the full
    // block is checked.
    load.armId = L"B";
    // A block lists the instance ids of a mold and not its quantity; the 2 shows only as the two
    // ids a1 and a2.
    load.moldQtys = {{L"MA", 2, {L"a1", L"a2"}, false}};
    load.services = {{L"J1", L"PJ1", L"MA", 4}};
    load.products = {{L"PJ1", L"MA", 2}};
    oExpectViewJson(gServeScheduleBlockJson(config, {12, {}}, load),
                    R"({"blockId":"2026-09-07|M1|B|12","cycleIndex":12,"molds":[{"moldId":"MA","moldInstanceIds":)"
                    R"(["a1","a2"]}],"products":[{"productId":"PJ1","moldId":"MA","startsQty":2}],)"
                    R"("services":[{"ownerId":"J1","productId":"PJ1","moldId":"MA","goodQty":4}]})");
}

}  // namespace
}  // namespace schedule_arm_runs_json_test
