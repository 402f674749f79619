// The developer command host through the built zarn-dev: command words, help, statuses, the
// output rule of `layout check` and of the schedule commands, and the start-up it shares with
// zarncli.
#include "devtools/host/dev_host.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <locale>

#include "support/dev_case_texts.h"
#include "support/process_runner.h"
#include "support/scheduler_problem_documents.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace dev_host_test {
namespace {

namespace fs = std::filesystem;
using zarntest::TqProcessRequest;
using zarntest::TqProcessResult;

// Compared whole with standard output, so a changed space, the blank line or the final line break
// matters. A change to the program's help has to be repeated here.
const std::string kHelp =
    "ZarnCli\n"
    "  ZarnCli.exe serve\n"
    "  ZarnCli.exe --version [--json]\n"
    "  ZarnCli.exe layout sample [--json] [--out result.json]\n"
    "  ZarnCli.exe layout solve <case.json> [--json] [--out result.json]\n"
    "  ZarnCli.exe layout check <case.json> [--json] [--out result.json]\n"
    "  ZarnCli.exe layout fixed-check <case.json> <layout-result.json> [--json] [--out result.json]\n"
    "  ZarnCli.exe layout batch-check <cases.json|case-dir> [--json] [--out results.json]\n"
    "  ZarnCli.exe layout test [case.json|case-dir] [--json]\n"
    "  ZarnCli.exe layout bench [repeat] [case.json|case-dir]\n"
    "  ZarnCli.exe layout q4-perf --json\n"
    "  ZarnCli.exe layoutfile probe <masterdata.xlsx> <out.xlsx> [--unit mm|in]\n"
    "  ZarnCli.exe masterdata probe <workbook.xlsx> [--json]\n"
    "  ZarnCli.exe geometry validate <asset.zarngeom> [--json]\n"
    "  ZarnCli.exe schedule solve <problem.json> [--json] [--out result.json]\n"
    "  ZarnCli.exe schedule check <check.json> [--json] [--out result.json]\n"
    "  ZarnCli.exe schedule test [case.json|case-dir] [--json]\n"
    "\n"
    "Layout output accepts --unit mm|in; canonical *Mm JSON fields always remain millimetres.\n";

// The sample arm with one box that fits and one that is wider than the spider.
const std::string kOneMoldTooWide = R"({"schema": "zarn.layout.case.v3", "options": {"qCn": false},
  "factory": {
    "arm": {"model": "Sample-2600", "armType": "Straight", "straightSpiderDiameterMm": 2600,
            "spiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420},
    "molds": [
      {"name": "Box A", "footprintXMm": 720, "footprintZMm": 520, "heightMm": 420, "weightKg": 85.5},
      {"name": "Slab", "footprintXMm": 3000, "footprintZMm": 400, "heightMm": 100, "weightKg": 40}
    ]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0, 1]}}})";

// Covers runs that need only arguments and environment values. A test that sends standard input or
// redirects standard output fills in a TqProcessRequest itself and calls gRunZarnProgram with the
// same path.
TqProcessResult gRunDev(std::vector<std::string> args, std::map<std::string, std::optional<std::string>> env = {}) {
    TqProcessRequest request;
    request.args = std::move(args);
    request.env = std::move(env);
    return zarntest::gRunZarnProgram(ZARN_DEV_PATH, request);
}

// A case path whose reading ends a `layout test` or `schedule test` run before anything runs,
// with the one error line it must give.
struct TqUnreadCasePath {
    fs::path path;
    // The full text of standard error, with the "error: " prefix and the line break, because it is
    // compared for equality.
    std::string err;
};

// Each path ends the command `area` test with nothing on standard output, that error line and
// status 2.
void oExpectUnreadCasePaths(const std::string& area, const std::vector<TqUnreadCasePath>& paths) {
    // The checks are non-fatal and labelled with the path, so one wrong path does not hide the
    // results of those after it.
    for (const TqUnreadCasePath& c : paths) {
        const TqProcessResult result = gRunDev({area, "test", c.path.string()});
        EXPECT_EQ(result.exitStatus, 2) << c.path;
        EXPECT_EQ(result.stdoutText, "") << c.path;
        EXPECT_EQ(result.stderrText, c.err) << c.path;
    }
}

// "--out" writes the JSON form that "--json" prints, with or without "--json", and nothing to
// standard output; `args` are the command's words without the option.
void oExpectOutWritesTheJsonForm(const zarntest::TqTempFolder& folder, const std::vector<std::string>& args,
                                 const std::string& jsonForm) {
    // The two runs write to different names, so the second cannot pass on the file that the first
    // left behind.
    for (const bool qJson : {false, true}) {
        const fs::path out = folder / (qJson ? "r2.json" : "r.json");
        std::vector<std::string> outArgs = args;
        outArgs.insert(outArgs.end(), {"--out", out.string()});
        if (qJson) outArgs.push_back("--json");
        const TqProcessResult written = gRunDev(outArgs);
        EXPECT_EQ(written.exitStatus, 0) << written.stderrText;
        EXPECT_EQ(written.stdoutText, "");
        // The notice goes to standard error, which keeps standard output empty even when the run
        // succeeds.
        EXPECT_EQ(written.stderrText, "wrote " + out.string() + "\n");
        // The expected bytes come from an earlier run of the program, so this also requires that
        // two runs on the same input write identical JSON, with no times or other changing values
        // in it.
        EXPECT_EQ(zarntest::gTestFileBytes(out), jsonForm);
    }
}

