#include "foundation/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace zarncli {

namespace {

constexpr std::string_view kPidMark = "<pid>";
constexpr std::string_view kSerialMark = "<serial>";
// More digits than any 64-bit number has cannot be one of our names.
constexpr std::size_t kMaxNumberDigits = 20;

std::atomic<TqReplaceStepHook> gStepHook{nullptr};

void oReachedStep(TqReplaceStep step) {
    if (const TqReplaceStepHook hook = gStepHook.load(std::memory_order_acquire)) {
        hook(step);
    }
}

// The bare names of the temporary files this process is writing right now, so that a save
// finishing on another thread never takes one of them for a leftover. A bare name may stand for
// files in two folders; then one leftover waits for a later save, which is the safe side.
struct TqFilesInFlight {
    std::mutex mutex;
    std::multiset<std::string> paths;
};

TqFilesInFlight& gFilesInFlight() {
    static TqFilesInFlight files;
    return files;
}

bool qInFlight(const std::string& name) {
    TqFilesInFlight& files = gFilesInFlight();
    const std::lock_guard<std::mutex> hold(files.mutex);
    return files.paths.count(name) != 0;
}

struct TqFd {
    int fd = -1;
    ~TqFd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool qClose() {
        const int was = fd;
        fd = -1;
        return ::close(was) == 0;
    }
};

void oCheckPattern(std::string_view pattern) {
    const auto count = [pattern](std::string_view mark) {
        std::size_t n = 0;
        for (std::size_t at = pattern.find(mark); at != std::string_view::npos; at = pattern.find(mark, at + 1)) {
            ++n;
        }
        return n;
    };
    const std::size_t pid = pattern.find(kPidMark);
    const std::size_t serial = pattern.find(kSerialMark);
    const bool qApart = pid + kPidMark.size() != serial && serial + kSerialMark.size() != pid;
    if (count(kPidMark) != 1 || count(kSerialMark) != 1 || !qApart || pattern.find('/') != std::string_view::npos) {
        throw std::logic_error("temporary file pattern needs one <pid> and one <serial>, apart, and no '/'");
    }
}

// A pattern that only finds leftovers may name a temporary file of a temporary file, so its
// marks may repeat; each must still be apart from the next, so that the digits of one cannot
// run into those of the other.
void oCheckLeftoverPattern(std::string_view pattern) {
    bool qPid = false;
    bool qAfterMark = false;
    bool qBroken = false;
    for (std::size_t at = 0; at < pattern.size() && !qBroken;) {
        const bool qPidMark = pattern.substr(at, kPidMark.size()) == kPidMark;
        if (qPidMark || pattern.substr(at, kSerialMark.size()) == kSerialMark) {
            qBroken = qAfterMark;
            qPid = qPid || qPidMark;
            qAfterMark = true;
            at += qPidMark ? kPidMark.size() : kSerialMark.size();
            continue;
        }
        qBroken = pattern[at] == '/';
        qAfterMark = false;
        ++at;
    }
    if (qBroken || !qPid) {
        throw std::logic_error("leftover pattern needs a <pid>, marks apart, and no '/'");
    }
}

std::string gExpandedPattern(std::string_view pattern, std::uint64_t pid, std::uint64_t serial) {
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern.substr(at, kPidMark.size()) == kPidMark) {
            out += std::to_string(pid);
            at += kPidMark.size();
        } else if (pattern.substr(at, kSerialMark.size()) == kSerialMark) {
            out += std::to_string(serial);
            at += kSerialMark.size();
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

// The parent folder of a path as the file system takes it ("." for a bare name), and the bare name.
std::string gParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string gBareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A process that still exists (or one we may not signal) may still be writing its file.
bool qProcessMayRun(std::uint64_t pid) {
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX)) {
        return false;  // no process can have this id; kill(0) would even mean our own group
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The numbers that stand for "<pid>" in `name`, a temporary file name of `targetName` under
// `pattern`; false when the name is not one.
bool qTemporaryNamePids(std::string_view name, std::string_view targetName, std::string_view pattern,
                        std::vector<std::uint64_t>& pids) {
    pids.clear();
    if (name.substr(0, targetName.size()) != targetName) {
        return false;
    }
    std::size_t at = targetName.size();
    for (std::size_t p = 0; p < pattern.size();) {
        const bool qPidMark = pattern.substr(p, kPidMark.size()) == kPidMark;
        if (qPidMark || pattern.substr(p, kSerialMark.size()) == kSerialMark) {
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (at < name.size() && name[at] >= '0' && name[at] <= '9' && digits < kMaxNumberDigits) {
                value = value * 10 + static_cast<std::uint64_t>(name[at] - '0');
                ++at;
                ++digits;
            }
            if (digits == 0 || (at < name.size() && name[at] >= '0' && name[at] <= '9')) {
                return false;
            }
            if (qPidMark) {
                pids.push_back(value);
            }
            p += qPidMark ? kPidMark.size() : kSerialMark.size();
            continue;
        }
        if (at >= name.size() || name[at] != pattern[p]) {
            return false;
        }
        ++at;
        ++p;
    }
    return at == name.size() && !pids.empty();
}

// Removes what earlier saves of the same target left behind when their process died between
// creating and renaming a temporary file. Failures change nothing: the save has succeeded.
void oRemoveLeftovers(int folder, const std::string& targetName, std::initializer_list<std::string_view> patterns) {
    const int listing = ::dup(folder);
    if (listing < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return;
    }
    const auto self = static_cast<std::uint64_t>(::getpid());
    std::vector<std::string> doomed;
    std::vector<std::uint64_t> pids;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool qLeftover = std::any_of(patterns.begin(), patterns.end(), [&](std::string_view pattern) {
            return qTemporaryNamePids(name, targetName, pattern, pids) &&
                   std::none_of(pids.begin(), pids.end(),
                                [&](std::uint64_t pid) { return pid == self ? qInFlight(name) : qProcessMayRun(pid); });
        });
        if (!qLeftover) {
            continue;
        }
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            doomed.push_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : doomed) {
        ::unlinkat(folder, name.c_str(), 0);  // removes the entry itself, never what a link names
    }
}

// Moves the temporary file to the target without ever replacing what holds the name: a
// no-replace rename, or where the file system has none, a hard link, which refuses an existing
// name too. False with errno set when it could not.
bool qMoveIntoFreeName(const std::string& temporary, const std::string& target) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        return false;
    }
    ::unlink(temporary.c_str());
    return true;
}

