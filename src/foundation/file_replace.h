#pragma once
// Crash-safe replacement of a file's content, the one road by which the engine saves a file.
// The bytes go to a temporary file beside the target (created exclusively, never through a
// link, with the permission bits of the file it replaces), are synced, and the temporary file
// is renamed over the target (or exchanged with it, see gReplaceFileContent) before the folder
// is synced; every failure removes the temporary file and leaves the target as it was. A
// process killed at any moment therefore leaves the old file or the whole new one, and at worst
// a temporary file (or the old file under its name), which the next successful save
// of its kind into the same folder removes (temporary_leftovers.h says how it is told from a
// file that another writer still has in flight, and from a file of the user's).
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "foundation/temporary_leftovers.h"

namespace zarncli {

// The steps after which the test hook is called, in their order. Renaming comes just before the
// temporary file is exchanged with the target or renamed over it (where a replacement that
// expects its target cannot exchange, its last look at the target comes after it).
enum class TqReplaceStep : std::int32_t { Created = 0, Written = 1, Synced = 2, Renaming = 3, Renamed = 4 };

enum class TqReplaceOutcome : std::int32_t {
    Replaced = 0,
    TargetNotRegular,  // the target exists as a link, folder, FIFO, socket or device: nothing was written
    CannotCreate,      // the temporary file could not be created
    WriteFailed,       // writing, syncing or closing the temporary file failed
    RenameFailed,      // the temporary file could not be renamed over the target
    TargetChanged,     // the target no longer held the bytes the caller expected: it stands as it was
    TargetUnreadable,  // what held the target's name could not be read to tell whether it held those bytes (errno
                       // tells why): it stands as it was
    TargetKeptAside,   // the target held other bytes, and the exchange could not give them the name back: the
                       // bytes written hold it, and the file taken out was kept aside (TqKeptAside says where)
};

enum class TqCreateOutcome : std::int32_t {
    Created = 0,
    TargetExists,  // something holds the name, or took it meanwhile; it was left as it is
    CannotCreate,  // the temporary file could not be created
    WriteFailed,   // writing, syncing or closing the temporary file failed
    MoveFailed,    // the temporary file could not be moved to the name; errno tells why
};

// How a caller names its temporary files: the target path followed by the pattern of `kind`, in
// which "<pid>" and "<serial>" stand for the decimal process id and the next value of the
// caller's process-wide counter (the first temporary file takes 1; a name that something holds
// already is passed over for the next value, up to eight in a row); oCheckTemporaryPattern says
// what a pattern must keep to, and a pattern that breaks it is a fault of the caller. The rest
// of `kind` tells the sweep after a save which files of that form the engine wrote.
struct TqTemporaryNaming {
    TqLeftoverKind kind;
    std::atomic<std::uint64_t>* serial = nullptr;
};

// Names of one kind tried in a row while each is taken already: by a file that is not ours, or
// by an engine in another process namespace whose process id, and whose counter, are this one's.
inline constexpr int kTemporaryNameAttempts = 8;

// Which file a name stood for: its device and inode.
struct TqFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const TqFileIdentity&) const = default;
};

// How a file stood when it was read: which file it was, its size and its modification time, as
// fstat tells them of the descriptor it was read through.
struct TqFileStamp {
    TqFileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const TqFileStamp&) const = default;
};
TqFileStamp gFileStampOf(const struct stat& st);

// A file as one read of it found it: how it stood before the bytes were read, and the bytes,
// which the caller keeps until the replacement that expects them has ended.
struct TqFileAsRead {
    TqFileStamp stamp;
    std::span<const std::uint8_t> bytes;
};

// Where a replacement that expected its target left what its exchange took out of the target, when
// it could not give that the name back: under a name of its own beside the target, which keeps the
// target's extension last, so that programs that go by it open the file: "md.xlsx" gives
// "md.conflict.xlsx" or, where that is taken, "md.conflict-2.xlsx" up to "md.conflict-1000.xlsx"
// (gKeptAsidePath), and past those, names that hold the process id and a counter of this process,
// "md.conflict-<pid>-<serial>.xlsx" (gKeptAsideProcessPath). No such name has the form of a
// temporary name (a '-' or the word stands where a sweep reads the digits of one), so no sweep of
// leftovers ever takes it, and nothing of the engine's ever removes it. The file is moved there as
// it is, or where the file system can neither rename without replacing nor link, copied whole,
// and the file itself then removed from the temporary name.
struct TqKeptAside {
    // The file's name now: that name of its own; where none could be made (a file system that
    // refuses every one for another reason than a taken name), the temporary name it came out
    // under (a later sweep may take it); empty where nothing of it was left to keep.
    std::string path;
    bool qOwnName = false;         // `path` is a name of its own
    bool qWrittenInPlace = false;  // the target names the file written, as the exchange left it
};

