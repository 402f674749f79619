// `masterdata probe` through the built zarn-dev, on masterdata workbooks written by openpyxl:
// both report forms, the warnings, the exit status and the path as given.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "support/masterdata_workbooks.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"

namespace masterdata_probe_test {
namespace {

using nlohmann::json;
using zarntest::TqProcessRequest;
using zarntest::TqProcessResult;

// Four strings in braces form a JSON array, since the library makes an object only from pairs that
// start with a string.
const json kProbeProductHeader = {"Seq", "Name", "Size", "Weight"};
// A header row and one arm, so a workbook with this sheet reports one arm when it loads.
const json kProbeEquipmentRows = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                                   "MaxLoadWeightKg"},
                                  {"M1", 2400, 1200, 300, 800}};

// Each test has its own folder for its workbooks, so a file name may be used again in another
// test.
class MasterdataProbe : public ::testing::Test {
protected:
    // The workbook lock files go into the test's own folder.
    TqProcessResult probe(std::vector<std::string> args) const {
        TqProcessRequest request;
        request.args = {"masterdata", "probe"};
        request.args.insert(request.args.end(), args.begin(), args.end());
        request.env = {{"TMPDIR", folder.path().string()}};
        return zarntest::gRunZarnProgram(ZARN_DEV_PATH, request);
    }
    // The header is written first, so the first entry of `productRows` lands in sheet row 2.
    // Without equipment the workbook has the product sheet alone, which gives molds but no arms.
    std::string book(const std::string& name, const json& productRows, bool qEquipment = true) const {
        json rows = json::array({kProbeProductHeader});
        for (const json& row : productRows) rows.push_back(row);
        json sheets = json::array({{{"name", "P"}, {"rows", rows}}});
        if (qEquipment) sheets.push_back({{"name", "E"}, {"rows", kProbeEquipmentRows}});
        const std::filesystem::path path = folder / name;
        // A failed write is recorded but does not stop the test, because ASSERT cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
        return path.string();
    }

    zarntest::TqTempFolder folder;
};

TEST_F(MasterdataProbe, AUsableWorkbookInBothForms) {
    // The name holds a quote and a backslash, the two characters that JSON must escape. The text
    // form has to print them unchanged.
    const std::string path =
        book("md\"q\\.xlsx", json::array({{1, "Tank", "50*40*30", 10}, {2, "Drum", "60*60*80", 12}}));
    const TqProcessResult text = probe({path});
    EXPECT_EQ(text.exitStatus, 0) << text.stderrText;
    EXPECT_EQ(text.stdoutText, "workbook: " + path + "\nmolds: 2\narms: 1\nwarnings: 0\n");

    // The file name as it must appear inside a JSON string: a backslash before the quote and a
    // doubled backslash. The folder part is used as it is, so it must not need escaping itself.
    const std::string quoted = (folder.path() / "md\\\"q\\\\.xlsx").string();
    const std::string document = "{\n  \"schema\": \"zarn.cli.masterdata-probe.v1\",\n  \"workbook\": \"" + quoted +
                                 "\",\n  \"moldCount\": 2,\n  \"armCount\": 1,\n  \"warnings\": []\n}\n";
    // The option is accepted on either side of the path, with byte-identical output.
    for (const std::vector<std::string>& args : {std::vector<std::string>{path, "--json"}, {"--json", path}}) {
        const TqProcessResult result = probe(args);
        EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
        EXPECT_EQ(result.stderrText, "");
        EXPECT_EQ(result.stdoutText, document);
        // Decoding must give back the path exactly as it was passed in.
        EXPECT_EQ(json::parse(result.stdoutText)["workbook"], path);
    }
}

TEST_F(MasterdataProbe, WarningsAndUnusableWorkbooks) {
    // Tank is in sheet row 2, so the two unreadable sizes are in rows 3 and 4, the numbers that
    // the warnings name. Those rows still count as molds, which makes three, and warnings alone
    // leave the exit status at 0.
    const std::string shortRows =
        book("short.xlsx", json::array({{1, "Tank", "50*40*30", 10}, {2, "Lid", "abc", 1}, {3, "Cap", "x", 1}}));
    const TqProcessResult text = probe({shortRows});
    EXPECT_EQ(text.exitStatus, 0) << text.stderrText;
    const std::vector<std::string> lines = zarntest::gLines(text.stdoutText);
    // Four fixed lines and one for each of the two warnings; the indexing below needs all six.
    ASSERT_EQ(lines.size(), 6u) << text.stdoutText;
    EXPECT_EQ(lines[1], "molds: 3");
    EXPECT_EQ(lines[3], "warnings: 2");
    EXPECT_EQ(lines[4], "  第 3 行尺寸数据不足：Lid");
    EXPECT_EQ(lines[5], "  第 4 行尺寸数据不足：Cap");
    const TqProcessResult jsonForm = probe({shortRows, "--json"});
    // The match runs to the end of the object, so for a usable workbook no member follows the
    // warnings. The Chinese text must appear as it is and not as escape sequences.
    EXPECT_NE(jsonForm.stdoutText.find("\"warnings\": [\"第 3 行尺寸数据不足：Lid\", \"第 4 行尺寸数据不足：Cap\"]\n}\n"),
              std::string::npos)
        << jsonForm.stdoutText;

    const std::string armless = book("armless.xlsx", json::array({{1, "Tank", "50*40*30", 10}}), false);
    const TqProcessResult noArms = probe({armless});
    // Molds without arms make the workbook unusable: the report is still printed, but the status
    // is 1.
    EXPECT_EQ(noArms.exitStatus, 1);
    EXPECT_NE(noArms.stdoutText.find("\nmolds: 1\narms: 0\n"), std::string::npos) << noArms.stdoutText;
    // The report ends with what the load would answer.
    EXPECT_TRUE(noArms.stdoutText.ends_with("\nrefusal: Masterdata workbook did not load mold and arm rows\n"))
        << noArms.stdoutText;

    const std::string missing = (folder / "missing.xlsx").string();
    const TqProcessResult absent = probe({missing, "--json"});
    // A workbook that cannot be found is a finding of the probe and not an argument error. It
    // gives a report with status 1 and an empty stderr, while the call without a path below ends
    // with 2 and no report.
    EXPECT_EQ(absent.exitStatus, 1);
    EXPECT_EQ(absent.stderrText, "");
    const nlohmann::json report = nlohmann::json::parse(absent.stdoutText);
    EXPECT_EQ(report["moldCount"], 0);
    EXPECT_FALSE(report["warnings"].empty());

    const TqProcessResult noPath = probe({"--json"});
    EXPECT_EQ(noPath.stdoutText, "");
    EXPECT_EQ(noPath.stderrText, "error: missing path argument: <workbook.xlsx>\n");
    EXPECT_EQ(noPath.exitStatus, 2);
}

