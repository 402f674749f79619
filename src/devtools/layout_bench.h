#pragma once
// `layout bench [repeat] [case.json|case-dir]`: solves each case a number of times with one
// solver and prints the elapsed time, the time per solve and a summary of the last result.
// Every solve is an ordinary one, the layout memo included, so with the memo on the repetitions
// after the first are memo hits: time the solver itself with ZARN_LAYOUT_MEMO_BYTES=0.
#include <string_view>
#include <vector>

#include "devtools/layout_cases.h"

namespace zarncli {

inline constexpr int kBenchDefaultRepeat = 1000;
inline constexpr std::wstring_view kBuiltInSampleCaseName = L"<built-in sample>";

// The cases the words name and their repeat count: word 3 is the count when it is a whole
// number (raised to at least 1; 1000 without one), and the case word follows it. No case word,
// or "--json", gives the built-in sample; any other word is read as a case file or folder.
std::vector<TqCliLayoutCase> gBenchCases(int count, const wchar_t* const* words, int& repeat);

// The built-in sample as a case, in the process-wide factory, with default settings.
TqCliLayoutCase gSampleBenchCase();

// Solves the case `repeat` times (at least 1) and writes its lines on standard output; the
// "case: " line only with `qPrintName`. The time excludes making the solver.
void oRunBenchCase(const TqCliLayoutCase& layoutCase, int repeat, bool qPrintName);

// The command: every case in order with the same count, named when there is more than one.
// Answers 0.
int oRunLayoutBench(int count, const wchar_t* const* words);

}  // namespace zarncli