TEST(DevHost, HelpAndUnknownWords) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
    };
    // Asking for help, or giving no words, is a success. An unknown command prints the same help
    // but adds an error line and status 2. Words are case-sensitive ("Check" is unknown), an extra
    // word after serve makes the command unknown, and the error names at most the first two words:
    // x.json is not repeated. A line break inside a word is shown as \n, so that the error stays
    // on one line.
    const Case cases[] = {
        {{}, "", 0},
        {{"help"}, "", 0},
        {{"--help"}, "", 0},
        {{"help", "layout"}, "", 0},
        {{"frobnicate"}, "error: unknown command: frobnicate\n", 2},
        {{"layout"}, "error: unknown command: layout\n", 2},
        {{"layout", "sample-check"}, "error: unknown command: layout sample-check\n", 2},
        {{"layout", "Check", "x.json"}, "error: unknown command: layout Check\n", 2},
        {{"serve", "now"}, "error: unknown command: serve now\n", 2},
        {{"lay\nout", "check"}, "error: unknown command: lay\\nout check\n", 2},
    };
    for (const Case& c : cases) {
        const TqProcessResult result = gRunDev(c.args);
        // The help is expected in every case, failed ones included; only standard error and the
        // status tell them apart.
        EXPECT_EQ(result.stdoutText, kHelp) << zarntest::gArgsLabel(c.args);
        EXPECT_EQ(result.stderrText, c.err) << zarntest::gArgsLabel(c.args);
        EXPECT_EQ(result.exitStatus, c.status) << zarntest::gArgsLabel(c.args);
    }
    EXPECT_EQ(zarntest::gLines(kHelp).size(), 19u);  // eighteen lines and the empty one
}

TEST(DevHost, ServeAndVersionAreThePackagedEngines) {
    for (const char* word : {"version", "--version"}) {
        // The expected text is what the packaged program prints at the same moment, so no version
        // text is written here and both programs must answer alike.
        const TqProcessResult dev = gRunDev({word, "--json"});
        TqProcessRequest request;
        request.args = {word, "--json"};
        const TqProcessResult packaged = zarntest::gRunZarnCli(request);
        EXPECT_EQ(dev.stdoutText, packaged.stdoutText);
        EXPECT_EQ(dev.exitStatus, 0);
    }
    TqProcessRequest request;
    request.args = {"serve"};
    // A request is one line of JSON; the line break at the end completes it.
    request.stdinBytes = "{\"id\":1,\"method\":\"version.get\"}\n";
    const std::vector<std::string> lines =
        zarntest::gServeAnswerLines(zarntest::gRunZarnProgram(ZARN_DEV_PATH, request));
    // Fatal, because the next checks index both lines. The ready event comes first, before the
    // answer to the request that was already waiting on standard input.
    ASSERT_EQ(lines.size(), 2u);
    // The version number is written out here, so a new version of the program has to change this
    // line too.
    EXPECT_EQ(lines[0], "{\"event\":\"ready\",\"api\":\"zarn.serve.v1\",\"version\":\"0.1.9\"}");
    EXPECT_TRUE(lines[1].starts_with("{\"id\":1,\"result\":{\"schema\":\"zarn.cli.version.v1\""));
}

// The test framework builds a new fixture object for each test, so every test starts with its own
// folder holding only the case file, and no output of one test can be seen by another.
class DevHostLayoutCheck : public ::testing::Test {
protected:
    void SetUp() override { zarntest::oWriteTestFile(casePath(), kOneMoldTooWide); }
    fs::path casePath() const { return folder / "case.json"; }

    zarntest::TqTempFolder folder;
};

