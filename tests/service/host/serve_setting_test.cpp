// The settings methods through `zarncli serve`: the first file, a save with its raised values
// and warnings, the file format's quirks, and files that must survive links, FIFOs and a
// file-size limit.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/params_request.h"
#include "support/process_runner.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace zarntest {
namespace serve_setting_test {
namespace {

// Drives the settings methods of `zarncli serve` end to end: JSON requests go in on standard
// input, and the answer lines and the settings file on disk are compared with exact text. Small
// builders put together documents, requests and answers from raw JSON, so member order, spacing
// and the order of warnings all count. Load requests carry id 1 and save requests id 2, and the
// answer builders have those ids fixed. Each call of gServeLines runs the command anew, so
// whatever one call passes on to the next has gone through the settings file.
const std::string kReady = R"({"event":"ready","api":"zarn.serve.v1","version":"0.1.9"})";
// The line feed ends the frame, which lets tests join requests with + and send several to one run.
const std::string kLoad = R"({"id":1,"method":"setting.load","params":{}})"
                          "\n";

// The unit is given bare and quoted here, while the other three arguments are JSON objects pasted
// in as they are. Nothing is escaped, so a caller must pass text that is already valid JSON.
std::string gDocument(const std::string& unit, const std::string& rules, const std::string& search,
                      const std::string& bundle) {
    return R"({"schema":"zarn.desktop.setting.doc.v1","displayUnit":")" + unit + R"(","layoutRuleProfile":)" + rules +
           R"(,"layoutSearchProfile":)" + search + R"(,"supportBundle":)" + bundle + "}";
}

// Also the expected result when a sent document leaves out the id or the target clearance: the
// saved form has these values filled in.
const std::string kDefaultRules =
    R"({"id":"default_layout_v1","qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":0,"targetMm":0}})";
const std::string kDefaultBundle =
    R"({"recordLocalBundles":false,"maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":20,)"
    R"("abnormalBundleCount":5,"maxCheckpoints":8})";
// What a load answers when there is no file yet, and also when the file cannot be opened or
// parsed, then together with a warning.
const std::string kFirstDocument = gDocument("mm", kDefaultRules, R"({"mode":"balanced","timeBudgetMs":60})", kDefaultBundle);

// The warnings are a whole JSON array as text, brackets and quotes included; the default stands
// for a load with nothing to report.
std::string gLoadAnswer(const std::string& document, const std::string& warnings = "[]") {
    return R"({"id":1,"result":{"schema":"zarn.desktop.setting.load.v1","setting":)" + document +
           R"(,"warnings":)" + warnings + "}}";
}

std::string gSaveRequest(const std::string& document) {
    return R"({"id":2,"method":"setting.save","params":{"setting":)" + document + "}}\n";
}

// The document here is the one the engine kept, which differs from the one sent when values were
// raised or filled in.
std::string gSaveAnswer(const std::string& document, const std::string& warnings) {
    return R"({"id":2,"result":{"schema":"zarn.desktop.setting.save.v1","saved":true,"setting":)" + document +
           R"(,"warnings":)" + warnings + "}}";
}

// Runs the engine once on the given input and returns its answer lines, the ready event first. The
// exit status must be 0 even when a request is answered with an error. The check is an EXPECT
// because ASSERT cannot be used in a function that returns a value; the lines are returned either
// way.
std::vector<std::string> gServeLines(const std::string& input, const std::filesystem::path& file) {
    const TqProcessResult result = gRunServe(input, {{"ZARN_SETTING_FILE", file.string()}});
    EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
    return gServeAnswerLines(result);
}

TEST(ServeSetting, AFirstLoadWritesTheFileAndASaveRaisesWhatBreaksTheRules) {
    TqTempFolder folder;
    // The test never makes the two folders in between, so the first load has to create them along
    // with the file.
    const std::filesystem::path file = folder / "not" / "yet" / "setting.json";
    // Differs from what is sent in three places: the missing id is filled in, targetMm goes from 3
    // up to minMm, which is 5, and timeBudgetMs goes from 100 up to 250 for the deep mode.
    const std::string saved =
        gDocument("in",
                  R"({"id":"default_layout_v1","qAllowOverhangWithinEnvelope":false,)"
                  R"("moldToMoldClearance":{"minMm":5,"targetMm":5}})",
                  R"({"mode":"deep","timeBudgetMs":250})", kDefaultBundle);
    const std::string sent = gDocument("in", R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":5,"targetMm":3}})",
                                       R"({"mode":"deep","timeBudgetMs":100})", kDefaultBundle);
    EXPECT_EQ(gServeLines(kLoad, file), (std::vector<std::string>{kReady, gLoadAnswer(kFirstDocument)}));
    EXPECT_EQ(gTestFileBytes(file), kFirstSettingFile);
    // The word struct is needed because a function named stat hides the type of the same name.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The load in the same run must give the raised values back without warnings: they are
    // reported once, by the save that changed them.
    EXPECT_EQ(gServeLines(gSaveRequest(sent) + kLoad, file),
              (std::vector<std::string>{
                  kReady,
                  gSaveAnswer(saved, R"(["layoutRuleProfile.moldToMoldClearance.targetMm was clamped to minMm.",)"
                                     R"("layoutSearchProfile.timeBudgetMs was raised to the selected mode minimum."])"),
                  gLoadAnswer(saved)}));
    const std::string text = gTestFileBytes(file);
    // These two settings are not part of the document, so they can be checked in the file alone.
    // The line feed and four spaces in the searched text also pin the indented layout, one member
    // to a line.
    EXPECT_NE(text.find("\n    \"maxSequenceVariants\": 16,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    \"qUseEvolutionaryDecoder\": true,\n"), std::string::npos) << text;
}

// A file as an editor on the desktop saves it, with a byte order mark and CR LF lines: the load
// reads it without a warning, and a save keeps what the document does not carry (the random
// seed, a weight) and writes the engine's own form, without the mark.
TEST(ServeSetting, AFileWithAByteOrderMarkAndCrLfLinesIsReadAndASaveKeepsWhatTheDocumentLacks) {
    TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    std::string own = kFirstSettingFile;
    // The first element spells out the pair type so that the list's type can be deduced; the
    // others convert to it. The profile id is carried by the document and shows up in the load
    // answer, while the other two changes can be seen only in the file's bytes.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"default_layout_v1\"", "\"my_profile\""},
                                   {"\"spacingWeight\": 0", "\"spacingWeight\": 5"},
                                   {"\"randomSeed\": 1,", "\"randomSeed\": 42,"}}) {
        // Stops the test if the default file no longer holds the text; replace would otherwise get
        // npos as its position and throw.
        ASSERT_NE(own.find(from), std::string::npos) << from;
        own.replace(own.find(from), from.size(), to);
    }
    std::string edited = "\xEF\xBB\xBF";
    for (const char c : own) edited += c == '\n' ? std::string("\r\n") : std::string(1, c);
    oWriteTestFile(file, edited);
    // The same document is expected from the load and sent back in the save, so the save changes
    // no value and any difference in the file comes from the writing itself.
    const std::string document = gDocument(
        "mm", R"({"id":"my_profile","qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":0,"targetMm":0}})",
        R"({"mode":"balanced","timeBudgetMs":60})", kDefaultBundle);
    EXPECT_EQ(gServeLines(kLoad + gSaveRequest(document), file),
              (std::vector<std::string>{kReady, gLoadAnswer(document), gSaveAnswer(document, "[]")}));
    // Compared with the text from before the mark and the CR bytes were added: seed and weight
    // must survive, and the lines must end in a plain LF again.
    EXPECT_EQ(gTestFileBytes(file), own);
}

