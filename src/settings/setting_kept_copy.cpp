#include "settings/setting_kept_copy.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <span>

#include "foundation/file_replace.h"
#include "foundation/temporary_leftovers.h"
#include "foundation/utf8.h"
#include "settings/setting_scanners.h"

namespace zarncli {

namespace {

constexpr const wchar_t* kCannotKeep =
    L"Could not save setting.json: setting.json could not be read in full and its bytes could not be kept beside it";

std::atomic<std::uint64_t> gKeptCopySerial{0};

// What stands at the settings file's path at the moment of the save.
enum class TqStandingFile { NothingToKeep, Unsound, CannotRead };

TqStandingFile gStandingFile(const std::string& target, std::string& bytes) {
    struct stat listed {};
    if (::lstat(target.c_str(), &listed) != 0) {
        return errno == ENOENT ? TqStandingFile::NothingToKeep : TqStandingFile::CannotRead;
    }
    // The writer replaces nothing but a regular file, and refuses the save for anything else.
    if (!S_ISREG(listed.st_mode)) return TqStandingFile::NothingToKeep;
    if (gReadSettingFileBytes(target, kSettingKeptCopyMaxBytes, bytes) != TqSettingBytesEnd::Read) {
        return TqStandingFile::CannotRead;
    }
    TqSetting reading = gResetSetting();
    return qReadSettingFileText(bytes, reading) ? TqStandingFile::NothingToKeep : TqStandingFile::Unsound;
}

// The copy made, held (with its lock) until the save is done with it.
struct TqKeptCopy {
    std::string path;
    TqFileIdentity identity;
    std::optional<TqTemporaryInFlight> inFlight;
};

// Copies `bytes` under the first name that nothing holds. The copy's temporary files are known
// to a later copy under the same name by beginning as its bytes do: a copy killed halfway then
// holds nothing that the new one does not keep. Nobody reads the copy while the save goes on, and
// the file it keeps is replaced only once the copy is complete and synced, so where the file
// system has neither a rename that never replaces nor hard links the copy is written under its
// own name, created exclusively, as a new book's scaffold is.
bool qKeepCopy(const std::string& target, const std::string& bytes, TqKeptCopy& kept) {
    const TqLeftoverKind kind{".tmp.<pid>.<serial>", nullptr, bytes, false};
    const std::span<const std::uint8_t> content(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (int n = 1; n <= kSettingKeptCopyNames; ++n) {
        const std::string path = gSettingKeptCopyPath(target, n);
        kept.inFlight.reset();
        kept.inFlight.emplace(path);
        switch (
            gCreatePrivateFileContent(path, content, {kind, &gKeptCopySerial}, 0600, kept.identity, *kept.inFlight)) {
            case TqCreateOutcome::Created: kept.path = path; return true;
            case TqCreateOutcome::TargetExists: continue;
            case TqCreateOutcome::CannotCreate:
            case TqCreateOutcome::WriteFailed:
            case TqCreateOutcome::MoveFailed: return false;
        }
    }
    return false;
}

std::string gBareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string gSettingKeptCopyPath(const std::string& target, int n) {
    return target + ".unreadable" + (n <= 1 ? std::string() : "." + std::to_string(n));
}

bool qSaveSettingKeepingUnsound(const TqSetting& setting, std::wstring& message, std::wstring& keptWarning) {
    message.clear();
    keptWarning.clear();
    if (setting.path.empty()) return setting.qSave(message);  // refused there, with nothing touched
    const std::string target = gUtf8FromWide(setting.path);
    std::string bytes;
    TqKeptCopy kept;
    switch (gStandingFile(target, bytes)) {
        case TqStandingFile::NothingToKeep: return setting.qSave(message);
        case TqStandingFile::CannotRead: message = kCannotKeep; return false;
        case TqStandingFile::Unsound:
            if (!qKeepCopy(target, bytes, kept)) {
                message = kCannotKeep;
                return false;
            }
    }
    if (!setting.qSave(message)) {
        // The file is as it was, so the copy of it is of no use, and the folder goes back too.
        qRemoveMadeFile(kept.path, kept.identity);
        return false;
    }
    keptWarning = L"setting.json could not be read in full; its bytes were kept in " +
                  gWideFromUtf8(gBareName(kept.path)) + L" before it was replaced.";
    return true;
}

}  // namespace zarncli
