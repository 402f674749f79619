// The bounds expectation on hand-made answers: the rejected-candidate rows and codes, the answer
// without a schedule candidate, the published invariants over every candidate, and the inline
// bound check with its five lists.
#include "selfcheck/schedule/expect/bounds_expect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "selfcheck/schedule/expect/inline_bound_check.h"
#include "selfcheck/schedule/expect/published_invariants.h"
#include "support/bound_day_records.h"
#include "support/ring_timeline_fixture.h"

namespace zarncli {
namespace bounds_expect_test {
namespace {

using namespace bound_day_records;
using Errors = std::vector<std::wstring>;

// Runs the bounds expectation and the two checks behind it on small answers built in memory.
// Expectation JSON and an answer go through Bounds into oExpectScheduleBounds, which adds error
// texts and a status line to a result. BoundDay holds a problem and a candidate that agree with
// each other, and the rows of the inline check each break a part of that agreement. Most error
// lists are compared whole, so the wording, number and order of the messages all count. The
// published invariants are called directly and fill an error list without a status line.
TzArmLoadCandidate Candidate(bool qAccepted, const std::wstring& moldId, const std::wstring& reasonCode,
                             const std::wstring& message = L"") {
    TzArmLoadCandidate candidate;
    candidate.date = L"2026-06-25";
    candidate.machineId = L"TQ-1";
    candidate.armId = L"A1";
    candidate.cycleIndex = 2;
    candidate.moldId = moldId;
    candidate.reasonCode = reasonCode;
    candidate.message = message;
    candidate.accepted = qAccepted;
    return candidate;
}

// Two rejections of the pair on A1 in cycle 2, one of them with an empty reason code, and an
// accepted load; no schedule candidate.
TzResult RejectingAnswer() {
    TzResult result;
    // The texts and their order carry the rows below: M1's message contains "share the arm", while
    // M2's stops at "may not share". The code selected_load sits only on the accepted M3, so a
    // search among the rejected codes must not find it.
    result.candidates = {Candidate(false, L"M1", L"mold_pair_forbidden", L"M1 and M2 may not share the arm"),
                         Candidate(false, L"M2", L"mold_pair_forbidden", L"M2 and M1 may not share"),
                         Candidate(true, L"M3", L"selected_load"), Candidate(false, L"M3", L"")};
    return result;
}

// Each call starts from a new result, so errors and boundCheck come from that call alone. An
// exception would lose the result, which is why the malformed-row test below calls the expectation
// itself.
TqCliScheduleTestResult Bounds(const std::string& expect, const TzResult& answer, const TzProblem& problem = {},
                               bool qStored = false) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = expect;
    scheduleCase.problem = problem;
    scheduleCase.qStoredBasePlan = qStored;
    TqCliScheduleTestResult result;
    oExpectScheduleBounds(scheduleCase, answer, result);
    return result;
}

// A fragment without braces: the rows put it after an opening brace and go on with a comma and
// further members. It names the visit that Candidate fills in, so a change to one needs the same
// change in the other.
const std::string kVisit = R"("date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 2)";

// The error list of each row must match in full; an empty list means that the expectation passes
// without a word.
TEST(BoundsExpect, RejectedCodesAndRowsReportEachMismatch) {
    struct Row {
        std::string expect;
        Errors errors;
    };
    // In the first row mold_pair_forbidden is found on a rejection and stays silent, while
    // selected_load is reported. In the row for M2 the only match reads "M2 and M1 may not share":
    // it contains "M2" but not "share the arm", so one detail error remains. The row without a
    // date shows that a failed match and a wrong count are two separate errors, here expected 2,
    // got 0.
    const std::vector<Row> rows = {
        {R"({"rejectedReasonCodesPresent": ["mold_pair_forbidden", "selected_load"]})",
         {L"rejected reason present: selected_load: expected true, got false"}},
        {R"({"rejectedReasonCodesAbsent": ["selected_load", "mold_pair_forbidden"]})",
         {L"rejected reason absent: mold_pair_forbidden: expected false, got true"}},
        // No moldId matches either mold; messageContains reads the first match only.
        {R"({"rejectedCandidates": [{)" + kVisit +
             R"(, "reasonCode": "mold_pair_forbidden", "count": 2, "messageContains": ["", "share the arm"]}]})",
         {}},
        {R"({"rejectedCandidates": [{)" + kVisit +
             R"(, "moldId": "M2", "reasonCode": "mold_pair_forbidden", "messageContains": ["share the arm", "M2"]}]})",
         {L"rejected candidate detail share the arm: expected true, got false"}},
        // Count 0 without a match passes the count; messageContains is not read.
        {R"({"rejectedCandidates": [{)" + kVisit +
             R"(, "reasonCode": "mold_oversize", "count": 0, "messageContains": ["x"]}]})",
         {L"rejected candidate at named visit: expected true, got false"}},
        // Without reasonCode only the empty code matches; without date only the empty date.
        {R"({"rejectedCandidates": [{)" + kVisit + R"(, "count": 1}]})", {}},
        {R"({"rejectedCandidates": [{"machineId": "TQ-1", "armId": "A1", "cycleIndex": 2, "reasonCode": "mold_pair_forbidden", "count": 2}]})",
         {L"rejected candidate at named visit: expected true, got false",
          L"rejected candidates at named visit: expected 2, got 0"}},
        // An accepted candidate never matches, and a cycle of another index neither.
        {R"({"rejectedCandidates": [{)" + kVisit + R"(, "moldId": "M3", "reasonCode": "selected_load"},
                                    {"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "reasonCode": "mold_pair_forbidden"}]})",
         {L"rejected candidate at named visit: expected true, got false",
          L"rejected candidate at named visit: expected true, got false"}},
    };
    for (const Row& row : rows) {
        const TqCliScheduleTestResult result = Bounds(row.expect, RejectingAnswer());
        EXPECT_EQ(result.errors, row.errors) << row.expect;
        // The status depends on the missing schedule candidate and not on the row, so it is the
        // same whether the rejected rows pass or fail.
        EXPECT_EQ(result.boundCheck, L"demand identities checked; no schedule candidate");
        EXPECT_FALSE(result.ok);  // only the owner of a result sets it
    }
}

// Three armCycleLimits rows give one error, because the missing candidate is reported for the list
// and not for each row.
TEST(BoundsExpect, WithoutACandidateLimitRowsFailOnce) {
    EXPECT_EQ(Bounds(R"({"armCycleLimits": [{"date": "a"}, {"date": "b"}, {"date": "c"}]})", {}).errors,
              (Errors{L"armCycleLimits: no schedule candidate"}));
    // Crew releases and selected loads are not read without a candidate, malformed or not.
    const TqCliScheduleTestResult none = Bounds(R"({"crewReleases": null, "selectedLoads": [{"cycleIndex": 1.5}]})", {});
    // A fractional cycleIndex throws when a row is read, as the next test shows for
    // rejectedCandidates. Coming back here without an exception or an error shows that the 1.5 was
    // not looked at.
    EXPECT_TRUE(none.errors.empty());
    EXPECT_EQ(none.boundCheck, L"demand identities checked; no schedule candidate");
}

// The result is passed by reference and outlives the exception, so the test can look at what was
// written before the throw. Reason codes are checked ahead of the rejected rows, which is why the
// finding on "other" is already there when 2.5 is read.
TEST(BoundsExpect, AMalformedRowLeavesWithTheReadersTextAndKeepsEarlierFindings) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = R"({"rejectedReasonCodesPresent": ["other"], "rejectedCandidates": [{"cycleIndex": 2.5}]})";
    TqCliScheduleTestResult result;
    try {
        oExpectScheduleBounds(scheduleCase, RejectingAnswer(), result);
        // Without this line a call that returns normally would go unnoticed. ADD_FAILURE does not
        // leave the test, so the checks after the catch still run.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "cycleIndex must be a whole number");
    }
    EXPECT_EQ(result.errors, (Errors{L"rejected reason present: other: expected true, got false"}));
    // The exception leaves before the demand-identities status is written, so this text marks a
    // check that did not finish.
    EXPECT_EQ(result.boundCheck, L"not applicable: inline invariant");
}

// One configured day M1 on 2024-05-06 whose Applied day drained, with a synchronized topology.
struct BoundDay {
    // Both members are open to change: a row takes the intact day and then removes or replaces one
    // part of it.
    TzProblem problem;
    TzFactoryScheduleCand candidate;

