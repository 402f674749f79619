#pragma once
// A `zarncli serve` child held open across requests, for black-box tests that act between two
// frames (take a lock, kill the engine in the middle of a save). Its environment is the test's
// without any ZARN_* variable, plus the given changes; standard error goes to an unnamed
// temporary file that the test may read back.
#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarntest {

class TqServeSession {
public:
    // Starts the child and reads its ready line; throws when either fails. A `launcher` (a
    // program and its words) runs the engine as its last words, e.g. in a namespace of its own.
    explicit TqServeSession(const std::map<std::string, std::optional<std::string>>& env = {},
                            const std::vector<std::string>& launcher = {});
    // Closes the child's input and reaps it (unless it was killed already).
    ~TqServeSession();
    TqServeSession(const TqServeSession&) = delete;
    TqServeSession& operator=(const TqServeSession&) = delete;

    // Writes the bytes to the child's standard input.
    void oSend(const std::string& bytes);
    // The next answer line (without its line feed), parsed by an independent JSON parser,
    // which throws for a line that is not JSON. Throws when the child closes its output or
    // says nothing within the time.
    std::string gReadLine(int timeoutMs = 60000);
    // oSend of the frame with a line feed, then gReadLine.
    std::string gRoundTrip(const std::string& frame);
    // Ends the child with SIGKILL and reaps it.
    void oKill();
    // Closes the child's input, so that its request loop ends, and reaps it: its exit status, or
    // -1 when it did not exit normally (or was reaped already).
    int gCloseAndWait();
    // Everything the child has written to its standard error so far.
    std::string gStandardError() const;

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    int errorFile_ = -1;
    std::string pending_;
};

}  // namespace zarntest
