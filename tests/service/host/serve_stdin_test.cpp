// Standard input of every kind the engine meets (a pipe, a regular file, a stream socket),
// written in pieces: the answers are the same as for one plain write, and the engine never
// consumes a byte past the frame it answers, so the rest is left exactly where it was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process_runner.h"

extern char** environ;

namespace zarntest {
namespace serve_stdin_test {
namespace {

const std::string kReady = R"({"event":"ready","api":"zarn.serve.v1","version":"0.1.9"})";

std::string gNotFound(int id) {
    return "{\"id\":" + std::to_string(id) +
           ",\"error\":{\"code\":\"method_not_found\",\"message\":\"method is not available in serve\","
           "\"params\":{\"method\":\"x\"}}}";
}

// A frame of method "x" padded to about `size` bytes, with its line feed.
std::string gFrame(int id, std::size_t size = 0) {
    return "{\"id\":" + std::to_string(id) + ",\"method\":\"x\",\"params\":{\"pad\":\"" + std::string(size, 'p') +
           "\"}}\n";
}

enum class TqKind { Pipe, RegularFile, Socket };

const char* gKindName(TqKind kind) {
    switch (kind) {
        case TqKind::Pipe: return "pipe";
        case TqKind::RegularFile: return "regular file";
        case TqKind::Socket: return "socket";
    }
    return "?";
}

void oWriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw std::runtime_error(std::string("write failed: ") + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

std::string gReadToEnd(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

int gTempFile() {
    char path[] = "/tmp/zarn_stdin_XXXXXX";
    const int fd = ::mkostemp(path, O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("mkostemp failed");
    ::unlink(path);
    return fd;
}

// `zarncli serve` on standard input of one kind. The test keeps its own handle on the input the
// child reads, so that it can look at what the child left once it has ended.
class TqServeOnInput {
public:
    // `stdoutLimitBytes` > 0 makes writing standard output fail beyond that many bytes.
    TqServeOnInput(TqKind kind, const std::string& fileContent, const std::vector<std::string>& env,
                   rlim_t stdoutLimitBytes = 0)
        : kind_(kind), stdout_(gTempFile()) {
        int childInput = -1;
        if (kind == TqKind::Pipe) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
            childInput = fds[0];
            writer_ = fds[1];
        } else if (kind == TqKind::Socket) {
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
                throw std::runtime_error("socketpair failed");
            }
            childInput = fds[1];
            writer_ = fds[0];
        } else {
            childInput = gTempFile();
            oWriteAll(childInput, fileContent);
            ::lseek(childInput, 0, SEEK_SET);
        }
        input_ = childInput;
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");

        std::vector<std::string> environment;
        for (char** p = environ; *p != nullptr; ++p) {
            if (std::strncmp(*p, "ZARN_", 5) != 0) environment.emplace_back(*p);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = ZARN_CLI_PATH;
        std::string word = "serve";
        char* argv[] = {program.data(), word.data(), nullptr};

        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(childInput, 0);
            ::dup2(stdout_, 1);
            ::dup2(err[1], 2);
            if (stdoutLimitBytes > 0) {
                // A write past the limit then fails with EFBIG instead of raising the signal.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{stdoutLimitBytes, stdoutLimitBytes};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
        ::close(err[1]);
        stderr_ = err[0];
    }

    ~TqServeOnInput() {
        if (pid_ > 0) gWait();
        for (const int fd : {writer_, input_, stdout_, stderr_}) {
            if (fd >= 0) ::close(fd);
        }
    }

    TqServeOnInput(const TqServeOnInput&) = delete;
    TqServeOnInput& operator=(const TqServeOnInput&) = delete;

    // Sends the pieces one by one with a pause between them (a pipe or a socket only).
    void oSend(const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            oWriteAll(writer_, piece);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Ends the input of a pipe or a socket; the file's input ends by itself.
    void oCloseInput() {
        if (kind_ == TqKind::Socket) {
            ::shutdown(writer_, SHUT_WR);
        } else if (kind_ == TqKind::Pipe) {
            ::close(writer_);
            writer_ = -1;
        }
    }

    // Waits for the child to end (killing it after a minute) and collects its output.
    TqProcessResult gWait() {
        TqProcessResult result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                result.qTimedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
        ::lseek(stdout_, 0, SEEK_SET);
        result.stdoutText = gReadToEnd(stdout_);
        result.stderrText = gReadToEnd(stderr_);
        return result;
    }

    // After the child has ended: the bytes of its input that it left, and for a file the offset
    // it left the shared file position at.
    std::string gLeftInput(off_t& offset) {
        offset = ::lseek(input_, 0, SEEK_CUR);
        oCloseInput();
        return gReadToEnd(input_);
    }

private:
    TqKind kind_;
    pid_t pid_ = -1;
    int writer_ = -1;
    int input_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
};

// The input cut into pieces of 1, 9, 4096 and 70000 bytes in turn, so that pieces end inside
// frames and line feeds arrive together with the start of the next frame.
std::vector<std::string> gPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    const std::size_t cuts[] = {1, 9, 4096, 70000};
    for (std::size_t i = 0; at < text.size(); ++i) {
        const std::size_t size = cuts[i % 4];
        pieces.push_back(text.substr(at, size));
        at += size;
    }
    return pieces;
}

const TqKind kKinds[] = {TqKind::Pipe, TqKind::RegularFile, TqKind::Socket};

TEST(ServeStdin, EveryKindOfInputGivesTheSameAnswersFrameByFrame) {
    // Small and long frames (past the first look-ahead and several of its doublings), one at
    // the frame limit, an over-long line, a carriage return, an empty line, and a partial
    // frame at the end.
    const std::size_t limit = 200000;
    const std::string atLimit = gFrame(5, 0);
    const std::string input = gFrame(1) + gFrame(2, 150000) + gFrame(3, 100) + gFrame(4, 250000) +
                              gFrame(5, limit - atLimit.size() + 1) + "{\"id\":6,\"method\":\"x\"}\r\n" + "\n" +
                              gFrame(7) + gFrame(8, 10).substr(0, 20);
    const std::string tooLarge =
        "{\"id\":null,\"error\":{\"code\":\"request_too_large\",\"message\":\"request exceeded the configured "
        "frame limit\",\"params\":{\"limitBytes\":200000}}}";
    const std::string internal =
        "{\"id\":null,\"error\":{\"code\":\"internal_error\",\"message\":\"Unexpected serve failure\",\"params\":{}}}";
    const std::vector<std::string> expected = {kReady,       gNotFound(1), gNotFound(2), gNotFound(3), tooLarge,
                                               gNotFound(5), gNotFound(6), internal,     gNotFound(7)};
    for (const TqKind kind : kKinds) {
        TqServeOnInput serve(kind, input, {"ZARN_SERVE_MAX_FRAME_BYTES=200000"});
        if (kind != TqKind::RegularFile) serve.oSend(gPieces(input));
        serve.oCloseInput();
        const TqProcessResult result = serve.gWait();
        EXPECT_EQ(gServeAnswerLines(result), expected) << gKindName(kind);
        EXPECT_EQ(result.stderrText,
                  "serve internal_error: missing JSON value\nserve stdin ended with a partial frame\n")
            << gKindName(kind);
        EXPECT_EQ(result.exitStatus, 1) << gKindName(kind);
    }
}

// The first frame is answered, the answer to the second cannot be written and ends the loop:
// exactly the third frame is left for whoever reads the input next.
TEST(ServeStdin, LeavesExactlyTheFramesItHasNotAnswered) {
    const std::string first = gFrame(1);
    const std::string second = gFrame(2, 5000);
    const std::string third = gFrame(3) + "and more";
    const rlim_t answered = kReady.size() + 1 + gNotFound(1).size() + 1;
    for (const TqKind kind : kKinds) {
        TqServeOnInput serve(kind, first + second + third, {}, answered);
        if (kind != TqKind::RegularFile) {
            // The end of the second frame arrives together with the start of the third, so a
            // reader that looked ahead and kept what it saw would take some of the third.
            serve.oSend({first.substr(0, 10), first.substr(10) + second.substr(0, 3000),
                         second.substr(3000) + third.substr(0, 12), third.substr(12)});
        }
        const TqProcessResult result = serve.gWait();
        off_t offset = -1;
        const std::string left = serve.gLeftInput(offset);
        EXPECT_EQ(gServeAnswerLines(result), (std::vector<std::string>{kReady, gNotFound(1)})) << gKindName(kind);
        EXPECT_EQ(result.stderrText, "serve stdout write failed\n") << gKindName(kind);
        EXPECT_EQ(result.exitStatus, 1) << gKindName(kind);
        EXPECT_EQ(left, third) << gKindName(kind);
        if (kind == TqKind::RegularFile) {
            EXPECT_EQ(offset, static_cast<off_t>(first.size() + second.size()));
        }
    }
}

}  // namespace
}  // namespace serve_stdin_test
}  // namespace zarntest
