#include "workbook/workbook_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "foundation/regular_file.h"
#include "foundation/utf8.h"

namespace {

using TqClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDefaultWait{10000};
constexpr std::chrono::milliseconds kLongestWait{600000};
constexpr std::chrono::milliseconds kFirstPoll{1};
constexpr std::chrono::milliseconds kLongestPoll{50};
// Expired names are swept from the registry once it holds this many, so that it stays bounded
// however many workbooks a long session touches.
constexpr std::size_t kRegistrySweepSize = 64;

// Opens the lock file without ever following a link or adopting what another user planted at
// the guessed name: it is created private, or opened as it stands when it exists, and held
// only when it is a regular file of ours with a single name. The name is one anybody can guess
// in a folder everybody writes to, so what stands there is opened as a regular file only,
// without waiting: a FIFO planted there is refused at once.
int gOpenLockFile(const std::string& path) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    } else if (fd < 0 && errno == EEXIST) {
        fd = zarncli::giOpenRegularFile(path, kFlags, st);
    }
    if (fd < 0) {
        return -1;
    }
    if (st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Polls the exclusive lock until the deadline, with sleeps growing from 1 to 50 ms.
bool qLockFileUntil(int fd, TqClock::time_point deadline) {
    std::chrono::milliseconds pause = kFirstPoll;
    while (true) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return false;
        }
        const TqClock::time_point now = TqClock::now();
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min<TqClock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPoll);
    }
}

}  // namespace

std::wstring gTqWorkbookMutexName(const std::wstring& path) {
    const std::string utf8 = gUtf8FromWide(path);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(utf8), error);
    if (error) {
        absolute = std::filesystem::path(utf8);
    }
    const std::wstring normal = gWideFromUtf8(absolute.lexically_normal().native());
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const wchar_t c : normal) {
        const auto unit = static_cast<std::uint32_t>(c);
        h = (h ^ (unit & 0xFF)) * 0x100000001b3ULL;
        h = (h ^ ((unit >> 8) & 0xFF)) * 0x100000001b3ULL;
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = L"Global\\ZarnWorkbook_";
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += kHex[(h >> shift) & 0xF];
    }
    return name;
}

std::string gTqWorkbookLockName(const std::wstring& path) {
    const std::wstring mutexName = gTqWorkbookMutexName(path);
    const std::size_t separator = mutexName.find_last_of(L"\\/");
    return gUtf8FromWide(separator == std::wstring::npos ? mutexName : mutexName.substr(separator + 1));
}

std::chrono::milliseconds gWorkbookLockWaitFromText(const char* text) {
    if (text == nullptr) {
        return kDefaultWait;
    }
    const char* end = text + std::strlen(text);
    std::int64_t value = -1;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (text == end || error != std::errc() || stop != end || value < 0 || value > kLongestWait.count()) {
        return kDefaultWait;
    }
    return std::chrono::milliseconds(value);
}

std::chrono::milliseconds gWorkbookLockWait() {
    static const std::chrono::milliseconds wait = gWorkbookLockWaitFromText(std::getenv("ZARN_WORKBOOK_LOCK_WAIT_MS"));
    return wait;
}

std::shared_ptr<TqPosixWorkbookLock::Entry> TqPosixWorkbookLock::gEntry(const std::string& lockName) {
    static std::mutex mapMutex;
    static std::map<std::string, std::weak_ptr<Entry>> entries;
    const std::lock_guard<std::mutex> hold(mapMutex);
    auto found = entries.find(lockName);
    if (found == entries.end()) {
        if (entries.size() >= kRegistrySweepSize) {
            std::erase_if(entries, [](const auto& node) { return node.second.expired(); });
        }
        found = entries.emplace(lockName, std::weak_ptr<Entry>()).first;
    }
    if (std::shared_ptr<Entry> alive = found->second.lock()) {
        return alive;
    }
    auto fresh = std::make_shared<Entry>();
    found->second = fresh;
    return fresh;
}

TqPosixWorkbookLock::TqPosixWorkbookLock(const std::wstring& path) {
    try {
        oAcquire(path);
    } catch (...) {
        qLocked = false;  // whatever is held stays for the destructor; the caller words the failure
    }
}

void TqPosixWorkbookLock::oAcquire(const std::wstring& path) {
    const TqClock::time_point deadline = TqClock::now() + gWorkbookLockWait();
    lockName = gTqWorkbookLockName(path);
    entry = gEntry(lockName);
    entryLock = std::unique_lock<std::recursive_timed_mutex>(entry->mutex, std::defer_lock);
    if (!entryLock.try_lock_until(deadline)) {
        return;
    }
    if (entry->holdCount != 0) {
        ++entry->holdCount;  // this thread holds the workbook already: the file stays as it is
        qLocked = true;
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) {
        return;
    }
    const int fd = gOpenLockFile((folder / (lockName + ".lock")).string());
    if (fd < 0) {
        return;
    }
    if (!qLockFileUntil(fd, deadline)) {
        ::close(fd);
        return;
    }
    entry->fd = fd;
    ++entry->holdCount;
    qLocked = true;
}

TqPosixWorkbookLock::~TqPosixWorkbookLock() {
    if (qLocked && entry != nullptr && --entry->holdCount == 0 && entry->fd >= 0) {
        ::flock(entry->fd, LOCK_UN);
        ::close(entry->fd);
        entry->fd = -1;
    }
    if (entryLock.owns_lock()) {
        entryLock.unlock();
    }
    entry.reset();
}
