/*
 * Sends one fixed block of usage text to the wide standard output, with no state and no input. The
 * lines are a literal and are not built from the host's command table, so a command added to or
 * renamed in that table changes nothing here until the text is edited too.
 */
#include "devtools/cli_help.h"

#include <iostream>

namespace zarncli {

// The program is named as the packaged desktop build names it; tools that compare the text
// expect these lines exactly.
void oPrintHelp() {
    // Adjacent literals join into one string, so each line needs its own \n. Nothing is flushed
    // here: gZarnDevMain flushes std::wcout and checks it after the command ends, so a failed
    // write still turns the exit status into an error.
    std::wcout << L"ZarnCli\n"
                  L"  ZarnCli.exe serve\n"
                  L"  ZarnCli.exe --version [--json]\n"
                  L"  ZarnCli.exe layout sample [--json] [--out result.json]\n"
                  L"  ZarnCli.exe layout solve <case.json> [--json] [--out result.json]\n"
                  L"  ZarnCli.exe layout check <case.json> [--json] [--out result.json]\n"
                  L"  ZarnCli.exe layout fixed-check <case.json> <layout-result.json> [--json] [--out result.json]\n"
                  L"  ZarnCli.exe layout batch-check <cases.json|case-dir> [--json] [--out results.json]\n"
                  L"  ZarnCli.exe layout test [case.json|case-dir] [--json]\n"
                  L"  ZarnCli.exe layout bench [repeat] [case.json|case-dir]\n"
                  L"  ZarnCli.exe layout q4-perf --json\n"
                  L"  ZarnCli.exe layoutfile probe <masterdata.xlsx> <out.xlsx> [--unit mm|in]\n"
                  L"  ZarnCli.exe masterdata probe <workbook.xlsx> [--json]\n"
                  L"  ZarnCli.exe geometry validate <asset.zarngeom> [--json]\n"
                  L"  ZarnCli.exe schedule solve <problem.json> [--json] [--out result.json]\n"
                  L"  ZarnCli.exe schedule check <check.json> [--json] [--out result.json]\n"
                  L"  ZarnCli.exe schedule test [case.json|case-dir] [--json]\n"
                  L"\n"
                  L"Layout output accepts --unit mm|in; canonical *Mm JSON fields always remain millimetres.\n";
}

}  // namespace zarncli
