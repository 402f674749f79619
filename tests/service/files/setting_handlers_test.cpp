// The settings methods in process: load answers, the merge rules of a save with their warnings,
// refusals that change nothing, and a property test of save-then-load against a reference.
#include "service/files/setting_handlers.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "service/files/file_handlers.h"
#include "settings/setting.h"
#include "support/params_request.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace setting_handlers_test {
namespace {

using zarntest::gTestFileBytes;
using zarntest::oWriteTestFile;

// These texts are compared with the answers character for character and as whole lists, so both
// wording and order count. They are plain ASCII, which lets the tests turn them into the wide
// strings of a TqSetting by copying one character at a time.
const std::string kClamped = "layoutRuleProfile.moldToMoldClearance.targetMm was clamped to minMm.";
const std::string kRaised = "layoutSearchProfile.timeBudgetMs was raised to the selected mode minimum.";
const std::string kMinRaised = "layoutRuleProfile.moldToMoldClearance.minMm was raised to 0.";
const std::string kTargetRaised = "layoutRuleProfile.moldToMoldClearance.targetMm was raised to 0.";
const std::string kModeDefaulted = "layoutSearchProfile.mode was written as fast.";
const std::string kBundleNote = "Support bundle limits were normalized to their supported ranges.";

// One scratch setting.json per test or case. The order of the members matters: file is built from
// folder and env from file, and they are destroyed in reverse. Declare it before a load or save,
// since the calls below pass no path.
struct TqSettingPlace {
    zarntest::TqTempFolder folder;
    std::filesystem::path file = folder / "setting.json";
    zarntest::TqSettingFileEnv env{file.string()};
};

// The params go into the request as raw text, so a test can send an array, null or a member of the
// wrong kind. The "1" is the request id that the answer repeats; gSave uses "2".
std::string gLoad(const std::string& params = "{}") {
    const zarntest::TqParamsRequest request("{\"params\":" + params + "}");
    return zarncli::gHandleServeSettingLoad(request.frame, request.reader, "1", request.params);
}

std::string gSave(const std::string& params) {
    const zarntest::TqParamsRequest request("{\"params\":" + params + "}");
    return zarncli::gHandleServeSettingSave(request.frame, request.reader, "2", request.params);
}

// Every limit here lies inside its range, so saves that are about something else are not refused
// for the bundle and gain no note from the next reading.
const std::string kBundle = R"({"recordLocalBundles":false,"maxBundleMiB":100,"maxRetainedMiB":1024,)"
                            R"("endedBundleCount":20,"abnormalBundleCount":5,"maxCheckpoints":8})";

// The arguments are JSON texts pasted in without checks, so the refusal cases can pass a wrong
// kind such as "[]" or "1". The unit is fixed at mm.
std::string gDocumentParams(const std::string& rules, const std::string& search, const std::string& bundle = kBundle) {
    return R"({"setting":{"displayUnit":"mm","layoutRuleProfile":)" + rules + ",\"layoutSearchProfile\":" + search +
           ",\"supportBundle\":" + bundle + "}}";
}

std::string gSaveDocument(const std::string& rules, const std::string& search, const std::string& bundle = kBundle) {
    return gSave(gDocumentParams(rules, search, bundle));
}

// An ASSERT can't be used here because it returns without a value, so a line that holds an error
// is reported with its text and the caller goes on with an empty object.
nlohmann::json gResult(const std::string& line) {
    const nlohmann::json answer = nlohmann::json::parse(line);
    EXPECT_TRUE(answer.contains("result")) << line;
    return answer.value("result", nlohmann::json::object());
}

TEST(SettingHandlers, LoadAnswersTheDocumentOfTheFileWithItsWarningsWhateverTheParams) {
    TqSettingPlace place;
    // Compared as text, so the order of members and the spelling of numbers are part of the check.
    // These defaults are also what later cases start from when they write no file: balanced, a
    // budget of 60 and both clearances 0.
    const std::string first =
        R"({"id":1,"result":{"schema":"zarn.desktop.setting.load.v1","setting":{"schema":"zarn.desktop.setting.doc.v1",)"
        R"("displayUnit":"mm","layoutRuleProfile":{"id":"default_layout_v1","qAllowOverhangWithinEnvelope":false,)"
        R"("moldToMoldClearance":{"minMm":0,"targetMm":0}},"layoutSearchProfile":{"mode":"balanced","timeBudgetMs":60},)"
        R"("supportBundle":{"recordLocalBundles":false,"maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":20,)"
        R"("abnormalBundleCount":5,"maxCheckpoints":8}},"warnings":[]}})";
    EXPECT_EQ(gLoad(), first);
    // The test has written no file yet, so these bytes come from the load: it leaves a first
    // setting.json behind as well as answering.
    EXPECT_EQ(gTestFileBytes(place.file), zarntest::kFirstSettingFile);
    for (const char* params : {R"({"x":1})", "[]", "null"}) EXPECT_EQ(gLoad(params), first) << params;

    // UI holds a number where an object belongs. The load still answers with a result: the fault
    // becomes a warning and the mode is the default balanced.
    oWriteTestFile(place.file, R"({"UI": 5})");
    const nlohmann::json result = gResult(gLoad());
    EXPECT_EQ(result["warnings"], nlohmann::json::array({"Could not load setting.json: json key has wrong value type: UI"}));
    EXPECT_EQ(result["setting"]["layoutSearchProfile"]["mode"], "balanced");
    EXPECT_EQ(theSetting.warnings.size(), 1u);
}

TEST(SettingHandlers, SaveRaisesBudgetsAndClearancesByTheRulesWithWarningsInOrder) {
    const std::string plainRules = R"({"qAllowOverhangWithinEnvelope":false})";
    struct Case {
        std::string name;
        std::string storedClearance;  // the file's "moldToMoldClearance" members, when not empty
        std::string rules;
        std::string search;
        std::int32_t budget;
        // Held as text and compared with dump(), so a whole millimetre value must come back as 5
        // and not as 5.0.
        std::string minMm;
        std::string targetMm;
        std::vector<std::string> warnings;
    };
    // A member that is sent replaces its stored value before the rules run. So {"mode":"deep"}
    // alone meets the stored budget 60, which is under deep's 250 and is raised. A minimum of 5
    // alone leaves a stored target of 8 but lifts one of 2 to 5. The target is compared with the
    // minimum as sent: -3 is not below -5, so each is raised to 0 with its own warning, while -3
    // below 2 gives the clamp warning alone.
    const std::vector<Case> cases = {
        {"deep below its floor", "", plainRules, R"({"mode":"deep","timeBudgetMs":100})", 250, "0", "0", {kRaised}},
        {"deep above it", "", plainRules, R"({"mode":"deep","timeBudgetMs":300})", 300, "0", "0", {}},
        {"balanced at its floor", "", plainRules, R"({"mode":"balanced","timeBudgetMs":60})", 60, "0", "0", {}},
        {"balanced below it", "", plainRules, R"({"mode":"balanced","timeBudgetMs":59})", 60, "0", "0", {kRaised}},
        {"fast has no floor", "", plainRules, R"({"mode":"fast","timeBudgetMs":0})", 0, "0", "0", {}},
        {"the stored budget under a new mode", "", plainRules, R"({"mode":"deep"})", 250, "0", "0", {kRaised}},
        {"target below minimum",
         "",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":5,"targetMm":3}})",
         "{}",
         60,
         "5",
         "5",
         {kClamped}},
        {"minimum alone keeps a larger stored target",
         R"("minMm": 1, "targetMm": 8)",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":5}})",
         "{}",
         60,
         "5",
         "8",
         {}},
        {"minimum alone raises a smaller stored target",
         R"("minMm": 1, "targetMm": 2)",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":5}})",
         "{}",
         60,
         "5",
         "5",
         {kClamped}},
        {"a negative minimum is raised to 0 and named",
         "",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":-1}})",
         "{}",
         60,
         "0",
         "0",
         {kMinRaised}},
        {"a negative target above a negative minimum",
         "",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":-5,"targetMm":"-3"}})",
         "{}",
         60,
         "0",
         "0",
         {kMinRaised, kTargetRaised}},
        {"a negative target below a positive minimum is clamped",
         "",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":2,"targetMm":-3}})",
         "{}",
         60,
         "2",
         "2",
         {kClamped}},
        {"an unknown mode is saved as fast",
         "",
         plainRules,
         R"({"mode":"turbo","timeBudgetMs":10})",
         10,
         "0",
         "0",
         {kModeDefaulted}},
        {"both warnings, clearance first",
         "",
         R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":2,"targetMm":1}})",
         R"({"mode":"balanced","timeBudgetMs":1})",
         60,
         "2",
         "2",
         {kClamped, kRaised}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TqSettingPlace place;
        if (!c.storedClearance.empty()) {
            // The file names just the clearance; mode and budget fall back to balanced and 60,
            // which is why these cases expect a budget of 60.
            oWriteTestFile(place.file, R"({"LayoutRules": {"moldToMoldClearance": {)" + c.storedClearance + "}}}");
        }
        const nlohmann::json result = gResult(gSaveDocument(c.rules, c.search));
        EXPECT_EQ(result["saved"], true);
        EXPECT_EQ(result["warnings"], nlohmann::json(c.warnings));
        const nlohmann::json& setting = result["setting"];
        EXPECT_EQ(setting["layoutSearchProfile"]["timeBudgetMs"], c.budget);
        EXPECT_EQ(setting["layoutRuleProfile"]["moldToMoldClearance"]["minMm"].dump(), c.minMm);
        EXPECT_EQ(setting["layoutRuleProfile"]["moldToMoldClearance"]["targetMm"].dump(), c.targetMm);
        EXPECT_TRUE(theSetting.warnings.empty());  // the save's own warnings never reach the record
        // The saved file must already hold the raised values. If one were put right in the answer
        // but not in the file, this load would differ or carry a warning of its own.
        EXPECT_EQ(gResult(gLoad())["setting"], setting);
        EXPECT_EQ(gResult(gLoad())["warnings"], nlohmann::json::array());
    }
}

TEST(SettingHandlers, TheReloadsWarningsComeFirstAndFileOnlySettingsSurvive) {
    TqSettingPlace place;
    // 99 checkpoints exceed the limit of 32, which gives the reading something to warn about. Nine
    // variants are enough for fast, whose minimum is 6, so that number changes later through the
    // mode and not through the reading.
    oWriteTestFile(place.file, R"({"Account": {"layoutRuleProfile": "kept"},
        "LayoutRules": {"qRequireEnvelope": false, "spacingWeight": -7},
        "LayoutSearch": {"mode": "fast", "maxSequenceVariants": 9, "randomSeed": 42, "qUseGreedy": false,
                         "qUsePolarRings": true},
        "SupportBundle": {"maxCheckpoints": 99}})");
    const nlohmann::json result =
        gResult(gSaveDocument(R"({"qAllowOverhangWithinEnvelope":true,"moldToMoldClearance":{"minMm":3,"targetMm":2}})",
                              R"({"mode":"deep","timeBudgetMs":5})"));
    // First the note of the reading, then the clearance (target 2 lifted to 3), then the budget (5
    // lifted to 250).
    EXPECT_EQ(result["warnings"], nlohmann::json({kBundleNote, kClamped, kRaised}));
    EXPECT_EQ(result["setting"]["layoutRuleProfile"]["id"], "kept");
    TqSetting loaded;
    loaded.init();
    EXPECT_EQ(loaded.warnings, std::vector<std::wstring>{});
    // theSetting keeps the warnings of the reading that the save started from.
    EXPECT_EQ(theSetting.warnings, std::vector<std::wstring>{std::wstring(kBundleNote.begin(), kBundleNote.end())});
    // The warning lists differ here by design: the global has the note and the new reading has
    // none. Copying the list lets the comparison below cover the rest of the record.
    loaded.warnings = theSetting.warnings;
    EXPECT_EQ(theSetting.layoutRuleProfile.id, loaded.layoutRuleProfile.id);
    EXPECT_EQ(theSetting, loaded);
    EXPECT_FALSE(loaded.layoutRuleProfile.qRequireEnvelope);
    EXPECT_TRUE(loaded.layoutRuleProfile.qAllowOverhangWithinEnvelope);
    EXPECT_EQ(loaded.layoutRuleProfile.spacingWeight, -7);
    // The stored 9 is below deep's minimum of 16, while the seed, the weight and the switches that
    // deep doesn't touch keep their stored values.
    EXPECT_EQ(loaded.layoutSearchProfile.maxSequenceVariants, 16);
    EXPECT_EQ(loaded.layoutSearchProfile.randomSeed, 42);
    EXPECT_FALSE(loaded.layoutSearchProfile.qUseGreedy);
    EXPECT_TRUE(loaded.layoutSearchProfile.qUsePolarRings);
    EXPECT_TRUE(loaded.layoutSearchProfile.qUseSequenceVns && loaded.layoutSearchProfile.qUseEvolutionaryDecoder);
}

// The copy of a file that did not read soundly is named next to the reading's warnings, before
// those of the save's rules, and like them never reaches the settings' own list.
TEST(SettingHandlers, TheKeptCopyIsNamedAfterTheReadingsWarnings) {
    TqSettingPlace place;
    // The comma after the UI object makes the parser look for another member name, hence the words
    // "expected JSON string" in the failure.
    const std::string broken = R"({"UI": {"qUseInches": true},})";
    oWriteTestFile(place.file, broken);
    const std::string failure = "Could not load setting.json: expected JSON string";
    const nlohmann::json result =
        gResult(gSaveDocument(R"({"qAllowOverhangWithinEnvelope":true,"moldToMoldClearance":{"minMm":3,"targetMm":2}})",
                              R"({"mode":"deep","timeBudgetMs":5})"));
    EXPECT_EQ(result["warnings"],
              nlohmann::json({failure,
                              "setting.json could not be read in full; its bytes were kept in setting.json.unreadable "
                              "before it was replaced.",
                              kClamped, kRaised}));
    // The reading's failure is all that the global keeps; the notice about the copy and the two
    // rule warnings exist in the answer alone.
    EXPECT_EQ(theSetting.warnings, std::vector<std::wstring>{std::wstring(failure.begin(), failure.end())});
    EXPECT_EQ(gTestFileBytes(place.folder / "setting.json.unreadable"), broken);
}

TEST(SettingHandlers, RefusedSavesChangeNeitherTheFileNorTheSettings) {
    TqSettingPlace place;
    gLoad();
    const TqSetting before = theSetting;
    const std::string fileBefore = gTestFileBytes(place.file);
    const std::string required = R"({"id":2,"error":{"code":"invalid_params","message":")";
    EXPECT_EQ(gSave("{}"), required + R"(setting is required","params":{"path":"$.params.setting","rule":"required"}}})");
    EXPECT_EQ(gSave(R"({"setting":{"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true},)"
                    R"("layoutSearchProfile":{},"supportBundle":{"recordLocalBundles":true}}})"),
              required + R"(maxBundleMiB is required","params":{"path":"$.params.setting.supportBundle.maxBundleMiB",)"
                         R"("rule":"required"}}})");

    // A member of the wrong JSON kind is the client's mistake, named at its path.
    const std::string rules = R"({"qAllowOverhangWithinEnvelope":true})";
    // The path names the innermost member at fault. The displayUnit case also lacks the members
    // that follow, and the wrong kind is still what gets reported.
    const struct {
        std::string params;
        std::string path;
        std::string reader;  // the reader's own words
    } wrongKinds[] = {
        {"[]", "$.params", "JSON value must be an object"},
        {"null", "$.params", "JSON value must be an object"},
        {R"({"setting":5})", "$.params.setting", "JSON value must be an object"},
        {R"({"setting":{"displayUnit":1}})", "$.params.setting.displayUnit", "expected json string"},
        {gDocumentParams("[]", "{}"), "$.params.setting.layoutRuleProfile", "JSON value must be an object"},
        {gDocumentParams(R"({"qAllowOverhangWithinEnvelope":false,"id":7})", "{}"),
         "$.params.setting.layoutRuleProfile.id", "expected json string"},
        {gDocumentParams(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":[]})", "{}"),
         "$.params.setting.layoutRuleProfile.moldToMoldClearance", "JSON value must be an object"},
        {gDocumentParams(rules, "1"), "$.params.setting.layoutSearchProfile", "JSON value must be an object"},
        {gDocumentParams(rules, R"({"mode":2})"), "$.params.setting.layoutSearchProfile.mode", "expected json string"},
        {gDocumentParams(rules, "{}", "\"x\""), "$.params.setting.supportBundle", "JSON value must be an object"},
    };

    // So is a value that the file cannot hold so that the next load reads it as sent.
    const std::string bundle = R"({"recordLocalBundles":false,"maxBundleMiB":100,"maxRetainedMiB":1024,)"
                               R"("endedBundleCount":20,"abnormalBundleCount":5,"maxCheckpoints":8})";
    // from must occur in bundle exactly as written: otherwise find gives npos and replace throws
    // std::out_of_range. The change is made on a copy, so the cases don't affect each other.
    const auto gLimit = [&](const std::string& from, const std::string& to) {
        std::string changed = bundle;
        changed.replace(changed.find(from), from.size(), to);
        return gDocumentParams(rules, "{}", changed);
    };
    const struct {
        std::string params;
        std::string path;  // below $.params.setting.
        std::string rule;
        std::string message;  // after the member's name
    } unsavable[] = {
        {gLimit("\"maxBundleMiB\":100", "\"maxBundleMiB\":-1"), "supportBundle.maxBundleMiB", "minimum",
         " is -1, below what setting.json keeps: a load would read it as 16"},
        {gLimit("\"maxCheckpoints\":8", "\"maxCheckpoints\":100000"), "supportBundle.maxCheckpoints", "maximum",
         " is 100000, above what setting.json keeps: a load would read it as 32"},
        {gLimit("\"endedBundleCount\":20", "\"endedBundleCount\":-3"), "supportBundle.endedBundleCount", "minimum",
         " is -3, below what setting.json keeps: a load would read it as 1"},
        {gDocumentParams(R"({"qAllowOverhangWithinEnvelope":false,"id":"x\ud800y"})", "{}"), "layoutRuleProfile.id",
         "unicode", " holds a lone surrogate escape or bytes that are not UTF-8, which setting.json cannot keep"},
    };

    std::filesystem::remove(place.file);  // a refusal does not even create the file
    gSave("{}");
    for (const auto& c : wrongKinds) EXPECT_EQ(gSave(c.params), zarntest::gWrongKindAnswer("2", c.path, c.reader));
    for (const auto& c : unsavable) {
        EXPECT_EQ(gSave(c.params), required + "setting." + c.path + c.message +
                                       R"(","params":{"path":"$.params.setting.)" + c.path + R"(","rule":")" + c.rule +
                                       R"("}}})");
    }
    EXPECT_FALSE(std::filesystem::exists(place.file));
    EXPECT_EQ(theSetting, before);
    oWriteTestFile(place.file, fileBefore);

    // The save reads a link through but never writes through one.
    const std::filesystem::path real = place.folder / "real.json";
    std::filesystem::rename(place.file, real);
    // The path now leads to a readable file through a link. Reading works, so the failure below
    // comes from the step that replaces the file.
    std::filesystem::create_symlink(real, place.file);
    EXPECT_EQ(gSaveDocument(R"({"qAllowOverhangWithinEnvelope":true})", "{}"),
              R"({"id":2,"error":{"code":"file_write_failed","message":"Could not save setting.json: could not replace )"
              R"(setting.json","params":{"operation":"setting.save"}}})");
    EXPECT_TRUE(std::filesystem::is_symlink(place.file));
    EXPECT_EQ(gTestFileBytes(real), fileBefore);
    EXPECT_EQ(theSetting, before);
}

