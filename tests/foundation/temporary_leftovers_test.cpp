#include "foundation/temporary_leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace temporary_leftovers_test {
namespace {

using zarntest::TqScratchFolder;

constexpr std::string_view kPattern = ".tmp.<pid>.<serial>";
constexpr std::string_view kScaffold = ".scaffold.<pid>.<serial>.tmp";
constexpr std::string_view kZipStart{"PK\x03\x04", 4};

bool qWorkbookName(std::string_view name) { return name.ends_with(".xlsx"); }

// Workbooks, and the scaffolds of workbooks.
bool qPackageName(std::string_view name) {
    std::uint64_t pid = 0;
    const std::ptrdiff_t scaffold = zarncli::giTemporarySuffix(name, kScaffold, pid);
    return qWorkbookName(name) || (scaffold > 0 && qWorkbookName(name.substr(0, static_cast<std::size_t>(scaffold))));
}

// Two kinds as a workbook layer would have them: package writes beside workbooks and scaffolds,
// and scaffolds, which appear only whole.
constexpr zarncli::TqLeftoverKind kPackages{kPattern, qPackageName, kZipStart, false};
constexpr zarncli::TqLeftoverKind kScaffolds{kScaffold, qWorkbookName, kZipStart, true};
const std::vector<std::uint8_t> kPackageBytes = {'P', 'K', 3, 4, 20, 0};

std::set<std::string> gNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string gDeadPid() { return std::to_string(zarntest::gEndedProcessId()); }

TEST(TemporaryLeftovers, ReadsOnlyTheNamesTheEngineMakes) {
    struct TqCase {
        std::string name;
        std::string_view pattern;
        std::uint64_t pid;  // 0: not one of our names
        std::string_view target = "";
    };
    const TqCase cases[] = {
        // The engine's own names, for any target, digits and dots in the target included.
        {"book.xlsx.tmp.12.3", kPattern, 12, "book.xlsx"},
        {"setting.json.tmp.4711.18446744073709551615", kPattern, 4711, "setting.json"},
        {"Line 3 v2.xlsx.tmp.2147483647.1", kPattern, 2147483647, "Line 3 v2.xlsx"},
        {"book.xlsx.tmp.12.tmp.3.4", kPattern, 3, "book.xlsx.tmp.12"},  // the temporary file of "book.xlsx.tmp.12"
        {"x.tmp.1.1", kPattern, 1, "x"},
        {"book.xlsx.scaffold.7.2.tmp", kScaffold, 7, "book.xlsx"},
        {"book.xlsx.scaffold.7.2.tmp.tmp.7.9", kPattern, 7, "book.xlsx.scaffold.7.2.tmp"},  // the scaffold's own
        // Near misses: numbers the engine never writes, parts missing or added, no target.
        {".tmp.12.3", kPattern, 0},
        {"book.xlsx.tmp.012.3", kPattern, 0},
        {"book.xlsx.tmp.12.03", kPattern, 0},
        {"book.xlsx.tmp.0.3", kPattern, 0},
        {"book.xlsx.tmp.12.0", kPattern, 0},
        {"book.xlsx.tmp.2147483648.1", kPattern, 0},
        {"book.xlsx.tmp.12.18446744073709551616", kPattern, 0},
        {"book.xlsx.tmp.12.123456789012345678901", kPattern, 0},
        {"book.xlsx.tmp.-1.3", kPattern, 0},
        {"book.xlsx.tmp.+1.3", kPattern, 0},
        {"book.xlsx.tmp.12.3x", kPattern, 0},
        {"book.xlsx.tmp.12.3.4", kPattern, 0},
        {"book.xlsx.tmp.12.", kPattern, 0},
        {"book.xlsx.tmp..3", kPattern, 0},
        {"book.xlsx.tmp.12", kPattern, 0},
        {"book.xlsx.TMP.12.3", kPattern, 0},
        {"book.xlsx.tmp.12.3 ", kPattern, 0},
        {"book.xlsx", kPattern, 0},
        {"book.xlsx.tmp.7.2", kScaffold, 0},
        {"book.xlsx.scaffold.7.2.tmp.old", kScaffold, 0},
        {"book.xlsx.scaffold.7.2", kScaffold, 0},
        {"book.xlsx.scaffold.7.2.tmp.tmp.7.9", kScaffold, 0},
        {"ZarnWorkbook_97f9cc785f512bc0.lock", kPattern, 0},
        {"zarn-layout-pictures-12-aB3x9Z", kPattern, 0},
    };
    for (const TqCase& c : cases) {
        std::uint64_t pid = 0;
        EXPECT_EQ(zarncli::qTemporaryNameOf(c.name, c.pattern, pid), c.pid != 0) << c.name;
        const std::ptrdiff_t suffix = zarncli::giTemporarySuffix(c.name, c.pattern, pid);
        if (c.pid != 0) {
            EXPECT_EQ(pid, c.pid) << c.name;
            EXPECT_EQ(std::string_view(c.name).substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(suffix, 0))),
                      c.target)
                << c.name;
        } else {
            EXPECT_EQ(suffix, -1) << c.name;
        }
    }
}

