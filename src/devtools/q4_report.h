#pragma once
// `layout q4-perf --json`: the gate run of the four-heading layout work. Each heading-table
// fixture is run as a two-heading and a four-heading table of five samples, judged against
// fixed thresholds (the four-heading p95 solve time at most twice the two-heading one, no solve
// over 15 s of wall time, stable fingerprints, reconciled counters and the fixtures' own
// placements), and one document "zarn.layout.q4-performance.v1" goes to standard output once
// every fixture has run. The run stops after the first fixture that fails; the exit status is
// 0 when every judged fixture passed and 1 otherwise.
#include <string>
#include <vector>

#include "devtools/q4_runs.h"

namespace zarncli {

struct TqQ4PerformanceFixtureResult {
    TqQ4PerformanceFixture fixture;
    TqQ4PerformanceTable twoHeadings;
    TqQ4PerformanceTable fourHeadings;
    bool qP95Within2x = false;
    bool qWallWithin15Seconds = false;
    bool qRecovery180Healthy = true;
    bool qSyntheticLwh180PlacementHealthy = true;
    bool qSyntheticTwoHeadingProbeCoverageHealthy = true;
    bool qPassed = false;
    std::vector<std::wstring> errors;  // in the order the gates found them
};

inline constexpr double kQ4PerformanceP95Multiple = 2.0;
inline constexpr double kQ4PerformanceWallLimitMs = 15000.0;

// Throws std::runtime_error "layout q4-perf requires --json" without a word after the command,
// and "unknown Q4 performance argument: <word>" for the first word that is not "--json".
void oValidateQ4PerformanceArgs(int count, const wchar_t* const* words);
// Sets the gate flags of the result and appends a sentence for each failed gate.
void oEvaluateQ4PerformanceFixture(TqQ4PerformanceFixtureResult& result);

// Writers of one JSON value each, without white space, to standard output; doubles follow the
// stream's formatting (the document sets three fixed decimals).
void oPrintQ4PerformanceFixtureResult(const TqQ4PerformanceFixtureResult& result);
void oPrintQ4PerformanceFixtureDefinition(const TqQ4PerformanceFixture& fixture);
void oPrintQ4PerformanceArm(const TqArmSpec& arm, const TqLayoutOptions& options);
void oPrintQ4PerformanceOptions(const TqLayoutOptions& options);
void oPrintQ4PerformanceTable(const TqQ4PerformanceTable& table);
void oPrintQ4PerformanceRun(const TqQ4PerformanceRun& run);
void oPrintQ4PerformanceCounts(const TqMoldOrientCounters& counters);

// The whole document over the kept fixture results, in the classic locale with three fixed
// decimals, which stay set on standard output afterwards.
void oPrintQ4PerformanceDocument(const std::vector<TqQ4PerformanceFixtureResult>& results);

// The command: the square-frame fixture, then the staircase recovery fixture.
int oRunLayoutQ4Performance(int count, const wchar_t* const* words);

}  // namespace zarncli
