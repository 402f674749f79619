// The crew releases of a reopened stored plan: the checks of each release, a copy's releases
// checked in cycle order, the walk that drops or refuses a release its date's opening
// contradicts, the plan's order kept, and the copies freed with molds taken off.
#include "scheduler/plans/reopened_crew_releases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "support/stored_plan_fixtures.h"

namespace reopened_crew_releases_test {
namespace {

using zarntest::gStoredLoad;

const std::wstring kDate = L"2024-03-05";

TzStoredPlan gPlan(std::vector<TzStoredPlanLoadEntry> loads, std::vector<TzCrewRelease> releases) {
    return {L"2024-03-04", L"2024-03-10", std::move(loads), std::move(releases)};
}

TzCrewRelease gRelease(const std::wstring& carrierId, const std::wstring& copy, std::int32_t afterCycle,
                       const std::wstring& date = kDate, const std::wstring& machineId = L"R1") {
    return {date, machineId, carrierId, copy, afterCycle};
}

// The problem with copy M3#1 seen on arm B of R1 on the plan's date.
TzProblem gSightedProblem() {
    TzProblem problem = zarntest::gStoredPlanProblem();
    problem.moldCopyLocations.moldCopiesLines.push_back({L"R1", L"B", L"seen", kDate, {{L"M3#1", L"M3"}}});
    return problem;
}

TEST(ReopenedCrewReleases, AFailingReleaseRefusesWithoutTakeOffAndIsDroppedSilentlyWithIt) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    const TzStoredPlanLoadEntry load = gStoredLoad(L"A", 1, {{L"M3", 1}});
    struct Case {
        const char* name;
        TzCrewRelease release;
        std::int32_t cycleIndex;
        const wchar_t* message;
    };
    const std::wstring unknown = L"The crew release has a duplicate or unknown date or copy.";
    const Case cases[] = {
        {"same key, other cycle", gRelease(L"A", L"M3#1", 3), 3, unknown.c_str()},
        {"unknown copy", gRelease(L"A", L"M3#9", 2), 2, unknown.c_str()},
        {"date not configured", gRelease(L"A", L"M3#1", 2, L"2024-03-08"), 2, unknown.c_str()},
        {"undeclared carrier", gRelease(L"Z", L"M3#1", 2), 2,
         L"The crew release names an owner the factory does not declare."},
        {"undeclared machine", gRelease(L"A", L"M3#1", 2, kDate, L"R9"), 2,
         L"The crew release names an owner the factory does not declare."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzStoredPlan plan = gPlan({load}, {gRelease(L"A", L"M3#1", 2), c.release});
        const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, {});
        ASSERT_TRUE(refused.qStoredPlanRejected);
        EXPECT_EQ(refused.storedPlanRejection.reasonCode, L"stored_crew_release_invalid");
        EXPECT_EQ(refused.storedPlanRejection.message, c.message);
        EXPECT_EQ(refused.storedPlanRejection.armId, c.release.carrierId);
        EXPECT_EQ(refused.storedPlanRejection.cycleIndex, c.cycleIndex);

        const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, true, {});
        ASSERT_FALSE(reopened.qStoredPlanRejected);
        EXPECT_TRUE(reopened.takenOff.empty());
        EXPECT_EQ(reopened.factoryScheduleCands.at(0).crewReleases,
                  std::vector<TzCrewRelease>{gRelease(L"A", L"M3#1", 2)});
    }
}

