// The masterdata methods while a program that ignores the workbook lock replaces the workbook
// under them, in every window between the engine's reads of the file, just before its rename of
// a saved one into place and after it. This program defines open and rename itself, which every
// call of the engine's code in it reaches first, and counts the engine's openings of the workbook
// for reading, the moments its replacement of the file has the temporary file synced (the last
// step before the rename) and its renames over it; at the one a test names, the file is replaced
// by another (renamed over it, as an editor saves), the displaced one kept aside. So the file has
// an executable of its own.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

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

// The replacement a test asks for: at the `at`-th event (from 1) of the armed run, an opening of
// `target` for reading (the file is replaced before it), a synced temporary file of a replacement
// (before its rename) or a rename over `target` (after it), the file at `replacement` is renamed
// over `target`, which first moves to `kept`.
struct TqReplacement {
    bool qArmed = false;
    std::string target;
    std::string replacement;
    std::string kept;
    int at = 0;
    int events = 0;
    bool qDone = false;
    bool qAfterRename = false;
};

TqReplacement gReplacement;

template <class TqCall>
TqCall gNext(const char* name) {
    return reinterpret_cast<TqCall>(::dlsym(RTLD_NEXT, name));
}

int gNextRename(const char* from, const char* to) {
    static const auto next = gNext<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

void oEvent(const char* path, bool qRename) {
    TqReplacement& r = gReplacement;
    if (!r.qArmed || r.qDone || ::strcmp(path, r.target.c_str()) != 0 || ++r.events != r.at) return;
    r.qDone =
        gNextRename(r.target.c_str(), r.kept.c_str()) == 0 && gNextRename(r.replacement.c_str(), r.target.c_str()) == 0;
    r.qAfterRename = qRename;
}

// The only replacement that the armed runs make is the workbook's.
void oReplaceStep(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Synced) oEvent(gReplacement.target.c_str(), false);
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

    // The next run of the engine replaces the workbook by `bytes` at its `at`-th event.
    void oArm(const std::string& bytes, int at) {
        zarntest::oWriteTestFile(folder.file("replacement.xlsx"), bytes);
        std::filesystem::remove(folder.file("kept.xlsx"));
        gReplacement = {true, path.string(), folder.file("replacement.xlsx").string(),
                        folder.file("kept.xlsx").string(), at};
        replacementStamp = gStamp(folder.file("replacement.xlsx"));
    }
    static zarncli::TqFileStamp gStamp(const std::filesystem::path& file) {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return zarncli::gFileStampOf(st);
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

// A save that finds another file than the one it was asked to edit, before its rename, is
// refused fingerprint_mismatch with the file that replaced it untouched and no temporary file
// left: by the fingerprint of the one read that the save patches, or by the look at the file just
// before the rename, whichever sheet the replacement differs in: the one the save edits, whose
// other rows it would carry over, or the one it leaves unread, which stands for the resident rows
// only in the file that was read. A replacement after the rename leaves the engine holding the
// rows and the fingerprint of what it wrote, so that the next save is refused.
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
    const auto temporaryFiles = [this] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            count += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
        }
        return count;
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
                EXPECT_EQ(temporaryFiles(), 0);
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
        // The save reads the file once, for its fingerprint, its load and its patch, and looks
        // at it once more just before the rename: a window before each.
        EXPECT_EQ(refusals, 2) << c.name;
        EXPECT_EQ(afterRename, 1) << c.name;
    }
}

}  // namespace
}  // namespace masterdata_replaced_file_test
