/*
 * Runs file saves in real scratch folders and judges them by the outcome returned, the text and
 * mode of the target, and the names left in the folder. gReplace and gCreate call the code under
 * test with one shared naming and serial counter, while gText, gNames and gMode read back the
 * result. Two step hooks cut into a running write: one kills the process, the other lets a
 * competing file take the name. The installed hook outlives a single call, so it is set in a child
 * process or cleared again before the checks.
 */
#include "foundation/file_replace.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace file_replace_test {
namespace {

using zarncli::TqReplaceOutcome;
using zarncli::TqReplaceStep;
using zarntest::TqScratchFolder;

// Appended to the target's name: process 12 saving t.xlsx with serial 1 gives t.xlsx.tmp.12.1, the
// shape the leftovers test builds by hand.
constexpr std::string_view kPattern = ".tmp.<pid>.<serial>";
// One counter for the tests here, handed over by address. A null counter is refused with
// std::logic_error.
std::atomic<std::uint64_t> gTestSerial{0};

// Judges the part in front of the pattern: t.xlsx is of the kind and notes.txt is not, which is
// why the leftover for notes.txt outlives the sweep.
bool qWorkbookName(std::string_view name) { return name.ends_with(".xlsx"); }

// Temporary files of workbooks, whatever they hold.
constexpr zarncli::TqLeftoverKind kWorkbooks{kPattern, qWorkbookName, "", false};

// Targets such as "kept", which qWorkbookName declines, are written all the same; the kind decides
// about leftovers, not about what may be saved. The span views the bytes of text without copying,
// so text has to outlive the call.
TqReplaceOutcome gReplace(const std::filesystem::path& target, const std::string& text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return zarncli::gReplaceFileContent(target.string(), bytes, {kWorkbooks, &gTestSerial});
}

std::string gText(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = zarntest::gReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A set, because directory order is unspecified and the tests compare whole folders. Entries of
// subfolders are not visited, and a stray temporary shows up as an extra name.
std::set<std::string> gNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

mode_t gMode(const std::filesystem::path& path) {
    // Zero-filled, so a failed lstat yields mode 0 beside the recorded failure. lstat describes a
    // symbolic link itself rather than what it leads to.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0);
    // Drops the file type bits and keeps the permission, set-id and sticky bits, so a regular file
    // of mode 0640 compares equal to 0640.
    return st.st_mode & 07777;
}

TEST(FileReplace, RefusesPatternsThatCannotNameATemporaryBesideTheTarget) {
    TqScratchFolder folder("replace-pattern");
    // Between them the patterns lack a process id or a serial, put the two together with nothing
    // between, contain a slash, repeat the id, or start with the id directly. Without a separator,
    // id 1 with serial 23 and id 12 with serial 3 would both read 123.
    for (const std::string_view pattern : {"", ".tmp", ".tmp.<pid>", ".tmp.<serial>", ".tmp.<pid><serial>",
                                           "/x.<pid>.<serial>", ".<pid>.<pid>.<serial>", "<pid>.<serial>"}) {
        EXPECT_THROW(
            zarncli::gReplaceFileContent(folder.file("t").string(), {}, {{pattern, nullptr, "", false}, &gTestSerial}),
            std::logic_error)
            << pattern;
    }
    EXPECT_THROW(zarncli::gReplaceFileContent(folder.file("t").string(), {}, {kWorkbooks, nullptr}), std::logic_error);
    // The refusals come before a file is made, so neither a target nor a temporary may exist.
    EXPECT_TRUE(gNames(folder.path()).empty());
}

TEST(FileReplace, KeepsPermissionBitsAndRefusesTargetsThatAreNotRegularFiles) {
    TqScratchFolder folder("replace-types");
    const std::filesystem::path kept = folder.file("kept");
    zarntest::oWriteFileBytes(kept, {'o', 'l', 'd'});
    // 0640 differs from the 0600 that a new target gets below, so the later check can only pass if
    // the mode was carried over from the old file.
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    EXPECT_EQ(gReplace(kept, "new"), TqReplaceOutcome::Replaced);
    EXPECT_EQ(gText(kept), "new");
    EXPECT_EQ(gMode(kept), 0640u);
    // No bytes and no earlier file is still a valid save: it makes an empty file.
    EXPECT_EQ(gReplace(folder.file("fresh"), ""), TqReplaceOutcome::Replaced);
    EXPECT_EQ(gMode(folder.file("fresh")), 0600u);

    std::filesystem::create_symlink(kept, folder.file("link"));
    std::filesystem::create_directory(folder.file("folder"));
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder.file("socket").string();
    // Strictly less, so that a zero byte of the cleared address remains behind the copied path as
    // its terminator.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what creates the socket's name in the folder. Closing the descriptor later does
    // not remove that name, so the comparison with the earlier listing still holds.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Taken once the special entries exist, so a difference afterwards comes from a refused save.
    const std::set<std::string> before = gNames(folder.path());
    for (const std::filesystem::path& target :
         {folder.file("link"), folder.file("folder"), folder.file("fifo"), folder.file("socket")}) {
        EXPECT_EQ(gReplace(target, "x"), TqReplaceOutcome::TargetNotRegular) << target;
    }
    EXPECT_EQ(gReplace("/dev/null", "x"), TqReplaceOutcome::TargetNotRegular);
    ::close(listener);
    EXPECT_EQ(gNames(folder.path()), before);
    // Together with the next check this shows that the save neither replaced the link nor wrote
    // through it.
    EXPECT_EQ(std::filesystem::read_symlink(folder.file("link")), kept);
    EXPECT_EQ(gText(kept), "new");
    // The temporary belongs beside the target, and here that folder does not exist.
    EXPECT_EQ(gReplace(folder.file("no/such/folder"), "x"), TqReplaceOutcome::CannotCreate);
}

// A successful save removes what killed saves left in its folder of its naming's kind, for any
// target of the kind and whatever process their name carries (the sweep itself is tested with
// its own tests); a young file stays, and so does a file for a target of another kind.
TEST(FileReplace, ASuccessfulSaveRemovesTheLeftoversOfDeadProcessesInItsFolder) {
    TqScratchFolder folder("replace-leftovers");
    const std::filesystem::path target = folder.file("t.xlsx");
    const std::string dead = std::to_string(zarntest::gEndedProcessId());
    const std::string self = std::to_string(::getpid());
    const auto file = [&](const std::string& name) { zarntest::oWriteFileBytes(folder.file(name), {'l'}); };
    file("t.xlsx.tmp." + dead + ".1");       // a killed save: goes
    file("other.xlsx.tmp." + dead + ".1");   // a killed save of another target: goes
    file("t.xlsx.tmp." + self + ".999999");  // an earlier save of this process: goes
    file("t.xlsx.tmp.1.5");                  // process 1 runs, but no writer holds the file: goes
    file("t.xlsx.bak." + dead + ".1");       // another pattern
    file("notes.txt.tmp." + dead + ".1");    // for a target of another kind
    // Ages what exists so far. The file written on the next line has to come after this call, or
    // it would count as old and be swept too.
    zarntest::oAgeFolderEntries(folder.path());
    file("t.xlsx.tmp." + dead + ".2");  // a save killed a moment ago, or one that no process table shows: young
    ASSERT_EQ(gReplace(target, "saved"), TqReplaceOutcome::Replaced);
    // Seven files were planted and four are swept; the three survivors and the new target make
    // four names.
    EXPECT_EQ(gNames(folder.path()),
              (std::set<std::string>{"t.xlsx", "t.xlsx.bak." + dead + ".1", "notes.txt.tmp." + dead + ".1",
                                     "t.xlsx.tmp." + dead + ".2"}));
    EXPECT_EQ(gText(target), "saved");
}

// Holds -1 until a child stores the step it should die at. The store happens in the child's own
// memory, so the parent's value does not change.
std::atomic<int> gStopStep{-1};

// SIGKILL cannot be caught, so neither destructors nor exit handlers get a chance to tidy up the
// temporary.
void oKillAtStep(TqReplaceStep step) {
    if (static_cast<int>(step) == gStopStep.load()) {
        ::kill(::getpid(), SIGKILL);
    }
}

TEST(FileReplace, ASaveKilledAtAnyStepLeavesTheOldOrTheNewFileAndTheNextSaveCleansUp) {
    TqScratchFolder folder("replace-killed");
    // The name must end in .xlsx, or the next save would not take the abandoned temporary for one
    // of its kind.
    const std::filesystem::path target = folder.file("t.xlsx");
    for (const TqReplaceStep step : {TqReplaceStep::Created, TqReplaceStep::Written, TqReplaceStep::Synced,
                                     TqReplaceStep::Renaming, TqReplaceStep::Renamed}) {
        const int at = static_cast<int>(step);
        ASSERT_EQ(gReplace(target, "old"), TqReplaceOutcome::Replaced);
        // Returning 0 means the step was not reached; the child then ends without a signal and the
        // termSignal check fails.
        const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
            gStopStep = at;
            zarncli::oSetReplaceStepHookForTests(oKillAtStep);
            gReplace(target, "new content");
            return 0;
        });
        EXPECT_EQ(end.termSignal, SIGKILL) << at;
        // The rename swaps the name in one go. Up to and including Renaming, the target holds
        // "old" with the temporary beside it, two names; at Renamed the temporary has become the
        // target, one name.
        const bool qRenamed = step == TqReplaceStep::Renamed;
        EXPECT_EQ(gText(target), qRenamed ? "new content" : "old") << at;
        EXPECT_EQ(gNames(folder.path()).size(), qRenamed ? 1u : 2u) << at;
        // The abandoned temporary is moments old and would be spared as young, so it is aged
        // before the save that should sweep it.
        zarntest::oAgeFolderEntries(folder.path());
        ASSERT_EQ(gReplace(target, "again"), TqReplaceOutcome::Replaced);
        EXPECT_EQ(gNames(folder.path()), std::set<std::string>{"t.xlsx"}) << at;
    }
}

