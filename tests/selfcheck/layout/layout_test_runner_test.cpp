// The `layout test` runner: the checks of one case file, reading errors that end a run before any
// report, named by their file, and the two report forms, a case name's control characters escaped
// in both.
#include "selfcheck/layout/layout_test_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include "factory/factory.h"
#include "foundation/utf8.h"
#include "layout/entry/layout_solver.h"
#include "support/captured_stream.h"
#include "support/dev_case_texts.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace layout_test_runner_test {
namespace {

namespace fs = std::filesystem;

struct TqRunnerRun {
    int status = -1;
    std::wstring out;
};

// The command in process over one folder, with form words before the path.
TqRunnerRun gRunTests(const fs::path& folder, std::vector<std::wstring> formWords = {}) {
    std::vector<std::wstring> words = {L"zarn-dev", L"layout", L"test"};
    words.insert(words.end(), formWords.begin(), formWords.end());
    words.push_back(gWideFromUtf8(folder.string()));
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& word : words) pointers.push_back(word.c_str());
    const zarntest::TqCapturedWideStream out(std::wcout);
    TqRunnerRun run;
    run.status = oRunLayoutTests(static_cast<int>(pointers.size()), pointers.data());
    run.out = out.gText();
    return run;
}

TqCliLayoutCase gReadOneCase(const std::string& text) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "one.json", text);
    std::vector<TqCliLayoutCase> cases = gLayoutCasesFromPath(gWideFromUtf8((folder / "one.json").string()));
    return std::move(cases.at(0));
}

// A whole run of the runner goes through every built-in suite, which takes minutes under the
// sanitizers: the whole runs of the built program (tests/whole) check the entries' order, the
// report forms and the status in the optimised stage. These tests take the runner's parts.
TEST(LayoutTestRunner, ACaseWithoutExpectStillRunsItsChecks) {
    const TqCliLayoutTestResult entry = gRunLayoutTest(gReadOneCase(zarntest::gOneBoxCaseText()));
    EXPECT_EQ(entry.errors, (std::vector<std::wstring>{L"missing expect object"}));
    EXPECT_FALSE(entry.qPassed);
}

TEST(LayoutTestRunner, EveryMismatchIsOneLineInCheckOrder) {
    const TqCliLayoutCase sample = gReadOneCase(zarntest::gSampleCaseText(
        R"("expect": {"diagnostics": [{"code": "insufficient_spider_space"}], "minimumActualMm": 25,
                      "placedCount": 99, "requestedCount": 7, "feasible": true, "algorithmContains": "NoSuch"},)"));
    const TqCliLayoutTestResult entry = gRunLayoutTest(sample);
    EXPECT_EQ(entry.title, L"one.json");
    EXPECT_FALSE(entry.qPassed);
    ASSERT_EQ(entry.errors.size(), 4u);
    const TqLayoutResult solved = TqLayoutSolver(theTqFactory).gSolve(sample.request, &sample.settings);
    EXPECT_EQ(entry.errors[0], L"algorithm: expected to contain NoSuch, got " + solved.algorithm);
    EXPECT_EQ(entry.errors[1], L"placedCount: expected 99, got 7");
    EXPECT_TRUE(entry.errors[2].starts_with(L"minimumActualMm: expected 25 mm, got ")) << entry.errors[2];
    EXPECT_TRUE(entry.errors[2].ends_with(L" mm"));
    EXPECT_EQ(entry.errors[3], L"diagnostics: expected 1, got 0");

    // An inch expectation is reported under the millimetre label; an empty text adds no check.
    const TqCliLayoutTestResult inches = gRunLayoutTest(gReadOneCase(zarntest::gSampleCaseText(
        R"("expect": {"algorithmContains": "", "offsetArmRiserHeightIn": 1, "resultCode": "partial"},)")));
    EXPECT_EQ(inches.errors, (std::vector<std::wstring>{L"resultCode: expected partial, got feasible",
                                                        L"offsetArmRiserHeightMm: expected 25.4 mm, got 0 mm"}));
}

TEST(LayoutTestRunner, ReadingErrorsEndTheRunBeforeAnyReport) {
    const zarntest::TqTempFolder folder;
    const zarntest::TqCapturedWideStream out(std::wcout);
    EXPECT_EQ(zarntest::gErrorText([&] { gRunTests(folder.path()); }), "no json case files found");
    zarntest::oWriteTestFile(folder / "good.json", zarntest::gOneBoxCaseText(R"("expect": {},)"));
    zarntest::oWriteTestFile(folder / "twice.json",
                             zarntest::gOneBoxCaseText(R"("expect": {"minimumActualMm": 1, "minimumActualIn": 1},)"));
    // Named by its file among the others, as the error line that ends the command shows it.
    EXPECT_EQ(zarntest::gErrorText([&] { gRunTests(folder.path()); }),
              "twice.json: use either minimumActualMm or minimumActualIn, not both");
    EXPECT_EQ(out.gText(), L"");
}

std::vector<TqCliLayoutTestResult> gHandMadeResults() {
    return {{L"plain", true, {}},
            {L"quote \" and \\ back", false, {L"tab\there", L"line\nfeed \u0001"}},
            {L"\u4e2d\u6587", false, {L"only"}},
            {L"a\nPASS b\t\x01.json", true, {}}};
}

template <class Printer>
std::wstring gPrinted(Printer printer, const std::vector<TqCliLayoutTestResult>& results) {
    std::wostringstream out;
    printer(out, results);
    return out.str();
}

TEST(LayoutTestReport, TextForm) {
    EXPECT_EQ(gPrinted(oPrintLayoutTestText, gHandMadeResults()),
              L"PASS plain\n"
              L"FAIL quote \" and \\ back\n"
              L"  tab\there\n"
              L"  line\nfeed \u0001\n"
              L"FAIL \u4e2d\u6587\n"
              L"  only\n"
              L"PASS a\\nPASS b\\t\\u0001.json\n"
              L"layout test: 2 passed, 2 failed\n");
    EXPECT_EQ(gPrinted(oPrintLayoutTestText, {}), L"layout test: 0 passed, 0 failed\n");
}

TEST(LayoutTestReport, JsonForm) {
    EXPECT_EQ(gPrinted(oPrintLayoutTestJson, gHandMadeResults()),
              L"{\n"
              L"  \"schema\": \"zarn.layout.test.v1\",\n"
              L"  \"passed\": 2,\n"
              L"  \"failed\": 2,\n"
              L"  \"cases\": [\n"
              L"    {\"case\": \"plain\", \"ok\": true, \"errors\": []},\n"
              L"    {\"case\": \"quote \\\" and \\\\ back\", \"ok\": false, \"errors\": [\"tab\\there\", "
              L"\"line\\nfeed \\u0001\"]},\n"
              L"    {\"case\": \"\u4e2d\u6587\", \"ok\": false, \"errors\": [\"only\"]},\n"
              L"    {\"case\": \"a\\nPASS b\\t\\u0001.json\", \"ok\": true, \"errors\": []}\n"
              L"  ]\n"
              L"}\n");
    EXPECT_EQ(
        gPrinted(oPrintLayoutTestJson, {}),
        L"{\n  \"schema\": \"zarn.layout.test.v1\",\n  \"passed\": 0,\n  \"failed\": 0,\n  \"cases\": [\n  ]\n}\n");
}

}  // namespace
}  // namespace layout_test_runner_test
}  // namespace zarncli
