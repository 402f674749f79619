#pragma once
// Crash-safe replacement of a file's content, the one road by which the engine saves a file.
// The bytes go to a temporary file beside the target (created exclusively, never through a
// link, with the permission bits of the file it replaces), are synced, and the temporary file
// is renamed over the target before the folder is synced; every failure removes the temporary
// file and leaves the target as it was. A process killed at any moment therefore leaves the
// old file or the whole new one, and at worst a temporary file, which the next successful save
// of the same target removes. Temporary files are named with the id of the process that
// writes them, which is how a later save tells a leftover of a dead process from a file that
// another writer still has in flight; the saves that leave other things behind (a scaffold, a
// folder of pictures) ask the same question through qTemporaryWriterMayRun.
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace zarncli {

// The steps after which the test hook is called, in their order.
enum class TqReplaceStep : std::int32_t { Created = 0, Written = 1, Synced = 2, Renamed = 3 };

enum class TqReplaceOutcome : std::int32_t {
    Replaced = 0,
    TargetNotRegular,  // the target exists as a link, folder, FIFO, socket or device: nothing was written
    CannotCreate,      // the temporary file could not be created
    WriteFailed,       // writing, syncing or closing the temporary file failed
    RenameFailed,      // the temporary file could not be renamed over the target
};

enum class TqCreateOutcome : std::int32_t {
    Created = 0,
    TargetExists,  // something holds the name, or took it meanwhile; it was left as it is
    CannotCreate,  // the temporary file could not be created
    WriteFailed,   // writing, syncing or closing the temporary file failed
    MoveFailed,    // the temporary file could not be moved to the name; errno tells why
};

// How a caller names its temporary files: the target path followed by `pattern`, in which
// "<pid>" and "<serial>" stand for the decimal process id and the next value of the caller's
// process-wide counter (the first temporary file takes 1). Each placeholder appears exactly
// once, the two are kept apart by other characters, and the pattern holds no "/"; a pattern
// that breaks this is a fault of the caller (std::logic_error).
struct TqTemporaryNaming {
    std::string_view pattern;
    std::atomic<std::uint64_t>* serial = nullptr;
};

// Replaces the file at `target` (UTF-8 path) with `bytes`. A successful save then removes the
// leftover temporary files of this target under the same pattern: regular files of the
// effective user only, never through a link, and never one whose process still runs (nor one
// that this process is writing at the moment).
TqReplaceOutcome gReplaceFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                     const TqTemporaryNaming& naming);

// Writes a new file at `target` the same way, for files that once in place never change: when
// anything holds the name already, or takes it while the bytes are written, it is kept and
// TargetExists answered (the temporary file goes). The new file gets the permission bits `mode`.
TqCreateOutcome gCreateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                   const TqTemporaryNaming& naming, std::uint32_t mode);

// Removes the leftovers of `target` under each of `patterns` as a successful save removes its
// own. A pattern follows the rules of TqTemporaryNaming, except that "<pid>" and "<serial>" may
// come more than once (the temporary file of a temporary file); such a file stays while any of
// the processes it names may run.
void oRemoveTemporaryLeftovers(const std::string& target, std::initializer_list<std::string_view> patterns);

// Marks a temporary file that this process writes or reads, by its bare name, for as long as
// the object lives, so that no save of this process takes it for a leftover meanwhile.
class TqTemporaryInFlight {
public:
    explicit TqTemporaryInFlight(const std::string& path);
    ~TqTemporaryInFlight();
    TqTemporaryInFlight(const TqTemporaryInFlight&) = delete;
    TqTemporaryInFlight& operator=(const TqTemporaryInFlight&) = delete;

private:
    std::string name_;
};

// Whether the process `pid`, which named a temporary file or folder, may still be writing it:
// it exists, or it cannot be signalled to find out. This process counts as running.
bool qTemporaryWriterMayRun(std::uint64_t pid);

// Whether `name` is a temporary file name of the target file `targetName` (both bare names)
// under `pattern`; fills `pid` with the number that stands for "<pid>".
bool qTemporaryNameOf(std::string_view name, std::string_view targetName, std::string_view pattern, std::uint64_t& pid);

// For tests only: a function called after each step of every replacement, so that a test can
// end a forked child exactly there. Null (the default) calls nothing.
using TqReplaceStepHook = void (*)(TqReplaceStep step);
void oSetReplaceStepHookForTests(TqReplaceStepHook hook);

}  // namespace zarncli