TEST_F(DevHostLayoutCheck, ACaseThatDoesNotFitIsAResult) {
    // Both commands must give the same form of result for this case, so one set of checks serves
    // the two.
    for (const char* command : {"check", "solve"}) {
        const TqProcessResult result = gRunDev({"layout", command, casePath().string()});
        // A mold that finds no place is an answer and not an error: the status stays 0 and
        // standard error stays empty, and only the result text says that the case is not feasible.
        EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
        EXPECT_EQ(result.stderrText, "");
        const std::vector<std::string> lines = zarntest::gLines(result.stdoutText);
        // Fatal, because the checks below read fixed positions up to lines[9].
        ASSERT_GE(lines.size(), 10u);
        EXPECT_TRUE(lines[0].starts_with("algorithm: "));
        EXPECT_EQ(lines[1], "searchMode: fast");
        // Only feasible is ruled out; which other code the solver chooses is left open.
        EXPECT_NE(lines[2], "resultCode: feasible");
        EXPECT_EQ(lines[3], "feasible: false");
        // The 720 by 520 mm box is placed. The slab is 3000 mm long and the spider only 2600 mm
        // across, so one of the two requested molds remains.
        EXPECT_TRUE(lines[4].starts_with("placed: 1/2 ")) << lines[4];
        EXPECT_EQ(lines[5], "offsetArmRiserHeight (mm): 0");
        EXPECT_TRUE(lines[9].starts_with("reason: "));
    }
}

TEST_F(DevHostLayoutCheck, OutputRule) {
    const TqProcessResult json = gRunDev({"layout", "check", "--json", casePath().string()});
    // Stops here on a failed run, since parsing an empty output would throw and hide the error
    // text.
    ASSERT_EQ(json.exitStatus, 0) << json.stderrText;
    const nlohmann::json document = nlohmann::json::parse(json.stdoutText);
    EXPECT_EQ(document["schema"], "zarn.layout.result.v3");
    // The display member appears only when a unit is asked for, as the run with inches below
    // shows.
    EXPECT_FALSE(document.contains("display"));

    oExpectOutWritesTheJsonForm(folder, {"layout", "check", casePath().string()}, json.stdoutText);

    const TqProcessResult inches = gRunDev({"layout", "check", casePath().string(), "--json", "--unit", "in"});
    ASSERT_EQ(inches.exitStatus, 0) << inches.stderrText;
    const nlohmann::json inchDocument = nlohmann::json::parse(inches.stdoutText);
    EXPECT_TRUE(inchDocument.contains("display"));
    EXPECT_EQ(inchDocument["placedRects"], document["placedRects"]);  // canonical members stay millimetres

    // The unit is also accepted as the word "Inches", and the labels then use the short form "in".
    // The search text starts with a line break, which ties the label to the start of a line, and
    // it requires the clearance line to follow directly.
    const TqProcessResult text = gRunDev({"layout", "check", casePath().string(), "--unit", "Inches"});
    EXPECT_NE(text.stdoutText.find("\noffsetArmRiserHeight (in): 0\nclearance (in): "), std::string::npos);
}

