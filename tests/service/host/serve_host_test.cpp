// The serve host in process: frame-limit setting, the host's own limit guard, internal-error
// texts and the raw writers of standard output and standard error.
#include "service/host/serve_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zarncli {
namespace serve_host_test {
namespace {

// Sets or removes one environment variable for the life of the object.
class TqScopedEnv {
public:
    TqScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // not survive setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~TqScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which the destructor restores by unsetting it; a
    // variable set to an empty string is put back as empty.
    std::optional<std::string> old_;
};

TEST(ServeHost, FrameLimitSettingAcceptsOnlyDigitsFromOneTo2147483647) {
    struct Case {
        std::optional<std::string> value;
        std::uint64_t limit;
        bool qUnusable;
    };
    // Unset and empty both mean the default of 8388608 without a complaint, and leading zeros are
    // accepted. 2147483647 is the last usable value; one more falls back to the default and is
    // reported, as does a number too long for 64 bits, which must not wrap round into the range.
    const Case cases[] = {
        {std::nullopt, 8388608, false},
        {"", 8388608, false},
        {"1", 1, false},
        {"0016", 16, false},
        {"2147483647", 2147483647, false},
        {"0", 8388608, true},
        {"000", 8388608, true},
        {"2147483648", 8388608, true},
        {"-5", 8388608, true},
        {"+5", 8388608, true},
        {" 5", 8388608, true},
        {"5 ", 8388608, true},
        {"0x10", 8388608, true},
        {"5k", 8388608, true},
        {"99999999999999999999999", 8388608, true},
    };
    for (const Case& c : cases) {
        const TqScopedEnv env("ZARN_SERVE_MAX_FRAME_BYTES", c.value);
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag unwritten.
        bool qUnusable = !c.qUnusable;
        EXPECT_EQ(gZarnServeMaxFrameBytes(qUnusable), c.limit) << c.value.value_or("(unset)");
        EXPECT_EQ(qUnusable, c.qUnusable) << c.value.value_or("(unset)");
        // Built while env is in force, so the host meets the same setting as the direct call
        // above.
        const TqZarnServeHost host;
        EXPECT_EQ(host.gMaxFrameBytes(), c.limit);
        EXPECT_EQ(host.gStartupDiagnostic(), c.qUnusable ? "invalid ZARN_SERVE_MAX_FRAME_BYTES; using 8388608" : "");
    }
}

TEST(ServeHost, HandlesAFrameOfExactlyTheDefaultLimitAndRefusesOneByteMore) {
    const TqScopedEnv env("ZARN_SERVE_MAX_FRAME_BYTES", std::nullopt);
    TqZarnServeHost host;
    EXPECT_EQ(host.gReadyEvent(), R"({"event":"ready","api":"zarn.serve.v1","version":"0.1.9"})");
    const std::string head = R"({"id":1,"method":"nope","params":")";
    // The head is 34 bytes and the closing quote and brace are 2, so 8388572 letters bring the
    // frame to exactly 8388608 bytes.
    std::string frame = head + std::string(8388608 - head.size() - 2, 'a') + "\"}";
    ASSERT_EQ(frame.size(), 8388608u);
    // A leftover text shows that a handled frame clears the error and does not merely leave it
    // alone.
    std::string error = "stale";
    EXPECT_EQ(host.gHandle(frame, &error),
              R"({"id":1,"error":{"code":"method_not_found","message":"method is not available in serve",)"
              R"("params":{"method":"nope"}}})");
    EXPECT_EQ(error, "");
    // The extra letter goes inside the params string, so the frame stays valid JSON and its size
    // alone causes the refusal. The answer carries a null id although the frame has id 1.
    frame.insert(head.size(), "a");
    EXPECT_EQ(
        host.gHandle(frame, &error),
        R"({"id":null,"error":{"code":"request_too_large","message":"request exceeded the configured frame limit",)"
        R"("params":{"limitBytes":8388608}}})");
    EXPECT_EQ(error, "");
}

TEST(ServeHost, UnexpectedFailuresBecomeInternalErrorsWithTheirText) {
    const TqScopedEnv env("ZARN_SERVE_MAX_FRAME_BYTES", std::nullopt);
    TqZarnServeHost host;
    struct Case {
        const char* frame;
        const char* id;
        const char* error;
    };
    // The id is echoed when the frame parses and only its method has the wrong kind; a frame that
    // does not parse, empty or with a bad escape, is answered with a null id.
    const Case cases[] = {
        {"", "null", "missing JSON value"},
        {R"({"id":"q","method":["version.get"]})", R"("q")", "expected json string"},
        {R"({"id":"q","method":"version.get","x":"\q"})", "null", "invalid JSON escape"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(host.gHandle(c.frame, &error), std::string("{\"id\":") + c.id +
                                                     ",\"error\":{\"code\":\"internal_error\",\"message\":"
                                                     "\"Unexpected serve failure\",\"params\":{}}}")
            << c.frame;
        EXPECT_EQ(error, c.error) << c.frame;
        EXPECT_EQ(host.gHandle(c.frame), host.gHandle(c.frame, &error));  // without an error text too
    }
}

// Runs `write` with descriptor `fd` redirected into a temporary file; returns what arrived.
template <class F>
std::string gCaptured(int fd, F write) {
    std::FILE* sink = std::tmpfile();
    const int saved = ::dup(fd);
    // Flushes what earlier code left in the stdio buffers to the real descriptor; otherwise it
    // would land in the sink and be taken for output of `write`.
    std::fflush(nullptr);
    ::dup2(::fileno(sink), fd);
    write();
    // Buffered output of `write` must reach the sink before the descriptor is put back.
    std::fflush(nullptr);
    ::dup2(saved, fd);
    ::close(saved);
    std::string text;
    // The redirected descriptor shares its file offset with the sink, which now stands at the end,
    // so reading has to go back to the start.
    std::rewind(sink);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) text.append(buffer, got);
    std::fclose(sink);
    return text;
}

TEST(ServeHost, DiagnosticsStayOneLineWhateverTheTextHolds) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"serve stdin read failed", "serve stdin read failed\n"},
        {"serve internal_error: bad\nline\r\tend\x01", "serve internal_error: bad\\nline\\r\\tend\\u0001\n"},
        {"keeps \"quotes\" \\ and \xC3\xA9", "keeps \"quotes\" \\ and \xC3\xA9\n"},
        {"", "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(gCaptured(2, [&] { oServeDiagnostic(c.text); }), c.line);
}

TEST(ServeHost, RawWritersReportFailureAndBypassTheStdioBuffer) {
    // One mebibyte, far more than a usual stdio buffer; with the newline the sink must hold
    // 1048577 bytes.
    const std::string big(1 << 20, 'z');
    EXPECT_EQ(gCaptured(1, [&] { EXPECT_TRUE(qWriteServeFrame(big)); }), big + "\n");
    EXPECT_EQ(gCaptured(1, [&] { EXPECT_TRUE(qWriteServeBytes(stdout, "", 0)); }), "");
    // Each write to this Linux device fails for lack of space. A buffered one-byte write would
    // still report success, so the false result below shows that the byte went to the descriptor
    // at once.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::FILE* stream = ::fdopen(full, "w");
    EXPECT_FALSE(qWriteServeBytes(stream, "x", 1));
    // Zero bytes succeed even here, since there is nothing for the device to refuse.
    EXPECT_TRUE(qWriteServeBytes(stream, "", 0));
    std::fclose(stream);
}

}  // namespace
}  // namespace serve_host_test
}  // namespace zarncli
