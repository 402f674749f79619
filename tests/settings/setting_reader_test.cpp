// Loading the settings file: the scanners' quirks, whole-or-nothing reading, normalisation,
// files that are not regular, and the first file a load writes.
#include "settings/setting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/setting_scanners.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace setting_reader_test {
namespace {

using zarntest::gTestFileBytes;
using zarntest::oWriteTestFile;

// The tests append the reader's own reason to this prefix, so the text of both parts is pinned;
// only the test that cuts the file checks the prefix alone.
const std::wstring kLoadFailure = L"Could not load setting.json: ";
const std::wstring kBundleNote = L"Support bundle limits were normalized to their supported ranges.";

// A fresh folder with ZARN_SETTING_FILE pointing at "setting.json" inside it.
struct TqSettingPlace {
    // The order of these three members matters: `file` is built from `folder` and `env` from
    // `file`, and members are initialised in the order they are declared. `env` gets the path as
    // it is at construction, so a test that gives `file` another value later must set up a second
    // `env`.
    zarntest::TqTempFolder folder;
    std::filesystem::path file = folder / "setting.json";
    zarntest::TqSettingFileEnv env{file.string()};
};

// `init` finds its file through the environment, so a `TqSettingFileEnv` has to be alive at the
// call. The call can also write: where the file is missing, it creates it.
TqSetting gLoaded() {
    TqSetting setting;
    setting.init();
    return setting;
}

// What a load of a file without usable content gives: the reset record, normalised.
TqSetting gLoadedDefaults(const std::filesystem::path& file) {
    // The path is part of the expected record because tests compare whole records with `==`.
    // Warnings are left for the caller to fill in.
    TqSetting setting = zarncli::gResetSetting();
    zarncli::oNormaliseLoadedSetting(setting);
    setting.path = file.wstring();
    return setting;
}

TEST(SettingReader, AMissingFileLoadsBalancedDefaultsAndIsWrittenOnce) {
    TqSettingPlace place;
    place.file = place.folder / "new" / "deeper" / "setting.json";
    // The fixture's own `env` still names the first path, so this one takes over for the rest of
    // the test. It is declared later and therefore destroyed first.
    const zarntest::TqSettingFileEnv env(place.file.string());
    const TqSetting loaded = gLoaded();
    EXPECT_EQ(loaded, gLoadedDefaults(place.file));
    // The comparison above builds its expected record with the engine's own reset and normalise
    // functions, so a changed default would alter both sides alike. These literal values catch
    // such a change.
    EXPECT_EQ(loaded.layoutSearchProfile.timeBudgetMs, 60);
    EXPECT_EQ(loaded.layoutSearchProfile.maxSequenceVariants, 11);
    EXPECT_TRUE(loaded.layoutSearchProfile.qUseSequenceVns);
    EXPECT_EQ(gTestFileBytes(place.file), zarntest::kFirstSettingFile);
    struct stat st {};
    ASSERT_EQ(::stat(place.file.c_str(), &st), 0);
    // The file must have exactly mode 0600, while for the folder below only the group and other
    // bits have to be clear.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(place.file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);  // folders the save made are the owner's alone
    EXPECT_EQ(gLoaded(), loaded);      // the written file reads back the same
}

// Each case gets its own folder and is described as a difference from the loaded defaults, so a
// field that changes without being named in the case makes the comparison fail.
TEST(SettingReader, FilesOfOneSectionGiveTheirFieldsOrTheDefaultsWithOneWarning) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::wstring> warnings;
        // A plain function pointer is enough since the lambdas in the table capture nothing and so
        // convert to it.
        void (*expect)(TqSetting&);  // turns the loaded defaults into the expected record
    };
    const auto none = [](TqSetting&) {};
    // Wherever a warning starts with `kLoadFailure` the expected record is the plain defaults,
    // because a failed load keeps no value of the file. The other warnings come with values that
    // were read. In the case with the id "UI", the first quoted "UI" is that id, with no colon
    // after it, so the search ends there: the real section is not reached and `qUseInches` keeps
    // its default, without a warning.
    const std::vector<Case> cases = {
        {"empty object", "{}", {}, none},
        {"empty file", "", {kLoadFailure + L"missing JSON value"}, none},
        {"not JSON", "{\"UI\": {\"qUseInches\": trueish}}", {kLoadFailure + L"expected comma in JSON object"}, none},
        {"two objects", "{} {}", {kLoadFailure + L"unexpected text after JSON object"}, none},
        {"section of the wrong type", R"({"UI": 5})", {kLoadFailure + L"json key has wrong value type: UI"}, none},
        {"fast mode", R"({"LayoutSearch": {"mode": "fast", "timeBudgetMs": 12.9, "maxSequenceVariants": 2}})", {},
         [](TqSetting& s) {
             // Fast mode replaces the balanced defaults with the type's initial values and takes
             // the time budget from the file, where 12.9 is cut to 12. The 2 given for the
             // variants is not set here, so the type's own initial count has to come out.
             s.layoutSearchProfile = TqLayoutSearchProfile{};
             s.layoutSearchProfile.timeBudgetMs = 12;
         }},
        {"engineering", R"({"LayoutSearch": {"mode": "Engineering", "timeBudgetMs": 100}})", {},
         [](TqSetting& s) {
             // The word "Engineering" is read as deep mode. The budget of 100 comes out as 250,
             // and the other two fields change although the file does not mention them.
             s.layoutSearchProfile.mode = TqSearchMode::deep;
             s.layoutSearchProfile.timeBudgetMs = 250;
             s.layoutSearchProfile.maxSequenceVariants = 16;
             s.layoutSearchProfile.qUseEvolutionaryDecoder = true;
         }},
        {"a failure leaves nothing of what was read",
         R"({"UI": {"qUseInches": true}, "Account": {"layoutRuleProfile": "mine"},
             "LayoutSearch": {"mode": "deep", "timeBudgetMs": "300"}})",
         {kLoadFailure + L"expected json number"}, none},
        {"bool null", R"({"UI": {"qUseInches": null}})", {kLoadFailure + L"expected json bool"}, none},
        {"integer beyond 32 bits", R"({"LayoutSearch": {"randomSeed": 2147483648}})",
         {kLoadFailure + L"json integer out of range"}, none},
        {"integer at the 32-bit minimum", R"({"LayoutSearch": {"randomSeed": -2147483648}})", {},
         [](TqSetting& s) { s.layoutSearchProfile.randomSeed = -2147483647 - 1; }},
        {"clearance target below minimum", R"({"LayoutRules": {"moldToMoldClearance": {"minMm": 5, "targetMm": 3}}})",
         {},
         [](TqSetting& s) {
             // Lengths are given in millimetres and held in thousandths: 5 becomes 5000. The
             // target of 3 would be 3000, below the minimum, so it is raised to 5000 with no
             // warning.
             s.layoutRuleProfile.moldToMoldClearanceMinUm = 5000;
             s.layoutRuleProfile.moldToMoldClearanceTargetUm = 5000;
         }},
        {"a quoted length", R"({"LayoutRules": {"moldToMoldClearance": {"minMm": "5", "targetMm": 7}}})",
         {kLoadFailure + L"expected json number"}, none},
        {"a length the parser refuses is kept silently",
         R"({"LayoutRules": {"moldToMoldClearance": {"minMm": 0.0000000000001, "targetMm": 7}}})", {},
         [](TqSetting& s) { s.layoutRuleProfile.moldToMoldClearanceTargetUm = 7000; }},
        {"clearance as an array", R"({"LayoutRules": {"moldToMoldClearance": [1]}})",
         {kLoadFailure + L"json key has wrong value type: moldToMoldClearance"}, none},
        {"bundle limits out of range", R"({"SupportBundle": {"maxRetainedMiB": 64, "maxBundleMiB": 500}})",
         {kBundleNote},
         [](TqSetting& s) {
             // The retained limit goes up from 64 to 128 and the bundle limit comes down from 500
             // to the same 128. One note covers both changes.
             s.supportBundle.maxRetainedMiB = 128;
             s.supportBundle.maxBundleMiB = 128;
         }},
        {"the first quoted section name counts",
         R"({"Account": {"layoutRuleProfile": "UI"}, "UI": {"qUseInches": true}})", {},
         [](TqSetting& s) { s.layoutRuleProfile.id = L"UI"; }},
        {"escapes in the id",
         R"({"Account": {"layoutRuleProfile": "a\"\t\u00fc\ud83d\ude00\ud800x\/\uDC00"}})", {},
         [](TqSetting& s) { s.layoutRuleProfile.id = L"a\"\t\u00fc\U0001F600\uFFFDx/\uFFFD"; }},
        {"raw UTF-8 in the id", "{\"Account\": {\"layoutRuleProfile\": \"\xe6\xa8\xa1\"}}", {},
         [](TqSetting& s) { s.layoutRuleProfile.id = L"\u6a21"; }},
        // as an editor on the desktop writes a file: the byte order mark reads as nothing
        {"a byte order mark and CR LF lines",
         "\xEF\xBB\xBF{\r\n  \"UI\": {\r\n    \"qUseInches\": true\r\n  },\r\n"
         "  \"LayoutSearch\": {\r\n    \"randomSeed\": 42\r\n  }\r\n}\r\n",
         {},
         [](TqSetting& s) {
             s.qUseInches = true;
             s.layoutSearchProfile.randomSeed = 42;
         }},
        {"a byte order mark alone", "\xEF\xBB\xBF", {kLoadFailure + L"missing JSON value"}, none},
        // as an editor saves it in its "Unicode" encoding: no JSON to a reader of UTF-8
        {"UTF-16 with its byte order mark", zarntest::gUtf16WithMark(R"({"UI": {"qUseInches": true}})"),
         {kLoadFailure + L"invalid JSON value"}, none},
        {"a trailing comma", R"({"UI": {"qUseInches": true},})", {kLoadFailure + L"expected JSON string"}, none},
        // an editor's code page: what is read in place of the lost characters is named
        {"an id in Windows-1252", "{\"Account\": {\"layoutRuleProfile\": \"Profil M\xFCller\"}}",
         {L"Account.layoutRuleProfile in setting.json is not UTF-8 text; it was read as \"Profil M?ller\"."},
         [](TqSetting& s) { s.layoutRuleProfile.id = L"Profil M?ller"; }},
        {"a mode in Windows-1252", "{\"LayoutSearch\": {\"mode\": \"fast\xA0\"}}",
         {L"LayoutSearch.mode in setting.json is not UTF-8 text; it was read as \"fast?\"."},
         [](TqSetting& s) { s.layoutSearchProfile = TqLayoutSearchProfile{}; }},
        {"lost text in a file that fails later is not named",
         "{\"Account\": {\"layoutRuleProfile\": \"M\xFCller\"}, \"LayoutSearch\": {\"timeBudgetMs\": \"9\"}}",
         {kLoadFailure + L"expected json number"}, none},
    };
    // The file is written before the load, since a load that finds none would write its own.
    for (const Case& c : cases) {
        TqSettingPlace place;
        oWriteTestFile(place.file, c.text);
        const TqSetting loaded = gLoaded();
        TqSetting expected = gLoadedDefaults(place.file);
        c.expect(expected);
        expected.warnings = c.warnings;
        EXPECT_EQ(loaded, expected) << c.name;
        EXPECT_EQ(loaded.warnings, c.warnings) << c.name;
        EXPECT_EQ(gTestFileBytes(place.file), c.text) << c.name << ": a file that exists is never rewritten";
    }
}