// A file that did not read soundly, as an editor's "Unicode" encoding or its code page leaves it:
// the load says why, and the save that replaces the file keeps its exact bytes under the name its
// warning gives, the next such save under the next name; a sound file is replaced without a copy.
TEST(ServeSetting, ASaveKeepsAFileThatDidNotReadSoundlyUnderTheNameItsWarningGives) {
    std::string own = kFirstSettingFile;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"spacingWeight\": 0", "\"spacingWeight\": 5"},
                                   {"\"randomSeed\": 1,", "\"randomSeed\": 42,"}}) {
        own.replace(own.find(from), from.size(), to);
    }
    std::string cp1252 = own;
    // 17 is the length of default_layout_v1. The byte FC is a u with two dots in Windows-1252 but
    // cannot occur in UTF-8, so the load shows a question mark in its place.
    cp1252.replace(cp1252.find("default_layout_v1"), 17, "Profil M\xFCller");
    const std::string cp1252Document =
        gDocument("mm",
                  R"({"id":"Profil M?ller","qAllowOverhangWithinEnvelope":false,)"
                  R"("moldToMoldClearance":{"minMm":0,"targetMm":0}})",
                  R"({"mode":"balanced","timeBudgetMs":60})", kDefaultBundle);
    // The two cases fail to a different degree. The UTF-16 file does not parse at all, so the load
    // answers the defaults; in the Windows-1252 file one string is bad and the rest is still read.
    // The warning text is kept in its JSON-escaped form because it is pasted between quotes below.
    const struct {
        std::string name;
        std::string bytes;
        std::string loaded;
        std::string loadWarning;
    } cases[] = {
        {"UTF-16", gUtf16WithMark(own), kFirstDocument, "Could not load setting.json: invalid JSON value"},
        {"Windows-1252", cp1252, cp1252Document,
         R"(Account.layoutRuleProfile in setting.json is not UTF-8 text; it was read as \"Profil M?ller\".)"},
    };
    // A budget of 900 is above the deep mode's minimum of 250, so the save has nothing to raise
    // and its warnings are all about the file.
    const std::string sent = gDocument("in", kDefaultRules, R"({"mode":"deep","timeBudgetMs":900})", kDefaultBundle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that the kept names start again without a number.
        TqTempFolder folder;
        const std::filesystem::path file = folder / "setting.json";
        std::vector<std::string> names = {"setting.json"};
        for (const std::string kept : {"setting.json.unreadable", "setting.json.unreadable.2"}) {
            // Puts the unsound bytes back, since the save of the round before left a sound file
            // here. The second round then finds the first kept name taken and must move on to the
            // one ending in .2.
            oWriteTestFile(file, c.bytes);
            const std::string keptWarning = "setting.json could not be read in full; its bytes were kept in " + kept +
                                            " before it was replaced.";
            // The save repeats the load's warning and then adds where the bytes went.
            const std::string warnings = "[\"" + c.loadWarning + "\",\"" + keptWarning + "\"]";
            EXPECT_EQ(gServeLines(kLoad + gSaveRequest(sent), file),
                      (std::vector<std::string>{kReady, gLoadAnswer(c.loaded, "[\"" + c.loadWarning + "\"]"),
                                                gSaveAnswer(sent, warnings)}));
            names.push_back(kept);
            // The full listing also shows that no temporary file stays behind.
            EXPECT_EQ(gFolderEntryNames(folder.path()), names);
            EXPECT_EQ(gTestFileBytes(folder / kept), c.bytes);
        }
        // Checked again after the second round: the later copy must not have overwritten the
        // earlier one.
        EXPECT_EQ(gTestFileBytes(folder / "setting.json.unreadable"), c.bytes);
        // The file is now the one the last save wrote, so it reads soundly: no warning, and no
        // third copy.
        EXPECT_EQ(gServeLines(gSaveRequest(sent), file), (std::vector<std::string>{kReady, gSaveAnswer(sent, "[]")}));
        EXPECT_EQ(gFolderEntryNames(folder.path()), names);
    }
}

