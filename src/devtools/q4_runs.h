#pragma once
// Timed samples of the heading-table fixtures: one sample is one layout solve of a fixture with
// a two- or four-heading table, reduced to its times, outcome, a 64-bit fingerprint of what it
// placed, the solver's per-heading probe counters and the fixture's own placement checks; a
// heading table is five such samples and their summary. The fingerprint, the heading counter
// accessor and the placement checks are shared with the layout suites' heading gates.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/q4_fixtures.h"
#include "factory/layout_result.h"

namespace zarncli {

// Counts by mold heading in milli-degrees, as the layout profile keeps them.
using TqMoldOrientCounters = TqOrientationCounts;

inline constexpr int kQ4PerformanceSampleCount = 5;

struct TqQ4PerformanceRun {
    std::int32_t sample = 0;  // from 1
    double wallMs = 0;        // steady clock around the solve call
    double solveMs = 0;       // the profile's own elapsed time
    std::wstring resultCode;
    std::int32_t placedCount = 0;
    std::int64_t selectedRiserUm = 0;
    std::wstring resultHash;
    bool qMapsReconcile = false;
    bool qExactRecovery = false;
    bool qSyntheticLwh180Placement = false;
    bool qSyntheticTwoHeadingProbeCoverage = false;
    TqMoldOrientCounters probesByHeading;
    TqMoldOrientCounters budgetStopsByHeading;
    std::int32_t totalProbes = 0;
    std::int32_t totalBudgetStops = 0;
};

struct TqQ4PerformanceSummary {
    double wallP50Ms = 0;
    double wallP95Ms = 0;
    double wallMaxMs = 0;
    double solveP50Ms = 0;
    double solveP95Ms = 0;
    double solveMaxMs = 0;
    bool qHashesStable = false;
    bool qCounterMapsReconcile = false;
};

struct TqQ4PerformanceTable {
    bool qFourHeadings = false;
    std::vector<TqQ4PerformanceRun> runs;  // in sample order
    TqQ4PerformanceSummary summary;
};

// 16 lower-case hex digits of an FNV-1a style hash over the feasible flag, code, counts, riser,
// algorithm text and the upper then the lower spider's rects. Throws std::invalid_argument for
// a rect angle that is not a quarter turn in 0 to 270000.
std::wstring gQ4PerformanceResultHash(const TqLayoutResult& result);
// Exactly 16 characters, each 0-9 or a-f.
bool qQ4PerformanceResultHashIsCanonical(const std::wstring& text);

// The value at rank ceil(p * n) of the sorted values (the smallest for rank 0); 0.0 for none.
double gQ4PerformanceNearestRank(std::vector<double> values, double fraction);
TqQ4PerformanceSummary gQ4PerformanceSummary(const std::vector<TqQ4PerformanceRun>& runs);
// The sum of all counts modulo 2^32.
std::uint32_t gQ4PerformanceCounterSum(const TqMoldOrientCounters& counters);
// The count of heading index * 90000, inserted at 0 when absent; an index of 4 or more throws
// std::invalid_argument.
std::int32_t& gQ4HeadingCount(TqMoldOrientCounters& counters, std::int32_t headingIndex);
// The count at a heading (milli-degrees); 0 when the heading is absent.
std::int32_t gQ4CountOrZero(const TqMoldOrientCounters& counters, std::int32_t heading);

// The staircase's certified nest: mold 0 at the origin at 0 degrees and mold 1 at (720, 720) mm
// at 180 degrees, both on the upper spider and nothing else placed.
bool qQ4PerformanceExactRecovery(const TqLayoutResult& result);
// The square-frame fixture's frame pinned at the origin and the asymmetric L at the same origin
// turned to 180 degrees inside it, nothing else placed.
bool qQ4PerformanceSyntheticLwh180Placement(const TqLayoutResult& result, const TqQ4PerformanceFixture& fixture);

// One solve of the fixture with the table's molds, the layout memo bypassed.
TqQ4PerformanceRun gRunQ4PerformanceSample(const TqQ4PerformanceFixture& fixture, const std::vector<TqMold>& tableMolds,
                                           bool qFourHeadings, std::int32_t sample);
// Five samples (fewer for the square frame once one misses its table's check) and their summary.
TqQ4PerformanceTable gRunQ4PerformanceTable(const TqQ4PerformanceFixture& fixture, bool qFourHeadings);

}  // namespace zarncli
