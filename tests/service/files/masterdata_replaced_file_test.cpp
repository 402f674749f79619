// The masterdata methods while a program that ignores the workbook lock replaces or changes the
// workbook under them, in every window between the engine's reads of the file, just before its
// exchange (or rename) of a saved one into place and after it. This program defines open, rename
// and renameat2 itself, which every call of the engine's code in it reaches first, and counts the
// engine's openings of the workbook for reading, the moments its replacement of the file has the
// temporary file synced and is about to give it the workbook's name, and its exchanges with the
// workbook and renames over it; at the one a test names, the file is replaced by another (renamed
// over it, as an editor saves, the displaced one kept aside), rewritten in place or touched. So
// the file has an executable of its own. It defines read too, to fail the read of one file once,
// as a disk that gives an I/O error does, and lets a test refuse exchanges (as a file system
// without them) or fail the exchange that would give the file taken out its name back.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/file_replace.h"
#include "foundation/sha256.h"
#include "service/files/file_handlers.h"
#include "service/files/masterdata_answers.h"
#include "support/masterdata_handler_call.h"
#include "support/masterdata_workbooks.h"
#include "support/forked_child.h"
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace masterdata_replaced_file_test {

// How the other program changes the workbook.
enum class TqChange {
    RenamedOver,           // the file at `replacement` is renamed over it, which first moves to `kept`
    RewrittenKeepingTime,  // `bytes` (of its size) are written into it in place, its modification time put back
    Touched,               // its modification time is set a minute back
    FifoPut,               // it moves to `kept`, and a FIFO that nobody writes into takes its name
};

// What the file system does besides, while a test has it so.
struct TqFileSystemFaults {
    bool qRefuseExchanges = false;   // every exchange is refused as a file system without one refuses it
    bool qFailExchangeBack = false;  // the second exchange with the workbook fails (EIO)
    int exchanges = 0;               // exchanges with the workbook asked for
    ino_t readFailsOnce = 0;         // the next read of the file with this inode fails (EIO)
    bool qReadFailed = false;
};
TqFileSystemFaults gFaults;

// The change a test asks for: at the `at`-th event (from 1) of the armed run, an opening of
// `target` for reading (the change comes before it), a synced temporary file of a replacement, the
// moment just before its exchange or rename (both before it) or an exchange with `target` or a
// rename over it (after it). `left` gets how the change left the file.
struct TqReplacement {
    bool qArmed = false;
    std::string target;
    std::string replacement;
    std::string kept;
    int at = 0;
    TqChange change = TqChange::RenamedOver;
    std::string bytes;
    int events = 0;
    bool qDone = false;
    bool qAfterRename = false;
    struct stat left {};
};

// The events of a save that nothing changes under: its read of the workbook, its temporary file
// synced, the moment just before the exchange, the exchange.
inline constexpr int kAtSynced = 2;
inline constexpr int kAtRenaming = 3;

TqReplacement gReplacement;

template <class TqCall>
TqCall gNext(const char* name) {
    return reinterpret_cast<TqCall>(::dlsym(RTLD_NEXT, name));
}

int gNextRename(const char* from, const char* to) {
    static const auto next = gNext<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

// Writes `bytes` into the file at its start, in place, and puts its modification time back.
bool qRewriteKeepingTime(const std::string& path, const std::string& bytes) {
    struct stat before {};
    const int fd = ::open(path.c_str(), O_WRONLY);
    const bool qWritten = fd >= 0 && ::fstat(fd, &before) == 0 &&
                          ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    const bool qTimed = qWritten && ::futimens(fd, times) == 0;
    if (fd >= 0) ::close(fd);
    return qTimed;
}

bool qTouch(const std::string& path) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return false;
    const timespec times[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec - 60, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

void oEvent(const char* path, bool qRename) {
    TqReplacement& r = gReplacement;
    if (!r.qArmed || r.qDone || ::strcmp(path, r.target.c_str()) != 0 || ++r.events != r.at) return;
    switch (r.change) {
        case TqChange::RenamedOver:
            r.qDone = gNextRename(r.target.c_str(), r.kept.c_str()) == 0 &&
                      gNextRename(r.replacement.c_str(), r.target.c_str()) == 0;
            break;
        case TqChange::RewrittenKeepingTime: r.qDone = qRewriteKeepingTime(r.target, r.bytes); break;
        case TqChange::Touched: r.qDone = qTouch(r.target); break;
        case TqChange::FifoPut:
            r.qDone = gNextRename(r.target.c_str(), r.kept.c_str()) == 0 && ::mkfifo(r.target.c_str(), 0600) == 0;
            break;
    }
    r.qAfterRename = qRename;
    ::lstat(r.target.c_str(), &r.left);
}

// The only replacement that the armed runs make is the workbook's.
void oReplaceStep(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Synced || step == zarncli::TqReplaceStep::Renaming) {
        oEvent(gReplacement.target.c_str(), false);
    }
}

}  // namespace masterdata_replaced_file_test

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if ((flags & O_ACCMODE) == O_RDONLY) masterdata_replaced_file_test::oEvent(path, false);
    static const auto next = masterdata_replaced_file_test::gNext<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    const int result = masterdata_replaced_file_test::gNextRename(from, to);
    if (result == 0) masterdata_replaced_file_test::oEvent(to, true);
    return result;
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept {
    using masterdata_replaced_file_test::gFaults;
    if ((flags & RENAME_EXCHANGE) != 0 && masterdata_replaced_file_test::gReplacement.qArmed &&
        ::strcmp(to, masterdata_replaced_file_test::gReplacement.target.c_str()) == 0) {
        ++gFaults.exchanges;
        if (gFaults.qRefuseExchanges || (gFaults.qFailExchangeBack && gFaults.exchanges == 2)) {
            errno = gFaults.qRefuseExchanges ? EINVAL : EIO;
            return -1;
        }
    }
    using TqRenameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = masterdata_replaced_file_test::gNext<TqRenameat2>("renameat2");
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result == 0) masterdata_replaced_file_test::oEvent(to, true);
    return result;
}

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using masterdata_replaced_file_test::gFaults;
    struct stat st {};
    if (gFaults.readFailsOnce != 0 && !gFaults.qReadFailed && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_ino == gFaults.readFailsOnce) {
        gFaults.qReadFailed = true;
        errno = EIO;
        return -1;
    }
    static const auto next = masterdata_replaced_file_test::gNext<ssize_t (*)(int, void*, size_t)>("read");
    return next(fd, buffer, size);
}

