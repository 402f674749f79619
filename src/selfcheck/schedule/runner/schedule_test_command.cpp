/*
 * Carries out the command from case path to exit status: it reads every case, runs the cases and
 * then the suites, gathers their results in one list, prints that list and derives the status from
 * it. A failed check travels as a result with ok false; an exception instead is named after its
 * case or suite and leaves the command, which drops the results gathered so far. The suites come
 * in as a parameter, so the table is bound only in oRunScheduleTests. The pairing function works
 * on finished results and therefore sets ok itself.
 */
#include "selfcheck/schedule/runner/schedule_test_command.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "devtools/expect_checks.h"
#include "devtools/layout_cases.h"
#include "selfcheck/schedule/copy_removal/copy_removal_suite.h"
#include "selfcheck/schedule/copy_removal/run_layout_suite.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"
#include "selfcheck/schedule/exposure/exposure_suite.h"
#include "selfcheck/schedule/facts/plan_facts_suite.h"
#include "selfcheck/schedule/machines/machine_checkpoint_suite.h"
#include "selfcheck/schedule/machines/machine_hand_suite.h"
#include "selfcheck/schedule/oracle/oracle_suite.h"
#include "selfcheck/schedule/preview/preview_suite.h"
#include "selfcheck/schedule/quantity/quantity_account_suite.h"
#include "selfcheck/schedule/quantity/quantity_checkpoint_suite.h"
#include "selfcheck/schedule/quantity/yield_account_suite.h"
#include "selfcheck/schedule/quantity/yield_checkpoint_suite.h"
#include "selfcheck/schedule/runner/schedule_case_run.h"
#include "selfcheck/schedule/setup_counts/netting_residual_suite.h"
#include "selfcheck/schedule/setup_counts/setup_boundary_witness_suite.h"
#include "selfcheck/schedule/setup_counts/setup_count_unit_suite.h"
#include "selfcheck/schedule/setup_counts/walked_setup_count_suite.h"
#include "selfcheck/schedule/sharing/hybrid_suite.h"
#include "selfcheck/schedule/sharing/sharing_suite.h"
#include "selfcheck/schedule/start_by/start_by_question_suite.h"
#include "selfcheck/schedule/start_by/start_by_suite.h"
#include "selfcheck/schedule/timeline/timeline_suite.h"
#include "selfcheck/schedule/timing/timing_suite.h"
#include "selfcheck/schedule/transfer/transfer_suite.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