// How a write of either road ended.
enum class TqWriteEnd { Done, TargetNotRegular, TargetExists, CannotCreate, WriteFailed, MoveFailed };

// The two roads share everything but what may hold the target's name before and after.
TqWriteEnd gWriteFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                             const TqTemporaryNaming& naming, bool qCreate, mode_t mode) {
    oCheckPattern(naming.pattern);
    if (naming.serial == nullptr) {
        throw std::logic_error("temporary file naming without a serial counter");
    }
    // Only a regular file is ever replaced: a rename over a link, a folder or a device would
    // put the workbook somewhere the user never named, or fail only after all the writing.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        if (qCreate) {
            return TqWriteEnd::TargetExists;
        }
        if (!S_ISREG(st.st_mode)) {
            return TqWriteEnd::TargetNotRegular;
        }
        mode = st.st_mode & 0777;
    }
    const std::uint64_t serial = naming.serial->fetch_add(1, std::memory_order_relaxed) + 1;
    const std::string temporary =
        target + gExpandedPattern(naming.pattern, static_cast<std::uint64_t>(::getpid()), serial);
    const TqTemporaryInFlight inFlight(temporary);

    TqFd file;
    file.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0) {
        return TqWriteEnd::CannotCreate;
    }
    oReachedStep(TqReplaceStep::Created);
    bool ok = ::fchmod(file.fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (ok) {
        oReachedStep(TqReplaceStep::Written);
    }
    ok = ok && ::fsync(file.fd) == 0;
    ok = file.qClose() && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return TqWriteEnd::WriteFailed;
    }
    oReachedStep(TqReplaceStep::Synced);
    const bool qMoved =
        qCreate ? qMoveIntoFreeName(temporary, target) : ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!qMoved) {
        const int cause = errno;
        ::unlink(temporary.c_str());
        errno = cause;
        return qCreate && cause == EEXIST ? TqWriteEnd::TargetExists : TqWriteEnd::MoveFailed;
    }
    oReachedStep(TqReplaceStep::Renamed);
    // Makes the rename durable. The new content is in place already, so a folder that cannot
    // be synced does not turn the replacement into a failure.
    TqFd folder;
    folder.fd = ::open(gParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0) {
        ::fsync(folder.fd);
        oRemoveLeftovers(folder.fd, gBareName(target), {naming.pattern});
    }
    return TqWriteEnd::Done;
}

}  // namespace

