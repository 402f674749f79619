// `layout q4-perf`: its words, the gates judged on hand-made fixture results (no solving) and
// the document written for them.
#include "devtools/q4_report.h"

#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>

#include "foundation/utf8.h"
#include "layout/options/layout_options.h"
#include "support/captured_stream.h"
#include "support/error_text.h"

namespace zarncli {
namespace q4_report_test {
namespace {

// Builds performance results by hand, passes them through the real summary and gate functions, and
// checks the errors and the JSON written for them. gRun makes one good run, gTable a table of runs
// with its summary, and gResult a fixture with both heading tables. Tests then spoil single fields
// before calling the evaluation. The summary is a stored value, so after a change to the runs it
// must be computed again wherever the gates should see that change. Only then is the result judged
// and, through gDocument, printed.
TqQ4PerformanceRun gRun(std::int32_t sample, double ms) {
    TqQ4PerformanceRun run;
    run.sample = sample;
    run.wallMs = ms;
    run.solveMs = ms;
    run.resultCode = L"feasible";
    run.placedCount = 2;
    run.resultHash = L"0123456789abcdef";
    run.qMapsReconcile = true;
    run.probesByHeading = {{0, 3}, {90000, 2}, {180000, 4}, {270000, 1}};
    run.budgetStopsByHeading = {{0, 0}, {90000, 0}, {180000, 0}, {270000, 0}};
    run.totalProbes = 10;
    return run;
}

// A sound table: k runs whose largest time is `maxMs`, with the fixture's placements.
TqQ4PerformanceTable gTable(bool qFour, std::size_t k, double maxMs, bool qRecovery) {
    TqQ4PerformanceTable table;
    table.qFourHeadings = qFour;
    for (std::size_t i = 0; i < k; ++i) {
        // Samples count from 1 and times fall by 1 ms per run: five runs with a maximum of 15000
        // take 15000 down to 14996. With five samples the nearest-rank p95 is the largest, so
        // maxMs is exactly the p95.
        TqQ4PerformanceRun run = gRun(static_cast<std::int32_t>(i + 1), maxMs - static_cast<double>(i));
        // Each flag is set only for the table and fixture where it has meaning: exact recovery for
        // four headings of the recovery fixture, the other two for the synthetic one.
        run.qExactRecovery = qFour && qRecovery;
        run.qSyntheticLwh180Placement = qFour && !qRecovery;
        run.qSyntheticTwoHeadingProbeCoverage = !qFour && !qRecovery;
        table.runs.push_back(run);
    }
    // Must follow the loop, since the percentiles and the agreement of hashes and maps are taken
    // over all the runs.
    table.summary = gQ4PerformanceSummary(table.runs);
    return table;
}

TqQ4PerformanceFixtureResult gResult(const TqQ4PerformanceFixture& fixture, double twoMs, double fourMs) {
    TqQ4PerformanceFixtureResult result;
    result.fixture = fixture;
    // Five runs per table is the full sample count; fewer would fail the completeness gate.
    result.twoHeadings = gTable(false, 5, twoMs, fixture.qExpectsExactRecovery);
    result.fourHeadings = gTable(true, 5, fourMs, fixture.qExpectsExactRecovery);
    return result;
}

std::string gDocument(const std::vector<TqQ4PerformanceFixtureResult>& results) {
    std::string text;
    {
        const zarntest::TqCapturedWideStream out(std::wcout);
        // The number format belongs to std::wcout itself and would outlast the capture, so it is
        // saved before printing and put back, keeping later tests unaffected.
        const std::ios::fmtflags flags = std::wcout.flags();
        const std::streamsize precision = std::wcout.precision();
        oPrintQ4PerformanceDocument(results);
        // Read inside the block, while the capture still holds the text.
        text = gUtf8FromWide(out.gText());
        std::wcout.flags(flags);
        std::wcout.precision(precision);
    }
    return text;
}

TEST(Q4PerformanceArgs, OnlyJsonWords) {
    // An empty message means the words are accepted. Words are matched with their case, an unknown
    // word is refused even after a valid --json, a repeated --json is allowed, and a non-ASCII
    // word comes back as UTF-8.
    const std::vector<std::pair<std::vector<const wchar_t*>, std::string>> cases = {
        {{L"zarn-dev", L"layout", L"q4-perf"}, "layout q4-perf requires --json"},
        {{L"zarn-dev", L"layout", L"q4-perf", L"--json", L"--out", L"x"}, "unknown Q4 performance argument: --out"},
        {{L"zarn-dev", L"layout", L"q4-perf", L"--JSON"}, "unknown Q4 performance argument: --JSON"},
        {{L"zarn-dev", L"layout", L"q4-perf", L"--json", L"\u00e9"}, "unknown Q4 performance argument: \xc3\xa9"},
        {{L"zarn-dev", L"layout", L"q4-perf", L"--json"}, ""},
        {{L"zarn-dev", L"layout", L"q4-perf", L"--json", L"--json"}, ""},
    };
    for (const auto& [words, message] : cases) {
        EXPECT_EQ(zarntest::gErrorText([&] { oValidateQ4PerformanceArgs(static_cast<int>(words.size()), words.data()); }),
                  message);
    }
}

TEST(Q4PerformanceGates, SoundResultsPassAtTheirExactLimits) {
    // The four-heading p95 exactly twice the two-heading one and a wall of exactly 15 s pass.
    for (const TqQ4PerformanceFixture& fixture : {gQ4PerformanceSyntheticFixture(), gQ4PerformanceRecoveryFixture()}) {
        // 15000 / 7500 is exactly 2.0 and 15000 ms is exactly the wall limit, so both limits count
        // as passed.
        TqQ4PerformanceFixtureResult result = gResult(fixture, 7500.0, 15000.0);
        oEvaluateQ4PerformanceFixture(result);
        EXPECT_TRUE(result.qPassed);
        EXPECT_TRUE(result.errors.empty());
        EXPECT_TRUE(result.qP95Within2x);
        EXPECT_TRUE(result.qWallWithin15Seconds);
        // Gates that belong to the other fixture stay true, which is why all three can be checked
        // for both fixtures.
        EXPECT_TRUE(result.qRecovery180Healthy);
        EXPECT_TRUE(result.qSyntheticLwh180PlacementHealthy);
        EXPECT_TRUE(result.qSyntheticTwoHeadingProbeCoverageHealthy);

        // One thousandth of a millisecond more breaks both limits at once, and the errors must
        // come in this order.
        TqQ4PerformanceFixtureResult slow = gResult(fixture, 7500.0, 15000.001);
        oEvaluateQ4PerformanceFixture(slow);
        EXPECT_EQ(slow.errors, (std::vector<std::wstring>{L"the four-heading p95 solve time exceeded 2.0x the two-heading baseline",
                                                          L"a single solve exceeded the fixed 15 s wall-clock limit"}));
        EXPECT_FALSE(slow.qPassed);
    }
}

TEST(Q4PerformanceGates, SquareFrameStoppedEarly) {
    TqQ4PerformanceFixtureResult result;
    result.fixture = gQ4PerformanceSyntheticFixture();
    // Two runs instead of five, as when a table is cut short.
    result.twoHeadings = gTable(false, 2, 300.0, false);
    result.twoHeadings.runs[1].qSyntheticTwoHeadingProbeCoverage = false;
    result.twoHeadings.runs[1].resultHash = L"fedcba9876543210";
    result.twoHeadings.runs[1].qMapsReconcile = false;
    // The changed hash and map flag reach the gates through the summary, so it has to be computed
    // again after the edits.
    result.twoHeadings.summary = gQ4PerformanceSummary(result.twoHeadings.runs);
    // The four-heading table keeps no runs at all, which makes the pinned placement count as
    // missed.
    result.fourHeadings.qFourHeadings = true;
    oEvaluateQ4PerformanceFixture(result);
    EXPECT_EQ(result.errors,
              (std::vector<std::wstring>{L"a heading table did not complete all five fixed performance samples",
                                         L"the five deterministic result hashes did not agree within a heading table",
                                         L"a fixed heading counter map did not sum to its aggregate profile counter",
                                         L"the synthetic two-heading baseline did not probe both LWH and WLH in every sample",
                                         L"the four-heading synthetic fixture missed its pinned LWH180 placement"}));
    EXPECT_FALSE(result.qPassed);
    EXPECT_TRUE(result.qRecovery180Healthy);  // not judged for the square frame
    // With no runs the four-heading p95 is 0, which is within twice the 300 ms baseline, so an
    // empty table adds no timing error.
    EXPECT_TRUE(result.qP95Within2x);

    // The empty table is still written in full, with its headings, an empty run list, zero times
    // and both stability flags false.
    const std::string document = gDocument({result});
    EXPECT_NE(document.find("\"fourHeadings\":{\"headingTableDeg\":[0,90,180,270],\"runs\":[],\"summary\":{\"wallMs\":"
                            "{\"p50\":0.000,\"p95\":0.000,\"max\":0.000},\"solveMs\":{\"p50\":0.000,\"p95\":0.000,"
                            "\"max\":0.000},\"resultHashesStable\":false,\"counterMapsReconcile\":false}}"),
              std::string::npos);
    // A failed result turns on the stopped flag at the end of the document.
    EXPECT_NE(document.find("\n  ],\n  \"passed\": false,\n  \"stoppedAfterGateFailure\": true\n}\n"), std::string::npos);
}

TEST(Q4PerformanceGates, RecoveryAndBaselineFailures) {
    // A budget stop at 180 degrees fails the recovery although the nest holds.
    TqQ4PerformanceFixtureResult stopped = gResult(gQ4PerformanceRecoveryFixture(), 100.0, 100.0);
    // One stop in one of the five runs is enough. The placement flag stays true, so the stop alone
    // causes the failure.
    stopped.fourHeadings.runs[2].budgetStopsByHeading[180000] = 1;
    oEvaluateQ4PerformanceFixture(stopped);
    EXPECT_EQ(stopped.errors, (std::vector<std::wstring>{
                                  L"the four-heading recovery starved 180 degrees or missed its certified 720 mm nest"}));
    EXPECT_FALSE(stopped.qRecovery180Healthy);
    EXPECT_TRUE(stopped.qSyntheticLwh180PlacementHealthy);
    EXPECT_TRUE(stopped.qSyntheticTwoHeadingProbeCoverageHealthy);

    // Heading 180 never probed, with its entry absent: starved as well.
    TqQ4PerformanceFixtureResult starved = gResult(gQ4PerformanceRecoveryFixture(), 100.0, 100.0);
    // An absent heading counts as zero probes, not as unknown. One such run among five fails the
    // gate.
    starved.fourHeadings.runs[4].probesByHeading.erase(180000);
    oEvaluateQ4PerformanceFixture(starved);
    EXPECT_FALSE(starved.qRecovery180Healthy);

    TqQ4PerformanceFixtureResult zero = gResult(gQ4PerformanceRecoveryFixture(), 100.0, 100.0);
    // Only the solve time is cleared; the wall times stay valid. The new summary then has a p95 of
    // 0, which cannot serve as a divisor.
    for (TqQ4PerformanceRun& run : zero.twoHeadings.runs) run.solveMs = 0;
    zero.twoHeadings.summary = gQ4PerformanceSummary(zero.twoHeadings.runs);
    oEvaluateQ4PerformanceFixture(zero);
    // The ratio gate is false, yet only the baseline error is listed: the 2.0x message is not
    // added on top.
    EXPECT_EQ(zero.errors,
              (std::vector<std::wstring>{L"the two-heading baseline reported a non-positive p95 solve time"}));
    EXPECT_FALSE(zero.qP95Within2x);
    // A ratio that cannot be computed is written as 0.000, so the document stays valid JSON; only
    // the flag beside it tells this from a real zero.
    EXPECT_NE(gDocument({zero}).find("\"gates\":{\"fourHeadingToTwoHeadingP95Ratio\":0.000,\"p95Within2x\":false,"),
              std::string::npos);
}

TEST(Q4PerformanceDocument, HeadTailAndEveryDoubleWithThreeDecimals) {
    TqQ4PerformanceFixtureResult frame = gResult(gQ4PerformanceSyntheticFixture(), 300.0, 40.0);
    frame.twoHeadings.runs[0].probesByHeading = {{0, 12603}, {90000, 6357}};  // 180 and 270 absent
    // Very small and very large values are the ones a default stream format would write with an
    // exponent; here they must become 0.000 and 123456789.000.
    frame.twoHeadings.runs[0].wallMs = 1e-7;
    // The summary is not computed again, and the document is still expected to pass, so the wall
    // gate judges the summary and not this single run.
    frame.twoHeadings.runs[1].wallMs = 123456789.0;
    oEvaluateQ4PerformanceFixture(frame);
    // 190 / 8000 is 0.02375, which three decimals turn into the 0.024 checked at the end.
    TqQ4PerformanceFixtureResult recovery = gResult(gQ4PerformanceRecoveryFixture(), 8000.0, 190.0);
    oEvaluateQ4PerformanceFixture(recovery);
    const std::string text = gDocument({frame, recovery});

    const std::string head =
        "{\n  \"schema\": \"zarn.layout.q4-performance.v1\",\n  \"sampleCountPerHeadingTable\": 5,\n"
        "  \"runOrdering\": \"five two-heading baseline samples, then five four-heading samples, per fixture\",\n"
        "  \"percentile\": \"nearest-rank; p50 is sample 3 of 5 and p95 is sample 5 of 5\",\n"
        "  \"thresholds\": {\"fourHeadingP95AtMostTwoHeadingMultiple\": 2.000,\"absoluteWallMsPerSolve\": 15000.000,"
        "\"recovery180ProbesPositive\": true,\"recovery180BudgetStopsZero\": true,\"syntheticLWH180Placement\": true,"
        "\"syntheticTwoHeadingLWHAndWLHProbes\": true,\"resultHashesStable\": true,\"counterMapsReconcile\": true},\n"
        "  \"fixtures\": [\n    {\"fixture\":{\"id\":\"synthetic_square_frame_heading_gate\",";
    // The head is compared byte for byte, so spacing, key order and the three-decimal thresholds
    // are all part of the expected format.
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail = "]}\n  ],\n  \"passed\": true,\n  \"stoppedAfterGateFailure\": false\n}\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The separator between two fixtures: a comma and a line break after the first one closes.
    EXPECT_NE(text.find("]},\n    {\"fixture\":{\"id\":\"staircase_l_recovery\","), std::string::npos);

    EXPECT_NE(text.find("\"heightMm\":400.000,\"weightKg\":100.000,\"quantity\":1}"), std::string::npos);
    EXPECT_NE(text.find("\"moldToMoldClearance\":{\"minMm\":300.000,\"targetMm\":300.000}"), std::string::npos);
    EXPECT_NE(text.find("\"spiderDiameterMm\":5000.000,\"rotationEnvelopeDiameterMm\":5000.000,"), std::string::npos);
    // Headings missing from the map are written as 0, so all four keys are there for a two-heading
    // run as well.
    EXPECT_NE(text.find("\"probesByHeading\":{\"LWH\":12603,\"WLH\":6357,\"LWH180\":0,\"WLH270\":0}"),
              std::string::npos);
    EXPECT_NE(text.find("{\"moldIndex\":0,\"mode\":\"exact\",\"angleMilliDeg\":0,\"upper\":true,\"xMm\":0.000,"
                        "\"zMm\":0.000}"),
              std::string::npos);
    // Only the first sample of a table is expected as cold; the second is already warm.
    EXPECT_NE(text.find("{\"sample\":1,\"phase\":\"cold\",\"wallMs\":0.000,"), std::string::npos);
    EXPECT_NE(text.find("{\"sample\":2,\"phase\":\"warm\",\"wallMs\":123456789.000,"), std::string::npos);
    // No exponent anywhere, and every number with a point has exactly three decimals.
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9][eE][-+]?[0-9]")));
    // Matches a point followed by fewer than three digits and then something else, or by four
    // digits. Text such as 2.0x would match too, so the document must not contain any.
    EXPECT_FALSE(std::regex_search(text, std::regex("[0-9]\\.[0-9]{0,2}[^0-9]|[0-9]\\.[0-9]{4}")));

