/*
 * Runs gResolveMoldCopyLocations on small in-memory problems and checks both halves of its result:
 * the final location of each mold copy and the dated list of applied sightings. LocationProblem
 * supplies the copies, machines and days, Line builds the log entries, and a test fills
 * productionLog before resolving, since the result is computed from the problem as passed in. The
 * expected values rest on two orders that the tests keep apart: the moment and array order in
 * which lines are applied, and the machine day each line is dated to.
 */
#include "scheduler/plans/mold_copy_locations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

namespace mold_copy_locations_test {
namespace {

// Machines M1 and M2 with arm A each; M1 works 2026-03-02 and 2026-03-03, M2 only 2026-03-04,
// all from 480. Molds: copies a1, a2 of mold A and b1 of mold B.
TzProblem LocationProblem() {
    TzProblem problem;
    for (const auto& [instance, mold] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"a1", L"A"}, {L"a2", L"A"}, {L"b1", L"B"}}) {
        TqMold record;
        record.name = mold;
        record.instanceId = instance;
        problem.factory.moldManager.oAdd(record);
    }
    for (const auto& [machine, date] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"M1", L"2026-03-02"}, {L"M1", L"2026-03-03"}, {L"M2", L"2026-03-04"}}) {
        TzMachineDayConfig config;
        config.date = date;
        config.machineId = machine;
        // The day start is what a sighting is compared with: on M1, minute 480 of 2026-03-02 still
        // dates to that day, minute 481 to the next.
        config.machineDayStartMinute = 480;
        config.machineDayEndMinute = 1200;
        TzMachineArm arm;
        // Arm A is the only arm declared, so a log line naming arm B or machine M9 has no carrier
        // to refer to. Adding arms here would change what those tests expect.
        arm.armId = L"A";
        config.arms.push_back(arm);
        problem.machineDayConfigs.push_back(config);
    }
    return problem;
}

// Builds a moldCopies line that is in force: replaces stays empty unless a test sets it. The ids
// are kept in the order given, duplicates included, so that ordering and removal of duplicates are
// left to the code under test.
TzProductionLogLine Line(const std::wstring& id, const std::wstring& date, std::int64_t minute, const std::wstring& machine,
                         const std::wstring& event, std::vector<std::wstring> ids, const std::wstring& arm = L"A") {
    TzProductionLogLine line;
    line.lineId = id;
    line.kind = L"moldCopies";
    line.date = date;
    line.minuteOfDay = minute;
    line.machineId = machine;
    line.armId = arm;
    line.event = event;
    line.moldInstanceIds = std::move(ids);
    return line;
}

const TzMoldCopyLocation kUnknown{};
// A copy that was taken off keeps neither machine nor arm, which sets it apart from kUnknown only
// by its first member.
const TzMoldCopyLocation kTakenOff{L"takenOff", L"", L""};
TzMoldCopyLocation OnArm(const std::wstring& machine) { return {L"arm", machine, L"A"}; }

TEST(MoldCopyLocations, NoLinesLeaveEveryCopyUnknown) {
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(LocationProblem());
    EXPECT_TRUE(result.moldCopiesLines.empty());
    // Every copy of the factory has an entry even with an empty log. The size is asserted first
    // because the loop below would pass on an empty map.
    ASSERT_EQ(result.copyLocations.size(), 3u);
    for (const auto& [id, location] : result.copyLocations) EXPECT_EQ(location, kUnknown) << id;
}

