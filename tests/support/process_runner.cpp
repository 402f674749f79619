/*
 * Runs a child process to its end and returns its output and exit state, with helpers that shape
 * the environment and split the output. gRunProcess forks, hears over a status pipe whether exec
 * worked, then drives the child's input, output and error pipes from one poll loop, so neither
 * side can block the other. The zarncli helpers funnel into it: gRunServe fills a request,
 * gRunZarnCli picks the program, and gRunZarnProgram strips inherited ZARN_ variables first.
 * gServeAnswerLines then checks what a serve run printed.
 */
#include "support/process_runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zarntest {
namespace {

// Owns one descriptor, with -1 meaning none. Copying is deleted because two owners would close the
// same number twice, and the second close could hit an unrelated file opened meanwhile. oClose may
// be called repeatedly, and the destructor covers the paths that throw.
struct TqFd {
    int fd = -1;
    TqFd() = default;
    explicit TqFd(int value) : fd(value) {}
    TqFd(const TqFd&) = delete;
    TqFd& operator=(const TqFd&) = delete;
    ~TqFd() { oClose(); }
    void oClose() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Both arguments must be empty, since their descriptors are overwritten without being closed.
// Close-on-exec keeps the runner's pipe ends out of the started program; if the child kept a copy
// of the write end of its own input, it would never see end of file there.
void oMakePipe(TqFd& readEnd, TqFd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
    readEnd.fd = fds[0];
    writeEnd.fd = fds[1];
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void oChildExec(const char* program, char* const* argv, char* const* envp, int stdinFd, int stdoutFd,
                             int stderrFd, int statusFd) {
    // An ignored signal stays ignored across exec, and the parent ignores SIGPIPE, so the child
    // has to restore the default before it becomes the program.
    std::signal(SIGPIPE, SIG_DFL);
    if (::dup2(stdinFd, 0) < 0 || ::dup2(stdoutFd, 1) < 0 || ::dup2(stderrFd, 2) < 0) {
        const int err = errno;
        (void)!::write(statusFd, &err, sizeof err);
        ::_exit(127);
    }
    ::execve(program, argv, envp);
    // execve returns only on failure. The errno value goes to the parent as raw bytes over the
    // status pipe, which tells a failed start apart from a program that itself exits with 127.
    const int err = errno;
    (void)!::write(statusFd, &err, sizeof err);
    ::_exit(127);
}

// Needs a non-blocking descriptor, or the read after a completely filled buffer could hang. A
// short read means the pipe is drained for now; end of file is then noticed on the next poll,
// where the read returns 0 and the descriptor is closed, which is what ends the caller's loop.
void oReadAvailable(TqFd& fd, std::string& sink) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.fd, buffer, sizeof buffer);
        if (got > 0) {
            sink.append(buffer, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof buffer) return;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        fd.oClose();  // end of file or error
        return;
    }
}

}  // namespace

