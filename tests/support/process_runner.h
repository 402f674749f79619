#pragma once
// Black-box helper: runs a program as a child process with chosen arguments, environment and
// standard input bytes, and collects its standard output, standard error and exit status.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarntest {

struct TqProcessRequest {
    // Words after the program name; argv[0] is the program path itself.
    std::vector<std::string> args;
    // Changes to the inherited environment: a value sets the variable, nullopt removes it.
    std::map<std::string, std::optional<std::string>> env;
    std::string stdinBytes;
    // When set, standard input is opened from this path instead of a pipe (stdinBytes unused).
    std::optional<std::string> stdinPath;
    // When set, standard output is opened for writing on this path (e.g. "/dev/full").
    std::optional<std::string> stdoutPath;
    // Close our reading end of standard output as soon as its first line has arrived, before
    // any standard input is sent, so that the child's next write meets a closed pipe.
    bool qCloseStdoutAfterFirstLine = false;
    // The child is killed when it runs longer than this.
    int timeoutMs = 120000;
};

struct TqProcessResult {
    std::string stdoutText;
    std::string stderrText;
    int exitStatus = -1;     // exit code when the child exited normally, else -1
    int termSignal = 0;      // signal number when the child was killed by a signal
    bool qTimedOut = false;  // the runner killed it after timeoutMs
};

// Runs `program` (no shell, no path search). Throws std::runtime_error when the child
// cannot be started.
TqProcessResult gRunProcess(const std::string& program, const TqProcessRequest& request);

// The inherited environment with the changes applied, as "NAME=value" entries.
std::vector<std::string> gChildEnvironment(const std::map<std::string, std::optional<std::string>>& changes);
// The changes plus the removal of every ZARN_* variable of the test's own environment that
// they do not set, so that an engine program sees only the test's settings.
std::map<std::string, std::optional<std::string>> gZarnEnvironmentChanges(
    std::map<std::string, std::optional<std::string>> changes);

// Runs one of the engine's built programs. Every ZARN_* variable inherited from the test's own
// environment is removed first, so that only the request's settings are seen.
TqProcessResult gRunZarnProgram(const std::string& program, TqProcessRequest request);

// Runs the built zarncli, as gRunZarnProgram does.
TqProcessResult gRunZarnCli(TqProcessRequest request);

// The words of a command line as one label for a failure message: "[w1][w2]...".
std::string gArgsLabel(const std::vector<std::string>& args);

// The lines of a text, split at line feeds; a final unterminated piece is kept too.
std::vector<std::string> gLines(const std::string& text);

// Runs `zarncli serve` with these standard input bytes and environment settings.
TqProcessResult gRunServe(const std::string& stdinBytes,
                          const std::map<std::string, std::optional<std::string>>& env = {});

// The standard output lines of a serve run. Every line is also parsed by an independent JSON
// parser, and a line that is not one JSON object fails the calling test.
std::vector<std::string> gServeAnswerLines(const TqProcessResult& result);

}  // namespace zarntest
