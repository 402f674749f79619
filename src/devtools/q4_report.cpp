/*
 * Runs the timing fixtures, judges them against fixed gates and prints the outcome as one JSON
 * document. For each fixture the two-heading table runs first as the baseline, then the
 * four-heading table; the evaluation fills the gate flags and error sentences of the result, and
 * the printers only read them. The first fixture that fails ends the run, but the document is
 * still printed with what was gathered. The printers write JSON by hand in nested pieces, so
 * commas and braces are divided between caller and callee, and number formatting rests on state
 * set once on the stream.
 */
#include "devtools/q4_report.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "foundation/json_write.h"
#include "foundation/utf8.h"
#include "layout/options/layout_options.h"
#include "layout/portfolio/strategy_portfolio.h"

namespace zarncli {
namespace {

// A stream prints a bool as 1 or 0 by default, so the JSON words are chosen here.
const wchar_t* gBool(bool q) { return q ? L"true" : L"false"; }

// Lengths go out as millimetres with the stream's decimals.
double gMm(std::int64_t um) { return static_cast<double>(um) / 1000.0; }

bool qFiveRuns(const TqQ4PerformanceTable& table) {
    return table.runs.size() == static_cast<std::size_t>(kQ4PerformanceSampleCount);
}

// Three things must hold together: at least one probe at 180 degrees, no budget stop there, and
// the exact nest. A heading missing from the stop map counts as no stops. A run with 40 probes and
// one stop at 180 degrees fails even if it found the nest.
bool qRecovery180Holds(const TqQ4PerformanceRun& run) {
    const auto stops = run.budgetStopsByHeading.find(180000);
    return gQ4CountOrZero(run.probesByHeading, 180000) >= 1 &&
           (stops == run.budgetStopsByHeading.end() || stops->second == 0) && run.qExactRecovery;
}

void oPrintCounts(std::wostream& out, const TqMoldOrientCounters& counters) {
    // The four keys are written whatever the map contains, so a two-heading run shows LWH180 and
    // WLH270 as 0 where it has no entry for them. The map is keyed in thousandths of a degree.
    out << L"{\"LWH\":" << gQ4CountOrZero(counters, 0) << L",\"WLH\":" << gQ4CountOrZero(counters, 90000)
        << L",\"LWH180\":" << gQ4CountOrZero(counters, 180000) << L",\"WLH270\":" << gQ4CountOrZero(counters, 270000)
        << L'}';
}

void oPrintMmArray(std::wostream& out, const std::vector<std::int64_t>& valuesUm) {
    out << L'[';
    for (std::size_t i = 0; i < valuesUm.size(); ++i) out << (i == 0 ? L"" : L",") << gMm(valuesUm[i]);
    out << L']';
}

void oPrintOptions(std::wostream& out, const TqLayoutOptions& raw) {
    // What is printed is the option set after the search defaults are applied, which may differ
    // from the raw values in the fixture.
    const TqLayoutOptions options = tqlayout::gOptionsWithSearchDefaults(raw);
    const TqLayoutRuleProfile& r = options.ruleProfile;
    const TqLayoutSearchProfile& s = options.searchProfile;
    // The clearances are normalised for output: neither is printed below zero, and the target is
    // never below the minimum. A minimum of 300000 with a target of 150000 prints as 300 and 300
    // mm.
    const std::int64_t minUm = std::max<std::int64_t>(r.moldToMoldClearanceMinUm, 0);
    const std::int64_t targetUm =
        std::max<std::int64_t>(std::max(r.moldToMoldClearanceMinUm, r.moldToMoldClearanceTargetUm), 0);
    out << L"{\"qCn\":" << gBool(options.qCn) << L",\"ruleProfile\":{\"id\":" << gJsonQuote(r.id)
        << L",\"qRequireEnvelope\":" << gBool(r.qRequireEnvelope) << L",\"qUseCenterDeadHeight\":"
        << gBool(r.qUseCenterDeadHeight) << L",\"qAllowOverhangWithinEnvelope\":"
        << gBool(r.qAllowOverhangWithinEnvelope) << L",\"qRespectPlacementConstraints\":"
        << gBool(r.qRespectPlacementConstraints) << L",\"qUseOffsetArmRiser\":" << gBool(r.qUseOffsetArmRiser)
        << L",\"qAllowInstalledMove\":" << gBool(r.qAllowInstalledMove) << L",\"placedCountWeight\":"
        << r.placedCountWeight << L",\"spiderUtilizationWeight\":" << r.spiderUtilizationWeight
        << L",\"axisBalanceObjectiveWeight\":" << r.axisBalanceObjectiveWeight << L",\"balanceWeightPenaltyWeight\":"
        << r.balanceWeightPenaltyWeight << L",\"spacingWeight\":" << r.spacingWeight
        << L",\"geometryOracleVersion\":" << gJsonQuote(r.geometryOracleVersion)
        << L",\"moldToMoldClearance\":{\"minMm\":" << gMm(minUm) << L",\"targetMm\":" << gMm(targetUm) << L"}}";
    // Any mode other than balanced or deep is printed as "fast", so a new search mode needs a case
    // here.
    const wchar_t* mode = s.mode == TqSearchMode::balanced ? L"balanced" : s.mode == TqSearchMode::deep ? L"deep" : L"fast";
    out << L",\"searchProfile\":{\"mode\":" << gJsonQuote(mode) << L",\"timeBudgetMs\":" << s.timeBudgetMs
        << L",\"qTimeBudgetMsExplicit\":" << gBool(s.qTimeBudgetStated) << L",\"maxSequenceVariants\":"
        << s.maxSequenceVariants << L",\"randomSeed\":" << s.randomSeed << L",\"qDeterministic\":"
        << gBool(s.qDeterministic) << L",\"qProfile\":" << gBool(s.qProfile) << L",\"qLoadOnly\":"
        << gBool(s.qLoadOnly) << L",\"qUseGreedy\":" << gBool(s.qUseGreedy) << L",\"qUseSequenceVns\":"
        << gBool(s.qUseSequenceVns) << L",\"qUseEvolutionaryDecoder\":" << gBool(s.qUseEvolutionaryDecoder)
        << L",\"qUsePolarRings\":" << gBool(s.qUsePolarRings) << L",\"qUseExactRadialAngles\":"
        << gBool(s.qUseExactRadialAngles) << L",\"qUseImportedRadialAngles\":" << gBool(s.qUseImportedRadialAngles)
        << L"}}";
}

void oPrintArm(std::wostream& out, const TqArmSpec& arm, const TqLayoutOptions& options) {
    // The first two diameters come from the arm's accessors, while the "straight" and "offset"
    // groups show the stored fields. Both groups are printed whatever the arm type is.
    out << L"{\"model\":" << gJsonQuote(arm.model) << L",\"armType\":" << gJsonQuote(arm.gArmTypeKey())
        << L",\"spiderDiameterMm\":" << gMm(arm.gSpiderDiameterUm()) << L",\"rotationEnvelopeDiameterMm\":"
        << gMm(arm.gRotationEnvelopeDiameterUm()) << L",\"straight\":{\"spiderDiameterMm\":"
        << gMm(arm.straightSpiderDiameterUm) << L",\"centerDeadHeightMm\":" << gMm(arm.centerDeadHeightUm)
        << L"},\"offset\":{\"spiderDiameterMm\":" << gMm(arm.offsetArmSpiderDiameterUm) << L",\"vertDiameterMm\":"
        << gMm(arm.offsetArmVertDiameterUm) << L",\"spiderYOffsetMm\":" << gMm(arm.offsetArmSpiderYOffsetUm)
        << L",\"horzDiameterMm\":" << gMm(arm.offsetArmHorzDiameterUm) << L",\"configuredRiserHeightsMm\":";
    oPrintMmArray(out, arm.offsetArmRiserHeightsUm);
    out << L",\"solverRiserCandidatesMm\":";
    // The candidates are computed from the arm and the defaulted options, and stand beside the
    // configured heights so that the two lists can be compared.
    oPrintMmArray(out, tqlayout::gOffsetArmRiserCands(arm, tqlayout::gOptionsWithSearchDefaults(options)));
    out << L"}}";
}

void oPrintFixture(std::wostream& out, const TqQ4PerformanceFixture& fixture) {
    out << L"{\"id\":" << gJsonQuote(fixture.id) << L",\"description\":" << gJsonQuote(fixture.description)
        << L",\"molds\":[";
    for (std::size_t i = 0; i < fixture.molds.size(); ++i) {
        const TqMold& mold = fixture.molds[i];
        // A mold beyond the end of the quantity list is printed with quantity 0 instead of reading
        // past the list.
        out << (i == 0 ? L"" : L",") << L"{\"name\":" << gJsonQuote(mold.name) << L",\"footprintXMm\":"
            << gMm(mold.footprintXUm) << L",\"footprintZMm\":" << gMm(mold.footprintZUm) << L",\"heightMm\":"
            << gMm(mold.heightUm) << L",\"weightKg\":" << mold.weightKg << L",\"quantity\":"
            << (i < fixture.quantities.size() ? fixture.quantities[i] : 0) << L'}';
    }
    out << L"],\"arm\":";
    oPrintArm(out, fixture.arm, fixture.options);
    out << L",\"options\":";
    oPrintOptions(out, fixture.options);
    out << L",\"placementConstraints\":[";
    for (std::size_t i = 0; i < fixture.placementConstraints.size(); ++i) {
        const TqPlacementConstraint& c = fixture.placementConstraints[i];
        // Only the exact mode has a name of its own in the report; the rest share "other".
        out << (i == 0 ? L"" : L",") << L"{\"moldIndex\":" << c.moldIndex << L",\"mode\":"
            << gJsonQuote(c.mode == kTqPlacementExact ? L"exact" : L"other") << L",\"angleMilliDeg\":"
            << c.angleMilliDeg << L",\"upper\":" << gBool(c.upper) << L",\"xMm\":" << gMm(c.xUm) << L",\"zMm\":"
            << gMm(c.zUm) << L'}';
    }
    out << L"]}";
}

void oPrintRun(std::wostream& out, const TqQ4PerformanceRun& run) {
    // Samples are numbered from 1, and the first of a table is labelled cold because the later
    // ones repeat the same solve.
    out << L"{\"sample\":" << run.sample << L",\"phase\":" << gJsonQuote(run.sample == 1 ? L"cold" : L"warm")
        << L",\"wallMs\":" << run.wallMs << L",\"solveMs\":" << run.solveMs << L",\"resultCode\":"
        << gJsonQuote(run.resultCode) << L",\"placedCount\":" << run.placedCount << L",\"selectedRiserMm\":"
        << gMm(run.selectedRiserUm) << L",\"resultHash\":" << gJsonQuote(run.resultHash)
        << L",\"profile\":{\"totalProbes\":" << run.totalProbes << L",\"totalBudgetStops\":" << run.totalBudgetStops
        << L",\"probesByHeading\":";
    oPrintCounts(out, run.probesByHeading);
    out << L",\"budgetStopsByHeading\":";
    oPrintCounts(out, run.budgetStopsByHeading);
    out << L",\"mapsReconcile\":" << gBool(run.qMapsReconcile) << L"},\"exactRecovery\":"
        << gBool(run.qExactRecovery) << L",\"syntheticLWH180Placement\":" << gBool(run.qSyntheticLwh180Placement)
        << L",\"syntheticTwoHeadingProbeCoverage\":" << gBool(run.qSyntheticTwoHeadingProbeCoverage) << L'}';
}

void oPrintTable(std::wostream& out, const TqQ4PerformanceTable& table) {
    // The headings come from the table's flag and not from its runs, so a table that was never run
    // still names the right ones as long as the flag was set.
    out << L"{\"headingTableDeg\":" << (table.qFourHeadings ? L"[0,90,180,270]" : L"[0,90]") << L",\"runs\":[";
    for (std::size_t i = 0; i < table.runs.size(); ++i) {
        if (i > 0) out << L',';
        oPrintRun(out, table.runs[i]);
    }
    const TqQ4PerformanceSummary& s = table.summary;
    out << L"],\"summary\":{\"wallMs\":{\"p50\":" << s.wallP50Ms << L",\"p95\":" << s.wallP95Ms << L",\"max\":"
        << s.wallMaxMs << L"},\"solveMs\":{\"p50\":" << s.solveP50Ms << L",\"p95\":" << s.solveP95Ms << L",\"max\":"
        << s.solveMaxMs << L"},\"resultHashesStable\":" << gBool(s.qHashesStable) << L",\"counterMapsReconcile\":"
        << gBool(s.qCounterMapsReconcile) << L"}}";
}

void oPrintFixtureResult(std::wostream& out, const TqQ4PerformanceFixtureResult& result) {
    out << L"{\"fixture\":";
    oPrintFixture(out, result.fixture);
    out << L",\"twoHeadings\":";
    oPrintTable(out, result.twoHeadings);
    out << L",\"fourHeadings\":";
    oPrintTable(out, result.fourHeadings);
    // A baseline of zero or less prints a ratio of 0, since dividing by zero would put an infinity
    // into the JSON. With p95 times of 80 and 120 ms the ratio is 1.5.
    const double twoP95 = result.twoHeadings.summary.solveP95Ms;
    out << L",\"gates\":{\"fourHeadingToTwoHeadingP95Ratio\":"
        << (twoP95 > 0 ? result.fourHeadings.summary.solveP95Ms / twoP95 : 0.0) << L",\"p95Within2x\":"
        << gBool(result.qP95Within2x) << L",\"wallWithin15Seconds\":" << gBool(result.qWallWithin15Seconds)
        << L",\"recovery180Healthy\":" << gBool(result.qRecovery180Healthy) << L",\"syntheticLWH180PlacementHealthy\":"
        << gBool(result.qSyntheticLwh180PlacementHealthy) << L",\"syntheticTwoHeadingProbeCoverageHealthy\":"
        << gBool(result.qSyntheticTwoHeadingProbeCoverageHealthy) << L"},\"passed\":" << gBool(result.qPassed)
        << L",\"errors\":[";
    for (std::size_t i = 0; i < result.errors.size(); ++i) out << (i == 0 ? L"" : L",") << gJsonQuote(result.errors[i]);
    out << L"]}";
}

}  // namespace

// Words from index 3 on must each be "--json", and repeating it is accepted. A null word is read
// as an empty one and so is refused as unknown.
void oValidateQ4PerformanceArgs(int count, const wchar_t* const* words) {
    if (count < 4) throw std::runtime_error("layout q4-perf requires --json");
    for (int i = 3; i < count; ++i) {
        const std::wstring_view word = words[i] == nullptr ? std::wstring_view() : std::wstring_view(words[i]);
        if (word != L"--json") throw std::runtime_error("unknown Q4 performance argument: " + gUtf8FromWide(word));
    }
}

// Checks go on after a failure, so one result can carry several sentences. Errors are appended and
// never cleared, so evaluating the same result twice would list them twice.
void oEvaluateQ4PerformanceFixture(TqQ4PerformanceFixtureResult& result) {
    const TqQ4PerformanceTable& two = result.twoHeadings;
    const TqQ4PerformanceTable& four = result.fourHeadings;
    const auto fail = [&result](const wchar_t* sentence) { result.errors.emplace_back(sentence); };
    if (!qFiveRuns(two) || !qFiveRuns(four))
        fail(L"a heading table did not complete all five fixed performance samples");
    // Without a usable baseline the comparison is skipped and qP95Within2x keeps the value it came
    // in with.
    if (two.summary.solveP95Ms <= 0) {
        fail(L"the two-heading baseline reported a non-positive p95 solve time");
    } else {
        // With five samples the nearest-rank p95 is the slowest one, so a single slow solve can
        // decide this gate. For a baseline of 80 ms the four-heading table may take up to 160 ms.
        result.qP95Within2x = four.summary.solveP95Ms <= kQ4PerformanceP95Multiple * two.summary.solveP95Ms;
        if (!result.qP95Within2x) fail(L"the four-heading p95 solve time exceeded 2.0x the two-heading baseline");
    }
    // The slowest solve of each table is compared, so one sample over the limit in either table is
    // enough to fail.
    result.qWallWithin15Seconds =
        two.summary.wallMaxMs <= kQ4PerformanceWallLimitMs && four.summary.wallMaxMs <= kQ4PerformanceWallLimitMs;
    if (!result.qWallWithin15Seconds) fail(L"a single solve exceeded the fixed 15 s wall-clock limit");
    // Hashes are compared within each table only. The two tables may give different layouts, as
    // they offer different headings.
    const bool qStable = two.summary.qHashesStable && four.summary.qHashesStable;
    if (!qStable) fail(L"the five deterministic result hashes did not agree within a heading table");
    const bool qReconciled = two.summary.qCounterMapsReconcile && four.summary.qCounterMapsReconcile;
    if (!qReconciled) fail(L"a fixed heading counter map did not sum to its aggregate profile counter");
    // A fixture that does not ask for recovery leaves the flag as it was created. The final
    // verdict still reads it, so it has to start out true for such a fixture to pass; the same
    // goes for the two synthetic flags below.
    if (result.fixture.qExpectsExactRecovery) {
        // std::all_of answers true for an empty range. A table without runs is caught by the
        // sample count in the final verdict instead.
        result.qRecovery180Healthy = std::all_of(four.runs.begin(), four.runs.end(), qRecovery180Holds);
        if (!result.qRecovery180Healthy)
            fail(L"the four-heading recovery starved 180 degrees or missed its certified 720 mm nest");
    }
    if (result.fixture.id == kQ4SquareFrameFixtureId) {
        // The sample count is tested first here, so that an empty table cannot satisfy the gate.
        result.qSyntheticTwoHeadingProbeCoverageHealthy =
            qFiveRuns(two) && std::all_of(two.runs.begin(), two.runs.end(), [](const TqQ4PerformanceRun& run) {
                return run.qSyntheticTwoHeadingProbeCoverage;
            });
        if (!result.qSyntheticTwoHeadingProbeCoverageHealthy)
            fail(L"the synthetic two-heading baseline did not probe both LWH and WLH in every sample");
        // Each run needs both the placement flag and a counted probe at 180 degrees; a placement
        // without a probe does not pass.
        result.qSyntheticLwh180PlacementHealthy =
            qFiveRuns(four) && std::all_of(four.runs.begin(), four.runs.end(), [](const TqQ4PerformanceRun& run) {
                return run.qSyntheticLwh180Placement && gQ4CountOrZero(run.probesByHeading, 180000) > 0;
            });
        if (!result.qSyntheticLwh180PlacementHealthy)
            fail(L"the four-heading synthetic fixture missed its pinned LWH180 placement");
    }
    // The sample counts are tested again because the first check only adds a sentence. The verdict
    // is formed from the gates and not from whether the error list is empty.
    result.qPassed = result.qP95Within2x && result.qWallWithin15Seconds && qStable && qReconciled && qFiveRuns(two) &&
                     qFiveRuns(four) && result.qRecovery180Healthy && result.qSyntheticLwh180PlacementHealthy &&
                     result.qSyntheticTwoHeadingProbeCoverageHealthy;
}

// This and the single-part printers below write with whatever locale and precision std::wcout has
// at the time. Only the document printer sets these, so a caller who wants the same number format
// must set them first.
void oPrintQ4PerformanceFixtureResult(const TqQ4PerformanceFixtureResult& result) {
    oPrintFixtureResult(std::wcout, result);
}
void oPrintQ4PerformanceFixtureDefinition(const TqQ4PerformanceFixture& fixture) { oPrintFixture(std::wcout, fixture); }
void oPrintQ4PerformanceArm(const TqArmSpec& arm, const TqLayoutOptions& options) {
    oPrintArm(std::wcout, arm, options);
}
void oPrintQ4PerformanceOptions(const TqLayoutOptions& options) { oPrintOptions(std::wcout, options); }
void oPrintQ4PerformanceTable(const TqQ4PerformanceTable& table) { oPrintTable(std::wcout, table); }
void oPrintQ4PerformanceRun(const TqQ4PerformanceRun& run) { oPrintRun(std::wcout, run); }
void oPrintQ4PerformanceCounts(const TqMoldOrientCounters& counters) { oPrintCounts(std::wcout, counters); }

void oPrintQ4PerformanceDocument(const std::vector<TqQ4PerformanceFixtureResult>& results) {
    std::wostream& out = std::wcout;
    oUseJsonLocale(out);
    // These settings stay on the stream and reach each nested printer: 1400000 micrometres comes
    // out as 1400.000, while integer counters are not affected. They also remain in force after
    // the document ends.
    out << std::fixed << std::setprecision(3);
    // An empty result list would count as passed.
    const bool qPassed = std::all_of(results.begin(), results.end(),
                                     [](const TqQ4PerformanceFixtureResult& result) { return result.qPassed; });
    // The thresholds and the percentile wording are literal text, so a change to the sample count
    // or the limits must be repeated here. Nearest rank takes the rounded-up product: 0.50 times 5
    // gives sample 3, and 0.95 times 5 gives sample 5.
    out << L"{\n  \"schema\": " << gJsonQuote(L"zarn.layout.q4-performance.v1")
        << L",\n  \"sampleCountPerHeadingTable\": " << kQ4PerformanceSampleCount << L",\n  \"runOrdering\": "
        << gJsonQuote(L"five two-heading baseline samples, then five four-heading samples, per fixture")
        << L",\n  \"percentile\": " << gJsonQuote(L"nearest-rank; p50 is sample 3 of 5 and p95 is sample 5 of 5")
        << L",\n  \"thresholds\": {\"fourHeadingP95AtMostTwoHeadingMultiple\": 2.000,"
        << L"\"absoluteWallMsPerSolve\": 15000.000,\"recovery180ProbesPositive\": true,"
        << L"\"recovery180BudgetStopsZero\": true,\"syntheticLWH180Placement\": true,"
        << L"\"syntheticTwoHeadingLWHAndWLHProbes\": true,\"resultHashesStable\": true,"
        << L"\"counterMapsReconcile\": true},\n  \"fixtures\": [\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        out << L"    ";
        oPrintFixtureResult(out, results[i]);
        // The comma follows each fixture but the last, as JSON allows none before the closing
        // bracket.
        out << (i + 1 < results.size() ? L",\n" : L"\n");
    }
    // Looking at the last result is enough, because the run loop ends at the first failure. The
    // value is also true when the failing fixture was the final one and nothing was skipped.
    out << L"  ],\n  \"passed\": " << gBool(qPassed) << L",\n  \"stoppedAfterGateFailure\": "
        << gBool(!results.empty() && !results.back().qPassed) << L"\n}\n";
}

