/*
 * Runs the engine as a child process behind two pipes and exchanges lines with it. Answers collect
 * in pending_ until a line feed completes one, and the constructor returns only after the ready
 * line. A pid_ or toChild_ of -1 means already reaped or closed, which lets oKill, gCloseAndWait
 * and the destructor follow one another without waiting or closing twice.
 */
#include "support/serve_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process_runner.h"

namespace zarntest {

TqServeSession::TqServeSession(const std::map<std::string, std::optional<std::string>>& env,
                               const std::vector<std::string>& launcher) {
    ::signal(SIGPIPE, SIG_IGN);
    // The pointer arrays refer into these strings, which must stay unchanged until execve. Both
    // arrays are built before the fork, so the child has nothing left to allocate.
    std::vector<std::string> environment = gChildEnvironment(gZarnEnvironmentChanges(env));
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = launcher;
    words.insert(words.end(), {ZARN_CLI_PATH, "serve"});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int in[2];
    int out[2];
    // Close-on-exec keeps the original descriptors out of the engine; the dup2 copies lose the
    // flag and survive. If the engine inherited the write end of its own input, it would never see
    // that input end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // The file has no name from the start, so that nothing is left behind however the test ends.
    char errorName[] = "/tmp/zarn-serve-stderr-XXXXXX";
    errorFile_ = ::mkostemp(errorName, O_CLOEXEC);
    if (errorFile_ < 0) throw std::runtime_error("cannot make the file for standard error");
    ::unlink(errorName);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(errorFile_, 2) < 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // With the child's ends closed in this process, a read reports end of file once the child is
    // gone.
    toChild_ = in[1];
    fromChild_ = out[0];
    const std::string ready = gReadLine();
    if (ready.rfind("{\"event\":\"ready\"", 0) != 0) throw std::runtime_error("no ready line: " + ready);
}

TqServeSession::~TqServeSession() {
    // The input is closed before the wait, because the child's request loop ends on end of input.
    if (toChild_ >= 0) ::close(toChild_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    if (errorFile_ >= 0) ::close(errorFile_);
}

void TqServeSession::oSend(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so the loop goes on from where the last write
        // stopped.
        const ssize_t put = ::write(toChild_, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) throw std::runtime_error(std::string("write to serve failed: ") + std::strerror(errno));
        done += static_cast<std::size_t>(put);
    }
}

std::string TqServeSession::gReadLine(int timeoutMs) {
    for (;;) {
        // One read can bring several lines or part of one; the rest stays in pending_ for the next
        // call.
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            const nlohmann::json parsed = nlohmann::json::parse(line);  // throws for a line that is no JSON
            (void)parsed;
            return line;
        }
        pollfd p{fromChild_, POLLIN, 0};
        // The time limit starts anew with each poll, so it bounds the silence between two pieces
        // of output.
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready != 1) throw std::runtime_error("serve gave no answer in time");
        char buffer[65536];
        const ssize_t got = ::read(fromChild_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw std::runtime_error("serve closed its output");
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string TqServeSession::gRoundTrip(const std::string& frame) {
    oSend(frame + "\n");
    return gReadLine();
}

void TqServeSession::oKill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int TqServeSession::gCloseAndWait() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // An end by a signal has no exit status and gives -1.
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TqServeSession::gStandardError() const {
    std::string text;
    char buffer[65536];
    for (off_t at = 0;;) {
        // The child's standard error shares its file offset with errorFile_. Reading at an
        // explicit position leaves that offset alone, so the child goes on writing at the end.
        const ssize_t got = ::pread(errorFile_, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error(std::string("cannot read serve's standard error: ") + std::strerror(errno));
        if (got == 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

}  // namespace zarntest
