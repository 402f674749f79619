// The bounded wait of the workbook lock. The wait is read once per process, so this file sets it
// before any test runs: 200 ms.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/own_temporary_folder.h"
#include "support/workbook_lock_holder.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/workbook_lock.h"

namespace workbook_lock_wait_test {
namespace {

using namespace std::chrono_literals;
using TqClock = std::chrono::steady_clock;

const bool kShortWait = [] { return ::setenv("ZARN_WORKBOOK_LOCK_WAIT_MS", "200", 1) == 0; }();

// Acquires and tells whether the lock was held and how long the acquire took.
std::pair<bool, TqClock::duration> gTimedAcquire(const std::filesystem::path& book) {
    const TqClock::time_point start = TqClock::now();
    const TqPosixWorkbookLock lock(book.wstring());
    return {lock.qLocked, TqClock::now() - start};
}

TEST(WorkbookLockWait, ALockHeldElsewherePastTheWaitGivesNoLock) {
    ASSERT_TRUE(kShortWait);
    EXPECT_EQ(gWorkbookLockWait(), 200ms);
    zarntest::TqScratchFolder folder("lock-wait");
    const std::filesystem::path book = folder.file("book.xlsx");

    // Another process: the file lock is polled until the deadline, and the callers of the lock
    // give their own message.
    {
        zarntest::TqLockHoldingChild holder(book);
        ASSERT_TRUE(holder.qHolding());
        const auto [qLocked, wait] = gTimedAcquire(book);
        EXPECT_FALSE(qLocked);
        EXPECT_GE(wait, 200ms);
        EXPECT_LT(wait, 5s);
        const std::wstring failed = L"Masterdata workbook lock failed.";
        EXPECT_EQ(TqDataLoader::gLoadWorkbook(book.wstring()).warnings, std::vector<std::wstring>{failed});
        TqWorkbookData data;
        data.workbookPath = book.wstring();
        std::wstring message;
        EXPECT_FALSE(TqDataLoader::qSaveMoldSpecs(data, message));
        EXPECT_EQ(message, failed);
        message.clear();
        EXPECT_FALSE(TqDataLoader::qSaveArmSpecs(data, message));
        EXPECT_EQ(message, failed);
    }

    // Another thread: the entry's mutex waits until the same deadline.
    auto holder = std::make_unique<TqPosixWorkbookLock>(book.wstring());
    ASSERT_TRUE(holder->qLocked);
    std::pair<bool, TqClock::duration> threadResult;
    std::thread waiter([&] { threadResult = gTimedAcquire(book); });
    waiter.join();
    holder.reset();
    EXPECT_FALSE(threadResult.first);
    EXPECT_GE(threadResult.second, 200ms);
    EXPECT_LT(threadResult.second, 5s);

    // Once the holder is gone the lock is there again.
    EXPECT_TRUE(gTimedAcquire(book).first);
}

}  // namespace
}  // namespace workbook_lock_wait_test
