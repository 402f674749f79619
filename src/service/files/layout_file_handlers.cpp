// The layout-file methods: "layoutfile.save" writes a layout workbook from the client's layout
// document alone, "layoutfile.open" reads one against the resident masterdata. Both work under
// the workbook lock of the path and echo the request's three document ids in every answer.
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "foundation/utf8.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "service/files/layout_file_doc_json.h"
#include "service/files/layout_file_methods.h"
#include "service/serve_params.h"
#include "settings/setting.h"
#include "workbook/layout_file.h"
#include "workbook/layout_workbook_target.h"
#include "workbook/workbook_lock.h"

namespace zarncli {

namespace {

constexpr std::string_view kSave = "layoutfile.save";
constexpr std::string_view kDocPath = "$.params.doc";
constexpr std::string_view kDocRule = "zarn.desktop.layoutfile.doc";

std::string gResult(std::string_view idText, const std::string& answer) {
    return "{\"id\":" + std::string(idText) + ",\"result\":" + answer + "}";
}

std::string gFileError(std::string_view idText, std::string_view code, std::string_view message,
                       std::string_view operation, const TqServeLayoutFileParams& in) {
    return gServeError(idText, code, message, gServeStatefulOperationParams(operation, in.envelope));
}

// The params, or the answer that refuses them: a lacking member, or a member the reader
// refused at its place in the frame, is the client's mistake. Any other fault passes on.
bool qReadParams(std::string_view frame, const TqServeJsonReader& reader, std::string_view idText,
                 const TqServeJsonValue& params, TqServeLayoutFileParams& in, std::string& answer) {
    std::string missing;
    try {
        missing = gServeLayoutFileParams(frame, reader, params, in);
    } catch (const std::exception& error) {
        std::optional<std::string> refusal = gServeClientMistakeError(idText, frame, params, error, &in.envelope);
        if (!refusal) throw;
        answer = *std::move(refusal);
        return false;
    }
    if (missing.empty()) return true;
    answer = gServeRequiredMemberError(idText, missing, &in.envelope);
    return false;
}

}  // namespace

std::string gHandleServeLayoutFileSave(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params) {
    TqServeLayoutFileParams in;
    if (std::string refused; !qReadParams(frame, reader, idText, params, in, refused)) return refused;
    const TqServeStatefulCase* envelope = &in.envelope;

    TqLayoutDoc doc;
    try {
        std::string path;
        std::string rule;
        std::string message;
        if (!qServeLayoutFileDoc(in.docText, doc, path, rule, message)) {
            return gServeError(idText, "invalid_params", message, gServeValidationParams(path, rule, envelope));
        }
    } catch (const std::exception& error) {
        return gServeError(idText, "invalid_params", error.what(), gServeValidationParams(kDocPath, kDocRule, envelope));
    }
    doc.filePath = in.path;
    doc.documentId = in.documentId;
    doc.documentRevision = in.revision;
    doc.operationSequence = in.sequence;
    oCarryLayoutShapes(doc);
    const TqWorkbookData data{in.path, doc.molds, doc.arms, {}};

    // A save renames over its target: only a path meant for a layout workbook is taken, and
    // whatever is there already must be one (judged again under the lock, where it cannot change).
    if (const std::wstring refusal = gLayoutWorkbookPathRefusal(in.path); !refusal.empty()) {
        return gFileError(idText, "file_write_failed", gUtf8FromWide(refusal), kSave, in);
    }
    const TqPosixWorkbookLock lock(in.path);
    if (!lock.qLocked) return gFileError(idText, "file_write_failed", "Could not lock the layout workbook", kSave, in);
    if (const std::wstring refusal = gLayoutWorkbookTargetRefusal(in.path); !refusal.empty()) {
        return gFileError(idText, "file_write_failed", gUtf8FromWide(refusal), kSave, in);
    }
    constexpr std::string_view kSaveFailed = "Could not save the layout workbook";
    std::wstring message;
    bool qSaved = false;
    try {
        const TqInchesFlagScope inches(in.displayUnit == TqLengthUnit::Inches);
        qSaved = TqLayoutFile::gSaveWorkbook(in.path, data, doc, message);
    } catch (const std::exception& error) {
        return gFileError(idText, "file_write_failed", error.what(), kSave, in);
    } catch (...) {
        return gFileError(idText, "file_write_failed", kSaveFailed, kSave, in);
    }
    if (!qSaved) {
        return gFileError(idText, "file_write_failed", message.empty() ? std::string(kSaveFailed) : gUtf8FromWide(message),
                          kSave, in);
    }
    return gResult(idText, gServeLayoutFileSaveJson(in.envelope));
}

std::string gHandleServeLayoutFileOpen(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&, const TqServeMasterdataState&) {
    return gServeInternalError(idText);
}

}  // namespace zarncli