// A load refuses a settings file above 1 MiB whole, so an id that would take the file past it is
// refused with the file as it was; one just within reads back.
TEST(SettingHandlers, AnIdThatFitsTheFileReadsBackAndALongerOneIsRefused) {
    TqSettingPlace place;
    gLoad();
    const std::string fileBefore = gTestFileBytes(place.file);
    const auto gIdParams = [](const std::string& id) {
        return gDocumentParams(R"({"qAllowOverhangWithinEnvelope":false,"id":")" + id + "\"}", "{}");
    };
    // 1024 * 1024 letters fill 1 MiB by themselves, before the file's other members are counted.
    const nlohmann::json refused = nlohmann::json::parse(gSave(gIdParams(std::string(1024 * 1024, 'a'))));
    EXPECT_EQ(refused["error"]["params"],
              nlohmann::json({{"path", "$.params.setting.layoutRuleProfile.id"}, {"rule", "maxLength"}}));
    EXPECT_EQ(refused["error"]["message"],
              "setting.layoutRuleProfile.id is too long for setting.json, which a load refuses above 1 MiB");
    // A character above 127 takes the six bytes of its escape in the file.
    std::string accents;
    // Each pass adds the six characters of a JSON escape. Counted as characters, 200000 would fit,
    // and so would their 400000 bytes of UTF-8; as escapes they take 1200000 bytes, above the
    // 1048576 allowed.
    for (int i = 0; i < 200000; ++i) accents += "\\u00e9";
    EXPECT_EQ(nlohmann::json::parse(gSave(gIdParams(accents)))["error"]["params"]["rule"], "maxLength");
    EXPECT_EQ(gTestFileBytes(place.file), fileBefore);

    // A million letters leave 48576 bytes for the rest of the file, which is enough.
    const nlohmann::json saved = gResult(gSave(gIdParams(std::string(1000000, 'a'))));
    EXPECT_EQ(saved["warnings"], nlohmann::json::array());
    const nlohmann::json loaded = gResult(gLoad());
    EXPECT_EQ(loaded["warnings"], nlohmann::json::array());
    EXPECT_EQ(loaded["setting"]["layoutRuleProfile"]["id"], std::string(1000000, 'a'));
}

