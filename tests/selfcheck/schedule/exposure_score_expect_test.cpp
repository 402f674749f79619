// The exposure and score expectation on hand-made answers: the stated score terms, the answer,
// candidate and machine-day agreements with the projected clocks, the projector's exposure
// findings against the excesses of the shots, the named fixtures and the exposure witness.
#include "selfcheck/schedule/expect/exposure_score_expect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/bound_day_records.h"

namespace zarncli {
namespace exposure_score_expect_test {
namespace {

using namespace bound_day_records;
using Errors = std::vector<std::wstring>;

TzScore Thermal(std::int64_t overHeating, std::int64_t idleOven, bool qOverHeatingKnown = true, bool qIdleKnown = true) {
    TzScore score;
    score.overHeatingMinutes = overHeating;
    score.idleOvenMinutes = idleOven;
    score.qOverHeatingKnown = qOverHeatingKnown;
    score.qIdleOvenKnown = qIdleKnown;
    return score;
}

// Two open days of M1 whose terms add up to the candidate's (5 and 12), with projected clocks
// that agree, one configuration each and no shots.
struct Answer {
    TqCliScheduleCase scheduleCase;
    TzResult answer;

    Answer() {
        scheduleCase.name = L"/cases/regression/c.json";
        TzFactoryScheduleCand candidate;
        candidate.score = Thermal(5, 12);
        for (const std::wstring date : {L"2026-06-25", L"2026-06-26"}) {
            TzMachineDay day = Day(date, L"M1");
            day.score = Thermal(date == L"2026-06-25" ? 5 : 0, 6);
            candidate.machineDays.push_back(day);
            TzMachineDayClock clock = Clock(date, L"M1");
            clock.timingState = TzClockTimingState::Projected;
            clock.idleOvenMinutes = 6;
            candidate.clocks.push_back(clock);
            candidate.timelines.push_back(Timeline(date, L"M1"));
            scheduleCase.problem.machineDayConfigs.push_back(Config(date, L"M1"));
        }
        answer.score = candidate.score;
        answer.factoryScheduleCands.push_back(candidate);
    }
    TzFactoryScheduleCand& Candidate() { return answer.factoryScheduleCands.front(); }
    Errors Check(const std::string& expect = "{}") {
        scheduleCase.expectJson = expect;
        TqCliScheduleTestResult result;
        oExpectScheduleExposureAndScore(scheduleCase, answer, result);
        return result.errors;
    }
};

TEST(ExposureScoreExpect, ScoreTermsAndAgreements) {
    Answer agreeing;
    EXPECT_TRUE(agreeing.Check().empty());
    EXPECT_TRUE(agreeing.Check(R"({"scoreTerms": {"overHeatingMinutes": 5, "idleOvenMinutes": 12,
                                                  "qOverHeatingKnown": true, "qIdleOvenKnown": true}})")
                    .empty());
    EXPECT_EQ(agreeing.Check(R"({"scoreTerms": {"overHeatingMinutes": null, "idleOvenMinutes": 11, "qIdleOvenKnown": false}})"),
              (Errors{L"overHeatingMinutes unknown: expected false, got true", L"idleOvenMinutes: expected 11, got 12",
                      L"score.qIdleOvenKnown: expected false, got true"}));

    // Null still fails when the candidate does not know its minutes: the known flag is given.
    Answer unknown;
    unknown.Candidate().score.qOverHeatingKnown = false;
    unknown.answer.score.qOverHeatingKnown = false;
    unknown.Candidate().machineDays.front().score.qOverHeatingKnown = false;
    EXPECT_EQ(unknown.Check(R"({"scoreTerms": {"overHeatingMinutes": null}})"),
              (Errors{L"overHeatingMinutes unknown: expected false, got true"}));

    // The days add up to other minutes: only the second agreement fails.
    Answer days;
    days.Candidate().machineDays.back().score.overHeatingMinutes = 2;
    EXPECT_EQ(days.Check(), (Errors{L"score over-heating agreement: expected 5, got 7"}));

