#pragma once
// The threads a whole-schedule solve runs its inner work on. One pool per process, made on first
// use with as many threads as the process may run on (the CPUs of its affinity mask, at most
// eight, the calling thread counting as one), idle between solves and joined at exit. A solve
// hands the pool lists of independent items by index; every item writes only its own output, and
// the caller merges the outputs in index order, so no answer depends on which thread ran what or
// when. The calling thread runs items of its own list too and waits only for items that are
// running, so a solve never waits on a thread busy with another solve, and several solves may
// use the pool at once. An exception in an item reaches the caller as it would on one thread: the
// one of the lowest index wins, the rest are dropped, and no item is left running.
#include <cstddef>
#include <cstdint>
#include <functional>

inline constexpr std::int32_t kMaxSolveWorkers = 8;

// The threads the process may run on: the CPUs of its affinity mask (sched_getaffinity), at
// most kMaxSolveWorkers, at least 1.
std::int32_t gProcessSolveWorkers();

// The worker number of the calling thread: 0 for a thread that is not one of the pool's (the
// thread that asked for the solve), 1 up to kMaxSolveWorkers - 1 for the pool's threads. Work
// that keeps per-worker room indexes it by this number; a thread never runs two items of one
// list at once, nor an item of another list while it waits for its own.
std::int32_t gSolveWorkerNumber();

struct TzSolveTeamShare;

// One solve's share of the pool: at most `workers` threads, the calling one included, run its
// items at once. 1 runs every item on the calling thread, in index order, exactly as a loop
// would; 0 takes the process's count (gProcessSolveWorkers). A count above the pool's size grows
// the pool, to at most kMaxSolveWorkers threads in all (tests and benchmarks ask for that).
class TzSolveTeam {
public:
    explicit TzSolveTeam(std::int32_t workers);
    ~TzSolveTeam();
    TzSolveTeam(const TzSolveTeam&) = delete;
    TzSolveTeam& operator=(const TzSolveTeam&) = delete;

    std::int32_t gWorkers() const { return workers_; }

    // Runs item(i) for every i below count and returns when all have ended. Items may run at
    // once on several threads and in any order; each must write only its own output. An item may
    // itself run a list on the same team. When items throw, the exception of the lowest index
    // is rethrown once every item has ended; items after it may have been left out.
    void oRunIndexed(std::size_t count, const std::function<void(std::size_t)>& item);

private:
    std::int32_t workers_ = 1;
    TzSolveTeamShare* share_ = nullptr;
};

// Runs item(i) for i below count on the team, or in index order on the calling thread when
// there is no team.
void oRunSolveItems(TzSolveTeam* team, std::size_t count, const std::function<void(std::size_t)>& item);
