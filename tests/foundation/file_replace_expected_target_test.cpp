// A replacement that expects its target as a read of it found it, while another program changes
// the target under it, where the file system can exchange two names and where it cannot. This
// program defines renameat2 and link itself, which every call of the engine's code in it reaches
// first: it counts the exchanges asked for and, where a test asks, refuses them as a file system
// without one does (EINVAL), fails the second (the exchange back) or refuses renames that never
// replace and hard links; so the file has an executable of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace file_replace_expected_target_test {

struct TqExchanges {
    bool qRefused = false;            // refuse every exchange, as a file system without one
    int asked = 0;                    // exchanges asked for
    bool qFileSystemRefused = false;  // the file system itself answered that it has none
    // The second exchange fails with EIO, after `beforeBack` (when set) has run.
    bool qBackFails = false;
    void (*beforeBack)(const char* target) = nullptr;
    bool qNoReplaceRefused = false;  // renames that never replace are refused (EINVAL), and so are hard links
};

TqExchanges gExchanges;

}  // namespace file_replace_expected_target_test

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    using file_replace_expected_target_test::gExchanges;
    if ((flags & RENAME_EXCHANGE) != 0) {
        ++gExchanges.asked;
        if (gExchanges.qRefused) {
            errno = EINVAL;
            return -1;
        }
        if (gExchanges.qBackFails && gExchanges.asked == 2) {
            if (gExchanges.beforeBack != nullptr) gExchanges.beforeBack(to);
            errno = EIO;
            return -1;
        }
    }
    if ((flags & RENAME_NOREPLACE) != 0 && gExchanges.qNoReplaceRefused) {
        errno = EINVAL;
        return -1;
    }
    using TqRenameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = reinterpret_cast<TqRenameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result != 0 && errno == EINVAL && (flags & RENAME_EXCHANGE) != 0) gExchanges.qFileSystemRefused = true;
    return result;
}

extern "C" int link(const char* from, const char* to) noexcept {
    if (file_replace_expected_target_test::gExchanges.qNoReplaceRefused) {
        errno = EPERM;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "link"));
    return next(from, to);
}