// Counterpart of gReplace for names that must be free, with mode 0644 passed in. A non-null made
// receives the identity of the new file, which qRemoveMadeFile asks for later.
zarncli::TqCreateOutcome gCreate(const std::filesystem::path& target, const std::string& text,
                                 zarncli::TqFileIdentity* made = nullptr) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return zarncli::gCreateFileContent(target.string(), bytes, {kWorkbooks, &gTestSerial}, 0644, made);
}

// Set before a create whose target another writer takes while the bytes are written.
std::filesystem::path gTakenMeanwhile;

void oTakeTheNameMeanwhile(TqReplaceStep step) {
    // At Synced the bytes are written but the name is not yet taken, so a check for the name at
    // the start alone would miss this file.
    if (step == TqReplaceStep::Synced) zarntest::oWriteFileBytes(gTakenMeanwhile, {'f', 'i', 'r', 's', 't'});
}

TEST(FileReplace, ACreatedFileNeverReplacesWhatHoldsTheName) {
    TqScratchFolder folder("replace-create");
    const std::filesystem::path fresh = folder.file("fresh");
    EXPECT_EQ(gCreate(fresh, "new"), zarncli::TqCreateOutcome::Created);
    EXPECT_EQ(gText(fresh), "new");
    EXPECT_EQ(gMode(fresh), 0644u);
    // What holds the name stays as it is, whatever it is, and nothing is left beside it.
    EXPECT_EQ(gCreate(fresh, "other"), zarncli::TqCreateOutcome::TargetExists);
    EXPECT_EQ(gText(fresh), "new");
    std::filesystem::create_directory(folder.file("folder"));
    // The link leads nowhere, yet its name is taken. Following it would make "nowhere", which the
    // check below rules out.
    std::filesystem::create_symlink(folder.file("nowhere"), folder.file("dangling"));
    EXPECT_EQ(gCreate(folder.file("folder"), "x"), zarncli::TqCreateOutcome::TargetExists);
    EXPECT_EQ(gCreate(folder.file("dangling"), "x"), zarncli::TqCreateOutcome::TargetExists);
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
    EXPECT_EQ(gNames(folder.path()), (std::set<std::string>{"fresh", "folder", "dangling"}));

    gTakenMeanwhile = folder.file("raced");
    zarncli::oSetReplaceStepHookForTests(oTakeTheNameMeanwhile);
    const zarncli::TqCreateOutcome raced = gCreate(gTakenMeanwhile, "second");
    // Cleared before the checks, because the create at the end and later tests would otherwise run
    // the hook too.
    zarncli::oSetReplaceStepHookForTests(nullptr);
    EXPECT_EQ(raced, zarncli::TqCreateOutcome::TargetExists);
    EXPECT_EQ(gText(gTakenMeanwhile), "first");
    // The loser's temporary is gone as well: "raced" is the one name added.
    EXPECT_EQ(gNames(folder.path()), (std::set<std::string>{"fresh", "folder", "dangling", "raced"}));
    EXPECT_EQ(gCreate(folder.file("no/such/folder"), "x"), zarncli::TqCreateOutcome::CannotCreate);
}

