#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>

#include "foundation/regular_file.h"
#include "foundation/temporary_leftovers.h"

namespace zarncli {

namespace {

constexpr std::string_view kPidMark = "<pid>";
constexpr std::string_view kSerialMark = "<serial>";
// How much of a file is read at a time to compare it with the bytes a read found.
constexpr std::size_t kCompareChunkBytes = std::size_t{1} << 18;

std::atomic<TqReplaceStepHook> gStepHook{nullptr};
// The counter of the kept-aside names that hold the process id, the first taking 1.
std::atomic<std::uint64_t> gKeptAsideSerial{0};

void oReachedStep(TqReplaceStep step) {
    if (const TqReplaceStepHook hook = gStepHook.load(std::memory_order_acquire)) {
        hook(step);
    }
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

// The parent folder of a path as the file system takes it ("." for a bare name).
std::string gParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a failed rename with flags (that never replaces, or that exchanges), or a failed link,
// says only that the file system offers no such thing (9p, vboxsf, FAT, NFS and many FUSE mounts
// each answer so in words of their own), rather than why this one could not be made: a taken
// name (EEXIST) above all.
bool qNotOfferedHere(int cause) {
    switch (cause) {
        case EINVAL:
        case ENOSYS:
        case EOPNOTSUPP:
        case EPERM:
        case EXDEV: return true;
#if ENOTSUP != EOPNOTSUPP
        case ENOTSUP: return true;
#endif
        default: return false;
    }
}

// Moves the temporary file to the target without ever replacing what holds the name: a
// no-replace rename, or where the file system has none, a hard link, which refuses an existing
// name too. False with errno set when it could not. The file `written` still holds open is
// closed before its temporary name goes, which NFS would otherwise keep as a hidden file.
bool qMoveIntoFreeName(const std::string& temporary, const std::string& target, TqFd& written) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (!qNotOfferedHere(errno)) {
        return false;
    }
    if (::link(temporary.c_str(), target.c_str()) != 0) {
        return false;
    }
    written.qClose();
    ::unlink(temporary.c_str());
    return true;
}

// A file that a write has just made exclusively: open for writing, marked in flight and locked
// where the file system has locks.
struct TqMadeFile {
    std::string path;
    std::optional<TqTemporaryInFlight> inFlight;
    TqFd fd;
    TqFileIdentity identity;
};

enum class TqMakeEnd { Made, Taken, Failed };

// Makes the file `path` exclusively (permission bits 0600, never through a link), marks it and
// locks it. Taken when something holds the name, and also when something holds the lock of the
// file just made longer than a sweep ever does: that file goes again, since once its holder let
// go it would be unlocked while in use, and a sweep could take it for a leftover.
TqMakeEnd gMakeLockedFile(const std::string& path, TqMadeFile& file) {
    file.inFlight.reset();
    file.path = path;
    file.inFlight.emplace(path);
    file.fd.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd.fd < 0) {
        return errno == EEXIST ? TqMakeEnd::Taken : TqMakeEnd::Failed;
    }
    struct stat st {};
    if (::fstat(file.fd.fd, &st) != 0) {
        file.fd.qClose();
        return TqMakeEnd::Failed;
    }
    file.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (file.inFlight->gLockFile() == TqTemporaryLock::Busy) {
        qRemoveMadeFile(path, file.identity);
        file.fd.qClose();
        return TqMakeEnd::Taken;
    }
    return TqMakeEnd::Made;
}

// Gives the open file `fd` the permission bits `mode` and writes all of `bytes` into it.
bool qWriteAll(int fd, std::span<const std::uint8_t> bytes, mode_t mode) {
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    return ok;
}

// Once the file stands complete at `target`: the folder is synced, which makes a rename durable
// (the new content is in place already, so a folder that cannot be synced does not turn the
// write into a failure), and swept of the naming's leftovers.
void oSettleFolderOf(const std::string& target, const TqTemporaryNaming& naming) {
    TqFd folder;
    folder.fd = ::open(gParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.fd >= 0) {
        ::fsync(folder.fd);
        oRemoveDeadLeftoversIn(folder.fd, target, {naming.kind});
    }
}

// How a write of either road ended.
enum class TqWriteEnd {
    Done,
    TargetNotRegular,
    TargetExists,
    CannotCreate,
    WriteFailed,
    MoveFailed,
    TargetChanged,
    TargetUnreadable,
    TargetKeptAside,
};

TqFileIdentity gIdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// How a file compares with the bytes that a read of it found.
enum class TqBytesFound { Same, Other, Unreadable };

// Whether the regular file open as `fd`, of status `st`, holds the very bytes that `read` found,
// as it reads now to its end; Unreadable where a read of it fails (errno tells why), which tells
// nothing of its bytes. They are compared as they are, which costs a read of the file and no
// hash: the caller holds them anyway, for the bytes it patched from them.
TqBytesFound gBytesFound(int fd, const struct stat& st, const TqFileAsRead& read) {
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != read.bytes.size()) {
        return TqBytesFound::Other;
    }
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kCompareChunkBytes]);
    std::size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.get(), kCompareChunkBytes);
        if (n == 0) {
            return done == read.bytes.size() ? TqBytesFound::Same : TqBytesFound::Other;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return TqBytesFound::Unreadable;
        }
        const auto got = static_cast<std::size_t>(n);
        if (got > read.bytes.size() - done || std::memcmp(chunk.get(), read.bytes.data() + done, got) != 0) {
            return TqBytesFound::Other;
        }
        done += got;
    }
}

