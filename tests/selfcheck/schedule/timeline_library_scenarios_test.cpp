// The timeline suite's checks over the case library: the precondition check and its table when
// the cold six-shot file is missing, and the stored-ring check that the library sweep runs on
// every case (which cases it leaves alone, what it reports and what it counts).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/timeline/stored_ring_parity.h"
#include "selfcheck/schedule/timeline/timeline_fixtures.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "support/captured_stream.h"
#include "support/empty_case_library.h"

namespace zarncli {
namespace timeline_library_scenarios_test {
namespace {

// The checks run against real case files, whose folder is compiled in through a macro. The
// precondition tests capture what the checks print and compare it with the error lines: first for
// a day that breaks none of the conditions, then for the whole table with an empty library in
// place. The stored-ring tests load a case, change a copy of it and read the errors and the two
// counts that the check leaves in its tally.
const std::filesystem::path kCases = ZARN_SCHEDULE_CASES_DIR;

// Takes the first case of the file. If none was loaded, at() throws, so the test fails at once
// instead of going on with an empty case.
TqCliScheduleCase gLibraryCase(const std::filesystem::path& path) {
    return gScheduleCasesFromPath(gWideFromUtf8(path.string())).at(0);
}

TEST(TimelinePrecondition, AValidDayFailsAllThreeChecksAndStillReportsItsStatus) {
    TzMachineTimeline timeline;
    TqCliErrorList errors;
    std::wstring output;
    {
        zarntest::TqCapturedWideStream captured(std::wcout);
        // The last argument is appended to the day's key, "2026-09-07|X", to form the place where
        // the finding is sought. The second of the expected lines shows the joined text.
        oExpectTimelinePrecondition(timeline, errors, gTimelineTestProblem(3, false), TzTimelineStatus::Conflict,
                                    L"TIMELINE_RING_INVALID", L"|SERVICE-TO-OVEN");
        output = captured.gText();
    }
    EXPECT_EQ(errors, (TqCliErrorList{L"TIMELINE_RING_INVALID status: expected true, got false",
                                      L"missing timing finding TIMELINE_RING_INVALID at 2026-09-07|X|SERVICE-TO-OVEN",
                                      L"TIMELINE_RING_INVALID unprojected: expected true, got false"}));
    EXPECT_EQ(output, L"  precondition: TIMELINE_RING_INVALID, actualStatus=complete\n");
    EXPECT_EQ(timeline.endOffset, 53);  // the projected timeline is handed back
}

TEST(TimelinePrecondition, WithoutTheColdSixFileTheTableHasOneLineAndRunsEveryOtherCase) {
    TqCliErrorList errors;
    std::wstring output;
    {
        // Must live for as long as the table runs. It is made before the capture and so is
        // destroyed after it.
        zarntest::TqEmptyCaseLibrary library;
        zarntest::TqCapturedWideStream captured(std::wcout);
        oTimelinePreconditionTable(errors);
        output = captured.gText();
    }
    EXPECT_EQ(errors, (TqCliErrorList{L"station precondition: m2c_cold_six.json is missing"}));
    std::size_t lines = 0;
    // Counts the printed cases by their prefix, continuing one character after each hit so that
    // the same one is not found again.
    for (std::size_t at = output.find(L"  precondition: "); at != std::wstring::npos;
         at = output.find(L"  precondition: ", at + 1))
        ++lines;
    // The full table prints sixteen, so the missing file costs exactly one case.
    EXPECT_EQ(lines, 15u);
    // This is the last case of the full table: its line shows that the run went on to the end.
    EXPECT_NE(output.find(L"  precondition: TIMELINE_THERMAL_ROUTE_MISSING, actualStatus=notSupported\n"),
              std::wstring::npos);
}

struct TqStoredRingRow {
    const char* what;
    // A plain function pointer, so the row lambdas cannot capture. Whatever a row changes has to
    // be reached through the case it is given.
    void (*change)(TqCliScheduleCase&);
    TqCliErrorList errors;  // "<name>" stands for the case name
    std::int64_t fixtures;
    std::int64_t projectedDays;
};

TEST(StoredRingFixture, ChecksOnlyStoredRingsOutsideTheRingScenariosAndCountsWhatReopened) {
    // The rows cover three outcomes: a checked ring counts one fixture and its reopened day, a
    // case left alone counts nothing and adds no line, and a ring that no longer validates counts
    // nothing but adds one line.
    const TqStoredRingRow rows[] = {
        {"a reopening stored ring", [](TqCliScheduleCase&) {}, {}, 1, 1},
        {"not a stored case", [](TqCliScheduleCase& c) { c.qStoredBasePlan = false; }, {}, 0, 0},
        {"no synchronized ring",
         [](TqCliScheduleCase& c) {
             c.problem.machineTopologies.at(0).dispatchMode = TzDispatchMode::IndependentDispatch;
             // A value of -1 makes the problem invalid, as the last row shows. No line is expected
             // here, so the case must be left alone before it is validated.
             c.problem.machineDayConfigs.at(0).declaredTurnsPerArm = -1;
         },
         {},
         0,
         0},
        {"a ring scenario's own fixture, invalid",
         [](TqCliScheduleCase& c) {
             c.name = L"regression/k1c2_transfer.json";
             c.problem.machineDayConfigs.at(0).declaredTurnsPerArm = -1;
         },
         {},
         0,
         0},
        {"another ring scenario's fixture", [](TqCliScheduleCase& c) { c.name = L"x/k1c1_ring_more.json"; }, {}, 0, 0},
        {"an invalid problem",
         [](TqCliScheduleCase& c) { c.problem.machineDayConfigs.at(0).declaredTurnsPerArm = -1; },
         {L"<name>: existing stored ring still validates: expected true, got false"},
         0,
         0},
    };
    const TqCliScheduleCase fixture = gLibraryCase(kCases / "k1b_profile_derived_turret.json");
    for (const TqStoredRingRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row changes its own copy, so the case is loaded once and no change reaches the next
        // row.
        TqCliScheduleCase scheduleCase = fixture;
        row.change(scheduleCase);
        TqCliErrorList errors;
        // The tally writes its lines into the list given here, so the list must be declared first.
        // Both are new for each row, and the counts start from zero.
        TqRingParityTally tally{errors};
        oExpectStoredRingFixture(tally, scheduleCase, false);
        TqCliErrorList expected = row.errors;
        // The placeholder "<name>" is six characters long and has to open the line. The name comes
        // from the changed copy, because some rows rename their case.
        for (std::wstring& line : expected) line.replace(0, 6, scheduleCase.name);
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(tally.fixtures, row.fixtures);
        EXPECT_EQ(tally.projectedDays, row.projectedDays);
    }
}

TEST(StoredRingFixture, TheSampleDayIsLeftUncountedOnlyWithTheException) {
    const TqCliScheduleCase sample = gLibraryCase(kCases.parent_path() / "desktop" / "sample_factory_stored.json");
    // The sample grows with the suites that read it: only the difference the exception makes is
    // fixed, its one day of TQ-3 on 2026-09-09.
    std::int64_t projectedDays[2] = {0, 0};
    // Index 0 holds the count with the exception and index 1 the one without it. The file itself
    // is counted as one fixture either way, and neither run may report an error.
    for (const bool qException : {true, false}) {
        TqCliErrorList errors;
        TqRingParityTally tally{errors};
        oExpectStoredRingFixture(tally, sample, qException);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(tally.fixtures, 1);
        projectedDays[qException ? 0 : 1] = tally.projectedDays;
    }
    EXPECT_EQ(projectedDays[1], projectedDays[0] + 1);
}

}  // namespace
}  // namespace timeline_library_scenarios_test
}  // namespace zarncli