// X has one copy: arm A runs it in cycle 1 and arm B in cycle 4, and the plan takes it off A
// after cycles 1 and 3. A copy comes off at its earliest release, so the one after cycle 3 is
// the duplicate however the plan lists the two: without a take-off it refuses the plan, and with
// one it is dropped and the copy, off A after cycle 1, is out of transfer for B in cycle 4. A
// release of the copy on another date, or of another copy, is none of the two's duplicate and
// keeps its place in the plan's order.
TEST(ReopenedCrewReleases, ACopysReleasesAreCheckedInCycleOrderWhateverOrderThePlanListsThem) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    const std::vector<TzStoredPlanLoadEntry> loads = {gStoredLoad(L"A", 1, {{L"X", 1}}),
                                                      gStoredLoad(L"B", 4, {{L"X", 1}})};
    const TzCrewRelease first = gRelease(L"A", L"X#1", 1);
    const TzCrewRelease later = gRelease(L"A", L"X#1", 3);
    const TzCrewRelease nextDay = gRelease(L"A", L"X#1", 2, L"2024-03-06");
    const TzCrewRelease otherCopy = gRelease(L"B", L"M4#1", 2);
    struct Case {
        const char* name;
        std::vector<TzCrewRelease> releases;
        std::vector<TzCrewRelease> kept;
    };
    const Case cases[] = {
        {"in cycle order", {first, later}, {first}},
        {"later first", {later, first}, {first}},
        {"later first after a release on another date", {nextDay, later, first}, {nextDay, first}},
        {"later first around another copy's release", {later, otherCopy, first}, {otherCopy, first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzStoredPlan plan = gPlan(loads, c.releases);
        const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, {});
        ASSERT_TRUE(refused.qStoredPlanRejected);
        EXPECT_EQ(refused.storedPlanRejection.reasonCode, L"stored_crew_release_invalid");
        EXPECT_EQ(refused.storedPlanRejection.message, L"The crew release has a duplicate or unknown date or copy.");
        EXPECT_EQ(refused.storedPlanRejection.date, kDate);
        EXPECT_EQ(refused.storedPlanRejection.armId, L"A");
        EXPECT_EQ(refused.storedPlanRejection.cycleIndex, 3);

        const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, true, {});
        ASSERT_FALSE(reopened.qStoredPlanRejected) << reopened.storedPlanRejection.message;
        EXPECT_TRUE(reopened.takenOff.empty()) << reopened.takenOff.front().message;
        EXPECT_EQ(reopened.factoryScheduleCands.at(0).crewReleases, c.kept);
    }
}

TEST(ReopenedCrewReleases, AReleaseARecordedDispatchCarriesRefusesEvenWithTakeOff) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    TzProductionLogLine dispatch = zarntest::gDispatchOf(L"D7", {gStoredLoad(L"B", 1, {{L"M4", 1}})});
    TzDispatchMoldRemoval removal;
    static_cast<TzCrewRelease&>(removal) = gRelease(L"B", L"M4#9", 1);
    dispatch.moldRemovals.push_back(removal);
    // The dispatch's removal joins the plan's releases and names a copy the problem lacks.
    const TzStoredPlan plan = gPlan({}, {});
    const TzResult result = gLoadScheduleFromStoredPlan(problem, plan, true, {dispatch});
    ASSERT_TRUE(result.qStoredPlanRejected);
    EXPECT_EQ(result.storedPlanRejection.message,
              L"Dispatch D7 protects this position. The crew release has a duplicate or unknown date or copy.");
}

// Two protecting lines that both carry a release's removal: the first in the protection's order
// holds it, and a refusal names that one, whether the release fails its own checks or its date's
// opening, and whether it is placed from a plan or taken out of a candidate (as an edit's checks
// and the copies given to a reopened plan do). D7 comes before D3, so neither the last line nor
// the smallest id passes for the first.
TEST(ReopenedCrewReleases, OfTwoLinesRecordingARefusedReleaseTheFirstIsNamed) {
    const auto gRecording = [](const std::wstring& lineId, const TzCrewRelease& release) {
        TzProductionLogLine line = zarntest::gDispatchOf(lineId, {});
        TzDispatchMoldRemoval removal;
        static_cast<TzCrewRelease&>(removal) = release;
        line.moldRemovals.push_back(removal);
        return line;
    };
    const TzCrewRelease unknownCopy = gRelease(L"B", L"M4#9", 1);
    // M3#1 is seen on arm B, so a removal from A before the shift contradicts the opening.
    const TzCrewRelease contradicted = gRelease(L"A", L"M3#1", 0);
    struct Case {
        const char* name;
        TzCrewRelease release;
        bool qTakeOff;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"a release failing its checks", unknownCopy, false,
         L"Dispatch D7 protects this position. The crew release has a duplicate or unknown date or copy."},
        {"a release failing its checks, with take-off", unknownCopy, true,
         L"Dispatch D7 protects this position. The crew release has a duplicate or unknown date or copy."},
        {"a release its opening contradicts", contradicted, false,
         L"Dispatch D7 protects this position. The crew release contradicts this date's known opening."},
        {"a release its opening contradicts, with take-off", contradicted, true,
         L"Dispatch D7 protects this position. The crew release contradicts this date's known opening."},
    };
    const TzProblem problem = gSightedProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TzProductionLogLine> protection = {gRecording(L"D7", c.release),
                                                             gRecording(L"D3", c.release)};
        TzResult result;
        TzFactoryScheduleCand candidate;
        candidate.candId = L"c";
        EXPECT_FALSE(qPlaceReopenedCrewReleases(result, candidate, problem, {c.release}, protection, c.qTakeOff));
        ASSERT_TRUE(result.qStoredPlanRejected);
        EXPECT_EQ(result.storedPlanRejection.message, c.message);
    }

    SCOPED_TRACE("a candidate's contradicted release");
    TzFactoryScheduleCand candidate;
    candidate.candId = L"c";
    candidate.crewReleases = {contradicted};
    candidate.dispatchLines = {gRecording(L"D7", contradicted), gRecording(L"D3", contradicted)};
    const TzContradictedReleaseDrop drop = gDropContradictedOpeningReleases(candidate, problem);
    ASSERT_TRUE(drop.recorded);
    ASSERT_NE(drop.recordingLine, nullptr);
    EXPECT_EQ(drop.recordingLine->lineId, L"D7");
}

