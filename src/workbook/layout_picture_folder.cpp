#include "workbook/layout_picture_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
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
// How the two pictures follow the picture name.
constexpr std::string_view kPlanPicturePattern = "_<pid>_<serial>_2d.bmp";
constexpr std::string_view kViewPicturePattern = "_<pid>_<serial>_3d.bmp";
// What every BMP file begins with.
constexpr std::string_view kBmpStart = "BM";
// Folders made in a row when sweeps of other engines keep taking them before they are locked.
constexpr int kMakeAttempts = 3;

struct TqPictureFolderFd {
    int fd = -1;
    ~TqPictureFolderFd() {
        if (fd >= 0) ::close(fd);
    }
};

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

// Whether `name` is one of the two pictures that a save of the process `pid` draws in its folder
// ("<picture name>_<pid>_<serial>_2d.bmp" and "_3d.bmp"), a regular file of ours that holds the
// beginning of a BMP file (nothing at all when the save was killed right after creating it).
bool qPictureOfFolder(int folder, const std::string& name, std::uint64_t pid) {
    for (const std::string_view pattern : {kPlanPicturePattern, kViewPicturePattern}) {
        std::uint64_t named = 0;
        if (zarncli::qTemporaryNameOf(name, pattern, named) && named == pid) {
            return zarncli::qOwnFileBeginsAs(folder, name, kBmpStart, false);
        }
    }
    return false;
}

// Takes the lock of an open folder for a sweep, without waiting: true only when it is held, and
// then no live save holds it, whatever process id its name carries. A folder whose lock cannot
// be taken at all (NFS refuses locks on folders) may be a live save's on another host, which
// its process id cannot tell, so it is kept as a held one is.
bool qLockPictureFolderForSweep(int folder) {
    int locked = 0;
    do {
        locked = ::flock(folder, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// Empties and removes one folder that a killed save of ours left, never following a link on
// the way: its entries go by their names inside the folder that was opened and checked, and
// only when every one of them is a picture of the process its name carries and neither it nor
// any of them is young. The folder's lock is held meanwhile, so a live save anywhere, which
// holds it from an instant after it made the folder, keeps its folder.
void oRemovePictureFolder(int parent, const std::string& name, std::uint64_t pid) {
    TqPictureFolderFd folder;
    folder.fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.fd < 0) return;
    struct stat st {};
    if (::fstat(folder.fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        !qLockPictureFolderForSweep(folder.fd) || zarncli::qTemporaryYoung(st)) {
        return;
    }
    const int listing = ::dup(folder.fd);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return;
    }
    std::vector<std::string> entries;
    bool qPicturesOnly = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        struct stat entrySt {};
        qPicturesOnly = qPicturesOnly && qPictureOfFolder(folder.fd, entryName, pid) &&
                        ::fstatat(folder.fd, entryName.c_str(), &entrySt, AT_SYMLINK_NOFOLLOW) == 0 &&
                        !zarncli::qTemporaryYoung(entrySt);
        entries.push_back(entryName);
    }
    ::closedir(dir);
    if (!qPicturesOnly) return;
    for (const std::string& entry : entries) ::unlinkat(folder.fd, entry.c_str(), 0);
    struct stat now {};
    if (::fstatat(parent, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino) {
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
    }
}

// Makes the folder at `pattern` (mkdtemp's) and takes its lock (gTakeTemporaryLock: where the
// file system has no locks on folders, the folder goes on without one). A sweep keeps the
// folder while it is young, but should one have removed it before its lock was taken (a clock
// far off), the folder counts as made only when it still has the name; otherwise another one
// is made. So is one whose lock something else kept past the wait: once that let go, the
// folder would be unlocked while in use.
int giMakeLockedPictureFolder(std::string& path, const std::string& pattern) {
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        path = pattern;
        if (::mkdtemp(path.data()) == nullptr) return -1;  // 0700
        TqPictureFolderFd folder;
        folder.fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat held {};
        struct stat named {};
        const bool qLockable =
            folder.fd >= 0 && zarncli::gTakeTemporaryLock(folder.fd) != zarncli::TqTemporaryLock::Busy;
        const bool qNamed = folder.fd >= 0 && ::fstat(folder.fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                            held.st_dev == named.st_dev && held.st_ino == named.st_ino && held.st_nlink > 0;
        if (qLockable && qNamed) {
            return std::exchange(folder.fd, -1);
        }
        // A folder that could not even be opened, or whose lock is kept elsewhere, is still
        // there, empty; one that lost its name to a sweep is gone already.
        if (folder.fd < 0 || qNamed) ::rmdir(path.c_str());
    }
    return -1;
}

}  // namespace

TqLayoutPictureFolder::TqLayoutPictureFolder(const std::wstring& pictureName) {
    const std::string pattern = gSystemTemporaryFolder() + std::string(kPictureFolderPrefix) +
                                std::to_string(::getpid()) + "-" + std::string(kRandomLength, 'X');
    lockFd_ = giMakeLockedPictureFolder(folder_, pattern);
    qMade_ = lockFd_ >= 0;
    if (!qMade_) folder_ = pattern;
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
    ::close(lockFd_);  // the folder is gone before its lock is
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
    std::vector<std::pair<std::string, std::uint64_t>> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        std::uint64_t pid = 0;
        // Whatever process the name carries: its lock alone tells a live save's folder, and one
        // whose lock cannot be taken stays (oRemovePictureFolder).
        if (!qPictureFolderPid(entry->d_name, pid)) continue;
        struct stat st {};
        if (::fstatat(parent, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            doomed.emplace_back(entry->d_name, pid);
        }
    }
    ::closedir(dir);
    for (const auto& [name, pid] : doomed) oRemovePictureFolder(parent, name, pid);
    ::close(parent);
}
