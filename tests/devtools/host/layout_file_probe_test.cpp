// `layoutfile probe` through the built zarn-dev, on masterdata workbooks written by openpyxl:
// the argument errors in their order, the save target rule (the masterdata workbook is never
// replaced), the report, the draft and Chinese forms, and the saved workbook as openpyxl sees it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "support/masterdata_workbooks.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace layout_file_probe_test {
namespace {

using nlohmann::json;
using zarntest::TqProcessRequest;
using zarntest::TqProcessResult;

// Compared whole, program name and final newline included, so a change to the options in the usage
// text has to be made here as well.
const std::string kUsage =
    "error: usage: ZarnCli.exe layoutfile probe <masterdata.xlsx> <out.xlsx> [--unit mm|in] [--language en|cn] "
    "[--arm-index N] [--draft]\n";

// Each test works in its own folder, which holds the masterdata workbooks, the saved layouts and
// the program's temporary files.
class LayoutFileProbe : public ::testing::Test {
protected:
    TqProcessResult probe(std::vector<std::string> args) const {
        TqProcessRequest request;
        request.args = {"layoutfile", "probe"};
        request.args.insert(request.args.end(), args.begin(), args.end());
        // Points the program's temporary folder at the test's own, so runs of different tests do
        // not meet there.
        request.env = {{"TMPDIR", folder.path().string()}};
        return zarntest::gRunZarnProgram(ZARN_DEV_PATH, request);
    }
    // One mold; one arm unless `qArms` is false.
    std::string book(const std::string& name, bool qArms = true) const {
        // An explicit json::array keeps the sheet list an array. In a plain brace list, the
        // library turns elements that are all pairs starting with a string into an object, which
        // is what makes the sheet itself one.
        json sheets = json::array({{{"name", "P"},
                                    {"rows", {{"Seq", "Name", "Size", "Weight"}, {1, "Tank", "50*40*30", 10}}}}});
        if (qArms)
            sheets.push_back({{"name", "E"},
                              {"rows",
                               {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                                 "MaxLoadWeightKg"},
                                {"M1", 2400, 1200, 300, 800}}}});
        const std::filesystem::path path = folder / name;
        // This must be EXPECT and not ASSERT, because ASSERT returns without a value and this
        // function returns a string.
        EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
        return path.string();
    }

    zarntest::TqTempFolder folder;
};

TEST_F(LayoutFileProbe, ArgumentAndTargetErrorsComeBeforeAnythingIsWritten) {
    const std::string md = book("md.xlsx");
    const std::string armless = book("armless.xlsx", false);
    const std::string out = (folder / "out.xlsx").string();
    // Taken before the first run, so the comparison at the end covers all the cases together.
    const std::vector<std::uint8_t> mdBytes = zarntest::gReadFileBytes(md);
    // The rows also fix the order of the checks: the armless workbook comes with the bad language
    // "zh" and still gets the message about molds or arms. An option does not count as the output
    // path, as the second row shows. With one arm, index 0 is the last valid one, so 1 is outside
    // the list. The final row names the masterdata itself as the target.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{md}, kUsage},
        {{md, "--draft"}, kUsage},
        {{armless, out, "--language", "zh"}, "error: masterdata workbook has no molds or arms\n"},
        {{md, out, "--language", "EN"}, "error: --language must be en or cn\n"},
        {{md, out, "--language", "zh"}, "error: --language must be en or cn\n"},
        {{md, out, "--arm-index", "-1"}, "error: --arm-index must be a non-negative integer\n"},
        {{md, out, "--arm-index", "1x"}, "error: --arm-index must be a non-negative integer\n"},
        {{md, out, "--arm-index", "abc"}, "error: --arm-index must be a non-negative integer\n"},
        {{md, out, "--arm-index", "1"}, "error: --arm-index is outside the masterdata arm list\n"},
        {{md, (folder / "out.txt").string()}, "error: Layout workbook path must name an .xlsx file\n"},
        {{md, md}, "error: Layout workbook target exists and is not a layout workbook file\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.back());
        const TqProcessResult result = probe(args);
        EXPECT_EQ(result.stderrText, message);
        EXPECT_EQ(result.stdoutText, "");
        // Only failure as such is required; the exact status is left open.
        EXPECT_NE(result.exitStatus, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(zarntest::gReadFileBytes(md), mdBytes);
}

TEST_F(LayoutFileProbe, SavesTheLayoutWorkbookAndReportsIt) {
    const std::string md = book("md.xlsx");
    const std::string out = (folder / "out.xlsx").string();
    const TqProcessResult saved = probe({md, out});
    ASSERT_EQ(saved.exitStatus, 0) << saved.stderrText;
    // The single mold is placed on the single arm, hence 1/1. The thirteen lines and their order
    // are the basis for the indexes used after the draft run.
    EXPECT_EQ(saved.stdoutText, "masterdata: " + md +
                                    "\nmasterdata molds: 1\nmasterdata arms: 1\noutput: " + out +
                                    "\nlayout name: Headless Mounting Sheet Probe\nlanguage: en\ndisplay unit: mm\n"
                                    "arm: M1\nfeasible: true\nplaced: 1/1\nupper/lower: 1 / 0\nnotes: 0\nsaved: true\n");
    const json checked = zarntest::gXlsxCheck(out);
    // Stops here if the saved file could not be read back, before any member is looked up.
    ASSERT_FALSE(checked.is_null());
    std::vector<std::string> names;
    for (const json& sheet : checked["sheets"]) names.push_back(sheet["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Layout Summary", "2D Layout", "3D Layout", "Data"}));

    // The target now is a layout workbook, so a second save may replace it.
    const TqProcessResult draft = probe({md, out, "--draft", "--language", "cn", "--unit", "in"});
    ASSERT_EQ(draft.exitStatus, 0) << draft.stderrText;
    const std::vector<std::string> lines = zarntest::gLines(draft.stdoutText);
    // Guards the indexing below, which goes up to lines[9].
    ASSERT_EQ(lines.size(), 13u) << draft.stdoutText;
    EXPECT_EQ(lines[4], "layout name: PELK 装模作业图");
    EXPECT_EQ(lines[5], "language: cn");
    EXPECT_EQ(lines[6], "display unit: in");
    // The masterdata still has one mold, but the draft run counts two to place and fits one, so it
    // is not feasible. It is saved all the same, with exit status 0.
    EXPECT_EQ(lines[8], "feasible: false");
    EXPECT_EQ(lines[9], "placed: 1/2");
    const json redone = zarntest::gXlsxCheck(out);
    ASSERT_FALSE(redone.is_null());
    // The title in the file must match the one in the report. The first save was in English, so
    // this also shows that the workbook was really replaced.
    EXPECT_EQ(redone["sheets"][0]["cells"]["A1"], "PELK 装模作业图");
}

}  // namespace
}  // namespace layout_file_probe_test
