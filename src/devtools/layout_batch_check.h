#pragma once
// `layout batch-check <cases.json|case-dir>`: solves many layout cases in one run and reports,
// for each, its label, whether it is feasible and its layout result, with a count of the
// feasible ones; as text, or as the document "zarn.layout.batch-result.v3" on standard output
// or in a file. The cases come from a batch file (a "cases" array under the schema
// "zarn.layout.batch-check.v3"), from one layout case file, or from a folder of case files.
// Expectations the cases carry are read but not checked here.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/layout_cases.h"
#include "factory/layout_result.h"
#include "foundation/length_text.h"

namespace zarncli {

struct TqCliLayoutCheckResult {
    std::wstring label;
    TqLayoutResult result;
};

// The command; answers 0 whenever it finishes, whatever the cases gave.
int oRunLayoutBatchCheck(int count, const wchar_t* const* words);

// A folder gives its case files; anything else is read as a batch file.
std::vector<TqCliLayoutCase> gLayoutBatchCasesFromPath(const std::wstring& path);

// The batch form when the first "cases" member holds an array (its schema checked, one case
// per object, all read into one cleared factory; none throws "batch-check file has no cases");
// otherwise the whole text is one case named by the path.
std::vector<TqCliLayoutCase> gLayoutBatchCasesFromJsonText(std::string_view text, const std::wstring& path);

// The first string of "id", "case" or "name" in the case's text; else the batch file's name,
// "#" and the position counted from 1.
std::wstring gBatchCaseLabel(std::string_view caseText, std::size_t position, const std::wstring& path);

// Each case solved in order over the process-wide factory, labelled by the last element of
// its name.
std::vector<TqCliLayoutCheckResult> gLayoutCheckResults(const std::vector<TqCliLayoutCase>& cases);

int gFeasibleCount(const std::vector<TqCliLayoutCheckResult>& results);

// The output rule of the layout commands over the two forms below.
void oEmitLayoutBatchResults(const std::vector<TqCliLayoutCheckResult>& results, int count,
                             const wchar_t* const* words);

// The report document; the stream is switched to the classic locale first.
void oPrintLayoutBatchJson(std::wostream& stream, const std::vector<TqCliLayoutCheckResult>& results,
                           TqLengthUnit unit);
// The count line, then for each result an empty line, "case: <label>" and its text form.
void oPrintLayoutBatchText(std::wostream& stream, const std::vector<TqCliLayoutCheckResult>& results,
                           TqLengthUnit unit);

}  // namespace zarncli