TEST(ReopenedCrewReleases, AContradictedReleaseBeforeTheShiftRefusesOrIsDroppedWithItsSentence) {
    const TzProblem problem = gSightedProblem();
    const TzStoredPlan plan = gPlan({gStoredLoad(L"A", 2, {{L"M4", 1}})},
                                    {gRelease(L"A", L"M3#1", 0), gRelease(L"A", L"M4#2", 2)});

    const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    ASSERT_TRUE(refused.qStoredPlanRejected);
    EXPECT_EQ(refused.storedPlanRejection.reasonCode, L"stored_crew_release_invalid");
    EXPECT_EQ(refused.storedPlanRejection.message, L"The crew release contradicts this date's known opening.");
    EXPECT_EQ(refused.storedPlanRejection.cycleIndex, 0);

    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    ASSERT_FALSE(reopened.qStoredPlanRejected);
    ASSERT_GE(reopened.takenOff.size(), 1u);
    const TzTakenOffEntry& dropped = reopened.takenOff[0];
    EXPECT_EQ(dropped.reasonCode, L"stored_crew_release_dropped");
    EXPECT_EQ(dropped.message, L"The planned removal of M3#1 from R1 arm A before the shift on 2024-03-05 is dropped.");
    EXPECT_EQ(dropped.armId, L"A");
    EXPECT_EQ(dropped.cycleIndex, 0);
    EXPECT_TRUE(dropped.molds.empty());
    // The release after a cycle is kept without a look at the opening.
    EXPECT_EQ(reopened.factoryScheduleCands.at(0).crewReleases,
              std::vector<TzCrewRelease>{gRelease(L"A", L"M4#2", 2)});
}

TEST(ReopenedCrewReleases, KeptReleasesFollowThePlansOrderNotTheDates) {
    TzProblem problem = zarntest::gStoredPlanProblem();
    // A release before the shift whose opening is neither verifiable nor contradicted is kept.
    const std::vector<TzCrewRelease> releases = {gRelease(L"A", L"M4#1", 2), gRelease(L"A", L"M3#2", 0),
                                                 gRelease(L"A", L"M3#1", 1, kDate, L"R2")};
    const TzResult result = gLoadScheduleFromStoredPlan(problem, gPlan({}, releases), false, {});
    ASSERT_FALSE(result.qStoredPlanRejected) << result.storedPlanRejection.message;
    EXPECT_EQ(result.factoryScheduleCands.at(0).crewReleases, releases);
}