// When the copy cannot be made (here its temporary name would be too long for the file system,
// while the settings file's own still fits), the save is refused and the file keeps its bytes.
TEST(ServeSetting, ASaveThatCannotKeepTheFileIsRefusedAndLeavesIt) {
    TqTempFolder folder;
    // The name has 233 + 5 = 238 bytes. With the usual limit of 255, a temporary suffix of up to
    // 17 bytes still fits the settings file, while the copy's name is already 238 + 11 = 249 with
    // .unreadable, which leaves just 6.
    const std::filesystem::path file = folder / (std::string(233, 's') + ".json");
    // The comma before the last brace makes the parser expect another key. Nothing of the file is
    // used then: the load answers mm although qUseInches is true.
    const std::string broken = R"({"UI": {"qUseInches": true},})";
    oWriteTestFile(file, broken);
    const std::string failure =
        R"({"id":2,"error":{"code":"file_write_failed","message":"Could not save setting.json: setting.json could )"
        R"(not be read in full and its bytes could not be kept beside it","params":{"operation":"setting.save"}}})";
    const std::string loaded = gLoadAnswer(kFirstDocument, R"(["Could not load setting.json: expected JSON string"])");
    // The second load must answer exactly as the first, warning included, which shows that the
    // refused save changed nothing.
    EXPECT_EQ(gServeLines(kLoad + gSaveRequest(kFirstDocument) + kLoad, file),
              (std::vector<std::string>{kReady, loaded, failure, loaded}));
    EXPECT_EQ(gTestFileBytes(file), broken);
    // The single entry proves that the failed copy left no partial file either.
    EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{file.filename().string()});
}

