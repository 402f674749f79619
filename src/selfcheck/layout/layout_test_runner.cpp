/*
 * Runs the built-in suites and the layout case files as one list of results, prints it as text or
 * JSON and turns it into an exit status. Each case file is solved by the layout solver and
 * compared with the values it states. The results are printed in the order they were added, with
 * the cases between the built-in tests and the memo suite. Both printers and the exit status count
 * passes with the same helper, so they agree on the totals.
 */
#include "selfcheck/layout/layout_test_runner.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "devtools/expect_checks.h"
#include "factory/factory.h"
#include "foundation/json_write.h"
#include "layout/entry/layout_solver.h"
#include "selfcheck/geometry/geometry_contract.h"
#include "selfcheck/geometry/length_suites.h"
#include "selfcheck/layout/balance_candidate_pair_test.h"
#include "selfcheck/layout/balance_translation_test.h"
#include "selfcheck/layout/memo_contract_suite.h"
#include "selfcheck/layout/native_balance_exchange_tests.h"
#include "selfcheck/layout/orientation_wire_suite.h"
#include "selfcheck/layout/round_tests.h"
#include "selfcheck/layout/user_edit_contract_suite.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

// Takes the second list by value and moves its entries out, so the strings of a suite's returned
// list are not copied.
void oAppend(std::vector<TqCliLayoutTestResult>& results, std::vector<TqCliLayoutTestResult> more) {
    results.insert(results.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

std::size_t gPassedCount(const std::vector<TqCliLayoutTestResult>& results) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const TqCliLayoutTestResult& r) { return r.qPassed; }));
}

// Compares only what the case states: each value has its own flag, and one without it is skipped,
// whatever the solver gave. Nothing returns early, so a case reports all its differences at once.
// The algorithm needs only to contain the expected text, and an empty expected text is not
// compared.
void oCompareWithExpect(const TqLayoutResult& result, const TqCliLayoutExpect& expect, TqCliErrorList& errors) {
    if (expect.qHasAlgorithmContains && !expect.algorithmContains.empty() &&
        result.algorithm.find(expect.algorithmContains) == std::wstring::npos) {
        errors.push_back(L"algorithm: expected to contain " + expect.algorithmContains + L", got " + result.algorithm);
    }
    if (expect.qHasResultCode) {
        // The result's code is turned into its key first, because the case holds the expected code
        // as text.
        oExpectText(L"resultCode", gLayoutResultCodeKey(result.resultCode), expect.resultCode, errors);
    }
    if (expect.qHasFeasible) oExpectBool(L"feasible", result.feasible, expect.feasible, errors);
    if (expect.qHasRequestedCount) {
        oExpectInt(L"requestedCount", result.requestedCount, expect.requestedCount, errors);
    }
    if (expect.qHasPlacedCount) oExpectInt(L"placedCount", result.placedCount, expect.placedCount, errors);
    if (expect.qHasUpperPlacedCount) {
        oExpectInt(L"upperPlacedCount", result.upperPlacedCount, expect.upperPlacedCount, errors);
    }
    if (expect.qHasLowerPlacedCount) {
        oExpectInt(L"lowerPlacedCount", result.lowerPlacedCount, expect.lowerPlacedCount, errors);
    }
    // An expectation given in inches is compared, and reported, in millimetres all the same.
    if (expect.qHasOffsetArmRiserHeight) {
        oExpectLengthMm(L"offsetArmRiserHeightMm", result.offsetArmRiserHeightUm, expect.offsetArmRiserHeightUm,
                        errors);
    }
    if (expect.qHasMinimumActual) {
        oExpectLengthMm(L"minimumActualMm", result.clearanceMetrics.minimumActual, expect.minimumActualUm, errors);
    }
    if (expect.qHasDiagnostics) oExpectDiagnostics(result.diagnostics, expect.diagnostics, errors);
}

}  // namespace

