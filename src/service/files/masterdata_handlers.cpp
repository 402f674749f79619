// The masterdata methods: "masterdata.load" reads the workbook, decides for every mold whether
// its library asset may stand for it, fingerprints the file and keeps the snapshot resident;
// "masterdata.saveMolds" and "masterdata.saveArms" apply a client's edits to a copy of that
// snapshot and write only the edited cells back, under the workbook lock and only while the
// file is still the one the client and the engine both read. The resident state changes only
// when a request succeeds as a whole.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "foundation/file_replace.h"
#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "geometry/geometry_library.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "service/files/masterdata_answers.h"
#include "service/files/masterdata_edit_apply.h"
#include "service/files/masterdata_edit_columns.h"
#include "service/files/masterdata_edits.h"
#include "service/files/masterdata_load_refusal.h"
#include "service/files/masterdata_read_back.h"
#include "service/files/mold_geometry_checks.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/workbook_lock.h"
#include "workbook/xlsx/xlsx_part_store.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace zarncli {

namespace {

constexpr std::string_view kLoad = "masterdata.load";
constexpr std::string_view kSaveMolds = "masterdata.saveMolds";
constexpr std::string_view kSaveArms = "masterdata.saveArms";
constexpr std::string_view kLockFailed = "Could not lock the masterdata workbook";

std::string gOperationError(std::string_view idText, std::string_view code, std::string_view message,
                            std::string_view operation) {
    return gServeError(idText, code, message, gServeOperationParams(operation));
}

// A save whose params are a client's mistake (a member lacking, or of the wrong JSON kind), or
// that comes before any load, is answered before its edits are looked at. `read` reads the params
// and names a member they lack.
bool qRefusedBeforeEdits(std::string_view idText, std::string_view frame, const TqServeJsonValue& params,
                         const std::function<void(TqServeMissingMember&)>& read,
                         const TqServeMasterdataState& masterdata, std::string& answer) {
    answer = gServeParamsRefusal(idText, frame, params, nullptr, [&] {
        TqServeMissingMember missing;
        read(missing);
        if (missing.key.empty()) return std::string();
        return gServeError(idText, "invalid_params", missing.key + " is required",
                           gServeValidationParams(missing.path, "required"));
    });
    if (answer.empty() && !masterdata.qLoaded) {
        answer = gServeError(idText, "masterdata_not_loaded", "Masterdata must be loaded before saving", "{}");
    }
    return !answer.empty();
}

std::string gMasterdataResult(std::string_view idText, const std::string& result) {
    std::string out;
    out.reserve(idText.size() + result.size() + 16);
    out += "{\"id\":";
    out += idText;
    out += ",\"result\":";
    out += result;
    out += '}';
    return out;
}

// The SHA-256 of the workbook file as 64 lower-case hex digits, the form the client quotes.
bool qWorkbookFingerprint(const std::wstring& path, std::string& fingerprint) {
    constexpr std::string_view kPrefix = "sha256:";
    std::string digest;
    std::string message;
    if (!qSha256File(path, digest, message)) return false;
    fingerprint = digest.starts_with(kPrefix) ? digest.substr(kPrefix.size()) : digest;
    return true;
}

// The refusal of a save whose exchange put the saved package in the place of another file that a
// program ignoring the lock had put at the path since the read, and could not give that file the
// name back: nothing is lost, but the client's rows are no longer what the path holds. The answer
// says so and names where that program's file went, and fingerprints what the path holds, the
// package just written (whose fingerprint the review took), so that a client that reloads finds
// it; the snapshot stays, as after every refusal. Where even the package lost the name (a third
// program), the path is fingerprinted as it stands.
std::string gKeptAsideAnswer(std::string_view idText, const std::wstring& workbookPath, const TqKeptAside& kept,
                             const std::string& expected, const std::string& written) {
    const std::string path = gUtf8FromWide(workbookPath);
    std::string message = "Masterdata workbook changed after load: another program put a file at " + path +
                          " during the save, which could not be put back; ";
    if (kept.path.empty()) {
        message += "that file could not be kept";
    } else {
        // The name beside the workbook begins with its path as the client spelled it.
        message += kept.qOwnName
                       ? "that file is kept as " + kept.path
                       : "that file is left as " + kept.path + ", which a later save in that folder may remove";
    }
    std::string actual = written;
    if (kept.qWrittenInPlace) {
        message += ", and " + path + " holds this save";
    } else {
        message += ", and " + path + " does not hold this save either";
        if (!qWorkbookFingerprint(workbookPath, actual)) actual.clear();
    }
    return gServeError(
        idText, "fingerprint_mismatch", message,
        "{\"expectedFingerprint\":\"" + gJsonEscape(expected) + "\",\"actualFingerprint\":\"" + actual + "\"}");
}

// A path names a workbook only as a regular file (links followed); a zero unit in it would
// cut the name short for the system calls and name another file.
bool qWorkbookFile(const std::wstring& path) {
    if (path.find(L'\0') != std::wstring::npos) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(gUtf8FromWide(path), error));
}

