#include "foundation/temporary_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "foundation/ascii.h"

namespace zarncli {

namespace {

constexpr std::string_view kLeftoverPidMark = "<pid>";
constexpr std::string_view kLeftoverSerialMark = "<serial>";
// More digits than any 64-bit number has cannot be one of our numbers.
constexpr std::size_t kLeftoverMaxDigits = 20;

// The bare names of the temporary files this process is writing right now, so that a save
// finishing on another thread never takes one of them for a leftover. A bare name may stand for
// files in two folders; then one leftover waits for a later save, which is the safe side.
struct TqLeftoverNamesInFlight {
    std::mutex mutex;
    std::multiset<std::string> names;
};

TqLeftoverNamesInFlight& gLeftoverNamesInFlight() {
    static TqLeftoverNamesInFlight names;
    return names;
}

bool qLeftoverNameInFlight(const std::string& name) {
    TqLeftoverNamesInFlight& inFlight = gLeftoverNamesInFlight();
    const std::lock_guard<std::mutex> hold(inFlight.mutex);
    return inFlight.names.count(name) != 0;
}

struct TqLeftoverFd {
    int fd = -1;
    ~TqLeftoverFd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string gLeftoverFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string gLeftoverBareName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A process that still exists (or one we may not signal) may still be writing its file.
bool qLeftoverProcessMayRun(std::uint64_t pid) {
    if (pid == 0 || pid > static_cast<std::uint64_t>(INT_MAX)) {
        return false;  // no process can have this id; kill(0) would even mean our own group
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool qMarkEndsAt(std::string_view pattern, std::size_t end, std::string_view mark) {
    return end >= mark.size() && pattern.substr(end - mark.size(), mark.size()) == mark;
}

// A number as the engine writes one: decimal digits without a leading zero, within 64 bits.
bool qEngineNumber(std::string_view digits, std::uint64_t& value) {
    if (digits.empty() || digits.size() > kLeftoverMaxDigits || digits.front() == '0') return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool qSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the leftover `name` of `folder` when it is a regular file of ours that no writer
// holds. What is judged is the file itself, opened without following a link, and its name goes
// only while it still names that file.
void oRemoveUnusedLeftover(int folder, const std::string& name) {
    struct stat listed {};
    if (::fstatat(folder, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode) ||
        listed.st_uid != ::geteuid()) {
        return;
    }
    TqLeftoverFd file;
    file.fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || !qSameFile(listed, opened)) return;
    // A shared lock is refused while a writer holds its exclusive one. Any other failure
    // (a file system without locks) tells nothing, and the process ids have spoken.
    int locked = 0;
    do {
        locked = ::flock(file.fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) return;
    struct stat now {};
    if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && qSameFile(listed, now)) {
        ::unlinkat(folder, name.c_str(), 0);  // removes the entry itself, never what a link names
    }
}

void oRemoveCheckedLeftovers(int folder, std::initializer_list<std::string_view> patterns) {
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return;
    }
    const auto self = static_cast<std::uint64_t>(::getpid());
    std::vector<std::string> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool qLeftover = std::any_of(patterns.begin(), patterns.end(), [&](std::string_view pattern) {
            std::uint64_t pid = 0;
            return qTemporaryNameOf(name, pattern, pid) &&
                   !(pid == self ? qLeftoverNameInFlight(name) : qLeftoverProcessMayRun(pid));
        });
        if (qLeftover) doomed.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : doomed) oRemoveUnusedLeftover(folder, name);
}

}  // namespace

void oCheckTemporaryPattern(std::string_view pattern) {
    // Each mark sits between characters that are not digits, so that its digits can be told
    // from the target's (which may end in digits) and from those of the other mark.
    enum class TqBefore { Target, Mark, Digit, Other };
    TqBefore before = TqBefore::Target;
    int pidMarks = 0;
    int serialMarks = 0;
    bool qBroken = pattern.find('/') != std::string_view::npos;
    for (std::size_t at = 0; at < pattern.size() && !qBroken;) {
        const bool qPidMark = pattern.substr(at, kLeftoverPidMark.size()) == kLeftoverPidMark;
        if (qPidMark || pattern.substr(at, kLeftoverSerialMark.size()) == kLeftoverSerialMark) {
            qBroken = before != TqBefore::Other;
            ++(qPidMark ? pidMarks : serialMarks);
            before = TqBefore::Mark;
            at += qPidMark ? kLeftoverPidMark.size() : kLeftoverSerialMark.size();
            continue;
        }
        const bool qDigit = qAsciiDigit(pattern[at]);
        qBroken = qDigit && before == TqBefore::Mark;
        before = qDigit ? TqBefore::Digit : TqBefore::Other;
        ++at;
    }
    if (qBroken || pidMarks != 1 || serialMarks != 1) {
        throw std::logic_error(
            "temporary file pattern needs one <pid> and one <serial>, each between non-digits, and no '/'");
    }
}

bool qTemporaryNameOf(std::string_view name, std::string_view pattern, std::uint64_t& pid) {
    // Read from the end: the pattern closes the name, and whatever precedes it is the target.
    std::size_t end = name.size();
    for (std::size_t p = pattern.size(); p > 0;) {
        const bool qPidMark = qMarkEndsAt(pattern, p, kLeftoverPidMark);
        if (qPidMark || qMarkEndsAt(pattern, p, kLeftoverSerialMark)) {
            std::size_t start = end;
            while (start > 0 && qAsciiDigit(name[start - 1])) --start;
            std::uint64_t value = 0;
            if (!qEngineNumber(name.substr(start, end - start), value)) return false;
            if (qPidMark) {
                if (value > static_cast<std::uint64_t>(INT_MAX)) return false;
                pid = value;
            }
            end = start;
            p -= qPidMark ? kLeftoverPidMark.size() : kLeftoverSerialMark.size();
            continue;
        }
        if (end == 0 || name[end - 1] != pattern[p - 1]) return false;
        --end;
        --p;
    }
    return end > 0;
}

void oRemoveDeadLeftoversIn(int folder, std::initializer_list<std::string_view> patterns) {
    for (const std::string_view pattern : patterns) oCheckTemporaryPattern(pattern);
    oRemoveCheckedLeftovers(folder, patterns);
}

void oRemoveDeadLeftoversBeside(const std::string& path, std::initializer_list<std::string_view> patterns) {
    for (const std::string_view pattern : patterns) oCheckTemporaryPattern(pattern);
    TqLeftoverFd folder;
    folder.fd = ::open(gLeftoverFolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0) oRemoveCheckedLeftovers(folder.fd, patterns);
}

TqTemporaryInFlight::TqTemporaryInFlight(const std::string& path) : path_(path), name_(gLeftoverBareName(path)) {
    TqLeftoverNamesInFlight& inFlight = gLeftoverNamesInFlight();
    const std::lock_guard<std::mutex> hold(inFlight.mutex);
    inFlight.names.insert(name_);
}

TqTemporaryInFlight::~TqTemporaryInFlight() {
    if (lockFd_ >= 0) ::close(lockFd_);  // drops the lock
    TqLeftoverNamesInFlight& inFlight = gLeftoverNamesInFlight();
    const std::lock_guard<std::mutex> hold(inFlight.mutex);
    inFlight.names.erase(inFlight.names.find(name_));
}

void TqTemporaryInFlight::oLockFile() {
    if (lockFd_ >= 0) return;
    // Opened for writing too: where locks travel over the network, an exclusive lock needs it.
    lockFd_ = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

bool qTemporaryWriterMayRun(std::uint64_t pid) {
    return pid == static_cast<std::uint64_t>(::getpid()) || qLeftoverProcessMayRun(pid);
}

}  // namespace zarncli
