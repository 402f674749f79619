// The `layout test` runner: its entries in order, the checks of one case file, the exit status
// and the two report forms.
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
#include "support/geometry_suite_titles.h"
#include "support/memo_suite_titles.h"
#include "support/orientation_wire_suite_titles.h"
#include "support/temp_folder.h"
#include "support/user_edit_suite_titles.h"

namespace zarncli {
namespace layout_test_runner_test {
namespace {

namespace fs = std::filesystem;

struct TqRunnerRun {
    int status = -1;
    std::wstring out;
};

// The command in process over one folder, with more words after the path.
TqRunnerRun gRunTests(const fs::path& folder, std::vector<std::wstring> more = {}) {
    std::vector<std::wstring> words = {L"zarn-dev", L"layout", L"test", gWideFromUtf8(folder.string())};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<const wchar_t*> pointers;
    for (const std::wstring& word : words) pointers.push_back(word.c_str());
    const zarntest::TqCapturedWideStream out(std::wcout);
    TqRunnerRun run;
    run.status = oRunLayoutTests(static_cast<int>(pointers.size()), pointers.data());
    run.out = out.gText();
    return run;
}

std::vector<std::wstring> gLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    for (std::wstring line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TqCliLayoutCase gReadOneCase(const std::string& text) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "one.json", text);
    std::vector<TqCliLayoutCase> cases = gLayoutCasesFromPath(gWideFromUtf8((folder / "one.json").string()));
    return std::move(cases.at(0));
}

// The built-in entries in the runner's order: the length suites, the geometry contract suite,
// the orientation wire contract suite, the user-edit contract suite, the balance and round tests, then (after the case files) the
// memo contract suite. The list grows as suites land.
const std::vector<std::wstring> kLeadingTitles = [] {
    std::vector<std::wstring> titles = {
        L"length 3.2 in is exact",
        L"length 0.01 in is exact",
        L"length 1/8 in decimal is exact",
        L"length 1/16 in rounds once to micrometres",
        L"negative 1/16 in rounds away from zero",
        L"length one micrometre round-trips",
        L"length formatters round-trip canonical micrometres across the supported range",
        L"over-range lengths are rejected at parse and validation",
        L"exponent and excess-precision length text is rejected",
        L"dual mm and inch aliases are rejected",
    };
    titles.insert(titles.end(), zarntest::kGeometrySuiteTitles.begin(), zarntest::kGeometrySuiteTitles.end());
    titles.insert(titles.end(), zarntest::kOrientationWireSuiteTitles.begin(),
                  zarntest::kOrientationWireSuiteTitles.end());
    titles.insert(titles.end(), zarntest::kUserEditSuiteTitles.begin(), zarntest::kUserEditSuiteTitles.end());
    titles.insert(titles.end(), {
        L"rigid balance translation preserves spacing and respects native and shape envelopes",
        L"native final balance exchanges preserve quantities, limits and manual poses",
        L"native balance resolves a boundary-limited 64-mold group without losing placements",
        L"shared native balance candidates retain both independent stable winners",
        L"round automatic headings collapse without changing the protected proposal pair",
        L"round custom shapes preserve protected rectangular seeds with unchanged exact geometry",
    });
    return titles;
}();
const std::vector<std::wstring>& kTrailingTitles = zarntest::kMemoSuiteTitles;

// The imported batch title of the memo suite without its run-time figures.
std::vector<std::wstring> gLinesWithoutFigures(const std::wstring& text) {
    std::vector<std::wstring> lines = gLines(text);
    const std::wstring imported = L"PASS " + kTrailingTitles[zarntest::kMemoSuiteImportedBatchRecord];
    for (std::wstring& line : lines) {
        if (line.starts_with(imported)) line.resize(imported.size());
    }
    return lines;
}

TEST(LayoutTestRunner, BuiltInEntriesInOrderAroundOneEntryPerCaseFile) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "b.json", zarntest::gOneBoxCaseText(R"("expect": {"placedCount": 1},)"));
    zarntest::oWriteTestFile(folder / "a.json", zarntest::gOneBoxCaseText(R"("expect": {"feasible": true},)"));
    const TqRunnerRun run = gRunTests(folder.path());
    EXPECT_EQ(run.status, 0);
    std::vector<std::wstring> expected;
    for (const std::wstring& title : kLeadingTitles) expected.push_back(L"PASS " + title);
    expected.push_back(L"PASS a.json");
    expected.push_back(L"PASS b.json");
    for (const std::wstring& title : kTrailingTitles) expected.push_back(L"PASS " + title);
    expected.push_back(L"layout test: " + std::to_wstring(expected.size()) + L" passed, 0 failed");
    EXPECT_EQ(gLinesWithoutFigures(run.out), expected) << run.out;
}

