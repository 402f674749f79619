// A book's save where the test stands in for what a scratch folder cannot show: a file system
// with neither a rename that never replaces, nor an exchange of two names, nor hard links (9p,
// vboxsf, many FUSE mounts), another holder of the lock of a file that the save has just made, as
// the sweep of another engine takes it for its look, here kept past the writer's wait, and a
// program that changes a workbook in place while the engine reads it. This program defines
// renameat2, link, linkat, flock and pread itself, which every call of the engine's code in it
// reaches first, and passes each call on to the C library unless a test has asked for the
// stand-in; so the file has an executable of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "support/preload/next_flock.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_scaffold.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace xlsx_book_save_file_system_test {

// What the calls below stand in for while a test asks for it.
struct TqStandIn {
    // A rename with flags (that never replaces, or that exchanges) is refused as such a file
    // system refuses it (EINVAL), every hard link too (EPERM); `refused` counts them, so that a
    // test knows the save met them.
    bool qNoReplaceOrLink = false;
    int refused = 0;
    // The first exclusive lock asked for on the file at this path meets a shared lock that
    // another open file description of it took an instant before and keeps (`holder`) until the
    // test closes it.
    std::string heldPath;
    int holder = -1;
    // Just after a read of the whole file at this path from its start (as a package is read),
    // `change` is written over its first bytes, in place, and its modification time moved a
    // second on.
    std::string changedWhileRead;
    std::vector<std::uint8_t> change;
};

TqStandIn gStandIn;

std::string gPathOfDescriptor(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    return length < 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

template <class TqCall>
TqCall gNext(const char* name) {
    return reinterpret_cast<TqCall>(::dlsym(RTLD_NEXT, name));
}

int gRefusedCall(int cause) {
    ++gStandIn.refused;
    errno = cause;
    return -1;
}

}  // namespace xlsx_book_save_file_system_test