    // Configuration, day, timeline and clock all carry 2024-05-06 and M1. The messages name a day
    // by this pair, so a part with another date or machine would count as missing. The cycles go
    // only into the clock, and the default leaves it without any.
    explicit BoundDay(std::vector<TzClockCycle> cycles = {}) {
        TzMachineTopology topology;
        topology.machineId = L"M1";
        topology.dispatchMode = TzDispatchMode::SynchronizedIndex;
        problem.machineTopologies.push_back(topology);
        problem.machineDayConfigs.push_back(Config(L"2024-05-06", L"M1"));
        candidate.candId = L"c1";
        candidate.machineDays.push_back(Day(L"2024-05-06", L"M1"));
        candidate.timelines.push_back(Timeline(L"2024-05-06", L"M1"));
        candidate.clocks.push_back(Clock(L"2024-05-06", L"M1", cycles));
    }
    // Writes into a new result and leaves the problem and the candidate as they are.
    TqCliScheduleTestResult Check() const {
        TqCliScheduleTestResult result;
        oRunInlineBoundCheck(problem, candidate, result);
        return result;
    }
};

// Builds the full status text, in which an empty list still shows its brackets. Callers pass each
// entry with its closing "; ", so one covered day reads "covered [2024-05-06|M1; ]".
std::wstring Status(const std::wstring& covered, const std::wstring& undrained, const std::wstring& notApplied,
                    const std::wstring& violations, const std::wstring& uncertified) {
    return L"demand identities checked; covered [" + covered + L"]; final reading undrained [" + undrained +
           L"]; not applied [" + notApplied + L"]; violations [" + violations + L"]; uncertified [" + uncertified + L"]";
}

// Covered, undrained and not applied sort the configured days, while violations and uncertified
// name shots. A day can therefore be covered and still have an entry in one of the last two.
TEST(InlineBoundCheck, SortsEveryConfiguredDayAndNamesEachBrokenCondition) {
    struct Row {
        const char* name;
        BoundDay day;
        Errors errors;
        std::wstring status;
    };
    // Each row is pushed intact and then changed through rows.back(). The change has to come
    // before the next push_back, since back() then means another row.
    std::vector<Row> rows;
    rows.push_back({"no configuration", BoundDay{}, {}, Status(L"", L"", L"", L"", L"")});
    // The candidate still has its drained day, yet all five lists stay empty: the check goes by
    // the configured days and not by the generated ones.
    rows.back().day.problem.machineDayConfigs.clear();
    rows.push_back({"one drained day", BoundDay{}, {}, Status(L"2024-05-06|M1; ", L"", L"", L"", L"")});
    rows.push_back({"no generated day, a stopped day", BoundDay{}, {},
                    Status(L"", L"", L"2024-05-06|M1:no generated day; 2024-05-07|M1:stopped; ", L"", L"")});
    // The generated day moves to 2024-05-07 and is stopped, and the next line configures that date
    // too. 2024-05-06 is then configured without a generated day; its timeline and clock are still
    // there but do not make it covered.
    rows.back().day.candidate.machineDays = {Day(L"2024-05-07", L"M1", TzBoundReadingState::Stopped)};
    rows.back().day.problem.machineDayConfigs.push_back(Config(L"2024-05-07", L"M1"));
    rows.push_back({"undrained", BoundDay{}, {L"bound check: Applied machine-day is not drained 2024-05-06|M1 at S4|heating"},
                    Status(L"", L"2024-05-06|M1; ", L"", L"", L"")});
    rows.back().day.candidate.timelines = {Timeline(L"2024-05-06", L"M1", false, L"S4|heating")};
    rows.push_back({"no timeline", BoundDay{}, {L"bound check: missing timeline 2024-05-06|M1"}, Status(L"", L"", L"", L"", L"")});
    // The day remains Applied but cannot be read as drained or undrained, so it gives an error and
    // appears in no list.
    rows.back().day.candidate.timelines.clear();
    rows.push_back({"certified and uncertified excesses", BoundDay{},
                    {L"bound check retained certified exposure: S1|A"},
                    Status(L"2024-05-06|M1; ", L"", L"", L"S1|A; ", L"S1|B; ")});
    // Both shots get the same value 40 and differ only in their recipe. The Approved one gives an
    // error and a violation; the Conditional one is listed as uncertified and gives no error.
    rows.back().day.problem.moldCycleRecipes = {Recipe(L"A", TzProcessStanding::Approved),
                                                Recipe(L"B", TzProcessStanding::Conditional)};
    rows.back().day.candidate.timelines.front().projectedShots = {HeatedShot(L"S1", L"A1", L"A", 40),
                                                                  HeatedShot(L"S1", L"A1", L"B", 40)};
    // Only S2 is an overrun. Cycle 1 has true as its last argument, cycle 3 is Stopped and cycle 4
    // has no shot id, so the later ends 1300 and 1340 are not reported.
    rows.push_back({"overrun", BoundDay{{Cycle(1, TzClockCycleSource::Projected, L"S1", 1100, true),
                                         Cycle(2, TzClockCycleSource::Projected, L"S2", 1250, false),
                                         Cycle(3, TzClockCycleSource::Stopped, L"S3", 1300, false),
                                         Cycle(4, TzClockCycleSource::Projected, L"", 1340, false)}},
                    {L"bound check retained overrun: S2 ends at 1250"},
                    Status(L"2024-05-06|M1; ", L"", L"", L"S2; ", L"")});
    rows.push_back({"no clock after an exposure", BoundDay{},
                    {L"bound check retained certified exposure: S1|A", L"bound check: missing clock 2024-05-06|M1"},
                    Status(L"2024-05-06|M1; ", L"", L"", L"S1|A; ", L"")});
    rows.back().day.problem.moldCycleRecipes = {Recipe(L"A", TzProcessStanding::Approved)};
    rows.back().day.candidate.timelines.front().projectedShots = {HeatedShot(L"S1", L"A1", L"A", 40)};
    // The exposure is found before the clock is looked up, so the violation stands in front of the
    // missing-clock error and the day stays covered.
    rows.back().day.candidate.clocks.clear();
    for (const Row& row : rows) {
        const TqCliScheduleTestResult result = row.day.Check();
        EXPECT_EQ(result.errors, row.errors) << row.name;
        EXPECT_EQ(result.boundCheck, row.status) << row.name;
    }
}

TEST(PublishedInvariants, EveryAppliedDayOfEveryCandidateReadsBackClean) {
    BoundDay day;
    TzResult answer;
    answer.factoryScheduleCands = {day.candidate, day.candidate};
    // The two candidates are copies, and the id is the only thing in a message that tells their
    // days apart.
    answer.factoryScheduleCands[1].candId = L"c2";
    // A day of no configuration is not clean; stopped and unsupported days are passed over.
    answer.factoryScheduleCands[1].machineDays.push_back(Day(L"2024-05-09", L"M1"));
    answer.factoryScheduleCands[1].machineDays.push_back(Day(L"2024-05-06", L"M1", TzBoundReadingState::Stopped));
    answer.factoryScheduleCands[1].machineDays.push_back(Day(L"2024-05-06", L"M1", TzBoundReadingState::Unsupported));
    Errors errors;
    oExpectPublishedInvariants(day.problem, answer, false, errors);
    EXPECT_EQ(errors, (Errors{L"published Applied day drained and bound-clean: c2|2024-05-09|M1: expected true, got false"}));

    // An undrained timeline makes both candidates' days unclean.
    answer.factoryScheduleCands[0].timelines.front().qDrained = false;
    answer.factoryScheduleCands[1].timelines.front().qDrained = false;
    // Emptied so that the count below belongs to the second run alone.
    errors.clear();
    oExpectPublishedInvariants(day.problem, answer, false, errors);
    // One error comes from c1 and two from c2: its undrained 2024-05-06 and its unconfigured
    // 2024-05-09. The candidates are read in order, so c1 stands first.
    EXPECT_EQ(errors.size(), 3U);
    EXPECT_EQ(errors.front(), L"published Applied day drained and bound-clean: c1|2024-05-06|M1: expected true, got false");
}

// The third argument decides the outcome for one and the same answer: with true the shot without a
// copy is reported, with false nothing is.
TEST(PublishedInvariants, ShotsWithoutCopiesFailUnlessTheBaseIsStored) {
    ring_fixture::TzRingFixture ring(3, 3);
    // MA has copies a1 to a4; MZ has none, so its shot gets no copy.
    ring.Load(L"K1", 1, {ring_fixture::AnyOf(L"MA", 1)});
    ring.Load(L"K2", 1, {ring_fixture::AnyOf(L"MZ", 1)});
    // Has to run after both loads and before the next step, because the answer receives a copy of
    // ring.candidate and would not see a later refresh.
    oRefreshScheduleViews(ring.candidate, ring.problem);
    TzResult answer;
    answer.factoryScheduleCands = {ring.candidate};
    Errors errors;
    oExpectPublishedInvariants(ring.problem, answer, true, errors);
    // An ASSERT, because front() on an empty list is undefined. The exact count also shows that
    // the shot of K1, whose mold has copies, is not reported.
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(errors.front().starts_with(L"published shot has no copy: c|")) << errors.front();
    EXPECT_NE(errors.front().find(L"K2"), std::wstring::npos) << errors.front();
    errors.clear();
    oExpectPublishedInvariants(ring.problem, answer, false, errors);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace bounds_expect_test
}  // namespace zarncli
