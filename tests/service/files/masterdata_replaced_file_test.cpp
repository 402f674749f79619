// The masterdata methods while a program that ignores the workbook lock replaces or changes the
// workbook under them, in every window between the engine's reads of the file, just before its
// exchange (or rename) of a saved one into place and after it. This program defines open, rename
// and renameat2 itself, which every call of the engine's code in it reaches first, and counts the
// engine's openings of the workbook for reading, the moments its replacement of the file has the
// temporary file synced and is about to give it the workbook's name, and its exchanges with the
// workbook and renames over it; at the one a test names, the file is replaced by another (renamed
// over it, as an editor saves, the displaced one kept aside), rewritten in place or touched. So
// the file has an executable of its own.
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
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace masterdata_replaced_file_test {

// How the other program changes the workbook.
enum class TqChange {
    RenamedOver,           // the file at `replacement` is renamed over it, which first moves to `kept`
    RewrittenKeepingTime,  // `bytes` (of its size) are written into it in place, its modification time put back
    Touched,               // its modification time is set a minute back
};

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
    using TqRenameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = masterdata_replaced_file_test::gNext<TqRenameat2>("renameat2");
    const int result = next(fromFolder, from, toFolder, to, flags);
    if (result == 0) masterdata_replaced_file_test::oEvent(to, true);
    return result;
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
    struct TqSave {
        const char* name;
        THandler handler;
        json edit;
        const char* member;
        const char* field;
    };
    const TqSave saves[] = {
        {"molds", zarncli::gHandleServeSaveMolds, gMoldWeight(37), "molds", "weightKg"},
        {"arms", zarncli::gHandleServeSaveArms, gArmLoad(840), "arms", "maxLoadWeightKg"},
    };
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
    for (const TqSave& save : saves) {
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

}  // namespace
}  // namespace masterdata_replaced_file_test