namespace file_replace_expected_target_test {
namespace {

namespace fs = std::filesystem;
using zarncli::TqReplaceOutcome;
using zarncli::TqReplaceStep;

std::atomic<std::uint64_t> gTestSerial{0};
constexpr zarncli::TqLeftoverKind kFiles{".tmp.<pid>.<serial>", nullptr, "", false};

const std::string kOld = "old content";
const std::string kNew = "new";

zarncli::TqFileStamp gStamp(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return zarncli::gFileStampOf(st);
}

// Writes `bytes` over the start of the file, in place, and sets its modification time.
void oRewriteInPlace(const fs::path& path, const std::string& bytes, timespec modified) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

// How another program changes the target while the replacement runs, given how the read found it.
using TqChange = void (*)(const fs::path& target, const zarncli::TqFileStamp& read);

// What stands in a folder: each name, with the bytes and the stamp of what is a regular file (a
// link by what it names, a folder by its kind alone), the temporary files of the replacement
// left out.
struct TqEntry {
    std::string name;
    std::string kind;
    std::string bytes;
    std::optional<zarncli::TqFileStamp> stamp;
    bool operator==(const TqEntry&) const = default;
};

void PrintTo(const TqEntry& entry, std::ostream* out) {
    *out << entry.name << " (" << entry.kind << ") \"" << entry.bytes << "\"";
}

std::vector<TqEntry> gEntries(const fs::path& folder, bool qTemporaryFiles) {
    std::vector<TqEntry> entries;
    for (const std::string& name : zarntest::gFolderEntryNames(folder)) {
        if (!qTemporaryFiles && name.find(".tmp.") != std::string::npos) continue;
        const fs::path path = folder / name;
        if (fs::is_symlink(path)) {
            entries.push_back({name, "link", fs::read_symlink(path).string(), std::nullopt});
        } else if (fs::is_fifo(path)) {
            entries.push_back({name, "fifo", "", std::nullopt});
        } else if (fs::is_directory(path)) {
            entries.push_back({name, "folder", "", std::nullopt});
        } else {
            entries.push_back({name, "file", zarntest::gTestFileBytes(path), gStamp(path)});
        }
    }
    return entries;
}

// The change a test makes at a step of the replacement, and what it left in the folder then.
struct TqMeanwhile {
    TqReplaceStep step = TqReplaceStep::Synced;
    TqChange change = nullptr;
    fs::path target;
    zarncli::TqFileStamp read;
    std::vector<TqEntry> left;
};
TqMeanwhile gMeanwhile;

void oChangeMeanwhile(TqReplaceStep step) {
    TqMeanwhile& m = gMeanwhile;
    if (step != m.step || m.change == nullptr) return;
    m.change(m.target, m.read);
    m.change = nullptr;
    m.left = gEntries(m.target.parent_path(), false);
}

struct TqHookScope {
    TqHookScope() { zarncli::oSetReplaceStepHookForTests(oChangeMeanwhile); }
    ~TqHookScope() {
        zarncli::oSetReplaceStepHookForTests(nullptr);
        gMeanwhile = {};
        gExchanges = {};
    }
};

// A replacement that expects the target as it was read replaces only a file that holds the bytes
// read, with or without an exchange: what another program put there, or made of the file in
// place, stays as it left it (the same file, bytes and modification time), with no temporary
// file beside it; a file with the bytes read under another stamp (touched, or a copy of them put
// there) is replaced. Where the file system cannot exchange, the stamp is what tells a change:
// a rewrite in place that keeps the size and changes only the nanoseconds of the modification
// time is seen by them. A rewrite that puts the modification time back is seen by the exchange
// alone.
TEST(FileReplaceExpectedTarget, ReplacesOnlyAFileWithTheBytesThatWereRead) {
    struct TqCase {
        const char* name;
        TqReplaceStep step;
        TqChange change;
        bool qReplaced;
        bool qWithoutExchange = true;  // the case holds where the file system cannot exchange too
    };
    const TqCase cases[] = {
        {"unchanged", TqReplaceStep::Renaming, [](const fs::path&, const zarncli::TqFileStamp&) {}, true},
        {"touched", TqReplaceStep::Synced,
         [](const fs::path& t, const zarncli::TqFileStamp& read) {
             const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(read.modifiedSeconds - 60), 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, t.c_str(), times, 0), 0);
         },
         true},
        {"a copy of the same bytes renamed over", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             zarntest::oWriteTestFile(t.string() + ".copy", kOld);
             fs::rename(t.string() + ".copy", t);
         },
         true},
        {"another file renamed over", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             zarntest::oWriteTestFile(t.string() + ".theirs", "theirs");
             fs::rename(t.string() + ".theirs", t);
         },
         false},
        {"longer in place", TqReplaceStep::Synced,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             const int fd = ::open(t.c_str(), O_WRONLY | O_APPEND);
             ASSERT_EQ(::write(fd, "!", 1), 1);
             ::close(fd);
         },
         false},
        {"the same size in place, only the nanoseconds of the time changed", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp& read) {
             const long nanoseconds = static_cast<long>((read.modifiedNanoseconds + 1) % 1000000000);
             oRewriteInPlace(t, "OLD", {static_cast<time_t>(read.modifiedSeconds), nanoseconds});
         },
         false},
        {"the same size in place, the time put back", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp& read) {
             oRewriteInPlace(t, "OLD",
                             {static_cast<time_t>(read.modifiedSeconds), static_cast<long>(read.modifiedNanoseconds)});
         },
         false, false},
        {"a folder put there", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             fs::remove(t);
             fs::create_directory(t);
         },
         false},
        {"a link to the file read put there", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             fs::rename(t, t.string() + ".aside");
             fs::create_symlink(t.filename().string() + ".aside", t);
         },
         false},
        {"removed", TqReplaceStep::Renaming, [](const fs::path& t, const zarncli::TqFileStamp&) { fs::remove(t); },
         false},
        // Nobody writes into it: a read of it, or a blocking open, would wait for good.
        {"a FIFO put there", TqReplaceStep::Renaming,
         [](const fs::path& t, const zarncli::TqFileStamp&) {
             fs::remove(t);
             ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0);
         },
         false},
    };
    // Without exchange first: where the scratch folder's file system has none, the cases that
    // need it are all that is skipped.
    for (const bool qWithoutExchange : {true, false}) {
        for (const TqCase& c : cases) {
            if (qWithoutExchange && !c.qWithoutExchange) continue;
            SCOPED_TRACE(std::string(c.name) + (qWithoutExchange ? ", without exchange" : ", by exchange"));
            const zarntest::TqScratchFolder folder("replace-expected");
            const fs::path target = folder.file("t.xlsx");
            zarntest::oWriteTestFile(target, kOld);
            const TqHookScope hook;
            gMeanwhile.step = c.step;
            gMeanwhile.change = c.change;
            gMeanwhile.target = target;
            // Stamped before its bytes are read, as a read of the file finds it.
            gMeanwhile.read = gStamp(target);
            const std::string bytes = zarntest::gTestFileBytes(target);
            const zarncli::TqFileAsRead read{gMeanwhile.read,
                                             {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}};
            gExchanges.qRefused = qWithoutExchange;
            const TqReplaceOutcome outcome = zarncli::gReplaceFileContent(
                target.string(), {reinterpret_cast<const std::uint8_t*>(kNew.data()), kNew.size()},
                {kFiles, &gTestSerial}, &read);
            if (gExchanges.qFileSystemRefused) GTEST_SKIP() << "the scratch folder's file system cannot exchange";
            EXPECT_GE(gExchanges.asked, 1);
            EXPECT_EQ(outcome, c.qReplaced ? TqReplaceOutcome::Replaced : TqReplaceOutcome::TargetChanged);
            const std::vector<TqEntry> after = gEntries(folder.path(), true);
            if (c.qReplaced) {
                ASSERT_EQ(after.size(), 1u);
                EXPECT_EQ(after[0].name, "t.xlsx");
                EXPECT_EQ(after[0].bytes, kNew);
            } else {
                EXPECT_EQ(after, gMeanwhile.left);
            }
        }
    }
}

