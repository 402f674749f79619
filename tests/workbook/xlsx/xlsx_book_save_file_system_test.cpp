// A new book's save where the test stands in for what a scratch folder cannot show: a file
// system with neither a rename that never replaces nor hard links (9p, vboxsf, many FUSE
// mounts). This program defines renameat2, link and linkat itself, which every call of the
// engine's code in it reaches first, and passes each call on to the C library unless a test has
// asked for the stand-in; so the file has an executable of its own.
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_scaffold.h"

namespace xlsx_book_save_file_system_test {

// What the calls below stand in for while a test asks for it.
struct TqStandIn {
    // A rename with flags is refused as such a file system refuses it (EINVAL), every hard link
    // too (EPERM); `refused` counts them, so that a test knows the save met them.
    bool qNoReplaceOrLink = false;
    int refused = 0;
};

TqStandIn gStandIn;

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

namespace xlsx_book_save_file_system_test {
namespace {

using namespace zarntest;

const std::vector<std::uint8_t> kMine = {'m', 'i', 'n', 'e', '\n'};

// Ends whatever a test asked of the stand-in and of the step hook, also when it fails halfway.
struct TqStandInScope {
    ~TqStandInScope() {
        zarncli::oSetReplaceStepHookForTests(nullptr);
        gStandIn = {};
    }
};

// The name of the scaffold of `target` with the serial `serial` of this process.
std::filesystem::path gScaffold(const std::filesystem::path& target, std::uint64_t serial) {
    return target.string() + ".scaffold." + std::to_string(::getpid()) + "." + std::to_string(serial) + ".tmp";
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

}  // namespace
}  // namespace xlsx_book_save_file_system_test
