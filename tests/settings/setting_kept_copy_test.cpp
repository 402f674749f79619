// Keeping a settings file that did not read soundly before a save replaces it: which files are
// kept, under which names, what a save does when no copy can be made, and that no sweep of the
// engine's temporary files ever takes a kept copy.
#include "settings/setting_kept_copy.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/forked_child.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace setting_kept_copy_test {
namespace {

using zarntest::gFolderEntryNames;
using zarntest::gTestFileBytes;
using zarntest::gUtf16WithMark;
using zarntest::oWriteTestFile;

const std::wstring kCannotKeep =
    L"Could not save setting.json: setting.json could not be read in full and its bytes could not be kept beside it";

std::wstring gKeptWarning(const std::string& name) {
    return L"setting.json could not be read in full; its bytes were kept in " + std::wstring(name.begin(), name.end()) +
           L" before it was replaced.";
}

// A record to save at `file`, with a value that no file of the tests holds.
TqSetting gSettingAt(const std::filesystem::path& file) {
    TqSetting setting = zarncli::gResetSetting();
    setting.path = file.wstring();
    setting.layoutSearchProfile.randomSeed = 77;
    return setting;
}

std::string gSavedText(const std::filesystem::path& file) { return zarncli::gSettingFileText(gSettingAt(file)); }

// No umask while it lives, so a file gets the very mode the engine asks for.
struct TqNoUmask {
    TqNoUmask() : before(::umask(0)) {}
    ~TqNoUmask() { ::umask(before); }
    TqNoUmask(const TqNoUmask&) = delete;
    TqNoUmask& operator=(const TqNoUmask&) = delete;
    mode_t before;
};

TEST(SettingKeptCopy, AFileThatDoesNotReadSoundlyIsKeptByteForByteAndASoundOneIsNot) {
    const struct {
        std::string name;
        std::string bytes;
        bool qKept;
    } cases[] = {
        {"UTF-16 with its mark", gUtf16WithMark(R"({"UI": {"qUseInches": true}})"), true},
        {"a trailing comma", R"({"UI": {"qUseInches": true},})", true},
        {"an id in Windows-1252", "{\"Account\": {\"layoutRuleProfile\": \"Profil M\xFCller\"}}", true},
        {"a mode in Windows-1252", "{\"LayoutSearch\": {\"mode\": \"fast\xA0\"}}", true},
        {"an empty file", "", true},
        {"larger than a load reads", "{\"pad\": \"" + std::string(zarncli::kSettingFileMaxBytes, 'x') + "\"}", true},
        {"the engine's own file", zarntest::kFirstSettingFile, false},
        {"a byte order mark and CR LF", "\xEF\xBB\xBF{\r\n  \"UI\": {\"qUseInches\": true}\r\n}\r\n", false},
        {"raw UTF-8 and escapes", "{\"Account\": {\"layoutRuleProfile\": \"\xE6\xA8\xA1\\u00fc\"}}", false},
        {"bundle limits a load normalises", R"({"SupportBundle": {"maxCheckpoints": 99}})", false},
    };
    // The default settings path may lie in the shared temporary folder: what a kept copy holds is
    // the user's alone, whatever the umask leaves.
    const TqNoUmask noUmask;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zarntest::TqTempFolder folder;
        const std::filesystem::path file = folder / "setting.json";
        oWriteTestFile(file, c.bytes);
        std::wstring message = L"stale";
        std::wstring warning = L"stale";
        ASSERT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), message, warning));
        EXPECT_EQ(message, L"");
        EXPECT_EQ(gTestFileBytes(file), gSavedText(file));
        if (c.qKept) {
            EXPECT_EQ(warning, gKeptWarning("setting.json.unreadable"));
            EXPECT_EQ(gFolderEntryNames(folder.path()),
                      (std::vector<std::string>{"setting.json", "setting.json.unreadable"}));
            EXPECT_EQ(gTestFileBytes(folder / "setting.json.unreadable"), c.bytes);
            struct stat kept {};
            ASSERT_EQ(::stat((folder / "setting.json.unreadable").c_str(), &kept), 0);
            EXPECT_EQ(kept.st_mode & 07777, 0600U);
        } else {
            EXPECT_EQ(warning, L"");
            EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{"setting.json"});
        }
    }

    // A missing file is written with no copy, and so is one where nothing stood when the save began.
    zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "new" / "setting.json";
    std::wstring message;
    std::wstring warning;
    ASSERT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), message, warning));
    EXPECT_EQ(warning, L"");
    EXPECT_EQ(gFolderEntryNames(file.parent_path()), std::vector<std::string>{"setting.json"});
}