// The last look at the target where the file system cannot exchange names: whether the name
// stands, without a link, for a regular file with the bytes that were read. That is the file as
// it was stamped, or, where the stamp is another (a touch, a copy of the same bytes put there),
// one that reads as they do. Unreadable where the name stands for a regular file that could not
// be opened or read to tell (errno tells why).
TqBytesFound gStandsAsRead(const std::string& target, const TqFileAsRead& read) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? TqBytesFound::Other : TqBytesFound::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        return TqBytesFound::Other;
    }
    if (gFileStampOf(st) == read.stamp) {
        return TqBytesFound::Same;
    }
    TqFd file;
    switch (gOpenRegularFile(target, O_RDONLY | O_NOFOLLOW, file.fd, st)) {
        case TqRegularOpen::Opened: return gBytesFound(file.fd, st, read);
        case TqRegularOpen::NotRegular: return TqBytesFound::Other;
        case TqRegularOpen::CannotOpen: break;
    }
    // Gone or made a link since the look: another file; else one that cannot be read.
    return errno == ENOENT || errno == ELOOP ? TqBytesFound::Other : TqBytesFound::Unreadable;
}

// Copies the file open as `from` into a new file `name`, created exclusively (never over
// anything) with the permission bits `mode`, and syncs it; false with errno set (EEXIST where
// something holds the name), having removed what it made.
bool qCopyIntoNewFile(int from, const std::string& name, mode_t mode) {
    TqFd to;
    to.fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat made {};
    if (to.fd < 0 || ::fstat(to.fd, &made) != 0) {
        return false;
    }
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kCompareChunkBytes]);
    bool ok = ::fchmod(to.fd, mode) == 0;
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(from, chunk.get(), kCompareChunkBytes, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = qWriteAll(to.fd, {chunk.get(), static_cast<std::size_t>(n)}, mode);
        at += n;
    }
    ok = ok && ::fsync(to.fd) == 0;
    const int cause = errno;
    if (!to.qClose() || !ok) {
        qRemoveMadeFile(name, gIdentityOf(made));
        errno = ok ? EIO : cause;
        return false;
    }
    return true;
}

// What came out of the target by the exchange, under the temporary name now.
struct TqCameOut {
    TqFd fd;                // open where it is a regular file
    struct stat status {};  // of the file open as `fd`
};

