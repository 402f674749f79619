/*
 * Checks how planned mold copies are counted against the copies a factory has, per date, cycle and
 * mold. Small helpers turn lists of uses into a candidate schedule and a problem with known stock,
 * and the tables state which findings must come out. A finding arises when active copies, or
 * active plus those blocked in transfer, exceed the available ones. The randomized tests then hold
 * the two incremental counts against a full count of the same candidate, so the full count is the
 * reference and the tables are what pin it down.
 */
#include "scheduler/plans/mold_availability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "support/mold_loads.h"

namespace mold_availability_test {
namespace {

// The expected references below spell these dates out as text, so changing a date here means
// changing those strings too.
const std::wstring kDay1 = L"2026-09-09";
const std::wstring kDay2 = L"2026-09-10";

// A use without a mold is an arm load without molds.
struct Use {
    std::wstring date;
    std::wstring arm;
    // Counted from 1; the tests also use 0 and values past the day's slot count to show that such
    // slots are left out.
    std::int32_t cycle;
    std::wstring mold;
    // Not read when the mold is empty, because the load then gets no mold entries.
    std::int32_t qty;
};

// Machine M1 with four slots on both days; one copy of each of the molds M1 and M2, two of M3,
// three of M4, four of M5, six of M6.
TzProblem Problem(std::int32_t lag = 1) {
    // The mold MX that some cases use is left out of the stock on purpose, which gives it
    // available=0.
    TzProblem problem;
    problem.moldTransferLagSlots = lag;
    for (const std::wstring& date : {kDay1, kDay2}) {
        TzMachineDayConfig config;
        config.date = date;
        config.machineId = L"M1";
        // Cycles 1 to 4 are therefore judged on both dates unless a test changes the count.
        config.cycleSlotCount = 4;
        problem.machineDayConfigs.push_back(config);
    }
    for (const auto& [mold, copy, available] : std::vector<std::tuple<std::wstring, std::wstring, bool>>{
             {L"M1", L"m1a", true},
             {L"M2", L"m2a", true},
             {L"M3", L"m3a", true},
             {L"M3", L"m3b", true},
             {L"M4", L"m4a", true},
             {L"M4", L"m4b", true},
             {L"M4", L"m4c", true},
             {L"M5", L"m5a", true},
             {L"M5", L"m5b", true},
             {L"M5", L"m5c", true},
             {L"M5", L"m5d", true},
             {L"M6", L"m6a", true},
             {L"M6", L"m6b", true},
             {L"M6", L"m6c", true},
             {L"M6", L"m6d", true},
             {L"M6", L"m6e", true},
             {L"M6", L"m6f", true}}) {
        // One record stands for one copy: records share the mold's name and differ in instanceId.
        // The two records of M3 are what make available=2 in its findings.
        TqMold record;
        record.name = mold;
        record.instanceId = copy;
        record.qAvailable = available;
        problem.factory.moldManager.oAdd(record);
    }
    return problem;
}

// Days and slots are created at their first use and keep that order, so uses listed out of order
// give an unsorted candidate. The case on finding order relies on this by naming the second date
// first. Each use adds its own arm load, even where the arm already has one in that cycle.
TzFactoryScheduleCand Candidate(const std::vector<Use>& uses) {
    TzFactoryScheduleCand candidate;
    for (const Use& use : uses) {
        auto day = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                                [&](const TzMachineDay& d) { return d.date == use.date; });
        if (day == candidate.machineDays.end()) {
            // The iterator is taken again from insert because growing the vector may invalidate
            // the one that find_if returned.
            day = candidate.machineDays.insert(candidate.machineDays.end(), TzMachineDay{});
            day->date = use.date;
            day->machineId = L"M1";
        }
        auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                 [&](const TzCycleSlot& s) { return s.cycleIndex == use.cycle; });
        if (slot == day->cycleSlots.end()) slot = day->cycleSlots.insert(day->cycleSlots.end(), {use.cycle, {}});
        TzArmLoad load;
        load.armId = use.arm;
        // The load is added below even when it carries no mold. An arm with an empty load has
        // taken its copy off, whereas an arm with no load at all is merely idle, and the two are
        // counted differently.
        if (!use.mold.empty()) load.moldQtys = gMoldLoad({{use.mold, use.qty}});
        slot->armLoads.push_back(load);
    }
    return candidate;
}

using Findings = std::vector<std::pair<std::wstring, std::wstring>>;  // code, reference

// A named empty list is needed because plain {} for the optional keptFindings would leave it
// unset, which means "same as given up" and not "no findings".
const Findings kNone;

// The findings with an idle arm's copies given up, and with them kept mounted where those differ.
struct AvailabilityCase {
    const char* what;
    std::int32_t lag;
    std::vector<Use> uses;
    // Order matters here: the list is compared as a whole, and its first entry also gives the
    // expected reasonCode.
    Findings findings;
    // Unset means both readings of an idle arm give the same findings; an empty list means keeping
    // the copies mounted clears them.
    std::optional<Findings> keptFindings = std::nullopt;
};