TEST(MoldCopyLocations, LastApplicationDecidesEachCopy) {
    TzProblem problem = LocationProblem();
    // Traced for a2: mounted on M2 at 700, taken off at 800, then named twice at 900 by carriers
    // the problem does not declare. Those two lines are later but have no effect, so takenOff
    // stands.
    problem.productionLog = {
        Line(L"l1", L"2026-03-01", 600, L"M1", L"seen", {L"b1", L"zz", L"a1", L"b1"}),
        Line(L"l2", L"2026-03-01", 700, L"M2", L"mounted", {L"a2"}),
        Line(L"l3", L"2026-03-01", 800, L"M2", L"takenOff", {L"a2"}),
        Line(L"l4", L"2026-03-01", 900, L"M9", L"seen", {L"a2"}),          // no such machine
        Line(L"l5", L"2026-03-01", 900, L"M1", L"seen", {L"a2"}, L"B"),    // no such arm
    };
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    EXPECT_EQ(result.copyLocations.at(L"a1"), OnArm(L"M1"));
    EXPECT_EQ(result.copyLocations.at(L"b1"), OnArm(L"M1"));
    EXPECT_EQ(result.copyLocations.at(L"a2"), kTakenOff);
    ASSERT_EQ(result.moldCopiesLines.size(), 3u);
    // Distinct known ids in text order; the unknown id is passed over.
    const std::vector<TzMoldCopy> seen{{L"a1", L"A"}, {L"b1", L"B"}};
    // The line was seen at minute 600 of 2026-03-01, before any day of M1, so it is dated to M1's
    // first day, 2026-03-02. It named b1, zz, a1, b1 and lists a1, b1.
    EXPECT_EQ(result.moldCopiesLines[0], (TzMoldCopiesLine{L"M1", L"A", L"seen", L"2026-03-02", seen}));
    EXPECT_EQ(result.moldCopiesLines[2].event, L"takenOff");
}

TEST(MoldCopyLocations, NamedOnlyByAnUndeclaredCarrierStaysUnknown) {
    TzProblem problem = LocationProblem();
    problem.productionLog = {Line(L"l1", L"2026-03-01", 900, L"M1", L"seen", {L"a2"}, L"B")};
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    EXPECT_TRUE(result.moldCopiesLines.empty());
    EXPECT_EQ(result.copyLocations.at(L"a2"), kUnknown);
}

TEST(MoldCopyLocations, LinesOfOneMomentApplyInLogOrder) {
    TzProblem problem = LocationProblem();
    problem.productionLog = {
        Line(L"l1", L"2026-03-02", 100, L"M1", L"seen", {L"a1"}),
        Line(L"l0", L"2026-03-01", 100, L"M2", L"seen", {L"b1"}),
        Line(L"l2", L"2026-03-02", 100, L"M2", L"seen", {L"a1"}),
    };
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    // l1 and l2 share one moment, so the one further down the log wins. Ordering by moment must
    // therefore be stable, or a1 could end on M1.
    EXPECT_EQ(result.copyLocations.at(L"a1"), OnArm(L"M2"));
    ASSERT_EQ(result.moldCopiesLines.size(), 3u);
    EXPECT_EQ(result.moldCopiesLines[0].machineId, L"M2");  // the earlier moment comes first
    EXPECT_EQ(result.moldCopiesLines[1].machineId, L"M1");
}

TEST(MoldCopyLocations, DatesToTheFirstDayStartingAtOrAfterTheSighting) {
    struct Case {
        std::wstring date;
        std::int64_t minute;
        std::wstring machine;
        std::wstring expected;
    };
    // Expected dates are picked from the days of the line's own machine only; an empty string
    // means that no such day is left.
    const Case cases[] = {
        {L"2026-03-02", 480, L"M1", L"2026-03-02"},  // exactly at a day start
        {L"2026-03-02", 481, L"M1", L"2026-03-03"},
        {L"2026-03-01", 1439, L"M1", L"2026-03-02"},
        {L"2026-03-03", 600, L"M1", L""},  // after every day of the machine: still applied
    };
    for (const Case& c : cases) {
        TzProblem problem = LocationProblem();
        problem.productionLog = {Line(L"l", c.date, c.minute, c.machine, L"seen", {L"a1"})};
        const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
        ASSERT_EQ(result.moldCopiesLines.size(), 1u);
        EXPECT_EQ(result.moldCopiesLines[0].date, c.expected) << c.date << " " << c.minute;
        // The location follows the sighting even in the case without a date, so dating and
        // locating must not depend on each other.
        EXPECT_EQ(result.copyLocations.at(L"a1"), OnArm(c.machine));
    }
}

