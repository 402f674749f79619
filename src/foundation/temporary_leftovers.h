#pragma once
// What a save killed halfway leaves beside its target, and how a later save tells it from a
// file that another save is still writing. Every temporary file of the engine is named after
// its target with a suffix that carries the id of the writing process ("<target>.tmp.<pid>.<n>"
// and the like), and while it is in use its writer holds an exclusive advisory lock on it. A
// save that has succeeded sweeps the folder it wrote into: a file goes only when its whole name
// is one the engine makes, it is a regular file of this user (never through a link), the
// process its name carries is gone, and nobody holds its lock. A process id can be reused; a
// running process of that id keeps the file until it has ended, which errs on the side of
// keeping. The lock keeps what a writer the process table cannot see (another host sharing the
// folder, another process namespace) has in flight. The sweep is best-effort: a file that
// cannot be checked or removed stays, and nothing of it fails the save.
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

// Removes, from the folder that holds `path`, what saves of processes now gone left there under
// each of `patterns`, whatever target they were for (the header's paragraph says what is kept).
void oRemoveDeadLeftoversBeside(const std::string& path, std::initializer_list<std::string_view> patterns);

// The same for the folder open as `folder`, which the caller keeps.
void oRemoveDeadLeftoversIn(int folder, std::initializer_list<std::string_view> patterns);

// Marks a temporary file that this process writes or reads, for as long as the object lives:
// its bare name for the sweeps of this process, and once oLockFile has run, the advisory lock
// for those of every other one.
class TqTemporaryInFlight {
public:
    explicit TqTemporaryInFlight(const std::string& path);
    ~TqTemporaryInFlight();
    TqTemporaryInFlight(const TqTemporaryInFlight&) = delete;
    TqTemporaryInFlight& operator=(const TqTemporaryInFlight&) = delete;

    // Takes the lock on the file that now stands at the path. Best-effort: a file system without
    // locks leaves the file to the process-id test alone.
    void oLockFile();

private:
    std::string path_;
    std::string name_;
    int lockFd_ = -1;
};

// Whether the process `pid`, which named a temporary file or folder, may still be writing it:
// it exists, or it cannot be signalled to find out. This process counts as running.
bool qTemporaryWriterMayRun(std::uint64_t pid);

}  // namespace zarncli