// Keeps, for every mold that names an asset, the library's asset only when it passes the
// provenance and size checks. False with the error answer for a mold whose identity fields
// break the source-kind rules.
bool qAttachLibraryAssets(TqWorkbookData& data, std::string_view idText, std::string& answer) {
    std::string checkPath;
    std::string message;
    for (std::size_t i = 0; i < data.molds.size(); ++i) {
        TqMold& mold = data.molds[i];
        const std::string base = "$.molds[" + std::to_string(i) + "]";
        if (!qValidateMoldGeometrySourceState(mold, base, checkPath, message)) {
            answer = gServeError(idText, "file_read_failed", message,
                                 gServeValidationParams(checkPath, "geometrySourceState"));
            return false;
        }
        mold.geometryAsset.reset();
        if (mold.geometryAssetId.empty()) continue;
        try {
            mold.geometryAsset = gGeometryLibraryAsset(mold.geometryAssetId);
        } catch (const std::exception&) {
            continue;  // an archive that does not load only marks its molds
        }
        if (!qValidateGeneratedShapeBinding(mold, base, checkPath, message) ||
            !qValidateMoldGeometryEnvelope(mold, base, checkPath, message)) {
            mold.geometryAsset.reset();
        }
    }
    return true;
}

// The notes of an arm write-back (two arm types of one row with different loads), one a line,
// stay with the snapshot as warnings. A note already held is not added again, so that saving
// the same rows over and over does not grow the resident snapshot.
void oKeepWriteBackNotes(std::vector<std::wstring>& warnings, const std::wstring& notes) {
    if (notes.empty()) return;
    // A save of many rows has as many notes, against as many warnings: each is looked up, not
    // compared with all of them.
    std::unordered_set<std::wstring> held(warnings.begin(), warnings.end());
    std::size_t start = 0;
    while (start < notes.size()) {
        std::size_t end = notes.find(L'\n', start);
        if (end == std::wstring::npos) end = notes.size();
        std::wstring line = notes.substr(start, end - start);
        if (!line.empty() && held.insert(line).second) warnings.push_back(std::move(line));
        start = end + 1;
    }
}

// How one kind of save writes its rows back and reads them again: `writeBack` writes the copy
// into the package of the read in `source` and lets the review see what the next load reads
// from it before it replaces the file (or tells of a formula it would not keep); `judge`
// compares that with what the save expects of the copy (false with the refusal's path and
// message); `adopt` puts the read records into the copy that is committed; `memberAt` names the
// edit member that a written cell is for.
struct TqWriteBackSteps {
    std::function<bool(TqWorkbookData& copy, TqWriteBackSource& source, const TqWriteBackReview& review,
                       std::optional<TqWriteBackFormulaFault>& formulaFault)>
        writeBack;
    std::function<bool(const TqWorkbookData& copy, const TqWriteBackReadBack& readBack, std::string& path,
                       std::string& message)>
        judge;
    std::function<void(TqWorkbookData& copy, TqWorkbookData&& readBack)> adopt;
    std::function<std::string(const TqWriteBackFormulaFault& fault)> memberAt;
};

