#pragma once
// `layout test [case.json|case-dir] [--json]`: the one entry to the layout verification suites.
// It reads the layout case files first, runs the built-in suites in their fixed order, checks
// every case file's expectations as one more entry each, and reports every entry as text or as
// the document "zarn.layout.test.v1" on standard output. The exit status is the verdict: 0
// when every entry passed, 1 when one failed. A case file that cannot be opened, parsed or read
// as a case ends the run before any suite, as a std::runtime_error whose text is the file's name,
// ": " and the reader's message ("b.json: invalid JSON literal"); a path without case files throws
// the reader's "no json case files found" unchanged. An exception that leaves a suite or a solve
// ends the run before the report. Either passes to the caller.
#include <ostream>
#include <vector>

#include "devtools/layout_cases.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// The command: the case path is the first word from 3 on that is neither "--json" nor "--out"
// with its value, else the default case folder cli/cases sought upward.
int oRunLayoutTests(int count, const wchar_t* const* words);

// Solves one case file's request over the process-wide factory and compares every expectation
// it states; a case without an expect object fails with "missing expect object" first.
TqCliLayoutTestResult gRunLayoutTest(const TqCliLayoutCase& layoutCase);

// "PASS <title>" or "FAIL <title>" and its failure texts indented by two blanks, then the
// closing count line. The title has its control characters escaped (gOneLineText), so that a
// case file's name holding a line feed cannot make a line of its own.
void oPrintLayoutTestText(std::wostream& stream, const std::vector<TqCliLayoutTestResult>& results);
// The report document, one entry per line; the stream is switched to the classic locale.
void oPrintLayoutTestJson(std::wostream& stream, const std::vector<TqCliLayoutTestResult>& results);

}  // namespace zarncli