namespace masterdata_replaced_file_test {
namespace {

using nlohmann::json;
using zarntest::TqScratchFolder;

using THandler = zarntest::TqMasterdataHandler;
using zarntest::gMasterdataCall;

json gLoad(const std::filesystem::path& path, zarncli::TqServeMasterdataState& state) {
    return gMasterdataCall(zarncli::gHandleServeMasterdataLoad, {{"path", path.string()}}, state);
}

json gSave(THandler handler, const json& edit, zarncli::TqServeMasterdataState& state) {
    return gMasterdataCall(handler, {{"fingerprint", state.fingerprint}, {"edits", json::array({edit})}}, state);
}

std::string gFingerprint(const std::string& bytes) {
    return zarncli::gSha256HexOf({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

json gMoldWeight(double kilograms) { return {{"rowExcel", 2}, {"weightKg", kilograms}}; }
json gArmLoad(double kilograms) { return {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", kilograms}}; }

// A save of one edit, and where the next load reads what it sent.
struct TqSave {
    const char* name;
    THandler handler;
    json edit;
    const char* member;
    const char* field;
};

const std::vector<TqSave>& gSaves() {
    static const std::vector<TqSave> saves = {
        {"molds", zarncli::gHandleServeSaveMolds, gMoldWeight(37), "molds", "weightKg"},
        {"arms", zarncli::gHandleServeSaveArms, gArmLoad(840), "arms", "maxLoadWeightKg"},
    };
    return saves;
}

// Workbooks that the engine saved already, as every save but the first after another program
// wrote the file: a save stores the sheet it does not edit as it found it, and leaves it unread.
// `original` is the file the tests load; the others differ from it in one sheet only.
class MasterdataReplacedFile : public ::testing::Test {
protected:
    void SetUp() override {
        const json products = {
            {"Seq", "Name", "Size", "Weight"}, {1, "Tank", "120*80*60", 35}, {2, "Tub", "90*90*40", 20}};
        const json equipment = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "MaxLoadWeightKg"},
                                {"M1", 2400, 1200, 800}};
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
            {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}}, path));
        original = gSaved(zarncli::gHandleServeSaveArms, gArmLoad(810));
        otherMolds = gSaved(zarncli::gHandleServeSaveMolds, gMoldWeight(36));
        oPut(original);
        otherArms = gSaved(zarncli::gHandleServeSaveArms, gArmLoad(820));
        zarncli::oSetReplaceStepHookForTests(oReplaceStep);
    }
    void TearDown() override {
        zarncli::oSetReplaceStepHookForTests(nullptr);
        gReplacement = {};
        gFaults = {};
    }

    // The workbook at `path` after one save of `edit` into it.
    std::string gSaved(THandler handler, const json& edit) {
        zarncli::TqServeMasterdataState state;
        EXPECT_TRUE(gLoad(path, state).contains("result"));
        const json saved = gSave(handler, edit, state);
        EXPECT_TRUE(saved.contains("result")) << saved;
        return zarntest::gTestFileBytes(path);
    }

    void oPut(const std::string& bytes) const { zarntest::oWriteTestFile(path, bytes); }

    // The next run of the engine replaces the workbook by `bytes` at its `at`-th event, or
    // changes it so in place.
    void oArm(const std::string& bytes, int at, TqChange change = TqChange::RenamedOver) {
        zarntest::oWriteTestFile(folder.file("replacement.xlsx"), bytes);
        std::filesystem::remove(folder.file("kept.xlsx"));
        gReplacement = {true, path.string(), folder.file("replacement.xlsx").string(),
                        folder.file("kept.xlsx").string(), at, change, bytes};
        replacementStamp = gStamp(folder.file("replacement.xlsx"));
    }
    static zarncli::TqFileStamp gStamp(const std::filesystem::path& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return zarncli::gFileStampOf(st);
    }
    int gTemporaryFiles() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            count += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    bool qDisarm() {
        gReplacement.qArmed = false;
        return gReplacement.qDone;
    }

    // The resident snapshot must be what a load reads from the bytes whose fingerprint it holds,
    // the file now or the one the replacement displaced: whatever a save then answers rests on it.
    void oExpectResidentAsItsFile(const zarncli::TqServeMasterdataState& state) const {
        std::vector<std::string> files = {zarntest::gTestFileBytes(path)};
        if (std::filesystem::exists(folder.file("kept.xlsx")))
            files.push_back(zarntest::gTestFileBytes(folder.file("kept.xlsx")));
        for (const std::string& bytes : files) {
            if (gFingerprint(bytes) != state.fingerprint) continue;
            std::filesystem::create_directories(folder.file("clean"));
            const std::filesystem::path clean = folder.file("clean") / path.filename();
            zarntest::oWriteTestFile(clean, bytes);
            zarncli::TqServeMasterdataState fresh;
            ASSERT_TRUE(gLoad(clean, fresh).contains("result"));
            json expected = json::parse(zarncli::gServeMasterdataSnapshotJson(fresh));
            json resident = json::parse(zarncli::gServeMasterdataSnapshotJson(state));
            expected.erase("generation");
            resident.erase("generation");
            EXPECT_EQ(resident, expected);
            return;
        }
        ADD_FAILURE() << "no file holds the resident fingerprint " << state.fingerprint;
    }

    TqScratchFolder folder{"md-replaced"};
    const std::filesystem::path path = folder.file("md.xlsx");
    std::string original;
    std::string otherMolds;  // another weight of the mold of row 2
    std::string otherArms;   // another maximum load of the arm of row 2
    zarncli::TqFileStamp replacementStamp;  // of the replacing file, as it was written
};

// Whichever read of the file the replacement comes before, the load answers the rows and the
// fingerprint of one file, and a save on that answer saves only over the rows the file holds.
TEST_F(MasterdataReplacedFile, ALoadAnswersTheRowsOfTheBytesItFingerprints) {
    int windows = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        oPut(original);
        oArm(otherMolds, at);
        zarncli::TqServeMasterdataState state;
        const json loaded = gLoad(path, state);
        if (!qDisarm()) break;
        ++windows;
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        EXPECT_EQ(loaded["result"]["fingerprint"], state.fingerprint);
        oExpectResidentAsItsFile(state);
        const json saved = gSave(zarncli::gHandleServeSaveArms, gArmLoad(830), state);
        if (saved.contains("result")) oExpectResidentAsItsFile(state);
    }
    EXPECT_GE(windows, 1);
}

// A save that finds another file than the one it was asked to edit, before its exchange into
// place, is refused fingerprint_mismatch with the file that replaced it untouched and no
// temporary file left: by the fingerprint of the one read that the save patches, or by the bytes
// of what the exchange took out, whichever sheet the replacement differs in: the one the save
// edits, whose other rows it would carry over, or the one it leaves unread, which stands for the
// resident rows only in the file that was read. A replacement after the exchange leaves the engine
// holding the rows and the fingerprint of what it wrote, so that the next save is refused.
TEST_F(MasterdataReplacedFile, ASaveRefusesAnotherFileBeforeItsRenameAndHoldsWhatItWroteAfter) {
    struct TqCase {
        const char* name;
        THandler handler;
        json edit;
        const std::string* replacement;
    };
    const std::vector<TqCase> cases = {
        {"molds, other arms", zarncli::gHandleServeSaveMolds, gMoldWeight(37), &otherArms},
        {"molds, other molds", zarncli::gHandleServeSaveMolds, gMoldWeight(37), &otherMolds},
        {"arms, other molds", zarncli::gHandleServeSaveArms, gArmLoad(840), &otherMolds},
        {"arms, other arms", zarncli::gHandleServeSaveArms, gArmLoad(840), &otherArms},
    };
    for (const TqCase& c : cases) {
        int refusals = 0;
        int afterRename = 0;
        for (int at = 1;; ++at) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            oPut(original);
            zarncli::TqServeMasterdataState state;
            ASSERT_TRUE(gLoad(path, state).contains("result"));
            oArm(*c.replacement, at);
            const json saved = gSave(c.handler, c.edit, state);
            if (!qDisarm()) break;
            if (!gReplacement.qAfterRename) {
                ++refusals;
                const json error = saved.value("error", json::object());
                EXPECT_EQ(error.value("code", ""), "fingerprint_mismatch") << saved;
                EXPECT_EQ(error.value("params", json()), json({{"expectedFingerprint", gFingerprint(original)},
                                                               {"actualFingerprint", gFingerprint(*c.replacement)}}));
                EXPECT_EQ(zarntest::gTestFileBytes(path), *c.replacement);
                EXPECT_TRUE(gStamp(path) == replacementStamp);  // neither renamed over nor written
                EXPECT_EQ(gTemporaryFiles(), 0);
                EXPECT_EQ(state.generation, 1u);
                EXPECT_EQ(state.fingerprint, gFingerprint(original));
                continue;
            }
            ++afterRename;
            ASSERT_TRUE(saved.contains("result")) << saved;
            EXPECT_EQ(saved["result"]["fingerprint"], state.fingerprint);
            EXPECT_EQ(state.fingerprint, gFingerprint(zarntest::gTestFileBytes(folder.file("kept.xlsx"))));
            EXPECT_EQ(zarntest::gTestFileBytes(path), *c.replacement);
            oExpectResidentAsItsFile(state);
            const json again = gSave(c.handler, c.edit, state);
            EXPECT_EQ(again["error"]["code"], "fingerprint_mismatch") << again;
        }
        // The save reads the file once, for its fingerprint, its load and its patch, and has its
        // temporary file synced and then exchanged: a window before the read, and two before the
        // exchange, which sees them both.
        EXPECT_EQ(refusals, 3) << c.name;
        EXPECT_EQ(afterRename, 1) << c.name;
    }
}

