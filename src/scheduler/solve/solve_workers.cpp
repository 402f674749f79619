#include "scheduler/solve/solve_workers.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// What the lists of one team share: how many more pool threads may run its items now. A thread
// that starts to wait for its list gives its place back and takes it again when it wakes, so
// the count may dip below zero for a moment.
struct TzSolveTeamShare {
    std::atomic<std::int32_t> freePlaces{0};
};

namespace {

thread_local std::int32_t tlSolveWorkerNumber = 0;

// One list of items handed to the pool; it lives on the stack of the thread that posted it,
// which returns only when every item has ended and no pool thread holds the list.
struct TzSolveBatch {
    const std::function<void(std::size_t)>* item = nullptr;
    std::size_t count = 0;
    TzSolveTeamShare* share = nullptr;
    std::atomic<std::size_t> next{0};
    // The lowest index that threw so far; items after it need not run.
    std::atomic<std::size_t> firstFailed{std::numeric_limits<std::size_t>::max()};
    std::vector<std::exception_ptr> failures;  // by index, each written by the thread that ran it
    // Guarded by the pool's mutex.
    std::size_t ended = 0;
    std::size_t helpers = 0;
    bool qListed = true;
    std::condition_variable allEnded;

    bool qAllEnded() const { return ended == count && helpers == 0; }
};

// Claims and runs the list's items until none is left; returns how many it claimed.
std::size_t gRunClaimedItems(TzSolveBatch& batch) {
    std::size_t claimed = 0;
    for (;;) {
        const std::size_t i = batch.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= batch.count) break;
        ++claimed;
        if (i > batch.firstFailed.load(std::memory_order_acquire)) continue;
        try {
            (*batch.item)(i);
        } catch (...) {
            batch.failures[i] = std::current_exception();
            std::size_t lowest = batch.firstFailed.load(std::memory_order_relaxed);
            while (i < lowest && !batch.firstFailed.compare_exchange_weak(lowest, i, std::memory_order_acq_rel)) {
            }
        }
    }
    return claimed;
}

bool qTakeSolvePlace(TzSolveTeamShare& share) {
    std::int32_t free = share.freePlaces.load(std::memory_order_relaxed);
    while (free > 0)
        if (share.freePlaces.compare_exchange_weak(free, free - 1, std::memory_order_acq_rel)) return true;
    return false;
}