// Gives what came out of the target, where the exchange back failed, a name of its own beside
// the target, which no sweep takes and nothing of the engine's ever removes, never over anything:
// by a rename that never replaces, or a hard link; where the file system has neither, or the
// name went meanwhile (a sweep that could take the file, unlocked, for a leftover), by a copy of
// its bytes through the descriptor still open. Where no name can be made, it stays where it is.
TqKeptAside gKeepAside(const std::string& target, const TqMadeFile& written, TqCameOut& out) {
    TqKeptAside kept;
    // What the temporary name stands for now: the file that came out, unless something moved
    // it; what came out and could not be opened (a folder, a link) counts while it is not ours.
    struct stat now {};
    const bool qNamed =
        ::lstat(written.path.c_str(), &now) == 0 &&
        (out.fd.fd >= 0 ? gIdentityOf(now) == gIdentityOf(out.status) : gIdentityOf(now) != written.identity);
    const auto pid = static_cast<std::uint64_t>(::getpid());
    for (int n = 1; n <= kKeptAsideNames + kKeptAsideProcessNames; ++n) {
        const std::string name =
            n <= kKeptAsideNames
                ? gKeptAsidePath(target, n)
                : gKeptAsideProcessPath(target, pid, gKeptAsideSerial.fetch_add(1, std::memory_order_relaxed) + 1);
        if (qNamed && out.fd.fd < 0) {
            // Nothing to copy: only a move keeps it.
            if (::renameat2(AT_FDCWD, written.path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
                kept = {name, true};
                break;
            }
            if (errno == EEXIST) continue;
            break;
        }
        if (qNamed && qMoveIntoFreeName(written.path, name, out.fd)) {
            kept = {name, true};
            break;
        }
        if (qNamed && errno == EEXIST) continue;
        if (out.fd.fd < 0) break;  // nothing of it is left to keep
        if (qCopyIntoNewFile(out.fd.fd, name, out.status.st_mode & 0777)) {
            // The copy is whole and synced: the file itself goes from our temporary name, where
            // it would wait for a sweep as if it were ours.
            if (qNamed) qRemoveMadeFile(written.path, gIdentityOf(out.status));
            kept = {name, true};
            break;
        }
        if (errno != EEXIST) break;
    }
    if (kept.path.empty() && qNamed) {
        kept.path = written.path;
    }
    struct stat atTarget {};
    kept.qWrittenInPlace = ::lstat(target.c_str(), &atTarget) == 0 && gIdentityOf(atTarget) == written.identity;
    return kept;
}

enum class TqExchangeEnd { Placed, NotOffered, TargetChanged, TargetUnreadable, KeptAside, Failed };

// Gives the synced temporary file `file` the name `target` by exchanging the two names, where
// the file system can, and leaves it there only where what came out (under the temporary name
// now) is a regular file with the bytes that were read: that one goes, while the name still
// stands for it. Anything else, what cannot be read to tell, or nothing at the path, goes back as
// it stood, by a second exchange, which leaves the temporary file to the caller; where that
// exchange fails, what came out is kept aside (gKeepAside) and `kept` says where. Comparing the
// bytes, not the stamp, sees a file rewritten in place within one tick of a coarse clock, and
// saves over a touched one.
TqExchangeEnd gExchangeIntoPlace(const std::string& target, const TqMadeFile& file, const TqFileAsRead& read,
                                 TqKeptAside& kept) {
    if (::renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        const int cause = errno;
        if (qNotOfferedHere(cause)) {
            return TqExchangeEnd::NotOffered;
        }
        // Nothing moved. Either name may be missing: nothing at the target is another file than
        // the one read; our temporary file gone fails the save alone.
        struct stat st {};
        const bool qTargetGone = cause == ENOENT && ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
        errno = cause;
        return qTargetGone ? TqExchangeEnd::TargetChanged : TqExchangeEnd::Failed;
    }
    TqCameOut out;
    TqBytesFound found = TqBytesFound::Other;
    bool qInUse = false;
    switch (gOpenRegularFile(file.path, O_RDONLY | O_NOFOLLOW, out.fd.fd, out.status)) {
        case TqRegularOpen::Opened:
            // Under a temporary name of ours and unlocked, the file would look to the sweep of
            // another engine like a leftover of a killed save: locked, it is kept while it is
            // read. The lock waits out a sweep's look; one that something else holds longer
            // tells a file in use, which goes back at once as it stood. Where the file system
            // has no locks, the sweeps cannot take one either, and keep what a running process
            // of our id may hold; should its name go all the same, the descriptor still reads it.
            qInUse = gTakeTemporaryLock(out.fd.fd) == TqTemporaryLock::Busy;
            if (!qInUse) found = gBytesFound(out.fd.fd, out.status, read);
            break;
        case TqRegularOpen::NotRegular: break;
        case TqRegularOpen::CannotOpen: {
            // A link, or nothing, is another file; a regular file that does not open cannot tell.
            const int cause = errno;
            struct stat st {};
            if (cause != ELOOP && cause != ENOENT && ::lstat(file.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                found = TqBytesFound::Unreadable;
            }
            break;
        }
    }
    if (found == TqBytesFound::Same) {
        qRemoveMadeFile(file.path, gIdentityOf(out.status));
        return TqExchangeEnd::Placed;
    }
    const int cause = errno;
    if (::renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        errno = qInUse ? EWOULDBLOCK : cause;
        return qInUse                              ? TqExchangeEnd::Failed
               : found == TqBytesFound::Unreadable ? TqExchangeEnd::TargetUnreadable
                                                   : TqExchangeEnd::TargetChanged;
    }
    // Only a program that keeps to none of our rules, exchanging or removing either name
    // meanwhile, or a failing file system makes the exchange back fail. Where nothing holds the
    // target's name now, what came out takes it again, as it stood; else our file holds it, and
    // what came out must not be left under our temporary name, which the next save's sweep may
    // take for a leftover.
    struct stat atTarget {};
    if (::lstat(target.c_str(), &atTarget) != 0 && errno == ENOENT) {
        struct stat now {};
        const bool qNamed = ::lstat(file.path.c_str(), &now) == 0 && gIdentityOf(now) != file.identity;
        if (qNamed && ::renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return TqExchangeEnd::TargetChanged;
        }
    }
    kept = gKeepAside(target, file, out);
    return TqExchangeEnd::KeptAside;
}

// The end of a replacement that expects its target as `read` found it, once the temporary file
// is synced: the exchange, or where the file system has none, a last look at the target and the
// rename, which comes after everything slow, so that the window in which a file put there unseen
// is lost is that of the look itself. A failure removes the temporary file, while its name
// stands for it.
TqWriteEnd gReplaceTheFileRead(const std::string& target, const TqTemporaryNaming& naming, TqMadeFile& file,
                               const TqFileAsRead& read, TqKeptAside* kept) {
    TqKeptAside aside;
    TqExchangeEnd end = gExchangeIntoPlace(target, file, read, aside);
    if (end == TqExchangeEnd::NotOffered) {
        switch (gStandsAsRead(target, read)) {
            case TqBytesFound::Same:
                end = ::rename(file.path.c_str(), target.c_str()) == 0 ? TqExchangeEnd::Placed : TqExchangeEnd::Failed;
                break;
            case TqBytesFound::Other: end = TqExchangeEnd::TargetChanged; break;
            case TqBytesFound::Unreadable: end = TqExchangeEnd::TargetUnreadable; break;
        }
    }
    const int cause = errno;
    file.fd.qClose();
    if (end == TqExchangeEnd::KeptAside) {
        // The written file has the target's name, and stays: the folder is synced, so that both
        // names last, but not swept, since the save did not end as asked.
        if (kept != nullptr) *kept = std::move(aside);
        oReachedStep(TqReplaceStep::Renamed);
        TqFd folder;
        folder.fd = ::open(gParentFolder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder.fd >= 0) ::fsync(folder.fd);
        return TqWriteEnd::TargetKeptAside;
    }
    if (end != TqExchangeEnd::Placed) {
        qRemoveMadeFile(file.path, file.identity);
        errno = cause;
        switch (end) {
            case TqExchangeEnd::TargetChanged: return TqWriteEnd::TargetChanged;
            case TqExchangeEnd::TargetUnreadable: return TqWriteEnd::TargetUnreadable;
            default: return TqWriteEnd::MoveFailed;
        }
    }
    oReachedStep(TqReplaceStep::Renamed);
    oSettleFolderOf(target, naming);
    return TqWriteEnd::Done;
}

// Where the file system can neither rename without replacing nor link, a file that nobody reads
// before its maker is done with it is made under its own name, which an exclusive create never
// replaces either, and written there; `named` takes its lock over. A name that something holds
// is passed over as a taken one, and a failure removes the file only while the name stands for it.
TqWriteEnd gWriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes,
                         const TqTemporaryNaming& naming, mode_t mode, TqMadeFile& file, TqFileIdentity* made,
                         TqTemporaryInFlight& named) {
    const TqMakeEnd end = gMakeLockedFile(target, file);
    if (end != TqMakeEnd::Made) {
        return end == TqMakeEnd::Taken ? TqWriteEnd::TargetExists : TqWriteEnd::CannotCreate;
    }
    if (!qWriteAll(file.fd.fd, bytes, mode) || ::fsync(file.fd.fd) != 0) {
        qRemoveMadeFile(target, file.identity);
        file.fd.qClose();
        return TqWriteEnd::WriteFailed;
    }
    // Young again for the instant in which closing the written file may end its lock (NFS).
    ::futimens(file.fd.fd, nullptr);
    file.fd.qClose();
    named.oTakeLockOver(*file.inFlight);
    oReachedStep(TqReplaceStep::Renamed);
    if (made != nullptr) {
        *made = file.identity;
    }
    oSettleFolderOf(target, naming);
    return TqWriteEnd::Done;
}

// The two roads share everything but what may hold the target's name before and after. A
// `named` marker of the target takes the new file's lock over once the file has its name; a
// replacement with `expected` leaves its bytes only in place of the bytes that read found.
TqWriteEnd gWriteFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                             const TqTemporaryNaming& naming, bool qCreate, mode_t mode, TqFileIdentity* made,
                             TqTemporaryInFlight* named, const TqFileAsRead* expected = nullptr,
                             TqKeptAside* kept = nullptr) {
    oCheckTemporaryPattern(naming.kind.pattern);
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
    // The file is locked from an instant after its creation until it has its final name (or is
    // gone), so that a sweep of another engine, which cannot see this process, keeps it.
    TqMadeFile file;
    TqMakeEnd opened = TqMakeEnd::Taken;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && opened == TqMakeEnd::Taken; ++attempt) {
        const std::uint64_t serial = naming.serial->fetch_add(1, std::memory_order_relaxed) + 1;
        opened = gMakeLockedFile(
            target + gExpandedPattern(naming.kind.pattern, static_cast<std::uint64_t>(::getpid()), serial), file);
    }
    if (opened != TqMakeEnd::Made) {
        return TqWriteEnd::CannotCreate;
    }
    oReachedStep(TqReplaceStep::Created);
    bool ok = qWriteAll(file.fd.fd, bytes, mode);
    if (ok) {
        oReachedStep(TqReplaceStep::Written);
    }
    ok = ok && ::fsync(file.fd.fd) == 0;
    if (!ok) {
        file.fd.qClose();
        ::unlink(file.path.c_str());
        return TqWriteEnd::WriteFailed;
    }
    oReachedStep(TqReplaceStep::Synced);
    // Young again for the instant in which closing the written file may end its lock (NFS),
    // before the marker of its name takes the lock over.
    if (named != nullptr) {
        ::futimens(file.fd.fd, nullptr);
    }
    // The written file stays open until it has its name: where locks travel over the network
    // (NFS), closing any descriptor of a file ends every lock this process holds on it, and the
    // file would wait for its rename unlocked. The data is on storage already, so a close that
    // fails afterwards has nothing left to lose.
    oReachedStep(TqReplaceStep::Renaming);
    if (expected != nullptr) {
        return gReplaceTheFileRead(target, naming, file, *expected, kept);
    }
    const bool qMoved =
        qCreate ? qMoveIntoFreeName(file.path, target, file.fd) : ::rename(file.path.c_str(), target.c_str()) == 0;
    const int cause = errno;
    if (file.fd.fd >= 0) file.fd.qClose();
    if (!qMoved) {
        ::unlink(file.path.c_str());
        if (named != nullptr && qNotOfferedHere(cause)) {
            return gWriteInPlace(target, bytes, naming, mode, file, made, *named);
        }
        errno = cause;
        return qCreate && cause == EEXIST ? TqWriteEnd::TargetExists : TqWriteEnd::MoveFailed;
    }
    if (named != nullptr) {
        named->oTakeLockOver(*file.inFlight);
    }
    oReachedStep(TqReplaceStep::Renamed);
    if (made != nullptr) {
        *made = file.identity;
    }
    oSettleFolderOf(target, naming);
    return TqWriteEnd::Done;
}