// The user's locale is global inside the program, yet both forms keep decimal points.
TEST_F(DevHostLayoutCheck, AGermanLocaleChangesNoNumber) {
    // Constructing a std::locale from a name the system does not have throws std::runtime_error,
    // so the attempt itself is the test for the locale.
    const auto qHaveGerman = [] {
        try {
            std::locale("de_DE.UTF-8");
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    if (!qHaveGerman()) {
        TqProcessRequest request;
        request.args = {"-i", "de_DE", "-f", "UTF-8", "de_DE.UTF-8"};
        // The outcome of localedef is not looked at here; the second call of qHaveGerman decides
        // whether the locale is usable. Building it may need rights to write to the system's
        // locale folder.
        zarntest::gRunProcess("/usr/bin/localedef", request);
    }
    ASSERT_TRUE(qHaveGerman()) << "the de_DE.UTF-8 locale cannot be built (install the locales package)";
    for (const char* form : {"--unit", "--json"}) {
        const std::vector<std::string> args = {"layout", "check", casePath().string(), form, "in"};
        const TqProcessResult plain = gRunDev(args, {{"LC_ALL", "C"}});
        // LC_ALL takes precedence over the other locale variables, so the two runs differ in
        // locale whatever the environment of the test holds.
        const TqProcessResult german = gRunDev(args, {{"LC_ALL", "de_DE.UTF-8"}});
        EXPECT_EQ(german.exitStatus, 0) << german.stderrText;
        EXPECT_EQ(german.stdoutText, plain.stdoutText);
        // Without this, the comparison above would also pass for an output that has no decimal
        // number in it.
        EXPECT_NE(german.stdoutText.find("."), std::string::npos);
    }
    // This run has no option, so the default text form is covered too. A number written by the
    // German rules would begin with "0," here.
    const TqProcessResult text = gRunDev({"layout", "check", casePath().string()}, {{"LC_ALL", "de_DE.UTF-8"}});
    EXPECT_NE(text.stdoutText.find("\nspiderUtilization: 0."), std::string::npos) << text.stdoutText;
}

TEST_F(DevHostLayoutCheck, ErrorsLeaveOneLineAndStatusTwo) {
    const std::string path = casePath().string();
    // Stands for the result of an earlier run; the case with the bad unit names it as output and
    // must leave it as it is.
    zarntest::oWriteTestFile(folder / "old.json", "older result");
    zarntest::oWriteTestFile(folder / "bad.json", R"({"schema": "zarn.layout.case.v2"})");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // An option's value is not taken for the path: in "--json --out r.json" the path is still
    // missing. An option in the place of the path is not skipped in every case: "--unit in" before
    // a good path ends as a file that cannot be opened. A folder and /dev/zero are refused in the
    // same words; reading the latter to its end would never finish.
    const Case cases[] = {
        {{"layout", "check"}, "error: missing path argument: <case.json>\n"},
        {{"layout", "fixed-check", path}, "error: missing path argument: <layout-result.json>\n"},
        {{"layout", "batch-check", "--json"}, "error: missing path argument: <cases.json|case-dir>\n"},
        {{"layout", "bench", "5", "--unit", "in"}, "error: could not open case file\n"},
        {{"layout", "check", "--json", "--out", "r.json"}, "error: missing path argument: <case.json>\n"},
        {{"layout", "check", "--unit", "in", path}, "error: could not open case file\n"},
        {{"layout", "check", folder.path().string()}, "error: could not open case file\n"},
        {{"layout", "check", "/dev/zero"}, "error: could not open case file\n"},
        {{"layout", "check", path, "--unit", "cm", "--out", (folder / "old.json").string()},
         "error: --unit must be mm or in\n"},
        {{"layout", "check", path, "--out", path}, "error: output file must not be an input file\n"},
        {{"layout", "check", path, "--out", folder.path().string()}, "error: could not open output file\n"},
        {{"layout", "check", (folder / "bad.json").string()},
         "error: $.schema [const]: schema must be zarn.layout.case.v3\n"},
    };
    for (const Case& c : cases) {
        const TqProcessResult result = gRunDev(c.args);
        // An error must leave standard output empty, so that a reader of the output never takes
        // part of a result for a whole one.
        EXPECT_EQ(result.stdoutText, "") << zarntest::gArgsLabel(c.args);
        EXPECT_EQ(result.stderrText, c.err) << zarntest::gArgsLabel(c.args);
        EXPECT_EQ(result.exitStatus, 2) << zarntest::gArgsLabel(c.args);
    }
    // The input was also named as output in one case. Opening it for writing would have emptied
    // it, so the refusal has to come before the output file is opened.
    EXPECT_EQ(zarntest::gTestFileBytes(casePath()), kOneMoldTooWide);
    // The unit has to be rejected before the output file is touched, or the older result would be
    // lost to a mistyped option.
    EXPECT_EQ(zarntest::gTestFileBytes(folder / "old.json"), "older result");
}

TEST_F(DevHostLayoutCheck, AFailedStandardOutputIsNeverSuccess) {
    const std::vector<std::string> commands[] = {
        {"layout", "check", casePath().string()},
        {"layout", "check", casePath().string(), "--json"},
        {"help"},
        {"version"},
        {"nonsense"},
    };
    for (const std::vector<std::string>& args : commands) {
        TqProcessRequest request;
        request.args = args;
        // On Linux each write to /dev/full fails for lack of space. With buffered output the
        // failure may show only when the buffer is flushed, so the program has to check the stream
        // after its last flush and before it chooses its status.
        request.stdoutPath = "/dev/full";
        const TqProcessResult result = zarntest::gRunZarnProgram(ZARN_DEV_PATH, request);
        // This holds for help and version too, which end with 0 when their text can be written.
        EXPECT_EQ(result.exitStatus, 2) << zarntest::gArgsLabel(args);
        // Only the end is compared, because the unknown command first reports its own error line.
        EXPECT_TRUE(result.stderrText.ends_with("error: could not write standard output\n")) << result.stderrText;
    }
}

TEST_F(DevHostLayoutCheck, SharesTheStartUpOfThePackagedEngine) {
    // One variable is malformed and the other asks for a report. A bad size must not end the run:
    // it is replaced by the default of 268435456 bytes, which is 256 times 1024 times 1024.
    const TqProcessResult result = gRunDev({"layout", "check", casePath().string()},
                                           {{"ZARN_LAYOUT_MEMO_BYTES", "lots"}, {"ZARN_LAYOUT_MEMO_REPORT", "1"}});
    EXPECT_EQ(result.exitStatus, 0);
    const std::vector<std::string> lines = zarntest::gLines(result.stderrText);
    // Exactly two lines are allowed: the warning from the start of the run, then the report from
    // its end.
    ASSERT_EQ(lines.size(), 2u) << result.stderrText;
    EXPECT_EQ(lines[0], "invalid ZARN_LAYOUT_MEMO_BYTES; using 268435456");
    EXPECT_TRUE(lines[1].starts_with("layout memo at exit: {")) << lines[1];
}

// The layout commands beside `layout check`, each through the whole program.
class DevHostLayoutCommands : public ::testing::Test {
protected:
    // Gives text and not a path, as it is used in argument lists and in expected output lines.
    std::string gPath(const std::string& name) const { return (folder / name).string(); }
    // Starts empty, with no case file from a SetUp; the test of reading errors relies on that for
    // its first run.
    zarntest::TqTempFolder folder;
};

TEST_F(DevHostLayoutCommands, SampleIsSolvedAndWrittenAsCheckWritesIt) {
    const TqProcessResult text = gRunDev({"layout", "sample"});
    EXPECT_EQ(text.exitStatus, 0) << text.stderrText;
    // The built-in sample asks for seven molds and all of them must find a place.
    EXPECT_NE(text.stdoutText.find("\nplaced: 7/7 "), std::string::npos) << text.stdoutText;
    const fs::path out = folder / "sample.json";
    // There is no "--json" here, yet the file must hold JSON, and the unit must add the display
    // member to it.
    const TqProcessResult written = gRunDev({"layout", "sample", "--out", out.string(), "--unit", "in"});
    EXPECT_EQ(written.exitStatus, 0) << written.stderrText;
    EXPECT_EQ(written.stdoutText, "");
    const nlohmann::json document = nlohmann::json::parse(zarntest::gTestFileBytes(out));
    EXPECT_EQ(document["requestedCount"], 7);
    EXPECT_TRUE(document.contains("display"));
}

TEST_F(DevHostLayoutCommands, BenchLinesAndCaseNames) {
    // Without a path after the repeat count the built-in sample is measured, hence the 7/7 below.
    const TqProcessResult sample = gRunDev({"layout", "bench", "3"});
    EXPECT_EQ(sample.exitStatus, 0) << sample.stderrText;
    const std::vector<std::string> lines = zarntest::gLines(sample.stdoutText);
    ASSERT_EQ(lines.size(), 6u) << sample.stdoutText;
    EXPECT_EQ(lines[0], "repeat: 3");
    // The times vary, so only their form is checked. A point four places from the end leaves three
    // decimals, as in 12.345; the msPerSolve line needs it seven places from the end, which leaves
    // six.
    EXPECT_TRUE(lines[1].starts_with("elapsedMs: ") && lines[1].find('.') == lines[1].size() - 4) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("msPerSolve: ") && lines[2].find('.') == lines[2].size() - 7) << lines[2];
    EXPECT_EQ(lines[3], "resultCode: feasible");
    EXPECT_EQ(lines[4], "feasible: true");
    EXPECT_EQ(lines[5], "placed: 7/7");

    // Each case of a folder is named; a single case file is not.
    zarntest::oWriteTestFile(folder / "a.json", zarntest::gOneBoxCaseText());
    zarntest::oWriteTestFile(folder / "b.json", zarntest::gOneBoxCaseText("", 3000));
    const TqProcessResult two = gRunDev({"layout", "bench", "2", folder.path().string()});
    EXPECT_EQ(two.exitStatus, 0) << two.stderrText;
    const std::vector<std::string> twoLines = zarntest::gLines(two.stdoutText);
    // Each case gives its name line and the same six lines as the sample, so two cases make 14.
    // The second starts at index 7, and its feasible line is at 7 + 1 + 4 = 12.
    ASSERT_EQ(twoLines.size(), 14u) << two.stdoutText;
    // The bench names a case by its full path, and a.json comes before b.json. The batch report
    // further down gives the bare file name instead.
    EXPECT_EQ(twoLines[0], "case: " + gPath("a.json"));
    EXPECT_EQ(twoLines[7], "case: " + gPath("b.json"));
    EXPECT_EQ(twoLines[12], "feasible: false");
    const TqProcessResult one = gRunDev({"layout", "bench", "1", gPath("a.json")});
    EXPECT_TRUE(one.stdoutText.starts_with("repeat: 1\n")) << one.stdoutText;
}

// A folder without case files, or a case file that cannot be opened, parsed or read as a case,
// ends the run before any suite: nothing on standard output, one error line and status 2. The
// file is named, even after one that was read, and a control character in its name is escaped.
// The whole runs of the built program (text and JSON forms, the status a failing case file sets)
// are the CTest entries labelled whole-run, which the optimised stage runs.
TEST_F(DevHostLayoutCommands, ReadingErrorsEndTheRunWithStatusTwo) {
    // Must run before anything is written, as it needs a folder without case files.
    const TqProcessResult none = gRunDev({"layout", "test", folder.path().string()});
    EXPECT_EQ(none.exitStatus, 2);
    EXPECT_EQ(none.stdoutText, "");
    EXPECT_EQ(none.stderrText, "error: no json case files found\n");

    // The subfolders keep the runs apart: each unreadable file has to be the only cause of error
    // in the folder it is read from, while old.json is named directly.
    fs::create_directories(folder / "cases");
    fs::create_directories(folder / "odd");
    // This file can be read, so in its folder only b.json can end the run.
    zarntest::oWriteTestFile(folder / "cases" / "a.json", zarntest::gOneBoxCaseText(R"("expect": {},)"));
    zarntest::oWriteTestFile(folder / "cases" / "b.json", R"({"schema": tru})");
    // The name holds a real tab, which the error line must show as the two characters \t.
    zarntest::oWriteTestFile(folder / "odd" / "x\ty.json", R"({"schema": tru})");
    zarntest::oWriteTestFile(folder / "old.json", R"({"schema": "zarn.layout.case.v2"})");
    const std::vector<TqUnreadCasePath> unread = {
        {folder / "cases", "error: b.json: invalid JSON literal\n"},
        {folder / "missing.json", "error: missing.json: could not open case file\n"},
        {folder / "old.json", "error: old.json: $.schema [const]: schema must be zarn.layout.case.v3\n"},
        {folder / "odd", "error: x\\ty.json: invalid JSON literal\n"},
    };
    oExpectUnreadCasePaths("layout", unread);
}

// The version document names the schema of the batch report.
TEST_F(DevHostLayoutCommands, BatchReportCarriesTheSchemaTheVersionNames) {
    zarntest::oWriteTestFile(folder / "a.json", zarntest::gOneBoxCaseText(R"("expect": {},)"));
    TqProcessRequest request;
    request.args = {"version", "--json"};
    const nlohmann::json version = nlohmann::json::parse(zarntest::gRunZarnCli(request).stdoutText);

    // The report lands in the same folder that is read for case files, so its name keeps clear of
    // .json.
    const fs::path out = folder / "batch.out";
    const TqProcessResult batch = gRunDev({"layout", "batch-check", folder.path().string(), "--out", out.string()});
    EXPECT_EQ(batch.exitStatus, 0) << batch.stderrText;
    EXPECT_EQ(batch.stdoutText, "");
    const nlohmann::json batchReport = nlohmann::json::parse(zarntest::gTestFileBytes(out));
    // The schema is compared with the version document and not with a fixed text, so the two must
    // change together.
    EXPECT_EQ(batchReport["schema"], version["layoutBatchResultSchema"]);
    EXPECT_EQ(batchReport["results"][0]["case"], "a.json");
}

// One machine with two arms over two dates, two molds and four orders: a solve of a moment.
const std::string& gTinyProblemDocument() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and all tests of the fixture share one text.
    static const std::string document = gSchedulerProblemDocument({1, 2, 2, 2, 2, 3, 4, 4});
    return document;
}

