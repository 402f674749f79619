// Round trips through the real request loop: a `zarncli serve` child on pipes answers
// version.get frames of a few sizes. The loop reads standard input one byte per read call, so
// the large frames measure that cost. The work happens in the child, so the figures are wall
// time.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TqServeChild {
public:
    TqServeChild() {
        std::signal(SIGPIPE, SIG_IGN);
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(devNull, 2);
            char program[] = ZARN_CLI_PATH;
            char word[] = "serve";
            char* argv[] = {program, word, nullptr};
            ::execv(program, argv);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        const std::string ready = gReadLine();
        if (ready.rfind("{\"event\":\"ready\"", 0) != 0) throw std::runtime_error("no ready line: " + ready);
    }

    ~TqServeChild() {
        ::close(toChild_);
        ::close(fromChild_);
        ::waitpid(pid_, nullptr, 0);
    }

    TqServeChild(const TqServeChild&) = delete;
    TqServeChild& operator=(const TqServeChild&) = delete;

    // Sends one frame (with its line feed) and returns the answer line.
    std::string gRoundTrip(const std::string& frameWithLineFeed) {
        const char* bytes = frameWithLineFeed.data();
        std::size_t left = frameWithLineFeed.size();
        while (left > 0) {
            const ssize_t put = ::write(toChild_, bytes, left);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) throw std::runtime_error(std::string("write to serve failed: ") + std::strerror(errno));
            bytes += put;
            left -= static_cast<std::size_t>(put);
        }
        return gReadLine();
    }

private:
    std::string gReadLine() {
        for (;;) {
            const std::size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char buffer[4096];
            const ssize_t got = ::read(fromChild_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) throw std::runtime_error("serve closed its output");
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
};

// A version.get frame of exactly `size` bytes before its line feed, padded in its params.
std::string gVersionFrame(std::size_t size) {
    const std::string head = R"({"id":1,"method":"version.get","params":{"pad":")";
    const std::string tail = "\"}}";
    if (size < head.size() + tail.size())
        return R"({"id":1,"method":"version.get","params":{}})"
               "\n";
    return head + std::string(size - head.size() - tail.size(), 'x') + tail + "\n";
}

void BM_ServeVersionGetRoundTrip(benchmark::State& state) {
    TqServeChild child;
    const std::string frame = R"({"id":1,"method":"version.get","params":{}})"
                              "\n";
    for (auto _ : state) benchmark::DoNotOptimize(child.gRoundTrip(frame));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServeVersionGetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServeFrameOfSize(benchmark::State& state) {
    TqServeChild child;
    const std::string frame = gVersionFrame(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(child.gRoundTrip(frame));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_ServeFrameOfSize)->Arg(1 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