bool qTemporaryNameOf(std::string_view name, std::string_view targetName, std::string_view pattern,
                      std::uint64_t& pid) {
    std::vector<std::uint64_t> pids;
    if (!qTemporaryNamePids(name, targetName, pattern, pids)) {
        return false;
    }
    pid = pids.back();
    return true;
}

TqTemporaryInFlight::TqTemporaryInFlight(const std::string& path) : name_(gBareName(path)) {
    TqFilesInFlight& files = gFilesInFlight();
    const std::lock_guard<std::mutex> hold(files.mutex);
    files.paths.insert(name_);
}

TqTemporaryInFlight::~TqTemporaryInFlight() {
    TqFilesInFlight& files = gFilesInFlight();
    const std::lock_guard<std::mutex> hold(files.mutex);
    files.paths.erase(files.paths.find(name_));
}

bool qTemporaryWriterMayRun(std::uint64_t pid) {
    return pid == static_cast<std::uint64_t>(::getpid()) || qProcessMayRun(pid);
}

void oSetReplaceStepHookForTests(TqReplaceStepHook hook) { gStepHook.store(hook, std::memory_order_release); }

TqReplaceOutcome gReplaceFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                     const TqTemporaryNaming& naming) {
    switch (gWriteFileContent(target, bytes, naming, false, 0600)) {
        case TqWriteEnd::Done: return TqReplaceOutcome::Replaced;
        case TqWriteEnd::TargetNotRegular: return TqReplaceOutcome::TargetNotRegular;
        case TqWriteEnd::CannotCreate: return TqReplaceOutcome::CannotCreate;
        case TqWriteEnd::WriteFailed: return TqReplaceOutcome::WriteFailed;
        case TqWriteEnd::TargetExists:
        case TqWriteEnd::MoveFailed: return TqReplaceOutcome::RenameFailed;
    }
    throw std::logic_error("unknown end of a file write");
}

TqCreateOutcome gCreateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                   const TqTemporaryNaming& naming, std::uint32_t mode) {
    switch (gWriteFileContent(target, bytes, naming, true, static_cast<mode_t>(mode & 0777))) {
        case TqWriteEnd::Done: return TqCreateOutcome::Created;
        case TqWriteEnd::TargetNotRegular:
        case TqWriteEnd::TargetExists: return TqCreateOutcome::TargetExists;
        case TqWriteEnd::CannotCreate: return TqCreateOutcome::CannotCreate;
        case TqWriteEnd::WriteFailed: return TqCreateOutcome::WriteFailed;
        case TqWriteEnd::MoveFailed: return TqCreateOutcome::MoveFailed;
    }
    throw std::logic_error("unknown end of a file write");
}

void oRemoveTemporaryLeftovers(const std::string& target, std::initializer_list<std::string_view> patterns) {
    for (const std::string_view pattern : patterns) {
        oCheckLeftoverPattern(pattern);
    }
    TqFd folder;
    folder.fd = ::open(gParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0) {
        oRemoveLeftovers(folder.fd, gBareName(target), patterns);
    }
}

}  // namespace zarncli
