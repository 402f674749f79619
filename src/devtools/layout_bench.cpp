/*
 * Times repeated solves of layout cases and prints the figures on standard output. The words are
 * first turned into cases and one shared repeat count; then each case is solved that many times in
 * a row and reported before the next begins. The cases live in the process-wide factory, which
 * must stay as the reading left it until the last solve.
 */
#include "devtools/layout_bench.h"

#include <chrono>
#include <iomanip>
#include <iostream>
#include <stdexcept>

#include "devtools/cli_args.h"
#include "devtools/layout_sample.h"
#include "factory/factory.h"
#include "layout/entry/layout_solver.h"

namespace zarncli {

std::vector<TqCliLayoutCase> gBenchCases(int count, const wchar_t* const* words, int& repeat) {
    repeat = kBenchDefaultRepeat;
    if (count < 4) return {gSampleBenchCase()};
    std::wstring_view caseWord = words[3] != nullptr ? words[3] : L"";
    if (qTryParseInt(caseWord, repeat)) {
        // Here `layout bench 50` has count 4, so 50 is the repeat count and no case word follows;
        // with a fifth word, that one names the case.
        if (count == 4) return {gSampleBenchCase()};
        caseWord = words[4] != nullptr ? words[4] : L"";
    }
    if (caseWord == L"--json") return {gSampleBenchCase()};
    return gLayoutCasesFromPath(std::wstring(caseWord));
}

TqCliLayoutCase gSampleBenchCase() {
    TqCliLayoutCase sample;
    sample.name = kBuiltInSampleCaseName;
    sample.request = gSampleLayoutRequest();
    return sample;
}

void oRunBenchCase(const TqCliLayoutCase& layoutCase, int repeat, bool qPrintName) {
    // A time per solve over no solve would be printed as infinity.
    if (repeat < 1) throw std::logic_error("a bench case needs at least one solve");
    const TqLayoutSolver solver(theTqFactory);
    TqLayoutResult last;
    // The steady clock never runs backwards, so a change of the system time cannot distort the
    // span.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeat; ++i) last = solver.gSolve(layoutCase.request, &layoutCase.settings);
    const auto stop = std::chrono::steady_clock::now();
    const double elapsedMs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()) / 1000000.0;

    std::wostream& out = std::wcout;
    if (qPrintName) out << L"case: " << layoutCase.name << L'\n';
    out << L"repeat: " << repeat << L'\n';
    out << L"elapsedMs: " << std::fixed << std::setprecision(3) << elapsedMs << L'\n';
    // Fixed notation is still set from the line above: 12.5 ms over 1000 solves prints as
    // 0.012500.
    out << L"msPerSolve: " << std::setprecision(6) << elapsedMs / repeat << L'\n';
    out << L"resultCode: " << gLayoutResultCodeKey(last.resultCode) << L'\n';
    out << L"feasible: " << (last.feasible ? L"true" : L"false") << L'\n';
    out << L"placed: " << last.placedCount << L'/' << last.requestedCount << L'\n';
}

int oRunLayoutBench(int count, const wchar_t* const* words) {
    int repeat = kBenchDefaultRepeat;
    const std::vector<TqCliLayoutCase> cases = gBenchCases(count, words, repeat);
    for (const TqCliLayoutCase& layoutCase : cases) oRunBenchCase(layoutCase, repeat, cases.size() > 1);
    return 0;
}

}  // namespace zarncli
