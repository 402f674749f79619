#pragma once
// What a save killed halfway leaves beside its target, and how a later save tells it from a
// file that another save is still writing, and from a file of the user or of another program
// that only looks like one. Every temporary file of the engine is named after its target with a
// suffix that carries the id of the writing process ("<target>.tmp.<pid>.<n>" and the like),
// and while it is in use its writer holds an exclusive advisory lock on it, from an instant
// after it has made the file until the file is gone or has its final name. Such a name says
// nothing about who made the file, so each kind of temporary file is described by what only the
// engine's have (TqLeftoverKind): a target of the kind the engine saves into that folder, and
// the first bytes its writer puts into it. A save that has succeeded sweeps the folder it wrote
// into: a file goes only when its whole name is one the engine makes for a target of the kind,
// it is a regular file of this user (never through a link), its content begins as the writer's
// does, nobody holds its lock, and it is no longer young (qTemporaryYoung). The lock is what
// tells a live writer, whatever the process id in the name: an id says nothing beyond this
// process namespace (a container's engine is process 1 of its own, which always runs here) and
// may have been taken again by another process; the age keeps what a writer has made an instant
// before it could take the lock. Where the file system has no such locks (the sweep cannot take
// one either), the process id is all there is: a file whose process may still run stays until
// it has ended, which errs on the side of keeping. The sweep is best-effort: a file that cannot
// be checked or removed stays, and nothing of it fails the save.
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zarncli {

// How the engine names a temporary file: the target's name followed by a pattern in which
// "<pid>" and "<serial>" stand for the decimal id of the writing process and a serial number.
// Each mark appears exactly once, each stands between characters that are not digits (the
// pattern begins with one), and the pattern holds no "/"; a pattern that breaks this is a
// fault of the caller (std::logic_error).
void oCheckTemporaryPattern(std::string_view pattern);

// Whether `name` (a bare file name) is a temporary name the engine makes under `pattern` for
// some target: a target name of at least one character, then the pattern with its marks
// written as the engine writes numbers (decimal, no sign, no leading zero; a process id from 1
// to 2^31 - 1, a serial from 1 to 2^64 - 1). Fills `pid` with the process id.
bool qTemporaryNameOf(std::string_view name, std::string_view pattern, std::uint64_t& pid);

// The same, answering where the pattern begins in `name` (the length of the target name), -1
// when `name` is not such a name.
std::ptrdiff_t giTemporarySuffix(std::string_view name, std::string_view pattern, std::uint64_t& pid);

// One kind of temporary file that the engine writes, as a sweep recognises it.
struct TqLeftoverKind {
    // How its name follows the target's name (oCheckTemporaryPattern).
    std::string_view pattern;
    // Whether a target of this bare name is one the engine writes such files for, besides the
    // file just saved, whose own leftovers always qualify; null: that file's alone.
    bool (*qEngineTarget)(std::string_view target) = nullptr;
    // What the writer puts first into the file. A leftover holds a beginning of it (nothing at
    // all when its writer was killed right after creating it) or all of it and more.
    std::string_view contentStart;
    // The file only ever appears whole, by a rename, so it holds at least all of contentStart.
    bool qWhole = false;
};

// Removes, from the folder that holds `saved` (the file a save just wrote), what saves of
// processes now gone left there of each of `kinds` (the header's paragraph says what is kept).
void oRemoveDeadLeftoversBeside(const std::string& saved, std::initializer_list<TqLeftoverKind> kinds);

// The same for the folder open as `folder`, which the caller keeps; `saved` is the path (or the
// bare name) of the file just saved into it.
void oRemoveDeadLeftoversIn(int folder, const std::string& saved, std::initializer_list<TqLeftoverKind> kinds);

// Whether the entry `name` of the folder open as `folder` is a regular file of this user, not a
// link, whose content begins as `start` does: with a beginning of it, or all of it when `qWhole`.
// For sweeps of folders that only the engine's writers fill.
bool qOwnFileBeginsAs(int folder, const std::string& name, std::string_view start, bool qWhole);

// How a writer's exclusive lock on its temporary file or folder ended up.
enum class TqTemporaryLock : std::int32_t {
    Held = 0,
    Busy,         // another holder kept it longer than a sweep ever looks at a file
    Unavailable,  // the file system has no such locks (NFS refuses them on folders)
};

// Takes the exclusive advisory lock on the open file or folder `fd`, waiting for a sweep that
// holds it for its look, but never longer than a second: what holds it longer is no sweep of
// ours. A writer that meets that gives up the file or folder it has just made and makes another
// (unlocked once the holder lets go, it could be taken for a leftover), rather than hang.
TqTemporaryLock gTakeTemporaryLock(int fd);

// Marks a temporary file that this process writes or reads, for as long as the object lives:
// its bare name for the sweeps of this process, and once gLockFile has run, the advisory lock
// for those of every other one.
class TqTemporaryInFlight {
public:
    explicit TqTemporaryInFlight(const std::string& path);
    ~TqTemporaryInFlight();
    TqTemporaryInFlight(const TqTemporaryInFlight&) = delete;
    TqTemporaryInFlight& operator=(const TqTemporaryInFlight&) = delete;

    // Takes the lock on the file that now stands at the path, waiting while a sweep looks at it
    // (gTakeTemporaryLock), and answers how that ended; Busy also when the file could not be
    // opened to lock it. A writer goes on with Held, or with Unavailable, where the file system
    // has no such locks and the sweeps cannot take one either.
    TqTemporaryLock gLockFile();

    // Takes over the lock that `from` holds on its file, which has just come to this object's
    // path by a rename or a link, together with the descriptor that holds it, so that the file
    // is never unlocked on its way. Where locks travel over the network (NFS), closing another
    // descriptor of the file may have ended the lock, so it is taken again on that descriptor.
    void oTakeLockOver(TqTemporaryInFlight& from);

private:
    std::string path_;
    std::string name_;
    int lockFd_ = -1;
};

// How long a temporary file or folder stays young. A writer takes its lock an instant after it
// has made the file, so that instant is all the age has to cover; a killed save's leftovers
// still go at the first save that comes after it.
inline constexpr std::chrono::seconds kTemporaryYoungFor{5};

// Whether a temporary file or folder of this status is young, and so kept by every sweep: its
// modification time lies less than kTemporaryYoungFor back, or ahead of this host's clock (the
// clock of the host that wrote it may run ahead). The modification time is the one to judge by:
// creating a file sets it, every write renews it, and a folder's changes with every entry made
// or removed in it. A time set by hand can only keep a leftover longer when it lies ahead; one
// set back lets it go at the next sweep, as its age would after a while.
bool qTemporaryYoung(const struct stat& status);

}  // namespace zarncli
