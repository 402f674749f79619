// The `layout test` runner: its entries in order, the checks of one case file, the exit status
// and the two report forms.
#include "selfcheck/layout/layout_test_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
std::wstring gTitleWithoutFigures(std::wstring title) {
    const std::wstring& imported = kTrailingTitles[zarntest::kMemoSuiteImportedBatchRecord];
    if (title.starts_with(imported)) title.resize(imported.size());
    return title;
}

// One whole run serves every check on the runner's own output, since each run goes through all
// the built-in suites: the entries in order around one per case file, a failing case file and
// the status it sets, and the form words ("--json" anywhere after the program; "--out" and its
// value are never the case path).
TEST(LayoutTestRunner, OneRunOverBuiltInEntriesAndCaseFiles) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "b.json", zarntest::gOneBoxCaseText(R"("expect": {"placedCount": 1},)"));
    zarntest::oWriteTestFile(folder / "a.json", zarntest::gOneBoxCaseText(R"("expect": {"feasible": true},)"));
    zarntest::oWriteTestFile(folder / "bare.json", zarntest::gOneBoxCaseText());
    const TqRunnerRun run = gRunTests(folder.path(), {L"--json", L"--out", L"ignored.json"});
    EXPECT_EQ(run.status, 1);

    std::vector<std::wstring> expected = kLeadingTitles;
    expected.insert(expected.end(), {L"a.json", L"b.json", L"bare.json"});
    expected.insert(expected.end(), kTrailingTitles.begin(), kTrailingTitles.end());
    EXPECT_TRUE(run.out.starts_with(L"{\n  \"schema\": \"zarn.layout.test.v1\",\n  \"passed\": " +
                                    std::to_wstring(expected.size() - 1) + L",\n  \"failed\": 1,\n"))
        << run.out;
    // The case is still solved and its checks still run after the first failure; the memo
    // contract suite follows the case files.
    EXPECT_NE(
        run.out.find(L"\n    {\"case\": \"bare.json\", \"ok\": false, \"errors\": [\"missing expect object\"]},\n"),
        std::wstring::npos)
        << run.out;

    const nlohmann::json report = nlohmann::json::parse(gUtf8FromWide(run.out));
    std::vector<std::wstring> titles;
    for (const nlohmann::json& entry : report.at("cases")) {
        const std::wstring title = gTitleWithoutFigures(gWideFromUtf8(entry.at("case").get<std::string>()));
        EXPECT_EQ(entry.at("ok").get<bool>(), title != L"bare.json") << gUtf8FromWide(title);
        titles.push_back(title);
    }
    EXPECT_EQ(titles, expected);
    EXPECT_FALSE(fs::exists("ignored.json"));
}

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
    EXPECT_EQ(zarntest::gErrorText([&] { gRunTests(folder.path()); }),
              "use either minimumActualMm or minimumActualIn, not both");
    EXPECT_EQ(out.gText(), L"");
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
