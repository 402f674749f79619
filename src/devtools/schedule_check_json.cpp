/*
 * Writes the outcome of a schedule check as one JSON object, member by member in a fixed order.
 * The text between the values, with its commas and line breaks, is spelled out here, while
 * lengths, thermal and fit members and diagnostics come from the writers shared with the schedule
 * result document.
 */
#include "devtools/schedule_check_json.h"

#include <string_view>

#include "devtools/schedule_result_json.h"
#include "foundation/json_write.h"

namespace zarncli {
namespace {

// The scheduler names an unset signal "grey"; the check document names it "unknown".
std::wstring_view gCheckJsonFitSignalName(TzFitSignal signal) {
    // Grey has no case of its own and falls to the default, together with any value added to the
    // signal later.
    switch (signal) {
        case TzFitSignal::Green: return L"green";
        case TzFitSignal::Yellow: return L"yellow";
        case TzFitSignal::Red: return L"red";
        default: return L"unknown";
    }
}

}  // namespace

void oPrintJsonScheduleCheckResult(std::wostream& stream, const TzCheckResult& result) {
    // Must come before the first number, so that no locale changes how digits are written.
    oUseJsonLocale(stream);
    stream << L"{\n  \"schema\": \"zarn.scheduler.schedule-check-result.v1\",\n  \"ok\": " << gBoolWord(result.ok)
           << L",\n  \"resultCode\": \"" << gResultCodeName(result.resultCode) << L"\",\n  \"fitSignal\": \""
           << gCheckJsonFitSignalName(result.fitSignal) << L"\",\n  \"clearanceMm\": ";
    oPrintJsonNullableLengthMm(stream, result.clearanceUm);
    stream << L",\n  \"targetClearanceMm\": ";
    oPrintJsonNullableLengthMm(stream, result.targetClearanceUm);
    stream << L",\n  \"minClearanceMm\": ";
    oPrintJsonNullableLengthMm(stream, result.minClearanceUm);
    // No separator is written before this call or the next, so both writers have to bring their
    // own leading comma.
    oPrintJsonThermalAssessment(stream, result.thermalAssessment);
    oPrintJsonFitWitness(stream, result.fitRepresentations.representations, result.fitRepresentations.fidelity,
                         result.fitWitness.failureClass, result.fitWitness.claim);
    stream << L",\n  \"diagnostics\": ";
    oPrintJsonSchedulerDiagnostics(stream, result.diagnostics);
    stream << L"\n}\n";
}

}  // namespace zarncli