// The refusal of a save that would not keep a formula: at the member whose cell holds it when
// the save writes that cell (rule "sharedFormula"), else at the edits, as a package that the
// next load would read otherwise (rule "readBack").
std::string gFormulaFaultAnswer(std::string_view idText, const TqWriteBackFormulaFault& fault,
                                const std::string& member) {
    const std::string cell = "cell " + tqxlsx::gCellRef(fault.row, fault.column) + " of the sheet " +
                             gServeJsonString(fault.sheetName);
    if (fault.qWritten) {
        const std::string name = member.empty() ? std::string("edits") : member;
        return gServeError(idText, "invalid_params",
                           name + " cannot be saved: the save writes " + cell + " for it, which " + fault.why,
                           gServeValidationParams("$.params." + name, "sharedFormula"));
    }
    if (!fault.why.empty()) {
        return gServeError(idText, "invalid_params",
                           "edits cannot be saved so that the workbook reads them back: " + fault.why +
                               " (sheet " + gServeJsonString(fault.sheetName) + ")",
                           gServeValidationParams("$.params.edits", "readBack"));
    }
    const auto formula = [](const std::string& text) { return text.empty() ? std::string("no formula") : text; };
    return gServeError(idText, "invalid_params",
                       "edits cannot be saved so that the workbook reads them back: the next load would read " +
                           cell + " with " + formula(fault.after) + ", not " + formula(fault.before),
                       gServeValidationParams("$.params.edits", "readBack"));
}

// The common end of both saves: under the workbook lock, the file must still be the one that
// both the client and the resident snapshot describe (rows are addressed by resident row, so a
// changed file would take edits into the wrong rows); then the write-back, which saves only what
// the next load reads as the save expects, the new fingerprint and the commit of the records as
// read. The answer names the members the save took otherwise than sent; they describe this
// request alone, so the snapshot does not keep them.
std::string gWriteBackAndCommit(std::string_view idText, TqServeMasterdataState& state, TqWorkbookData copy,
                                const std::string& clientFingerprint, std::string_view operation,
                                std::string_view writeFailed, const std::vector<std::wstring>& editWarnings,
                                const TqWriteBackSteps& steps) {
    const auto unreadable = [&] {
        return gOperationError(idText, "file_read_failed", "Could not fingerprint the current masterdata workbook",
                               operation);
    };
    // A workbook gone from its path (or anything else there now) cannot be fingerprinted, and
    // takes no lock, which would leave a lock file behind for a path that is no workbook.
    if (!qWorkbookFile(copy.workbookPath)) return unreadable();
    const TqPosixWorkbookLock lock(copy.workbookPath);
    if (!lock.qLocked) return gOperationError(idText, "file_write_failed", kLockFailed, operation);
    // The fingerprint is that of the very bytes that the write-back loads and patches, read once,
    // so that a program ignoring the lock cannot put another file under the check and the patch;
    // the save replaces only a file that holds them. A file that does not read as a package is
    // fingerprinted as it stands, for the answer alone.
    tqxlsx::XlsxPackageFile file;
    std::wstring readError;
    const bool qRead = tqxlsx::qReadXlsxPackageFile(copy.workbookPath, file, readError);
    std::string current;
    if (qRead) {
        current = gSha256HexOf(file.bytes);
    } else if (!qWorkbookFingerprint(copy.workbookPath, current)) {
        return unreadable();
    }
    const std::string& resident = state.fingerprint;
    const auto changed = [&](const std::string& expected, const std::string& actual) {
        return gServeError(idText, "fingerprint_mismatch", "Masterdata workbook changed after load",
                           "{\"expectedFingerprint\":\"" + gJsonEscape(expected) + "\",\"actualFingerprint\":\"" +
                               actual + "\"}");
    };
    for (const std::string* expected : {&clientFingerprint, &resident}) {
        if (current != *expected) return changed(*expected, current);
    }
    // The bytes are those the client and the snapshot describe, but they were not read whole as a
    // package: the write-back could not read them either.
    if (!qRead) return gOperationError(idText, "file_write_failed", writeFailed, operation);
    std::optional<TqWorkbookData> readBack;
    std::string written;
    std::string refusal;
    const TqWriteBackReview review = [&](TqWriteBackReadBack&& read) {
        std::string path;
        std::string message;
        if (!steps.judge(copy, read, path, message)) {
            refusal = gServeError(idText, "invalid_params", message, gServeValidationParams(path, "readBack"));
            return false;
        }
        readBack = std::move(read.records);
        written = std::move(read.packageFingerprint);
        return true;
    };
    std::optional<TqWriteBackFormulaFault> formulaFault;
    TqWriteBackSource source{&file, {}};
    if (!steps.writeBack(copy, source, review, formulaFault)) {
        const tqxlsx::XlsxTargetFound& found = source.found;
        if (found.qKeptAside)
            return gKeptAsideAnswer(idText, copy.workbookPath, found.keptAside, clientFingerprint, written);
        // What stands at the path could not be read to tell whether it is the file read: that is
        // the answer, not a change that may not have happened.
        if (found.qUnreadable) return unreadable();
        // Another file came to the path after the read, and stays: the answer fingerprints it
        // (a read of its own, taken only here).
        if (found.qChanged) {
            std::string now;
            return qWorkbookFingerprint(copy.workbookPath, now) ? changed(current, now) : unreadable();
        }
        if (formulaFault) return gFormulaFaultAnswer(idText, *formulaFault, steps.memberAt(*formulaFault));
        return refusal.empty() ? gOperationError(idText, "file_write_failed", writeFailed, operation) : refusal;
    }
    // The fingerprint is that of the bytes the write-back put in place, not of whatever the file
    // holds after: a program ignoring the lock may have replaced it since, and the next save then
    // finds another file. A write-back that had nothing to write left the file fingerprinted above.
    if (!readBack) {
        written = current;
    } else if (written.empty()) {
        return gOperationError(idText, "file_read_failed", "Could not fingerprint the saved masterdata workbook",
                               operation);
    }
    if (readBack) steps.adopt(copy, std::move(*readBack));
    state.data = std::move(copy);
    ++state.generation;
    state.fingerprint = std::move(written);
    return gMasterdataResult(idText, gServeMasterdataSaveJson(state, editWarnings));
}

}  // namespace