// Another program's file renamed over the target just before the exchange, where the exchange
// that would give it its name back fails. The bytes written keep the target's name, and the other
// file is kept beside it: moved as it is (the same file, bytes and modification time) where the
// file system renames without replacing, or copied whole where it can neither do that nor link
// (the file itself then goes from the temporary name), under "t.conflict.xlsx", or where all the
// thousand numbered names are taken, a name that holds the process id; either ends in the
// target's extension, the outcome gives it, and no sweep of leftovers takes it: a later
// replacement in the folder, once every file is no longer young, leaves it and the taken names.
// Where something removed the bytes written from the target before the exchange back, the other
// file takes the name again, as it stood, and nothing is kept aside.
TEST(FileReplaceExpectedTarget, AFileTheExchangeCannotGiveBackIsKeptAside) {
    struct TqCase {
        const char* name;
        bool qNoReplaceRefused;
        bool qNumberedTaken;  // every numbered kept name holds a file of the planner's
        void (*beforeBack)(const char* target);
        zarncli::TqReplaceOutcome outcome;
        bool qMoved;  // the other file keeps its identity and modification time
    };
    const TqCase cases[] = {
        {"moved aside", false, false, nullptr, TqReplaceOutcome::TargetKeptAside, true},
        {"copied aside, with neither a rename that never replaces nor links", true, false, nullptr,
         TqReplaceOutcome::TargetKeptAside, false},
        {"moved aside, every numbered name taken", false, true, nullptr, TqReplaceOutcome::TargetKeptAside, true},
        {"copied aside, every numbered name taken", true, true, nullptr, TqReplaceOutcome::TargetKeptAside, false},
        {"the bytes written removed from the target first", false, false,
         [](const char* target) { ::unlink(target); }, TqReplaceOutcome::TargetChanged, true},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        const zarntest::TqScratchFolder folder("replace-kept");
        const fs::path target = folder.file("t.xlsx");
        zarntest::oWriteTestFile(target, kOld);
        std::vector<std::string> taken;
        for (int n = 1; c.qNumberedTaken && n <= zarncli::kKeptAsideNames; ++n) {
            taken.push_back(fs::path(zarncli::gKeptAsidePath(target.string(), n)).filename().string());
            zarntest::oWriteTestFile(folder.file(taken.back()), "the planner's own file");
        }
        const fs::path theirs = folder.file("theirs.xlsx");
        zarntest::oWriteTestFile(theirs, "their own workbook");
        const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, theirs.c_str(), old, 0), 0);
        const zarncli::TqFileStamp theirStamp = gStamp(theirs);
        const TqHookScope hook;
        gMeanwhile.step = TqReplaceStep::Renaming;
        gMeanwhile.change = [](const fs::path& t, const zarncli::TqFileStamp&) {
            fs::rename(t.parent_path() / "theirs.xlsx", t);
        };
        gMeanwhile.target = target;
        gMeanwhile.read = gStamp(target);
        const zarncli::TqFileAsRead read{gMeanwhile.read,
                                         {reinterpret_cast<const std::uint8_t*>(kOld.data()), kOld.size()}};
        gExchanges.qBackFails = true;
        gExchanges.beforeBack = c.beforeBack;
        gExchanges.qNoReplaceRefused = c.qNoReplaceRefused;
        zarncli::TqKeptAside kept;
        const TqReplaceOutcome outcome = zarncli::gReplaceFileContent(
            target.string(), {reinterpret_cast<const std::uint8_t*>(kNew.data()), kNew.size()}, {kFiles, &gTestSerial},
            &read, &kept);
        if (gExchanges.qFileSystemRefused) GTEST_SKIP() << "the scratch folder's file system cannot exchange";
        gExchanges = {};
        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome != TqReplaceOutcome::TargetKeptAside) {
            EXPECT_EQ(zarntest::gTestFileBytes(target), "their own workbook");
            EXPECT_TRUE(gStamp(target) == theirStamp);
            EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), std::vector<std::string>{"t.xlsx"});
            EXPECT_TRUE(kept.path.empty());
            continue;
        }
        const std::string keptName = fs::path(kept.path).filename().string();
        if (c.qNumberedTaken) {
            const std::string process = "t.conflict-" + std::to_string(::getpid()) + "-";
            EXPECT_EQ(keptName.substr(0, process.size()), process);
        } else {
            EXPECT_EQ(keptName, "t.conflict.xlsx");
        }
        EXPECT_EQ(fs::path(kept.path).extension(), ".xlsx");
        EXPECT_EQ(fs::path(kept.path).parent_path(), folder.path());
        EXPECT_EQ(zarntest::gTestFileBytes(kept.path), "their own workbook");
        if (c.qMoved) {
            EXPECT_TRUE(gStamp(kept.path) == theirStamp);
        }
        EXPECT_TRUE(kept.qOwnName);
        EXPECT_TRUE(kept.qWrittenInPlace);
        EXPECT_EQ(zarntest::gTestFileBytes(target), kNew);
        std::vector<std::string> expected = taken;
        expected.push_back("t.xlsx");
        expected.push_back(keptName);
        std::sort(expected.begin(), expected.end());
        // Nothing is left under a temporary name, copied or moved.
        ASSERT_EQ(zarntest::gFolderEntryNames(folder.path()), expected);
        // A sweep after a later replacement takes leftovers of every name and content of its
        // kind that are no longer young: the kept file is none of them.
        const timespec aged[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        for (const std::string& name : zarntest::gFolderEntryNames(folder.path())) {
            ASSERT_EQ(::utimensat(AT_FDCWD, folder.file(name).c_str(), aged, 0), 0);
        }
        constexpr zarncli::TqLeftoverKind kAnyTarget{".tmp.<pid>.<serial>", [](std::string_view) { return true; }, "",
                                                     false};
        const fs::path later = folder.file("u.xlsx");
        ASSERT_EQ(zarncli::gReplaceFileContent(later.string(),
                                               {reinterpret_cast<const std::uint8_t*>(kNew.data()), kNew.size()},
                                               {kAnyTarget, &gTestSerial}),
                  TqReplaceOutcome::Replaced);
        expected.push_back("u.xlsx");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), expected);
        EXPECT_EQ(zarntest::gTestFileBytes(kept.path), "their own workbook");
    }
}

