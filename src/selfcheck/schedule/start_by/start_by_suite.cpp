#include "selfcheck/schedule/start_by/start_by_suite.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "selfcheck/schedule/runner/schedule_test_sections.h"
#include "selfcheck/schedule/start_by/start_by_sections.h"

namespace zarncli {
namespace {

// The milliseconds in the stream's default form, whatever format an earlier line left set on the
// standard output.
void oWriteStartByProgress(const std::wstring& caseName, std::chrono::steady_clock::time_point started) {
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    std::wostringstream line;
    line.imbue(std::locale::classic());
    line << L"  " << caseName << L": " << static_cast<double>(nanoseconds) / 1000000.0 << L" ms\n";
    std::wcout << line.str();
}

// A section whose progress line follows it however it ends; the frame then turns a standard
// exception into the record's last line.
template <void (*Body)(TqCliErrorList&)>
void oTimedStartBySection(TqCliScheduleTestResult& record) {
    const auto started = std::chrono::steady_clock::now();
    try {
        Body(record.errors);
    } catch (const std::exception&) {
        oWriteStartByProgress(record.caseName, started);
        throw;
    }
    oWriteStartByProgress(record.caseName, started);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleStartByTests() {
    static const std::vector<TqScheduleRecordSection> sections = {
        {L"owner saturates before multiplication and preserves wide exact rates",
         oTimedStartBySection<oStartBySaturatesWideRates>},
        {L"owner accepts date shape without inventing a calendar", oTimedStartBySection<oStartByDateShape>},
        {L"owner peak and assumed fit belong only to visited days", oTimedStartBySection<oStartByVisitedDaysOnly>},
        {L"owner validates the whole problem before reporting", oTimedStartBySection<oStartByWholeProblemValidation>},
        {L"owner keeps the declarations in order", oTimedStartBySection<oStartByDeclarationOrder>},
        {L"salvage certifies the refused plate", oTimedStartBySection<oStartBySalvageRefusedPlate>},
        {L"salvage continues beyond the witness", oTimedStartBySection<oStartBySalvageBeyondWitness>},
    };
    return gRunScheduleRecordSections(L"K3-2d start-by ", sections);
}

}  // namespace zarncli
