/*
 * Checks the process runner against /bin/cat and /bin/sh, whose behaviour is known, so that an
 * error in the runner shows up here rather than in the tests built on it. The cases cover
 * simultaneous reading and writing, environment changes, exit and signal reporting, a failed start
 * and line splitting.
 */
#include "support/process_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zarntest {
namespace process_runner_test {
namespace {

TEST(ProcessRunner, PassesLargeInputThroughWithoutDeadlock) {
    // More than any pipe buffer in both directions at once: the runner must read while writing.
    std::string input;
    // Stops at the first line that reaches 3 MiB (3145728 bytes). The numbered lines make lost,
    // repeated or reordered chunks show up in the comparison.
    for (int i = 0; input.size() < (3u << 20); ++i) input += "line " + std::to_string(i) + "\n";
    TqProcessRequest request;
    request.stdinBytes = input;
    const TqProcessResult result = gRunProcess("/bin/cat", request);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.stdoutText, input);
    EXPECT_EQ(result.stderrText, "");
}

TEST(ProcessRunner, SetsAndRemovesEnvironmentAndPassesArgumentsVerbatim) {
    ::setenv("ZARN_RUNNER_PROBE", "inherited", 1);
    ::setenv("RUNNER_KEEP", "kept", 1);
    TqProcessRequest request;
    // ${NAME-unset} prints "unset" only for a missing variable, not for an empty one. With -c, the
    // shell takes the word after the script as $0, which shows that its spaces survive.
    request.args = {"-c", "printf '%s|%s|%s|%s' \"${ZARN_RUNNER_PROBE-unset}\" \"$RUNNER_KEEP\" \"$RUNNER_NEW\" \"$0\"",
                    "arg with spaces"};
    request.env = {{"RUNNER_NEW", "new value"}};
    EXPECT_EQ(gRunProcess("/bin/sh", request).stdoutText, "inherited|kept|new value|arg with spaces");
    TqProcessRequest removing;
    removing.args = {"-c", "printf %s \"${ZARN_RUNNER_PROBE-unset}\""};
    removing.env = {{"ZARN_RUNNER_PROBE", std::nullopt}};
    EXPECT_EQ(gRunProcess("/bin/sh", removing).stdoutText, "unset");
    ::unsetenv("ZARN_RUNNER_PROBE");
    ::unsetenv("RUNNER_KEEP");
}

TEST(ProcessRunner, ReportsExitStatusSignalAndStandardError) {
    struct Case {
        const char* script;
        int exitStatus;
        int termSignal;
        const char* err;
    };
    // In the last case the shell signals itself, so there is no exit code and exitStatus keeps its
    // -1.
    const Case cases[] = {
        {"echo oops >&2; exit 3", 3, 0, "oops\n"},
        {"exit 0", 0, 0, ""},
        {"kill -TERM $$", -1, 15, ""},
    };
    for (const Case& c : cases) {
        TqProcessRequest request;
        request.args = {"-c", c.script};
        const TqProcessResult result = gRunProcess("/bin/sh", request);
        EXPECT_EQ(result.exitStatus, c.exitStatus) << c.script;
        EXPECT_EQ(result.termSignal, c.termSignal) << c.script;
        EXPECT_EQ(result.stderrText, c.err) << c.script;
    }
}

TEST(ProcessRunner, RefusesAProgramThatCannotStart) {
    // The fork succeeds here; the exception comes from the errno that the child reports over the
    // status pipe.
    EXPECT_THROW(gRunProcess("/nonexistent/program", TqProcessRequest{}), std::runtime_error);
}

TEST(ProcessRunner, SplitsLines) {
    EXPECT_EQ(gLines("a\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gLines("a\n\nc"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_TRUE(gLines("").empty());
}

}  // namespace
}  // namespace process_runner_test
}  // namespace zarntest
