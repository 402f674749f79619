/*
 * Solves library cases, reopens their stored plans and checks the results, gathering error lines
 * and totals in one record. Control runs from the entry function through the folders to the single
 * case, with the tally and the error list passed along by reference. A reopened plan goes first
 * through the refusal check, whose answer decides whether the refusal is counted and whether the
 * negative control may run. Mismatches are collected and the walk goes on, while an exception ends
 * it and keeps what was gathered so far.
 */
#include "selfcheck/schedule/setup_counts/walked_setup_count_suite.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

namespace zarncli {
namespace {

// The two comparison totals count walks made, whether or not the counters agreed; a refusal is
// counted after it matched the case's expectation in full.
struct TqWalkedLibraryTally {
    std::int64_t generatedComparisons = 0;
    std::int64_t storedComparisons = 0;
    std::int64_t expectedStoredRefusals = 0;
    bool qNegativeControlRan = false;
};

// The expected reason altered: the check must catch it, and catch nothing else.
void oRunStoredRefusalNegativeControl(const TqCliScheduleCase& scheduleCase, const TzResult& load,
                                      TqCliErrorList& errors) {
    // A copy keeps the change away from the library case. The caller comes here after the refusal
    // matched, so the appended suffix is the one difference between expected and actual.
    TqCliScheduleCase altered = scheduleCase;
    altered.expect.rejected.reasonCode += L"_negative_control";
    // The mismatch provoked here belongs in a list of its own; in `errors` it would fail the
    // record.
    TqCliErrorList fresh;
    const bool qPassed = qExpectStoredRefusal(altered, load, fresh);
    oExpectBool(L"an altered expected refusal reason fails the walk's check", qPassed, false, errors);
    oExpectInt(L"the altered reason is the only refusal mismatch", static_cast<std::int64_t>(fresh.size()), 1, errors);
    // The size test comes first, so front() is not reached on an empty list.
    oExpectBool(L"the negative control reports the reason-code mismatch",
                fresh.size() == 1 && fresh.front().find(L"rejected.reasonCode") != std::wstring::npos, true, errors);
}

void oWalkLibraryCase(const TqCliScheduleCase& scheduleCase, TqWalkedLibraryTally& tally, TqCliErrorList& errors) {
    // A case whose problem the reader refused, as it expects, has nothing to solve.
    if (!scheduleCase.parseError.empty()) return;
    const std::wstring label = gCaseLabel(scheduleCase.name);
    const TzProblem& problem = scheduleCase.problem;
    {
        const TzResult solved = gSolveSchedule(problem, nullptr);
        // A solve without candidates is no error here; it simply leaves the generated total as it
        // was.
        if (!solved.factoryScheduleCands.empty()) {
            ++tally.generatedComparisons;
            oExpectWalkedSetupCounts(label + L" generated", solved.factoryScheduleCands.front(), errors);
        }
    }
    if (!scheduleCase.qStoredBasePlan) return;
    const TzResult load = gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog);
    // Runs for loaded plans too, so a plan that loads although a refusal was expected is reported
    // here and still walked below.
    const bool qRefusalAsExpected = qExpectStoredRefusal(scheduleCase, load, errors);
    if (!load.qStoredPlanRejected) {
        if (load.factoryScheduleCands.empty()) {
            errors.push_back(label + L": the stored plan loaded but carries no candidate");
            return;
        }
        ++tally.storedComparisons;
        oExpectWalkedSetupCounts(label + L" stored", load.factoryScheduleCands.front(), errors);
        return;
    }
    // A refusal that was unexpected, or differs in a field, already has its lines in `errors`; it
    // is not counted and cannot serve as the base of the negative control.
    if (!qRefusalAsExpected) return;
    ++tally.expectedStoredRefusals;
    if (tally.qNegativeControlRan) return;
    oRunStoredRefusalNegativeControl(scheduleCase, load, errors);
    // Set after the control returns, so an exception inside it leaves the flag false and the final
    // check reports that.
    tally.qNegativeControlRan = true;
}

void oWalkCaseLibrary(TqWalkedLibraryTally& tally, TqCliErrorList& errors) {
    const std::filesystem::path defaultFolder(gDefaultScheduleCasesPath());
    // The second folder is a sibling: a default of cases/main gives cases/room. A trailing
    // separator would break this, as parent_path() would then strip just the separator.
    for (const std::filesystem::path& folder : {defaultFolder, defaultFolder.parent_path() / L"room"}) {
        std::error_code error;
        // The error_code overload reports a missing path through the status type instead of
        // throwing, which lets the two failures below be treated differently.
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        // A missing folder costs one line and the next folder is still walked; a path of another
        // type throws and ends the whole walk.
        if (status.type() == std::filesystem::file_type::not_found) {
            errors.push_back(L"no case folder at " + folder.wstring());
            continue;
        }
        if (status.type() != std::filesystem::file_type::directory) {
            throw std::runtime_error("no case folder at " + gUtf8FromWide(folder.wstring()));
        }
        for (const TqCliScheduleCase& scheduleCase : gScheduleCasesFromPath(folder.wstring())) {
            oWalkLibraryCase(scheduleCase, tally, errors);
        }
    }
}

}  // namespace

bool qExpectStoredRefusal(const TqCliScheduleCase& scheduleCase, const TzResult& load, TqCliErrorList& errors) {
    // The list may already hold lines from earlier cases, so success is judged by growth, not by
    // emptiness.
    const std::size_t before = errors.size();
    const std::wstring prefix = gCaseLabel(scheduleCase.name) + L" stored ";
    const TqCliScheduleExpect& expect = scheduleCase.expect;
    oExpectBool(prefix + L"plan rejected", load.qStoredPlanRejected, expect.qRejected, errors);
    // Chosen by the expectation, not by the outcome: an unexpected refusal adds the one line
    // above, while a plan that loads against expectation is also compared field by field.
    if (expect.qRejected) {
        const TzStoredPlanRejection& actual = load.storedPlanRejection;
        const TzStoredPlanRejection& expected = expect.rejected;
        oExpectText(prefix + L"rejected.date", actual.date, expected.date, errors);
        oExpectText(prefix + L"rejected.machineId", actual.machineId, expected.machineId, errors);
        oExpectText(prefix + L"rejected.armId", actual.armId, expected.armId, errors);
        oExpectInt(prefix + L"rejected.cycleIndex", actual.cycleIndex, expected.cycleIndex, errors);
        oExpectText(prefix + L"rejected.reasonCode", actual.reasonCode, expected.reasonCode, errors);
    }
    return errors.size() == before;
}

std::vector<TqCliScheduleTestResult> gScheduleWalkedSetupCountTests() {
    TqCliScheduleTestResult result;
    result.caseName = L"K3-SC (b) walked count over the case library";
    // Declared outside the try block so that the totals reached before an exception still go into
    // the summary.
    TqWalkedLibraryTally tally;
    try {
        oWalkCaseLibrary(tally, result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(gWideFromUtf8(error.what()));
    }
    // Also fails when the library held no stored plan refused as expected, since the control then
    // had nothing to run on.
    oExpectBool(L"the stored-refusal negative control ran", tally.qNegativeControlRan, true, result.errors);
    result.shadowParity = L"K3-SC (b) walked count: generated comparisons " +
                          std::to_wstring(tally.generatedComparisons) + L"; stored comparisons " +
                          std::to_wstring(tally.storedComparisons) + L"; expected stored refusals " +
                          std::to_wstring(tally.expectedStoredRefusals);
    oFinishScheduleTestResult(result);
    return {result};
}

}  // namespace zarncli
