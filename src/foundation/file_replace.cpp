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

#include "foundation/temporary_leftovers.h"

namespace zarncli {

namespace {

constexpr std::string_view kPidMark = "<pid>";
constexpr std::string_view kSerialMark = "<serial>";
// How much of a file is read at a time to compare it with the bytes a read found.
constexpr std::size_t kCompareChunkBytes = std::size_t{1} << 18;

std::atomic<TqReplaceStepHook> gStepHook{nullptr};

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
enum class TqWriteEnd { Done, TargetNotRegular, TargetExists, CannotCreate, WriteFailed, MoveFailed, TargetChanged };

// Opens for reading, never through a link, the regular file that the name `path` stands for
// (`st` gets its status); -1 for anything else, which is not opened at all: a FIFO or a device
// may answer an opening in ways of its own.
int giOpenRegularFile(const std::string& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the regular file open as `fd`, of status `st`, holds the very bytes that `read` found,
// as it reads now to its end. They are compared as they are, which costs a read of the file and
// no hash: the caller holds them anyway, for the bytes it patched from them.
bool qHoldsTheBytesRead(int fd, const struct stat& st, const TqFileAsRead& read) {
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != read.bytes.size()) {
        return false;
    }
    const std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kCompareChunkBytes]);
    std::size_t done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.get(), kCompareChunkBytes);
        if (n == 0) {
            return done == read.bytes.size();
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        const auto got = static_cast<std::size_t>(n);
        if (n < 0 || got > read.bytes.size() - done || std::memcmp(chunk.get(), read.bytes.data() + done, got) != 0) {
            return false;
        }
        done += got;
    }
}

// The last look at the target where the file system cannot exchange names: whether the name
// stands, without a link, for a regular file with the bytes that were read. That is the file as
// it was stamped, or, where the stamp is another (a touch, a copy of the same bytes put there),
// one that reads as they do.
bool qStandsAsRead(const std::string& target, const TqFileAsRead& read) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    if (gFileStampOf(st) == read.stamp) {
        return true;
    }
    TqFd file;
    file.fd = giOpenRegularFile(target, st);
    return file.fd >= 0 && qHoldsTheBytesRead(file.fd, st, read);
}

enum class TqExchangeEnd { Placed, NotOffered, TargetChanged, Failed };

// Gives the synced temporary file `file` the name `target` by exchanging the two names, where
// the file system can, and leaves it there only where what came out (under the temporary name
// now) is a regular file with the bytes that were read: that one goes, while the name still
// stands for it. Anything else, or nothing at the path, goes back as it stood, by a second
// exchange, which leaves the temporary file to the caller. Comparing the bytes, not the stamp,
// sees a file rewritten in place within one tick of a coarse clock, and saves over a touched one.
TqExchangeEnd gExchangeIntoPlace(const std::string& target, const TqMadeFile& file, const TqFileAsRead& read) {
    if (::renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        if (qNotOfferedHere(errno)) {
            return TqExchangeEnd::NotOffered;
        }
        return errno == ENOENT ? TqExchangeEnd::TargetChanged : TqExchangeEnd::Failed;
    }
    struct stat st {};
    TqFd out;
    out.fd = giOpenRegularFile(file.path, st);
    if (out.fd >= 0) {
        // Under a temporary name of ours and unlocked, the file would look to the sweep of
        // another engine like a leftover of a killed save: locked, it is kept while it is read.
        ::flock(out.fd, LOCK_EX | LOCK_NB);
        if (qHoldsTheBytesRead(out.fd, st, read)) {
            qRemoveMadeFile(file.path, {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
            return TqExchangeEnd::Placed;
        }
    }
    // Only a program that keeps to none of our rules, exchanging or removing either name
    // meanwhile, makes this fail; then nothing is removed, since the temporary name no longer
    // stands for our file.
    ::renameat2(AT_FDCWD, file.path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    return TqExchangeEnd::TargetChanged;
}

// The end of a replacement that expects its target as `read` found it, once the temporary file
// is synced: the exchange, or where the file system has none, a last look at the target and the
// rename, which comes after everything slow, so that the window in which a file put there unseen
// is lost is that of the look itself. A failure removes the temporary file, while its name
// stands for it.
TqWriteEnd gReplaceTheFileRead(const std::string& target, const TqTemporaryNaming& naming, TqMadeFile& file,
                               const TqFileAsRead& read) {
    TqExchangeEnd end = gExchangeIntoPlace(target, file, read);
    if (end == TqExchangeEnd::NotOffered) {
        end = !qStandsAsRead(target, read)                       ? TqExchangeEnd::TargetChanged
              : ::rename(file.path.c_str(), target.c_str()) == 0 ? TqExchangeEnd::Placed
                                                                 : TqExchangeEnd::Failed;
    }
    const int cause = errno;
    file.fd.qClose();
    if (end != TqExchangeEnd::Placed) {
        qRemoveMadeFile(file.path, file.identity);
        errno = cause;
        return end == TqExchangeEnd::TargetChanged ? TqWriteEnd::TargetChanged : TqWriteEnd::MoveFailed;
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
                             TqTemporaryInFlight* named, const TqFileAsRead* expected = nullptr) {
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
        return gReplaceTheFileRead(target, naming, file, *expected);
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
        case TqWriteEnd::TargetChanged: break;  // a new file expects nothing of its target
    }
    throw std::logic_error("unknown end of a file write");
}

}  // namespace

void oSetReplaceStepHookForTests(TqReplaceStepHook hook) { gStepHook.store(hook, std::memory_order_release); }

TqFileStamp gFileStampOf(const struct stat& st) {
    return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

TqReplaceOutcome gReplaceFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                     const TqTemporaryNaming& naming, const TqFileAsRead* expectedTarget) {
    switch (gWriteFileContent(target, bytes, naming, false, 0600, nullptr, nullptr, expectedTarget)) {
        case TqWriteEnd::Done: return TqReplaceOutcome::Replaced;
        case TqWriteEnd::TargetChanged: return TqReplaceOutcome::TargetChanged;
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