// The names a file is kept aside under keep the target's extension last (a leading dot of a file
// name begins none, nor does a dot of a folder), and none of them, for any target, has the form
// of a temporary name of the engine's, so that no sweep of leftovers can take one for a leftover.
TEST(FileReplaceExpectedTarget, KeptAsideNamesKeepTheExtensionAndAreNoTemporaryNames) {
    struct TqCase {
        const char* target;
        const char* first;
        const char* second;
        const char* withProcess;  // process 4711, serial 3
    };
    const TqCase cases[] = {
        {"/x/md.xlsx", "/x/md.conflict.xlsx", "/x/md.conflict-2.xlsx", "/x/md.conflict-4711-3.xlsx"},
        {"md.XLSX", "md.conflict.XLSX", "md.conflict-2.XLSX", "md.conflict-4711-3.XLSX"},
        {"/x/a.b.xlsm", "/x/a.b.conflict.xlsm", "/x/a.b.conflict-2.xlsm", "/x/a.b.conflict-4711-3.xlsm"},
        {"/x.v2/masterdata", "/x.v2/masterdata.conflict", "/x.v2/masterdata.conflict-2",
         "/x.v2/masterdata.conflict-4711-3"},
        {"/x/.xlsx", "/x/.xlsx.conflict", "/x/.xlsx.conflict-2", "/x/.xlsx.conflict-4711-3"},
        {"/x/md.tmp.12.7", "/x/md.tmp.12.conflict.7", "/x/md.tmp.12.conflict-2.7", "/x/md.tmp.12.conflict-4711-3.7"},
        {"/x/md.scaffold.1.2.tmp", "/x/md.scaffold.1.2.conflict.tmp", "/x/md.scaffold.1.2.conflict-2.tmp",
         "/x/md.scaffold.1.2.conflict-4711-3.tmp"},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(zarncli::gKeptAsidePath(c.target, 1), c.first);
        EXPECT_EQ(zarncli::gKeptAsidePath(c.target, 2), c.second);
        EXPECT_EQ(zarncli::gKeptAsideProcessPath(c.target, 4711, 3), c.withProcess);
        for (const std::string& path :
             {zarncli::gKeptAsidePath(c.target, 1), zarncli::gKeptAsidePath(c.target, 1000),
              zarncli::gKeptAsideProcessPath(c.target, 4711, 3), zarncli::gKeptAsideProcessPath(c.target, 1, 1)}) {
            const std::string name = fs::path(path).filename().string();
            for (const std::string_view pattern : {".tmp.<pid>.<serial>", ".scaffold.<pid>.<serial>.tmp"}) {
                std::uint64_t pid = 0;
                EXPECT_FALSE(zarncli::qTemporaryNameOf(name, pattern, pid)) << name << " under " << pattern;
            }
        }
    }
}

