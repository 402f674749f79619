/*
 * Solves one layout case and prints its result, and supplies the output routines the batch report
 * is built on. The command reads the case into the cleared process-wide factory, solves it with
 * the settings from the same read, and passes the result on to be written. The output step fixes
 * the length unit once and hands it to whichever form is chosen, so the printers never look at the
 * command words.
 */
#include "devtools/layout_check.h"

#include <iomanip>
#include <iostream>
#include <sstream>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/layout_result_writer.h"
#include "layout/entry/layout_solver.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

// One set of arguments for the riser height and the clearances keeps their lengths shaped alike.
std::wstring gCliLength(std::int64_t micrometres, TqLengthUnit unit) { return gLengthText(micrometres, unit, 5, true); }

}  // namespace

int oRunLayoutCheck(int count, const wchar_t* const* words) {
    const std::wstring casePath = gRequiredPathArg(count, words, 3, L"<case.json>");
    oRefuseOutputOverInputs(gOutPathArg(count, words), {casePath});
    TqSolverSettings settings;
    // Fills both the factory and `settings`, so it has to come before the solver is made and run.
    const TqLayoutRequest request = gLayoutRequestFromJsonFile(casePath, settings);
    const TqLayoutSolver solver(theTqFactory);
    const TqLayoutResult result = solver.gSolve(request, &settings);
    oEmitLayoutResult(result, count, words);
    return 0;
}

TqLayoutRequest gLayoutRequestFromJsonFile(const std::wstring& path, TqSolverSettings& settings) {
    // The clear comes before the read, so a file that cannot be read leaves the factory empty.
    theTqFactory.oClear();
    const std::string text = gReadFileUtf8(path);
    // The null stands for the mold index list, which is needed only to map expectations, and this
    // path reads none.
    return gLayoutRequestFromJsonText(text, &settings, nullptr, theTqFactory);
}

void oEmitLayoutOutput(int count, const wchar_t* const* words, const TqLayoutOutputForm& json,
                       const TqLayoutOutputForm& text) {
    const TqLengthUnit unit = gDisplayUnitArg(count, words);
    // The wrappers bind the unit and leave a form that takes only a stream. They hold references
    // to locals, so they must not be kept beyond this call.
    oEmitCliOutput(
        count, words, [&](std::wostream& stream) { json(stream, unit); },
        [&](std::wostream& stream) { text(stream, unit); });
}

void oEmitLayoutResult(const TqLayoutResult& result, int count, const wchar_t* const* words) {
    oEmitLayoutOutput(
        count, words, [&](std::wostream& stream, TqLengthUnit unit) { oPrintJsonResult(stream, result, unit); },
        [&](std::wostream& stream, TqLengthUnit unit) { oPrintTextResult(stream, result, unit); });
}

void oPrintTextResult(std::wostream& stream, const TqLayoutResult& result, TqLengthUnit unit) {
    const bool qInches = unit == TqLengthUnit::Inches;
    const wchar_t* const unitWord = qInches ? L"in" : L"mm";
    const TqClearanceMetrics& clearance = result.clearanceMetrics;
    stream << L"algorithm: " << result.algorithm << L'\n';
    stream << L"searchMode: " << result.searchMode << L'\n';
    stream << L"resultCode: " << gLayoutResultCodeKey(result.resultCode) << L'\n';
    stream << L"feasible: " << (result.feasible ? L"true" : L"false") << L'\n';
    stream << L"placed: " << result.placedCount << L'/' << result.requestedCount << L" upper="
           << result.upperPlacedCount << L" lower=" << result.lowerPlacedCount << L'\n';
    stream << L"offsetArmRiserHeight (" << unitWord << L"): " << gCliLength(result.offsetArmRiserHeightUm, unit)
           << L'\n';
    stream << L"clearance (" << unitWord << L"): min=" << gCliLength(clearance.minAllowed, unit)
           << L" target=" << gCliLength(clearance.target, unit) << L" solve=" << gCliLength(clearance.solveClearance, unit)
           << L" actual=" << gCliLength(clearance.minimumActual, unit)
           << L" shortfall=" << gCliLength(clearance.worstTargetShortfall, unit) << L'\n';
    // The lengths above arrive as finished text; from here plain doubles are printed, so notation
    // and precision are set on the stream.
    stream << L"spiderUtilization: " << std::fixed << std::setprecision(3) << result.spiderUtilization << L'\n';
    // The offset is held in millimetres, and 5/127 is exactly 1/25.4: 50.8 mm gives 254/127,
    // printed as 2.00 in.
    const double offset = qInches ? result.centerOfGravity3dOffsetMm * 5.0 / 127.0 : result.centerOfGravity3dOffsetMm;
    stream << L"centerOfGravity3dOffset (" << unitWord << L"): " << std::setprecision(2) << offset << L'\n';
    stream << L"reason: " << result.reason << L'\n';
    for (const std::wstring& note : result.notes) stream << L"note: " << note << L'\n';
}

}  // namespace zarncli
