#include "selfcheck/schedule/runner/schedule_test_result.h"

#include <algorithm>

#include "devtools/cli_files.h"
#include "foundation/json_write.h"

namespace zarncli {
namespace {

std::size_t gSchedulePassedCount(const std::vector<TqCliScheduleTestResult>& results) {
    return static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const TqCliScheduleTestResult& r) { return r.ok; }));
}

// The quoted texts separated by ", ", as the inside of a JSON array.
void oAppendScheduleJsonTexts(std::wstring& line, const std::vector<std::wstring>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) line += L", ";
        oAppendJsonQuote(line, texts[i]);
    }
}

// One case object of the JSON report, without its line end.
void oAppendScheduleJsonCase(std::wstring& line, const TqCliScheduleTestResult& result) {
    const TqCliOracleParity& oracle = result.oracleParity;
    line += L"    {\"case\": ";
    oAppendJsonQuote(line, result.caseName);
    line += L", \"shadowParity\": ";
    oAppendJsonQuote(line, result.shadowParity);
    line += L", \"boundCheck\": ";
    oAppendJsonQuote(line, result.boundCheck);
    line += L", \"previewParity\": ";
    oAppendJsonQuote(line, result.previewParity);
    line += L", \"oracleParity\": {\"status\": ";
    oAppendJsonQuote(line, oracle.status);
    line += L", \"coveredMachineDays\": ";
    line += std::to_wstring(oracle.coveredMachineDays);
    line += L", \"skippedMachineDays\": ";
    line += std::to_wstring(oracle.skips.size());
    line += L", \"skips\": [";
    oAppendScheduleJsonTexts(line, oracle.skips);
    line += L"]}, \"ok\": ";
    line += gBoolWord(result.ok);
    line += L", \"errors\": [";
    oAppendScheduleJsonTexts(line, result.errors);
    line += L"]}";
}

}  // namespace

void oPrintScheduleTestText(std::wostream& stream, const std::vector<TqCliScheduleTestResult>& results) {
    for (const TqCliScheduleTestResult& result : results) {
        // A case file's name may hold a line feed; the verdict stays one line all the same.
        stream << (result.ok ? L"PASS " : L"FAIL ") << gOneLineText(result.caseName) << L'\n';
        if (result.ok) continue;
        for (const std::wstring& error : result.errors) stream << L"  " << error << L'\n';
    }
    // The counts go through to_wstring: the room query lines leave a fixed format on standard
    // output, and the user's locale may group digits.
    const std::size_t passed = gSchedulePassedCount(results);
    stream << L"schedule test: " << std::to_wstring(passed) << L" passed, " << std::to_wstring(results.size() - passed)
           << L" failed\n";
}

void oPrintScheduleTestJson(std::wostream& stream, const std::vector<TqCliScheduleTestResult>& results) {
    oUseJsonLocale(stream);
    const std::size_t passed = gSchedulePassedCount(results);
    stream << L"{\n";
    stream << L"  \"schema\": " << gJsonQuote(kScheduleTestSchema) << L",\n";
    stream << L"  \"passed\": " << std::to_wstring(passed) << L",\n";
    stream << L"  \"failed\": " << std::to_wstring(results.size() - passed) << L",\n";
    stream << L"  \"cases\": [\n";
    // Each line is built whole and written once: 10,000 cases stay within a few milliseconds.
    std::wstring line;
    for (std::size_t i = 0; i < results.size(); ++i) {
        line.clear();
        oAppendScheduleJsonCase(line, results[i]);
        if (i + 1 < results.size()) line += L',';
        line += L'\n';
        stream << line;
    }
    stream << L"  ]\n";
    stream << L"}\n";
}

}  // namespace zarncli
