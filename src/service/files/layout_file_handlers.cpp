// The layout-file methods: "layoutfile.save" writes a layout workbook from the client's layout
// document alone, "layoutfile.open" reads one against the resident masterdata. Both work under
// the workbook lock of the path and echo the request's three document ids in every answer.
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/utf8.h"
#include "geometry/geometry_library.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "service/files/layout_file_doc_checks.h"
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
constexpr std::string_view kOpen = "layoutfile.open";
constexpr std::string_view kDocRule = "zarn.desktop.layoutfile.doc";

std::string gResult(std::string_view idText, const std::string& answer) {
    return "{\"id\":" + std::string(idText) + ",\"result\":" + answer + "}";
}

std::string gFileError(std::string_view idText, std::string_view code, std::string_view message,
                       std::string_view operation, const TqServeLayoutFileParams& in) {
    return gServeError(idText, code, message, gServeStatefulOperationParams(operation, in.envelope));
}

// Runs one call of the workbook writer or loader: empty when it succeeded, else the error
// answer with the exception's text, the call's message, or `fallback` when neither says more.
std::string gWorkbookCallError(std::string_view idText, std::string_view code, std::string_view fallback,
                               std::string_view operation, const TqServeLayoutFileParams& in,
                               const std::function<bool(std::wstring&)>& call) {
    std::wstring message;
    try {
        if (call(message)) return {};
    } catch (const std::exception& error) {
        return gFileError(idText, code, error.what(), operation, in);
    } catch (...) {
        return gFileError(idText, code, fallback, operation, in);
    }
    return gFileError(idText, code, message.empty() ? std::string(fallback) : gUtf8FromWide(message), operation, in);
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

// Whether something stands at the path (a link not followed) that is not a regular file.
bool qSomethingElseAt(const std::wstring& path) {
    const std::string utf8 = gUtf8FromWide(path);
    std::error_code error;
    const auto type = std::filesystem::symlink_status(std::filesystem::path(std::u8string(utf8.begin(), utf8.end())),
                                                      error)
                          .type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none &&
           type != std::filesystem::file_type::regular;
}

// The answer of an open to a path that names no regular file (links followed), empty for one
// that does.
std::string gOpenPathRefusal(std::string_view idText, const TqServeLayoutFileParams& in) {
    // A zero unit would cut the name short for the system calls and name another file.
    if (in.path.find(L'\0') != std::wstring::npos) {
        return gFileError(idText, "file_read_failed", "Layout workbook path is not a readable file", kOpen, in);
    }
    const std::string utf8 = gUtf8FromWide(in.path);
    const std::filesystem::path file(std::u8string(utf8.begin(), utf8.end()));
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::none && error) {
        return gFileError(idText, "file_read_failed", "Could not inspect the layout workbook path", kOpen, in);
    }
    if (status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::none) {
        return gFileError(idText, "file_not_found", "Layout workbook was not found", kOpen, in);
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return gFileError(idText, "file_read_failed", "Layout workbook path is not a readable file", kOpen, in);
    }
    return {};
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
        return gServeError(idText, "invalid_params", error.what(), gServeValidationParams(kLayoutFileDocPath, kDocRule, envelope));
    }
    // What the workbook could not give back is refused before any file is touched: the reading
    // above refused every value it could not keep as sent, and here what the document holds.
    if (std::string path, rule, message; !qServeLayoutFileDocSavable(doc, path, rule, message)) {
        return gServeError(idText, "invalid_params", message, gServeValidationParams(path, rule, envelope));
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
    // Something there that is no regular file is refused without the lock, which would leave a
    // lock file behind for a path that is no workbook; a new workbook takes it, as its save makes
    // the file.
    if (qSomethingElseAt(in.path)) {
        return gFileError(idText, "file_write_failed", gUtf8FromWide(gLayoutWorkbookTargetRefusal(in.path)), kSave, in);
    }
    const TqPosixWorkbookLock lock(in.path);
    if (!lock.qLocked) return gFileError(idText, "file_write_failed", "Could not lock the layout workbook", kSave, in);
    if (const std::wstring refusal = gLayoutWorkbookTargetRefusal(in.path); !refusal.empty()) {
        return gFileError(idText, "file_write_failed", gUtf8FromWide(refusal), kSave, in);
    }
    const std::string failed = gWorkbookCallError(
        idText, "file_write_failed", "Could not save the layout workbook", kSave, in, [&](std::wstring& message) {
            const TqInchesFlagScope inches(in.displayUnit == TqLengthUnit::Inches);
            return TqLayoutFile::gSaveWorkbook(in.path, data, doc, message);
        });
    if (!failed.empty()) return failed;
    return gResult(idText, gServeLayoutFileSaveJson(in.envelope));
}

std::string gHandleServeLayoutFileOpen(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       const TqServeMasterdataState& masterdata) {
    TqServeLayoutFileParams in;
    if (std::string refused; !qReadParams(frame, reader, idText, params, in, refused)) return refused;
    // Only a regular file takes the lock, which leaves its lock file in the temporary folder: the
    // path is judged before, and again under the lock, where it may have changed meanwhile.
    if (std::string refused = gOpenPathRefusal(idText, in); !refused.empty()) return refused;
    const TqPosixWorkbookLock lock(in.path);
    if (!lock.qLocked) return gFileError(idText, "file_read_failed", "Could not lock the layout workbook", kOpen, in);
    if (std::string refused = gOpenPathRefusal(idText, in); !refused.empty()) return refused;
    const TqWorkbookData empty;
    const TqWorkbookData& snapshot = masterdata.qLoaded ? masterdata.data : empty;
    TqLayoutDoc doc;
    const std::string failed = gWorkbookCallError(
        idText, "file_read_failed", "Could not read the layout workbook", kOpen, in, [&](std::wstring& message) {
            return TqLayoutFile::gLoadWorkbook(in.path, snapshot, doc, message,
                                               [](const std::string& assetId, const std::vector<std::uint8_t>* bytes) {
                                                   return gLayoutFileAsset(assetId, bytes);
                                               });
        });
    if (!failed.empty()) return failed;
    return gResult(idText, gServeLayoutFileOpenJson(in.envelope, doc, in.displayUnit));
}

}  // namespace zarncli
