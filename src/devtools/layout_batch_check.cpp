/*
 * Loads layout cases from a path, solves them in order and writes one report over the results. The
 * command turns its words into a path, the path into cases, the cases into labelled results, and
 * those into JSON or text. Reading clears the process-wide factory once and then fills it; the
 * requests refer to that factory, so solving has to finish before the next clear. An infeasible
 * case lowers the feasible count but leaves the exit status at 0.
 */
#include "devtools/layout_batch_check.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "devtools/expect_checks.h"
#include "devtools/layout_check.h"
#include "factory/case_factory.h"
#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/layout_result_writer.h"
#include "foundation/json_scanners.h"
#include "foundation/json_write.h"
#include "foundation/utf8.h"
#include "layout/entry/layout_solver.h"
#include "service/host/version_document.h"

namespace zarncli {

int oRunLayoutBatchCheck(int count, const wchar_t* const* words) {
    const std::wstring path = gRequiredPathArg(count, words, 3, L"<cases.json|case-dir>");
    // Comes before any reading or solving, while the input is still as the user left it.
    oRefuseOutputOverInputs(gOutPathArg(count, words), {path});
    const std::vector<TqCliLayoutCase> cases = gLayoutBatchCasesFromPath(path);
    oEmitLayoutBatchResults(gLayoutCheckResults(cases), count, words);
    return 0;
}

std::vector<TqCliLayoutCase> gLayoutBatchCasesFromPath(const std::wstring& path) {
    std::error_code error;
    // With the error code form a path that cannot be examined counts as no folder, so it goes on
    // to the file read below.
    if (std::filesystem::is_directory(std::filesystem::path(gUtf8FromWide(path)), error)) {
        return gLayoutCasesFromPath(path);
    }
    return gLayoutBatchCasesFromJsonText(gReadFileUtf8(path), path);
}

std::vector<TqCliLayoutCase> gLayoutBatchCasesFromJsonText(std::string_view text, const std::wstring& path) {
    const std::string casesText = gJsonScopeText(text, "cases", '[', ']', false);
    // One clear serves the whole batch. Clearing per case inside the loop would drop what the
    // requests read earlier refer to.
    theTqFactory.oClear();
    if (casesText.empty()) return {gLayoutCaseFromJsonText(text, path)};

    oRequireLayoutSchema(text, "batch-check");
    std::vector<TqCliLayoutCase> cases;
    const std::vector<std::string> caseTexts = gJsonObjectTexts(casesText);
    for (std::size_t i = 0; i < caseTexts.size(); ++i) {
        cases.push_back(gLayoutCaseFromJsonText(caseTexts[i], gBatchCaseLabel(caseTexts[i], i, path)));
    }
    if (cases.empty()) throw std::runtime_error("batch-check file has no cases");
    return cases;
}

std::wstring gBatchCaseLabel(std::string_view caseText, std::size_t position, const std::wstring& path) {
    for (const std::string_view key : {"id", "case", "name"}) {
        const std::uint64_t offset = gJsonValueOffset(caseText, key);
        std::wstring label;
        // The bounds test must come first, since a missing key gives an offset past the text. A
        // value that is not a string is passed over: {"id": 7, "name": "A"} is labelled A.
        if (offset < caseText.size() && caseText[offset] == '"' && qJsonStringAt(caseText, offset, label)) return label;
    }
    return gCaseLabel(path) + L"#" + std::to_wstring(position + 1);
}

std::vector<TqCliLayoutCheckResult> gLayoutCheckResults(const std::vector<TqCliLayoutCase>& cases) {
    std::vector<TqCliLayoutCheckResult> results;
    results.reserve(cases.size());
    for (const TqCliLayoutCase& layoutCase : cases) {
        // Each case gets its own solver, while the factory filled by the reading step is shared by
        // them.
        const TqLayoutSolver solver(theTqFactory);
        results.push_back({gCaseLabel(layoutCase.name), solver.gSolve(layoutCase.request, &layoutCase.settings)});
    }
    return results;
}

int gFeasibleCount(const std::vector<TqCliLayoutCheckResult>& results) {
    int feasible = 0;
    for (const TqCliLayoutCheckResult& result : results) feasible += result.result.feasible ? 1 : 0;
    return feasible;
}

void oEmitLayoutBatchResults(const std::vector<TqCliLayoutCheckResult>& results, int count,
                             const wchar_t* const* words) {
    // Both forms have the same type, so the compiler would not notice a swap: JSON goes first,
    // text second.
    oEmitLayoutOutput(
        count, words, [&](std::wostream& stream, TqLengthUnit unit) { oPrintLayoutBatchJson(stream, results, unit); },
        [&](std::wostream& stream, TqLengthUnit unit) { oPrintLayoutBatchText(stream, results, unit); });
}

void oPrintLayoutBatchJson(std::wostream& stream, const std::vector<TqCliLayoutCheckResult>& results,
                           TqLengthUnit unit) {
    // A locale with digit grouping could write a count of 1200 as 1,200, which is not a JSON
    // number.
    oUseJsonLocale(stream);
    stream << L"{\n";
    stream << L"  \"schema\": " << gJsonQuote(kLayoutBatchResultSchema) << L",\n";
    stream << L"  \"count\": " << results.size() << L",\n";
    stream << L"  \"feasibleCount\": " << gFeasibleCount(results) << L",\n";
    stream << L"  \"results\": [\n";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const TqCliLayoutCheckResult& entry = results[i];
        stream << L"    {\"case\": " << gJsonQuote(entry.label) << L", \"ok\": "
               << (entry.result.feasible ? L"true" : L"false") << L", \"result\": ";
        oPrintJsonResult(stream, entry.result, unit);
        // Every entry but the last gets a comma: of three results, those at 0 and 1 do and the one
        // at 2 does not.
        stream << L"    }" << (i + 1 < results.size() ? L"," : L"") << L'\n';
    }
    stream << L"  ]\n";
    stream << L"}\n";
}

void oPrintLayoutBatchText(std::wostream& stream, const std::vector<TqCliLayoutCheckResult>& results,
                           TqLengthUnit unit) {
    stream << L"layout batch-check: " << gFeasibleCount(results) << L'/' << results.size() << L" feasible\n";
    for (const TqCliLayoutCheckResult& entry : results) {
        stream << L"\ncase: " << entry.label << L'\n';
        oPrintTextResult(stream, entry.result, unit);
    }
}

}  // namespace zarncli