// The schedule commands on a small generated problem, each through the whole program.
class DevHostSchedule : public ::testing::Test {
protected:
    void SetUp() override { zarntest::oWriteTestFile(problemPath(), gTinyProblemDocument()); }
    fs::path problemPath() const { return folder / "p.json"; }
    // The problem document with `members` inserted as its first root members, as a file.
    std::string gRequestFile(const std::string& name, const std::string& members) const {
        // The generated document's opening brace is dropped and written again before the members.
        // They must therefore be empty or end with a comma: the text "edit": [], gives {"edit":
        // [], followed by the rest of the problem. The document must begin with the brace itself,
        // with no space before it.
        zarntest::oWriteTestFile(folder / name, "{" + members + gTinyProblemDocument().substr(1));
        return (folder / name).string();
    }

    zarntest::TqTempFolder folder;
};

TEST_F(DevHostSchedule, SolveOutputRule) {
    const TqProcessResult json = gRunDev({"schedule", "solve", "--json", problemPath().string()});
    ASSERT_EQ(json.exitStatus, 0) << json.stderrText;
    EXPECT_EQ(json.stderrText, "");
    const nlohmann::json document = nlohmann::json::parse(json.stdoutText);
    EXPECT_EQ(document["schema"], "zarn.scheduler.schedule-result.v1");
    // The code itself is left open; the problem only has to be accepted and to yield at least one
    // schedule.
    EXPECT_NE(document["resultCode"], "invalid_problem");
    EXPECT_FALSE(document["factoryScheduleCands"].empty());

    oExpectOutWritesTheJsonForm(folder, {"schedule", "solve", problemPath().string()}, json.stdoutText);

    const TqProcessResult text = gRunDev({"schedule", "solve", problemPath().string()});
    ASSERT_EQ(text.exitStatus, 0) << text.stderrText;
    const std::vector<std::string> lines = zarntest::gLines(text.stdoutText);
    // The first 16 lines are always there, and the checks below index up to the last of them.
    ASSERT_GE(lines.size(), 16u);
    // The expected values come from the JSON run, so both forms must describe the same result and
    // solving has to be repeatable.
    EXPECT_EQ(lines[0], "resultCode: " + document["resultCode"].get<std::string>());
    EXPECT_EQ(lines[4], "jobCount: " + std::to_string(document["summary"]["jobCount"].get<int>()));
    EXPECT_EQ(lines[14], "jobExceptionCount: " + std::to_string(document["jobExceptions"].size()));
    EXPECT_EQ(lines[15], "candidateCount: " + std::to_string(document["candidates"].size()));
    // Each job exception and each diagnostic adds one line after the fixed 16: with one exception
    // and two diagnostics there would be 19.
    EXPECT_EQ(lines.size(), 16 + document["jobExceptions"].size() + document["diagnostics"].size());
}

