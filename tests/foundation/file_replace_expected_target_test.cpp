// A replacement that expects its target as a read of it found it, while another program changes
// the target under it, where the file system can exchange two names and where it cannot. This
// program defines renameat2 itself, which every call of the engine's code in it reaches first:
// it counts the exchanges asked for and, where a test asks, refuses them as a file system
// without one does (EINVAL); so the file has an executable of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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
    }
    using TqRenameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = reinterpret_cast<TqRenameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result != 0 && errno == EINVAL && (flags & RENAME_EXCHANGE) != 0) gExchanges.qFileSystemRefused = true;
    return result;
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

}  // namespace
}  // namespace file_replace_expected_target_test