using xlsx_book_save_file_system_test::gStandIn;

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    if (flags != 0 && gStandIn.qNoReplaceOrLink) return xlsx_book_save_file_system_test::gRefusedCall(EINVAL);
    using TqRenameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = xlsx_book_save_file_system_test::gNext<TqRenameat2>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char* from, const char* to) noexcept {
    if (gStandIn.qNoReplaceOrLink) return xlsx_book_save_file_system_test::gRefusedCall(EPERM);
    static const auto next = xlsx_book_save_file_system_test::gNext<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (gStandIn.qNoReplaceOrLink) return xlsx_book_save_file_system_test::gRefusedCall(EPERM);
    using TqLinkat = int (*)(int, const char*, int, const char*, int);
    static const auto next = xlsx_book_save_file_system_test::gNext<TqLinkat>("linkat");
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int flock(int fd, int operation) noexcept {
    if (!gStandIn.heldPath.empty() && (operation & LOCK_EX) != 0 &&
        xlsx_book_save_file_system_test::gPathOfDescriptor(fd) == gStandIn.heldPath) {
        gStandIn.holder = ::open(gStandIn.heldPath.c_str(), O_RDONLY | O_CLOEXEC);
        gStandIn.heldPath.clear();
        if (gStandIn.holder >= 0) gNextFlock(gStandIn.holder, LOCK_SH);
    }
    return gNextFlock(fd, operation);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    using TqPread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto next = xlsx_book_save_file_system_test::gNext<TqPread>("pread");
    const ssize_t read = next(fd, buffer, count, offset);
    struct stat st {};
    if (gStandIn.changedWhileRead.empty() || offset != 0 || read <= 0 || ::fstat(fd, &st) != 0 || read != st.st_size ||
        xlsx_book_save_file_system_test::gPathOfDescriptor(fd) != gStandIn.changedWhileRead) {
        return read;
    }
    const int writer = ::open(gStandIn.changedWhileRead.c_str(), O_WRONLY | O_CLOEXEC);
    const std::vector<std::uint8_t>& change = gStandIn.change;
    timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ++times[1].tv_sec;
    if (writer < 0 || ::pwrite(writer, change.data(), change.size(), 0) != static_cast<ssize_t>(change.size()) ||
        ::futimens(writer, times) != 0) {
        ::abort();
    }
    ::close(writer);
    gStandIn.changedWhileRead.clear();
    return read;
}

namespace xlsx_book_save_file_system_test {
namespace {

using namespace zarntest;

const std::vector<std::uint8_t> kMine = {'m', 'i', 'n', 'e', '\n'};

// Ends whatever a test asked of the stand-in and of the step hook, also when it fails halfway.
struct TqStandInScope {
    ~TqStandInScope() {
        zarncli::oSetReplaceStepHookForTests(nullptr);
        if (gStandIn.holder >= 0) ::close(gStandIn.holder);
        gStandIn = {};
    }
};

// The name of the scaffold of `target` with the serial `serial` of this process.
std::filesystem::path gScaffold(const std::filesystem::path& target, std::uint64_t serial) {
    return target.string() + ".scaffold." + std::to_string(::getpid()) + "." + std::to_string(serial) + ".tmp";
}

// The temporary file of a package written to `target` with the serial `serial` of this process.
std::filesystem::path gTemporary(const std::filesystem::path& target, std::uint64_t serial) {
    return target.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial);
}

// Saves a new book of two sheets; the book's message on failure.
bool qSaveNewBook(const std::filesystem::path& target, std::string& error) {
    struct TqRelease {
        void operator()(tqxlsx::Book* book) const { book->release(); }
    };
    const std::unique_ptr<tqxlsx::Book, TqRelease> book(tqxlsx::xlCreateXMLBook());
    book->addSheet(L"Layout Summary")->writeStr(0, 0, L"kept");
    book->addSheet(L"Data")->writeNum(0, 0, 17);
    const bool qSaved = book->save(target.wstring().c_str());
    error = book->errorMessage();
    return qSaved;
}

// Set before a save whose scaffold name something takes while its temporary file is written.
std::filesystem::path gTakenMeanwhile;

void oTakeTheNameOnce(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Synced && !gTakenMeanwhile.empty()) {
        oWriteFileBytes(gTakenMeanwhile, kMine);
        gTakenMeanwhile.clear();
    }
}

// Without a rename that never replaces and without links, the scaffold is made exclusively under
// its own name. A name that a file of the user's (or a scaffold of an engine in another process
// namespace with this process's id) holds before the save, or takes while the scaffold's
// temporary file is written, is passed over for the next serial and kept as it is; the save
// completes and leaves nothing else.
TEST(XlsxBookSaveWithoutNoReplaceOrLink, ANewBookPassesOverTakenScaffoldNames) {
    const bool kMeanwhile[] = {false, true};
    for (const bool qMeanwhile : kMeanwhile) {
        SCOPED_TRACE(qMeanwhile ? "taken while the scaffold's temporary file is written" : "taken before the save");
        const TqStandInScope scope;
        TqScratchFolder folder("xlsx-in-place-taken");
        const std::filesystem::path target = folder.file("plan.xlsx");
        const std::uint64_t serial = tqxlsx::gScaffoldSerial.load();
        const std::filesystem::path taken = gScaffold(target, serial + 1);
        if (qMeanwhile) {
            gTakenMeanwhile = taken;
            zarncli::oSetReplaceStepHookForTests(oTakeTheNameOnce);
        } else {
            oWriteFileBytes(taken, kMine);
        }
        gStandIn.qNoReplaceOrLink = true;
        std::string error;
        EXPECT_TRUE(qSaveNewBook(target, error)) << error;
        EXPECT_GT(gStandIn.refused, 0);
        EXPECT_EQ(tqxlsx::gScaffoldSerial.load(), serial + 2);
        EXPECT_EQ(gReadFileBytes(taken), kMine);
        EXPECT_EQ(gFolderEntryNames(folder.path()), (std::vector<std::string>{"plan.xlsx", taken.filename().string()}));
        EXPECT_EQ(gXlsxCheck(target)["sheets"][1]["cells"]["A1"], 17);
    }
}

// Each file that a new book's save makes is locked from its making until it goes, so that no
// sweep anywhere takes it for a leftover. Where something else holds the lock of a file the save
// has just made, past the wait for a sweep's look, the save never writes into that file: it
// removes it (its name still stands for it) and makes another under the next name, and
// completes.
TEST(XlsxBookSave, AFileWhoseLockAnotherHoldsIsGivenUpForTheNextName) {
    struct TqCase {
        const char* name;
        bool qNoReplaceOrLink;
        // The file held, from the target and the scaffold and package serials before the save.
        std::filesystem::path (*held)(const std::filesystem::path& target, std::uint64_t scaffold,
                                      std::uint64_t package);
    };
    const TqCase cases[] = {
        {"the scaffold's temporary file", false,
         [](const std::filesystem::path& target, std::uint64_t scaffold, std::uint64_t package) {
             return gTemporary(gScaffold(target, scaffold + 1), package + 1);
         }},
        {"the scaffold, made where it stands", true,
         [](const std::filesystem::path& target, std::uint64_t scaffold, std::uint64_t) {
             return gScaffold(target, scaffold + 1);
         }},
        {"the target's temporary file", false,
         [](const std::filesystem::path& target, std::uint64_t, std::uint64_t package) {
             return gTemporary(target, package + 2);
         }},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TqStandInScope scope;
        TqScratchFolder folder("xlsx-held-lock");
        const std::filesystem::path target = std::filesystem::canonical(folder.path()) / "plan.xlsx";
        gStandIn.heldPath = c.held(target, tqxlsx::gScaffoldSerial.load(), tqxlsx::gZipTempSerial.load()).string();
        gStandIn.qNoReplaceOrLink = c.qNoReplaceOrLink;
        std::string error;
        EXPECT_TRUE(qSaveNewBook(target, error)) << error;
        ASSERT_GE(gStandIn.holder, 0) << "the save never made the file";
        struct stat held {};
        ASSERT_EQ(::fstat(gStandIn.holder, &held), 0);
        EXPECT_EQ(held.st_size, 0) << "the save wrote into the held file";
        EXPECT_EQ(held.st_nlink, 0u) << "the held file still has a name";
        EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{"plan.xlsx"});
        EXPECT_EQ(gXlsxCheck(target)["sheets"][1]["cells"]["A1"], 17);
    }
}