TEST(ServeSetting, WhatTheFileCannotReadBackIsRefusedAndTheFileQuirksShowInTheNextLoad) {
    TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    const std::string search = R"({"mode":"balanced","timeBudgetMs":60})";
    // The member's path is used twice, in the message and in params. The message is joined
    // straight to the path, so it has to begin with a space, and quotes in it must already be
    // escaped.
    const auto gRefused = [](const std::string& path, const std::string& rule, const std::string& message) {
        return R"({"id":2,"error":{"code":"invalid_params","message":"setting.)" + path + message +
               R"(","params":{"path":"$.params.setting.)" + path + R"(","rule":")" + rule + R"("}}})";
    };

    // An id "UI" would be the first quoted "UI" of the file, where the display unit is sought; a
    // limit below its range would be read as its least value; a lone surrogate as U+FFFD. Each
    // is refused, the file is not even made, and the next load reads the defaults.
    const std::string rulesUi =
        R"({"id":"UI","qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":0,"targetMm":0}})";
    const std::string small = R"({"recordLocalBundles":false,"maxBundleMiB":5,"maxRetainedMiB":1024,)"
                              R"("endedBundleCount":20,"abnormalBundleCount":5,"maxCheckpoints":8})";
    // In a raw string the escape stays as six characters of JSON, so it is the engine that decodes
    // it. The y after it is not the second half of a pair, which leaves the surrogate alone.
    const std::string rulesSurrogate = R"({"id":"x\ud800y","qAllowOverhangWithinEnvelope":false})";
    const struct {
        std::string document;
        std::string answer;
    } refusals[] = {
        {gDocument("in", rulesUi, search, kDefaultBundle),
         gRefused("layoutRuleProfile.id", "readBack",
                  R"( holds \"UI\", the name of a section of setting.json, which a load would then not find)")},
        {gDocument("mm", kDefaultRules, search, small),
         gRefused("supportBundle.maxBundleMiB", "minimum",
                  " is 5, below what setting.json keeps: a load would read it as 16")},
        {gDocument("mm", rulesSurrogate, search, kDefaultBundle),
         gRefused("layoutRuleProfile.id", "unicode",
                  " holds a lone surrogate escape or bytes that are not UTF-8, which setting.json cannot keep")},
    };
    for (const auto& refusal : refusals) {
        // Makes sure that a file found afterwards could only come from this save; removing a path
        // that does not exist is no error.
        std::filesystem::remove(file);
        std::vector<std::string> lines = gServeLines(gSaveRequest(refusal.document), file);
        EXPECT_EQ(lines, (std::vector<std::string>{kReady, refusal.answer}));
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(gServeLines(kLoad, file), (std::vector<std::string>{kReady, gLoadAnswer(kFirstDocument)}));

    // An id that holds a section's name only in part is kept, and so are the limits at their ends.
    const std::string rulesNear =
        R"({"id":"UI:\"Account\"","qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":0,"targetMm":0}})";
    // endedBundleCount stands at its lower end and the other limits at their upper ends, so that
    // neither end is taken as out of range.
    const std::string ends = R"({"recordLocalBundles":false,"maxBundleMiB":2048,"maxRetainedMiB":10240,)"
                             R"("endedBundleCount":1,"abnormalBundleCount":25,"maxCheckpoints":32})";
    // The quotes inside the id are escaped, so neither section name stands in it directly between
    // two plain quotes, and the id passes where a bare UI was refused.
    const std::string kept = gDocument("in", rulesNear, search, ends);
    EXPECT_EQ(gServeLines(gSaveRequest(kept) + kLoad, file),
              (std::vector<std::string>{kReady, gSaveAnswer(kept, "[]"), gLoadAnswer(kept)}));

    // A section of the wrong type: the defaults, one warning, and the file left as it is.
    oWriteTestFile(file, R"({"UI": 5})");
    EXPECT_EQ(gServeLines(kLoad, file),
              (std::vector<std::string>{
                  kReady, gLoadAnswer(kFirstDocument,
                                      R"(["Could not load setting.json: json key has wrong value type: UI"])")}));
    // A load writes the defaults when the file is missing, but not over a file it failed to read.
    EXPECT_EQ(gTestFileBytes(file), R"({"UI": 5})");
}