TEST(TemporaryLeftovers, RefusesPatternsWhoseNumbersCannotBeToldApart) {
    TqScratchFolder folder("leftover-patterns");
    for (const std::string_view pattern :
         {"", ".scaffold", ".<serial>.tmp", ".<pid>.tmp", "<pid>.<serial>", ".<pid><serial>", ".<pid>1.<serial>",
          ".tmp.2<pid>.<serial>", ".<pid>.<pid>.<serial>", ".<pid>.<serial>.<serial>", "/<pid>.<serial>"}) {
        EXPECT_THROW(zarncli::oCheckTemporaryPattern(pattern), std::logic_error) << pattern;
        EXPECT_THROW(zarncli::oRemoveDeadLeftoversBeside(folder.file("t").string(),
                                                         {{pattern, qWorkbookName, kZipStart, false}}),
                     std::logic_error)
            << pattern;
    }
    EXPECT_NO_THROW(zarncli::oCheckTemporaryPattern(".x<serial>.<pid>-1"));
}

// A sweep of a folder removes the leftovers of killed writers of the kinds it is given, whatever
// target of the kind they were for and whatever process their name carries (a running one may
// be another namespace's, or have taken the id again), and keeps everything else: a file of
// this process in use, one whose writer holds its lock, names of another form, links, folders,
// FIFOs, another user's files.
TEST(TemporaryLeftovers, ASweepRemovesOnlyFilesOfOursThatNoLiveWriterHolds) {
    TqScratchFolder folder("leftover-sweep");
    const std::string dead = gDeadPid();
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    struct TqCase {
        std::string name;
        bool qGoes;
    };
    const TqCase cases[] = {
        {"t.xlsx.tmp." + dead + ".1", true},
        {"never saved again.xlsx.tmp." + dead + ".2", true},
        {"t.xlsx.scaffold." + dead + ".1.tmp", true},
        {"new.xlsx.scaffold." + dead + ".1.tmp", true},
        {"t.xlsx.scaffold." + dead + ".1.tmp.tmp." + dead + ".7", true},
        {"t.xlsx.scaffold.1.1.tmp.tmp." + dead + ".7", true},  // named by the dead process alone
        {"t.xlsx.scaffold." + self + ".2.tmp", true},          // this process is done with it
        {"t.xlsx.scaffold." + self + ".3.tmp", false},         // this process is using it
        {"t.xlsx.tmp." + parent + ".5", true},                 // the test's parent runs, but holds nothing
        {"t.xlsx.scaffold.1.1.tmp", true},                     // process 1 runs, but holds nothing
        {"t.xlsx.scaffold." + dead + ".1.tmp.tmp.1.7", true},  // the same
        {"t.xlsx.tmp." + dead + ".9", false},                  // its writer holds the lock
        {"t.xlsx.tmp.1.8", false},                             // its writer, of process 1, holds the lock
        {"t.xlsx.scaffold." + parent + ".2.tmp", false},       // the same, of the parent's id
        {"t.xlsx.scaffold." + dead + ".1.tmp.old", false},     // not one of our names
        {"t.xlsx.tmp.0" + dead + ".1", false},                 // not one of our names
        {".tmp." + dead + ".1", false},                        // not one of our names
        {"t.xlsx.bak." + dead + ".1", false},                  // not one of our names
    };
    const std::vector<std::string> held = {"t.xlsx.tmp." + dead + ".9", "t.xlsx.tmp.1.8",
                                           "t.xlsx.scaffold." + parent + ".2.tmp"};
    std::set<std::string> kept;
    for (const TqCase& c : cases) {
        zarntest::oWriteFileBytes(folder.file(c.name), kPackageBytes);
        if (!c.qGoes) kept.insert(c.name);
    }
    const std::filesystem::path victim = folder.file("victim");
    zarntest::oWriteFileBytes(victim, {'v'});
    std::filesystem::create_symlink(victim, folder.file("t.xlsx.tmp." + dead + ".3"));
    std::filesystem::create_directory(folder.file("t.xlsx.tmp." + dead + ".4"));
    ASSERT_EQ(::mkfifo(folder.file("t.xlsx.tmp." + dead + ".5").c_str(), 0600), 0);
    kept.insert({"victim", "t.xlsx.tmp." + dead + ".3", "t.xlsx.tmp." + dead + ".4", "t.xlsx.tmp." + dead + ".5"});
    if (::geteuid() == 0) {
        const std::string other = "t.xlsx.tmp." + dead + ".6";
        zarntest::oWriteFileBytes(folder.file(other), kPackageBytes);
        ASSERT_EQ(::chown(folder.file(other).c_str(), 65534, 65534), 0);
        kept.insert(other);
    }
    zarntest::oAgeFolderEntries(folder.path());
    {
        const zarncli::TqTemporaryInFlight inUse(folder.file("t.xlsx.scaffold." + self + ".3.tmp").string());
        // Writers that the process table cannot show (another host, another namespace), or that
        // it shows under an id of another process.
        std::vector<std::unique_ptr<zarncli::TqTemporaryInFlight>> writers;
        for (const std::string& name : held) {
            writers.push_back(std::make_unique<zarncli::TqTemporaryInFlight>(folder.file(name).string()));
            ASSERT_EQ(writers.back()->gLockFile(), zarncli::TqTemporaryLock::Held);
        }
        zarncli::oRemoveDeadLeftoversBeside(folder.file("t.xlsx").string(), {kPackages, kScaffolds});
        EXPECT_EQ(gNames(folder.path()), kept);
    }
    EXPECT_EQ(zarntest::gReadFileBytes(victim), std::vector<std::uint8_t>{'v'});
    // Once the locks and the mark are gone, so are those files.
    for (const std::string& name : held) kept.erase(name);
    kept.erase("t.xlsx.scaffold." + self + ".3.tmp");
    const int open = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    zarncli::oRemoveDeadLeftoversIn(open, "t.xlsx", {kPackages, kScaffolds});
    ::close(open);
    EXPECT_EQ(gNames(folder.path()), kept);
}

