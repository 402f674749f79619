// Saving the settings file: the values as written, escapes, and the replacement that never
// leaves a half-written file, keeps permission bits and refuses what is not a regular file.
#include "settings/setting.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "support/forked_child.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace setting_writer_test {
namespace {

using zarntest::gTestFileBytes;
using zarntest::oWriteTestFile;

// Both things that may stand at the target, a folder and a symbolic link, are expected to be
// refused with this same text.
const std::wstring kReplaceFailure = L"Could not save setting.json: could not replace setting.json";

// Nothing is loaded here, so a save writes the default values apart from what the test changes
// afterwards.
TqSetting gSettingAt(const std::filesystem::path& file) {
    TqSetting setting;
    setting.path = file.wstring();
    return setting;
}

// Narrows one character at a time, which keeps only ASCII text intact; it serves failure output,
// while the checks compare the wide strings.
std::string gMessageText(const std::wstring& message) { return std::string(message.begin(), message.end()); }

std::set<std::string> gNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// lstat looks at the entry itself, not at what a link points to. The mask drops the file type and
// keeps the permissions with setuid, setgid and sticky. If lstat fails, the zeroed struct yields
// 0.
mode_t gMode(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The line of the written file that holds `key`.
std::string gLine(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\"" + key + "\"");
    if (at == std::string::npos) return {};
    // On the first line rfind returns npos, and npos + 1 wraps to 0, the start of the text. On a
    // last line without a newline, substr cuts the oversized length.
    const std::size_t start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find('\n', at) - start);
}

// Lines are compared whole, so indentation and the trailing comma count too: a key that becomes
// the last of its object changes the expected text.
TEST(SettingWriter, ValuesAreWrittenInTheirFileForms) {
    zarntest::TqTempFolder folder;
    struct Case {
        std::string name;
        void (*edit)(TqSetting&);
        std::vector<std::pair<std::string, std::string>> lines;  // key, whole line
    };
    const std::vector<Case> cases = {
        {"negative minimum",
         [](TqSetting& s) {
             // Micrometres become millimetres in the file, and a negative minimum is written as 0:
             // -5000 gives 0, 2500 gives 2.5.
             s.layoutRuleProfile.moldToMoldClearanceMinUm = -5000;
             s.layoutRuleProfile.moldToMoldClearanceTargetUm = 2500;
         },
         {{"minMm", "      \"minMm\": 0,"}, {"targetMm", "      \"targetMm\": 2.5"}}},
        {"target below minimum",
         [](TqSetting& s) {
             // The written target is never below the minimum: 1000 is under 3000, so both lines
             // hold 3.
             s.layoutRuleProfile.moldToMoldClearanceMinUm = 3000;
             s.layoutRuleProfile.moldToMoldClearanceTargetUm = 1000;
         },
         {{"minMm", "      \"minMm\": 3,"}, {"targetMm", "      \"targetMm\": 3"}}},
        {"mode outside the three",
         [](TqSetting& s) { s.layoutSearchProfile.mode = static_cast<TqSearchMode>(7); },
         {{"mode", "    \"mode\": \"fast\","}}},
        {"negative integers",
         [](TqSetting& s) {
             // Written as a subtraction because 2147483648 does not fit a 32-bit int and so cannot
             // be negated as one.
             s.layoutSearchProfile.randomSeed = -2147483647 - 1;
             s.supportBundle.maxCheckpoints = -3;
         },
         {{"randomSeed", "    \"randomSeed\": -2147483648,"}, {"maxCheckpoints", "    \"maxCheckpoints\": -3"}}},
    };
    for (const Case& c : cases) {
        TqSetting setting = gSettingAt(folder / "setting.json");
        c.edit(setting);
        std::wstring message;
        ASSERT_TRUE(setting.qSave(message)) << c.name << gMessageText(message);
        EXPECT_EQ(message, L"");
        const std::string text = gTestFileBytes(folder / "setting.json");
        for (const auto& [key, line] : c.lines) EXPECT_EQ(gLine(text, key), line) << c.name;
    }
}

