// The two reports of `schedule test` on hand-made results, byte for byte: the defaults of a
// result, the skip count, escaping in JSON against raw text, a case name's control characters
// escaped in both, the comma between case lines, the empty list; and numbers that neither the user's locale nor a fixed format left on the stream
// change.
#include "selfcheck/schedule/runner/schedule_test_result.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/user_locale.h"

namespace zarncli {
namespace schedule_test_result_test {
namespace {

using TqPrinter = void (*)(std::wostream&, const std::vector<TqCliScheduleTestResult>&);

std::wstring gPrinted(TqPrinter printer, const std::vector<TqCliScheduleTestResult>& results) {
    std::wostringstream stream;
    printer(stream, results);
    return stream.str();
}

const std::wstring kDefaultCaseLine =
    LR"(    {"case": "", "shadowParity": "", "boundCheck": "not applicable: inline invariant", )"
    LR"("previewParity": "not applicable: no preview entries", "oracleParity": {"status": )"
    LR"("not applicable: inline invariant", "coveredMachineDays": 0, "skippedMachineDays": 0, "skips": []}, )"
    LR"("ok": false, "errors": []})";

std::wstring gJsonReport(int passed, int failed, const std::wstring& caseLines) {
    return L"{\n  \"schema\": \"zarn.scheduler.test.v1\",\n  \"passed\": " + std::to_wstring(passed) +
           L",\n  \"failed\": " + std::to_wstring(failed) + L",\n  \"cases\": [\n" + caseLines + L"  ]\n}\n";
}

// A passed case with three skips, then a failed one whose texts hold a quote, a backslash and a
// line feed.
std::vector<TqCliScheduleTestResult> gPassedAndFailed() {
    TqCliScheduleTestResult passed;
    passed.caseName = L"s23_one.json";
    passed.ok = true;
    passed.shadowParity = L"paired";
    passed.boundCheck = L"compared";
    passed.previewParity = L"skipped: no stored plan";
    passed.oracleParity.status = L"skipped: no schedule candidate";
    passed.oracleParity.coveredMachineDays = 12345;
    passed.oracleParity.skips = {L"2026-06-25|TQ-1: a", L"2026-06-25|TQ-2: b", L"2026-06-26|TQ-1: c"};
    TqCliScheduleTestResult failed;
    failed.caseName = L"say \"hi\"";
    failed.errors = {L"a\\b", L"line one\nline two", L"Größe"};
    return {passed, failed};
}

// A case file named "a<LF>PASS b<TAB><SOH>.json": one verdict line in the text form.
TqCliScheduleTestResult gControlCharacterName() {
    TqCliScheduleTestResult result;
    result.caseName = L"a\nPASS b\t\x01.json";
    result.ok = true;
    return result;
}

struct TqReportRow {
    const char* name;
    std::vector<TqCliScheduleTestResult> results;
    std::wstring text;
    std::wstring json;
};

const std::vector<TqReportRow>& gReportRows() {
    static const std::vector<TqReportRow> rows = {
        {"an empty list", {}, L"schedule test: 0 passed, 0 failed\n", gJsonReport(0, 0, L"")},
        // A failed result without errors still names itself, with no indented line.
        {"a default result", {TqCliScheduleTestResult()}, L"FAIL \nschedule test: 0 passed, 1 failed\n",
         gJsonReport(0, 1, kDefaultCaseLine + L"\n")},
        {"a passed and a failed result", gPassedAndFailed(),
         L"PASS s23_one.json\nFAIL say \"hi\"\n  a\\b\n  line one\nline two\n  Größe\n"
         L"schedule test: 1 passed, 1 failed\n",
         gJsonReport(1, 1,
                     LR"(    {"case": "s23_one.json", "shadowParity": "paired", "boundCheck": "compared", )"
                     LR"("previewParity": "skipped: no stored plan", "oracleParity": {"status": )"
                     LR"("skipped: no schedule candidate", "coveredMachineDays": 12345, "skippedMachineDays": 3, )"
                     LR"("skips": ["2026-06-25|TQ-1: a", "2026-06-25|TQ-2: b", "2026-06-26|TQ-1: c"]}, )"
                     LR"("ok": true, "errors": []},)"
                     L"\n"
                     LR"(    {"case": "say \"hi\"", "shadowParity": "", "boundCheck": "not applicable: inline invariant", )"
                     LR"("previewParity": "not applicable: no preview entries", "oracleParity": {"status": )"
                     LR"("not applicable: inline invariant", "coveredMachineDays": 0, "skippedMachineDays": 0, )"
                     LR"("skips": []}, "ok": false, "errors": ["a\\b", "line one\nline two", "Größe"]})"
                     L"\n")},
        {"a case name holding control characters", {gControlCharacterName()},
         L"PASS a\\nPASS b\\t\\u0001.json\nschedule test: 1 passed, 0 failed\n",
         gJsonReport(1, 0,
                     LR"(    {"case": "a\nPASS b\t\u0001.json", "shadowParity": "", )"
                     LR"("boundCheck": "not applicable: inline invariant", )"
                     LR"("previewParity": "not applicable: no preview entries", "oracleParity": {"status": )"
                     LR"("not applicable: inline invariant", "coveredMachineDays": 0, "skippedMachineDays": 0, )"
                     LR"("skips": []}, "ok": true, "errors": []})"
                     L"\n")},
    };
    return rows;
}

TEST(ScheduleTestReport, BothFormsByteForByte) {
    // A user's locale that groups digits must not reach the numbers of either report.
    const TqTestNumberLocale userLocale;
    for (const TqReportRow& row : gReportRows()) {
        EXPECT_EQ(gUtf8FromWide(gPrinted(oPrintScheduleTestText, row.results)), gUtf8FromWide(row.text)) << row.name;
        EXPECT_EQ(gUtf8FromWide(gPrinted(oPrintScheduleTestJson, row.results)), gUtf8FromWide(row.json)) << row.name;
    }
}

TEST(ScheduleTestReport, TheRoomLinesFormatLeavesTheCountsWhole) {
    // The room query lines leave a fixed one-decimal format on standard output for the report.
    std::wostringstream stream;
    stream << std::fixed << std::setprecision(1);
    oPrintScheduleTestText(stream, gPassedAndFailed());
    EXPECT_TRUE(stream.str().ends_with(L"schedule test: 1 passed, 1 failed\n")) << gUtf8FromWide(stream.str());
}

TEST(ScheduleTestResult, DefaultsAndTheFinish) {
    TqCliScheduleTestResult result;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.boundCheck, L"not applicable: inline invariant");
    EXPECT_EQ(result.previewParity, L"not applicable: no preview entries");
    EXPECT_EQ(result.oracleParity.status, L"not applicable: inline invariant");
    oFinishScheduleTestResult(result);
    EXPECT_TRUE(result.ok);
    result.errors.push_back(L"x");
    oFinishScheduleTestResult(result);
    EXPECT_FALSE(result.ok);
}

}  // namespace
}  // namespace schedule_test_result_test
}  // namespace zarncli