// An unknown display unit or mode is saved as the default and named; a value of another JSON
// kind is refused at its path and the file keeps its bytes.
TEST(ServeSetting, DefaultedValuesAreNamedAndWrongKindsLeaveTheFileAlone) {
    TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    // Every value that can be mended is off at once: the unit and the mode are unknown, 40.9 is
    // not whole, minMm is negative, and the id and targetMm are missing.
    const std::string sent =
        gDocument("cm", R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":-2}})",
                  R"({"mode":"turbo","timeBudgetMs":40.9})", kDefaultBundle);
    // An unknown mode becomes fast, not the balanced mode of a first document. 40.9 is cut to 40
    // rather than rounded to 41, and fast accepts 40 without raising it.
    const std::string saved = gDocument("mm", kDefaultRules, R"({"mode":"fast","timeBudgetMs":40})", kDefaultBundle);
    EXPECT_EQ(gServeLines(gSaveRequest(sent) + kLoad, file),
              (std::vector<std::string>{
                  kReady,
                  gSaveAnswer(saved, R"(["displayUnit was written as mm.",)"
                                     R"("layoutSearchProfile.mode was written as fast.",)"
                                     R"("layoutSearchProfile.timeBudgetMs was read as 40.",)"
                                     R"("layoutRuleProfile.moldToMoldClearance.minMm was raised to 0."])"),
                  gLoadAnswer(saved)}));
    // The state after the good save, which every refused save below must leave byte for byte.
    const std::string bytes = gTestFileBytes(file);
    // Text that looks right is still the wrong kind: "300" is not taken as a number, nor "true" as
    // a boolean. A length has its own rule and reason. Each document holds one bad member, so the
    // path in the answer is unambiguous.
    const struct {
        std::string document;
        std::string member;
        std::string reason;
    } cases[] = {
        {gDocument("mm", kDefaultRules, R"({"mode":"deep","timeBudgetMs":"300"})", kDefaultBundle),
         "layoutSearchProfile.timeBudgetMs", "expected json number"},
        {gDocument("mm", R"({"qAllowOverhangWithinEnvelope":"true"})", "{}", kDefaultBundle),
         "layoutRuleProfile.qAllowOverhangWithinEnvelope", "expected json boolean"},
        {gDocument("mm", R"({"qAllowOverhangWithinEnvelope":true,"moldToMoldClearance":{"targetMm":"wide"}})", "{}",
                   kDefaultBundle),
         "layoutRuleProfile.moldToMoldClearance.targetMm", "length must be a plain decimal"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gServeLines(gSaveRequest(c.document), file),
                  (std::vector<std::string>{kReady, gWrongKindAnswer("2", "$.params.setting." + c.member, c.reason)}));
        EXPECT_EQ(gTestFileBytes(file), bytes);
    }
}