    const nlohmann::json document = nlohmann::json::parse(text);
    EXPECT_EQ(document["fixtures"].size(), 2u);
    // Read back from the text, so this is the rounded ratio and not the full quotient.
    EXPECT_EQ(document["fixtures"][1]["gates"]["fourHeadingToTwoHeadingP95Ratio"].get<double>(), 0.024);
}

TEST(Q4PerformanceDocument, OptionsAreWrittenAfterTheSearchDefaults) {
    TqLayoutOptions options;  // the budget is not stated: the search defaults raise it
    options.ruleProfile.moldToMoldClearanceMinUm = 400000;
    // A target below the minimum, even a negative one, is written as the minimum: both values come
    // out as 400 mm.
    options.ruleProfile.moldToMoldClearanceTargetUm = -5;
    options.searchProfile.mode = TqSearchMode::deep;
    std::wstring text;
    {
        const zarntest::TqCapturedWideStream out(std::wcout);
        oPrintQ4PerformanceOptions(options);
        text = out.gText();
    }
    const nlohmann::json json = nlohmann::json::parse(gUtf8FromWide(text));
    // The expected budget comes from the same defaults function, so the test follows a change of
    // the defaults and checks only that they are applied before writing.
    EXPECT_EQ(json["searchProfile"]["timeBudgetMs"].get<int>(),
              tqlayout::gOptionsWithSearchDefaults(options).searchProfile.timeBudgetMs);
    EXPECT_EQ(json["searchProfile"]["mode"], "deep");
    // Raising the budget through the defaults must not make it look like one the caller stated.
    EXPECT_EQ(json["searchProfile"]["qTimeBudgetMsExplicit"], false);
    EXPECT_EQ(json["ruleProfile"]["moldToMoldClearance"]["minMm"].get<double>(), 400.0);
    EXPECT_EQ(json["ruleProfile"]["moldToMoldClearance"]["targetMm"].get<double>(), 400.0);
    EXPECT_EQ(json["qCn"], true);
    // The options are written compactly on their own, without a single space.
    EXPECT_EQ(text.find(L' '), std::wstring::npos);
}

}  // namespace
}  // namespace q4_report_test
}  // namespace zarncli
