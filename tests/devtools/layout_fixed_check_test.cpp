// `layout fixed-check`: a fixed layout checked against its case without a solve.
#include "devtools/layout_fixed_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "devtools/layout_check.h"
#include "factory/factory.h"
#include "factory/layout_result_writer.h"
#include "foundation/utf8.h"
#include "layout/entry/layout_solver.h"
#include "layout_state/layout_thread_state.h"
#include "support/captured_stream.h"
#include "support/dev_case_texts.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace layout_fixed_check_test {
namespace {

using nlohmann::json;

// The sample case and the layout result a client holds for it, written as two files.
class LayoutFixedCheck : public ::testing::Test {
protected:
    // Solves the sample case once and takes the result through the JSON writer and parser, so
    // client has the form and rounding of written output, not the solver's own values.
    void SetUp() override {
        zarntest::oWriteTestFile(folder / "case.json", zarntest::gSampleCaseText());
        TqSolverSettings settings;
        const TqLayoutRequest request = gLayoutRequestFromJsonFile(gPath("case.json"), settings);
        std::wostringstream out;
        oPrintJsonResult(out, TqLayoutSolver(theTqFactory).gSolve(request, &settings), TqLengthUnit::Millimetres);
        client = json::parse(gUtf8FromWide(out.str()));
        // The solve goes through the shared factory. It is emptied here because a later test
        // expects it to be still empty after the command, which shows that the command works
        // elsewhere.
        theTqFactory.oClear();
    }

    std::wstring gPath(const std::string& name) const { return gWideFromUtf8((folder / name).string()); }

    // Writes the client layout, runs the command with more words and answers what it printed.
    std::string gRun(const json& layout, const std::vector<std::wstring>& more = {}) {
        // Each call overwrites the same layout.json, so a test may run the command several times
        // with different layouts.
        zarntest::oWriteTestFile(folder / "layout.json", layout.dump(2));
        std::vector<std::wstring> words = {L"zarn-dev", L"layout", L"fixed-check", gPath("case.json"),
                                           gPath("layout.json")};
        words.insert(words.end(), more.begin(), more.end());
        // The pointers are taken only once words is complete. Adding a word later could move the
        // strings and leave these pointers dangling.
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& word : words) pointers.push_back(word.c_str());
        const zarntest::TqCapturedWideStream out(std::wcout);
        EXPECT_EQ(oRunLayoutFixedCheck(static_cast<int>(pointers.size()), pointers.data()), 0);
        // The text is read while the capture is still alive; it ends when this function returns.
        return gUtf8FromWide(out.gText());
    }

    zarntest::TqTempFolder folder;
    json client;
};

TEST_F(LayoutFixedCheck, PrintsTheClientPlacementsWithRecomputedMetrics) {
    json shifted = client;
    // A client's own move: the layout stays the client's, and the metrics follow it.
    shifted["upperPlacedRects"][0]["xMm"] = shifted["upperPlacedRects"][0]["xMm"].get<double>() + 10;
    // A deliberately wrong figure. The output must show the client's original value again, which
    // proves the metric is recomputed and not copied from the layout file.
    shifted["spiderUtilization"] = 0.99;
    // The layout must also be accepted without this list; the upper and lower lists carry the
    // placements.
    shifted.erase("placedRects");
    const json checked = json::parse(gRun(shifted, {L"--json"}));
    EXPECT_EQ(checked["upperPlacedRects"], shifted["upperPlacedRects"]);
    EXPECT_EQ(checked["lowerPlacedRects"], shifted["lowerPlacedRects"]);
    // Moving one rectangle by 10 mm leaves the utilization as it was but shifts the centre of
    // gravity, so the two checks together tell recomputed values from stale ones.
    EXPECT_EQ(checked["spiderUtilization"], client["spiderUtilization"]);
    EXPECT_NE(checked["centerOfGravityXMm"], client["centerOfGravityXMm"]);
    // The profile is added by the JSON form of the command; the client's own result has none.
    ASSERT_TRUE(checked.contains("profile"));
    EXPECT_FALSE(client.contains("profile"));
    EXPECT_TRUE(theTqFactory.qEmpty());  // the command has a factory of its own

    const std::string text = gRun(client, {L"--unit", L"in"});
    EXPECT_TRUE(text.starts_with("algorithm: ")) << text;
    // Here the unchanged layout is used, and the summary counts placed molds out of those asked
    // for, all seven in this case.
    EXPECT_NE(text.find("\nplaced: 7/7 "), std::string::npos);
    EXPECT_NE(text.find("\nclearance (in): "), std::string::npos);
    EXPECT_EQ(text.find("profile"), std::string::npos);
}

TEST_F(LayoutFixedCheck, ALayoutThatDoesNotFitItsCaseIsRefusedBeforeAnyOutput) {
    json wrong = client;
    // Only the width of the first upper rectangle is changed, which is why the expected path ends
    // in upperPlacedRects[0].
    wrong["upperPlacedRects"][0]["wMm"] = 999;
    const zarntest::TqCapturedWideStream out(std::wcout);
    EXPECT_EQ(zarntest::gErrorText([&] { gRun(wrong); }),
              "fixed layout rejected at $.params.layout.upperPlacedRects[0] (caseLayoutIdentity): layout rectangle "
              "dimensions do not match its case mold");
    EXPECT_EQ(out.gText(), L"");
}

TEST_F(LayoutFixedCheck, TheCallersProfileComesBackOnEveryWayOut) {
    TqLayoutProfile callers;
    // The global pointer is about to refer to a local object, so the old value is kept and
    // restored at the end; otherwise it would dangle after this test.
    TqLayoutProfile* const saved = tqlayout::gpLayoutProfile;
    tqlayout::gpLayoutProfile = &callers;
    gRun(client);
    EXPECT_EQ(tqlayout::gpLayoutProfile, &callers);
    // The refused unit leaves the command through an error instead of a normal return, and the
    // caller's pointer must be restored on that way out too.
    EXPECT_EQ(zarntest::gErrorText([&] { gRun(client, {L"--unit", L"cm"}); }), "--unit must be mm or in");
    EXPECT_EQ(tqlayout::gpLayoutProfile, &callers);
    tqlayout::gpLayoutProfile = saved;
}

TEST_F(LayoutFixedCheck, Paths) {
    const std::wstring casePath = gPath("case.json");
    // The count of 4 passed below ends the words after the case path, so the second path is the
    // one reported.
    const std::vector<const wchar_t*> oneWord = {L"zarn-dev", L"layout", L"fixed-check", casePath.c_str()};
    EXPECT_EQ(zarntest::gErrorText([&] { oRunLayoutFixedCheck(4, oneWord.data()); }),
              "missing path argument: <layout-result.json>");
    // An option does not count as a path. With --json in the fourth place, the case path itself is
    // reported missing.
    const std::vector<const wchar_t*> noWord = {L"zarn-dev", L"layout", L"fixed-check", L"--json"};
    EXPECT_EQ(zarntest::gErrorText([&] { oRunLayoutFixedCheck(4, noWord.data()); }),
              "missing path argument: <case.json>");
    const std::wstring missing = gPath("missing.json");
    // The case path is readable here and the layout path has no file behind it; the expected text
    // still says case file.
    const std::vector<const wchar_t*> unreadable = {L"zarn-dev", L"layout", L"fixed-check", casePath.c_str(),
                                                    missing.c_str()};
    EXPECT_EQ(zarntest::gErrorText([&] { oRunLayoutFixedCheck(5, unreadable.data()); }), "could not open case file");
}

}  // namespace
}  // namespace layout_fixed_check_test
}  // namespace zarncli