TqCreateOutcome gCreateOutcome(TqWriteEnd end) {
    switch (end) {
        case TqWriteEnd::Done: return TqCreateOutcome::Created;
        case TqWriteEnd::TargetNotRegular:
        case TqWriteEnd::TargetExists: return TqCreateOutcome::TargetExists;
        case TqWriteEnd::CannotCreate: return TqCreateOutcome::CannotCreate;
        case TqWriteEnd::WriteFailed: return TqCreateOutcome::WriteFailed;
        case TqWriteEnd::MoveFailed: return TqCreateOutcome::MoveFailed;
        case TqWriteEnd::TargetChanged:
        case TqWriteEnd::TargetUnreadable:
        case TqWriteEnd::TargetKeptAside: break;  // a new file expects nothing of its target
    }
    throw std::logic_error("unknown end of a file write");
}

}  // namespace

void oSetReplaceStepHookForTests(TqReplaceStepHook hook) { gStepHook.store(hook, std::memory_order_release); }

namespace {

// `target` with ".conflict" and `tag` put before the extension of its file name, where it has
// one (a name's leading dot begins no extension): "md.xlsx" gives "md.conflict<tag>.xlsx".
std::string gKeptAsideNamed(const std::string& target, const std::string& tag) {
    const std::size_t slash = target.find_last_of('/');
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = target.find_last_of('.');
    if (dot == std::string::npos || dot <= nameAt) dot = target.size();
    return target.substr(0, dot) + ".conflict" + tag + target.substr(dot);
}

}  // namespace