// Just before the exchange, a file renamed over the workbook and the same size rewritten in
// place with the modification time put back are both refused fingerprint_mismatch, the other
// program's file left as it was (the same file, bytes and modification time) and no temporary
// file beside it; a touch alone while the temporary file is synced changes no byte, and the save
// goes ahead: the next load reads what was sent.
TEST_F(MasterdataReplacedFile, ASaveReplacesOnlyTheBytesItRead) {
    std::string rewritten = original;
    rewritten[rewritten.size() / 2] = static_cast<char>(rewritten[rewritten.size() / 2] ^ 0x55);
    struct TqCase {
        const char* name;
        TqChange change;
        int at;
        const std::string* bytes;  // what the file holds after the change; null: as it was read
    };
    const TqCase cases[] = {
        {"renamed over", TqChange::RenamedOver, kAtRenaming, &otherMolds},
        {"rewritten in place, its time put back", TqChange::RewrittenKeepingTime, kAtRenaming, &rewritten},
        {"touched", TqChange::Touched, kAtSynced, nullptr},
    };
    for (const TqSave& save : gSaves()) {
        for (const TqCase& c : cases) {
            SCOPED_TRACE(std::string(save.name) + ", " + c.name);
            oPut(original);
            zarncli::TqServeMasterdataState state;
            ASSERT_TRUE(gLoad(path, state).contains("result"));
            oArm(c.bytes != nullptr ? *c.bytes : original, c.at, c.change);
            const json saved = gSave(save.handler, save.edit, state);
            ASSERT_TRUE(qDisarm());
            EXPECT_FALSE(gReplacement.qAfterRename);
            EXPECT_EQ(gTemporaryFiles(), 0);
            if (c.bytes != nullptr) {
                EXPECT_EQ(saved.value("error", json::object()).value("code", ""), "fingerprint_mismatch") << saved;
                EXPECT_EQ(saved["error"]["params"], json({{"expectedFingerprint", gFingerprint(original)},
                                                          {"actualFingerprint", gFingerprint(*c.bytes)}}));
                EXPECT_EQ(zarntest::gTestFileBytes(path), *c.bytes);
                EXPECT_TRUE(gStamp(path) == zarncli::gFileStampOf(gReplacement.left));
                EXPECT_EQ(state.generation, 1u);
                continue;
            }
            ASSERT_TRUE(saved.contains("result")) << saved;
            EXPECT_EQ(saved["result"]["fingerprint"], gFingerprint(zarntest::gTestFileBytes(path)));
            zarncli::TqServeMasterdataState next;
            const json loaded = gLoad(path, next);
            ASSERT_TRUE(loaded.contains("result")) << loaded;
            EXPECT_EQ(loaded["result"][save.member][0][save.field], save.edit[save.field]);
            EXPECT_EQ(next.fingerprint, state.fingerprint);
            oExpectResidentAsItsFile(state);
        }
    }
}