    // The answer's score differs: the first agreement, written before the days' sums.
    Answer answerScore;
    answerScore.answer.score.qIdleOvenKnown = false;
    answerScore.Candidate().machineDays.back().score.idleOvenMinutes = 7;
    answerScore.Candidate().clocks.back().timingState = TzClockTimingState::Nominal;
    EXPECT_EQ(answerScore.Check(), (Errors{L"score idle-oven knowledge agreement: expected true, got false",
                                           L"score idle-oven agreement: expected 12, got 13"}));
    EXPECT_THROW(answerScore.Check(R"({"scoreTerms": {"qIdleOvenKnown": 1}})"), std::runtime_error);
}

TEST(ExposureScoreExpect, OnlyOpenDaysWithProjectedClocksMeetTheirClock) {
    Answer answer;
    answer.Candidate().clocks.front().idleOvenMinutes = 9;
    EXPECT_EQ(answer.Check(), (Errors{L"opened projected day idle agrees with clock: expected 9, got 6"}));
    answer.Candidate().clocks.front().timingState = TzClockTimingState::Derived;
    EXPECT_TRUE(answer.Check().empty());
    answer.Candidate().clocks.front().timingState = TzClockTimingState::Projected;
    answer.Candidate().machineDays.front().qOpen = false;
    EXPECT_TRUE(answer.Check().empty());
    // No candidate: nothing, whatever is stated.
    answer.answer.factoryScheduleCands.clear();
    EXPECT_TRUE(answer.Check(R"({"scoreTerms": {"overHeatingMinutes": 99}, "exposureWitnessMold": "M1"})").empty());
}

TzTimingDiagnostic AboveMaximum(const std::wstring& reference) {
    return {L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM", L"Visible residence exceeds the known phase maximum.", reference,
            TzTimingDiagnosticSeverity::Error};
}

TEST(ExposureScoreExpect, ProjectorFindingsAndExcessesMatchKeyForKey) {
    Answer answer;
    answer.scheduleCase.problem.moldCycleRecipes = {Recipe(L"A", TzProcessStanding::Approved)};
    TzMachineTimeline& first = answer.Candidate().timelines.front();
    // S1 exceeds and is found; S2 exceeds unfound; S3 is found without exceeding; S4 is no
    // planned shot; a phase outside the table is named "unknown".
    first.projectedShots = {HeatedShot(L"S1", L"A1", L"A", 40), HeatedShot(L"S2", L"A1", L"A", 40),
                            HeatedShot(L"S3", L"A1", L"A", 20), HeatedShot(L"S4", L"A1", L"A", 20)};
    first.projectedShots[3].hasSourceCycle = false;
    first.projectedShots[2].exposures.push_back({static_cast<TzCyclePhase>(9), 5, true, true, TzTimelineStatus::Complete});
    first.diagnostics = {AboveMaximum(L"2026-06-25|M1|S1|heating"), AboveMaximum(L"2026-06-25|M1|S3|heating"),
                         AboveMaximum(L"2026-06-25|M1|S3|unknown"), AboveMaximum(L"2026-06-25|M1|S4|heating")};
    // A timeline that does not support timing is passed over, excess or not.
    TzMachineTimeline& second = answer.Candidate().timelines.back();
    second.status = TzTimelineStatus::NotSupported;
    second.projectedShots = {HeatedShot(L"S9", L"A1", L"A", 40)};
    EXPECT_EQ(answer.Check(),
              (Errors{L"scheduled exposure finding has member entry: 2026-06-25|M1|S3|heating: expected true, got false",
                      L"scheduled exposure finding has member entry: 2026-06-25|M1|S3|unknown: expected true, got false",
                      L"member exposure has projector finding: 2026-06-25|M1|S2|heating: expected true, got false"}));

    // A named fixture keeps no certified excess: one failure for the timeline.
    Answer fixture;
    fixture.scheduleCase.name = L"/cases/regression/k1b2b_bound_cap.json";
    fixture.scheduleCase.problem.moldCycleRecipes = {Recipe(L"A", TzProcessStanding::Approved)};
    fixture.Candidate().timelines.front().projectedShots = {HeatedShot(L"S1", L"A1", L"A", 40)};
    fixture.Candidate().timelines.front().diagnostics = {AboveMaximum(L"2026-06-25|M1|S1|heating")};
    EXPECT_EQ(fixture.Check(), (Errors{L"fixture has no certified scheduled exposures: expected true, got false"}));
    fixture.scheduleCase.problem.moldCycleRecipes.front().standing = TzProcessStanding::Conditional;
    EXPECT_TRUE(fixture.Check().empty());

    // A timeline of a day the problem does not configure.
    Answer unconfigured;
    unconfigured.scheduleCase.problem.machineDayConfigs.pop_back();
    EXPECT_EQ(unconfigured.Check(), (Errors{L"scheduled exposure: missing configuration 2026-06-26|M1"}));
}

TEST(ExposureScoreExpect, TheWitnessMoldAndTheUnknownOpeningNote) {
    Answer none;
    EXPECT_EQ(none.Check(R"({"exposureWitnessMold": "M2"})"), (Errors{L"exposure witness exists: expected true, got false"}));

    Answer two;
    for (const std::wstring mold : {L"M1", L"M3"}) {
        TzArmCycleBound bound;
        bound.armId = L"A1";
        bound.cyclesBound = TzCyclesBound::Exposure;
        bound.exposure.moldId = mold;
        two.Candidate().machineDays.back().armCycleBounds.push_back(bound);
    }
    two.Candidate().machineDays.front().armCycleBounds.push_back({});  // a grid bound is no witness
    EXPECT_EQ(two.Check(R"({"exposureWitnessMold": "M2"})"),
              (Errors{L"isolated exposure witness: expected M2, got M1", L"isolated exposure witness: expected M2, got M3"}));

    Answer opening;
    opening.Candidate().clocks.front().diagnostics = {
        {L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED", L"Arm B was mounted at the opening with an unknown copy.", L"", {}},
        {L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED", L"The arm B copy was mounted at the opening.", L"", {}}};
    EXPECT_TRUE(opening.Check().empty());
    opening.scheduleCase.name = L"/cases/regression/k1b4_opening_unknown.json";
    EXPECT_EQ(opening.Check(), (Errors{L"unknown B opening has no exposure note: expected false, got true"}));
}

}  // namespace
}  // namespace exposure_score_expect_test
}  // namespace zarncli