TEST(SettingWriter, TheIdTravelsEscapedAndComesBackWhole) {
    zarntest::TqTempFolder folder;
    const zarntest::TqSettingFileEnv env((folder / "setting.json").string());
    TqSetting setting = gSettingAt(folder / "setting.json");
    setting.layoutRuleProfile.id = L"q\"t\tu\u00fc\\/\x1f\x7f\u6a21\U0001F600";
    std::wstring message;
    ASSERT_TRUE(setting.qSave(message));
    const std::string text = gTestFileBytes(folder / "setting.json");
    // Where char is signed, a byte of 0x80 or above is negative, so this one comparison rejects it
    // along with NUL.
    for (const char byte : text) ASSERT_GT(byte, 0) << "the file stays ASCII";
    EXPECT_EQ(gLine(text, "layoutRuleProfile"),
              "    \"layoutRuleProfile\": \"q\\\"t\\tu\\u00fc\\\\/\\u001F\x7f\\u6a21\\ud83d\\ude00\"");
    TqSetting loaded;
    loaded.init();
    EXPECT_EQ(loaded.layoutRuleProfile.id, setting.layoutRuleProfile.id);
}

TEST(SettingWriter, RefusalsLeaveTheTargetAndNoTemporaryFile) {
    zarntest::TqTempFolder folder;
    // The preset text shows that a refusal overwrites the message instead of leaving or extending
    // it.
    std::wstring message = L"stale";
    EXPECT_FALSE(TqSetting{}.qSave(message));
    EXPECT_EQ(message, L"Settings path is empty.");

    const std::filesystem::path asFolder = folder / "setting.json";
    std::filesystem::create_directory(asFolder);
    EXPECT_FALSE(gSettingAt(asFolder).qSave(message));
    EXPECT_EQ(message, kReplaceFailure);
    EXPECT_EQ(gNames(folder.path()), std::set<std::string>{"setting.json"});
    // The same path is used next for a symbolic link, which cannot be created while the folder is
    // there.
    std::filesystem::remove(asFolder);

    const std::filesystem::path real = folder / "real.json";
    oWriteTestFile(real, "{}");
    std::filesystem::create_symlink(real, asFolder);
    EXPECT_FALSE(gSettingAt(asFolder).qSave(message));
    EXPECT_EQ(message, kReplaceFailure);
    // is_symlink does not follow the link, so this proves that the link was not replaced; the next
    // check proves that nothing was written through it.
    EXPECT_TRUE(std::filesystem::is_symlink(asFolder));
    EXPECT_EQ(gTestFileBytes(real), "{}");
    std::filesystem::remove(asFolder);

    // A regular file stands where a parent folder is needed, so "below" cannot be created under
    // it.
    oWriteTestFile(folder / "file", "x");
    EXPECT_FALSE(gSettingAt(folder / "file" / "below" / "setting.json").qSave(message));
    EXPECT_EQ(message, L"Could not save setting.json: could not create the folder of setting.json");
    EXPECT_EQ(gNames(folder.path()), (std::set<std::string>{"file", "real.json"}));

    // A name that still fits while its temporary name does not: the temporary file cannot be made.
    const std::filesystem::path longName = folder / (std::string(245, 's') + ".json");
    // The name has 245 + 5 = 250 bytes, within the usual limit of 255. A suffix such as ".tmp.1.1"
    // adds at least 8 and goes past it.
    EXPECT_FALSE(gSettingAt(longName).qSave(message));
    EXPECT_EQ(message, L"Could not save setting.json: could not write setting.json");
    EXPECT_EQ(gNames(folder.path()), (std::set<std::string>{"file", "real.json"}));
}

TEST(SettingWriter, ASaveKeepsThePermissionBitsOfTheFileItReplaces) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    std::wstring message;
    ASSERT_TRUE(gSettingAt(file).qSave(message));
    // A file that did not exist before is readable and writable by its owner only; the wider mode
    // below has to come from the replaced file.
    EXPECT_EQ(gMode(file), 0600u);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    TqSetting setting = gSettingAt(file);
    setting.qUseInches = true;
    ASSERT_TRUE(setting.qSave(message));
    EXPECT_EQ(gMode(file), 0644u);
    EXPECT_EQ(gLine(gTestFileBytes(file), "qUseInches"), "    \"qUseInches\": true");
}

