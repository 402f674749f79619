// The solve's worker pool: every item runs once and writes its own output, whatever the worker
// count; the exception of the lowest index reaches the caller after every item has ended and
// the pool stays usable; a list may run lists of its own; a solve never waits on a thread busy
// with another solve's items; and the pool's size follows the affinity mask, not the machine.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scheduler/solve/solve_workers.h"

namespace solve_workers_test {
namespace {

constexpr std::int32_t kWorkerCounts[] = {1, 2, 3, 8};

TEST(SolveWorkers, EveryItemRunsOnceAndWritesItsOwnOutput) {
    for (const std::int32_t workers : kWorkerCounts) {
        TzSolveTeam team(workers);
        EXPECT_EQ(team.gWorkers(), workers);
        for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{257}}) {
            std::vector<std::int32_t> runs(count, 0);
            std::vector<std::size_t> out(count, 0);
            team.oRunIndexed(count, [&](std::size_t i) {
                ++runs[i];
                out[i] = i * i;
            });
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i], 1) << workers << " workers, item " << i << " of " << count;
                EXPECT_EQ(out[i], i * i) << workers << " workers, item " << i << " of " << count;
            }
        }
    }
}

// One worker is a loop on the calling thread, in index order; the pool's threads are numbered
// from 1 and no two items of one list run at once under the same number.
TEST(SolveWorkers, OneWorkerIsTheCallingThreadAndNumbersTellThreadsApart) {
    TzSolveTeam alone(1);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> order;
    alone.oRunIndexed(5, [&](std::size_t i) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(gSolveWorkerNumber(), 0);
        order.push_back(i);
    });
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

    TzSolveTeam team(kMaxSolveWorkers);
    std::vector<std::atomic<std::int32_t>> busy(kMaxSolveWorkers);
    std::atomic<bool> clash{false};
    std::atomic<std::int32_t> badNumber{0};
    team.oRunIndexed(64, [&](std::size_t) {
        const std::int32_t number = gSolveWorkerNumber();
        if (number < 0 || number >= kMaxSolveWorkers) {
            badNumber = number;
            return;
        }
        if (busy[static_cast<std::size_t>(number)].fetch_add(1) != 0) clash = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        busy[static_cast<std::size_t>(number)].fetch_sub(1);
    });
    EXPECT_FALSE(clash);
    EXPECT_EQ(badNumber, 0);
}

// Items 3 and 7 throw; item 3's exception arrives, every started item has ended by then, and the
// team and the pool run the next list as usual.
TEST(SolveWorkers, TheLowestIndexExceptionWinsAndNothingIsLeftRunning) {
    for (const std::int32_t workers : kWorkerCounts) {
        TzSolveTeam team(workers);
        std::atomic<std::int32_t> running{0};
        std::atomic<std::int32_t> runningAtReturn{-1};
        std::string caught;
        try {
            team.oRunIndexed(12, [&](std::size_t i) {
                ++running;
                std::this_thread::sleep_for(std::chrono::milliseconds(i == 3 ? 20 : 2));
                --running;
                if (i == 7) throw std::logic_error("item 7");
                if (i == 3) throw std::runtime_error("item 3");
            });
        } catch (const std::runtime_error& e) {
            caught = e.what();
            runningAtReturn = running.load();
        } catch (const std::logic_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, "item 3") << workers << " workers";
        EXPECT_EQ(runningAtReturn, 0) << workers << " workers";
        std::vector<std::int32_t> runs(20, 0);
        team.oRunIndexed(runs.size(), [&](std::size_t i) { ++runs[i]; });
        EXPECT_EQ(runs, std::vector<std::int32_t>(20, 1)) << workers << " workers";
    }
}

TEST(SolveWorkers, AnItemMayRunAListOfItsOwn) {
    for (const std::int32_t workers : kWorkerCounts) {
        TzSolveTeam team(workers);
        std::vector<std::vector<std::size_t>> out(6, std::vector<std::size_t>(6, 0));
        team.oRunIndexed(out.size(), [&](std::size_t i) {
            team.oRunIndexed(out[i].size(), [&](std::size_t j) { out[i][j] = 10 * i + j; });
        });
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = 0; j < out[i].size(); ++j) EXPECT_EQ(out[i][j], 10 * i + j) << workers << " workers";
    }
}

// A solve whose items hold every pool thread does not keep another solve from finishing: the
// second caller runs its own items.
TEST(SolveWorkers, ASolveNeverWaitsOnAnotherSolvesThreads) {
    std::mutex mutex;
    std::condition_variable changed;
    bool qRelease = false;
    std::int32_t holding = 0;
    std::thread first([&] {
        TzSolveTeam team(kMaxSolveWorkers);
        team.oRunIndexed(kMaxSolveWorkers, [&](std::size_t) {
            std::unique_lock<std::mutex> lock(mutex);
            ++holding;
            changed.notify_all();
            changed.wait(lock, [&] { return qRelease; });
        });
    });
    {
        // The first solve's caller and every pool thread it could take hold an item (a thread the
        // system would not make leaves the pool smaller; the wait then ends at its limit).
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return holding == kMaxSolveWorkers; });
    }
    std::vector<std::int32_t> runs(16, 0);
    TzSolveTeam other(kMaxSolveWorkers);
    other.oRunIndexed(runs.size(), [&](std::size_t i) { ++runs[i]; });
    EXPECT_EQ(runs, std::vector<std::int32_t>(16, 1));
    {
        const std::lock_guard<std::mutex> lock(mutex);
        qRelease = true;
    }
    changed.notify_all();
    first.join();
}

TEST(SolveWorkers, SeveralCallersShareThePool) {
    std::vector<std::thread> callers;
    std::vector<std::int64_t> sums(4, 0);
    for (std::size_t t = 0; t < sums.size(); ++t) {
        callers.emplace_back([&, t] {
            TzSolveTeam team(static_cast<std::int32_t>(t + 2));
            for (std::int32_t round = 0; round < 20; ++round) {
                std::vector<std::int64_t> out(30, 0);
                team.oRunIndexed(out.size(), [&](std::size_t i) { out[i] = static_cast<std::int64_t>(i); });
                for (const std::int64_t v : out) sums[t] += v;
            }
        });
    }
    for (std::thread& caller : callers) caller.join();
    for (const std::int64_t sum : sums) EXPECT_EQ(sum, 20 * (29 * 30 / 2));
}

// The process's count is the calling thread's affinity mask, capped at eight: one CPU in the mask
// gives one worker whatever the machine has.
TEST(SolveWorkers, TheCountFollowsTheAffinityMask) {
    cpu_set_t saved;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(saved), &saved), 0);
    const std::int32_t inMask = CPU_COUNT(&saved);
    EXPECT_EQ(gProcessSolveWorkers(), std::min(inMask, kMaxSolveWorkers));
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(gProcessSolveWorkers(), 1);
    EXPECT_EQ(TzSolveTeam(0).gWorkers(), 1);
    ASSERT_EQ(::sched_setaffinity(0, sizeof(saved), &saved), 0);
}

}  // namespace
}  // namespace solve_workers_test