// Active copies alone above the available ones give mold_capacity_exceeded; a sum that goes over
// only with the blocked ones gives mold_transfer_lag_conflict. With one copy of M1 and lag 1, arm
// A in cycle 1 and arm B in cycle 2 make 1 active + 1 blocked = 2 > 1 in cycle 2. In cycle 3 the
// block is over and B may have the copy.
TEST(MoldAvailability, CountsActiveBlockedAndAvailableCopies) {
    // Take the copy the next load no longer carries: lag 2, arm A with two M3 in cycle 1 and one
    // in cycle 3, arm B with one in cycle 3. Given up, both of A's copies are blocked, so cycle 3
    // has 2 active + 2 blocked. Kept mounted, one copy stays with A and only the other is blocked,
    // which gives 2 + 1, still above the 2 available.
    const AvailabilityCase cases[] = {
        {"nothing planned", 1, {}, {}},
        {"one copy on two arms in one cycle",
         1,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 1, L"M1", 1}},
         {{L"mold_capacity_exceeded", L"2026-09-09|1|M1|active=2|blocked=0|available=1"}}},
        {"a copy moved to another arm in the next cycle is still in transfer",
         1,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 2, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|2|M1|active=1|blocked=1|available=1"}}},
        {"the same move a cycle later has passed the lag", 1, {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 3, L"M1", 1}}, {}},
        {"lag 2 blocks two cycles",
         2,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 3, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M1|active=1|blocked=1|available=1"}}},
        {"lag 0 blocks nothing", 0, {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 2, L"M1", 1}}, {}},
        {"an arm that keeps its copy releases nothing",
         1,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"A", 2, L"M1", 1}, {kDay1, L"A", 3, L"M1", 1}},
         {}},
        {"an idle cycle between two loads, lag 1: the copy is back from transfer either way",
         1,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"A", 3, L"M1", 1}},
         {}},
        {"lag 2: given up, taking the copy back is a transfer; kept mounted, it serves its arm",
         2,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"A", 3, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M1|active=1|blocked=1|available=1"}},
         kNone},
        {"and so through idle cycles while other arms work, under any longer lag",
         2147483647,
         {{kDay1, L"A", 1, L"M1", 1},
          {kDay1, L"B", 2, L"M2", 1},
          {kDay1, L"B", 3, L"M2", 1},
          {kDay1, L"A", 4, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|4|M1|active=1|blocked=1|available=1"}},
         kNone},
        {"the next load takes one more copy from storage beside the one kept",
         2,
         {{kDay1, L"A", 1, L"M3", 1}, {kDay1, L"A", 3, L"M3", 2}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M3|active=2|blocked=1|available=2"}},
         kNone},
        {"a copy the next load no longer carries is in transfer for another arm",
         2,
         {{kDay1, L"A", 1, L"M3", 2}, {kDay1, L"A", 3, L"M3", 1}, {kDay1, L"B", 3, L"M3", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M3|active=2|blocked=2|available=2"}},
         {{{L"mold_transfer_lag_conflict", L"2026-09-09|3|M3|active=2|blocked=1|available=2"}}}},
        {"an arm load without molds takes the copy off: the next load takes it back from transfer",
         2,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"A", 2, L"", 0}, {kDay1, L"A", 3, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M1|active=1|blocked=1|available=1"}}},
        {"an idle arm keeps its copy from another arm within the lag",
         2,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 3, L"M1", 1}, {kDay1, L"A", 4, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|3|M1|active=1|blocked=1|available=1"},
          {L"mold_transfer_lag_conflict", L"2026-09-09|4|M1|active=1|blocked=1|available=1"}}},
        {"past the lag another arm may have it: a crew can take it off the idle arm",
         1,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 3, L"M1", 1}},
         {}},
        {"a copy another arm gave up stays in transfer to the date's end under any longer lag",
         2147483647,
         {{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"C", 4, L"M1", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|4|M1|active=1|blocked=1|available=1"}}},
        {"an arm whose copies drop from 2 to 1 releases one",
         1,
         {{kDay1, L"A", 1, L"M3", 2}, {kDay1, L"A", 2, L"M3", 1}, {kDay1, L"B", 2, L"M3", 1}},
         {{L"mold_transfer_lag_conflict", L"2026-09-09|2|M3|active=2|blocked=1|available=2"}}},
        {"the lag starts afresh on the next date", 1, {{kDay1, L"A", 4, L"M1", 1}, {kDay2, L"B", 1, L"M1", 1}}, {}},
        {"a mold only blocked in a cycle is not judged", 1, {{kDay1, L"A", 1, L"M1", 1}}, {}},
        {"a mold the factory does not know",
         1,
         {{kDay1, L"A", 2, L"MX", 1}},
         {{L"mold_capacity_exceeded", L"2026-09-09|2|MX|active=1|blocked=0|available=0"}}},
        {"slots outside 1 to the day's count are never counted",
         1,
         {{kDay1, L"A", 0, L"MX", 1}, {kDay1, L"A", 5, L"MX", 1}},
         {}},
        {"findings by date, cycle and mold",
         1,
         {{kDay2, L"A", 1, L"M2", 2}, {kDay1, L"A", 2, L"M2", 2}, {kDay1, L"B", 2, L"M1", 2}, {kDay1, L"A", 1, L"MX", 1}},
         {{L"mold_capacity_exceeded", L"2026-09-09|1|MX|active=1|blocked=0|available=0"},
          {L"mold_capacity_exceeded", L"2026-09-09|2|M1|active=2|blocked=0|available=1"},
          {L"mold_capacity_exceeded", L"2026-09-09|2|M2|active=2|blocked=0|available=1"},
          {L"mold_capacity_exceeded", L"2026-09-10|1|M2|active=2|blocked=0|available=1"}}},
    };
    for (const AvailabilityCase& c : cases) {
        for (const TzIdleArmCopies idle : {TzIdleArmCopies::GivenUp, TzIdleArmCopies::KeptMounted}) {
            // The kept list is read only when it is set; otherwise both readings are held to the
            // same findings.
            const Findings& expected =
                idle == TzIdleArmCopies::KeptMounted && c.keptFindings ? *c.keptFindings : c.findings;
            const std::string what = std::string(c.what) + (idle == TzIdleArmCopies::GivenUp ? " (given up)" : " (kept)");
            const TzScheduleEditResult result = gCheckScheduleMoldAvailability(Candidate(c.uses), Problem(c.lag), idle);
            Findings findings;
            // Only code and reference are compared here; the wording of the messages has its own
            // test.
            for (const TzDiagnostic& reason : result.reasons) findings.emplace_back(reason.code, reason.ref);
            EXPECT_EQ(findings, expected) << what;
            // The summary fields must follow from the findings: none means accepted, green and an
            // empty reason code, while one or more means refused, red and the code of the first.
            EXPECT_EQ(result.accepted, expected.empty()) << what;
            EXPECT_EQ(result.fitSignal, expected.empty() ? TzFitSignal::Green : TzFitSignal::Red) << what;
            EXPECT_EQ(result.reasonCode, expected.empty() ? L"" : expected.front().first) << what;
            EXPECT_TRUE(result.timing.empty()) << what;
            // Both entry points must give the same complete result, messages included, which the
            // list compared above does not cover.
            EXPECT_EQ(result, gScheduleMoldAvailabilityDiagnostics(Candidate(c.uses), Problem(c.lag), idle)) << what;
            // Given up is what the edits and the room search count with.
            if (idle == TzIdleArmCopies::GivenUp) {
                // Leaving the last argument out must mean GivenUp, so changing that default breaks
                // this check.
                EXPECT_EQ(result, gScheduleMoldAvailabilityDiagnostics(Candidate(c.uses), Problem(c.lag))) << what;
            }
            // The count kept as the uses are placed one by one answers the same at the end.
            const TzProblem problem = Problem(c.lag);
            TzFactoryScheduleCand placed;
            placed.machineDays.reserve(2);
            // Started on an empty candidate. oRecount is later told only a position, so the count
            // has to read the loads from placed itself.
            TzMoldAvailabilityCount count(placed, problem, idle);
            // With no uses the loop does not run, and the count must then answer for the empty
            // candidate as it was constructed.
            for (std::size_t k = 0; k < c.uses.size(); ++k) {
                const std::vector<Use> first(c.uses.begin(), c.uses.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                placed = Candidate(first);
                // The candidate is rebuilt from the first k + 1 uses before the count is told, so
                // that it finds the new load at the reported position. Only the position of use k
                // is reported, although the other days and loads have been built anew as well.
                count.oRecount(c.uses[k].date, L"M1", c.uses[k].arm, c.uses[k].cycle);
            }
            EXPECT_EQ(count.gResult(), result) << what;
            EXPECT_EQ(count.qAccepted(), result.accepted) << what;
        }
    }
}

// An edit may not make or grow a remount after an idle cycle within the lag, but one the plan
// holds already refuses no edit elsewhere, nor one that asks less of it: the copies it carries
// again count once, as active, in the cycles where given up they would count as blocked too. A
// finding that the copies kept mounted would meet too refuses whatever the plan held, and so
// does a load that finds no free copy.
TEST(MoldAvailability, AnEditIsRefusedOnlyForTheRemountsItMakesOrGrows) {
    // Under lag 2 this plan already has a finding by itself when copies are given up: cycle 3 has
    // 2 active and 2 blocked of 2 available. Kept mounted it has none, which makes it a remount
    // that the plan holds.
    const std::vector<Use> remount = {{kDay1, L"A", 1, L"M3", 2}, {kDay1, L"A", 3, L"M3", 2}};
    // With lag 3, cycle 3 has 2 active + 2 blocked = 4 of 4, so the plan just fits. One more copy
    // on arm B would make 5 if given up, but the held remount counts once, leaving 3 active of 4,
    // and the edit passes.
    const std::vector<Use> fourCopies = {{kDay1, L"A", 1, L"M5", 2}, {kDay1, L"A", 3, L"M5", 2}};
    // Arm A keeps three copies and adds one in cycle 3. Counted once, that is 4 active of 6, so
    // arm B's extra copy makes 5 and still fits; counting the three as blocked as well would make
    // 8.
    const std::vector<Use> sixCopies = {{kDay1, L"A", 1, L"M6", 3}, {kDay1, L"A", 3, L"M6", 4}};
    // With lag 3 the copies of cycle 1 are blocked in cycles 2 to 4, so this plan counts them
    // twice in cycles 3 and 4. Dropping the load of cycle 3 leaves the double count in cycle 4,
    // which the plan already had. Adding it to a plan without it makes a new double count in cycle
    // 3, which is refused.
    const std::vector<Use> run = {{kDay1, L"A", 1, L"M3", 2}, {kDay1, L"A", 3, L"M3", 2}, {kDay1, L"A", 4, L"M3", 2}};
    const struct {
        const char* what;
        std::int32_t lag;
        // The plan before the edit; it decides which remounts count as already held.
        std::vector<Use> unchanged;
        // The complete plan after the edit, not just the part that changes.
        std::vector<Use> edited;
        // An empty code means the edit must be accepted.
        const wchar_t* reasonCode;
        // Left empty, the reference is not checked, as in the last case, where only the code
        // matters.
        const wchar_t* ref = L"";
    } cases[] = {
        {"an edit elsewhere", 2, remount, {remount[0], remount[1], {kDay1, L"B", 1, L"M1", 1}}, L""},
        {"an edit that takes a copy off the remount", 2, remount, {remount[0], {kDay1, L"A", 3, L"M3", 1}}, L""},
        {"an edit that makes the remount", 2, {remount[0]}, remount, L"mold_transfer_lag_conflict",
         L"2026-09-09|3|M3|active=2|blocked=2|available=2"},
        {"an edit that grows the remount by a copy it gives up after the first load",
         2,
         {remount[0], {kDay1, L"A", 3, L"M3", 1}},
         {{kDay1, L"A", 1, L"M3", 2}, {kDay1, L"A", 3, L"M3", 2}},
         L"mold_transfer_lag_conflict",
         L"2026-09-09|3|M3|active=2|blocked=1|available=2"},
        {"an edit that unschedules the load after the gap moves the remount into cycles the plan counted",
         3, run, {run[0], run[2]}, L""},
        {"an edit that fills the gap's last cycle remounts where the plan counts no copy twice", 3, {run[0], run[2]},
         run, L"mold_transfer_lag_conflict", L"2026-09-09|3|M3|active=2|blocked=2|available=2"},
        {"an edit that unschedules the load before the gap leaves the remount where it was", 3,
         {remount[0], {kDay1, L"A", 2, L"M3", 2}, {kDay1, L"A", 4, L"M3", 2}},
         {remount[0], {kDay1, L"A", 4, L"M3", 2}}, L""},
        {"another arm takes the copy that the remount's cycle has beside the remount's two",
         2,
         {{kDay1, L"A", 1, L"M4", 2}, {kDay1, L"A", 3, L"M4", 2}},
         {{kDay1, L"A", 1, L"M4", 2}, {kDay1, L"A", 3, L"M4", 2}, {kDay1, L"B", 1, L"M4", 1}},
         L""},
        {"four copies, lag 3: another arm takes one of the two in storage in the remount's cycle",
         3,
         fourCopies,
         {fourCopies[0], fourCopies[1], {kDay1, L"B", 3, L"M5", 1}},
         L""},
        {"six copies: the remount keeps three and takes one more, and another arm takes one of two",
         3,
         sixCopies,
         {sixCopies[0], sixCopies[1], {kDay1, L"B", 3, L"M6", 1}},
         L""},
        {"four copies: another arm's two in transfer leave no free copy in the remount's cycle",
         3,
         {fourCopies[0], fourCopies[1], {kDay1, L"B", 2, L"M5", 2}},
         {fourCopies[0], fourCopies[1], {kDay1, L"B", 2, L"M5", 2}, {kDay1, L"C", 3, L"M5", 1}},
         L"mold_transfer_lag_conflict",
         L"2026-09-09|3|M5|active=3|blocked=2|available=4"},
        {"four copies: the remount grows to three beside another arm's one",
         3,
         {fourCopies[0], fourCopies[1], {kDay1, L"B", 3, L"M5", 1}},
         {{kDay1, L"A", 1, L"M5", 3}, {kDay1, L"A", 3, L"M5", 3}, {kDay1, L"B", 3, L"M5", 1}},
         L"mold_transfer_lag_conflict",
         L"2026-09-09|3|M5|active=4|blocked=1|available=4"},
        {"a finding that the copies kept mounted meet too",
         2,
         {remount[0], remount[1], {kDay1, L"B", 3, L"M3", 1}},
         {remount[0], remount[1], {kDay1, L"B", 3, L"M3", 1}},
         L"mold_capacity_exceeded"},
    };
    // The references show how held copies are taken off. When the M5 remount grows from two copies
    // to three beside arm B's one, cycle 3 has 4 active and 3 blocked. The two that the plan
    // already remounted are not counted as blocked, which leaves blocked=1, and 4 + 1 = 5 exceeds
    // the 4 available.
    for (const auto& c : cases) {
        const TzScheduleEditResult result =
            gEditedMoldAvailability(Candidate(c.unchanged), Candidate(c.edited), Problem(c.lag));
        EXPECT_EQ(result.reasonCode, c.reasonCode) << c.what;
        EXPECT_EQ(result.accepted, std::wstring(c.reasonCode).empty()) << c.what;
        if (*c.ref != L'\0') {
            // Calling front on an empty list is undefined, so the test stops here if there are no
            // reasons.
            ASSERT_FALSE(result.reasons.empty()) << c.what;
            EXPECT_EQ(result.reasons.front().ref, c.ref) << c.what;
        }
    }
}

// The first sentence comes from one arm asking for two copies of a mold with one, the second from
// a move within the lag. Only the second names the lag, so a reader can tell a lack of copies from
// a copy still in transfer.
TEST(MoldAvailability, WritesTheSentencesOfItsFindings) {
    const TzScheduleEditResult capacity =
        gCheckScheduleMoldAvailability(Candidate({{kDay1, L"A", 1, L"M1", 2}}), Problem());
    EXPECT_EQ(capacity.message, L"No free copy of M1 on 2026-09-09, cycle 1.");
    // The result's own message must be that of its first reason; at throws if there is none.
    EXPECT_EQ(capacity.reasons.at(0).message, capacity.message);
    const TzScheduleEditResult lag = gCheckScheduleMoldAvailability(
        Candidate({{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 2, L"M1", 1}}), Problem());
    EXPECT_EQ(lag.message, L"No free copy of M1 on 2026-09-09, cycle 2: the mold transfer lag has not passed.");
}

TEST(MoldAvailability, ReadsOnlyConfiguredSlotsOfEveryConfiguration) {
    // Two arms want the single copy of M1 in cycle 3, so the candidate is refused as soon as cycle
    // 3 lies within the date's slot count.
    const TzFactoryScheduleCand twoArms = Candidate({{kDay1, L"A", 3, L"M1", 1}, {kDay1, L"B", 3, L"M1", 1}});
    TzProblem problem = Problem();
    // With no slots on either date no cycle is judged, so even this double use passes.
    for (TzMachineDayConfig& config : problem.machineDayConfigs) config.cycleSlotCount = 0;
    EXPECT_TRUE(gCheckScheduleMoldAvailability(twoArms, problem).accepted);
    // An unavailable configuration counts its slots like any other, and the largest count of a
    // date holds for every machine of it.
    TzMachineDayConfig other = problem.machineDayConfigs.front();
    // The candidate has no day for M9. Its count of 3 still brings cycle 3 of machine M1 into
    // range, because the count is taken per date.
    other.machineId = L"M9";
    other.qAvailable = false;
    other.cycleSlotCount = 3;
    problem.machineDayConfigs.push_back(other);
    EXPECT_EQ(gCheckScheduleMoldAvailability(twoArms, problem).reasonCode, L"mold_capacity_exceeded");
    // A second slot with the same index, and a day of a date without configuration, are ignored.
    TzFactoryScheduleCand repeated = Candidate({{kDay1, L"A", 3, L"M1", 1}, {L"2026-09-30", L"A", 1, L"M1", 9}});
    // The repeated slot holds the same load again. Read twice, it would give 2 active of 1
    // available and the candidate would be refused, as it would be if the nine copies on the
    // unconfigured date were counted.
    repeated.machineDays.front().cycleSlots.push_back({3, repeated.machineDays.front().cycleSlots.front().armLoads});
    EXPECT_TRUE(gCheckScheduleMoldAvailability(repeated, problem).accepted);
}

// Stepping through every cycle up to 2147483647 would be far too slow, so the work must depend on
// the loaded cycles alone. Lag and cycle are both at the top of the 32-bit range: cycle 1 plus the
// lag no longer fits in std::int32_t, yet the copy must still be blocked in the last cycle.
TEST(MoldAvailability, WorksOnTheLoadedCyclesOfAHugeDay) {
    TzProblem problem = Problem(2147483647);
    problem.machineDayConfigs.front().cycleSlotCount = 2147483647;
    const TzScheduleEditResult result = gCheckScheduleMoldAvailability(
        Candidate({{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 2147483647, L"M1", 1}}), problem);
    // Guards the index below, and shows that the empty cycles in between add no findings.
    ASSERT_EQ(result.reasons.size(), 1u);
    EXPECT_EQ(result.reasons[0].ref, L"2026-09-09|2147483647|M1|active=1|blocked=1|available=1");
}

// The count kept as arm loads come and change answers after every change what counting the
// whole candidate answers: random changes over two configured dates and one without
// configuration, machine days repeated for one date and machine, slots repeated or outside the
// date, position keys that two machine and arm ids spell alike ("M1" "A|B", "M1|A" "B"), molds
// unknown, empty or counted below one, arm loads without molds, both readings of an idle arm,
// lags from none to longer than any date; and a count begun on a candidate that holds loads.
TEST(MoldAvailability, TheCountKeptAsLoadsChangeAnswersAsTheWholeCount) {
    const std::wstring dates[] = {kDay1, kDay2, L"2026-09-30"};
    // The id with the bar makes "M1|A" with arm "B" and "M1" with arm "A|B" join to the same text,
    // so a count that mixed the two up would differ from the whole count.
    const std::wstring machines[] = {L"M1", L"M1|A", L"M2"};
    const std::wstring arms[] = {L"A", L"B", L"A|B"};
    const std::wstring molds[] = {L"M1", L"M3", L"M4", L"MX", L""};
    // The fixed seed repeats the same draws from run to run with one standard library, so a
    // failing round and step can be reached again.
    std::mt19937 random(183);
    // Returns an index from 0 to count - 1. The count must be at least 1, since 0 - 1 wraps around
    // to the largest std::size_t.
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    const auto someMolds = [&] {
        std::vector<TzMoldQty> qtys;
        // Gives none to two entries with quantities from -1 to 3. Both may name the same mold, in
        // which case their quantities belong together.
        for (std::size_t n = pick(3); n > 0; --n)
            qtys.push_back({molds[pick(std::size(molds))], static_cast<std::int32_t>(pick(5)) - 1, {}, false});
        return qtys;
    };
    int compared = 0;
    for (int round = 0; round < 240; ++round) {
        const std::int32_t lags[] = {0, 1, 2, 3, 2147483647};
        // Five lags and two idle readings alternate with the round number. Since 5 and 2 share no
        // factor, ten rounds meet each pairing once and 240 rounds meet it 24 times.
        const TzProblem problem = Problem(lags[round % std::size(lags)]);
        const TzIdleArmCopies idle = round % 2 == 0 ? TzIdleArmCopies::GivenUp : TzIdleArmCopies::KeptMounted;
        TzFactoryScheduleCand candidate;
        // Room for a few days without moving them, so that most changes are counted as changes.
        candidate.machineDays.reserve(4);
        std::optional<TzMoldAvailabilityCount> count;
        if (round % 5 == 0) {
            // A count begun on a candidate that holds loads already.
            candidate = Candidate({{kDay1, L"A", 1, L"M1", 1}, {kDay1, L"B", 2, L"M1", 1}, {kDay2, L"A", 3, L"M3", 2}});
        }
        // Constructed only now, because the branch above may replace the candidate's contents; the
        // optional is what allows the delay.
        count.emplace(candidate, problem, idle);
        const std::string what = "round " + std::to_string(round);
        // Compares the starting state as well, so that a mismatch in step 0 can only come from the
        // first change.
        ASSERT_EQ(count->gResult(), gCheckScheduleMoldAvailability(candidate, problem, idle)) << what;
        for (int step = 0; step < 40; ++step) {
            TzMachineDay* day = nullptr;
            std::wstring armId;
            std::int32_t cycle = 0;
            const bool qChange = pick(3) == 0;
            // Collected anew in each step, because a day, slot or load added in an earlier step
            // may have moved the others in memory.
            std::vector<std::pair<TzMachineDay*, TzArmLoad*>> loads;
            for (TzMachineDay& d : candidate.machineDays)
                for (TzCycleSlot& slot : d.cycleSlots)
                    for (TzArmLoad& load : slot.armLoads) loads.emplace_back(&d, &load);
            // While there is no load to change, the step adds one instead, which also keeps pick
            // from being called with 0.
            if (qChange && !loads.empty()) {
                const auto [d, load] = loads[pick(loads.size())];
                // The load changes in place and may end up without molds. The count then has to
                // drop what it held for this position.
                load->moldQtys = someMolds();
                day = d;
                armId = load->armId;
                // The load does not know its cycle, so its slot is found by address. Comparing arm
                // ids would not do, since an arm may have several loads on one day.
                for (const TzCycleSlot& slot : d->cycleSlots)
                    for (const TzArmLoad& l : slot.armLoads)
                        if (&l == load) cycle = slot.cycleIndex;
            } else {
                const std::wstring& date = dates[pick(std::size(dates))];
                const std::wstring& machine = machines[pick(std::size(machines))];
                auto found = std::find_if(candidate.machineDays.begin(), candidate.machineDays.end(),
                                          [&](const TzMachineDay& d) { return d.date == date && d.machineId == machine; });
                // Now and then a second day of the same date and machine.
                if (found == candidate.machineDays.end() || pick(8) == 0) {
                    TzMachineDay made;
                    made.date = date;
                    made.machineId = machine;
                    candidate.machineDays.push_back(made);
                    // push_back may move the days, so the iterator is taken again from the end and
                    // the day's address is read only after that.
                    found = candidate.machineDays.end() - 1;
                }
                day = &*found;
                // Draws 0 to 5 while the configured dates have cycles 1 to 4, so 0 and 5 fall
                // outside and must change nothing in the answer.
                cycle = static_cast<std::int32_t>(pick(6));
                auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                         [&](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
                // Now and then a second slot of the same index, which the count never reads.
                if (slot == day->cycleSlots.end() || pick(8) == 0)
                    slot = day->cycleSlots.insert(day->cycleSlots.end(), {cycle, {}});
                armId = arms[pick(std::size(arms))];
                TzArmLoad load;
                load.armId = armId;
                load.moldQtys = someMolds();
                // Appended without looking for the arm, so one slot can hold several loads of the
                // same arm.
                slot->armLoads.push_back(load);
            }
            // Called once per change and after it, since the count reads the candidate as it
            // stands at that moment. Only this one position is named; whatever else depends on it,
            // such as blocked copies in later cycles, is for the count to follow up.
            count->oRecount(day->date, day->machineId, armId, cycle);
            // Stops at the first mismatch, because each later step would build on a count that is
            // already off.
            ASSERT_EQ(count->gResult(), gCheckScheduleMoldAvailability(candidate, problem, idle))
                << what << ", step " << step;
            ASSERT_EQ(count->qAccepted(), count->gResult().accepted);
            ++compared;
        }
    }
    // 9600 comparisons confirm that each step of each round reached its check.
    EXPECT_EQ(compared, 240 * 40);
}

// Many edits of one plan, each changing the days of one or two dates (an unconfigured one
// among them), a day added now and then: the count that keeps the other dates answers as the
// whole count of each edited candidate, held remounts and first reason included.
TEST(MoldAvailability, TheEditedCountOfAFewDatesAnswersAsTheWholeCount) {
    const std::wstring dates[] = {kDay1, kDay2, L"2026-09-30"};
    const std::wstring machines[] = {L"M1", L"M2"};
    const std::wstring arms[] = {L"A", L"B"};
    const std::wstring molds[] = {L"M1", L"M3", L"M4", L""};
    std::mt19937 random(187);
    const auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    // Adds one load in a cycle from 0 to 4, where 0 lies outside every date. An existing slot of
    // that cycle is reused, so repeated slots do not occur here, but several loads of one arm in a
    // slot do.
    const auto oLoad = [&](TzMachineDay& day) {
        const auto cycle = static_cast<std::int32_t>(pick(5));
        auto slot = std::find_if(day.cycleSlots.begin(), day.cycleSlots.end(),
                                 [&](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
        if (slot == day.cycleSlots.end()) slot = day.cycleSlots.insert(day.cycleSlots.end(), {cycle, {}});
        TzArmLoad load;
        load.armId = arms[pick(std::size(arms))];
        for (std::size_t n = pick(3); n > 0; --n)
            load.moldQtys.push_back({molds[pick(std::size(molds))], static_cast<std::int32_t>(pick(4)), {}, false});
        slot->armLoads.push_back(load);
    };
    // The new day is appended even if the candidate already has one for that date and machine, so
    // repeated days are part of the test. It holds none to five loads.
    const auto oAddDay = [&](TzFactoryScheduleCand& candidate, const std::wstring& date) {
        TzMachineDay day;
        day.date = date;
        day.machineId = machines[pick(std::size(machines))];
        for (std::size_t n = pick(6); n > 0; --n) oLoad(day);
        candidate.machineDays.push_back(day);
    };
    int refused = 0;
    for (int round = 0; round < 120; ++round) {
        const std::int32_t lags[] = {0, 1, 2, 3};
        const TzProblem problem = Problem(lags[round % std::size(lags)]);
        TzFactoryScheduleCand unchanged;
        for (std::size_t n = 2 + pick(5); n > 0; --n) oAddDay(unchanged, dates[pick(std::size(dates))]);
        // What the edits leave alone: the plan itself, or the plan with a few more loads.
        TzFactoryScheduleCand base = unchanged;
        // In odd rounds some days of the base get another load, so the plan that decides on held
        // remounts and the days that the edits leave alone are no longer the same.
        if (round % 2 == 1)
            for (TzMachineDay& day : base.machineDays)
                if (pick(2) == 0) oLoad(day);
        // Built once per round and asked twenty times. An answer that left something behind in it
        // would show up as a mismatch in a later step.
        const TzEditedMoldAvailability count(unchanged, base, problem);
        for (int step = 0; step < 20; ++step) {
            // Each edit starts from the base again, so edits do not add up and the dates left out
            // of changed are exactly as the count knows them.
            TzFactoryScheduleCand edited = base;
            std::map<std::wstring, std::vector<const TzMachineDay*>> changed;
            // One or two draws; the same date may come up twice, and it is then edited further but
            // stays a single entry.
            for (std::size_t n = 1 + pick(2); n > 0; --n) {
                const std::wstring& date = dates[pick(std::size(dates))];
                if (pick(3) == 0) oAddDay(edited, date);
                for (TzMachineDay& day : edited.machineDays)
                    if (day.date == date && pick(2) == 0) oLoad(day);
                // Creates the entry even when the date has no days or none was altered. An empty
                // list says that the date is among the changed ones and has no days.
                changed[date];
            }
            // The pointers are gathered after the last edit, since an added day may move the
            // others. A changed date needs its complete list, unaltered days included and in
            // candidate order, because the list takes the place of whatever was kept for that
            // date.
            for (const TzMachineDay& day : edited.machineDays)
                if (changed.contains(day.date)) changed[day.date].push_back(&day);
            // Counts every date afresh and serves as the reference for the answer that reuses the
            // unchanged dates.
            const TzScheduleEditResult whole = gEditedMoldAvailability(unchanged, edited, problem);
            const TzScheduleEditResult kept = count.gResult(changed);
            const std::string what = "round " + std::to_string(round) + ", step " + std::to_string(step);
            ASSERT_EQ(kept.accepted, whole.accepted) << what;
            ASSERT_EQ(kept.fitSignal, whole.fitSignal) << what;
            ASSERT_EQ(kept.reasonCode, whole.reasonCode) << what;
            ASSERT_EQ(kept.message, whole.message) << what;
            // Accepted answers end here, so their reasons are not compared; only refusals are
            // looked at further and counted.
            if (whole.accepted) continue;
            // The kept count names a single reason where the whole count may list several, so only
            // the first of them is compared.
            ASSERT_EQ(kept.reasons.size(), 1U) << what;
            ASSERT_EQ(kept.reasons.front(), whole.reasons.front()) << what;
            ++refused;
        }
    }
    // Both answers are met often enough to mean something.
    EXPECT_GT(refused, 300);
    // There are 120 * 20 = 2400 edits, so staying below 2100 refusals leaves more than 300
    // accepted ones.
    EXPECT_LT(refused, 2100);
}

// Quantities of one mold are added up within the arm's load, here 2 + 1 = 3. The appended day has
// the same date and machine and does hold M1 on arm B, yet the query for it gives 0 because the
// search ends at the first matching day.
TEST(MoldQtyInMachineDayArmCycle, LooksOnlyAtTheFirstDayOfTheDateAndMachine) {
    TzFactoryScheduleCand candidate = Candidate({{kDay1, L"A", 2, L"M3", 2}});
    // A second entry for the same mold shows that the lookup sums the entries and does not stop at
    // the first one.
    candidate.machineDays.front().cycleSlots.front().armLoads.front().moldQtys.push_back({L"M3", 1, {}, false});
    TzMachineDay later = Candidate({{kDay1, L"B", 2, L"M1", 1}}).machineDays.front();
    candidate.machineDays.push_back(later);
    EXPECT_EQ(gMoldQtyInMachineDayArmCycle(candidate.machineDays, {kDay1, L"M1", L"A", 2}, L"M3"), 3);
    EXPECT_EQ(gMoldQtyInMachineDayArmCycle(candidate.machineDays, {kDay1, L"M1", L"A", 2}, L"M1"), 0);
    EXPECT_EQ(gMoldQtyInMachineDayArmCycle(candidate.machineDays, {kDay1, L"M1", L"B", 2}, L"M1"), 0);
    // A cycle without a slot gives 0, and so does a date without a day in the next check, instead
    // of failing.
    EXPECT_EQ(gMoldQtyInMachineDayArmCycle(candidate.machineDays, {kDay1, L"M1", L"A", 1}, L"M3"), 0);
    EXPECT_EQ(gMoldQtyInMachineDayArmCycle(candidate.machineDays, {kDay2, L"M1", L"A", 2}, L"M3"), 0);
}

}  // namespace
}  // namespace mold_availability_test
