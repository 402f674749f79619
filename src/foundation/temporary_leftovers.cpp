#include "foundation/temporary_leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/regular_file.h"

namespace zarncli {

namespace {

constexpr std::string_view kLeftoverPidMark = "<pid>";
constexpr std::string_view kLeftoverSerialMark = "<serial>";
// More digits than any 64-bit number has cannot be one of our numbers.
constexpr std::size_t kLeftoverMaxDigits = 20;
// A sweep holds a file's lock for a few reads and a folder's for a listing; a writer that waits
// longer than this for it waits on something else.
constexpr std::chrono::milliseconds kTemporaryLockWait{1000};
constexpr std::chrono::microseconds kTemporaryLockFirstPause{200};
constexpr std::chrono::milliseconds kTemporaryLockLongestPause{20};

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

// Opens the entry `name` of `folder` for reading when it is a regular file of this user, never
// through a link; `listed` gets what the folder lists under the name. -1 for anything else.
int giOpenOwnRegularFile(int folder, const char* name, struct stat& listed) {
    if (::fstatat(folder, name, &listed, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(listed.st_mode) ||
        listed.st_uid != ::geteuid()) {
        return -1;
    }
    const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    if (fd >= 0 && ::fstat(fd, &opened) == 0 && qSameFile(listed, opened)) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Whether the file open as `fd` begins as `start` does: with a beginning of it, or with all of
// it when `qWhole`.
bool qBeginsAs(int fd, std::string_view start, bool qWhole) {
    std::string head(start.size(), '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return (!qWhole || got == start.size()) && std::string_view(head).substr(0, got) == start.substr(0, got);
}

// One kind whose name a file has for a target of the kind, and whether the process that the
// name carries under that kind may still be writing it.
struct TqLeftoverReading {
    TqLeftoverKind kind;
    bool qWriterMayRun = false;
};

// A file whose name reads as a leftover, with the kinds whose names it has for a target of
// theirs; its content must then begin as the writer of one of them begins.
struct TqLeftoverCandidate {
    std::string name;
    std::vector<TqLeftoverReading> readings;
};

// Removes the leftover `candidate` of `folder` when it is a regular file of ours, begins as one
// of its kinds' writers begin, and no writer holds it. What is judged is the file itself, opened
// without following a link, and its name goes only while it still names that file.
void oRemoveUnusedLeftover(int folder, const TqLeftoverCandidate& candidate) {
    const char* name = candidate.name.c_str();
    struct stat listed {};
    TqLeftoverFd file;
    file.fd = giOpenOwnRegularFile(folder, name, listed);
    if (file.fd < 0) return;
    // A shared lock is refused while a writer holds its exclusive one, which every live writer
    // does while its file is no longer young: one taken tells that nobody writes the file,
    // whatever process its name carries. Any other failure (a file system without locks) tells
    // nothing, and the process ids must speak instead.
    int locked = 0;
    do {
        locked = ::flock(file.fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0 && errno == EWOULDBLOCK) return;
    const bool qUnheld = locked == 0;
    // A young file may be one that a writer has just made and not yet locked.
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0 || qTemporaryYoung(opened)) return;
    const bool qEngines =
        std::any_of(candidate.readings.begin(), candidate.readings.end(), [&](const TqLeftoverReading& reading) {
            return (qUnheld || !reading.qWriterMayRun) &&
                   qBeginsAs(file.fd, reading.kind.contentStart, reading.kind.qWhole);
        });
    if (!qEngines) return;
    struct stat now {};
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && qSameFile(listed, now)) {
        ::unlinkat(folder, name, 0);  // removes the entry itself, never what a link names
    }
}

void oRemoveCheckedLeftovers(int folder, std::string_view savedName, std::initializer_list<TqLeftoverKind> kinds) {
    const int listing = ::dup(folder);
    DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
    if (dir == nullptr) {
        if (listing >= 0) ::close(listing);
        return;
    }
    const auto self = static_cast<std::uint64_t>(::getpid());
    std::vector<TqLeftoverCandidate> doomed;
    while (const dirent* entry = ::readdir(dir)) {
        TqLeftoverCandidate candidate{entry->d_name, {}};
        for (const TqLeftoverKind& kind : kinds) {
            std::uint64_t pid = 0;
            const std::ptrdiff_t suffix = giTemporarySuffix(candidate.name, kind.pattern, pid);
            if (suffix < 0) continue;
            const std::string_view target =
                std::string_view(candidate.name).substr(0, static_cast<std::size_t>(suffix));
            const bool qTarget = target == savedName || (kind.qEngineTarget != nullptr && kind.qEngineTarget(target));
            // This process knows what it writes; a file of its id that it does not is another
            // namespace's, or of a process that had the id before.
            if (!qTarget || (pid == self && qLeftoverNameInFlight(candidate.name))) continue;
            candidate.readings.push_back({kind, pid != self && qLeftoverProcessMayRun(pid)});
        }
        if (!candidate.readings.empty()) doomed.push_back(std::move(candidate));
    }
    ::closedir(dir);
    for (const TqLeftoverCandidate& candidate : doomed) oRemoveUnusedLeftover(folder, candidate);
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

std::ptrdiff_t giTemporarySuffix(std::string_view name, std::string_view pattern, std::uint64_t& pid) {
    // Read from the end: the pattern closes the name, and whatever precedes it is the target.
    std::size_t end = name.size();
    for (std::size_t p = pattern.size(); p > 0;) {
        const bool qPidMark = qMarkEndsAt(pattern, p, kLeftoverPidMark);
        if (qPidMark || qMarkEndsAt(pattern, p, kLeftoverSerialMark)) {
            std::size_t start = end;
            while (start > 0 && qAsciiDigit(name[start - 1])) --start;
            std::uint64_t value = 0;
            if (!qEngineNumber(name.substr(start, end - start), value)) return -1;
            if (qPidMark) {
                if (value > static_cast<std::uint64_t>(INT_MAX)) return -1;
                pid = value;
            }
            end = start;
            p -= qPidMark ? kLeftoverPidMark.size() : kLeftoverSerialMark.size();
            continue;
        }
        if (end == 0 || name[end - 1] != pattern[p - 1]) return -1;
        --end;
        --p;
    }
    return end > 0 ? static_cast<std::ptrdiff_t>(end) : -1;
}

bool qTemporaryNameOf(std::string_view name, std::string_view pattern, std::uint64_t& pid) {
    return giTemporarySuffix(name, pattern, pid) > 0;
}

bool qOwnFileBeginsAs(int folder, const std::string& name, std::string_view start, bool qWhole) {
    struct stat listed {};
    TqLeftoverFd file;
    file.fd = giOpenOwnRegularFile(folder, name.c_str(), listed);
    return file.fd >= 0 && qBeginsAs(file.fd, start, qWhole);
}

void oRemoveDeadLeftoversIn(int folder, const std::string& saved, std::initializer_list<TqLeftoverKind> kinds) {
    for (const TqLeftoverKind& kind : kinds) oCheckTemporaryPattern(kind.pattern);
    oRemoveCheckedLeftovers(folder, gLeftoverBareName(saved), kinds);
}

void oRemoveDeadLeftoversBeside(const std::string& saved, std::initializer_list<TqLeftoverKind> kinds) {
    for (const TqLeftoverKind& kind : kinds) oCheckTemporaryPattern(kind.pattern);
    TqLeftoverFd folder;
    folder.fd = ::open(gLeftoverFolderOf(saved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0) oRemoveCheckedLeftovers(folder.fd, gLeftoverBareName(saved), kinds);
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

TqTemporaryLock TqTemporaryInFlight::gLockFile() {
    if (lockFd_ >= 0) return TqTemporaryLock::Held;
    // Opened for writing too: where locks travel over the network, an exclusive lock needs it.
    // What the writer made is a regular file; anything else put at its name since is not locked.
    struct stat status {};
    lockFd_ = giOpenRegularFile(path_, O_RDWR | O_NOFOLLOW, status);
    if (lockFd_ < 0) return TqTemporaryLock::Busy;
    // Waits out a sweep that is looking at the file under its shared lock, which it holds only
    // for that look: without the wait the file would stay unlocked for the rest of its writing.
    const TqTemporaryLock lock = gTakeTemporaryLock(lockFd_);
    if (lock != TqTemporaryLock::Held) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    return lock;
}

void TqTemporaryInFlight::oTakeLockOver(TqTemporaryInFlight& from) {
    if (from.lockFd_ < 0 || lockFd_ >= 0) return;
    lockFd_ = std::exchange(from.lockFd_, -1);
    // A lock this descriptor still holds is kept as it is (asking again for the same lock changes
    // nothing); one that a close has ended is taken again.
    if (gTakeTemporaryLock(lockFd_) != TqTemporaryLock::Held) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

bool qTemporaryYoung(const struct stat& status) {
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return true;  // without a clock nothing has aged
    const timespec& changed = status.st_mtim;
    if (changed.tv_sec > now.tv_sec || (changed.tv_sec == now.tv_sec && changed.tv_nsec >= now.tv_nsec)) return true;
    // Whole seconds passed since then; unsigned, so that a time set far back cannot overflow.
    std::uint64_t seconds = static_cast<std::uint64_t>(now.tv_sec) - static_cast<std::uint64_t>(changed.tv_sec);
    if (now.tv_nsec < changed.tv_nsec) --seconds;
    return seconds < static_cast<std::uint64_t>(kTemporaryYoungFor.count());
}

TqTemporaryLock gTakeTemporaryLock(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + kTemporaryLockWait;
    std::chrono::microseconds pause = kTemporaryLockFirstPause;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return TqTemporaryLock::Held;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return TqTemporaryLock::Unavailable;
        if (std::chrono::steady_clock::now() >= deadline) return TqTemporaryLock::Busy;
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, kTemporaryLockLongestPause);
    }
}

}  // namespace zarncli