// A workbook whose parts or sheets spell their elements with a namespace prefix is reported with
// the reason the load refuses it, in both forms.
TEST_F(MasterdataProbe, AWorkbookSpelledWithPrefixesGivesTheLoadsReason) {
    // The shared end of the three refusals. What comes before it varies with the number and kind
    // of the parts concerned.
    const std::string remedy =
        ", which the engine does not read; saving the workbook once in a spreadsheet program writes it in the form "
        "the engine reads";
    const std::string start = "Masterdata workbook did not load mold and arm rows: ";
    const json products = {{"name", "P"}, {"rows", json::array({kProbeProductHeader, {1, "Tank", "50*40*30", 10}})}};
    const json equipment = {{"name", "E"}, {"rows", kProbeEquipmentRows}};
    // Takes the sheet by value, so `products` and `equipment` stay plain for the other rows. The
    // update call adds the members of `more` to the copy.
    const auto with = [](json sheet, const json& more) {
        sheet.update(more);
        return sheet;
    };
    // The first row has one culprit and a singular verb; the others join two with "and" and use
    // the plural. In the second row a package part is named by its path and a sheet by its title.
    // The prefixed workbook part also gives a warning for each of the two sheets, while the other
    // rows give none.
    const struct {
        const char* what;
        json spec;
        std::string warnings;  // the report's lines between the counts and the refusal
        std::string refusal;
    } cases[] = {
        {"the workbook part",
         {{"sheets", {products, equipment}}, {"prefixed-parts", json::array({"xl/workbook.xml"})}},
         "warnings: 2\n  数据表缺少第 1 个工作表。\n  数据表缺少第 2 个工作表。\n",
         start + "the part \"xl/workbook.xml\" writes its elements with a namespace prefix (x:workbook)" + remedy},
        {"the shared strings and a sheet",
         {{"sheets",
           {with(products, {{"shared-strings", true}}),
            with(equipment, {{"shared-strings", true}, {"every-prefixed", true}})}},
          {"prefixed-parts", json::array({"xl/sharedStrings.xml"})}},
         "warnings: 0\n",
         start +
             "the part \"xl/sharedStrings.xml\" (x:sst) and the sheet \"E\" (x:worksheet) write their elements with a "
             "namespace prefix" +
             remedy},
        {"both sheets",
         {{"sheets", {with(products, {{"every-prefixed", true}}), with(equipment, {{"every-prefixed", true}})}}},
         "warnings: 0\n",
         start + "the sheets \"P\" (x:worksheet) and \"E\" (x:worksheet) write their elements with a namespace prefix" +
             remedy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / "prefixed.xlsx";
        // The three cases share one file name, so the previous workbook is removed first;
        // otherwise a failed write could leave the old one to be probed. On the first pass there
        // is nothing to remove, which is not an error.
        std::filesystem::remove(path);
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(c.spec, path));
        const TqProcessResult text = probe({path.string()});
        EXPECT_EQ(text.exitStatus, 1);
        // Compared whole: no molds or arms are counted, and the refusal is the last line, after
        // any warnings.
        EXPECT_EQ(text.stdoutText,
                  "workbook: " + path.string() + "\nmolds: 0\narms: 0\n" + c.warnings + "refusal: " + c.refusal + "\n");
        const TqProcessResult document = probe({path.string(), "--json"});
        EXPECT_EQ(document.exitStatus, 1);
        // The refusal contains quotes around part and sheet names, so dump() supplies the escaped
        // form that must appear. It has to follow the warnings and close the object.
        EXPECT_TRUE(document.stdoutText.ends_with("],\n  \"refusal\": " + json(c.refusal).dump() + "\n}\n"))
            << document.stdoutText;
        EXPECT_EQ(json::parse(document.stdoutText)["refusal"], c.refusal);
    }
}

}  // namespace
}  // namespace masterdata_probe_test
