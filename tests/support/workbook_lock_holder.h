#pragma once
// A forked child that takes the workbook lock of a path and holds it until it is killed, for
// tests of what other processes see meanwhile.
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "support/forked_child.h"
#include "workbook/workbook_lock.h"

namespace zarntest {

class TqLockHoldingChild {
public:
    explicit TqLockHoldingChild(const std::filesystem::path& workbook) {
        pid_ = gStartChild([&] {
            const TqPosixWorkbookLock lock(workbook.wstring());
            if (!lock.qLocked) {
                return 1;
            }
            held_.oSend();
            ::pause();
            return 0;
        });
        qHolding_ = held_.qReceive();
    }
    ~TqLockHoldingChild() {
        if (pid_ > 0) {
            oKill();
        }
    }
    TqLockHoldingChild(const TqLockHoldingChild&) = delete;
    TqLockHoldingChild& operator=(const TqLockHoldingChild&) = delete;

    // The child took the lock and holds it.
    bool qHolding() const { return qHolding_; }
    // Ends the child with SIGKILL, the way a crash would, and reaps it.
    TqChildEnd oKill() {
        ::kill(pid_, SIGKILL);
        const TqChildEnd end = gWaitChild(pid_);
        pid_ = -1;
        return end;
    }

private:
    TqSignalPipe held_;
    pid_t pid_ = -1;
    bool qHolding_ = false;
};

}  // namespace zarntest