std::string gKeptAsidePath(const std::string& target, int n) {
    return gKeptAsideNamed(target, n <= 1 ? std::string() : "-" + std::to_string(n));
}

std::string gKeptAsideProcessPath(const std::string& target, std::uint64_t pid, std::uint64_t serial) {
    return gKeptAsideNamed(target, "-" + std::to_string(pid) + "-" + std::to_string(serial));
}

TqFileStamp gFileStampOf(const struct stat& st) {
    return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

TqReplaceOutcome gReplaceFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                     const TqTemporaryNaming& naming, const TqFileAsRead* expectedTarget,
                                     TqKeptAside* keptAside) {
    switch (gWriteFileContent(target, bytes, naming, false, 0600, nullptr, nullptr, expectedTarget, keptAside)) {
        case TqWriteEnd::Done: return TqReplaceOutcome::Replaced;
        case TqWriteEnd::TargetChanged: return TqReplaceOutcome::TargetChanged;
        case TqWriteEnd::TargetUnreadable: return TqReplaceOutcome::TargetUnreadable;
        case TqWriteEnd::TargetKeptAside: return TqReplaceOutcome::TargetKeptAside;
        case TqWriteEnd::TargetNotRegular: return TqReplaceOutcome::TargetNotRegular;
        case TqWriteEnd::CannotCreate: return TqReplaceOutcome::CannotCreate;
        case TqWriteEnd::WriteFailed: return TqReplaceOutcome::WriteFailed;
        case TqWriteEnd::TargetExists:
        case TqWriteEnd::MoveFailed: return TqReplaceOutcome::RenameFailed;
    }
    throw std::logic_error("unknown end of a file write");
}

TqCreateOutcome gCreateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                   const TqTemporaryNaming& naming, std::uint32_t mode, TqFileIdentity* made) {
    return gCreateOutcome(
        gWriteFileContent(target, bytes, naming, true, static_cast<mode_t>(mode & 0777), made, nullptr));
}

TqCreateOutcome gCreatePrivateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                          const TqTemporaryNaming& naming, std::uint32_t mode, TqFileIdentity& made,
                                          TqTemporaryInFlight& named) {
    return gCreateOutcome(
        gWriteFileContent(target, bytes, naming, true, static_cast<mode_t>(mode & 0777), &made, &named));
}

bool qRemoveMadeFile(const std::string& path, const TqFileIdentity& made) {
    // Between the look and the removal only a program that keeps to none of our rules could
    // put another file there: our writers take only names that nothing holds, and no sweep
    // takes a file that is locked or young.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || static_cast<std::uint64_t>(named.st_dev) != made.device ||
        static_cast<std::uint64_t>(named.st_ino) != made.inode) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

}  // namespace zarncli