json gErrorAnswer(const std::string& code, const std::string& message, const json& params) {
    return {{"id", 1}, {"error", {{"code", code}, {"message", message}, {"params", params}}}};
}

// Sets the modification time of every file beside the workbook a minute back, so that a sweep of
// leftovers after a later save no longer keeps any of them for being young.
void oAgeFilesBeside(const std::filesystem::path& workbook) {
    for (const auto& entry : std::filesystem::directory_iterator(workbook.parent_path())) {
        if (entry.path() == workbook || !entry.is_regular_file()) continue;
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        const timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec - 60, st.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0);
    }
}

// Another program's file renamed over the workbook just before the exchange, where the exchange
// that would give it its name back fails: the path holds the save, and the other program's file
// is kept beside it, as it was (the same file, bytes and modification time), under a name that
// the answer gives, that keeps the workbook's extension last and that nothing takes: the first
// free one of "md.conflict.xlsx", "md.conflict-2.xlsx" and on, and where all thousand of those
// hold files of the planner's, one that holds the process id. The answer says that the path
// holds this save. No temporary file is left, the snapshot stays (the save is refused), and a
// later save in the folder, when the kept file is no longer young, leaves it as it is.
TEST_F(MasterdataReplacedFile, AnExchangeThatCannotBeUndoneKeepsTheOtherFileAside) {
    const std::string process = folder.file("md.conflict-" + std::to_string(::getpid()) + "-").string();
    for (const TqSave& save : gSaves()) {
        for (const int taken : {0, 1, zarncli::kKeptAsideNames}) {
            SCOPED_TRACE(std::string(save.name) + ", " + std::to_string(taken) + " kept names taken");
            for (const std::string& name : zarntest::gFolderEntryNames(folder.path())) {
                if (name.find(".conflict") != std::string::npos) std::filesystem::remove(folder.file(name));
            }
            for (int n = 1; n <= taken; ++n) {
                zarntest::oWriteTestFile(zarncli::gKeptAsidePath(path.string(), n), "the planner's own file");
            }
            oPut(original);
            zarncli::TqServeMasterdataState state;
            ASSERT_TRUE(gLoad(path, state).contains("result"));
            oArm(otherMolds, kAtRenaming);
            gFaults = {};
            gFaults.qFailExchangeBack = true;
            const json saved = gSave(save.handler, save.edit, state);
            ASSERT_TRUE(qDisarm());
            EXPECT_EQ(gFaults.exchanges, 2);
            const std::string message = saved["error"]["message"];
            const std::string prefix = "Masterdata workbook changed after load: another program put a file at " +
                                       path.string() + " during the save, which could not be put back; that file is kept as ";
            const std::string suffix = ", and " + path.string() + " holds this save";
            ASSERT_TRUE(message.starts_with(prefix) && message.ends_with(suffix)) << message;
            const std::string keptPath = message.substr(prefix.size(), message.size() - prefix.size() - suffix.size());
            if (taken < zarncli::kKeptAsideNames) {
                EXPECT_EQ(keptPath, zarncli::gKeptAsidePath(path.string(), taken + 1));
            } else {
                EXPECT_TRUE(keptPath.starts_with(process)) << keptPath;
            }
            EXPECT_TRUE(keptPath.ends_with(".xlsx")) << keptPath;
            EXPECT_EQ(saved, gErrorAnswer("fingerprint_mismatch", message,
                                          {{"expectedFingerprint", gFingerprint(original)},
                                           {"actualFingerprint", gFingerprint(zarntest::gTestFileBytes(path))}}));
            EXPECT_EQ(zarntest::gTestFileBytes(keptPath), otherMolds);
            EXPECT_TRUE(gStamp(keptPath) == replacementStamp);
            for (int n = 1; n <= taken; ++n) {
                EXPECT_EQ(zarntest::gTestFileBytes(zarncli::gKeptAsidePath(path.string(), n)), "the planner's own file");
            }
            EXPECT_EQ(gTemporaryFiles(), 0);
            EXPECT_EQ(state.generation, 1u);
            EXPECT_EQ(state.fingerprint, gFingerprint(original));
            // The path holds this save: the next load reads what was sent.
            zarncli::TqServeMasterdataState next;
            const json loaded = gLoad(path, next);
            ASSERT_TRUE(loaded.contains("result")) << loaded;
            EXPECT_EQ(loaded["result"][save.member][0][save.field], save.edit[save.field]);
            oAgeFilesBeside(path);
            const json later = gSave(zarncli::gHandleServeSaveMolds, gMoldWeight(38), next);
            ASSERT_TRUE(later.contains("result")) << later;
            EXPECT_EQ(zarntest::gTestFileBytes(keptPath), otherMolds);
            EXPECT_TRUE(gStamp(keptPath).identity == replacementStamp.identity);
        }
    }
}

