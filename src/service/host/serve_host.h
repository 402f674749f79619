#pragma once
// The serve host, which owns everything that lives from one request to the next, and the
// line-framed request loop on the standard streams with its environment settings and the
// writers of standard output and standard error lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/host/serve_input.h"
#include "service/schedule/schedule_session.h"

class TqZarnServeHost {
public:
    TqZarnServeHost();
    ~TqZarnServeHost();
    TqZarnServeHost(const TqZarnServeHost&) = delete;
    TqZarnServeHost& operator=(const TqZarnServeHost&) = delete;

    std::uint64_t gMaxFrameBytes() const;
    // Empty unless the frame-limit setting was unusable.
    std::string gStartupDiagnostic() const;
    // Every start-up diagnostic line: the frame limit's, then the schedule budgets'.
    std::vector<std::string> gStartupDiagnostics() const;
    std::string gReadyEvent() const;

    // The response line of one frame, always well-formed UTF-8; never throws for a bad request.
    // When handling failed unexpectedly, the failure's text is left in `pInternalError`
    // (emptied first).
    std::string gHandle(std::string_view frame, std::string* pInternalError = nullptr);
    // Releases what the last frame replaced and kept only until its answer was written.
    void oAfterAnswer();

private:
    struct TqState;
    std::unique_ptr<TqState> pState_;
};

namespace zarncli {

inline constexpr std::uint64_t kServeDefaultMaxFrameBytes = 8388608;

// The frame limit from ZARN_SERVE_MAX_FRAME_BYTES: decimal digits from 1 to 2147483647, else
// 8388608 with `qUnusable` set (unset or empty gives 8388608 without it).
std::uint64_t gZarnServeMaxFrameBytes(bool& qUnusable);

// The schedule session budgets from ZARN_SCHEDULE_SESSION_BYTES and ZARN_SCHEDULE_TOTAL_BYTES:
// decimal digits from 1 up, else the default with a line "invalid <name>; using <default>"
// added to `diagnostics` (unset or empty gives the default without one).
TqServeScheduleBudgets gZarnScheduleBudgets(std::vector<std::string>& diagnostics);

// {"event":"ready","api":"zarn.serve.v1","version":"0.1.9"}
std::string gZarnServeReadyEvent();

// The memo report mode from ZARN_LAYOUT_MEMO_REPORT, read once: 0 off, 1 at exit, 2 after
// every frame and at exit.
int gZarnLayoutMemoReport();

// Writes "layout memo <reason>: <counters>" as one line to standard error.
void oWriteLayoutMemoReport(std::string_view reason);

// Writes all bytes to the stream's file descriptor, past its stdio buffer.
bool qWriteServeBytes(std::FILE* stream, const char* bytes, std::size_t count);
// Writes the response and a line feed to standard output and flushes it.
bool qWriteServeFrame(std::string_view response);
// Writes the text and a line feed to standard error. Control characters in the text are
// escaped, so that one diagnostic is always one line.
void oServeDiagnostic(std::string_view text);

// The error envelope of a line longer than the frame limit.
std::string gServeRequestTooLarge(std::uint64_t limitBytes);

// Runs the request loop on the standard streams; returns the exit status, 0 or 1.
int oRunServe();
// The same loop with standard input read as the given kind rather than the kind that fits it
// (the benchmarks compare the readers through the whole loop).
int oRunServeReading(TqServeInputKind inputKind);

}  // namespace zarncli