TEST_F(DevHostSchedule, CheckWithTheDefaultEditIsAResult) {
    // No "edit", or one that is no object: the default edit, which the check refuses.
    for (const char* members : {"", R"("edit": "move", )", R"("edit": [], )"}) {
        const TqProcessResult text = gRunDev({"schedule", "check", gRequestFile("check.json", members)});
        // The refused edit is reported inside the result, so the command itself succeeds. A caller
        // has to read resultCode or ok and cannot rely on the status.
        EXPECT_EQ(text.exitStatus, 0) << text.stderrText;
        EXPECT_TRUE(text.stdoutText.starts_with("resultCode: invalid_problem\nok: false\nfitSignal: red\n"))
            << text.stdoutText;
        EXPECT_NE(text.stdoutText.find("\ndiagnostic: EDIT_OPERATION_EMPTY Manual edit operation is required.\n"),
                  std::string::npos)
            << text.stdoutText;
    }

    const std::string request = gRequestFile("c.json", "");
    const TqProcessResult json = gRunDev({"schedule", "check", request, "--json"});
    EXPECT_EQ(json.exitStatus, 0) << json.stderrText;
    const nlohmann::json document = nlohmann::json::parse(json.stdoutText);
    EXPECT_EQ(document["schema"], "zarn.scheduler.schedule-check-result.v1");
    EXPECT_EQ(document["resultCode"], "invalid_problem");
    EXPECT_EQ(document["ok"], false);
    EXPECT_EQ(document["fitSignal"], "red");
    EXPECT_EQ(document["diagnostics"][0]["code"], "EDIT_OPERATION_EMPTY");

    const fs::path out = folder / "check-result.json";
    // The option and its value stand before the request file here, so the value must not be taken
    // for the path.
    const TqProcessResult written = gRunDev({"schedule", "check", "--out", out.string(), request});
    EXPECT_EQ(written.exitStatus, 0) << written.stderrText;
    EXPECT_EQ(written.stdoutText, "");
    EXPECT_EQ(zarntest::gTestFileBytes(out), json.stdoutText);
}