// A read of the file at the path that fails, just before the exchange takes it out or, where
// the file system cannot exchange, at the last look of the save, tells nothing of its bytes: the
// save is refused as one that could not read the workbook, not as one that found it changed
// (which would answer the fingerprints of one and the same file), and the file stays as it was,
// with no temporary file beside it. The file is touched before that read, so that without
// exchange the stamp no longer tells, and the bytes are all there is.
TEST_F(MasterdataReplacedFile, AReadThatFailsIsAnsweredAsOne) {
    for (const bool qWithoutExchange : {false, true}) {
        for (const TqSave& save : gSaves()) {
            SCOPED_TRACE(std::string(save.name) + (qWithoutExchange ? ", without exchange" : ", by exchange"));
            oPut(original);
            zarncli::TqServeMasterdataState state;
            ASSERT_TRUE(gLoad(path, state).contains("result"));
            oArm(original, kAtSynced, TqChange::Touched);
            gFaults.qRefuseExchanges = qWithoutExchange;
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            gFaults.readFailsOnce = st.st_ino;
            const json saved = gSave(save.handler, save.edit, state);
            ASSERT_TRUE(qDisarm());
            EXPECT_TRUE(gFaults.qReadFailed);
            EXPECT_EQ(saved, gErrorAnswer("file_read_failed", "Could not fingerprint the current masterdata workbook",
                                          {{"operation", save.handler == zarncli::gHandleServeSaveMolds
                                                             ? "masterdata.saveMolds"
                                                             : "masterdata.saveArms"}}));
            EXPECT_EQ(zarntest::gTestFileBytes(path), original);
            EXPECT_EQ(gStamp(path).identity.inode, static_cast<std::uint64_t>(st.st_ino));
            EXPECT_EQ(gTemporaryFiles(), 0);
            EXPECT_EQ(state.generation, 1u);
            gFaults = {};
        }
    }
}

