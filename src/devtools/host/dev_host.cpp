/*
 * Runs one developer command as a process: it widens the arguments, picks an operation by its
 * words and turns the outcome into an exit status. Help, version and serve are handled before a
 * table that maps an area and a command word to a function. Exceptions from a command become one
 * diagnostic line and the error status. Standard output is flushed and checked last, and a failure
 * there overrides the command's own status.
 */
#include "devtools/host/dev_host.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/cli_help.h"
#include "devtools/geometry_commands.h"
#include "devtools/layout_batch_check.h"
#include "devtools/layout_bench.h"
#include "devtools/layout_check.h"
#include "devtools/layout_fixed_check.h"
#include "devtools/layout_file_probe.h"
#include "devtools/layout_sample.h"
#include "devtools/masterdata_probe.h"
#include "devtools/q4_report.h"
#include "devtools/schedule_commands.h"
#include "foundation/utf8.h"
#include "selfcheck/layout/layout_test_runner.h"
#include "selfcheck/schedule/quantity/quantity_frame_replay.h"
#include "selfcheck/schedule/runner/schedule_test_command.h"
#include "service/host/console_entry.h"
#include "service/host/serve_host.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

using TqDevCommand = int (*)(int count, const wchar_t* const* words);

// Both words must match exactly. `run` receives the full word list, not a shortened one, so a
// command's own arguments start at index 3.
struct TqDevCommandRow {
    std::wstring_view area;
    std::wstring_view command;
    TqDevCommand run;
};

// Area and command words to operations; `layout solve` is the same solve as `layout check`.
constexpr TqDevCommandRow kDevCommands[] = {
    {L"layout", L"check", oRunLayoutCheck},
    {L"layout", L"solve", oRunLayoutCheck},
    {L"layout", L"sample", oRunLayoutSample},
    {L"layout", L"fixed-check", oRunLayoutFixedCheck},
    {L"layout", L"batch-check", oRunLayoutBatchCheck},
    {L"layout", L"bench", oRunLayoutBench},
    {L"layout", L"test", oRunLayoutTests},
    {L"layout", L"q4-perf", oRunLayoutQ4Performance},
    {L"masterdata", L"probe", oRunMasterdataProbe},
    {L"layoutfile", L"probe", oRunLayoutFileProbe},
    {L"geometry", L"validate", oRunGeometryValidate},
    {L"geometry", L"prepare-angle", oRunGeometryPrepareAngle},
    {L"schedule", L"solve", oRunScheduleSolve},
    {L"schedule", L"check", oRunScheduleCheck},
    {L"schedule", L"test", oRunScheduleTests},
    {L"schedule", L"record-frames", oRunScheduleRecordFrames},
};

// A missing or null word reads as empty text, so callers can compare it without testing the index
// first.
std::wstring_view gWord(int count, const wchar_t* const* words, int at) {
    return at < count && words[at] != nullptr ? std::wstring_view(words[at]) : std::wstring_view();
}

int gDispatch(int count, const wchar_t* const* words) {
    const std::wstring_view first = gWord(count, words, 1);
    if (count < 2 || first == L"help" || first == L"--help") {
        oPrintHelp();
        return 0;
    }
    // Serve is accepted only as the sole argument; with more words it falls through to the table
    // and ends as an unknown command.
    if (count == 2 && first == L"serve") return oRunServe();
    if (first == L"--version" || first == L"version") {
        oPrintVersion(count, words);
        return 0;
    }
    const std::wstring_view second = gWord(count, words, 2);
    for (const TqDevCommandRow& row : kDevCommands) {
        if (count >= 3 && row.area == first && row.command == second) return row.run(count, words);
    }
    // The help goes to standard output and the error line to standard error, so a script sees the
    // failure in the status and on the error stream.
    oPrintHelp();
    std::wstring named(first);
    if (count >= 3) named += L" " + std::wstring(second);
    oPrintDiagnosticLine(L"error: unknown command: " + named);
    return kDevStatusError;
}

// A failed standard output must never end as success: whatever the command answered, the
// bytes it wrote are flushed and checked here.
bool qFlushStandardOutput() {
    // The wide stream is flushed before the C stream so that what it passes on is included in
    // fflush. Both results are stored before they are combined, so fflush runs even when the wide
    // stream has already failed.
    std::wcout.flush();
    const bool qStreamOk = !std::wcout.fail();
    const bool qFlushed = std::fflush(stdout) == 0;
    return qStreamOk && qFlushed && std::ferror(stdout) == 0;
}

}  // namespace

// Lets no exception from a command out; a normal return passes the command's own status through
// unchanged.
int gRunDevCommand(int count, const wchar_t* const* words) {
    try {
        return gDispatch(count, words);
    } catch (const std::exception& error) {
        oPrintDiagnosticLine(L"error: " + gWideFromUtf8(error.what()));
    } catch (...) {
        oPrintDiagnosticLine(L"error: unknown exception");
    }
    return kDevStatusError;
}

int gZarnDevMain(int argc, char** argv) {
    oStartConsoleProcess();
    // Starts as an error, so an exception before the command runs, such as one from the argument
    // conversion, cannot end as success.
    int status = kDevStatusError;
    try {
        const std::vector<std::wstring> words = gWideArgumentWords(argc, argv);
        // The pointers refer to the strings in `words`, which must stay alive and unchanged until
        // the command returns.
        const std::vector<const wchar_t*> pointers = gWordPointers(words);
        oInstallUserLocale();
        status = gRunDevCommand(static_cast<int>(words.size()), pointers.data());
    } catch (const std::exception& error) {
        oPrintDiagnosticLine(L"error: " + gWideFromUtf8(error.what()));
    }
    if (!qFlushStandardOutput()) {
        oPrintDiagnosticLine(L"error: could not write standard output");
        status = kDevStatusError;
    }
    oWriteExitMemoReport();
    return status;
}

}  // namespace zarncli