// One run loads and saves through a symbolic link, a second one loads from a FIFO that nobody
// writes to.
TEST(ServeSetting, LinksAreReadThroughButNeverWrittenThroughAndAFifoAnswersAtOnce) {
    TqTempFolder folder;
    const std::filesystem::path real = folder / "real.json";
    const std::filesystem::path link = folder / "setting.json";
    // The file holds a single setting; the load takes the unit from it and fills in the rest with
    // defaults, without a warning.
    oWriteTestFile(real, R"({"UI": {"qUseInches": true}})");
    std::filesystem::create_symlink(real, link);
    const std::string inches = gDocument("in", kDefaultRules, R"({"mode":"balanced","timeBudgetMs":60})", kDefaultBundle);
    // The save asks for mm while the real file says inches, so a write that went through the link
    // would show in its bytes.
    EXPECT_EQ(gServeLines(kLoad + gSaveRequest(kFirstDocument), link),
              (std::vector<std::string>{
                  kReady, gLoadAnswer(inches),
                  R"({"id":2,"error":{"code":"file_write_failed","message":"Could not save setting.json: could not )"
                  R"(replace setting.json","params":{"operation":"setting.save"}}})"}));
    // Renaming a new file over the path would replace the link itself and leave the real file
    // alone, so both the link and its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(gTestFileBytes(real), R"({"UI": {"qUseInches": true}})");

    const std::filesystem::path fifo = folder / "fifo.json";
    // Opening a FIFO for reading normally blocks until a writer opens it, and this test never
    // does; an engine that opened it plainly would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    TqProcessRequest request;
    request.args = {"serve"};
    request.env = {{"ZARN_SETTING_FILE", fifo.string()}};
    request.stdinBytes = kLoad;
    // The request is built by hand for the sake of this limit: a hang becomes a failed check after
    // 20 seconds.
    request.timeoutMs = 20000;
    const TqProcessResult result = gRunZarnCli(request);
    EXPECT_FALSE(result.qTimedOut);
    EXPECT_EQ(gServeAnswerLines(result),
              (std::vector<std::string>{
                  kReady, gLoadAnswer(kFirstDocument, R"(["Could not load setting.json: could not open setting.json"])")}));
}

// Past the file-size limit a write fails instead of ending the engine by signal: the save
// answers file_write_failed and the old file stays whole.
TEST(ServeSetting, ASaveOverTheFileSizeLimitFailsAndKeepsTheOldFile) {
    TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    // Run for its effect alone: the first load writes the default file that the failing save must
    // not damage.
    gServeLines(kLoad, file);
    const std::string before = gTestFileBytes(file);
    // Larger than the limit set below, so even a settings file of the default size could not be
    // written in full.
    ASSERT_GT(before.size(), 1024u);

    TqProcessRequest request;
    // Bash counts this limit in blocks of 1024 bytes. The program path arrives as $0, so it needs
    // no quoting inside the command, and exec puts the engine in the shell's place, so that the
    // signal and exit status checked below are its own.
    request.args = {"-c", "ulimit -f 1 && exec \"$0\" serve", ZARN_CLI_PATH};
    request.env = {{"ZARN_SETTING_FILE", file.string()}};
    // 2000 bytes of id alone go past the 1024 allowed.
    const std::string bigId = std::string(2000, 'x');
    const std::string rules = R"({"id":")" + bigId + R"(","qAllowOverhangWithinEnvelope":false})";
    request.stdinBytes =
        gSaveRequest(gDocument("in", rules, R"({"mode":"balanced","timeBudgetMs":60})", kDefaultBundle)) + kLoad;
    const TqProcessResult result = gRunProcess("/bin/bash", request);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; 0 means that no
    // signal did.
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
    EXPECT_EQ(gServeAnswerLines(result),
              (std::vector<std::string>{
                  kReady,
                  R"({"id":2,"error":{"code":"file_write_failed","message":"Could not save setting.json: could not )"
                  R"(finish writing setting.json","params":{"operation":"setting.save"}}})",
                  gLoadAnswer(kFirstDocument)}));
    // The save failed part way through its writing, so equal bytes show that the old file was not
    // the one being written.
    EXPECT_EQ(gTestFileBytes(file), before);
    // The partly written file must be gone as well. One name is expected, so the unspecified order
    // of the directory listing does not matter.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"setting.json"});
}

}  // namespace
}  // namespace serve_setting_test
}  // namespace zarntest