// A FIFO that nobody writes into, put at the path before the save reads the workbook, while its
// temporary file is synced or just before the exchange (or where the file system has none, the
// last look): the save is refused at once as one that could not read the workbook, the FIFO
// stays at the path and no temporary file beside it. The save runs in a child under a deadline,
// so that one waiting on the FIFO fails the test instead of holding it.
TEST_F(MasterdataReplacedFile, AFifoPutAtThePathDuringTheSaveIsRefusedAtOnce) {
    for (const bool qWithoutExchange : {false, true}) {
        for (const int at : {1, kAtSynced, kAtRenaming}) {
            SCOPED_TRACE(std::string(qWithoutExchange ? "without exchange" : "by exchange") + " at " +
                         std::to_string(at));
            std::filesystem::remove(path);
            oPut(original);
            zarncli::TqServeMasterdataState state;
            ASSERT_TRUE(gLoad(path, state).contains("result"));
            oArm(original, at, TqChange::FifoPut);
            gFaults.qRefuseExchanges = qWithoutExchange;
            const std::filesystem::path answer = folder.file("answer.json");
            const pid_t child = zarntest::gStartChild([&] {
                zarntest::oWriteTestFile(answer, gSave(zarncli::gHandleServeSaveMolds, gMoldWeight(37), state).dump());
                return gReplacement.qDone ? 0 : 1;
            });
            const zarntest::TqChildEnd end =
                zarntest::gWaitChildUntil(child, std::chrono::steady_clock::now() + std::chrono::seconds(20));
            qDisarm();
            gFaults = {};
            ASSERT_FALSE(end.qTimedOut);
            EXPECT_EQ(end.exitStatus, 0);
            EXPECT_EQ(json::parse(zarntest::gTestFileBytes(answer)),
                      gErrorAnswer("file_read_failed", "Could not fingerprint the current masterdata workbook",
                                   {{"operation", "masterdata.saveMolds"}}));
            EXPECT_TRUE(std::filesystem::is_fifo(path));
            EXPECT_EQ(gTemporaryFiles(), 0);
        }
    }
}

}  // namespace
}  // namespace masterdata_replaced_file_test