TEST(SettingHandlers, TheLoadedDocumentSentBackStoresTheSameSettings) {
    TqSettingPlace place;
    TqSetting file = zarncli::gResetSetting();
    file.path = place.file.wstring();
    file.qUseInches = true;
    file.layoutRuleProfile.id = L"\u00dc\u6a21 rules";
    file.layoutRuleProfile.moldToMoldClearanceMinUm = 1500;
    // 2001 micrometres travel as 2.001 mm, so a loss of the last digit on the way through
    // millimetres would show.
    file.layoutRuleProfile.moldToMoldClearanceTargetUm = 2001;
    file.layoutRuleProfile.qUseOffsetArmRiser = false;
    file.layoutSearchProfile.mode = TqSearchMode::deep;
    // The values from here on already satisfy deep mode: 300 is above 250, 20 above 16, and both
    // search switches are on. The bundle limits are in range as well. Otherwise the load would
    // normalise the record and the comparison with file would fail.
    file.layoutSearchProfile.timeBudgetMs = 300;
    file.layoutSearchProfile.maxSequenceVariants = 20;
    file.layoutSearchProfile.qUseSequenceVns = true;
    file.layoutSearchProfile.qUseEvolutionaryDecoder = true;
    file.supportBundle = {true, 32, 256, 7, 3, 4};
    std::wstring message;
    ASSERT_TRUE(file.qSave(message));
    const std::string fileBefore = gTestFileBytes(place.file);

    const nlohmann::json loaded = gResult(gLoad());
    ASSERT_EQ(loaded["warnings"], nlohmann::json::array());
    const nlohmann::json saved = gResult(gSave(nlohmann::json{{"setting", loaded["setting"]}}.dump()));
    EXPECT_EQ(saved["warnings"], nlohmann::json::array());
    EXPECT_EQ(saved["setting"], loaded["setting"]);
    EXPECT_EQ(gTestFileBytes(place.file), fileBefore);
    file.warnings.clear();
    EXPECT_EQ(theSetting, file);
}

