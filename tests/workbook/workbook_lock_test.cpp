/*
 * Checks the lock that keeps threads and processes from using one workbook at the same time. A
 * workbook path becomes a name, the name becomes a lock file in the temporary folder, and a
 * TqPosixWorkbookLock holds an flock on that file until its last nested object is gone. The tests
 * watch this from outside by opening the lock file a second time, from a second thread, and from
 * forked children that wait or are killed. Failure to lock is expected to show as qLocked being
 * false, not as an exception.
 */
#include "workbook/workbook_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/forked_child.h"
#include "support/own_temporary_folder.h"
#include "support/workbook_lock_holder.h"
#include "support/xlsx_packages.h"

namespace workbook_lock_test {
namespace {

using namespace std::chrono_literals;
using zarntest::TqScratchFolder;
using TqClock = std::chrono::steady_clock;

// Rebuilds the path where the lock is expected to put its file. temp_directory_path() reads TMPDIR
// at the call, so the result matches only while TMPDIR is what the lock saw.
std::filesystem::path gLockFile(const std::filesystem::path& workbook) {
    return std::filesystem::temp_directory_path() / (gTqWorkbookLockName(workbook.wstring()) + ".lock");
}

// Whether another open file description of the lock file can not take the lock now.
bool qLockedElsewhere(const std::filesystem::path& lockFile) {
    // flock belongs to the open file description, so this separate open conflicts with a lock held
    // by the same process too. Without O_CREAT the probe cannot make the file it looks for.
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file counts as not locked, so a false result alone does not prove that the
        // file exists.
        return false;
    }
    // LOCK_NB makes a held lock answer EWOULDBLOCK at once. If the probe gets the lock itself, the
    // close below gives it back.
    const bool qBusy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return qBusy;
}

// Sets TMPDIR for the life of the object.
class TqTemporaryFolderVariable {
public:
    explicit TqTemporaryFolderVariable(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) {
            // Copied before setenv, which may invalidate the pointer that getenv returned.
            old_ = old;
        }
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TqTemporaryFolderVariable() {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    // Empty when TMPDIR was not set at all, which the destructor must restore with unsetenv rather
    // than with an empty value.
    std::optional<std::string> old_;
};

TEST(WorkbookLock, NamesFollowTheAbsoluteNormalPathOnly) {
    // Fixed names, because two processes exclude each other only if both derive the same name from
    // one path.
    EXPECT_EQ(gTqWorkbookMutexName(L"/data/masterdata.xlsx"), L"Global\\ZarnWorkbook_97f9cc785f512bc0");
    EXPECT_EQ(gTqWorkbookLockName(L"/data/masterdata.xlsx"), "ZarnWorkbook_97f9cc785f512bc0");

    TqScratchFolder folder("lock-names");
    std::filesystem::create_directory(folder.file("sub"));
    const std::filesystem::path book = folder.file("book.xlsx");
    std::filesystem::create_symlink(book, folder.file("link.xlsx"));
    const std::string abs = book.string();
    const std::string base = folder.path().string();
    const std::string expected = gTqWorkbookLockName(book.wstring());
    // 13 characters of "ZarnWorkbook_" and 16 hexadecimal digits.
    EXPECT_EQ(expected.size(), 29u);
    const std::filesystem::path relative = std::filesystem::relative(book, std::filesystem::current_path());
    for (const std::string& same : {abs, base + "/./book.xlsx", base + "/sub/../book.xlsx", base + "//book.xlsx",
                                    relative.string(), "./" + relative.string()}) {
        EXPECT_EQ(gTqWorkbookLockName(std::filesystem::path(same).wstring()), expected) << same;
    }
    // Letter case counts, and a symbolic link has a name of its own although it points at
    // book.xlsx.
    for (const std::string& other : {base + "/Book.xlsx", base + "/link.xlsx", base + "/sub/book.xlsx"}) {
        EXPECT_NE(gTqWorkbookLockName(std::filesystem::path(other).wstring()), expected) << other;
    }
}

TEST(WorkbookLock, WaitComesFromTheVariableWithinItsRange) {
    // Whole numbers from 0 to 600000 are taken as they are. Anything else gives the default of
    // 10000 ms and is not clamped: 600001 becomes 10000, not 600000. A leading space or a trailing
    // unit, which strtol would let pass, also gives the default, as does a number too large for 64
    // bits.
    const std::pair<const char*, std::chrono::milliseconds> cases[] = {
        {nullptr, 10000ms}, {"200", 200ms},  {"0", 0ms},        {"600000", 600000ms}, {"600001", 10000ms},
        {"-1", 10000ms},    {"", 10000ms},   {" 5", 10000ms},   {"5ms", 10000ms},     {"99999999999999999999", 10000ms},
    };
    for (const auto& [text, wait] : cases) {
        EXPECT_EQ(gWorkbookLockWaitFromText(text), wait) << (text == nullptr ? "(unset)" : text);
    }
}

TEST(WorkbookLock, NestedObjectsOnlyCountAndTheFileIsLeftEmptyPrivateAndUnlocked) {
    TqScratchFolder folder("lock-nested");
    const std::filesystem::path book = folder.file("book.xlsx");
    const std::filesystem::path lockFile = gLockFile(book);
    {
        const TqPosixWorkbookLock outer(book.wstring());
        ASSERT_TRUE(outer.qLocked);
        {
            const TqPosixWorkbookLock inner(book.wstring());
            EXPECT_TRUE(inner.qLocked);
            // Both objects share one entry, whose count goes from 1 to 2 and back to 1. The file
            // lock must outlast the inner object, which the probe after the block confirms.
            EXPECT_EQ(inner.entry, outer.entry);
            EXPECT_EQ(outer.entry->holdCount, 2u);
        }
        EXPECT_EQ(outer.entry->holdCount, 1u);
        EXPECT_TRUE(qLockedElsewhere(lockFile));
    }
    EXPECT_FALSE(qLockedElsewhere(lockFile));
    struct stat st {};
    // lstat does not follow links, so a symbolic link could not pass as the regular file. It also
    // shows that the unlocked result above came from a file that is there.
    ASSERT_EQ(::lstat(lockFile.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The next acquire opens the file that stays.
    const TqPosixWorkbookLock again(book.wstring());
    EXPECT_TRUE(again.qLocked);
}

TEST(WorkbookLock, AnotherThreadWaitsForTheLastObjectThenTakesTheFile) {
    TqScratchFolder folder("lock-thread");
    const std::filesystem::path book = folder.file("book.xlsx");
    auto holder = std::make_unique<TqPosixWorkbookLock>(book.wstring());
    auto nested = std::make_unique<TqPosixWorkbookLock>(book.wstring());
    ASSERT_TRUE(holder->qLocked && nested->qLocked);
    std::atomic<bool> qReleased{false};
    // Plain variables are enough here: the waiter writes them and this thread reads them only
    // after join().
    bool qLockedInThread = false;
    bool qSawRelease = false;
    bool qFileHeld = false;
    std::thread waiter([&] {
        const TqPosixWorkbookLock lock(book.wstring());
        qLockedInThread = lock.qLocked;
        qSawRelease = qReleased.load();
        // A mutex inside the process would not make this probe fail, so a true result shows that
        // the waiter holds the file lock too.
        qFileHeld = qLockedElsewhere(gLockFile(book));
    });
    std::this_thread::sleep_for(100ms);
    holder.reset();  // the inner object still holds
    std::this_thread::sleep_for(100ms);
    // Set before the last object goes, so a waiter that got the lock properly must see true. Had
    // the first reset freed the lock, the waiter could take it during the sleep and see false. A
    // waiter that starts late weakens the check but does not fail it.
    qReleased = true;
    nested.reset();
    waiter.join();
    EXPECT_TRUE(qLockedInThread);
    EXPECT_TRUE(qSawRelease);
    EXPECT_TRUE(qFileHeld);
}

TEST(WorkbookLock, AForkedChildWaitsForTheHolder) {
    TqScratchFolder folder("lock-child");
    const std::filesystem::path book = folder.file("book.xlsx");
    const zarntest::TqSignalPipe go;
    // Forked before the parent holds anything, so the child starts with a registry of its own.
    const pid_t child = zarntest::gStartChild([&] {
        // The exit code tells the cases apart: 2 when the signal never came, 1 when the lock was
        // not obtained, 0 when it was.
        if (!go.qReceive()) {
            return 2;
        }
        const TqPosixWorkbookLock lock(book.wstring());
        return lock.qLocked ? 0 : 1;
    });
    auto holder = std::make_unique<TqPosixWorkbookLock>(book.wstring());
    ASSERT_TRUE(holder->qLocked);
    // Sent only once the parent holds the lock, so the child cannot get there first.
    go.oSend();
    std::this_thread::sleep_for(300ms);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, and the child's id if it has
    // already ended.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the child did not wait";
    holder.reset();
    EXPECT_EQ(zarntest::gWaitChild(child).exitStatus, 0);
}

TEST(WorkbookLock, AKilledHolderLeavesTheLockFreeAtOnce) {
    TqScratchFolder folder("lock-killed");
    const std::filesystem::path book = folder.file("book.xlsx");
    zarntest::TqLockHoldingChild holder(book);
    ASSERT_TRUE(holder.qHolding());
    EXPECT_TRUE(qLockedElsewhere(gLockFile(book)));
    // SIGKILL runs no destructor; the kernel drops the flock when it closes the dead process's
    // descriptors. The file itself stays, so its mere existence must not count as a lock.
    EXPECT_EQ(holder.oKill().termSignal, SIGKILL);
    const TqClock::time_point start = TqClock::now();
    const TqPosixWorkbookLock lock(book.wstring());
    EXPECT_TRUE(lock.qLocked);
    // Far below the default wait of 10 s, so an acquire that sat out the wait would fail here.
    EXPECT_LT(TqClock::now() - start, 1s);
}

TEST(WorkbookLock, AnUnusableTemporaryFolderGivesNoLockAndNoException) {
    TqScratchFolder folder("lock-tmpdir");
    zarntest::oWriteFileBytes(folder.file("plain"), {});
    // One path does not exist and the other is a file, not a folder. temp_directory_path() throws
    // for both, and the lock has to turn that into qLocked being false.
    for (const std::filesystem::path& tmp : {folder.file("missing"), folder.file("plain")}) {
        const TqTemporaryFolderVariable variable(tmp.string());
        const TqPosixWorkbookLock lock(folder.file("book.xlsx").wstring());
        EXPECT_FALSE(lock.qLocked) << tmp;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("plain")));
}

// Whatever another user planted at the guessed name is neither followed nor adopted.
TEST(WorkbookLock, RefusesALockFileThatIsNotAPrivateRegularFileOfOurs) {
    TqScratchFolder folder("lock-planted");
    const std::filesystem::path victim = folder.file("victim");
    // Known content, so that a write or truncation through the planted link would show at the end.
    zarntest::oWriteFileBytes(victim, {'k', 'e', 'e', 'p'});
    struct TqPlant {
        std::string name;
        std::function<void(const std::filesystem::path&)> plant;
    };
    const std::vector<TqPlant> plants = {
        {"link", [&](const std::filesystem::path& at) { std::filesystem::create_symlink(victim, at); }},
        {"dangling link",
         [&](const std::filesystem::path& at) { std::filesystem::create_symlink(folder.file("nowhere"), at); }},
        {"second name",
         [&](const std::filesystem::path& at) {
             // The hard link gives the lock file's name to a file that also has another name, so
             // its link count is 2.
             zarntest::oWriteFileBytes(folder.file("first"), {});
             std::filesystem::create_hard_link(folder.file("first"), at);
         }},
        {"fifo", [](const std::filesystem::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
    };
    for (const TqPlant& plant : plants) {
        // The loop takes `plant` by reference because the pointer difference yields its index, 0
        // to 4. Each plant thus gets its own workbook and lock file name.
        const std::filesystem::path book = folder.file("book-" + std::to_string(&plant - plants.data()) + ".xlsx");
        const std::filesystem::path lockFile = gLockFile(book);
        plant.plant(lockFile);
        {
            const TqPosixWorkbookLock lock(book.wstring());
            EXPECT_FALSE(lock.qLocked) << plant.name;
        }
        // Removes the planted entry itself: a link goes while its target stays for the checks
        // below.
        std::filesystem::remove(lockFile);
    }
    EXPECT_EQ(zarntest::gReadFileBytes(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
    // An open that followed the dangling link and created the file would have made this one.
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
    // Changing a file's owner needs root. The checks above have already run for other users.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a lock file of another user needs root to plant";
    }
    const std::filesystem::path book = folder.file("foreign.xlsx");
    const std::filesystem::path lockFile = gLockFile(book);
    // Empty, regular and with mode 0600, like a lock file the lock leaves behind, so only the
    // owner set below is left as the reason to refuse it.
    zarntest::oWriteFileBytes(lockFile, {});
    ASSERT_EQ(::chmod(lockFile.c_str(), 0600), 0);
    ASSERT_EQ(::chown(lockFile.c_str(), 65534, 65534), 0);
    {
        const TqPosixWorkbookLock lock(book.wstring());
        EXPECT_FALSE(lock.qLocked);
    }
    std::filesystem::remove(lockFile);
}

}  // namespace
}  // namespace workbook_lock_test
