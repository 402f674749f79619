#pragma once
// Forked children for tests of locks and crash safety: a child runs a function and ends with
// its result as exit status (through _exit, so nothing of the parent's test runs twice), and
// a pipe carries one byte at a time between parent and child for "I hold it now" and "go on".
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace zarntest {

struct TqChildEnd {
    int exitStatus = -1;     // the exit status when the child exited, else -1
    int termSignal = 0;      // the signal that ended the child, else 0
    bool qTimedOut = false;  // the child was still running at the deadline and was killed
};

// Starts `body` in a forked child. An exception in the child ends it with status 125.
inline pid_t gStartChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        int status = 125;
        try {
            status = body();
        } catch (...) {}
        ::_exit(status);
    }
    return pid;
}

// The end of a child that waitpid reported with `status`.
inline TqChildEnd gChildEnd(int status) {
    TqChildEnd end;
    if (WIFEXITED(status)) {
        end.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.termSignal = WTERMSIG(status);
    }
    return end;
}

inline TqChildEnd gWaitChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return gChildEnd(status);
}

inline TqChildEnd gRunInChild(const std::function<int()>& body) { return gWaitChild(gStartChild(body)); }

// Waits for the child until `deadline`: one still running then is killed and reaped, and its end
// says so, so that a test of code that may hang fails instead of blocking the run.
inline TqChildEnd gWaitChildUntil(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            TqChildEnd end = gWaitChild(pid);
            end.qTimedOut = true;
            return end;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return gChildEnd(status);
}

// The id of a process that has ended and been reaped, as a killed engine's names carry it.
inline pid_t gEndedProcessId() {
    const pid_t pid = gStartChild([] { return 0; });
    gWaitChild(pid);
    return pid;
}

// One direction of one-byte messages; both ends stay open in both processes.
class TqSignalPipe {
public:
    TqSignalPipe() {
        if (::pipe(ends_) != 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    ~TqSignalPipe() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    TqSignalPipe(const TqSignalPipe&) = delete;
    TqSignalPipe& operator=(const TqSignalPipe&) = delete;

    void oSend(char byte = 'x') const {
        while (::write(ends_[1], &byte, 1) != 1) {
        }
    }
    // False when nothing arrived within the time.
    bool qReceive(int timeoutMs = 60000) const {
        pollfd p{ends_[0], POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) {
            return false;
        }
        char byte = 0;
        return ::read(ends_[0], &byte, 1) == 1;
    }

private:
    int ends_[2] = {-1, -1};
};

}  // namespace zarntest