std::string gHandleServeMasterdataLoad(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       TqServeMasterdataState& masterdata) {
    std::string pathText;
    if (std::string refused = gServeTextParamRefusal(idText, frame, reader, params, "path", pathText);
        !refused.empty()) {
        return refused;
    }
    const std::wstring path = gWideFromUtf8(pathText);

    // Only a workbook takes the lock, which leaves its lock file in the temporary folder: a path
    // that names nothing (or no regular file) is answered before, and again under the lock,
    // where the file may have gone meanwhile.
    const auto notFound = [&] {
        return gOperationError(idText, "file_not_found", "Masterdata workbook was not found", kLoad);
    };
    if (!qWorkbookFile(path)) return notFound();
    const TqPosixWorkbookLock lock(path);
    if (!lock.qLocked) return gOperationError(idText, "file_read_failed", kLockFailed, kLoad);
    if (!qWorkbookFile(path)) return notFound();
    // The rows and the fingerprint come from one read of the file: a program that ignores the
    // lock and replaces the file cannot leave the engine holding one file's rows under another's
    // fingerprint, on which the next save would answer saved.
    std::string fingerprint;
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path, &fingerprint);
    if (data.molds.empty() || data.arms.empty()) {
        return gOperationError(idText, "file_read_failed", gMasterdataNoRowsMessage(data), kLoad);
    }
    std::string refused;
    if (!qAttachLibraryAssets(data, idText, refused)) return refused;
    if (fingerprint.empty()) {
        return gOperationError(idText, "file_read_failed", "Could not fingerprint the loaded masterdata workbook", kLoad);
    }
    masterdata.data = std::move(data);
    ++masterdata.generation;
    masterdata.fingerprint = std::move(fingerprint);
    masterdata.qLoaded = true;
    return gMasterdataResult(idText, gServeMasterdataSnapshotJson(masterdata));
}