// What ends a `schedule test` run before its report: one error line and status 2, never 0. The
// whole runs of the built program (text and JSON forms, the status a failing case file sets) are
// the CTest entries labelled whole-run, which the optimised stage runs: under the sanitizers one
// run of the built-in suites takes more than a minute, and each suite has tests of its own there.
TEST_F(DevHostSchedule, ErrorsBeforeTheReportEndTheRunWithStatusTwo) {
    fs::create_directories(folder / "empty");
    const TqProcessResult empty = gRunDev({"schedule", "test", (folder / "empty").string()});
    EXPECT_EQ(empty.exitStatus, 2);
    EXPECT_EQ(empty.stdoutText, "");
    EXPECT_EQ(empty.stderrText, "error: no schedule json case files found\n");

    // A case whose run throws ends the whole run, named by its file, with no report, even after a
    // case that passed.
    fs::create_directories(folder / "cases");
    // This case passes: its schema is not supported, and that very error is what it expects.
    zarntest::oWriteTestFile(folder / "cases" / "a.json",
                             R"({"schema": "zarn.scheduler.problem.v1", "expect": {"parseErrorContains": )"
                             R"("schema is not supported"}})");
    // This one can be read as a case but fails once it runs: it expects opening days, while the
    // problem has no carrierOpeningStates.
    zarntest::oWriteTestFile(folder / "cases" / "c.json", R"({"schema": "zarn.scheduler.problem.v2",
      "basePlan": "automatic",
      "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
      "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "cycleSlotCount": 1, "arms": []}],
      "expect": {"openingDays": [{"date": "2026-06-25", "machineId": "TQ-1"}]}})");
    const TqProcessResult thrown = gRunDev({"schedule", "test", (folder / "cases").string()});
    EXPECT_EQ(thrown.exitStatus, 2);
    // The first case has passed by then, so empty output shows that nothing is printed until all
    // cases have run.
    EXPECT_EQ(thrown.stdoutText, "");
    EXPECT_EQ(thrown.stderrText, "error: c.json: missing json key: carrierOpeningStates\n");

    // A case file that cannot be opened, parsed or read as a case is named the same way, before
    // any case runs.
    zarntest::oWriteTestFile(folder / "cases" / "b.json", R"({"schema": tru})");
    // The schema is the same as in a.json, but here no parse error is expected, so the same
    // failure ends the run instead of passing the case.
    zarntest::oWriteTestFile(folder / "old.json", R"({"schema": "zarn.scheduler.problem.v1", "expect": {}})");
    const std::vector<TqUnreadCasePath> unread = {
        {folder / "cases", "error: b.json: invalid JSON literal\n"},
        {folder / "missing.json", "error: missing.json: could not open case file\n"},
        {folder / "old.json", "error: old.json: The schedule problem schema is not supported.\n"},
    };
    oExpectUnreadCasePaths("schedule", unread);
}