TEST(MoldCopyLocations, AnEarlierDatedLaterSightingTakesItsCopiesFromLaterDays) {
    TzProblem problem = LocationProblem();
    problem.productionLog = {
        // M2's next day is 2026-03-04; M1's is 2026-03-03 although the line is later.
        Line(L"l1", L"2026-03-02", 500, L"M2", L"seen", {L"a1", L"b1"}),
        Line(L"l2", L"2026-03-02", 600, L"M1", L"seen", {L"a1"}),
    };
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    ASSERT_EQ(result.moldCopiesLines.size(), 2u);
    EXPECT_EQ(result.moldCopiesLines[0].date, L"2026-03-04");
    // l2 puts a1 on M1 from 2026-03-03, a day before the 2026-03-04 that l1 is dated to. Left in
    // l1's entry, a1 would return to M2 a day after the newer sighting placed it on M1.
    EXPECT_EQ(result.moldCopiesLines[0].copies, (std::vector<TzMoldCopy>{{L"b1", L"B"}}));
    EXPECT_EQ(result.moldCopiesLines[1].date, L"2026-03-03");
    EXPECT_EQ(result.copyLocations.at(L"a1"), OnArm(L"M1"));
    EXPECT_EQ(result.copyLocations.at(L"b1"), OnArm(L"M2"));
}

// Only the days after the later sighting's lose its copies: every listed sighting of such a day,
// and not one of its own day.
TEST(MoldCopyLocations, ALaterSightingTakesItsCopiesFromTheLaterDaysAlone) {
    TzProblem problem = LocationProblem();
    // Declares arm B on all days, since l2 and l4 below name it and would otherwise be passed
    // over.
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        TzMachineArm arm;
        arm.armId = L"B";
        config.arms.push_back(arm);
    }
    problem.productionLog = {
        Line(L"l1", L"2026-03-02", 500, L"M2", L"seen", {L"a1", L"b1"}),  // dated 2026-03-04
        Line(L"l2", L"2026-03-02", 510, L"M2", L"seen", {L"a1"}, L"B"),   // 2026-03-04
        Line(L"l3", L"2026-03-02", 520, L"M1", L"seen", {L"a2"}),         // 2026-03-03
        Line(L"l4", L"2026-03-02", 600, L"M1", L"seen", {L"a1", L"a2"}, L"B"),  // 2026-03-03
    };
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    ASSERT_EQ(result.moldCopiesLines.size(), 4u);
    // l4 is dated 2026-03-03 and names a1 and a2. Both entries of 2026-03-04 lose a1, while l3
    // keeps a2 because it shares l4's day.
    EXPECT_EQ(result.moldCopiesLines[0].copies, (std::vector<TzMoldCopy>{{L"b1", L"B"}}));
    // An entry that loses its last copy stays in the list with no copies, so the indexes of the
    // entries after it do not shift.
    EXPECT_EQ(result.moldCopiesLines[1].copies, std::vector<TzMoldCopy>{});
    EXPECT_EQ(result.moldCopiesLines[2].copies, (std::vector<TzMoldCopy>{{L"a2", L"A"}}));
    EXPECT_EQ(result.moldCopiesLines[3].copies, (std::vector<TzMoldCopy>{{L"a1", L"A"}, {L"a2", L"A"}}));
}

TEST(MoldCopyLocations, ReplacedLinesAreNotApplied) {
    TzProblem problem = LocationProblem();
    TzProductionLogLine correction = Line(L"l2", L"2026-03-01", 600, L"M1", L"seen", {L"a2"});
    // The correction has the same moment and arm as l1, so applying both would put a1 on M1 as
    // well. a1 staying unknown shows that l1 was skipped.
    correction.replaces = L"l1";
    problem.productionLog = {Line(L"l1", L"2026-03-01", 600, L"M1", L"seen", {L"a1"}), correction};
    const TzMoldCopyLocations result = gResolveMoldCopyLocations(problem);
    EXPECT_EQ(result.copyLocations.at(L"a1"), kUnknown);
    EXPECT_EQ(result.copyLocations.at(L"a2"), OnArm(L"M1"));
}

}  // namespace
}  // namespace mold_copy_locations_test
