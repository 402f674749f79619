#include "workbook/layout_picture_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/temporary_leftovers.h"
#include "foundation/utf8.h"
#include "workbook/layout_workbook_writer.h"

namespace {

constexpr std::string_view kPictureFolderPrefix = "zarn-layout-pictures-";
// mkdtemp's random part.
constexpr std::size_t kRandomLength = 6;
// More digits than 2^31 - 1 has cannot be a process id of ours.
constexpr std::size_t kMaxPidDigits = 10;

// The system temporary folder: TMPDIR, else /tmp, with a closing slash. One that is missing is
// not replaced by another; the save then fails for want of its pictures.
std::string gSystemTemporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
    if (folder.back() != '/') folder += '/';
    return folder;
}

// The process id in the name of a picture folder; false for any other name.
bool qPictureFolderPid(std::string_view name, std::uint64_t& pid) {
    if (name.substr(0, kPictureFolderPrefix.size()) != kPictureFolderPrefix) return false;
    std::size_t at = kPictureFolderPrefix.size();
    pid = 0;
    const std::size_t digitsFrom = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - digitsFrom < kMaxPidDigits) {
        pid = pid * 10 + static_cast<std::uint64_t>(name[at] - '0');
        ++at;
    }
    // Only a number that getpid can have given: no leading zero, not beyond a pid_t.
    if (at == digitsFrom || name[digitsFrom] == '0' || pid > static_cast<std::uint64_t>(INT_MAX)) return false;
    if (at >= name.size() || name[at] != '-') return false;
    const std::string_view random = name.substr(at + 1);
    if (random.size() != kRandomLength) return false;
    for (const char c : random) {
        if (!zarncli::qAsciiAlnum(c)) return false;
    }
    return true;
}

// Empties and removes one folder of ours, never following a link on the way: its entries go
// by their names inside the folder that was opened and checked.
void oRemovePictureFolder(int parent, const std::string& name) {
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    struct stat st {};
    DIR* dir = nullptr;
    if (::fstat(folder, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
        const int listing = ::dup(folder);
        dir = listing < 0 ? nullptr : ::fdopendir(listing);
        if (dir == nullptr && listing >= 0) ::close(listing);
    }
    if (dir == nullptr) {
        ::close(folder);
        return;
    }
    std::vector<std::string> entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName != "." && entryName != "..") entries.emplace_back(entryName);
    }
    ::closedir(dir);
    for (const std::string& entry : entries) ::unlinkat(folder, entry.c_str(), 0);
    ::close(folder);
    ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

TqLayoutPictureFolder::TqLayoutPictureFolder(const std::wstring& pictureName) {
    std::string folder = gSystemTemporaryFolder() + std::string(kPictureFolderPrefix) + std::to_string(::getpid()) +
                         "-" + std::string(kRandomLength, 'X');
    qMade_ = ::mkdtemp(folder.data()) != nullptr;  // 0700
    folder_ = folder;
    const std::string tag = "_" + std::to_string(::getpid()) + "_" +
                            std::to_string(gLayoutPictureSerial.fetch_add(1, std::memory_order_relaxed) + 1);
    const std::string stem = gUtf8FromWide(pictureName) + tag;
    plan_ = folder_ + "/" + stem + "_2d.bmp";
    view_ = folder_ + "/" + stem + "_3d.bmp";
}

TqLayoutPictureFolder::~TqLayoutPictureFolder() {
    if (!qMade_) return;
    ::unlink(plan_.c_str());
    ::unlink(view_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(std::u8string(folder_.begin(), folder_.end())), ignored);
}

std::wstring TqLayoutPictureFolder::gPlanPath() const { return gWideFromUtf8(plan_); }

std::wstring TqLayoutPictureFolder::gViewPath() const { return gWideFromUtf8(view_); }

void oRemoveDeadLayoutPictureFolders() {
    const int parent = ::open(gSystemTemporaryFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return;
    const int listing = ::dup(parent);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        ::close(parent);
        return;
    }
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        std::uint64_t pid = 0;
        if (!qPictureFolderPid(entry->d_name, pid) || zarncli::qTemporaryWriterMayRun(pid)) continue;
        struct stat st {};
        if (::fstatat(parent, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            doomed.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : doomed) oRemovePictureFolder(parent, name);
    ::close(parent);
}
