// Runner entry: the schedule timeline suite, its records under their titles and what it writes
// to standard output: one line per proved end that a scenario checks, the dwells of the
// unbalanced warm pipeline, one line per precondition case and the ring parity coverage line.
#include "selfcheck/schedule/timeline/timeline_suite.h"

#include <gtest/gtest.h>

#include <iostream>
#include <regex>
#include <string>

#include "foundation/utf8.h"
#include "support/captured_stream.h"
#include "support/suite_records.h"
#include "support/timeline_suite_titles.h"

namespace zarncli {
namespace timeline_suite_test {
namespace {

// The dwells of the unbalanced pipeline: carriers A, B and C open at SERVICE, OVEN and COOLER,
// and each runs its opening shot and two more; charging and demolding take 5 minutes, heating
// 14 and cooling 12, each dwell as long as its longest work, the moves 2.
const char* const kUnbalancedDwells =
    "  unbalanced dwell 1: [0,14), complete=1; A@SERVICE required=10 active=opening|timing-test|2026-09-07|X|A; "
    "B@OVEN required=14 active=opening|timing-test|2026-09-07|X|B; "
    "C@COOLER required=12 active=opening|timing-test|2026-09-07|X|C\n"
    "  unbalanced dwell 2: [16,30), complete=1; A@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|A|1; "
    "B@COOLER required=12 active=opening|timing-test|2026-09-07|X|B; "
    "C@SERVICE required=10 active=opening|timing-test|2026-09-07|X|C\n"
    "  unbalanced dwell 3: [32,46), complete=1; A@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|A|1; "
    "B@SERVICE required=10 active=opening|timing-test|2026-09-07|X|B; "
    "C@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|C|1\n"
    "  unbalanced dwell 4: [48,62), complete=1; A@SERVICE required=10 active=scheduled|timing-test|2026-09-07|X|A|1; "
    "B@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|B|1; "
    "C@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|C|1\n"
    "  unbalanced dwell 5: [64,78), complete=1; A@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|A|2; "
    "B@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|B|1; "
    "C@SERVICE required=10 active=scheduled|timing-test|2026-09-07|X|C|1\n"
    "  unbalanced dwell 6: [80,94), complete=1; A@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|A|2; "
    "B@SERVICE required=10 active=scheduled|timing-test|2026-09-07|X|B|1; "
    "C@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|C|2\n"
    "  unbalanced dwell 7: [96,110), complete=1; A@SERVICE required=5 active=scheduled|timing-test|2026-09-07|X|A|2; "
    "B@OVEN required=14 active=scheduled|timing-test|2026-09-07|X|B|2; "
    "C@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|C|2\n"
    "  unbalanced dwell 8: [112,124), complete=1; A@OVEN required=0 active=; "
    "B@COOLER required=12 active=scheduled|timing-test|2026-09-07|X|B|2; "
    "C@SERVICE required=5 active=scheduled|timing-test|2026-09-07|X|C|2\n"
    "  unbalanced dwell 9: [126,131), complete=1; A@COOLER required=0 active=; "
    "B@SERVICE required=5 active=scheduled|timing-test|2026-09-07|X|B|2; C@OVEN required=0 active=\n";

// The sixteen precondition cases in table order, with the single cold shot (53) that cases 7 and
// 9 project before they break the ring.
const char* const kPreconditionLines =
    "  precondition: TIMELINE_NO_TOPOLOGY, actualStatus=notSupported\n"
    "  precondition: TIMELINE_DAY_CLOSED, actualStatus=notSupported\n"
    "  precondition: TIMELINE_DISPATCH_UNSUPPORTED, actualStatus=notSupported\n"
    "  precondition: TIMELINE_ROUTE_ALTERNATIVES, actualStatus=notSupported\n"
    "  precondition: TIMELINE_SERVICE_SPLIT, actualStatus=notSupported\n"
    "  precondition: TIMELINE_STATION_THERMAL_AMBIGUOUS, actualStatus=notSupported\n"
    "  timeline: 2026-09-07|X, expectedEnd=53, actualEnd=53, dwells=4, commonMoves=3\n"
    "  precondition: TIMELINE_CARRIER_UNAVAILABLE, actualStatus=notSupported\n"
    "  precondition: TIMELINE_CARRIER_UNAVAILABLE, actualStatus=notSupported\n"
    "  timeline: 2026-09-07|X, expectedEnd=53, actualEnd=53, dwells=4, commonMoves=3\n"
    "  precondition: TIMELINE_RING_INVALID, actualStatus=conflict\n"
    "  precondition: TIMELINE_RING_INVALID, actualStatus=conflict\n"
    "  precondition: TIMELINE_ROUTE_NOT_ADJACENT, actualStatus=conflict\n"
    "  precondition: TIMELINE_PHASE_ORDER_INVALID, actualStatus=conflict\n"
    "  precondition: TIMELINE_OPENING_NOT_PERMUTATION, actualStatus=conflict\n"
    "  precondition: TIMELINE_INDEX_MOVE_INCONSISTENT, actualStatus=conflict\n"
    "  precondition: TIMELINE_DAY_CLOSED, actualStatus=notSupported\n"
    "  precondition: TIMELINE_THERMAL_ROUTE_MISSING, actualStatus=notSupported\n";

// Scenario 11's unrouted charge, failed allocation, unknown heating and pre-cooling ring, then
// scenario 13's stored day through its edits, its opening-only reopening and the empty result.
const char* const kStopAndRefreshEnds =
    "  timeline: 2026-09-07|X, expectedEnd=67, actualEnd=67, dwells=4, commonMoves=3\n"
    "  timeline: 2026-09-07|X, expectedEnd=7, actualEnd=7, dwells=1, commonMoves=0\n"
    "  timeline: 2026-09-07|X, expectedEnd=0, actualEnd=0, dwells=0, commonMoves=0\n"
    "  timeline: 2026-09-07|X, expectedEnd=15, actualEnd=15, dwells=5, commonMoves=4\n"
    "  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
    "  timeline: 2026-09-07|X, expectedEnd=294, actualEnd=294, dwells=20, commonMoves=21\n"
    "  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
    "  timeline: 2026-09-07|X, expectedEnd=294, actualEnd=294, dwells=20, commonMoves=21\n"
    "  timeline: 2026-09-07|X, expectedEnd=241, actualEnd=241, dwells=16, commonMoves=15\n"
    "  timeline: 2026-09-07|X, expectedEnd=241, actualEnd=241, dwells=16, commonMoves=15\n"
    "  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
    "  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
    "  timeline: 2026-09-07|X, expectedEnd=0, actualEnd=0, dwells=0, commonMoves=0\n"
    "  timeline: 2026-09-07|X, expectedEnd=0, actualEnd=0, dwells=0, commonMoves=0\n"
    "  timeline: 2026-09-07|X, expectedEnd=41, actualEnd=41, dwells=3, commonMoves=2\n"
    "  timeline: 2026-09-07|X, expectedEnd=0, actualEnd=0, dwells=0, commonMoves=0\n";

// Runs the complete suite once under a capture of the wide output stream, then checks its two
// results apart: the records against their titles, and the printed text against the fixed texts
// above. The text is compared as a whole, so a line that is missing, added, changed or moved fails
// the test, and the scenarios' order is part of what is checked. Only the closing coverage line is
// held to a pattern, because its counts are not fixed.
TEST(TimelineSuite, EveryRecordPassesUnderItsTitleAndTheEndsAndDwellsAreReported) {
    // Records and output are declared outside the block because they are checked after the capture
    // has ended.
    std::vector<TqCliScheduleTestResult> records;
    std::wstring output;
    {
        // Has to exist before the suite starts, since the scenarios print while they run and
        // earlier lines would be lost to the comparison.
        zarntest::TqCapturedWideStream captured(std::wcout);
        records = gScheduleTimelineTests();
        // Read after the suite has returned, so the text includes the coverage line that the sweep
        // writes at the end.
        output = captured.gText();
    }
    zarntest::oExpectSuiteRecords(records, zarntest::kTimelineSuiteTitles);
    // The sweep's counts grow with the case library; the line is written once, last.
    const std::string text = gUtf8FromWide(output);
    // Searches from the end, so everything from the last coverage line onward is split off. Were
    // the line printed twice, the first one would stay in the front part and break the full
    // comparison below.
    const std::size_t at = text.rfind("  ring parity coverage: ");
    // The test must stop here when the line is missing: substr would throw for npos, and the
    // message would no longer say what was wrong.
    ASSERT_NE(at, std::string::npos);
    const std::string coverage = text.substr(at);
    // The match has to cover the whole tail, so any output after the coverage line fails. At least
    // one fixture must have been counted, because the number may not begin with 0, while projected
    // days may be 0. The difference named at the end is fixed text and not a pattern.
    EXPECT_TRUE(std::regex_match(coverage, std::regex("  ring parity coverage: fixtures=[1-9][0-9]*, projected "
                                                      "days=[0-9]+; sole authorized difference=TQ-3 2026-09-09\n")))
        << coverage;
    // The first literal is wrapped in std::string because two character pointers cannot be added;
    // from there each + appends. The coverage text is the captured one, already matched above, so
    // it adds no demand here. The end before the dwell block can be followed in that block: dwell
    // 1 lasts as long as its longest work, 14, and the move of 2 starts dwell 2 at 16. Seven
    // dwells of 14, one of 12 and one of 5 make 115, and eight moves add 16, which gives the 131
    // with dwells=9 and commonMoves=8.
    EXPECT_EQ(text,
              std::string("  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
                          "  timeline: 2026-09-07|X, expectedEnd=292, actualEnd=292, dwells=19, commonMoves=20\n"
                          "  timeline: 2026-09-07|X, expectedEnd=135, actualEnd=135, dwells=9, commonMoves=8\n"
                          "  timeline: 2026-09-07|X, expectedEnd=131, actualEnd=131, dwells=9, commonMoves=8\n") +
                  kUnbalancedDwells +
                  "  timeline: 2026-09-07|X, expectedEnd=41, actualEnd=41, dwells=3, commonMoves=2\n"
                  "  timeline: 2026-09-07|X, expectedEnd=7, actualEnd=7, dwells=1, commonMoves=0\n"
                  "  timeline: 2026-09-07|X, expectedEnd=106, actualEnd=106, dwells=8, commonMoves=9\n"
                  "  timeline: 2026-09-07|X, expectedEnd=112, actualEnd=112, dwells=8, commonMoves=12\n"
                  "  timeline: 2026-09-07|X, expectedEnd=151, actualEnd=151, dwells=10, commonMoves=9\n"
                  "  timeline: 2026-09-07|X, expectedEnd=288, actualEnd=288, dwells=19, commonMoves=18\n"
                  "  timeline: 2026-09-08|X, expectedEnd=282, actualEnd=282, dwells=19, commonMoves=18\n"
                  "  timeline: 2026-09-07|X, expectedEnd=1000, actualEnd=1000, dwells=4, commonMoves=3\n"
                  "  timeline: 2026-09-07|X, expectedEnd=1500, actualEnd=1500, dwells=4, commonMoves=3\n"
                  "  timeline: 2026-09-07|X, expectedEnd=2147483688, actualEnd=2147483688, dwells=4, commonMoves=3\n"
                  "  timeline: 2026-09-07|X, expectedEnd=7, actualEnd=7, dwells=1, commonMoves=0\n"
                  "  timeline: 2026-09-07|X, expectedEnd=6, actualEnd=6, dwells=0, commonMoves=3\n" +
                  kPreconditionLines + kStopAndRefreshEnds + coverage);
}

}  // namespace
}  // namespace timeline_suite_test
}  // namespace zarncli