// A workbook that another program changes in place while the engine reads it is not saved over
// where the file system cannot exchange names: the stamp that the save's last look compares is
// the one taken before the read, which the change does not match, and what the file holds then
// is not what was read.
TEST(XlsxBookSaveWithoutNoReplaceOrLink, AWorkbookChangedInPlaceWhileItIsReadIsNotSavedOver) {
    const TqStandInScope scope;
    TqScratchFolder folder("xlsx-changed-while-read");
    const std::filesystem::path target = std::filesystem::canonical(folder.path()) / "plan.xlsx";
    // Larger than the end of the package that a read looks at first, so that only the read of
    // the whole package begins at its start.
    TqXlsxParts parts = gXlsxParts({{"Layout Summary", ""}, {"Data", ""}});
    std::mt19937 random(179);
    std::string& noise = parts["xl/media/noise.bin"];
    for (int i = 0; i < 100000; ++i) noise.push_back(static_cast<char>(random()));
    oWriteFileBytes(target, gXlsxPackageBytes(parts));
    std::vector<std::uint8_t> changed = gReadFileBytes(target);
    changed[changed.size() / 2] ^= 0x55;
    gStandIn.change = changed;
    gStandIn.changedWhileRead = target.string();
    tqxlsx::XlsxPackageFile file;
    std::wstring readError;
    ASSERT_TRUE(tqxlsx::qReadXlsxPackageFile(target.wstring(), file, readError));
    ASSERT_TRUE(gStandIn.changedWhileRead.empty()) << "the read was not changed";
    ASSERT_NE(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()), changed);

    struct TqRelease {
        void operator()(tqxlsx::Book* book) const { book->release(); }
    };
    const std::unique_ptr<tqxlsx::Book, TqRelease> book(tqxlsx::xlCreateXMLBook());
    ASSERT_TRUE(book->load(file, {}));
    book->getSheet(1)->writeNum(0, 0, 18);
    gStandIn.qNoReplaceOrLink = true;
    EXPECT_FALSE(book->save(target.wstring().c_str()));
    EXPECT_TRUE(book->sourceFound.qChanged);
    EXPECT_GT(gStandIn.refused, 0);
    EXPECT_EQ(gReadFileBytes(target), changed);
    EXPECT_EQ(gFolderEntryNames(folder.path()), std::vector<std::string>{"plan.xlsx"});
}

}  // namespace
}  // namespace xlsx_book_save_file_system_test