// The numbered names tried first for a file kept aside, in order, then as many names that hold
// the process id and the next value of its counter; a file that finds them all taken stays where
// it is.
inline constexpr int kKeptAsideNames = 1000;
inline constexpr int kKeptAsideProcessNames = 1000;

// The n-th numbered name (from 1) for a file taken out of `target` and kept aside.
std::string gKeptAsidePath(const std::string& target, int n);
// The name for it that holds a process id and a serial number.
std::string gKeptAsideProcessPath(const std::string& target, std::uint64_t pid, std::uint64_t serial);

// Replaces the file at `target` (UTF-8 path) with `bytes`. A successful save then removes what
// killed saves left in the target's folder of the naming's kind, of this target or any other
// that the kind names (oRemoveDeadLeftoversBeside). With `expectedTarget`, a caller that wrote
// its bytes from a read of the target replaces only a file with the bytes that read found, so
// that it never renames them over a file that another program put there since (or changed in
// place), which would lose that program's changes: where the file system can exchange two names
// atomically, the synced temporary file is exchanged with the target and what came out is kept
// out only where it is a regular file with those bytes (else the two are exchanged back); where
// it cannot, the target is looked at just before the rename, and a file whose stamp is not the
// read's is read and compared with them. Either way, anything else at the path stays as it is, the temporary
// file goes and TargetChanged is answered (TargetUnreadable where what is there could not be read to
// tell). Where the exchange back fails, the file taken out is not left under our temporary name,
// which a later sweep could take for a leftover: it is kept aside (`keptAside` says where) and
// TargetKeptAside answered. While it is read under the temporary name, the file taken out is
// locked, so that no sweep takes it; one that something else keeps locked is in use, and goes
// back at once (RenameFailed). Without exchange, a program that keeps to none of our
// locks goes unseen where it replaces the file in the instant between that look and the rename,
// or rewrites it in place keeping its size and modification time (within one tick of a coarse
// clock, or by setting the time back).
TqReplaceOutcome gReplaceFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                     const TqTemporaryNaming& naming, const TqFileAsRead* expectedTarget = nullptr,
                                     TqKeptAside* keptAside = nullptr);

// Writes a new file at `target` the same way, for files that once in place never change, and
// for names a writer reserves by making the file: when anything holds the name already, or
// takes it while the bytes are written, it is kept and TargetExists answered (the temporary
// file goes). The new file gets the permission bits `mode`; `made`, when given, gets which file
// it is once Created. It comes to its name only by a rename that never replaces, or where the
// file system has none, a hard link: where it has neither (9p, vboxsf, many FUSE mounts) the
// answer is MoveFailed, since a reader may look at the name at any moment and must find
// nothing there or the whole file.
TqCreateOutcome gCreateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                   const TqTemporaryNaming& naming, std::uint32_t mode, TqFileIdentity* made = nullptr);

// The same for a file that nobody but its maker reads, and only once it is complete, before the
// maker removes it again (a new book's scaffold). Where the file system has neither a rename
// that never replaces nor hard links, the file is created exclusively under its own name and
// written there, which never replaces anything either; the caller goes on only once it is
// complete and synced. `named`, the caller's marker of `target`, takes over the new file's lock
// as the file comes to its name, so that it stays locked until the marker goes.
TqCreateOutcome gCreatePrivateFileContent(const std::string& target, std::span<const std::uint8_t> bytes,
                                          const TqTemporaryNaming& naming, std::uint32_t mode, TqFileIdentity& made,
                                          TqTemporaryInFlight& named);

// Removes the name `path` only while it stands for the file `made` (gCreateFileContent), never
// through a link: whatever else holds the name now is another writer's, and stays. True when
// the name went. The maker keeps the file open until then (its lock does), so that no other
// file can have come to carry its inode.
bool qRemoveMadeFile(const std::string& path, const TqFileIdentity& made);

// For tests only: a function called after each step of every replacement, so that a test can
// end a forked child exactly there. Null (the default) calls nothing.
using TqReplaceStepHook = void (*)(TqReplaceStep step);
void oSetReplaceStepHookForTests(TqReplaceStepHook hook);

}  // namespace zarncli