std::string gHandleServeSaveMolds(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                  const TqServeJsonValue& params, TqServeMasterdataState& masterdata) {
    std::string fingerprint;
    std::vector<TqServeMoldEdit> edits;
    const auto read = [&](TqServeMissingMember& missing) {
        oServeSaveMoldsParams(frame, reader, params, fingerprint, edits, missing);
    };
    if (std::string refused; qRefusedBeforeEdits(idText, frame, params, read, masterdata, refused)) return refused;
    TqWorkbookData copy = masterdata.data;
    std::string path;
    std::vector<std::wstring> editWarnings;
    if (!qApplyServeMoldEdits(copy, edits, path, &editWarnings)) {
        return gServeError(idText, "invalid_state", "Mold edit row does not exist in the resident snapshot",
                           gServeValidationParams(path, "residentRow"));
    }
    std::string message;
    if (!qValidateServeMoldGeometryEdits(copy, edits, path, message)) {
        return gServeError(idText, "invalid_params", message, gServeValidationParams(path, "geometryAssetIdentity"));
    }
    if (!qServeMoldSizesComplete(copy, edits, path, message)) {
        return gServeError(idText, "invalid_params", message, gServeValidationParams(path, "required"));
    }
    if (!qServeMoldEditColumnsOwn(masterdata.data, copy, edits, path, message)) {
        return gServeError(idText, "invalid_params", message, gServeValidationParams(path, "sharedColumn"));
    }
    const std::vector<TqMoldRowEdit> rows = gServeMoldRowEdits(masterdata.data, copy, edits);
    const auto writeBack = [&rows](TqWorkbookData& data, TqWriteBackSource& source, const TqWriteBackReview& review,
                                   std::optional<TqWriteBackFormulaFault>& formulaFault) {
        std::wstring note;
        return TqDataLoader::qSaveMoldSpecs(data, note, rows, review, &formulaFault, &source);
    };
    // The copy holds every mold as the save expects the next load to read it.
    const auto judge = [&](const TqWorkbookData& expected, const TqWriteBackReadBack& read, std::string& at,
                           std::string& why) { return qServeMoldsReadBack(expected, read, edits, at, why); };
    const auto memberAt = [&edits](const TqWriteBackFormulaFault& fault) {
        return gServeMoldEditMemberAt(edits, fault.moldColumns, fault.row, fault.column);
    };
    return gWriteBackAndCommit(idText, masterdata, std::move(copy), fingerprint, kSaveMolds,
                               "Could not save mold masterdata", editWarnings,
                               {writeBack, judge, oAdoptReadBackMolds, memberAt});
}

std::string gHandleServeSaveArms(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                 const TqServeJsonValue& params, TqServeMasterdataState& masterdata) {
    std::string fingerprint;
    std::vector<TqServeArmEdit> edits;
    const auto read = [&](TqServeMissingMember& missing) {
        oServeSaveArmsParams(frame, reader, params, fingerprint, edits, missing);
    };
    if (std::string refused; qRefusedBeforeEdits(idText, frame, params, read, masterdata, refused)) return refused;
    TqWorkbookData copy = masterdata.data;
    std::string path;
    std::vector<std::wstring> editWarnings;
    if (!qApplyServeArmEdits(copy, edits, path, &editWarnings)) {
        return gServeError(idText, "invalid_state", "Arm edit row and variant do not exist in the resident snapshot",
                           gServeValidationParams(path, "residentRowVariant"));
    }
    std::string message;
    if (!qServeArmEditColumnsOwn(masterdata.data, copy, edits, path, message)) {
        return gServeError(idText, "invalid_params", message, gServeValidationParams(path, "sharedColumn"));
    }
    // The molds are expected as the copy holds them, the arms as the next load reads them.
    const std::vector<TqArmSpec> expected = gServeArmsAsRead(copy, edits, editWarnings);
    const std::vector<TqArmRowEdit> rows = gServeArmRowEdits(edits);
    const auto writeBack = [&rows](TqWorkbookData& data, TqWriteBackSource& source, const TqWriteBackReview& review,
                                   std::optional<TqWriteBackFormulaFault>& formulaFault) {
        std::wstring note;
        if (!TqDataLoader::qSaveArmSpecs(data, note, rows, review, &formulaFault, &source)) return false;
        oKeepWriteBackNotes(data.warnings, note);
        return true;
    };
    const auto judge = [&](const TqWorkbookData& written, const TqWriteBackReadBack& read, std::string& at,
                           std::string& why) { return qServeArmsReadBack(written, expected, read, edits, at, why); };
    const auto memberAt = [&edits](const TqWriteBackFormulaFault& fault) {
        return gServeArmEditMemberAt(edits, fault.armColumns, fault.row, fault.column);
    };
    return gWriteBackAndCommit(idText, masterdata, std::move(copy), fingerprint, kSaveArms,
                               "Could not save arm masterdata", editWarnings,
                               {writeBack, judge, oAdoptReadBackArms, memberAt});
}

}  // namespace zarncli