// A name alone tells nothing: a leftover of a dead process goes only when it is for a target of
// its kind (or for the file just saved) and begins as its kind's writer begins it, the
// permission bits aside. What the user or another program keeps under such names stays.
TEST(TemporaryLeftovers, ASweepTakesOnlyFilesForItsTargetsThatBeginAsTheirWriterBegins) {
    TqScratchFolder folder("leftover-kinds");
    const std::string dead = gDeadPid();
    const std::vector<std::uint8_t> text = {'n', 'o', 't', 'e', 's'};
    struct TqCase {
        std::string name;
        std::vector<std::uint8_t> content;
        bool qGoes;
        mode_t mode = 0600;
    };
    const TqCase cases[] = {
        {"t.xlsx.tmp." + dead + ".1", {}, true},  // killed right after its creation
        {"t.xlsx.tmp." + dead + ".2", {'P', 'K'}, true},
        {"t.xlsx.tmp." + dead + ".3", kPackageBytes, true},
        {"t.xlsx.tmp." + dead + ".4", kPackageBytes, true, 0444},  // it took its target's mode
        {"other.xlsx.tmp." + dead + ".1", kPackageBytes, true},
        {"saved.json.tmp." + dead + ".1", kPackageBytes, true},  // for the file just saved
        {"new.xlsx.scaffold." + dead + ".1.tmp", kPackageBytes, true},
        {"new.xlsx.scaffold." + dead + ".1.tmp.tmp." + dead + ".2", {}, true},
        {"t.xlsx.tmp." + dead + ".5", text, false},
        {"t.xlsx.tmp." + dead + ".6", {'P', 'K', 5, 6}, false},
        {"t.xlsx.tmp." + dead + ".7", {'p', 'k', 3, 4}, false},
        {"t.xlsx.tmp." + dead + ".8", text, false, 0444},
        {"export.csv.tmp." + dead + ".1", kPackageBytes, false},
        {"archive.zip.tmp." + dead + ".7", kPackageBytes, false},
        {"saved.json.scaffold." + dead + ".1.tmp.tmp." + dead + ".1", kPackageBytes, false},
        {"new.xlsx.scaffold." + dead + ".2.tmp", {}, false},  // a scaffold is never empty
        {"new.xlsx.scaffold." + dead + ".3.tmp", {'P', 'K', 3}, false},
        {"plan.xlsx.scaffold." + dead + ".1.tmp", text, false, 0444},
        {"plan.xlsx.scaffold." + dead + ".1.tmp.tmp." + dead + ".2", text, false},
    };
    std::set<std::string> kept;
    for (const TqCase& c : cases) {
        zarntest::oWriteFileBytes(folder.file(c.name), c.content);
        ASSERT_EQ(::chmod(folder.file(c.name).c_str(), c.mode), 0);
        if (!c.qGoes) kept.insert(c.name);
    }
    zarntest::oAgeFolderEntries(folder.path());
    zarncli::oRemoveDeadLeftoversBeside(folder.file("saved.json").string(), {kPackages, kScaffolds});
    EXPECT_EQ(gNames(folder.path()), kept);
    for (const TqCase& c : cases) {
        if (c.qGoes) continue;
        EXPECT_EQ(zarntest::gReadFileBytes(folder.file(c.name)), c.content) << c.name;
        struct stat st {};
        EXPECT_EQ(::stat(folder.file(c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    }
}

// Sets the modification time of a file `seconds` from now (negative: back).
void oSetModifiedIn(const std::filesystem::path& path, long seconds) {
    timespec now {};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now), 0);
    const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec + seconds, now.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A leftover that is otherwise one goes only once it is no longer young: a writer may have made
// it an instant ago, before it could take its lock, whatever process its name carries. A time
// ahead of this host's clock (another host's clock runs ahead) is young however far it lies.
TEST(TemporaryLeftovers, ASweepKeepsYoungFilesAndThoseOfTimesToCome) {
    TqScratchFolder folder("leftover-age");
    const std::string dead = gDeadPid();
    // In another process namespace this process's id names the other engine's process too.
    const std::string self = std::to_string(::getpid());
    // Running processes: the test's parent, and process 1 (of this namespace, or another's).
    const std::string parent = std::to_string(::getppid());
    const std::string first = "1";
    struct TqCase {
        std::string pid;
        long modifiedIn;  // seconds from now, as the file's modification time says
        bool qGoes;
    };
    const TqCase cases[] = {
        {dead, 0, false},
        {dead, -1, false},
        {dead, 3, false},
        {dead, 3600, false},
        {dead, 400L * 365 * 86400, false},
        {self, 0, false},
        {dead, -6, true},
        {dead, -10, true},
        {dead, -3600, true},
        {self, -10, true},
        {first, 0, false},
        {parent, -1, false},
        {parent, 60, false},
        {first, -6, true},
        {parent, -10, true},
        {dead, -static_cast<long>(::time(nullptr)), true},  // 1970
    };
    std::set<std::string> kept;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "t.xlsx.tmp." + cases[i].pid + "." + std::to_string(i + 1);
        zarntest::oWriteFileBytes(folder.file(name), kPackageBytes);
        oSetModifiedIn(folder.file(name), cases[i].modifiedIn);
        if (!cases[i].qGoes) kept.insert(name);
    }
    zarncli::oRemoveDeadLeftoversBeside(folder.file("t.xlsx").string(), {kPackages});
    EXPECT_EQ(gNames(folder.path()), kept);
}

// A writer takes its lock as soon as a sweep's look at its file ends, but it does not wait for
// ever on a lock that something else holds: it goes on without one.
TEST(TemporaryLeftovers, AWriterWaitsForItsLockOnlyForAWhile) {
    TqScratchFolder folder("leftover-lock-wait");
    const std::filesystem::path path = folder.file("t.xlsx.tmp.1.1");
    zarntest::oWriteFileBytes(path, kPackageBytes);
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    {
        zarncli::TqTemporaryInFlight writer(path.string());
        // Returns, though the shared lock is never given up meanwhile.
        EXPECT_EQ(writer.gLockFile(), zarncli::TqTemporaryLock::Busy);
        ASSERT_EQ(::flock(other, LOCK_UN), 0);
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the writer holds no lock";
    }
    ::close(other);
}

}  // namespace
}  // namespace temporary_leftovers_test