TqProcessResult gRunProcess(const std::string& program, const TqProcessRequest& request) {
    // A child that stops reading must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // The pointer arrays refer into these strings, so neither string vector may change once its
    // array is built. All of it is prepared before fork because allocating memory in the child is
    // not async-signal-safe.
    std::vector<std::string> words;
    words.push_back(program);
    words.insert(words.end(), request.args.begin(), request.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = gChildEnvironment(request.env);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    TqFd inRead, inWrite, outRead, outWrite, errRead, errWrite, statusRead, statusWrite;
    if (request.stdinPath) {
        inRead.fd = ::open(request.stdinPath->c_str(), O_RDONLY | O_CLOEXEC);
        if (inRead.fd < 0) throw std::runtime_error("cannot open stdin path " + *request.stdinPath);
    } else {
        oMakePipe(inRead, inWrite);
    }
    // With a path, outRead stays at -1, so the poll loop skips standard output and stdoutText
    // remains empty.
    if (request.stdoutPath) {
        outWrite.fd = ::open(request.stdoutPath->c_str(), O_WRONLY | O_CLOEXEC);
        if (outWrite.fd < 0) throw std::runtime_error("cannot open stdout path " + *request.stdoutPath);
    } else {
        oMakePipe(outRead, outWrite);
    }
    oMakePipe(errRead, errWrite);
    oMakePipe(statusRead, statusWrite);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        oChildExec(program.c_str(), argv.data(), envp.data(), inRead.fd, outWrite.fd, errWrite.fd, statusWrite.fd);
    }
    // The parent must drop its copies of the child's ends. With the write ends still open here,
    // the reads below would never reach end of file, starting with the status read.
    inRead.oClose();
    outWrite.oClose();
    errWrite.oClose();
    statusWrite.oClose();

    int execErr = 0;
    // Blocks until exec is decided. Success closes the child's close-on-exec status end and gives
    // 0 bytes; a failure gives one whole int, and the child is then reaped before the throw.
    const ssize_t statusGot = ::read(statusRead.fd, &execErr, sizeof execErr);
    if (statusGot == static_cast<ssize_t>(sizeof execErr)) {
        ::waitpid(pid, nullptr, 0);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(execErr));
    }

    // Only the parent's ends become non-blocking. The child's ends are separate open file
    // descriptions, so the program still sees ordinary blocking pipes.
    for (TqFd* fd : {&inWrite, &outRead, &errRead}) {
        if (fd->fd >= 0) ::fcntl(fd->fd, F_SETFL, ::fcntl(fd->fd, F_GETFL) | O_NONBLOCK);
    }

    TqProcessResult result;
    std::size_t written = 0;
    bool stdinHeld = request.qCloseStdoutAfterFirstLine;
    // Empty input means immediate end of file for the child, unless input is being held back until
    // the first output line.
    if (!stdinHeld && inWrite.fd >= 0 && request.stdinBytes.empty()) inWrite.oClose();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.timeoutMs);

    while (outRead.fd >= 0 || errRead.fd >= 0 || (inWrite.fd >= 0 && !stdinHeld)) {
        pollfd fds[3];
        nfds_t count = 0;
        // Closed or held pipes get no slot, so positions shift from round to round; -1 marks a
        // pipe that was not polled this time.
        int inIndex = -1, outIndex = -1, errIndex = -1;
        if (inWrite.fd >= 0 && !stdinHeld) {
            inIndex = static_cast<int>(count);
            fds[count++] = pollfd{inWrite.fd, POLLOUT, 0};
        }
        if (outRead.fd >= 0) {
            outIndex = static_cast<int>(count);
            fds[count++] = pollfd{outRead.fd, POLLIN, 0};
        }
        if (errRead.fd >= 0) {
            errIndex = static_cast<int>(count);
            fds[count++] = pollfd{errRead.fd, POLLIN, 0};
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remainder is cut to whole milliseconds, so less than 1 ms left already counts as
        // expired. This also keeps a negative timeout, which would wait forever, away from poll.
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            result.qTimedOut = true;
            break;
        }
        const int ready = ::poll(fds, count, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) continue;
            ::kill(pid, SIGKILL);
            break;
        }
        if (inIndex >= 0 && (fds[inIndex].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // At least one byte is left here, because empty or finished input closes the pipe
            // beforehand. The pipe may accept only part of a chunk, and the next round resumes at
            // written.
            const std::size_t chunk = std::min<std::size_t>(request.stdinBytes.size() - written, 65536);
            const ssize_t put = ::write(inWrite.fd, request.stdinBytes.data() + written, chunk);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
                if (written == request.stdinBytes.size()) inWrite.oClose();
            } else if (put < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                inWrite.oClose();  // the child closed its standard input
            }
        }
        if (outIndex >= 0 && (fds[outIndex].revents & (POLLIN | POLLERR | POLLHUP))) {
            oReadAvailable(outRead, result.stdoutText);
            // The reading end is closed before input is released, so whatever the child prints in
            // answer to that input meets a closed pipe. End of output without a line feed releases
            // the input too.
            if (stdinHeld && (result.stdoutText.find('\n') != std::string::npos || outRead.fd < 0)) {
                outRead.oClose();
                stdinHeld = false;
                if (inWrite.fd >= 0 && request.stdinBytes.empty()) inWrite.oClose();
            }
        }
        if (errIndex >= 0 && (fds[errIndex].revents & (POLLIN | POLLERR | POLLHUP))) {
            oReadAvailable(errRead, result.stderrText);
        }
    }
    inWrite.oClose();
    outRead.oClose();
    errRead.oClose();

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    }
    // An exit with code 3 gives exitStatus 3 and termSignal 0; a kill at the deadline gives -1 and
    // 9.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
    return result;
}

// Each entry is split at its first '=', so "A=b=c" is A with value "b=c", and an entry without one
// is dropped. An empty string in the changes still sets the variable; only nullopt erases it. The
// result is sorted by name.
std::vector<std::string> gChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::map<std::string, std::string> vars;
    for (char** p = environ; p != nullptr && *p != nullptr; ++p) {
        std::string entry(*p);
        const auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            vars[name] = *value;
        } else {
            vars.erase(name);
        }
    }
    std::vector<std::string> out;
    out.reserve(vars.size());
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

std::map<std::string, std::optional<std::string>> gZarnEnvironmentChanges(
    std::map<std::string, std::optional<std::string>> changes) {
    for (char** p = environ; p != nullptr && *p != nullptr; ++p) {
        const std::string entry(*p);
        if (entry.rfind("ZARN_", 0) != 0) continue;
        const std::string name = entry.substr(0, entry.find('='));
        // try_emplace leaves a name the caller already listed untouched. With ZARN_A and ZARN_B
        // inherited and ZARN_A set to "1" in the changes, ZARN_A stays "1" and ZARN_B is marked
        // for removal.
        changes.try_emplace(name, std::nullopt);
    }
    return changes;
}

TqProcessResult gRunZarnProgram(const std::string& program, TqProcessRequest request) {
    request.env = gZarnEnvironmentChanges(std::move(request.env));
    return gRunProcess(program, request);
}

TqProcessResult gRunZarnCli(TqProcessRequest request) { return gRunZarnProgram(ZARN_CLI_PATH, std::move(request)); }

std::string gArgsLabel(const std::vector<std::string>& args) {
    std::string label;
    for (const std::string& arg : args) label += "[" + arg + "]";
    return label;
}

std::vector<std::string> gLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TqProcessResult gRunServe(const std::string& stdinBytes, const std::map<std::string, std::optional<std::string>>& env) {
    TqProcessRequest request;
    request.args = {"serve"};
    request.env = env;
    request.stdinBytes = stdinBytes;
    return gRunZarnCli(request);
}

// Failures are recorded without stopping, so the caller still gets the lines. Parsing runs with
// exceptions off, and a bad line comes back as a discarded value; valid JSON that is no object,
// such as an array, fails as well.
std::vector<std::string> gServeAnswerLines(const TqProcessResult& result) {
    if (!result.stdoutText.empty() && result.stdoutText.back() != '\n') {
        ADD_FAILURE() << "serve output does not end with a line feed";
    }
    std::vector<std::string> lines = gLines(result.stdoutText);
    for (const std::string& line : lines) {
        const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) ADD_FAILURE() << "not one JSON object: " << line;
    }
    return lines;
}

}  // namespace zarntest
