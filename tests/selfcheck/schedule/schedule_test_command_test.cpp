// The `schedule test` command in its three parts: the case runs, the pairing of a suite's runs
// without and with shadow metadata, and the suite table; then the command over a folder of case
// files and a table of stand-in suites: the form words, the exit status and the naming of an
// exception that ends the run.
#include "selfcheck/schedule/runner/schedule_test_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace schedule_test_command_test {
namespace {

namespace fs = std::filesystem;
using zarntest::gErrorText;

// A case that expects the problem reader to refuse its schema, with the text it expects.
std::string gSchemaRefusalCase(const std::string& expectedText) {
    return R"({"schema": "zarn.scheduler.problem.v1", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
  "expect": {"parseErrorContains": ")" +
           expectedText + R"("}})";
}

TqCliScheduleTestResult gResult(const std::wstring& name, bool ok, std::vector<std::wstring> errors = {}) {
    TqCliScheduleTestResult result;
    result.caseName = name;
    result.ok = ok;
    result.errors = std::move(errors);
    return result;
}

std::vector<TqCliScheduleTestResult> gTwoSectionSuite() { return {gResult(L"section 1", true), gResult(L"section 2", true)}; }
std::vector<TqCliScheduleTestResult> gFailingSuite() { return {gResult(L"broken section", false, {L"e"})}; }
std::vector<TqCliScheduleTestResult> gThrowingSuite() { throw std::out_of_range("vector"); }

struct TqCommandRun {
    int status = -1;
    std::wstring report;
};

// The command in process; `words` follow "zarn-dev schedule test".
TqCommandRun gRunCommand(const std::vector<std::wstring>& words, const std::vector<TqCliScheduleSuite>& suites = {}) {
    std::vector<std::wstring> all = {L"zarn-dev", L"schedule", L"test"};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& word : all) pointers.push_back(word.c_str());
    std::wostringstream stream;
    TqCommandRun run;
    run.status = gRunScheduleTestCommand(static_cast<int>(pointers.size()), pointers.data(), suites, stream);
    run.report = stream.str();
    return run;
}

std::wstring gWide(const fs::path& path) { return gWideFromUtf8(path.string()); }

TEST(ScheduleTestCommand, TheFormWordsAndTheExitStatus) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "b.json", gSchemaRefusalCase("schema is not supported"));
    zarntest::oWriteTestFile(folder / "a.json", gSchemaRefusalCase("schema"));

    // Cases by file name, then the suites in table order.
    const TqCommandRun text = gRunCommand({gWide(folder.path())}, {{L"gTwoSectionSuite", gTwoSectionSuite}});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(gUtf8FromWide(text.report),
              "PASS a.json\nPASS b.json\nPASS section 1\nPASS section 2\nschedule test: 4 passed, 0 failed\n");

    // "--out" and its value are skipped as a pair before the path, nothing is written there, and
    // "--json" before the path selects the JSON form.
    const fs::path out = folder / "out.json";
    const TqCommandRun json = gRunCommand({L"--out", gWide(out), L"--json", gWide(folder.path())});
    EXPECT_EQ(json.status, 0);
    EXPECT_TRUE(json.report.starts_with(L"{\n  \"schema\": \"zarn.scheduler.test.v1\",\n  \"passed\": 2,\n"))
        << gUtf8FromWide(json.report);
    EXPECT_FALSE(fs::exists(out));

    // One failed result, a case or a section, makes the status 1.
    EXPECT_EQ(gRunCommand({gWide(folder.path())}, {{L"gFailingSuite", gFailingSuite}}).status, 1);
    zarntest::oWriteTestFile(folder / "c.json", gSchemaRefusalCase("no such text"));
    const TqCommandRun failed = gRunCommand({gWide(folder.path())});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.report.find(L"FAIL c.json\n  expected parser refusal containing no such text, got "),
              std::wstring::npos)
        << gUtf8FromWide(failed.report);
}

TEST(ScheduleTestCommand, WhatEndsTheRunBeforeAnyReport) {
    const zarntest::TqTempFolder folder;
    // The reader's own errors pass unchanged.
    EXPECT_EQ(gErrorText([&] { gRunCommand({gWide(folder.path())}); }), "no schedule json case files found");
    zarntest::oWriteTestFile(folder / "a.json", gSchemaRefusalCase("schema"));
    // An exception leaving a suite is named by the suite's function, whatever its type was.
    std::wostringstream stream;
    const std::vector<TqCliScheduleSuite> suites = {{L"gTwoSectionSuite", gTwoSectionSuite},
                                                    {L"gThrowingSuite", gThrowingSuite}};
    EXPECT_EQ(gErrorText([&] { gRunCommand({gWide(folder.path())}, suites); }), "gThrowingSuite: vector");
    EXPECT_EQ(gErrorText([&] { gRunScheduleSuites(suites); }), "gThrowingSuite: vector");

    // One leaving a case run is named by the case file.
    std::string malformed = gSharingTestProblemText(
        R"([{"moldId":"M1","moldInstanceIds":["M1-1"],"partsPerCycle":1,"footprintXMm":600,"footprintZMm":600,)"
        R"("heightMm":300,"weightKg":40}])",
        "", "", "", "", "M1");
    malformed.insert(malformed.size() - 1, R"(,"expect":{"openingDays":[{"date":"2026-06-25","machineId":"TQ-1"}]})");
    zarntest::oWriteTestFile(folder / "c.json", malformed);
    EXPECT_EQ(gErrorText([&] { gRunCommand({gWide(folder.path())}); }), "c.json: missing json key: carrierOpeningStates");
}