class TzSolvePool {
public:
    ~TzSolvePool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            qStop_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Grows the pool to at least `count` threads (at most kMaxSolveWorkers - 1). A thread that
    // cannot be made leaves the pool smaller; the callers run their items themselves.
    void oEnsureThreads(std::size_t count) {
        const std::lock_guard<std::mutex> lock(mutex_);
        count = std::min<std::size_t>(count, kMaxSolveWorkers - 1);
        while (threads_.size() < count) {
            const std::int32_t number = static_cast<std::int32_t>(threads_.size() + 1);
            try {
                threads_.emplace_back([this, number] { oServe(number); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void oRun(TzSolveTeamShare& share, std::size_t count, const std::function<void(std::size_t)>& item) {
        TzSolveBatch batch;
        batch.item = &item;
        batch.count = count;
        batch.share = &share;
        batch.failures.resize(count);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            open_.push_back(&batch);
        }
        // As many idle threads as could join: a wake-up with nothing to join costs two switches.
        const std::int64_t joinable = std::min<std::int64_t>(static_cast<std::int64_t>(count) - 1,
                                                             share.freePlaces.load(std::memory_order_relaxed));
        for (std::int64_t i = 0; i < joinable; ++i) work_.notify_one();
        const std::size_t claimed = gRunClaimedItems(batch);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            batch.ended += claimed;
            oUnlist(batch);
            if (!batch.qAllEnded()) {
                // While it waits, the calling thread's place goes to a pool thread.
                share.freePlaces.fetch_add(1, std::memory_order_acq_rel);
                work_.notify_one();
                batch.allEnded.wait(lock, [&] { return batch.qAllEnded(); });
                share.freePlaces.fetch_sub(1, std::memory_order_acq_rel);
            }
        }
        for (const std::exception_ptr& failure : batch.failures)
            if (failure) std::rethrow_exception(failure);
    }

private:
    // With the mutex held.
    void oUnlist(TzSolveBatch& batch) {
        if (!batch.qListed) return;
        open_.erase(std::find(open_.begin(), open_.end(), &batch));
        batch.qListed = false;
    }

    // With the mutex held: the oldest list with items left whose team has a place free.
    TzSolveBatch* gJoinableLocked() {
        for (TzSolveBatch* batch : open_) {
            if (batch->next.load(std::memory_order_relaxed) >= batch->count) continue;
            if (!qTakeSolvePlace(*batch->share)) continue;
            ++batch->helpers;
            return batch;
        }
        return nullptr;
    }

    void oServe(std::int32_t number) {
        tlSolveWorkerNumber = number;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            TzSolveBatch* batch = gJoinableLocked();
            if (batch == nullptr) {
                if (qStop_) return;
                work_.wait(lock);
                continue;
            }
            lock.unlock();
            const std::size_t claimed = gRunClaimedItems(*batch);
            batch->share->freePlaces.fetch_add(1, std::memory_order_acq_rel);
            lock.lock();
            batch->ended += claimed;
            --batch->helpers;
            oUnlist(*batch);
            if (batch->qAllEnded()) batch->allEnded.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::vector<TzSolveBatch*> open_;  // lists that may have items left, oldest first
    std::vector<std::thread> threads_;
    bool qStop_ = false;
};

// The process's pool, made on first use and joined when the process exits. A child made by fork
// has none of the parent's threads: it lets the parent's pool go unjoined and makes its own.
struct TzSolvePoolHolder {
    std::mutex mutex;
    TzSolvePool* pool = nullptr;

    ~TzSolvePoolHolder() { delete pool; }
};

TzSolvePoolHolder& gSolvePoolHolder() {
    static TzSolvePoolHolder holder;
    return holder;
}

void oLockSolvePoolForFork() { gSolvePoolHolder().mutex.lock(); }
void oUnlockSolvePoolAfterFork() { gSolvePoolHolder().mutex.unlock(); }
void oForgetSolvePoolInChild() {
    TzSolvePoolHolder& holder = gSolvePoolHolder();
    holder.pool = nullptr;
    holder.mutex.unlock();
}

TzSolvePool& gSolvePool() {
    TzSolvePoolHolder& holder = gSolvePoolHolder();
    static const bool qForkHandled = [] {
        return ::pthread_atfork(oLockSolvePoolForFork, oUnlockSolvePoolAfterFork, oForgetSolvePoolInChild) == 0;
    }();
    (void)qForkHandled;
    const std::lock_guard<std::mutex> lock(holder.mutex);
    if (holder.pool == nullptr) holder.pool = new TzSolvePool;
    return *holder.pool;
}

}  // namespace

std::int32_t gProcessSolveWorkers() {
    // A mask wider than cpu_set_t (more than 1024 CPUs) needs a set of its own size.
    for (std::size_t cpus = CPU_SETSIZE; cpus <= 65536; cpus *= 4) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) return 1;
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const bool qRead = ::sched_getaffinity(0, bytes, set) == 0;
        const int count = qRead ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (qRead) return std::clamp<std::int32_t>(count, 1, kMaxSolveWorkers);
        if (errno != EINVAL) return 1;
    }
    return 1;
}

std::int32_t gSolveWorkerNumber() { return tlSolveWorkerNumber; }

TzSolveTeam::TzSolveTeam(std::int32_t workers) {
    workers_ = std::clamp<std::int32_t>(workers == 0 ? gProcessSolveWorkers() : workers, 1, kMaxSolveWorkers);
    if (workers_ == 1) return;
    gSolvePool().oEnsureThreads(static_cast<std::size_t>(workers_ - 1));
    share_ = new TzSolveTeamShare;
    share_->freePlaces.store(workers_ - 1);
}

TzSolveTeam::~TzSolveTeam() { delete share_; }

void TzSolveTeam::oRunIndexed(std::size_t count, const std::function<void(std::size_t)>& item) {
    if (share_ == nullptr || count < 2) {
        for (std::size_t i = 0; i < count; ++i) item(i);
        return;
    }
    gSolvePool().oRun(*share_, count, item);
}

void oRunSolveItems(TzSolveTeam* team, std::size_t count, const std::function<void(std::size_t)>& item) {
    if (team != nullptr) {
        team->oRunIndexed(count, item);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) item(i);
}