TEST(LayoutTestRunner, ACaseWithoutExpectFailsFirstAndSetsTheStatus) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "bare.json", zarntest::gOneBoxCaseText());
    const TqRunnerRun run = gRunTests(folder.path(), {L"--json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find(L"\"failed\": 1,\n"), std::wstring::npos) << run.out;
    // The memo contract suite follows the case files.
    EXPECT_NE(
        run.out.find(L"\n    {\"case\": \"bare.json\", \"ok\": false, \"errors\": [\"missing expect object\"]},\n"),
        std::wstring::npos)
        << run.out;

    // The case is still solved and its checks still run after the first failure.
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
    EXPECT_EQ(zarntest::gErrorText([&] { gRunTests(folder.path()); }),
              "use either minimumActualMm or minimumActualIn, not both");
    EXPECT_EQ(out.gText(), L"");
}

// "--json" anywhere after the program selects the JSON form; "--out" and its value are never
// the case path.
TEST(LayoutTestRunner, CasePathAndFormWords) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "a.json", zarntest::gOneBoxCaseText(R"("expect": {},)"));
    const std::wstring path = gWideFromUtf8(folder.path().string());
    const std::vector<const wchar_t*> words = {L"zarn-dev", L"layout",       L"test",     L"--json",
                                               L"--out",    L"ignored.json", path.c_str()};
    const zarntest::TqCapturedWideStream out(std::wcout);
    EXPECT_EQ(oRunLayoutTests(static_cast<int>(words.size()), words.data()), 0);
    const std::size_t entries = kLeadingTitles.size() + 1 + kTrailingTitles.size();
    EXPECT_TRUE(out.gText().starts_with(L"{\n  \"schema\": \"zarn.layout.test.v1\",\n  \"passed\": " +
                                        std::to_wstring(entries) + L",\n"))
        << out.gText();
}

std::vector<TqCliLayoutTestResult> gHandMadeResults() {
    return {{L"plain", true, {}},
            {L"quote \" and \\ back", false, {L"tab\there", L"line\nfeed \u0001"}},
            {L"\u4e2d\u6587", false, {L"only"}}};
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
              L"layout test: 1 passed, 2 failed\n");
    EXPECT_EQ(gPrinted(oPrintLayoutTestText, {}), L"layout test: 0 passed, 0 failed\n");
}

TEST(LayoutTestReport, JsonForm) {
    EXPECT_EQ(gPrinted(oPrintLayoutTestJson, gHandMadeResults()),
              L"{\n"
              L"  \"schema\": \"zarn.layout.test.v1\",\n"
              L"  \"passed\": 1,\n"
              L"  \"failed\": 2,\n"
              L"  \"cases\": [\n"
              L"    {\"case\": \"plain\", \"ok\": true, \"errors\": []},\n"
              L"    {\"case\": \"quote \\\" and \\\\ back\", \"ok\": false, \"errors\": [\"tab\\there\", "
              L"\"line\\nfeed \\u0001\"]},\n"
              L"    {\"case\": \"\u4e2d\u6587\", \"ok\": false, \"errors\": [\"only\"]}\n"
              L"  ]\n"
              L"}\n");
    EXPECT_EQ(
        gPrinted(oPrintLayoutTestJson, {}),
        L"{\n  \"schema\": \"zarn.layout.test.v1\",\n  \"passed\": 0,\n  \"failed\": 0,\n  \"cases\": [\n  ]\n}\n");
}

}  // namespace
}  // namespace layout_test_runner_test
}  // namespace zarncli