TEST(ScheduleShadowPairing, PresentErrorsJoinTheAbsentResults) {
    std::vector<TqCliScheduleTestResult> absent = {gResult(L"one", true), gResult(L"two", false, {L"a1"}),
                                                   gResult(L"three", true)};
    const std::vector<TqCliScheduleTestResult> present = {gResult(L"one (present)", true),
                                                          gResult(L"two", false, {L"b1", L"b2"}),
                                                          gResult(L"three", false, {L"b3"})};
    oPairShadowResults(absent, present);
    const std::wstring paired = L"paired: invariant assertions with metadata absent/present on every dated problem";
    ASSERT_EQ(absent.size(), 3u);
    EXPECT_EQ(absent[0].caseName, L"one");  // the metadata-absent title stays
    EXPECT_TRUE(absent[0].ok);
    EXPECT_EQ(absent[1].errors, (std::vector<std::wstring>{L"a1", L"shadow present: b1", L"shadow present: b2"}));
    EXPECT_FALSE(absent[1].ok);
    // A failure of the present run alone fails the paired section.
    EXPECT_EQ(absent[2].errors, (std::vector<std::wstring>{L"shadow present: b3"}));
    EXPECT_FALSE(absent[2].ok);
    for (const TqCliScheduleTestResult& result : absent) EXPECT_EQ(result.shadowParity, paired);
}

TEST(ScheduleShadowPairing, UnequalListsStillReportEveryResult) {
    std::vector<TqCliScheduleTestResult> absent = {gResult(L"one", true), gResult(L"two", true)};
    oPairShadowResults(absent, {gResult(L"one", true)});
    ASSERT_EQ(absent.size(), 2u);
    EXPECT_TRUE(absent[0].ok);
    EXPECT_FALSE(absent[1].ok);
    EXPECT_EQ(absent[1].errors, (std::vector<std::wstring>{L"shadow pairing: no metadata-present result"}));
    EXPECT_EQ(absent[1].shadowParity, L"");

    std::vector<TqCliScheduleTestResult> shorter = {gResult(L"one", true)};
    oPairShadowResults(shorter, {gResult(L"one", true), gResult(L"extra", false, {L"x"})});
    ASSERT_EQ(shorter.size(), 2u);
    EXPECT_EQ(shorter[1].caseName, L"extra");
    EXPECT_FALSE(shorter[1].ok);
    EXPECT_EQ(shorter[1].errors, (std::vector<std::wstring>{L"shadow present: x"}));
}

TEST(ScheduleSuiteTable, StandingSuitesKeepTheReportOrder) {
    // Every suite the command runs, in report order; the table lists those that stand.
    const std::vector<std::wstring> order = {
        L"gScheduleEditInvariantTests",     L"gScheduleTimingTests",
        L"gScheduleTimelineTests",          L"gSchedulePreviewTests",
        L"gScheduleOracleTests",            L"gScheduleTransferTests",
        L"gScheduleExposureTests",          L"gScheduleSharingTests",
        L"gScheduleHybridTests",            L"gScheduleMachineHandTests",
        L"gScheduleMachineCheckpointTests", L"gScheduleQuantityCheckpointTests",
        L"gScheduleYieldCheckpointTests",   L"gScheduleYieldAccountTests",
        L"gScheduleQuantityAccountTests",   L"gScheduleStartByTests",
        L"gScheduleStartByQuestionTests",   L"gScheduleSetupCountUnitTests",
        L"gScheduleSetupBoundaryWitnessTests", L"gScheduleWalkedSetupCountTests",
        L"gScheduleNettingResidualTests",   L"gSchedulePlanFollowsFactsTests",
        L"gScheduleRunLayoutTests",         L"gScheduleCopyRemovalTests",
    };
    std::size_t next = 0;
    for (const TqCliScheduleSuite& suite : gScheduleSuiteTable()) {
        EXPECT_NE(suite.run, nullptr) << gUtf8FromWide(std::wstring(suite.name));
        while (next < order.size() && order[next] != suite.name) ++next;
        EXPECT_LT(next, order.size()) << gUtf8FromWide(std::wstring(suite.name)) << " is out of place or unknown";
        ++next;
    }
}

}  // namespace
}  // namespace schedule_test_command_test
}  // namespace zarncli
