#pragma once
// The workbook lock: every read and write of a masterdata or layout workbook runs under the lock
// of that file, which serialises the threads of the engine (one entry with a timed recursive
// mutex per workbook) and the processes of the machine (an advisory exclusive lock on a lock
// file "ZarnWorkbook_<16 hex digits>.lock" in the system temporary folder, named from the
// workbook path). A thread may nest lock objects of one workbook; the inner ones only count.
// Waiting is bounded: a peer that never lets go costs a caller its deadline, not the engine its
// only request thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// "Global\ZarnWorkbook_" and the 64-bit FNV-1a hash of the absolute, lexically normal path (low
// 16 bits of each character) as 16 lower-case hex digits. Letter case and links are not folded.
std::wstring gTqWorkbookMutexName(const std::wstring& path);
// The part of the mutex name after its last separator: "ZarnWorkbook_" and the 16 digits.
std::string gTqWorkbookLockName(const std::wstring& path);

// How long an acquire may wait for the entry's mutex and the file lock together: the decimal
// milliseconds 0 to 600000 of ZARN_WORKBOOK_LOCK_WAIT_MS, read once; 10 s when unset or invalid.
std::chrono::milliseconds gWorkbookLockWait();
// The wait that a text of ZARN_WORKBOOK_LOCK_WAIT_MS stands for (null when unset).
std::chrono::milliseconds gWorkbookLockWaitFromText(const char* text);

class TqPosixWorkbookLock {
public:
    struct Entry {
        std::recursive_timed_mutex mutex;
        std::uint32_t holdCount = 0;  // live lock objects of the holding thread
        std::int32_t fd = -1;         // the locked lock file while held
    };

    // Acquires, waiting at most gWorkbookLockWait(); never throws. Test qLocked before use.
    explicit TqPosixWorkbookLock(const std::wstring& path);
    ~TqPosixWorkbookLock();
    TqPosixWorkbookLock(const TqPosixWorkbookLock&) = delete;
    TqPosixWorkbookLock& operator=(const TqPosixWorkbookLock&) = delete;

    // The live entry of a lock name, created when none is alive.
    static std::shared_ptr<Entry> gEntry(const std::string& lockName);

    std::string lockName;
    std::shared_ptr<Entry> entry;
    std::unique_lock<std::recursive_timed_mutex> entryLock;
    bool qLocked = false;

private:
    void oAcquire(const std::wstring& path);
};