// What came out of the target, locked by another holder longer than a sweep ever looks at a
// file, is in use: it goes back at once, as it stood, and the replacement fails.
TEST(FileReplaceExpectedTarget, AFileThatSomethingKeepsLockedGoesBackAsItStood) {
    const zarntest::TqScratchFolder folder("replace-locked");
    const fs::path target = folder.file("t.xlsx");
    zarntest::oWriteTestFile(target, kOld);
    const zarncli::TqFileStamp read = gStamp(target);
    const int holder = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const zarncli::TqFileAsRead asRead{read, {reinterpret_cast<const std::uint8_t*>(kOld.data()), kOld.size()}};
    const TqReplaceOutcome outcome =
        zarncli::gReplaceFileContent(target.string(), {reinterpret_cast<const std::uint8_t*>(kNew.data()), kNew.size()},
                                     {kFiles, &gTestSerial}, &asRead);
    ::close(holder);
    if (gExchanges.qFileSystemRefused) GTEST_SKIP() << "the scratch folder's file system cannot exchange";
    gExchanges = {};
    EXPECT_EQ(outcome, TqReplaceOutcome::RenameFailed);
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), std::vector<std::string>{"t.xlsx"});
    EXPECT_EQ(zarntest::gTestFileBytes(target), kOld);
    EXPECT_TRUE(gStamp(target) == read);
}

}  // namespace
}  // namespace file_replace_expected_target_test