int oRunLayoutTests(int count, const wchar_t* const* words) {
    // The path is looked for from word 3 on, with the default case folder as the fallback.
    const std::wstring path = gCasePathArg(count, words, 3, gDefaultLayoutCasesPath());
    // Every case file is read before any suite runs: a case that cannot be read ends the run
    // before it costs anything, named, since the folder may hold dozens.
    const std::vector<TqCliLayoutCase> cases = gLayoutCasesFromPath(path, TqCaseFileFailure::Named);

    // One list for everything, so a failing suite does not stop the ones after it; the verdict is
    // formed at the end.
    std::vector<TqCliLayoutTestResult> results;
    oAppend(results, gLengthContractTests());
    oAppend(results, gLengthGuardTests());
    oAppend(results, gGeometryContractTests());
    oAppend(results, gOrientationWireContractTests());
    oAppend(results, gUserEditContractTests());
    results.push_back(gLayoutBalanceTranslationTest());
    results.push_back(gNativeBalanceExchangeTest());
    results.push_back(gNativeLargeBalanceExchangeTest());
    results.push_back(gNativeBalanceCandidatePairTest());
    results.push_back(gRoundMoldProposalTest());
    results.push_back(gRoundShapeProxyTest());
    for (const TqCliLayoutCase& layoutCase : cases) results.push_back(gRunLayoutTest(layoutCase));
    oAppend(results, gLayoutMemoContractTests());

    if (qJsonArg(count, words)) {
        oPrintLayoutTestJson(std::wcout, results);
    } else {
        oPrintLayoutTestText(std::wcout, results);
    }
    // One failed entry is enough for status 1: 39 passed out of 40 gives 1, 40 out of 40 gives 0.
    return gPassedCount(results) == results.size() ? 0 : 1;
}

TqCliLayoutTestResult gRunLayoutTest(const TqCliLayoutCase& layoutCase) {
    TqCliLayoutTestResult entry;
    entry.title = gCaseLabel(layoutCase.name);
    // A case without expectations cannot pass, but it is still solved and reported under its name.
    if (!layoutCase.expect.qHasExpect) entry.errors.push_back(L"missing expect object");
    // A solver is made for each case, while the factory behind it is shared by all of them.
    const TqLayoutSolver solver(theTqFactory);
    const TqLayoutResult result = solver.gSolve(layoutCase.request, &layoutCase.settings);
    oCompareWithExpect(result, layoutCase.expect, entry.errors);
    // Comes after the last error has been added, as this function does not set the verdict itself.
    oFinishLayoutTestResult(entry);
    return entry;
}

void oPrintLayoutTestText(std::wostream& stream, const std::vector<TqCliLayoutTestResult>& results) {
    for (const TqCliLayoutTestResult& entry : results) {
        // A case file's name may hold a line feed; the verdict stays one line all the same.
        stream << (entry.qPassed ? L"PASS " : L"FAIL ") << gOneLineText(entry.title) << L'\n';
        // A passed entry takes one line; only a failed one goes on to list its errors, indented
        // below it.
        if (entry.qPassed) continue;
        for (const std::wstring& error : entry.errors) stream << L"  " << error << L'\n';
    }
    // The passed count cannot exceed the list size, so the unsigned subtraction does not wrap
    // around.
    const std::size_t passed = gPassedCount(results);
    stream << L"layout test: " << passed << L" passed, " << results.size() - passed << L" failed\n";
}

void oPrintLayoutTestJson(std::wostream& stream, const std::vector<TqCliLayoutTestResult>& results) {
    // Has to come before the first number: under a locale with digit grouping, 1234 could be
    // written as 1,234, which is not a JSON number.
    oUseJsonLocale(stream);
    const std::size_t passed = gPassedCount(results);
    stream << L"{\n";
    stream << L"  \"schema\": " << gJsonQuote(kLayoutTestSchema) << L",\n";
    stream << L"  \"passed\": " << passed << L",\n";
    stream << L"  \"failed\": " << results.size() - passed << L",\n";
    stream << L"  \"cases\": [\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const TqCliLayoutTestResult& entry = results[i];
        stream << L"    {\"case\": " << gJsonQuote(entry.title) << L", \"ok\": " << (entry.qPassed ? L"true" : L"false")
               << L", \"errors\": [";
        for (std::size_t e = 0; e < entry.errors.size(); ++e) {
            // The separator goes before each error but the first, so no errors give an empty pair
            // of brackets and two give one comma.
            stream << (e == 0 ? L"" : L", ") << gJsonQuote(entry.errors[e]);
        }
        // Here the comma follows each entry but the last, since JSON allows none before the
        // closing bracket. Comparing i + 1 with the size avoids subtracting from an unsigned
        // value.
        stream << L"]}" << (i + 1 < results.size() ? L"," : L"") << L'\n';
    }
    stream << L"  ]\n";
    stream << L"}\n";
}

}  // namespace zarncli