// The second list is taken by value so that a caller's temporary is moved in, and its elements are
// then moved on instead of copying every text.
void oAppendScheduleResults(std::vector<TqCliScheduleTestResult>& results, std::vector<TqCliScheduleTestResult> more) {
    results.insert(results.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

// The suites in report order. A suite that lands adds its row here, at its place in this order
// (the names are the suites' functions):
//   gScheduleEditInvariantTests (the edit-invariant suite run without and with shadow metadata,
//   its two lists joined by oPairShadowResults; its row names the function that does both),
//   gScheduleTimingTests, gScheduleTimelineTests, gSchedulePreviewTests, gScheduleOracleTests,
//   gScheduleTransferTests, gScheduleExposureTests, gScheduleSharingTests, gScheduleHybridTests,
//   gScheduleMachineHandTests, gScheduleMachineCheckpointTests, gScheduleQuantityCheckpointTests,
//   gScheduleYieldCheckpointTests, gScheduleYieldAccountTests, gScheduleQuantityAccountTests,
//   gScheduleStartByTests, gScheduleStartByQuestionTests, gScheduleSetupCountUnitTests,
//   gScheduleSetupBoundaryWitnessTests, gScheduleWalkedSetupCountTests,
//   gScheduleNettingResidualTests, gSchedulePlanFollowsFactsTests, gScheduleRunLayoutTests,
//   gScheduleCopyRemovalTests.
// The same landing adds the suite's titles to the list that schedule_test_titles prints and one
// to zarn_schedule_test_builtin_entries per title (tests/whole/CMakeLists.txt).
const std::vector<TqCliScheduleSuite>& gScheduleSuiteTable() {
    // Built on the first call and kept until the program ends, which is what lets callers hold the
    // returned reference. The names are views, so a row needs a text that lives as long, such as a
    // literal.
    static const std::vector<TqCliScheduleSuite> table = {
        {L"gScheduleEditInvariantTests", gScheduleEditInvariantShadowPairs},
        {L"gScheduleTimingTests", gScheduleTimingTests},
        {L"gScheduleTimelineTests", gScheduleTimelineTests},
        {L"gSchedulePreviewTests", gSchedulePreviewTests},
        {L"gScheduleOracleTests", gScheduleOracleTests},
        {L"gScheduleTransferTests", gScheduleTransferTests},
        {L"gScheduleExposureTests", gScheduleExposureTests},
        {L"gScheduleSharingTests", gScheduleSharingTests},
        {L"gScheduleHybridTests", gScheduleHybridTests},
        {L"gScheduleMachineHandTests", gScheduleMachineHandTests},
        {L"gScheduleMachineCheckpointTests", gScheduleMachineCheckpointTests},
        {L"gScheduleQuantityCheckpointTests", gScheduleQuantityCheckpointTests},
        {L"gScheduleYieldCheckpointTests", gScheduleYieldCheckpointTests},
        {L"gScheduleYieldAccountTests", gScheduleYieldAccountTests},
        {L"gScheduleQuantityAccountTests", gScheduleQuantityAccountTests},
        {L"gScheduleStartByTests", gScheduleStartByTests},
        {L"gScheduleStartByQuestionTests", gScheduleStartByQuestionTests},
        {L"gScheduleSetupCountUnitTests", gScheduleSetupCountUnitTests},
        {L"gScheduleSetupBoundaryWitnessTests", gScheduleSetupBoundaryWitnessTests},
        {L"gScheduleWalkedSetupCountTests", gScheduleWalkedSetupCountTests},
        {L"gScheduleNettingResidualTests", gScheduleNettingResidualTests},
        {L"gSchedulePlanFollowsFactsTests", gSchedulePlanFollowsFactsTests},
        {L"gScheduleRunLayoutTests", gScheduleRunLayoutTests},
        {L"gScheduleCopyRemovalTests", gScheduleCopyRemovalTests},
    };
    return table;
}

std::vector<TqCliScheduleTestResult> gRunScheduleCases(const std::vector<TqCliScheduleCase>& cases) {
    std::vector<TqCliScheduleTestResult> results;
    results.reserve(cases.size());
    for (const TqCliScheduleCase& scheduleCase : cases) {
        // A mismatch is already a text in the returned result and does not come this way; what is
        // caught is an exception from the run itself. If the third of five cases throws, the
        // results of the first two are lost with the local list and the last two do not run.
        try {
            results.push_back(gRunScheduleTest(scheduleCase));
        } catch (const std::exception& error) {
            oThrowNamedFailure(gCaseLabel(scheduleCase.name), error);
        }
    }
    return results;
}

std::vector<TqCliScheduleTestResult> gRunScheduleSuites(const std::vector<TqCliScheduleSuite>& suites) {
    std::vector<TqCliScheduleTestResult> results;
    for (const TqCliScheduleSuite& suite : suites) {
        try {
            // A suite may give back several results or none; its list goes in whole, so the report
            // keeps table order and, within a suite, the suite's own order.
            oAppendScheduleResults(results, suite.run());
        } catch (const std::exception& error) {
            oThrowNamedFailure(suite.name, error);
        }
    }
    return results;
}

void oPairShadowResults(std::vector<TqCliScheduleTestResult>& absent,
                        const std::vector<TqCliScheduleTestResult>& present) {
    for (std::size_t i = 0; i < absent.size(); ++i) {
        TqCliScheduleTestResult& result = absent[i];
        // These results already carry a verdict, and appending an error does not change ok, so it
        // is cleared by hand. The continue keeps present[i] from being read past its end and
        // leaves shadowParity as it was.
        if (i >= present.size()) {
            result.errors.push_back(L"shadow pairing: no metadata-present result");
            result.ok = false;
            continue;
        }
        // With errors {a} in absent[i] and {b} in present[i], the joined list reads a, then
        // "shadow present: b".
        for (const std::wstring& error : present[i].errors) result.errors.push_back(L"shadow present: " + error);
        result.ok = result.ok && present[i].ok;
        result.shadowParity = L"paired: invariant assertions with metadata absent/present on every dated problem";
    }
    // The start index is read once, before absent grows. With 2 absent and 4 present results, i
    // takes 2 and 3, and absent ends with 4 entries. Each extra keeps its own verdict and parity
    // texts.
    for (std::size_t i = absent.size(); i < present.size(); ++i) {
        // A copy, because present is const and the prefixes are written into the texts.
        TqCliScheduleTestResult extra = present[i];
        for (std::wstring& error : extra.errors) error.insert(0, L"shadow present: ");
        absent.push_back(std::move(extra));
    }
}

int gRunScheduleTestCommand(int count, const wchar_t* const* words, const std::vector<TqCliScheduleSuite>& suites,
                            std::wostream& stream) {
    const std::wstring path = gCasePathArg(count, words, 3, gDefaultScheduleCasesPath());
    // Every case file is read before anything runs: a file that cannot be read ends the run
    // before it costs anything.
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(path, TqCaseFileFailure::Named);
    // Cases go first and suites are appended, which is the order of the report. Nothing is written
    // to stream until both are done, so an exception from a run leaves no partial report there.
    std::vector<TqCliScheduleTestResult> results = gRunScheduleCases(cases);
    oAppendScheduleResults(results, gRunScheduleSuites(suites));
    if (qJsonArg(count, words)) {
        oPrintScheduleTestJson(stream, results);
    } else {
        oPrintScheduleTestText(stream, results);
    }
    // The status rests on ok alone, whichever report was printed: one failed result or twenty both
    // give 1. all_of is true on an empty list, so a run without results would answer 0.
    const bool qAllPassed =
        std::all_of(results.begin(), results.end(), [](const TqCliScheduleTestResult& r) { return r.ok; });
    return qAllPassed ? 0 : 1;
}

int oRunScheduleTests(int count, const wchar_t* const* words) {
    // The report goes to the same stream as the runs' timing lines, so with --json other text may
    // precede the document.
    return gRunScheduleTestCommand(count, words, gScheduleSuiteTable(), std::wcout);
}

}  // namespace zarncli