// R1 works its arms on three dates, and M3#1 is seen on A on the first. The second date takes
// M3#1 off A after its cycle-1 load, and the third plans to take it off A again before the shift,
// which the third date's opening contradicts only once the second date's release is carried into
// it. The walk appends each date's kept releases to the candidate as it reaches the date, after
// its first step, and each later step must read them.
TEST(ReopenedCrewReleases, AReleaseKeptOnALaterDateIsCarriedIntoTheDatesAfterIt) {
    nlohmann::ordered_json document = zarntest::gStoredPlanDocument();
    nlohmann::ordered_json& configs = document["machineDayConfigs"];
    const nlohmann::ordered_json firstDay = configs[0];
    configs.erase(1);  // the fixture closes R1 on the second date
    for (const char* date : {"2024-03-06", "2024-03-07"}) {
        nlohmann::ordered_json day = firstDay;
        day["date"] = date;
        configs.push_back(day);
    }
    TzProblem problem = zarntest::gStoredPlanProblem(document);
    problem.moldCopyLocations.moldCopiesLines.push_back({L"R1", L"A", L"seen", kDate, {{L"M3#1", L"M3"}}});
    const TzCrewRelease afterCycle = gRelease(L"A", L"M3#1", 1, L"2024-03-06");
    const TzCrewRelease beforeShift = gRelease(L"A", L"M3#1", 0, L"2024-03-07");
    const TzStoredPlan plan = gPlan({gStoredLoad(L"A", 1, {{L"M3", 1}}, {}, L"2024-03-06")}, {afterCycle, beforeShift});

    const TzResult refused = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    EXPECT_TRUE(refused.qStoredPlanRejected);
    EXPECT_EQ(refused.storedPlanRejection.reasonCode, L"stored_crew_release_invalid");
    EXPECT_EQ(refused.storedPlanRejection.message, L"The crew release contradicts this date's known opening.");
    EXPECT_EQ(refused.storedPlanRejection.date, L"2024-03-07");
    EXPECT_EQ(refused.storedPlanRejection.cycleIndex, 0);

    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    ASSERT_FALSE(reopened.qStoredPlanRejected) << reopened.storedPlanRejection.message;
    ASSERT_EQ(reopened.takenOff.size(), 1u);
    EXPECT_EQ(reopened.takenOff[0].reasonCode, L"stored_crew_release_dropped");
    EXPECT_EQ(reopened.takenOff[0].message,
              L"The planned removal of M3#1 from R1 arm A before the shift on 2024-03-07 is dropped.");
    EXPECT_EQ(reopened.factoryScheduleCands.at(0).crewReleases, std::vector<TzCrewRelease>{afterCycle});
}

// The walk drops a date's contradicted releases as it reaches the date, whatever order the
// candidate lists them in: R1 A is seen empty before the first date and stays so.
TEST(ReopenedCrewReleases, ContradictedReleasesAreDroppedInDateOrder) {
    TzProblem problem = zarntest::gStoredPlanProblem();
    problem.moldCopyLocations.moldCopiesLines.push_back({L"R1", L"A", L"seen", kDate, {}});
    TzFactoryScheduleCand candidate;
    candidate.candId = L"c";
    const TzCrewRelease later = gRelease(L"A", L"M4#2", 0, L"2024-03-06");
    const TzCrewRelease earlier = gRelease(L"A", L"M4#1", 0);
    const TzCrewRelease kept = gRelease(L"A", L"M3#1", 2);
    candidate.crewReleases = {later, kept, earlier};
    const TzContradictedReleaseDrop drop = gDropContradictedOpeningReleases(candidate, problem);
    EXPECT_FALSE(drop.recorded);
    EXPECT_EQ(drop.dropped, (std::vector<TzCrewRelease>{earlier, later}));
    EXPECT_EQ(candidate.crewReleases, std::vector<TzCrewRelease>{kept});
}

TEST(ReopenedCrewReleases, CopiesHeldOnAnotherArmAreFreedOnlyWithTakeOff) {
    const TzProblem problem = zarntest::gStoredPlanProblem();
    // X has one copy: arm A carries it in cycle 1, arm B needs it in cycle 3.
    const TzStoredPlan plan = gPlan({gStoredLoad(L"A", 1, {{L"X", 1}}), gStoredLoad(L"B", 3, {{L"X", 1}})}, {});

    const TzResult kept = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    ASSERT_FALSE(kept.qStoredPlanRejected) << kept.storedPlanRejection.message;
    EXPECT_TRUE(kept.takenOff.empty());
    EXPECT_TRUE(kept.factoryScheduleCands.at(0).crewReleases.empty());

    const TzResult freed = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    ASSERT_FALSE(freed.qStoredPlanRejected) << freed.storedPlanRejection.message;
    const std::vector<TzCrewRelease>& planned = freed.factoryScheduleCands.at(0).crewReleases;
    ASSERT_EQ(planned.size(), 1u);
    ASSERT_EQ(freed.takenOff.size(), 1u);
    EXPECT_EQ(freed.takenOff[0].reasonCode, L"EDIT_COPY_REMOVED");
    EXPECT_EQ(freed.takenOff[0].message, gCopyRemovalSentence(planned[0]));
    EXPECT_EQ(freed.takenOff[0].armId, planned[0].carrierId);
    EXPECT_EQ(freed.takenOff[0].cycleIndex, planned[0].afterCycle);
    EXPECT_TRUE(freed.takenOff[0].molds.empty());
}

}  // namespace
}  // namespace reopened_crew_releases_test