// The scanners on their own, where text that the strict reader would refuse still shows how
// they read.
TEST(SettingReader, ScannersReadLengthsAndEscapesByTheirOwnRules) {
    // The starting value shows which reads leave the target alone. 1.2.3 begins like a number but
    // is refused as a length, so 4000 stays and nothing is thrown; -2.5 is taken as -2500, as the
    // scanner sets no lower bound; x does not begin a number at all, and that throws.
    std::int64_t minimum = 4000;
    zarncli::oReadSettingJsonLengthMm(R"({"minMm": 1.2.3})", "minMm", minimum);
    EXPECT_EQ(minimum, 4000);
    zarncli::oReadSettingJsonLengthMm(R"({"minMm": -2.5})", "minMm", minimum);
    EXPECT_EQ(minimum, -2500);
    EXPECT_THROW(zarncli::oReadSettingJsonLengthMm(R"({"minMm": x})", "minMm", minimum), std::runtime_error);
    std::wstring text;
    ASSERT_TRUE(zarncli::qReadSettingJsonString(R"({"s": "\u004\q\u0041"})", "s", text));
    EXPECT_EQ(text, L"?004?A");
}

TEST(SettingReader, ScannersFindTheFirstQuotedKeyAndReadValuesByTheirStart) {
    using zarncli::giSettingJsonValue;
    // The result is the index of the value's first character, with blanks on both sides of the
    // colon skipped: the key's closing quote is at 3, the colon at 5 and the 1 at 8.
    EXPECT_EQ(giSettingJsonValue(R"({"a" :  1})", "a"), 8);
    EXPECT_EQ(giSettingJsonValue(R"({"x": "a", "a": 1})", "a"), -1);  // the first "a" has no colon
    EXPECT_EQ(giSettingJsonValue(R"({"a":)", "a"), 5);                // the end of the text
    EXPECT_EQ(giSettingJsonValue(R"({"b": 1})", "a"), -1);
    // Braces inside a quoted string do not count towards the nesting, so "}{" neither closes nor
    // opens an object. A missing key gives empty text, while an object that is not closed throws.
    EXPECT_EQ(zarncli::gSettingJsonObject(R"({"s": {"t": "}{", "u": {}} , "v": 1})", "s"), R"({"t": "}{", "u": {}})");
    EXPECT_EQ(zarncli::gSettingJsonObject(R"({"t": 1})", "s"), "");
    EXPECT_THROW(zarncli::gSettingJsonObject(R"({"s": {"t": 1)", "s"), std::runtime_error);

    // Each read starts from the opposite value, so a scanner that left the target alone would be
    // noticed. Only the start of the word is looked at, which is why trueish passes here although
    // a load of a whole file refuses it.
    bool value = false;
    zarncli::oReadSettingJsonBool(R"({"q": trueish})", "q", value);
    EXPECT_TRUE(value);
    zarncli::oReadSettingJsonBool(R"({"q": false})", "q", value);
    EXPECT_FALSE(value);

    // Reading stops at the first character that cannot continue the integer: 12.7 gives 12 and 5-3
    // gives 5. A leading plus is accepted, though JSON itself has none.
    const std::pair<const char*, std::int32_t> integers[] = {{"12.7", 12}, {"5-3", 5}, {"+8", 8}, {"-0", 0}};
    for (const auto& [text, expected] : integers) {
        std::int32_t number = 99;
        zarncli::oReadSettingJsonInteger(std::string("{\"n\": ") + text + "}", "n", number);
        EXPECT_EQ(number, expected) << text;
    }
    // The last two lie one step outside the 32-bit range on either side. The 99 must survive each
    // throw, so the target may be assigned only once the value has been accepted.
    for (const char* text : {"-", ".5", "\"5\"", "2147483648", "-2147483649"}) {
        std::int32_t number = 99;
        EXPECT_THROW(zarncli::oReadSettingJsonInteger(std::string("{\"n\": ") + text + "}", "n", number),
                     std::runtime_error)
            << text;
        EXPECT_EQ(number, 99) << text;
    }
    std::wstring text;
    // An absent key is an ordinary result and returns false; a string that is not closed or a
    // value of another type throws.
    EXPECT_THROW(zarncli::qReadSettingJsonString(R"({"s": "open)", "s", text), std::runtime_error);
    EXPECT_THROW(zarncli::qReadSettingJsonString(R"({"s": 5})", "s", text), std::runtime_error);
    EXPECT_FALSE(zarncli::qReadSettingJsonString(R"({"t": "x"})", "s", text));
}

// Every prefix of the written file before its last "}" is refused whole: the defaults with one
// warning, never a mix of the file's values and defaults.
TEST(SettingReader, AFileCutAtAnyLengthGivesTheDefaultsAndOneWarning) {
    TqSettingPlace place;
    TqSetting custom = gLoaded();  // writes the first file
    // These values are set apart from the defaults so that a partly applied file would show up in
    // the comparison below.
    custom.qUseInches = true;
    custom.layoutRuleProfile.id = L"custom";
    custom.layoutSearchProfile.randomSeed = 7;
    custom.supportBundle.maxCheckpoints = 3;
    std::wstring message;
    ASSERT_TRUE(custom.qSave(message)) << std::string(message.begin(), message.end());
    const std::string whole = gTestFileBytes(place.file);
    // The loop stops short of this brace because a prefix that includes it is already a complete
    // object and would load without a warning. Length 0, the empty file, is among the cuts.
    const std::size_t lastBrace = whole.rfind('}');
    for (std::size_t length = 0; length < lastBrace; ++length) {
        oWriteTestFile(place.file, whole.substr(0, length));
        const TqSetting loaded = gLoaded();
        TqSetting expected = gLoadedDefaults(place.file);
        // This has to be an `ASSERT`, as the next line reads the first warning and would go out of
        // bounds on an empty list.
        ASSERT_EQ(loaded.warnings.size(), 1u) << length;
        EXPECT_EQ(loaded.warnings[0].rfind(kLoadFailure, 0), 0u) << length;
        // The reason after the prefix depends on where the cut falls, so it is taken over from the
        // loaded record instead of being predicted.
        expected.warnings = loaded.warnings;
        ASSERT_EQ(loaded, expected) << length;
    }
    // The uncut file must give back every custom value, which shows that the refusals above came
    // from the cuts and not from the content.
    oWriteTestFile(place.file, whole);
    TqSetting expected = custom;
    EXPECT_EQ(gLoaded(), expected);
}

TEST(SettingReader, PathsThatAreNotRegularFilesAreRefusedAtOnce) {
    {
        TqSettingPlace place;
        std::filesystem::create_directory(place.file);
        EXPECT_EQ(gLoaded().warnings, std::vector<std::wstring>{kLoadFailure + L"could not open setting.json"});
        EXPECT_TRUE(std::filesystem::is_directory(place.file));
    }
    {
        TqSettingPlace place;
        // Nothing opens the other end of this fifo, so an ordinary blocking open for reading would
        // wait for a writer. The load has to turn the path down without waiting.
        ASSERT_EQ(::mkfifo(place.file.c_str(), 0600), 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(gLoaded().warnings, std::vector<std::wstring>{kLoadFailure + L"could not open setting.json"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    {
        // Reading this device would give no bytes and so the warning for an empty file, "missing
        // JSON value". The message expected here shows that it is refused as a path instead.
        const zarntest::TqSettingFileEnv env("/dev/null");
        TqSetting loaded = gLoaded();
        EXPECT_EQ(loaded.warnings, std::vector<std::wstring>{kLoadFailure + L"could not open setting.json"});
    }
    {
        TqSettingPlace place;
        // The text around the padding is 11 bytes long, so the file is 11 bytes over the limit.
        std::string big = "{\"pad\": \"" + std::string(zarncli::kSettingFileMaxBytes, 'x') + "\"}";
        oWriteTestFile(place.file, big);
        EXPECT_EQ(gLoaded().warnings,
                  std::vector<std::wstring>{kLoadFailure + L"setting.json is larger than 1 MiB"});
        // Cutting to two bytes below the limit also drops the closing quote and brace; adding them
        // again gives valid JSON of exactly the limit. The unknown key "pad" causes no warning.
        big.resize(zarncli::kSettingFileMaxBytes - 2);
        oWriteTestFile(place.file, big + "\"}");  // exactly 1 MiB is still read
        EXPECT_EQ(gLoaded().warnings, std::vector<std::wstring>{});
    }
}

TEST(SettingReader, ALinkAtThePathIsReadThrough) {
    TqSettingPlace place;
    const std::filesystem::path real = place.folder / "real.json";
    oWriteTestFile(real, R"({"UI": {"qUseInches": true}})");
    // The check for a regular file therefore has to look at what the link leads to, not at the
    // link itself.
    std::filesystem::create_symlink(real, place.file);
    EXPECT_TRUE(gLoaded().qUseInches);
}

TEST(SettingReader, ThePathComesFromTheEnvironment) {
    zarntest::TqTempFolder folder;
    const char* oldLocal = std::getenv("LOCALAPPDATA");
    // The text is copied because `setenv` may invalidate the pointer that `getenv` returned. After
    // this line `oldLocal` serves only to tell whether the variable was set.
    const std::string savedLocal = oldLocal ? oldLocal : "";
    {
        const zarntest::TqSettingFileEnv env("");
        ::setenv("LOCALAPPDATA", folder.path().c_str(), 1);
        // The tail of the path is the same for both bases: first the folder in `LOCALAPPDATA`,
        // then the system's temporary folder. These checks are `EXPECT`s, so a failure does not
        // return early and skip the restore at the end.
        EXPECT_EQ(zarncli::gSettingFilePath(), (folder / "Kovessa/Quorlix/default/setting.json").string());
        ::setenv("LOCALAPPDATA", "", 1);
        EXPECT_EQ(zarncli::gSettingFilePath(),
                  (std::filesystem::temp_directory_path() / "Kovessa/Quorlix/default/setting.json").string());
    }
    {
        const zarntest::TqSettingFileEnv env("relative/setting.json");
        // A relative path is handed back as given, without being made absolute.
        EXPECT_EQ(zarncli::gSettingFilePath(), "relative/setting.json");
    }
    // A variable that was unset and one that was set but empty leave the same `savedLocal`, so the
    // pointer decides which of the two states is put back.
    if (oldLocal) {
        ::setenv("LOCALAPPDATA", savedLocal.c_str(), 1);
    } else {
        ::unsetenv("LOCALAPPDATA");
    }
}

}  // namespace
}  // namespace setting_reader_test
