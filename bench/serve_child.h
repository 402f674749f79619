#pragma once
// A request loop in a forked child for the serve benchmarks: its standard input on a pipe or a
// stream socket, its standard output on a pipe read back line by line, its standard error
// discarded. What the child runs is the caller's: the built zarncli, or the loop itself. The
// benchmarks that time a whole process answering frames share oServeFrames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zarnbench {

enum TqTransport { kPipe = 0, kSocket = 1 };

class TqServeChild {
public:
    // `childMain` runs in the child with the streams in place and returns its exit status.
    TqServeChild(TqTransport transport, const std::function<int()>& childMain) {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2];
        int out[2];
        const bool qMade = transport == kPipe ? ::pipe2(in, O_CLOEXEC) == 0
                                              : ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) == 0;
        if (!qMade || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the child's streams");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(devNull, 2);
            // Without an exec the close-on-exec flags never act: the child must not keep the
            // writing end of its own input open, or it would never see the end of it.
            for (const int fd : {in[0], in[1], out[0], out[1], devNull}) ::close(fd);
            ::_exit(childMain());
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        const std::string ready = gReadLine();
        if (ready.rfind("{\"event\":\"ready\"", 0) != 0) throw std::runtime_error("no ready line: " + ready);
    }

    ~TqServeChild() {
        if (pid_ < 0) return;
        ::close(toChild_);
        ::close(fromChild_);
        ::waitpid(pid_, nullptr, 0);
    }

    // The peak resident memory of the running child's program, in KiB, 0 when unknown. Read from
    // the kernel's own figure for the program the child runs: the child's resource usage would
    // also count the pages of this process that it held between the fork and the exec.
    std::uint64_t gPeakResidentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
        }
        return 0;
    }

    // Ends the child's input, waits for it to exit and returns what it used over its life, its
    // CPU time among them.
    rusage gFinishedUsage() {
        ::close(toChild_);
        ::close(fromChild_);
        rusage usage{};
        ::wait4(pid_, nullptr, 0, &usage);
        pid_ = -1;
        return usage;
    }

    TqServeChild(const TqServeChild&) = delete;
    TqServeChild& operator=(const TqServeChild&) = delete;

    void oSend(const std::string& bytes) {
        const char* at = bytes.data();
        std::size_t left = bytes.size();
        while (left > 0) {
            const ssize_t put = ::write(toChild_, at, left);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) throw std::runtime_error(std::string("write to serve failed: ") + std::strerror(errno));
            at += put;
            left -= static_cast<std::size_t>(put);
        }
    }

    std::string gReadLine() {
        for (;;) {
            const std::size_t end = pending_.find('\n', scanned_);
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                scanned_ = 0;
                return line;
            }
            scanned_ = pending_.size();
            char buffer[65536];
            const ssize_t got = ::read(fromChild_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw std::runtime_error("serve closed its output");
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    // Sends one frame (with its line feed) and returns the answer line.
    std::string gRoundTrip(const std::string& frameWithLineFeed) {
        oSend(frameWithLineFeed);
        return gReadLine();
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
    std::size_t scanned_ = 0;
};

// The built zarncli running `serve`.
inline int gExecZarnCliServe() {
    char program[] = ZARN_CLI_PATH;
    char word[] = "serve";
    char* argv[] = {program, word, nullptr};
    ::execv(program, argv);
    return 127;
}

// The frames (each with its line feed) sent to `zarncli serve` in a child of its own, one child a
// run, for what a client sees of the whole process: its peak resident memory once it has
// answered ("peakMiB"), its processor time over its life ("cpuSeconds") and the bytes of the
// last answer ("answerBytes"). Every answer must be a result.
inline void oServeFrames(benchmark::State& state, const std::vector<std::string>& frames) {
    double peakMiB = 0;
    double cpuSeconds = 0;
    std::size_t answerBytes = 0;
    for (auto _ : state) {
        TqServeChild child(kPipe, gExecZarnCliServe);
        for (const std::string& frame : frames) {
            const std::string answer = child.gRoundTrip(frame);
            if (answer.find("\"result\"") == std::string::npos) state.SkipWithError("a request failed");
            answerBytes = answer.size();
        }
        peakMiB = std::max(peakMiB, static_cast<double>(child.gPeakResidentKiB()) / 1024.0);
        const rusage usage = child.gFinishedUsage();
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        cpuSeconds = std::max(cpuSeconds, seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    state.counters["peakMiB"] = peakMiB;
    state.counters["cpuSeconds"] = cpuSeconds;
    state.counters["answerBytes"] = static_cast<double>(answerBytes);
}

// A version.get frame of exactly `size` bytes before its line feed, padded in its params (the
// plain request when `size` is too small for the padding).
inline std::string gVersionFrame(std::size_t size) {
    const std::string head = R"({"id":1,"method":"version.get","params":{"pad":")";
    const std::string tail = "\"}}";
    if (size < head.size() + tail.size())
        return R"({"id":1,"method":"version.get","params":{}})"
               "\n";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail + "\n";
}

// The request lines that a frame writer of bench/ (a python script, given its arguments) writes.
inline std::string gWrittenFrame(const std::string& script, const std::string& arguments) {
    const std::string command = std::string("/usr/bin/python3 '") + ZARN_SOURCE_DIR + "/bench/" + script + "' " + arguments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run the frame writer");
    std::string frame;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) frame.append(buffer, got);
    if (::pclose(pipe) != 0 || frame.empty() || frame.back() != '\n') throw std::runtime_error("the frame writer failed");
    return frame;
}

}  // namespace zarnbench