// A copy never goes over anything: a taken name, whatever holds it, is passed over for the next,
// and what held it stays as it was.
TEST(SettingKeptCopy, ACopyTakesTheFirstNameThatNothingHolds) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    const std::string broken = R"({"UI": {"qUseInches": true},})";
    std::vector<std::string> expectedNames = {"setting.json"};
    const std::vector<std::string> keptNames = {"setting.json.unreadable", "setting.json.unreadable.2",
                                                "setting.json.unreadable.4"};
    for (std::size_t round = 0; round < keptNames.size(); ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            std::filesystem::create_directory(folder / "setting.json.unreadable.3");
            expectedNames.push_back("setting.json.unreadable.3");
        }
        const std::string bytes = broken + std::string(round, ' ');
        oWriteTestFile(file, bytes);
        std::wstring message;
        std::wstring warning;
        ASSERT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), message, warning));
        EXPECT_EQ(warning, gKeptWarning(keptNames[round]));
        expectedNames.push_back(keptNames[round]);
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(gFolderEntryNames(folder.path()), expectedNames);
        for (std::size_t earlier = 0; earlier <= round; ++earlier) {
            EXPECT_EQ(gTestFileBytes(folder / keptNames[earlier]), broken + std::string(earlier, ' '));
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "setting.json.unreadable.3"));
    EXPECT_EQ(zarncli::gSettingKeptCopyPath("/a/b.json", 1), "/a/b.json.unreadable");
    EXPECT_EQ(zarncli::gSettingKeptCopyPath("/a/b.json", 12), "/a/b.json.unreadable.12");
}

// Where no copy can be made, the save writes nothing; where the write fails after the copy was
// made, the copy goes again. Either way the folder is as it was.
TEST(SettingKeptCopy, WithoutTheCopyTheSaveIsRefusedAndTheFolderStaysAsItWas) {
    zarntest::TqTempFolder folder;
    const std::string broken = R"({"UI": {"qUseInches": true},})";

    // A name whose temporary file fits, while the copy's does not.
    const std::filesystem::path longName = folder / (std::string(233, 's') + ".json");
    std::wstring message;
    std::wstring warning;
    oWriteTestFile(longName, broken);
    EXPECT_FALSE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(longName), message, warning));
    EXPECT_EQ(message, kCannotKeep);
    EXPECT_EQ(warning, L"");
    EXPECT_EQ(gTestFileBytes(longName), broken);
    EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{longName.filename().string()});
    oWriteTestFile(longName, "{}");  // the name alone is no hindrance
    EXPECT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(longName), message, warning));
    std::filesystem::remove(longName);

    // Under a limit on the size of written files (the signal it sends ignored), a copy larger
    // than it cannot be written; a small one can, but then not the settings file.
    const std::filesystem::path file = folder / "setting.json";
    const struct {
        std::string bytes;
        std::wstring message;
    } limited[] = {
        {broken + std::string(3000, ' '), kCannotKeep},
        {broken, L"Could not save setting.json: could not finish writing setting.json"},
    };
    for (const auto& c : limited) {
        oWriteTestFile(file, c.bytes);
        const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1024, 1024};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
            std::wstring childMessage;
            std::wstring childWarning;
            if (zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), childMessage, childWarning)) return 1;
            return childMessage == c.message && childWarning.empty() ? 0 : 2;
        });
        EXPECT_EQ(end.exitStatus, 0);
        EXPECT_EQ(gTestFileBytes(file), c.bytes);
        EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{"setting.json"});
    }
}

// A kept copy is no temporary file to any sweep, however old: the saves after it sweep the folder
// of what killed saves left, and the copies stay. What a killed copy left under the name of the
// next copy goes with that copy when it holds a beginning of the same bytes, and stays otherwise.
TEST(SettingKeptCopy, NoSweepTakesAKeptCopy) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    const std::string broken = R"({"UI": {"qUseInches": true},})";
    const std::string tag = ".tmp." + std::to_string(zarntest::gEndedProcessId());
    oWriteTestFile(folder / ("setting.json" + tag + ".1"), "{\n  \"Account\": {\n");  // a killed save's
    oWriteTestFile(folder / "setting.json.unreadable", broken);
    oWriteTestFile(folder / "setting.json.unreadable.2", "mine");
    oWriteTestFile(folder / ("setting.json.unreadable.3" + tag + ".1"), broken.substr(0, 10));
    oWriteTestFile(folder / ("setting.json.unreadable.3" + tag + ".2"), "other bytes");
    zarntest::oAgeFolderEntries(folder.path(), 3600);

    oWriteTestFile(file, broken);
    std::wstring message;
    std::wstring warning;
    ASSERT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), message, warning));
    EXPECT_EQ(warning, gKeptWarning("setting.json.unreadable.3"));
    zarntest::oAgeFolderEntries(folder.path(), 3600);
    ASSERT_TRUE(zarncli::qSaveSettingKeepingUnsound(gSettingAt(file), message, warning));
    EXPECT_EQ(warning, L"");
    EXPECT_EQ(gFolderEntryNames(folder.path()),
              (std::vector<std::string>{"setting.json", "setting.json.unreadable", "setting.json.unreadable.2",
                                        "setting.json.unreadable.3", "setting.json.unreadable.3" + tag + ".2"}));
    EXPECT_EQ(gTestFileBytes(folder / "setting.json.unreadable"), broken);
    EXPECT_EQ(gTestFileBytes(folder / "setting.json.unreadable.2"), "mine");
    EXPECT_EQ(gTestFileBytes(folder / "setting.json.unreadable.3"), broken);
}

}  // namespace
}  // namespace setting_kept_copy_test
