// The schedule check result document: the frame with the thermal and fit members on the line
// of "minClearanceMm", the check of an invalid problem as the scheduler answers it, and the
// names of the fit signal.
#include "devtools/schedule_check_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/utf8.h"

namespace zarncli {
namespace schedule_check_json_test {
namespace {

using Json = nlohmann::ordered_json;

// Prints check results through the JSON writer and compares the text itself, since line breaks and
// the members sharing the "minClearanceMm" line are part of the format. One result comes from the
// scheduler's answer to an empty request, the others are filled in by hand. The writer needs a
// wide stream, so this helper converts its output to UTF-8, and the tests then also parse the
// document to show that it is valid JSON.
std::string gCheckDocument(const TzCheckResult& result) {
    std::wostringstream stream;
    oPrintJsonScheduleCheckResult(stream, result);
    return gUtf8FromWide(stream.str());
}

std::vector<std::string> gCheckLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line breaks and adds no empty line for the final one, so a last newline is
    // invisible here; the test looks at the document's last character for it.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ScheduleCheckJson, InvalidProblemAsTheSchedulerAnswersIt) {
    const TzCheckResult result = gCheckSchedule(TzCheckRequest{});
    ASSERT_EQ(result.resultCode, TzResultCode::InvalidProblem);
    ASSERT_FALSE(result.diagnostics.empty());
    const std::string document = gCheckDocument(result);
    const std::vector<std::string> lines = gCheckLines(document);
    ASSERT_EQ(lines.size(), 10u) << document;
    const std::vector<std::string> head = {
        "{",
        R"(  "schema": "zarn.scheduler.schedule-check-result.v1",)",
        R"(  "ok": false,)",
        R"(  "resultCode": "invalid_problem",)",
        R"(  "fitSignal": "red",)",
        R"(  "clearanceMm": null,)",
        R"(  "targetClearanceMm": null,)",
        R"(  "minClearanceMm": null,"thermalState":"notApplicable","selectedHeatMinutes":null,)"
        R"("selectedCoolMinutes":null,"selectedPreCoolMinutes":null,"overHeatingMinutes":null,)"
        R"("thermalDiagnostics":[],"fitRepresentations":[],"fitFidelity":"conservative",)"
        R"("fitFailureClass":"inconclusive","fitClaim":"inconclusive",)"};
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
    // rfind from position 0 tests a prefix. The rest of the line varies with the diagnostics and
    // is checked through the parsed document.
    EXPECT_EQ(lines[8].rfind(R"(  "diagnostics": [{"code":)", 0), 0u) << lines[8];
    EXPECT_EQ(lines[9], "}");
    EXPECT_EQ(document.back(), '\n');
    const Json parsed = Json::parse(document);
    EXPECT_EQ(parsed["diagnostics"].size(), result.diagnostics.size());
    EXPECT_EQ(parsed["diagnostics"][0]["code"], gUtf8FromWide(result.diagnostics[0].code));
}

TEST(ScheduleCheckJson, FitSignalNamesAndClearances) {
    // 9 has no name and must fall back to "unknown", the name that 0 has too.
    const std::vector<std::pair<std::int32_t, std::string>> signals = {
        {0, "unknown"}, {1, "green"}, {2, "yellow"}, {3, "red"}, {9, "unknown"}};
    for (const auto& [signal, name] : signals) {
        TzCheckResult result;
        result.resultCode = TzResultCode::Ok;
        result.ok = true;
        result.fitSignal = static_cast<TzFitSignal>(signal);
        // Clearances are divided by 1000 and written without needless decimals: 12500 gives 12.5
        // and 3000 gives 3. A clearance of 0 must appear as 0, not as the null of a result without
        // one.
        result.clearanceUm = 12500;
        result.targetClearanceUm = 3000;
        result.minClearanceUm = 0;
        // The last member is empty for M1, so its "assetRevision" must be left out entirely, while
        // M2 writes "r1".
        result.fitRepresentations.representations = {{L"M1", TzFitRepresentation::AnalyticShape, L""},
                                                     {L"M2", TzFitRepresentation::DeclaredCylinder, L"r1"}};
        const std::string document = gCheckDocument(result);
        const Json parsed = Json::parse(document);
        EXPECT_EQ(parsed["fitSignal"], name) << signal;
        EXPECT_EQ(parsed["resultCode"], "ok");
        EXPECT_NE(document.find(R"(  "clearanceMm": 12.5,)"), std::string::npos);
        EXPECT_NE(document.find(R"(  "targetClearanceMm": 3,)"), std::string::npos);
        EXPECT_NE(document.find(R"(  "minClearanceMm": 0,"thermalState")"), std::string::npos);
        EXPECT_NE(document.find(R"("fitRepresentations":[{"moldId":"M1","representation":"analyticShape"},)"
                                R"({"moldId":"M2","representation":"declaredCylinder","assetRevision":"r1"}])"),
                  std::string::npos);
        // An empty list stays on its line as [], directly followed by the closing brace and the
        // final newline.
        EXPECT_NE(document.find(",\n  \"diagnostics\": []\n}\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace schedule_check_json_test
}  // namespace zarncli
