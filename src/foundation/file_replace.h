#pragma once
// Crash-safe replacement of a file's content, the one road by which the engine saves a file.
// The bytes go to a temporary file beside the target (created exclusively, never through a
// link, with the permission bits of the file it replaces), are synced, and the temporary file
// is renamed over the target before the folder is synced; every failure removes the temporary
// file and leaves the target as it was. A process killed at any moment therefore leaves the
// old file or the whole new one, and at worst a temporary file, which the next successful save
// of the same target removes.
#include <atomic>
#include <cstdint>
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

// Whether `name` is a temporary file name of the target file `targetName` (both bare names)
// under `pattern`; fills `pid` with the number that stands for "<pid>".
bool qTemporaryNameOf(std::string_view name, std::string_view targetName, std::string_view pattern,
                      std::uint64_t& pid);

// For tests only: a function called after each step of every replacement, so that a test can
// end a forked child exactly there. Null (the default) calls nothing.
using TqReplaceStepHook = void (*)(TqReplaceStep step);
void oSetReplaceStepHookForTests(TqReplaceStepHook hook);

}  // namespace zarncli