int oRunLayoutQ4Performance(int count, const wchar_t* const* words) {
    // Wrong words throw here, before any solve has spent time.
    oValidateQ4PerformanceArgs(count, words);
    std::vector<TqQ4PerformanceFixtureResult> results;
    for (const TqQ4PerformanceFixture& fixture : {gQ4PerformanceSyntheticFixture(), gQ4PerformanceRecoveryFixture()}) {
        TqQ4PerformanceFixtureResult result;
        result.fixture = fixture;
        result.twoHeadings = gRunQ4PerformanceTable(fixture, false);
        // The second table is pointless without a complete baseline, so it is left empty with only
        // its flag set for the report. The evaluation then fails the fixture on its sample counts.
        if (qFiveRuns(result.twoHeadings)) {
            result.fourHeadings = gRunQ4PerformanceTable(fixture, true);
        } else {
            result.fourHeadings.qFourHeadings = true;
        }
        oEvaluateQ4PerformanceFixture(result);
        results.push_back(std::move(result));
        // The result has just been moved into the list, so the verdict must be read from there and
        // not from the local variable.
        if (!results.back().qPassed) break;
    }
    oPrintQ4PerformanceDocument(results);
    const bool qPassed = std::all_of(results.begin(), results.end(),
                                     [](const TqQ4PerformanceFixtureResult& result) { return result.qPassed; });
    return qPassed ? 0 : 1;
}

}  // namespace zarncli
