// The schedule transfer suite, section by section and whole, in a copy of the case library: each
// section reads its "k1c2_transfer_" case files and reopens, solves or closes cycles over them.
#include <benchmark/benchmark.h>

#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_suite.h"
#include "suite_scenario_bench.h"

namespace {

// Times 21 transfer sections one by one and the suite as a whole, all reported in milliseconds.
// The sections are registered through a macro, and the suite comes after them, so in the default
// order it runs last. The suite run turns into an error when a record is not ok, yet finishes its
// iterations. Control starts in a main of its own, which hands the command line to the runner that
// works in the library copy.
void BM_TransferSuite(benchmark::State& state) {
    TqBenchQuietWideOut quiet;
    for (auto _ : state) {
        const std::vector<zarncli::TqCliScheduleTestResult> records = zarncli::gScheduleTransferTests();
        for (const zarncli::TqCliScheduleTestResult& record : records)
            if (!record.ok) state.SkipWithError("a section of the suite failed");
        benchmark::DoNotOptimize(records.data());
    }
}

// The number has to be a string literal, since it is joined to the prefix by literal
// concatenation: "20-exchange" gives "TransferSection/20-exchange". The body is written without
// its namespace, which the macro puts in front. The expansion ends without a semicolon, so each
// use supplies one.
#define ZARN_TRANSFER_SECTION(number, body) \
    BENCHMARK(BM_SuiteScenario<zarncli::body>)->Name("TransferSection/" number)->Unit(benchmark::kMillisecond)

ZARN_TRANSFER_SECTION("01-crew-eligibility", oTransferTestCrewEligibility);
ZARN_TRANSFER_SECTION("02-ownership-event", oTransferTestOwnershipEvent);
ZARN_TRANSFER_SECTION("03-assumption-issues", oTransferTestAssumptionIssues);
ZARN_TRANSFER_SECTION("04-no-derived-crew-decision", oTransferTestNoDerivedCrewDecision);
ZARN_TRANSFER_SECTION("05-persisted-crew-releases", oTransferTestPersistedCrewReleases);
ZARN_TRANSFER_SECTION("06-declared-owner", oTransferTestDeclaredOwner);
ZARN_TRANSFER_SECTION("07-carried-owner", oTransferTestCarriedOwner);
ZARN_TRANSFER_SECTION("08-crew-before-stop", oTransferTestCrewBeforeStop);
ZARN_TRANSFER_SECTION("09-multi-copy-frontier", oTransferTestMultiCopyFrontier);
ZARN_TRANSFER_SECTION("10-frontier-fixpoint", oTransferTestFrontierFixpoint);
ZARN_TRANSFER_SECTION("11-changed-trial", oTransferTestChangedTrial);
ZARN_TRANSFER_SECTION("12-reused-copy", oTransferTestReusedCopy);
ZARN_TRANSFER_SECTION("13-window-rollback", oTransferTestWindowRollback);
ZARN_TRANSFER_SECTION("14-late-cycles", oTransferTestLateCycles);
ZARN_TRANSFER_SECTION("15-protected-day", oTransferTestProtectedDay);
ZARN_TRANSFER_SECTION("16-regression-attribution", oTransferTestRegressionAttribution);
ZARN_TRANSFER_SECTION("17-surviving-replay", oTransferTestSurvivingReplay);
ZARN_TRANSFER_SECTION("18-predecessor-admissions", oTransferTestPredecessorAdmissions);
ZARN_TRANSFER_SECTION("19-stopped-day", oTransferTestStoppedDay);
ZARN_TRANSFER_SECTION("20-exchange", oTransferTestExchange);
ZARN_TRANSFER_SECTION("21-transfer-defaults", oTransferTestTransferDefaults);
BENCHMARK(BM_TransferSuite)->Name("TransferSuite/all")->Unit(benchmark::kMillisecond);

}  // namespace

// Takes the place of BENCHMARK_MAIN, which would run the benchmarks without the library copy. The
// runner's result becomes the exit code of the process.
int main(int argc, char** argv) { return gRunBenchmarksInCaseLibraryCopy(argc, argv); }