// `schedule record-frames` sends the file's requests to one in-process host and writes each with
// its answer: to standard output, or with "--out" to that file only.
TEST_F(DevHostSchedule, RecordFramesWritesEveryRequestWithItsAnswer) {
    const fs::path requests = folder / "requests.json";
    // One request names a known method with a document that does not exist, the other a method
    // that does not exist. Both are answered with an error.
    zarntest::oWriteTestFile(requests, R"({"requests": [
      {"step": "snapshot of nothing", "request": {"id": 1, "method": "schedule.snapshot", "params": {"documentId": "x"}}},
      {"step": "unknown", "request": {"id": 2, "method": "schedule.nothing", "params": {}}}]})");
    const TqProcessResult printed = gRunDev({"schedule", "record-frames", requests.string()});
    // An error answer is recorded like any other, so the command still ends with 0.
    ASSERT_EQ(printed.exitStatus, 0) << printed.stderrText;
    const nlohmann::json frames = nlohmann::json::parse(printed.stdoutText)["frames"];
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]["step"], "snapshot of nothing");
    // The request is written back with its params, which lets a frame be read without the file it
    // came from.
    EXPECT_EQ(frames[0]["request"]["params"]["documentId"], "x");
    EXPECT_EQ(frames[0]["response"]["id"], 1);
    EXPECT_TRUE(frames[0]["response"].contains("error"));
    EXPECT_EQ(frames[1]["response"]["error"]["code"], "method_not_found");
    oExpectOutWritesTheJsonForm(folder, {"schedule", "record-frames", requests.string()}, printed.stdoutText);
    // Writing the frames over the requests would destroy the input, so this must be refused as in
    // the solving commands.
    const TqProcessResult overInput =
        gRunDev({"schedule", "record-frames", requests.string(), "--out", requests.string()});
    EXPECT_EQ(overInput.exitStatus, 2);
    EXPECT_EQ(overInput.stderrText, "error: output file must not be an input file\n");
}

TEST_F(DevHostSchedule, ErrorsLeaveOneLineAndStatusTwo) {
    const std::string path = problemPath().string();
    const std::string problem = zarntest::gTestFileBytes(problemPath());
    // Half of the document leaves its root object unclosed, so it cannot be parsed.
    zarntest::oWriteTestFile(folder / "broken.json", problem.substr(0, problem.size() / 2));
    zarntest::oWriteTestFile(folder / "old.json", "older result");
    const std::string oldPath = (folder / "old.json").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // In the second case the only path belongs to "--out", so the request file is still missing,
    // and the older result under that path must survive.
    const Case cases[] = {
        {{"schedule", "solve", "--json"}, "error: missing path argument: <problem.json>\n"},
        {{"schedule", "check", "--out", oldPath}, "error: missing path argument: <check.json>\n"},
        {{"schedule", "solve", folder.path().string()}, "error: could not open case file\n"},
        {{"schedule", "check", (folder / "missing.json").string()}, "error: could not open case file\n"},
        {{"schedule", "solve", path, "--out", path}, "error: output file must not be an input file\n"},
        {{"schedule", "check", path, "--out", path}, "error: output file must not be an input file\n"},
        {{"schedule", "solve", path, "--out", folder.path().string()}, "error: could not open output file\n"},
        {{"schedule", "Solve", path}, "error: unknown command: schedule Solve\n"},
    };
    for (const Case& c : cases) {
        const TqProcessResult result = gRunDev(c.args);
        // Standard output is not compared in this loop, because the unknown command "Solve" prints
        // the help there.
        EXPECT_EQ(result.stderrText, c.err) << zarntest::gArgsLabel(c.args);
        EXPECT_EQ(result.exitStatus, 2) << zarntest::gArgsLabel(c.args);
    }
    // Text that is no JSON fails in the problem reader, for a check request as for a problem.
    for (const char* command : {"solve", "check"}) {
        const TqProcessResult result = gRunDev({"schedule", command, (folder / "broken.json").string()});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.stdoutText, "");
        // Only the prefix and the single line are required; the wording is left to the JSON
        // reader.
        EXPECT_TRUE(result.stderrText.starts_with("error: ")) << result.stderrText;
        EXPECT_EQ(zarntest::gLines(result.stderrText).size(), 1u) << result.stderrText;
    }
    // One case named this file as both input and output, so equal bytes show that the refusal came
    // before any write.
    EXPECT_EQ(zarntest::gTestFileBytes(problemPath()), problem);
    EXPECT_EQ(zarntest::gTestFileBytes(folder / "old.json"), "older result");
}

}  // namespace
}  // namespace dev_host_test
}  // namespace zarncli