// A path whose status cannot be had (here a link that points at itself) is no warning but a
// failure of the method, which the request service answers as internal_error; a save then
// leaves theSetting as it was.
TEST(SettingHandlers, APathWhoseStatusCannotBeHadFailsTheMethod) {
    TqSettingPlace place;
    gLoad();
    const TqSetting before = theSetting;
    std::filesystem::remove(place.file);
    // The target is the bare file name, which is resolved in the link's own folder, so the link
    // leads back to itself and following it fails with too many levels of links.
    std::filesystem::create_symlink(place.file.filename(), place.file);
    EXPECT_THROW(gSaveDocument(R"({"qAllowOverhangWithinEnvelope":true})", "{}"), std::exception);
    EXPECT_EQ(theSetting, before);
    EXPECT_THROW(gLoad(), std::exception);
    EXPECT_TRUE(std::filesystem::is_symlink(place.file));
}

// What the file holds after a save, worked out independently of the engine's code: the
// document's values merged into the normalised reading of the file, then normalised by the next
// reading.
struct TqReference {
    // Changes s in place and appends to warnings. The search values are raised silently; a changed
    // bundle limit adds a note. A deep record with a budget of 5 and 9 variants leaves with 250,
    // 16 and both switches on.
    static void oNormalise(TqSetting& s, std::vector<std::string>& warnings) {
        TqLayoutSearchProfile& search = s.layoutSearchProfile;
        const int floor = search.mode == TqSearchMode::deep ? 250 : search.mode == TqSearchMode::balanced ? 60 : 0;
        const int variants = search.mode == TqSearchMode::deep ? 16 : search.mode == TqSearchMode::balanced ? 11 : 6;
        // fast is left out because its floor of 0 would lift a negative budget, and one such as
        // -50 is expected to stay under fast.
        if (search.mode != TqSearchMode::fast && search.timeBudgetMs < floor) search.timeBudgetMs = floor;
        // This one does apply to fast: -3 variants become 6.
        if (search.maxSequenceVariants < variants) search.maxSequenceVariants = variants;
        if (search.mode != TqSearchMode::fast) search.qUseSequenceVns = true;
        if (search.mode == TqSearchMode::deep) search.qUseEvolutionaryDecoder = true;
        TqSupportBundleSetting& b = s.supportBundle;
        const TqSupportBundleSetting old = b;
        const auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : v > hi ? hi : v; };
        // maxRetainedMiB must be clamped before maxBundleMiB, because the clamped value is the
        // bundle's upper bound. With a bundle of 3000 and -5 retained, the retained limit becomes
        // 128 and the bundle follows to 128.
        b.maxRetainedMiB = clamp(b.maxRetainedMiB, 128, 10240);
        b.endedBundleCount = clamp(b.endedBundleCount, 1, 100);
        b.abnormalBundleCount = clamp(b.abnormalBundleCount, 1, 25);
        b.maxCheckpoints = clamp(b.maxCheckpoints, 1, 32);
        // Three bounds in turn: at least 16, at most what is retained, at most 2048. As the
        // retained limit is 128 or more by now, the second step can't undo the first. 3000 with
        // 12000 retained gives 2048.
        std::int32_t bundle = b.maxBundleMiB < 16 ? 16 : b.maxBundleMiB;
        bundle = std::min(bundle, b.maxRetainedMiB);
        b.maxBundleMiB = std::min(bundle, 2048);
        if (!(b == old)) warnings.push_back(kBundleNote);
    }
};