// A writer that made a name its own removes it only while it stands for what it made: once
// another writer's file holds it, or a link to the made file, the name stays as it is.
TEST(FileReplace, AMakerRemovesANameOnlyWhileItStandsForTheFileItMade) {
    TqScratchFolder folder("replace-made");
    const std::filesystem::path path = folder.file("made");
    const std::filesystem::path aside = folder.file("aside");
    zarncli::TqFileIdentity made;
    ASSERT_EQ(gCreate(path, "mine", &made), zarncli::TqCreateOutcome::Created);
    std::filesystem::rename(path, aside);  // the made file lives on, so its inode is not reused
    zarntest::oWriteFileBytes(path, {'t', 'h', 'e', 'i', 'r', 's'});
    EXPECT_FALSE(zarncli::qRemoveMadeFile(path.string(), made));
    EXPECT_EQ(gText(path), "theirs");
    std::filesystem::remove(path);
    // Following this link would reach the made file and match its identity, so the refusal shows
    // that the name itself is examined.
    std::filesystem::create_symlink(aside, path);
    EXPECT_FALSE(zarncli::qRemoveMadeFile(path.string(), made));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    std::filesystem::remove(path);
    // Renaming keeps the inode, so the name stands for the made file again and the removal goes
    // through. The second call finds no such name and returns false.
    std::filesystem::rename(aside, path);
    EXPECT_TRUE(zarncli::qRemoveMadeFile(path.string(), made));
    EXPECT_FALSE(zarncli::qRemoveMadeFile(path.string(), made));
    EXPECT_TRUE(gNames(folder.path()).empty());
}

}  // namespace
}  // namespace file_replace_test
