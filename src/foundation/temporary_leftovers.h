#pragma once
// What a save killed halfway leaves beside its target, and how a later save tells it from a
// file that another save is still writing, and from a file of the user or of another program
// that only looks like one. Every temporary file of the engine is named after its target with a
// suffix that carries the id of the writing process ("<target>.tmp.<pid>.<n>" and the like),
// and while it is in use its writer holds an exclusive advisory lock on it. Such a name says
// nothing about who made the file, so each kind of temporary file is described by what only the
// engine's have (TqLeftoverKind): a target of the kind the engine saves into that folder, and
// the first bytes its writer puts into it. A save that has succeeded sweeps the folder it wrote
// into: a file goes only when its whole name is one the engine makes for a target of the kind,
// it is a regular file of this user (never through a link), its content begins as the writer's
// does, the process its name carries is gone, nobody holds its lock, and it is no longer young
// (qTemporaryYoung). A process id can be reused; a running process of that id keeps the file
// until it has ended, which errs on the side of keeping. The lock keeps what a writer the
// process table cannot see (another host sharing the folder, another process namespace, where
// the same id may even be this process's own) has in flight; the age keeps what such a writer
// has made an instant before it could take the lock. The sweep is best-effort: a file that
// cannot be checked or removed stays, and nothing of it fails the save.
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

// Marks a temporary file that this process writes or reads, for as long as the object lives:
// its bare name for the sweeps of this process, and once oLockFile has run, the advisory lock
// for those of every other one.
class TqTemporaryInFlight {
public:
    explicit TqTemporaryInFlight(const std::string& path);
    ~TqTemporaryInFlight();
    TqTemporaryInFlight(const TqTemporaryInFlight&) = delete;
    TqTemporaryInFlight& operator=(const TqTemporaryInFlight&) = delete;

    // Takes the lock on the file that now stands at the path, waiting while a sweep looks at it
    // (gTakeTemporaryLock). Best-effort: a file system without locks leaves the file to the
    // process-id test and its age alone.
    void oLockFile();

private:
    std::string path_;
    std::string name_;
    int lockFd_ = -1;
};

// How long a temporary file or folder stays young. A writer takes its lock an instant after it
// has made the file (or renamed a scaffold into place), so that instant is all the age has to
// cover; a killed save's leftovers still go at the first save that comes after it.
inline constexpr std::chrono::seconds kTemporaryYoungFor{5};

// Whether a temporary file or folder of this status is young, and so kept by every sweep: its
// modification time lies less than kTemporaryYoungFor back, or ahead of this host's clock (the
// clock of the host that wrote it may run ahead). The modification time is the one to judge by:
// creating a file sets it, every write renews it, and a scaffold that is renamed into place
// keeps that of its content, written just before; a folder's changes with every entry made or
// removed in it. A time set by hand can only keep a leftover longer when it lies ahead; one set
// back lets it go at the next sweep, as its age would after a while.
bool qTemporaryYoung(const struct stat& status);

// How a writer's exclusive lock on its temporary file or folder ended up.
enum class TqTemporaryLock : std::int32_t {
    Held = 0,
    Busy,         // another holder kept it longer than a sweep ever looks at a file
    Unavailable,  // the file system has no such locks (NFS refuses them on folders)
};

// Takes the exclusive advisory lock on the open file or folder `fd`, waiting for a sweep that
// holds it for its look, but never longer than a second: what holds it longer is no sweep of
// ours, and the writer goes on without its lock rather than hang.
TqTemporaryLock gTakeTemporaryLock(int fd);

// Whether the process `pid`, which named a temporary file or folder, may still be writing it:
// it exists, or it cannot be signalled to find out. This process counts as running.
bool qTemporaryWriterMayRun(std::uint64_t pid);

}  // namespace zarncli