// Set only inside the child's callback, so in the test process it stays -1 and the last save there
// runs to its end.
int gStopStep = -1;
void oKillAtStep(zarncli::TqReplaceStep step) {
    // SIGKILL cannot be caught, so no destructor or cleanup code runs and the folder stays as it
    // was at that step.
    if (static_cast<int>(step) == gStopStep) ::kill(::getpid(), SIGKILL);
}

// Twenty saves ended at every step in turn: each leaves the old file or the new one whole, and
// the next save clears what they left, but none of the files beside it that only look like
// its temporary files: the user's, another program's, one for another file.
TEST(SettingWriter, ASaveEndedAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    zarntest::TqTempFolder folder;
    const zarntest::TqSettingFileEnv env((folder / "setting.json").string());
    TqSetting before;
    before.init();
    const std::string oldText = gTestFileBytes(folder / "setting.json");
    const std::string tag = ".tmp." + std::to_string(zarntest::gEndedProcessId()) + ".1";
    const std::set<std::string> decoys = {"setting.json" + tag, "other.json" + tag, "setting.json.bak" + tag,
                                          "minutes.tmp.2026.12"};
    for (const std::string& name : decoys) {
        // The first decoy has the very name form of a temporary file for this target, and only its
        // content tells it apart. The others hold real settings text, and only their names do.
        oWriteTestFile(folder / name, name.starts_with("setting.json.tmp") ? "{\"mine\": 1}\n" : oldText);
    }
    TqSetting after = before;
    after.layoutRuleProfile.id = L"after";
    after.supportBundle.maxBundleMiB = 64;
    std::size_t left = 0;
    for (int round = 0; round < 20; ++round) {
        // Twenty rounds over five steps stop at each step four times.
        const zarncli::TqReplaceStep step = static_cast<zarncli::TqReplaceStep>(round % 5);
        const int at = static_cast<int>(step);
        // Put back by hand, so that what the killed saves leave piles up for the last save.
        oWriteTestFile(folder / "setting.json", oldText);
        const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
            gStopStep = at;
            zarncli::oSetReplaceStepHookForTests(oKillAtStep);
            std::wstring childMessage;
            after.qSave(childMessage);
            // Reached only if the hook did not fire; the signal check below then fails.
            return 0;
        });
        EXPECT_EQ(end.termSignal, SIGKILL) << at;
        TqSetting loaded;
        loaded.init();
        EXPECT_TRUE(loaded.warnings.empty()) << at;
        loaded.warnings.clear();
        const bool qRenamed = step == zarncli::TqReplaceStep::Renamed;
        EXPECT_EQ(loaded, qRenamed ? after : before) << at;
        EXPECT_EQ(gTestFileBytes(folder / "setting.json") == oldText, !qRenamed) << at;
        // Each stop before the rename leaves one temporary file, and the rename uses its file up.
        // Four such steps in four rounds make 16, so the last count is 4 + 1 + 16 = 21 names.
        left += qRenamed ? 0 : 1;
        EXPECT_EQ(gNames(folder.path()).size(), decoys.size() + 1 + left) << at;
    }
    EXPECT_EQ(left, 16u);
    // Up to here the leftovers only pile up. They are aged before the save that must clear them,
    // and the decoys with them, so a decoy is not spared for being recent.
    zarntest::oAgeFolderEntries(folder.path());
    std::wstring message;
    ASSERT_TRUE(before.qSave(message));  // and the next save clears what the killed ones left
    std::set<std::string> kept = decoys;
    kept.insert("setting.json");
    EXPECT_EQ(gNames(folder.path()), kept);
    for (const std::string& name : decoys) {
        EXPECT_EQ(gTestFileBytes(folder / name), name.starts_with("setting.json.tmp") ? "{\"mine\": 1}\n" : oldText);
    }
}

}  // namespace
}  // namespace setting_writer_test
