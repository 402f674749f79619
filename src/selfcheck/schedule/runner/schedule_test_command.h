#pragma once
// `schedule test [case.json|case-dir] [--json]`: the one place where the schedule case files and
// the schedule verification suites meet. Every case file is read first, then each case is run,
// then the suites of the table below, in its order; one report of all results follows, as text
// or as the document "zarn.scheduler.test.v1", and the exit status is the verdict (1 when any
// result failed, else 0). Cases and suites run one at a time on the calling thread; the timing
// lines they write to standard output come before the report.
//
// An exception that leaves reading a case file, a case run or a suite ends the command before
// the report. It leaves as a std::runtime_error whose text names its origin: the case file's name
// or the suite's function, ": " and the original text ("c.json: machine expectation must be an
// array", "c.json: could not open case file"). A path without case files throws the reader's
// "no schedule json case files found" unchanged. The text report writes a case name's control
// characters escaped, so that one result's verdict is one line.
#include <ostream>
#include <string_view>
#include <vector>

#include "devtools/schedule_cases.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// One verification suite of the command: the name of its function and the function.
struct TqCliScheduleSuite {
    std::wstring_view name;
    std::vector<TqCliScheduleTestResult> (*run)();
};

// The suites in report order; only the suites that stand are listed. See the .cpp for the
// place each suite still to come takes.
const std::vector<TqCliScheduleSuite>& gScheduleSuiteTable();

// Each case through gRunScheduleTest, in order.
std::vector<TqCliScheduleTestResult> gRunScheduleCases(const std::vector<TqCliScheduleCase>& cases);

// Every suite's list, whole and in table order.
std::vector<TqCliScheduleTestResult> gRunScheduleSuites(const std::vector<TqCliScheduleSuite>& suites);

// Pairs the runs of one suite without (`absent`) and with (`present`) shadow metadata, index by
// index: each error of present[i] joins absent[i]'s prefixed "shadow present: ", absent[i]
// passes only when both passed, keeps its title and reads shadowParity "paired: invariant
// assertions with metadata absent/present on every dated problem". The lists are meant to be of
// equal length; an absent result without a partner fails with "shadow pairing: no
// metadata-present result", and present results without a partner are appended under their own
// titles, their errors prefixed alike.
void oPairShadowResults(std::vector<TqCliScheduleTestResult>& absent,
                        const std::vector<TqCliScheduleTestResult>& present);

// The command over the given suites, writing the report to `stream`; answers the exit status.
int gRunScheduleTestCommand(int count, const wchar_t* const* words, const std::vector<TqCliScheduleSuite>& suites,
                            std::wostream& stream);

// The command as zarn-dev runs it: the suite table, the report on standard output. Scanning
// for the case path starts at the fourth word ("<program> schedule test ...").
int oRunScheduleTests(int count, const wchar_t* const* words);

}  // namespace zarncli