TEST(SettingHandlers, RandomSavesLoadBackAsTheMergeAndNormalisationPredict) {
    TqSettingPlace place;
    // The fixed seed makes a failing round come back on each run with the same standard library;
    // the trace below gives its number.
    std::mt19937 random(20240917);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const char* modeWords[] = {"fast", "balanced", "deep", "Pro", "engineering", "other"};
    // Matched with modeWords by index: Pro is read as balanced, engineering as deep, and an
    // unknown word as fast. The first three entries are the modes themselves, which is why the
    // stored mode draws from 0 to 2.
    const TqSearchMode modeOf[] = {TqSearchMode::fast, TqSearchMode::balanced, TqSearchMode::deep,
                                   TqSearchMode::balanced, TqSearchMode::deep, TqSearchMode::fast};
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        // The file before: a record of random values as the engine itself would have written it.
        TqSetting file;
        file.path = place.file.wstring();
        file.qUseInches = pick(0, 1) == 1;
        file.layoutRuleProfile.id = L"id" + std::to_wstring(pick(0, 9));
        file.layoutRuleProfile.moldToMoldClearanceMinUm = pick(-3000, 9000);
        file.layoutRuleProfile.moldToMoldClearanceTargetUm = pick(-3000, 9000);
        file.layoutRuleProfile.spacingWeight = pick(-5, 5);
        file.layoutSearchProfile.mode = modeOf[pick(0, 2)];
        file.layoutSearchProfile.timeBudgetMs = pick(-50, 400);
        file.layoutSearchProfile.maxSequenceVariants = pick(-3, 30);
        file.layoutSearchProfile.randomSeed = pick(-100, 100);
        file.supportBundle = {pick(0, 1) == 1, pick(-5, 3000), pick(-5, 12000), pick(-5, 120),
                              pick(-5, 30), pick(-5, 40)};
        std::wstring message;
        ASSERT_TRUE(file.qSave(message));

        // The document.
        const bool inches = pick(0, 1) == 1;
        const bool overhang = pick(0, 1) == 1;
        const bool hasId = pick(0, 1) == 1, hasMin = pick(0, 1) == 1, hasTarget = pick(0, 1) == 1;
        const bool hasMode = pick(0, 1) == 1, hasBudget = pick(0, 1) == 1;
        const std::int64_t minUm = pick(-2000, 9000), targetUm = pick(-2000, 9000);
        const int modeIndex = pick(0, 5);
        const std::int32_t budget = pick(-50, 400);
        // Mostly limits within their ranges, now and then one outside.
        const bool qInRange = pick(0, 3) != 0;
        // A maxBundleMiB drawn up to 128 can't exceed a maxRetainedMiB drawn from 128 upward, so
        // the first branch stays within the limits whatever it draws.
        const TqSupportBundleSetting bundle =
            qInRange ? TqSupportBundleSetting{pick(0, 1) == 1, pick(16, 128), pick(128, 10240),
                                              pick(1, 100),    pick(1, 25),   pick(1, 32)}
                     : TqSupportBundleSetting{pick(0, 1) == 1, pick(-5, 3000), pick(-5, 12000),
                                              pick(-5, 120),   pick(-5, 30),   pick(-5, 40)};
        // Writes whole micrometres as exact decimal text, without floating point. Adding 1000 and
        // dropping the first digit keeps the zeros: 1005 gives 1 and 005, hence 1.005. The sign is
        // put on by the caller, since -500 / 1000 is 0 and would lose it.
        const auto mm = [](std::int64_t um) {
            return std::to_string(um / 1000) + "." + std::to_string(1000 + std::abs(um % 1000)).substr(1);
        };
        std::string rules = std::string("{\"qAllowOverhangWithinEnvelope\":") + (overhang ? "true" : "false");
        if (hasId) rules += ",\"id\":\"new\"";
        // x is a member the document doesn't define. It has to be ignored, and it lets the members
        // that follow start with a comma.
        rules += ",\"moldToMoldClearance\":{\"x\":0";
        if (hasMin) rules += ",\"minMm\":" + std::string(minUm < 0 ? "-" : "") + mm(std::abs(minUm));
        if (hasTarget) rules += ",\"targetMm\":\"" + std::string(targetUm < 0 ? "-" : "") + mm(std::abs(targetUm)) + "\"";
        rules += "}}";
        std::string search = "{\"q\":0";
        if (hasMode) search += std::string(",\"mode\":\"") + modeWords[modeIndex] + "\"";
        if (hasBudget) search += ",\"timeBudgetMs\":" + std::to_string(budget);
        search += "}";
        const std::string bundleText = std::string("{\"recordLocalBundles\":") +
                                       (bundle.recordLocalBundles ? "true" : "false") +
                                       ",\"maxBundleMiB\":" + std::to_string(bundle.maxBundleMiB) +
                                       ",\"maxRetainedMiB\":" + std::to_string(bundle.maxRetainedMiB) +
                                       ",\"endedBundleCount\":" + std::to_string(bundle.endedBundleCount) +
                                       ",\"abnormalBundleCount\":" + std::to_string(bundle.abnormalBundleCount) +
                                       ",\"maxCheckpoints\":" + std::to_string(bundle.maxCheckpoints) + "}";
        const std::string before = gTestFileBytes(place.file);
        const std::string answer = gSave(std::string(R"({"setting":{"displayUnit":")") + (inches ? "in" : "mm") +
                                         "\",\"layoutRuleProfile\":" + rules + ",\"layoutSearchProfile\":" + search +
                                         ",\"supportBundle\":" + bundleText + "}}");
        // Limits that the next reading would normalise are refused, and the file stays as it was.
        std::vector<std::string> ignoredNote;
        TqSetting kept;
        // A bundle is predicted to be refused exactly when normalising it would change it. kept is
        // a throwaway record, and its note is dropped because a refusal has no warnings.
        kept.supportBundle = bundle;
        TqReference::oNormalise(kept, ignoredNote);
        if (!(kept.supportBundle == bundle)) {
            EXPECT_EQ(nlohmann::json::parse(answer)["error"]["code"], "invalid_params") << answer;
            EXPECT_EQ(gTestFileBytes(place.file), before);
            continue;
        }

        // The reference: the file as read (written clamps, then normalisation) ...
        TqSetting expected = file;
        std::vector<std::string> warnings;
        // What the file holds after the writing clamps: a minimum of -200 with a target of -900 is
        // stored as 0 and 0, and 5000 with 2000 as 5000 and 5000.
        const std::int64_t storedMin = std::max<std::int64_t>(file.layoutRuleProfile.moldToMoldClearanceMinUm, 0);
        const std::int64_t storedTarget = std::max(file.layoutRuleProfile.moldToMoldClearanceTargetUm, storedMin);
        // The first note comes from reading the stored record, so this call has to run before the
        // save's own warnings are added.
        TqReference::oNormalise(expected, warnings);
        // ... then what the document's reading took otherwise than sent, and its merge.
        if (hasMode && std::string(modeWords[modeIndex]) == "other") warnings.push_back(kModeDefaulted);
        expected.qUseInches = inches;
        expected.layoutRuleProfile.qAllowOverhangWithinEnvelope = overhang;
        if (hasId) expected.layoutRuleProfile.id = L"new";
        expected.supportBundle = bundle;
        const std::int64_t newMin = hasMin ? minUm : storedMin;
        const std::int64_t baseTarget = hasTarget ? targetUm : storedTarget;
        expected.layoutRuleProfile.moldToMoldClearanceMinUm = newMin < 0 ? 0 : newMin;
        expected.layoutRuleProfile.moldToMoldClearanceTargetUm =
            std::max(expected.layoutRuleProfile.moldToMoldClearanceMinUm, baseTarget);
        if (hasMin && minUm < 0) warnings.push_back(kMinRaised);
        // The test uses the minimum before it is raised to 0. A minimum of -1500 with a target of
        // -500 isn't a clamp: both go to 0, each with its own warning. A stored target is at least
        // 0, so without a sent target the second branch has nothing to report.
        if (baseTarget < newMin) {
            warnings.push_back(kClamped);
        } else if (hasTarget && expected.layoutRuleProfile.moldToMoldClearanceTargetUm != targetUm) {
            warnings.push_back(kTargetRaised);
        }
        if (hasMode) expected.layoutSearchProfile.mode = modeOf[modeIndex];
        // An unsent budget is the stored one after normalisation. It may still be too low for a
        // newly sent mode: 60 kept from balanced becomes 250 under deep and is reported.
        const std::int32_t sentBudget = hasBudget ? budget : expected.layoutSearchProfile.timeBudgetMs;
        std::vector<std::string> ignored;
        const TqSupportBundleSetting asSent = expected.supportBundle;
        expected.layoutSearchProfile.timeBudgetMs = sentBudget;
        TqReference::oNormalise(expected, ignored);
        expected.supportBundle = asSent;  // the save stores the limits as sent
        if (expected.layoutSearchProfile.timeBudgetMs != sentBudget) warnings.push_back(kRaised);

        const nlohmann::json result = gResult(answer);
        EXPECT_EQ(result["warnings"], nlohmann::json(warnings));
        EXPECT_EQ(result["setting"]["supportBundle"]["maxBundleMiB"], bundle.maxBundleMiB);
        EXPECT_EQ(result["setting"]["layoutSearchProfile"]["timeBudgetMs"], expected.layoutSearchProfile.timeBudgetMs);

        // The next reading reads the limits as sent, without a note.
        std::vector<std::string> reloadWarnings;
        TqReference::oNormalise(expected, reloadWarnings);
        EXPECT_EQ(expected.supportBundle, bundle);
        TqSetting loaded;
        loaded.init();
        std::vector<std::string> loadedWarnings;
        for (const std::wstring& w : loaded.warnings) loadedWarnings.emplace_back(w.begin(), w.end());
        EXPECT_EQ(loadedWarnings, reloadWarnings);
        loaded.warnings.clear();
        // The whole record is compared, so fields the document can't carry, such as spacingWeight
        // and randomSeed, must have come through the save. The warnings were compared above, and
        // expected was given none.
        EXPECT_EQ(loaded, expected);
    }
}

}  // namespace
}  // namespace setting_handlers_test
